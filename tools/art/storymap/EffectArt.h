#pragma once
// The pictures of the story map's animated scenes (content/vta/story_*):
//   story_fx_<colour>.png  one sheet a totem colour, 512 x 512: a fan of
//       twelve rays, long and short by turns (0, 0, 256 x 256), a glowing
//       crack (256, 0, 256 x 256), the crystal (0, 256, 128 x 256), a halo
//       (128, 256, 128 x 128), a spark (128, 384, 128 x 128), and the totem's
//       door: its carved frame with the opening (56 x 96 at 36, 40) left
//       clear (256, 256, 128 x 160), one leaf with its meeting edge on the
//       right (384, 256, 56 x 192; the other leaf is it mirrored) and the
//       rune that seals it (448, 256, 64 x 64).
//   story_comet.png  the warm spark of a crystal's comet (128 x 128).
//   story_portal.png  the gate's portal, 512 x 256: a three-armed vortex
//       (0, 0, 256 x 256), the glow that fills the arch (256, 0, 128 x 256)
//       and a spark (384, 0, 128 x 128).
//   story_insects.png  cells of 64 x 64, heading right: a dragonfly with
//       its wings in two beats and a butterfly open and folded (top row); a
//       moth open and folded (bottom row).
//   story_mote.png, story_sunray.png, story_sand.png, story_vignette.png
//       a dust mote, a beam of sunlight, a drift of sand and the dark rim
//       round the window.
// Header only, for tools/art/storymap.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace effectart {

using artkit::capsule;
using artkit::circle;
using artkit::ellipse;
using artkit::fill;
using artkit::kPi;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::smooth;

// A totem colour: its light and deep tones (0xRRGGBB) and a seed that makes
// its crack and its rune its own.
struct Tone {
    uint32_t light, deep;
    int seed;
};

inline double unitHash(int a, int b) {
    uint32_t h = static_cast<uint32_t>(a) * 2654435761u ^ static_cast<uint32_t>(b) * 40503u;
    h = (h ^ (h >> 15)) * 2246822519u;
    return ((h ^ (h >> 13)) & 0xffffff) / 16777215.0;
}

// Light of `hex` whose opacity is `a`: white towards its heart (`heat` 1).
inline Rgba glowColour(uint32_t hex, double a, double heat) {
    Rgba c = mix(rgb(hex), rgb(0xffffff), heat);
    c.a = std::clamp(a, 0.0, 1.0);
    return c;
}

// ---- The per-colour sheet ---------------------------------------------------------------

// A soft glow in a square cell `size` wide.
inline Rgba halo(double x, double y, double size, uint32_t light) {
    const double r = std::hypot(x - size / 2, y - size / 2) / (size * 0.47);
    return glowColour(light, std::exp(-r * r * 3.0) * smooth(1.0, 0.8, r), smooth(0.35, 0.0, r) * 0.8);
}

// Twelve rays, long and short by turns (the fan repeats every 60 degrees).
inline Rgba rays(double x, double y, uint32_t light) {
    const double r = std::hypot(x - 128, y - 128) / 124, a = std::atan2(y - 128, x - 128);
    const double longRay = std::pow(std::max(0.0, std::cos(6 * a)), 14) * smooth(1.0, 0.45, r);
    const double shortRay = std::pow(std::max(0.0, -std::cos(6 * a)), 14) * smooth(0.65, 0.25, r) * 0.8;
    return glowColour(light, (longRay + shortRay) * smooth(0.03, 0.16, r), smooth(0.5, 0.1, r) * 0.6);
}

// The crack's lines: two arms out of the middle, left and right, each with
// a few branches; all within 110 pixels of the cell's centre.
struct Segment {
    double ax, ay, bx, by, width;
};

