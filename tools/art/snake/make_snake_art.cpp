// make_snake_art FOLDER: draws the snake rounds' pictures into FOLDER/textures:
//   snake_field.png           512 x 512 (shown 880 x 880) the mossy swamp
//                             field under the board
//   save_the_frog.png/.txt    the snake's pieces, one board cell (104 x 104)
//                             each, at no turn running from the left edge:
//                             "middle.png" straight to the right,
//                             "turn.png" bent up out of the top edge,
//                             "head.png" looking right, "end.png" the tail
//                             tapering to the left out of the right edge;
//                             and the stone frog ("frog.png", 150 x 150)
//                             that sits between the four middle cells
// The pieces share one scale pattern measured along the body, so that they
// join without a seam whichever way they are turned.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr int kCell = 104;
constexpr double kMid = kCell / 2.0;
constexpr double kHalfWidth = 27;  // half the body's width
constexpr double kPeriod = 26;     // the dorsal pattern's length along the body

// The body's colour at `u` along it and `v` across it (-1 .. 1, 0 the spine).
Rgba skin(double u, double v, double diamonds = 1) {
    const double across = std::abs(v);
    // A round tube: bright along the spine, dark towards the flanks.
    Rgba c = mix(rgb(0x8CCB3E), rgb(0x2F6A1E), std::pow(across, 1.6));
    // Overlapping scales: a diamond lattice, darker at the seams.
    const double su = u / 9.0, sv = v * kHalfWidth / 9.0;
    const double a = su + sv, b = su - sv;
    const double seam = std::min({a - std::floor(a), std::ceil(a) - a, b - std::floor(b), std::ceil(b) - b});
    over(c, rgb(0x173A10, 0.45), 1 - smooth(0.0, 0.12, seam));
    // Golden diamonds along the spine.
    const double phase = std::fmod(u, kPeriod) / kPeriod;
    const double along = std::abs(phase - 0.5) * 2;  // 1 at the ends, 0 in the middle
    const double diamond = along * 0.9 + across * 2.2 - 0.8;
    over(c, rgb(0xF2D04A), fill(diamond * 14, 2.0) * diamonds);
    over(c, rgb(0x6B4A0C, 0.8), fill(std::abs(diamond * 14) - 1.2, 1.5) * (diamond < 0.3 ? diamonds : 0));
    // A glossy streak along the spine and a dark rim.
    over(c, rgb(0xFFFFFF, 0.28), fill((std::abs(v + 0.25) - 0.12) * kHalfWidth, 2.0));
    over(c, rgb(0x0E2608, 0.9), smooth(0.82, 1.0, across));
    return c;
}

// A band of the body, its width `halfWidth` at `u`, under its soft shadow.
Rgba band(double u, double distance, double halfWidth) {
    Rgba c;
    // The shadow falls a little below and to the right.
    over(c, rgb(0x000000, 0.35), fill(std::abs(distance - 3) - halfWidth, 6.0));
    if (halfWidth <= 0) return c;
    Rgba body = skin(u, std::clamp(distance / halfWidth, -1.0, 1.0));
    over(c, body, fill(std::abs(distance) - halfWidth));
    return c;
}

Rgba middle(double x, double y) {
    return band(x, y - kMid, kHalfWidth);
}

// From the left edge bent up out of the top edge: a quarter ring round the
// top left corner.
Rgba turn(double x, double y) {
    const double r = std::hypot(x, y);
    const double angle = std::atan2(y, x);  // 0 on the top edge, pi/2 on the left
    return band((kPi / 2 - angle) / (kPi / 2) * kCell, r - kMid, kHalfWidth);
}

// The tail: full width at the right edge, tapering to a point on the left.
Rgba tail(double x, double y) {
    const double halfWidth = kHalfWidth * std::pow(smooth(6, kCell, x), 0.7);
    return band(x, y - kMid, halfWidth);
}

// The head looking right: the neck from the left edge widening into the
// head, which rounds off to the snout; eyes on both sides, nostrils and a
// forked tongue.
Rgba head(double x, double y) {
    const double dy = y - kMid;
    const double halfWidth =
        x < 55 ? kHalfWidth + 6 * smooth(18, 55, x) : 33 * std::sqrt(std::max(0.0, 1 - std::pow((x - 55) / 42.0, 2)));
    const double shape = std::abs(dy) - halfWidth;
    Rgba c;
    // The tongue first, under the head.
    const double tongueY = std::abs(dy) - (x > 98 ? (x - 98) * 0.9 : 0);
    if (x > 84 && x < 104) over(c, rgb(0xC8202C), fill(std::abs(tongueY) - 1.6));
    over(c, rgb(0x000000, 0.35), fill(std::abs(dy - 3) - halfWidth, 6.0));
    Rgba skinColour = skin(x, std::clamp(dy / std::max(halfWidth, 1.0), -1.0, 1.0), 1 - smooth(30, 48, x));
    // A darker crown between the eyes.
    over(skinColour, rgb(0x1F4A14, 0.5), fill(std::hypot((x - 60) / 16.0, dy / 9.0) * 9 - 9, 6.0));
    over(c, skinColour, fill(shape));
    for (double side : {-1.0, 1.0}) {
        const double ex = 68, ey = kMid + side * 19;
        over(c, rgb(0x102A08), fill(circle(x, y, ex, ey, 9.5)));
        over(c, mix(rgb(0xFFE46A), rgb(0xD9A21C), (y - ey + 8) / 16), fill(circle(x, y, ex, ey, 8)));
        over(c, rgb(0x101010), fill(std::hypot((x - ex - 1) / 1.8, (y - ey) / 6.5) * 6.5 - 6.5));
        over(c, rgb(0xFFFFFF, 0.9), fill(circle(x, y, ex - 3, ey - 3, 2)));
        over(c, rgb(0x0E2608), fill(circle(x, y, 88, kMid + side * 6, 1.8)));
    }
    return c;
}

