#pragma once

// The folders and programs of the build, for the programs that run from the
// build tree (the tests, the tools and the benchmarks), never for the game.
//
// No source gets them as compile definitions: an absolute path compiled into
// many files would make every one of them differ between two clones of the
// repository, and the compiler cache could not serve one clone from another's
// build. The values come from the environment where CTest sets one (see
// g4_test in cmake/G4Targets.cmake), else from the one file the build
// generates with this build's absolute paths, so a test program run by hand
// finds its folders too.

#include <string>
#include <string_view>

namespace buildpaths {

// The repository the build was made from.
std::string sourceDir();

// The shipped content's sources: content/ of the repository.
std::string contentDir();

// The assembled working folder the game runs in: $G4_RUN_DIR when set, else
// this build's run/.
std::string runDir();

// The outside test sets (tests/testdata): $G4_TESTDATA when set, else the
// repository's.
std::string testdataDir();

// The build folder of the running test program, where the tests leave their
// pictures: $G4_TEST_OUTPUT_DIR when set, else the folder the program is in
// (test programs are built into their test folder's build folder). Never the
// working directory, which many tests change.
std::string outputDir();

// The path of one of the build's programs: "glimmerstone", "savetool",
// "localec", "board_sim" or "crn2dds". Any other name answers an empty path, with a
// line on standard error.
std::string program(std::string_view name);

}  // namespace buildpaths