inline std::vector<Segment> crackLines(int seed) {
    std::vector<Segment> lines;
    int n = 0;
    auto next = [&] { return unitHash(seed, ++n); };
    auto walk = [&](double x, double y, double angle, int steps, double step, double width, auto&& self) -> void {
        for (int i = 0; i < steps; ++i) {
            angle += (next() - 0.5) * 0.9;
            const double length = step * (0.8 + 0.4 * next());
            const double nx = x + length * std::cos(angle), ny = y + length * std::sin(angle) * 0.8;
            if (std::hypot(nx - 128, ny - 128) > 110) return;
            lines.push_back({x, y, nx, ny, width});
            if (step > 15 && next() < 0.55) {
                const double side = next() < 0.5 ? -1 : 1;
                const double turn = side * (0.7 + 0.5 * next());
                const int branchSteps = 2 + static_cast<int>(next() * 2);
                self(nx, ny, angle + turn, branchSteps, 13.0, width * 0.6, self);
            }
            x = nx, y = ny, width *= 0.85;
        }
    };
    walk(128, 128, 0.2 * (next() - 0.5), 5, 21.0, 2.2, walk);
    walk(128, 128, kPi + 0.2 * (next() - 0.5), 5, 21.0, 2.2, walk);
    return lines;
}

inline Rgba crack(double x, double y, const std::vector<Segment>& lines, uint32_t light) {
    double core = 0, near = 1e9;
    for (const Segment& s : lines) {
        const double d = capsule(x, y, s.ax, s.ay, s.bx, s.by, 0);
        near = std::min(near, d);
        core = std::max(core, fill(d - s.width, 1.2));
    }
    const double glow = 0.6 * std::exp(-std::pow(near / 5, 2)) + 0.15 * std::exp(-std::pow(near / 16, 2));
    const double edge = smooth(124, 104, std::hypot(x - 128, y - 128));
    return glowColour(light, std::max(core, glow) * edge, core * 0.45);
}

// The crystal: a long six-sided gem, pointed at both ends, its faces lit
// from the upper left, in a cell of 128 x 256.
constexpr double kGemTop = 16, kGemShoulder = 72, kGemHip = 194, kGemBottom = 240;

inline double crystalShape(double x, double y) {
    static const double kCorners[6][2] = {{64, kGemTop},    {104, kGemShoulder}, {104, kGemHip},
                                          {64, kGemBottom}, {24, kGemHip},       {24, kGemShoulder}};
    double d = -1e9;
    for (int i = 0; i < 6; ++i) {
        const double* a = kCorners[i];
        const double* b = kCorners[(i + 1) % 6];
        const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
        d = std::max(d, ((x - a[0]) * ey - (y - a[1]) * ex) / len);
    }
    return d;
}

inline Rgba crystal(double x, double y, const Tone& tone) {
    const Rgba light = rgb(tone.light), deep = rgb(tone.deep), white = rgb(0xffffff);
    const double d = crystalShape(x, y);
    Rgba out = glowColour(tone.light, 0.4 * std::exp(-std::pow(std::max(d, 0.0) / 9, 2)), 0.2);
    if (d > 1) return out;
    // Which face: the caps' edges run from the points to the long faces' corners.
    double left = 48, right = 80;
    if (y < kGemShoulder) {
        const double t = (y - kGemTop) / (kGemShoulder - kGemTop);
        left = 64 - 16 * t, right = 64 + 16 * t;
    } else if (y > kGemHip) {
        const double t = (y - kGemHip) / (kGemBottom - kGemHip);
        left = 48 + 16 * t, right = 80 - 16 * t;
    }
    Rgba face = x < left ? mix(light, deep, 0.3) : x > right ? mix(light, deep, 0.65) : mix(light, white, 0.4);
    if (y < kGemShoulder || y > kGemHip) face = mix(face, y < kGemShoulder ? white : deep, 0.3);
    face = mix(face, deep, 0.25 * smooth(kGemShoulder, kGemBottom, y));
    // Bright ridges between the faces, a glint, a dark rim.
    const double ridge = std::min(std::abs(x - left), std::abs(x - right));
    face = mix(face, white, 0.55 * fill(ridge - 0.8, 1.5));
    face = mix(face, white, 0.9 * std::exp(-std::pow(std::hypot(x - 54, y - 60) / 7, 2)));
    face = mix(face, mix(deep, rgb(0x000000), 0.3), smooth(-4, 0, d));
    over(out, face, fill(d));
    return out;
}

