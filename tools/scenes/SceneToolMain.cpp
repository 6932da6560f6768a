/*
 * Carries a scene tool from its command line to its files: a callback supplies the scenes and
 * pictures, each scene is encoded in memory and then saved, and each picture is painted straight
 * to its path. Every result is folded into one flag that becomes the exit code.
 */
#include "tools/scenes/SceneToolMain.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace vtabuild {

namespace {

bool writeSceneFile(const std::string& tool, const std::filesystem::path& folder, const std::string& stem,
                    const SceneDescription& scene) {
    std::string error;
    const std::vector<uint8_t> bytes = writeScene(scene, error);
    // Even a scene without objects encodes to a header, so no bytes at all can only mean a
    // refusal, with the reason in `error`.
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", tool.c_str(), stem.c_str(), error.c_str());
        return false;
    }
    std::ofstream file(folder / (stem + ".vta"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", tool.c_str(), stem.c_str());
    return false;
}

}  // namespace

int runSceneTool(int argc, char** argv, const std::function<SceneToolOutput()>& build) {
    const std::string tool = std::filesystem::path(argc > 0 ? argv[0] : "scene tool").filename().string();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run folder>\n", tool.c_str());
        return 2;
    }
    const std::filesystem::path run = argv[1];
    const std::filesystem::path scenes = run / "vta", textures = run / "textures";
    std::error_code ec;
    std::filesystem::create_directories(scenes, ec);
    std::filesystem::create_directories(textures, ec);

    const SceneToolOutput output = build();
    bool ok = true;
    // The write stands left of `&&` so that it still runs once `ok` is false; the other way round,
    // the first failure would skip the scenes after it.
    for (const auto& [stem, scene] : output.scenes) ok = writeSceneFile(tool, scenes, stem, scene) && ok;
    for (const PaintedTexture& t : output.textures)
        ok = vtapaint::writePicture((textures / (t.name + ".png")).string(), t.width, t.height, t.paint, t.samples) &&
             ok;
    if (output.drawTextures) ok = output.drawTextures(textures) && ok;
    return ok ? 0 : 1;
}

}  // namespace vtabuild
