#pragma once

// The build's absolute paths, defined in the source file the build generates
// (tools/buildpaths/CMakeLists.txt); read them through BuildPaths.h.

#include <cstddef>

namespace buildpaths::built {

extern const char kSourceDir[];
extern const char kRunDir[];
extern const char kTestdataDir[];

struct Program {
    const char* name;
    const char* path;
};
extern const Program kPrograms[];
extern const std::size_t kProgramCount;

}  // namespace buildpaths::built
