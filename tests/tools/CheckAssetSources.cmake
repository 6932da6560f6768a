# cmake -DLIST=<build>/asset-sources.txt -DRUN_DIR=<working folder> -P CheckAssetSources.cmake
# Fails when a file the list names is missing from the working folder, or a
# file of the working folder (but the program and the developer marker, which
# no tool makes) is not in the list.
file(STRINGS ${LIST} lines REGEX "^[^#]")
set(listed)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[^\t]+" file "${line}")
  list(APPEND listed ${file})
endforeach()
list(LENGTH listed listed_count)
if(listed_count EQUAL 0)
  message(FATAL_ERROR "${LIST} names no file")
endif()

file(GLOB_RECURSE present RELATIVE ${RUN_DIR} ${RUN_DIR}/*)
list(REMOVE_ITEM present glimmerstone varozidezide.kyte)

set(missing ${listed})
list(REMOVE_ITEM missing ${present})
set(unlisted ${present})
list(REMOVE_ITEM unlisted ${listed})
# Names at most the first 20 files of <list_var> after <title>.
function(describe title list_var out_var)
  list(LENGTH ${list_var} count)
  list(SUBLIST ${list_var} 0 20 shown)
  list(JOIN shown "\n  " shown_text)
  set(${out_var} "${count} ${title}:\n  ${shown_text}\n" PARENT_SCOPE)
endfunction()
if(missing OR unlisted)
  describe("listed in ${LIST} but not in ${RUN_DIR}" missing missing_text)
  describe("in ${RUN_DIR} but not listed" unlisted unlisted_text)
  message(FATAL_ERROR "${missing_text}${unlisted_text}")
endif()
message(STATUS "${listed_count} files of ${RUN_DIR} listed with their sources")
