// Draws the gold plate that covers a board cell in gold rush rounds into the
// working folder's textures/goldplate.png: a bevelled gold tile with a
// sunken engraved field, a rhombus boss in its middle and a sheen across
// it, shown at the cell's 104 x 104 layout pixels (its picture entry gives
// the size) from a 128 x 128 texture, 4 x 4 samples a pixel.
// Usage: make_gold_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr double kSize = 104;  // layout pixels
constexpr int kTexture = 128;

Rgba goldplate(double x, double y) {
    const double c = kSize / 2;
    const double outer = roundedBox(x, y, c, c, 49, 49, 12);
    if (outer > 1) return {};
    // Body: warm gold, lighter to the top left.
    const double diagonal = std::clamp((x + y) / (2 * kSize), 0.0, 1.0);
    Rgba p = mix(rgb(0xFFE28A), rgb(0xB87A1E), diagonal);
    // Outer bevel: a bright lip on the top left, a dark one on the bottom right.
    if (outer > -7) {
        const double t = std::clamp(-outer / 7, 0.0, 1.0);
        const bool lit = (x - c) + (y - c) < 0;
        over(p, lit ? rgb(0xFFF6D0, 0.75) : rgb(0x5A3608, 0.6), 1 - t);
    }
    // The sunken field, inset by the bevel, shaded the other way round.
    const double field = roundedBox(x, y, c, c, 38, 38, 7);
    if (field < 0) {
        Rgba f = mix(rgb(0xC48A2A), rgb(0xF2C860), diagonal);
        // Fine brushed lines across the field.
        over(f, rgb(0xFFFFFF, 0.06), 0.5 + 0.5 * std::sin((x - y) * 1.3));
        over(p, f, fill(field));
    }
    // The field's engraved edge: a groove with a highlight below it.
    over(p, rgb(0x6A400C, 0.7), std::exp(-std::pow(field / 1.2, 2)));
    over(p, rgb(0xFFF0C0, 0.45), std::exp(-std::pow((field + 2.2) / 1.0, 2)));
    // A rhombus boss in the middle, lit from the top left.
    const double boss = (std::abs(x - c) + std::abs(y - c)) / std::sqrt(2.0) - 17;
    if (boss < 1) {
        const double side = (x - c) + (y - c) < 0 ? 0.0 : 1.0;
        const double sx = (x - c) - (y - c) < 0 ? 0.0 : 1.0;
        Rgba b = mix(rgb(0xFFF2B0), rgb(0xA66A14), 0.2 + 0.5 * side + 0.15 * sx);
        over(b, rgb(0x4A2C06, 0.5), std::exp(-std::pow((boss + 0.5) / 1.2, 2)));
        over(p, b, fill(boss));
    }
    // Corner rivets.
    for (int i = 0; i < 4; ++i) {
        const double rx = c + (i & 1 ? 30 : -30), ry = c + (i & 2 ? 30 : -30);
        const double d = circle(x, y, rx, ry, 3.2);
        if (d < 1) {
            Rgba r = mix(rgb(0xFFF8DC), rgb(0x8A5410), std::clamp((x - rx + y - ry + 4) / 8, 0.0, 1.0));
            over(p, r, fill(d));
        }
    }
    // A soft sheen across the plate and a sparkle on the top-left lip.
    over(p, rgb(0xFFFFFF, 0.22), std::exp(-std::pow(((x - y) - (-18)) / 10, 2)) * std::clamp(-outer / 10, 0.0, 1.0));
    const double spark = star(x, y, 20, 20, 9, 1.5, 4);
    over(p, rgb(0xFFFFFF, 0.9), fill(spark));
    p.a *= fill(outer);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gold_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(textures, error);
    std::vector<uint8_t> pixels(static_cast<size_t>(kTexture) * kTexture * 4, 0);
    constexpr double scale = kSize / kTexture;
    render(pixels, kTexture, 0, 0, kTexture, kTexture, 4,
           [](double x, double y) { return goldplate(x * scale, y * scale); });
    return writePng((textures / "goldplate.png").string(), kTexture, kTexture, pixels) ? 0 : 1;
}
