// Draws the achievements screen's controls into <output folder>/textures:
//   achievements_controls.png/.txt  "achievments_stone.png", the carved stone
//       ledge along the bottom of the window (1920 x 200): a low ledge across
//       the middle that rises into a round plinth on the left (the back
//       button's bed, 5.5 % across, half way down) and a long plinth on the
//       right (the shop button's bed, 89.5 % across, 58 % down); the quest
//       map stands its buttons on it too.
// Usage: make_achievements_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/artkit/ArtKit.h"

using namespace artkit;

namespace {

constexpr double kStoneW = 1920, kStoneH = 200;
constexpr double kLedgeTop = 132;
constexpr double kBackX = 0.05547 * kStoneW, kBackY = 0.5 * kStoneH;
constexpr double kShopX = 0.8945 * kStoneW, kShopY = 0.5833 * kStoneH;

// The stone's outline: the ledge, the two plinths, joined smoothly.
double stoneShape(double x, double y) {
    const double ledge = roundedBox(x, y, kStoneW / 2, (kLedgeTop + kStoneH) / 2 + 20, kStoneW / 2 + 40,
                                    (kStoneH - kLedgeTop) / 2 + 20, 20);
    const double back = roundedBox(x, y, kBackX, kBackY + 40, 96, 132, 80);
    const double shop = roundedBox(x, y, kShopX, kShopY + 30, 220, 110, 60);
    const double plinths = std::min(back, shop);
    // A smooth union, so the plinths grow out of the ledge.
    const double k = 24, h = std::clamp(0.5 + 0.5 * (plinths - ledge) / k, 0.0, 1.0);
    return plinths * (1 - h) + ledge * h - k * h * (1 - h);
}

Rgba stone(double x, double y) {
    Rgba out;
    const double body = stoneShape(x, y);
    shadow(out, stoneShape(x, y + 6), 14, 0.5);
    if (body >= 1) return out;
    const double light = std::clamp((y - 20) / (kStoneH - 20), 0.0, 1.0);
    Rgba face = mix(rgb(0x5e6a5c), rgb(0x222a22), light);
    face = mix(face, rgb(0x0c100c), 0.4 * fractalNoise(x * 0.04, y * 0.04));
    // Moss in the hollows, a gold edge along the top.
    face = mix(face, rgb(0x3a6a2a), 0.35 * smooth(0.55, 0.8, fractalNoise(x * 0.02 + 9, y * 0.05)));
    if (body > -8) face = mix(rgb(0xf2d27a), rgb(0x8c5f1e), std::clamp(-body / 8, 0.0, 1.0) * 0.6 + 0.4 * light);
    if (body > -11 && body <= -8) face = mix(face, rgb(0x080a08), 0.55);
    // The carved beds of the buttons: darker hollows with a thin gold ring.
    const double backBed = circle(x, y, kBackX, kBackY, 66);
    const double shopBed = roundedBox(x, y, kShopX, kShopY, 182, 72, 36);
    for (const double bed : {backBed, shopBed}) {
        if (bed < 0) face = mix(face, rgb(0x060806), 0.5);
        if (std::abs(bed) < 2) face = mix(face, rgb(0xd8b060), 0.8);
    }
    over(out, face, fill(body));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_achievements_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writeAtlas(folder, "achievements_controls", 2048, {{"achievments_stone.png", 1920, 200, stone}});
    if (!ok) std::fprintf(stderr, "make_achievements_art: can't write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
