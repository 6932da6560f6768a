# cmake -DSOURCE=<working folder> -DDESTINATION=<working folder> -P CopyWorkingFolder.cmake
# Copies the made content of one build's finished working folder into
# another's: every file but the program and the developer marker, which each
# build keeps its own. A file already copied with the same time stamp is left
# alone, so a second run copies only what changed.
if(NOT IS_DIRECTORY "${SOURCE}/textures" OR NOT IS_DIRECTORY "${SOURCE}/vta")
  message(FATAL_ERROR "${SOURCE} is not a finished working folder: build its content first "
    "(cmake --build <its build folder> --target content)")
endif()
file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}"
  PATTERN "glimmerstone" EXCLUDE
  PATTERN "varozidezide.kyte" EXCLUDE)
