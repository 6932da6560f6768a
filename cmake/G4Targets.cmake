# Shared helpers for the project's targets.

add_library(g4_warnings INTERFACE)
target_compile_options(g4_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter -Werror=unused-result>)

add_library(g4_sanitize INTERFACE)
if(G4_SANITIZE)
  # -O1 -g1 (after the build type's -O2 -g, so they win): instrumented code
  # at -O2 takes twice as long to compile, and line tables are all that the
  # sanitizers' stack traces read. The sanitizer build is for finding faults,
  # not for stepping through in a debugger.
  target_compile_options(g4_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -O1 -g1)
  target_link_options(g4_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(G4_FUZZ)
  # Coverage for the fuzzers in every library they link.
  target_compile_options(g4_sanitize INTERFACE -fsanitize=fuzzer-no-link)
endif()

# g4_library(<name> [SOURCES <files>...] [LINKS <targets>...] [PRIVATE_LINKS <targets>...])
# One static library per source folder: every .cpp of the folder (not its
# sub-folders) is compiled in, or only the SOURCES given (relative to the
# folder) when a folder holds more than one layer. Headers are reached from
# the repository root, as in #include "kiln/src/app/Log.h".
function(g4_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} g4_sanitize PRIVATE ${ARG_PRIVATE_LINKS} g4_warnings)
endfunction()

# The outside test sets, kept in the repository with their licence notes.
set(G4_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/tests/testdata)

# The CTest labels of the libraries' own tests and the fuzz replays: every
# test folder but the screens', the program's and the end-to-end runs. The
# target library_tests builds their programs. A machine too small for the
# whole sanitizer suite runs these there (G4_SANITIZE_SCOPE=libraries
# scripts/test --sanitize): they reach every reader of outside bytes and the
# engine's and the board's memory handling.
set(G4_LIBRARY_LABELS "^(platform|kiln|game/(board|data|modes|ui)|tools|fuzz)(/|$)" CACHE INTERNAL
  "CTest label pattern of the libraries' tests")

