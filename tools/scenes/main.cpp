// Builds one VTA scene file from its readable description (VtaWriter.h).
// Usage: vtabuild <description> <output.vta>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/scenes/VtaWriter.h"

// Reads the whole description into memory, parses it into a scene, serialises that to bytes and
// only then opens the output, so a rejected description leaves an existing output file untouched.
// Exits with 2 for a wrong argument count, 1 for a failed step.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vtabuild <description> <output.vta>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vtabuild: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vtabuild::SceneDescription scene;
    std::string error;
    if (!vtabuild::parseDescription(text, scene, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = vtabuild::writeScene(scene, error);
    // An empty result is the failure signal.
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    // With ec nothing is thrown here; a missing directory surfaces as the failed stream below.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "vtabuild: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
