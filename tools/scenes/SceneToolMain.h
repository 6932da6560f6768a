#pragma once
// What the tools that build VTA scenes share: each takes the run folder as
// its one argument and writes its scenes as vta/<stem>.vta and the textures
// they name as textures/<name>.png.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/scenes/TexturePaint.h"
#include "tools/scenes/VtaWriter.h"

namespace vtabuild {

// Scenes with the stems of their files.
using NamedScenes = std::vector<std::pair<std::string, SceneDescription>>;

// A texture painted from unit coordinates (see vtapaint::writePicture).
struct PaintedTexture {
    std::string name;
    int width = 0, height = 0;
    std::function<vtapaint::Rgba(double, double)> paint;
    int samples = 4;  // a side of the grid of samples per pixel
};

// Everything a scene tool writes.
struct SceneToolOutput {
    NamedScenes scenes;
    std::vector<PaintedTexture> textures;
    // Draws the textures that are not painted point by point into the
    // folder it is given; false when one cannot be written. May be empty.
    std::function<bool(const std::filesystem::path& folder)> drawTextures;
};

// A scene tool's main: checks the arguments, makes the folders and writes
// what `build` returns, going on past a failure so that every one is
// reported. 0 when everything was written, 1 when something was not, 2 for
// a wrong command line.
int runSceneTool(int argc, char** argv, const std::function<SceneToolOutput()>& build);

}  // namespace vtabuild