# g4_test([LINKS <targets>...])
# One GoogleTest program per test folder, every .cpp in it. The folders under
# tests/ mirror the libraries (tests/kiln/src/render tests kiln/src/render):
# the program is test_<folder with _ for />, registered with CTest under the
# label <folder> (as in scripts/test -L kiln/src/render). Sets G4_TEST_TARGET
# in the caller's scope.
function(g4_test)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${area}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The folder's shared helpers are built once, in their own library.
  get_property(support_sources GLOBAL PROPERTY G4_TEST_SUPPORT_SOURCES)
  if(support_sources)
    list(REMOVE_ITEM sources ${support_sources})
  endif()
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} g4_test_support GTest::gtest_main GTest::gmock g4_warnings)
  # Line tables only (after the build type's -g, so they win): a test's
  # failures are read from its messages and stack traces, and the full debug
  # information of GoogleTest's and GoogleMock's templates took a third of
  # each test source's compile time. The libraries keep theirs.
  target_compile_options(${target} PRIVATE -g1)
  if(area MATCHES "${G4_LIBRARY_LABELS}")
    set_property(GLOBAL APPEND PROPERTY G4_LIBRARY_TEST_TARGETS ${target})
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${area}
    DISCOVERY_TIMEOUT 60)
  # The test's folders come from its environment (read through
  # tools/buildpaths/BuildPaths.h): the outside test sets, the assembled
  # working folder and the program's own build folder, where it leaves its
  # pictures. gtest_discover_tests splits a list-valued property into separate
  # words, so the environment is set on the discovered tests by a file CTest
  # reads after.
  # The tests that run at once share one virtual display and its pointer: a
  # window opening or closing under it would send pointer moves and crossings
  # to the others, so the display's pointer is ignored (G4_DISPLAY_POINTER=0,
  # platform/win32/Messages.h) and only the events a test pushes count. The
  # end-to-end runs, alone on the display, click through it. The keys of
  # missing task texts are noted in the test's build folder, never in the
  # game's working folder a test may run in (G4_MISSING_TEXT_DIR,
  # game/modes/MissingTexts.h).
  set(pointer "G4_DISPLAY_POINTER=0;")
  if(area STREQUAL "e2e")
    set(pointer "")
  endif()
  set(environment "ALSOFT_DRIVERS=null;G4_TESTDATA=${G4_TESTDATA_DIR};G4_RUN_DIR=${G4_RUN_DIR}")
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  # CTest starts the costliest tests first; until a build has run its tests
  # once it knows no costs, and the GL tests that start the game's screens on
  # a device (named ...OnGl, ...OnDisplay) take the longest, so they lead
  # rather than trail the run.
  file(WRITE ${env_file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"${pointer}${environment};G4_TEST_OUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR};G4_MISSING_TEXT_DIR=${CMAKE_CURRENT_BINARY_DIR}\")\n"
    "  foreach(test IN LISTS ${target}_TESTS)\n"
    "    if(test MATCHES \"OnGl|OnDisplay\")\n"
    "      set_tests_properties(\"\${test}\" PROPERTIES COST 100)\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
  set(G4_TEST_TARGET ${target} PARENT_SCOPE)
  # For a test the folder adds by hand: the environment every test has but
  # the display pointer and the output folder, which such a test chooses.
  set(G4_TEST_ENVIRONMENT "${environment}" PARENT_SCOPE)
endfunction()

# g4_test_support_library(<name> <sources>... LINKS <targets>...)
# Helpers that many test programs share, compiled once. The sources (relative
# to tests/) stay in the test folder they belong to, whose own program g4_test
# then leaves them out of: every program that uses them, that one too, links
# the library. An object library: a program that links it gets all of its
# objects, as if they were its own sources, so a helper that registers a test
# environment before main still does so in each. Nothing in them is set per
# program at compile time: the folders they read (a program's picture folder
# among them) come at run time through tools/buildpaths/BuildPaths.h. Define
# them before the test folders (tests/CMakeLists.txt).
function(g4_test_support_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  list(TRANSFORM ARG_UNPARSED_ARGUMENTS PREPEND ${PROJECT_SOURCE_DIR}/tests/ OUTPUT_VARIABLE sources)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Not g4_test_support itself, whose leak suppressions each program compiles
  # in once (an interface source): only its headers and what it links.
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} GTest::gtest GTest::gmock g4_build_paths g4_sanitize
    PRIVATE g4_warnings)
  target_compile_options(${name} PRIVATE -g1)  # line tables only, as the test programs (g4_test)
  set_property(GLOBAL APPEND PROPERTY G4_TEST_SUPPORT_SOURCES ${sources})
endfunction()

# g4_fuzzer(<name> <source> LINKS ...): a fuzz target. With G4_FUZZ=ON (clang)
# it is a libFuzzer program; otherwise fuzz/ReplayMain.cpp drives it, and a
# CTest (label "fuzz") replays its stored corpus, fuzz/corpus/<name>, so the
# normal and the sanitizer builds both run every corpus.
function(g4_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(G4_FUZZ)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${source} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp
      ${PROJECT_SOURCE_DIR}/platform/sanitize/LeakSuppressions.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} g4_sanitize g4_warnings)
  if(NOT G4_FUZZ AND G4_TESTS)
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "fuzz target ${name} has no corpus in ${corpus}")
    endif()
    add_test(NAME ${name} COMMAND ${name} ${corpus})
    set_property(GLOBAL APPEND PROPERTY G4_LIBRARY_TEST_TARGETS ${name})
    set_tests_properties(${name} PROPERTIES LABELS fuzz
      ENVIRONMENT "ALSOFT_DRIVERS=null;G4_TESTDATA=${G4_TESTDATA_DIR};G4_RUN_DIR=${G4_RUN_DIR}")
  endif()
endfunction()