// The stone frog sitting up, seen from the front: grey speckled stone with
// moss, big eyes, folded front legs.
Rgba frog(double x, double y) {
    const double cx = 75;
    auto stone = [&](double shade) {
        Rgba s = mix(rgb(0xB8BEC2), rgb(0x5E666C), shade);
        const double speckle = std::sin(x * 1.7 + y * 0.3) * std::sin(y * 1.3 - x * 0.5);
        over(s, rgb(0x3C4246, 0.25), fill((0.7 - speckle) * 10, 1.0));
        return s;
    };
    Rgba c;
    // Shadow on the board.
    over(c, rgb(0x000000, 0.4), fill((std::hypot((x - cx) / 66.0, (y - 132) / 14.0) - 1) * 14, 8.0));
    // Haunches, body, head.
    const double haunches = std::hypot((std::abs(x - cx) - 30) / 32.0, (y - 112) / 26.0) - 1;
    const double body = std::hypot((x - cx) / 50.0, (y - 92) / 42.0) - 1;
    const double headShape = std::hypot((x - cx) / 56.0, (y - 62) / 34.0) - 1;
    const double shape = std::min({haunches * 30, body * 45, headShape * 40});
    const double light = std::clamp((y - 30) / 110.0 + (x - cx) / 160.0, 0.0, 1.0);
    Rgba s = stone(light);
    // The belly, paler.
    over(s, rgb(0xD6D9D2, 0.45), fill((std::hypot((x - cx) / 30.0, (y - 100) / 26.0) - 1) * 26, 6.0));
    // Front legs and toes.
    for (double side : {-1.0, 1.0}) {
        const double leg = std::hypot((x - cx - side * 24) / 10.0, (y - 118) / 14.0) - 1;
        over(s, stone(light + 0.15), fill(leg * 10));
        over(s, rgb(0x3C4246, 0.6), fill(std::abs(leg * 10) - 0.8));
        for (double toe : {-6.0, 0.0, 6.0})
            over(s, stone(light - 0.1), fill(circle(x, y, cx + side * 24 + toe, 131, 3.2)));
    }
    // Moss on the crown and the haunches.
    const double moss = std::sin(x * 0.21) * std::cos(y * 0.17) + std::sin((x + y) * 0.11);
    over(s, rgb(0x5E8A2E, 0.75), fill((0.6 - moss) * 8, 2.0) * (y < 52 || haunches < -0.2 ? 1 : 0));
    // The mouth.
    over(s, rgb(0x2E3438),
         fill(std::abs(std::hypot((x - cx) / 40.0, (y - 58) / 22.0) - 1) * 22 - 1.0) * (y > 70 ? 1 : 0));
    over(c, s, fill(shape));
    over(c, rgb(0x2E3438, 0.8), fill(std::abs(shape) - 1.0));
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * 34, ey = 38;
        over(c, stone(0.2), fill(circle(x, y, ex, ey, 17)));
        over(c, rgb(0x2E3438), fill(std::abs(circle(x, y, ex, ey, 17)) - 1.0));
        over(c, mix(rgb(0xF3D35A), rgb(0xB07A16), (y - ey + 10) / 20), fill(circle(x, y, ex, ey + 1, 11)));
        over(c, rgb(0x141414), fill(std::hypot((x - ex) / 8.0, (y - ey - 1) / 4.0) * 4 - 4));
        over(c, rgb(0xFFFFFF, 0.9), fill(circle(x, y, ex - 4, ey - 4, 2.8)));
    }
    return c;
}

// A rippled swamp under the board: dark water green with lighter moss tiles.
double ripple(double x, double y) {
    return 0.5 + 0.25 * std::sin(std::hypot(x - 300, y - 520) / 9.0) * std::sin(std::hypot(x - 640, y - 220) / 13.0) +
           0.25 * std::sin(x * 0.031 + std::sin(y * 0.027) * 2);
}

Rgba field(double x, double y) {
    return boardField(x, y, 0x476E52, 0x355B40, 0x34563D, 0x27452F, [](Rgba& c, double px, double py) {
        over(c, rgb(0x7FA860, 0.16), std::clamp((ripple(px, py) - 0.55) * 4, 0.0, 1.0));
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_snake_art FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<AtlasPicture> pieces = {
        {"middle.png", kCell, kCell, middle}, {"turn.png", kCell, kCell, turn}, {"head.png", kCell, kCell, head},
        {"end.png", kCell, kCell, tail},      {"frog.png", 150, 150, frog},
    };
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    render(pixels, 512, 0, 0, 512, 512, 2, [](double x, double y) { return field(x * 880 / 512, y * 880 / 512); });
    const bool ok = writePng((folder / "snake_field.png").string(), 512, 512, pixels) &&
                    writeAtlas(folder, "save_the_frog", 512, pieces);
    return ok ? 0 : 1;
}
