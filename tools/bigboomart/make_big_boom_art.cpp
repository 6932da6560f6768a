// Draws the big-boom task panel into the working folder's textures/ (sizes
// in pixels of the 1920 x 1080 layout):
//   big_boom.png/.txt   the atlas "big_boom_atlas": the panel's slate back
//                       ("back.png", the rows stand on its upper part), its
//                       bronze frame with a row of punched holes drawn over
//                       the rows ("progress_bar_back_perforated.png") and the
//                       three task plates the rows take in turn
//                       ("progress_bar_plate1.png" amber, "2" jade, "3" plum),
//                       each with a socket for the check box on its right
// The check box and the check mark of a done task are the quest rows' own.
// Everything is drawn from signed distances with gradients, rims and a
// highlight, at 4 x 4 samples a pixel.
// Usage: make_big_boom_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/artkit/ArtKit.h"

namespace {

using namespace artkit;

// The panel: 320 x 440 centred on the panel's place; the rows stand between
// 210 above and 90 below the centre, so the body covers the upper part
// (picture rows 4 to 320).
constexpr double kPanelW = 320, kPanelH = 440;
constexpr double kBodyCx = 160, kBodyCy = 162, kBodyHw = 154, kBodyHh = 158;
constexpr double kPlateW = 300, kPlateH = 60;

double bodyDistance(double x, double y) {
    return roundedBox(x, y, kBodyCx, kBodyCy, kBodyHw, kBodyHh, 22);
}

Rgba back(double x, double y) {
    const double d = bodyDistance(x, y);
    if (d > 1) return {};
    // Dark slate, lighter at the top, with faint horizontal strata.
    const double t = (y - (kBodyCy - kBodyHh)) / (2 * kBodyHh);
    Rgba p = mix(rgb(0x3A4660), rgb(0x161C2A), t);
    over(p, rgb(0xFFFFFF, 0.035), 0.5 + 0.5 * std::sin(y * 0.42 + std::sin(x * 0.05) * 2));
    // The sunken bed the plates rest in, with an inner shadow at its top.
    const double bed = roundedBox(x, y, kBodyCx, kBodyCy, kBodyHw - 4, kBodyHh - 4, 16);
    if (bed < 0) {
        over(p, rgb(0x0B0F18, 0.45), 1);
        over(p, rgb(0x000000, 0.5), std::exp(-std::pow((-bed) / 7, 2)) * (y < kBodyCy ? 1.0 : 0.6));
    }
    over(p, rgb(0x9FB4D8, 0.35), std::exp(-std::pow((bed - 1.5) / 1.2, 2)));
    // A soft light from the top left.
    over(p, rgb(0xFFFFFF, 0.07), std::clamp(1 - std::hypot(x - 40, y - 20) / 260, 0.0, 1.0));
    p.a *= fill(d);
    return p;
}

// The frame: a bronze ring round the body with punched holes along it.
Rgba frame(double x, double y) {
    const double d = bodyDistance(x, y);
    const double ring = std::abs(d + 3) - 7;
    if (ring > 1) return {};
    const double t = std::clamp(-(d + 3) / 7, -1.0, 1.0);
    const bool lit = (x - kBodyCx) * 0.6 + (y - kBodyCy) < 0;
    Rgba p = mix(rgb(0xF3C77A), rgb(0x7A4A1C), 0.5 + 0.35 * t + (lit ? -0.2 : 0.2));
    // A groove along the ring's middle and a bright lip on its outside.
    over(p, rgb(0x3C2208, 0.55), std::exp(-std::pow((d + 3) / 1.1, 2)));
    over(p, rgb(0xFFF1CF, 0.5), std::exp(-std::pow((d + 0.8) / 0.9, 2)) * (lit ? 1.0 : 0.4));
    // Punched holes every 22 pixels along the top and bottom, 24 along the sides.
    double hole = 1e9;
    const double top = kBodyCy - kBodyHh + 6, bottom = kBodyCy + kBodyHh - 6;
    const double left = kBodyCx - kBodyHw + 6, right = kBodyCx + kBodyHw - 6;
    if (x > left + 14 && x < right - 14)
        for (double hy : {top, bottom}) hole = std::min(hole, circle(x, y, std::round((x - 8) / 22) * 22 + 8, hy, 2.4));
    if (y > top + 14 && y < bottom - 14)
        for (double hx : {left, right}) hole = std::min(hole, circle(x, y, hx, std::round((y - 6) / 24) * 24 + 6, 2.4));
    if (hole < 1.5) {
        over(p, rgb(0x1A0E04), fill(hole));
        over(p, rgb(0xFFE2A8, 0.6), std::exp(-std::pow((hole - 1.2) / 0.6, 2)) * (y > 0 ? 0.6 : 1.0));
    }
    p.a *= fill(ring);
    return p;
}

Rgba plate(double x, double y, uint32_t light, uint32_t dark, uint32_t rim) {
    const double cx = kPlateW / 2, cy = kPlateH / 2;
    const double d = roundedBox(x, y, cx, cy, kPlateW / 2 - 2, kPlateH / 2 - 3, 11);
    if (d > 1) return {};
    Rgba p = mix(rgb(light), rgb(dark), y / kPlateH);
    // Grain across the plate.
    over(p, rgb(0xFFFFFF, 0.05), 0.5 + 0.5 * std::sin(x * 0.21 + std::sin(y * 0.3) * 1.5));
    // Bevel: bright on the top, dark on the bottom edge.
    if (d > -5) {
        const double t = std::clamp(-d / 5, 0.0, 1.0);
        over(p, y < cy ? rgb(0xFFFFFF, 0.45) : rgb(0x000000, 0.45), 1 - t);
    }
    over(p, rgb(rim, 0.9), std::exp(-std::pow((d + 0.6) / 0.8, 2)));
    // The socket of the check box, 116 right of the middle.
    const double socket = circle(x, y, cx + 116, cy, 21);
    if (socket < 2) {
        Rgba s = mix(rgb(0x000000, 0.55), rgb(0x000000, 0.25), (y - cy + 21) / 42);
        over(p, s, fill(socket));
        over(p, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((socket - 1) / 0.9, 2)) * (y > cy ? 1.0 : 0.3));
    }
    // A sheen along the top.
    over(p, rgb(0xFFFFFF, 0.16), std::exp(-std::pow((y - 10) / 5, 2)) * std::clamp(-d / 8, 0.0, 1.0));
    p.a *= fill(d);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_big_boom_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(textures, error);
    const auto w = static_cast<int>(kPanelW), h = static_cast<int>(kPanelH);
    const auto pw = static_cast<int>(kPlateW), ph = static_cast<int>(kPlateH);
    const std::vector<AtlasPicture> atlas = {
        {"back.png", w, h, back},
        {"progress_bar_back_perforated.png", w, h, frame},
        {"progress_bar_plate1.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0xE2A24A, 0x9A5A1C, 0xFFD890); }},
        {"progress_bar_plate2.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0x4FB39A, 0x1E6656, 0xA8F0DC); }},
        {"progress_bar_plate3.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0xA7679E, 0x5A2A58, 0xF0B8E8); }},
    };
    return writeAtlas(textures, "big_boom", 1024, atlas) ? 0 : 1;
}