// A four-pointed spark in a cell of 128 x 128.
inline Rgba spark(double x, double y, uint32_t light) {
    const double dx = std::abs(x - 64), dy = std::abs(y - 64), r = std::hypot(dx, dy);
    const double arms =
        std::exp(-dx / 2.5) * std::exp(-std::pow(dy / 46, 2)) + std::exp(-dy / 2.5) * std::exp(-std::pow(dx / 46, 2));
    const double a = (std::exp(-std::pow(r / 9, 2)) + 0.35 * std::exp(-std::pow(r / 26, 2)) + arms) * smooth(62, 48, r);
    return glowColour(light, a, smooth(30, 0, r));
}

// A ring round three strokes between points of a small grid, chosen by the
// seed, in a cell of 128 x 128.
inline Rgba rune(double x, double y, const Tone& tone) {
    double d = std::abs(circle(x, y, 64, 64, 44)) - 3;
    for (int stroke = 0; stroke < 3; ++stroke) {
        const int a = static_cast<int>(unitHash(tone.seed, 10 + stroke) * 9);
        const int b = (a + 1 + static_cast<int>(unitHash(tone.seed, 20 + stroke) * 8)) % 9;
        d = std::min(d, capsule(x, y, 40 + 24 * (a % 3), 40 + 24 * (a / 3), 40 + 24 * (b % 3), 40 + 24 * (b / 3), 3));
    }
    d = std::min(d, circle(x, y, 64, 64, 5));
    const double a = std::max(fill(d, 1.2), 0.55 * std::exp(-std::pow(std::max(d, 0.0) / 6, 2)));
    return glowColour(tone.light, a * smooth(62, 54, std::hypot(x - 64, y - 64)), fill(d, 1.2) * 0.6);
}

// The door's stone: grey, lit in the totem's colour as its totem is.
inline Rgba doorStone(double y, double height, double grain, const Tone& tone) {
    const double t = y / height;
    Rgba c = mix(rgb(0xbdb4a0), rgb(0x6a6254), t);
    c = mix(c, mix(rgb(tone.light), rgb(tone.deep), 0.3 + 0.4 * t), 0.45);
    return mix(c, rgb(0x2c2822), 0.3 * grain);
}

// The frame in a cell of 128 x 160: jambs as wide as a leaf, a lintel with
// three carved studs, the opening (56 x 96 at 36, 40) left clear.
inline Rgba doorFrame(double x, double y, const Tone& tone) {
    const double outer = std::min(roundedBox(x, y, 64, 86, 58, 70, 12), roundedBox(x, y, 64, 16, 44, 10, 6));
    const double opening = roundedBox(x, y, 64, 88, 28, 48, 2);
    const double shape = std::max(outer, -opening);
    if (shape > 1) return Rgba{};
    Rgba c = doorStone(y, 160, artkit::valueNoise(x * 0.12, y * 0.12), tone);
    if (outer > -3) c = mix(c, y < 80 ? rgb(0xefe6cc) : rgb(0x3a342c), 0.6);
    if (std::abs(outer + 9) < 1.2 && opening > 4) c = mix(c, rgb(0x3a342c), 0.55);
    if (opening < 5) c = mix(c, rgb(0x1c1814), 0.6 * smooth(5, 0, opening));
    for (double stud : {44.0, 64.0, 84.0}) c = mix(c, rgb(0x3a342c), 0.6 * fill(circle(x, y, stud, 16, 3)));
    c.a = fill(shape);
    return c;
}

