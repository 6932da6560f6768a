include_guard(GLOBAL)

# The content tools' declarations. Every tool that makes files of the working
# folder G4_RUN_DIR names them once, in the function below that runs it; the
# same declaration feeds the build rule, the content target's dependencies
# (content/CMakeLists.txt) and the list of where each shipped file comes from
# (build/asset-sources.txt).
#
# Global properties:
#   G4_CONTENT_TARGETS  the targets that stand for made content
#   G4_ASSET_SOURCES    "<file>\t<tool>\t<source>" lines, <file> relative to
#                       the working folder, <source> to the source tree

# Notes the files <file>... of the working folder as made by <tool> from
# <source> (a path under the source tree: the tool's own source file or the
# content it reads).
function(g4_declare_assets tool source)
  foreach(file IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY G4_ASSET_SOURCES "${file}\t${tool}\t${source}")
  endforeach()
endfunction()

# g4_content_command(TOOL <program> SOURCE <source> FILES <file>...
#                    RUN COMMAND ... [COMMAND ...] [DEPENDS ...] [COMMENT <text>]
#                    [STAMP <file>] [OUTPUTS_VARIABLE <var>])
# The build rule that runs <program> to make FILES (relative to the working
# folder), declared as made from SOURCE. RUN holds the rule's commands as
# add_custom_command takes them. With STAMP the rule makes that stamp file
# instead (for a tool whose outputs are known only as a list it reads); the
# files are declared all the same. OUTPUTS_VARIABLE receives what the rule
# makes, for the target that stands for it.
function(g4_content_command)
  cmake_parse_arguments(C "" "TOOL;SOURCE;COMMENT;STAMP;OUTPUTS_VARIABLE" "FILES;RUN;DEPENDS" ${ARGN})
  g4_declare_assets(${C_TOOL} ${C_SOURCE} ${C_FILES})
  if(C_STAMP)
    set(outputs ${C_STAMP})
  else()
    list(TRANSFORM C_FILES PREPEND ${G4_RUN_DIR}/ OUTPUT_VARIABLE outputs)
  endif()
  add_custom_command(OUTPUT ${outputs}
    ${C_RUN}
    DEPENDS ${C_DEPENDS}
    COMMENT "${C_COMMENT}"
    VERBATIM)
  if(C_OUTPUTS_VARIABLE)
    set(${C_OUTPUTS_VARIABLE} ${outputs} PARENT_SCOPE)
  endif()
endfunction()

# The target <name> standing for the made files <output>..., a dependency of
# the content target.
function(g4_content_target name)
  cmake_parse_arguments(T "ALL" "" "" ${ARGN})
  set(all)
  if(T_ALL)
    set(all ALL)
  endif()
  add_custom_target(${name} ${all} DEPENDS ${T_UNPARSED_ARGUMENTS})
  set_property(GLOBAL APPEND PROPERTY G4_CONTENT_TARGETS ${name})
endfunction()

# g4_content_tool(<content_target> [ALL] <g4_content_command arguments>...)
# One rule and the target <content_target> standing for it.
function(g4_content_tool content_target)
  cmake_parse_arguments(T "ALL" "" "" ${ARGN})
  g4_content_command(${T_UNPARSED_ARGUMENTS} OUTPUTS_VARIABLE outputs)
  set(all)
  if(T_ALL)
    set(all ALL)
  endif()
  g4_content_target(${content_target} ${all} ${outputs})
endfunction()

# An art tool: the executable <tool> built from <source> (relative to the
# calling folder) and run at build time as "<tool> <G4_RUN_DIR> [ARGS...]",
# drawing textures/<name>.png for each of PICTURES, textures/<name>.png with
# its atlas list <name>.txt for each of ATLASES and the scene vta/<stem>.vta
# for each of SCENES; the target <content_target> stands for what it draws.
# INPUTS are files of the working folder the tool reads (drawn by other
# tools).
function(g4_art_tool tool source content_target)
  cmake_parse_arguments(ART "" "COMMENT" "PICTURES;ATLASES;SCENES;LIBS;ARGS;INPUTS" ${ARGN})
  add_executable(${tool} ${source})
  target_link_libraries(${tool} PRIVATE ${ART_LIBS} PNG::PNG g4_warnings)
  target_include_directories(${tool} PRIVATE ${PROJECT_SOURCE_DIR})
  set(files)
  foreach(name IN LISTS ART_PICTURES)
    list(APPEND files textures/${name}.png)
  endforeach()
  foreach(name IN LISTS ART_ATLASES)
    list(APPEND files textures/${name}.png textures/${name}.txt)
  endforeach()
  foreach(stem IN LISTS ART_SCENES)
    list(APPEND files vta/${stem}.vta)
  endforeach()
  file(RELATIVE_PATH tool_source ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  g4_content_tool(${content_target}
    TOOL ${tool} SOURCE ${tool_source} FILES ${files}
    RUN COMMAND ${tool} ${G4_RUN_DIR} ${ART_ARGS}
    DEPENDS ${tool} ${ART_INPUTS}
    COMMENT "${ART_COMMENT}")
endfunction()

# Writes the declared files' list to <list_file>: a header, then one line a
# file "<file>\t<tool>\t<source>", sorted by file. Fails the configure when a
# file is declared twice.
function(g4_write_asset_sources list_file)
  get_property(lines GLOBAL PROPERTY G4_ASSET_SOURCES)
  list(SORT lines)
  set(text "# file\ttool\tsource: every file of the working folder and what makes it\n")
  set(previous "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^\t]*" file "${line}")
    if(file STREQUAL previous)
      message(FATAL_ERROR "${file} of the working folder is declared twice")
    endif()
    set(previous ${file})
    string(APPEND text "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}" @ONLY)
endfunction()
