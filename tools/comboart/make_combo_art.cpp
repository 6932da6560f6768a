// Draws the combo list's picture into the working folder's textures/:
//   goldplate.png  128 x 128  the gold plate under a filled colour of the
//                             current combo: a bevelled rounded square of
//                             warm gold with a darker rim, an inner sunken
//                             field and a soft highlight across its top
// Flat shapes with gradients, drawn from signed distances, 4 x 4 samples a pixel.
// Usage: make_combo_art <working folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/artkit/ArtKit.h"

namespace {

using namespace artkit;

Rgba goldPlate(double x, double y) {
    constexpr double c = 64;
    Rgba out{};
    // Drop shadow below the plate.
    over(out, rgb(0x1A0E02, 0.45), fill(roundedBox(x, y, c + 2, c + 4, 52, 52, 18), 4.0));
    // The rim: dark gold, lighter at the top.
    const double t = std::clamp((y - 10) / 108, 0.0, 1.0);
    over(out, mix(rgb(0xC89A3A), rgb(0x6A4412), t), fill(roundedBox(x, y, c, c, 54, 54, 18)));
    // The face: bright gold to amber.
    over(out, mix(rgb(0xFFE28A), rgb(0xC88A24), t), fill(roundedBox(x, y, c, c, 47, 47, 14)));
    // The sunken field, lit from the bottom.
    over(out, mix(rgb(0xA8701C), rgb(0xE8B84C), t), fill(roundedBox(x, y, c, c, 38, 38, 10)));
    // A thin bright edge round the field.
    const double edge = std::fabs(roundedBox(x, y, c, c, 38, 38, 10));
    over(out, rgb(0xFFF2C0, 0.55 * (1 - t)), fill(edge - 1.2));
    // The highlight across the top half of the face.
    const double gloss = roundedBox(x, y, c, c - 26, 40, 12, 10);
    over(out, rgb(0xFFFFFF, 0.35 * std::clamp(1 - (y - 16) / 40, 0.0, 1.0)), fill(gloss, 3.0));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_combo_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    constexpr int kSize = 128;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
    render(pixels, kSize, 0, 0, kSize, kSize, 4, goldPlate);
    if (!writePng((folder / "goldplate.png").string(), kSize, kSize, pixels)) {
        std::fprintf(stderr, "make_combo_art: cannot write %s\n", (folder / "goldplate.png").string().c_str());
        return 1;
    }
    return 0;
}