// A leaf in a cell of 56 x 192, its meeting edge on the right.
inline Rgba doorLeaf(double x, double y, const Tone& tone) {
    const double slab = roundedBox(x, y, 28, 96, 27, 95, 3);
    if (slab > 1) return Rgba{};
    Rgba c = mix(doorStone(y, 192, artkit::valueNoise(x * 0.1 + 7, y * 0.1), tone), rgb(0x8a8272), 0.2);
    for (double band : {36.0, 156.0}) c = mix(c, rgb(0x3a342c), 0.5 * fill(std::abs(y - band) - 1.5));
    if (x > 50) c = mix(c, rgb(0x1c1814), 0.5 * smooth(50, 56, x));
    if (slab > -3) c = mix(c, rgb(0x2a2620), 0.4);
    c.a = fill(slab);
    return c;
}

inline bool writeEffectSheet(const std::filesystem::path& path, const Tone& tone) {
    constexpr int kSize = 512;
    std::vector<uint8_t> sheet(static_cast<size_t>(kSize) * kSize * 4, 0);
    const std::vector<Segment> lines = crackLines(tone.seed);
    auto cell = [&](int x, int y, int width, int height, const artkit::Shader& shade) {
        artkit::render(sheet, kSize, x, y, width, height, 3, shade);
    };
    cell(0, 0, 256, 256, [&](double x, double y) { return rays(x, y, tone.light); });
    cell(256, 0, 256, 256, [&](double x, double y) { return crack(x, y, lines, tone.light); });
    cell(0, 256, 128, 256, [&](double x, double y) { return crystal(x, y, tone); });
    cell(128, 256, 128, 128, [&](double x, double y) { return halo(x, y, 128, tone.light); });
    cell(128, 384, 128, 128, [&](double x, double y) { return spark(x, y, tone.light); });
    cell(256, 256, 128, 160, [&](double x, double y) { return doorFrame(x, y, tone); });
    cell(384, 256, 56, 192, [&](double x, double y) { return doorLeaf(x, y, tone); });
    cell(448, 256, 64, 64, [&](double x, double y) { return rune(x * 2, y * 2, tone); });
    return artkit::writePng(path.string(), kSize, kSize, sheet);
}

// ---- The portal -------------------------------------------------------------------------

inline Rgba vortex(double x, double y) {
    const double r = std::hypot(x - 128, y - 128) / 120, a = std::atan2(y - 128, x - 128);
    const double arm = std::pow(std::max(0.0, std::cos(3 * a + 7 * r)), 3);
    const double heart = std::exp(-std::pow(r / 0.3, 2));
    Rgba c = mix(rgb(0xd9a2ff), rgb(0x5fd4ff), smooth(0.2, 0.9, r));
    c = mix(c, rgb(0xffffff), heart * 0.8);
    c.a = std::clamp(arm * 0.85 + heart * 0.7 + 0.15, 0.0, 1.0) * smooth(1.0, 0.7, r);
    return c;
}

inline Rgba archGlow(double x, double y) {
    const double d = std::hypot((x - 64) / 58, (y - 128) / 122);
    Rgba c = mix(rgb(0xf2e0ff), rgb(0x8a4de0), smooth(0.0, 0.8, d));
    c.a = std::exp(-d * d * 2.0) * smooth(1.0, 0.8, d);
    return c;
}

inline Rgba portalSheet(double x, double y) {
    if (x < 256) return vortex(x, y);
    if (x < 384) return archGlow(x - 256, y);
    return y < 128 ? spark(x - 384, y, 0xd9a2ff) : Rgba{};
}

// ---- The insects ------------------------------------------------------------------------

