#pragma once
// The story map's carved stone totems, shared by the map's pictures
// (story_totems.png) and the clips of their unlocking, which start on the
// grey stone and end on the lit one: the seven colours in dialog order
// (blue, green, orange, purple, red, white, yellow), where the totems stand
// on the map and the totem's shader in the 144 x 256 picture of a button.

#include <cmath>
#include <cstdint>

#include "tools/art/artkit/ArtKit.h"

namespace totemart {

using artkit::fill;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::smooth;

constexpr int kTotemW = 144, kTotemH = 256;

// Dialog index order: blue, green, orange, purple, red, white, yellow.
inline const char* const kColourNames[7] = {"blue", "green", "orange", "purple", "red", "white", "yellow"};
inline const uint32_t kLight[7] = {0x6fb4ff, 0x79e07a, 0xffa53a, 0xc88cff, 0xff6a5a, 0xf4f6ff, 0xffe35a};
inline const uint32_t kDeep[7] = {0x1c4aa8, 0x1d7a2a, 0xa4480c, 0x5a24a0, 0x9a1414, 0x8a94a6, 0xa07808};
// Where the totems stand (reference pixels; the buttons' anchors, the
// centres of their pictures).
inline const double kTotemX[7] = {1443, 453, 1741, 182, 1211, 752, 1005};
inline const double kTotemY[7] = {485, 469, 616, 616, 508, 492, 600};

// The three stacked blocks, bottom up: centre y, half width, half height
// (picture pixels; centred across).
inline const double kBlocks[3][3] = {{214, 50, 36}, {150, 44, 30}, {94, 38, 26}};
// The gem on the crown: centre and radii.
constexpr double kGemX = kTotemW / 2.0, kGemY = 30, kGemRx = 24, kGemRy = 28;

// A cheap value noise, smooth in both directions.
inline double hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}
inline double noise(double x, double y) {
    return artkit::valueNoise(x, y, hash);
}
inline double fbm(double x, double y) {
    return noise(x, y) * 0.5 + noise(x * 2.1, y * 2.1) * 0.3 + noise(x * 4.3, y * 4.3) * 0.2;
}

// The carved stone at (x, y) of a block: `t` from its top (0) to its bottom
// (1), `side` from its middle to its right edge (1); `lit` takes the colour.
inline Rgba stoneColour(double x, double y, int colour, bool lit, double t, double side) {
    Rgba stone = mix(rgb(0xb4ae9e), rgb(0x5c574c), 0.25 + 0.5 * t + 0.25 * side);
    if (lit)
        stone = mix(stone, mix(rgb(kLight[colour]), rgb(kDeep[colour]), 0.3 + 0.4 * t), 0.55);
    else
        stone = mix(stone, rgb(kDeep[colour]), 0.12);
    return mix(stone, rgb(0x2a2620), 0.25 * fbm(x * 0.15 + colour * 7, y * 0.15));
}

// A carved totem; `lit` in its colour, `hover` with a glow round it.
inline Rgba totem(double x, double y, int colour, bool lit, bool hover) {
    Rgba out;
    const double cx = kTotemW / 2.0;
    const Rgba light = rgb(kLight[colour]), deep = rgb(kDeep[colour]);
    // The glow behind.
    if (hover || lit) {
        // Faded to nothing before the picture's edges.
        const double g = std::exp(-std::pow((x - cx) / 36, 2) - std::pow((y - 128) / 90, 2)) *
                         smooth(0, 14, std::min(x, kTotemW - x)) * smooth(0, 14, std::min(y, kTotemH - y));
        over(out, rgb(kLight[colour], (hover ? 0.55 : 0.0) * g + (lit ? 0.25 * g : 0.0)));
    }
    // Three stacked blocks, narrowing upwards, and a crown with the gem.
    for (const auto& block : kBlocks) {
        const double by = block[0], hw = block[1], hh = block[2];
        const double box = roundedBox(x, y, cx, by, hw, hh, 8);
        if (box > 1) continue;
        const double t = std::clamp((y - by + hh) / (2 * hh), 0.0, 1.0);
        Rgba stone = stoneColour(x, y, colour, lit, t, (x - cx) / hw);
        // The carved face: eyes and a mouth, the runes lit when the totem is.
        const double eyeL = std::hypot(x - cx + hw * 0.42, y - by + hh * 0.2),
                     eyeR = std::hypot(x - cx - hw * 0.42, y - by + hh * 0.2);
        const bool carved =
            std::min(eyeL, eyeR) < hh * 0.22 || (std::abs(y - by - hh * 0.4) < 3 && std::abs(x - cx) < hw * 0.5);
        if (carved) stone = lit ? mix(rgb(0xffffff), light, 0.5) : mix(stone, rgb(0x1a1712), 0.7);
        if (box > -3) stone = mix(stone, rgb(0x1a1712), 0.5);
        if (box < -3 && y < by - hh + 6) stone = mix(stone, rgb(0xffffff), 0.2);
        over(out, stone, fill(box));
    }
    // The crown and its gem.
    const double crown = roundedBox(x, y, cx, 50, 30, 10, 4);
    over(out, mix(rgb(0x9a9484), rgb(0x4a463e), 0.5), fill(crown));
    const double gem = std::hypot((x - kGemX) / kGemRx, (y - kGemY) / kGemRy);
    if (gem < 1.05) {
        Rgba g = lit ? mix(rgb(0xffffff), light, 0.35 + 0.5 * gem)
                     : mix(mix(deep, rgb(0x4a4a50), 0.55), rgb(0x202024), gem * 0.6);
        if (std::hypot(x - cx + 7, y - 22) < 6) g = mix(g, rgb(0xffffff), lit ? 0.9 : 0.4);
        over(out, g, fill((gem - 1) * 22));
    }
    return out;
}

}  // namespace totemart
