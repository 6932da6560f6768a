/*
 * Looks up the build's folders and programs at run time. The run and test data folders come from
 * an environment variable first and from the generated constants otherwise, while the source and
 * content folders have no override. Nothing is cached, so a changed variable shows in the next
 * call.
 */
#include "tools/buildpaths/BuildPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/buildpaths/BuiltPaths.h"

namespace buildpaths {

namespace {

// The variable's value when it is set and not empty, else the fallback.
std::string fromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The folder of the running program, empty when it cannot be read.
std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "buildpaths: cannot read the running program's path: %s\n", ec.message().c_str());
        return {};
    }
    return self.parent_path().string();
}

}  // namespace

std::string sourceDir() {
    return built::kSourceDir;
}

std::string contentDir() {
    return sourceDir() + "/content";
}

std::string runDir() {
    return fromEnvironment("G4_RUN_DIR", built::kRunDir);
}

std::string testdataDir() {
    return fromEnvironment("G4_TESTDATA", built::kTestdataDir);
}

std::string outputDir() {
    // Doesn't go through fromEnvironment(), whose fallback argument would be worked out even with
    // the variable set, reading the link and perhaps printing an error needlessly.
    const char* value = std::getenv("G4_TEST_OUTPUT_DIR");
    return value && *value ? std::string(value) : programFolder();
}

std::string program(std::string_view name) {
    for (std::size_t i = 0; i < built::kProgramCount; ++i)
        if (name == built::kPrograms[i].name) return built::kPrograms[i].path;
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "buildpaths: the build has no program named \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    return {};
}

}  // namespace buildpaths