// A dragonfly heading right, its wings swept by `beat` radians.
inline Rgba dragonfly(double x, double y, double beat) {
    Rgba c;
    for (int side : {-1, 1})
        for (int pair = 0; pair < 2; ++pair) {
            const double angle = side * (kPi / 2 + (pair ? 0.35 : -0.15) + beat);
            const double bx = 38 - pair * 5, ex = bx + 22 * std::cos(angle), ey = 32 + 22 * std::sin(angle);
            const double wing = capsule(x, y, bx, 32, ex, ey, 4.2);
            over(c, mix(rgb(0xdff4ff, 0.55), rgb(0xffffff, 0.75), fill(std::abs(wing + 2) - 0.5)), fill(wing));
        }
    over(c, rgb(0x1f7f96), fill(capsule(x, y, 8, 32, 36, 32, 2.2)));
    over(c, rgb(0x2aa7b8), fill(ellipse(x, y, 40, 32, 6, 4)));
    over(c, rgb(0x134e66), fill(circle(x, y, 48, 32, 4)));
    return c;
}

// A butterfly heading right; `open` 1 spreads its wings, 0 folds them.
inline Rgba butterfly(double x, double y, double open, uint32_t wingHex, uint32_t edgeHex) {
    Rgba c;
    for (int side : {-1, 1}) {
        const double fore = ellipse(x, y, 36, 32 + side * 13 * open, 9, 4 + 10 * open);
        const double hind = ellipse(x, y, 24, 32 + side * 9 * open, 7, 3 + 7 * open);
        for (double wing : {hind, fore}) {
            Rgba w = mix(rgb(wingHex), rgb(edgeHex), smooth(-3, 0, wing));
            over(c, w, fill(wing));
        }
    }
    over(c, rgb(0x2a1c12), fill(capsule(x, y, 18, 32, 44, 32, 2)));
    return c;
}

inline Rgba insects(double x, double y) {
    const int cell = static_cast<int>(x / 64) + 4 * static_cast<int>(y / 64);
    const double cx = std::fmod(x, 64), cy = std::fmod(y, 64);
    switch (cell) {
        case 0:
            return dragonfly(cx, cy, 0.0);
        case 1:
            return dragonfly(cx, cy, 0.35);
        case 2:
            return butterfly(cx, cy, 1.0, 0xff9a2e, 0x3a1a08);
        case 3:
            return butterfly(cx, cy, 0.25, 0xff9a2e, 0x3a1a08);
        case 4:
            return butterfly(cx, cy, 1.0, 0xf6efdc, 0xb8a888);
        case 5:
            return butterfly(cx, cy, 0.25, 0xf6efdc, 0xb8a888);
        default:
            return Rgba{};
    }
}

// ---- The ambience -----------------------------------------------------------------------

inline Rgba mote(double x, double y) {
    const double r = std::hypot(x - 32, y - 32);
    return glowColour(0xfff0cc, 0.8 * std::exp(-std::pow(r / 13, 2)) * smooth(31, 24, r), 0.3);
}

inline Rgba sunray(double x, double y) {
    const double across = std::exp(-std::pow((x - 32) / 13, 2));
    const double along = smooth(0, 50, y) * smooth(256, 110, y);
    const double streaks = 0.75 + 0.25 * artkit::valueNoise(x * 0.25, 3.0);
    return glowColour(0xffe9b8, across * along * streaks, 0.2);
}

inline Rgba sand(double x, double y) {
    const double envelope = std::exp(-std::pow((x - 128) / 90, 2)) * std::exp(-std::pow((y - 32) / 11, 2));
    const double grains = smooth(0.7, 0.95, artkit::valueNoise(x * 0.45, y * 0.9));
    return glowColour(0xf4dca6, envelope * (0.25 + 0.75 * grains), 0.1);
}

inline Rgba vignette(double x, double y) {
    const double k = std::hypot((x / 256 - 0.5) * 1.7, (y / 144 - 0.5) * 1.9);
    Rgba c = rgb(0x1c1006);
    c.a = 0.8 * smooth(0.6, 1.12, k);
    return c;
}

}  // namespace effectart
