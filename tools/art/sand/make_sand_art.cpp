// Draws the pictures of the sand bar and the crystal tube into the working
// folder's textures/ (sizes in pixels of the 1920 x 1080 layout):
//   sand_bar.png/.txt      the sand bar's atlas: "sand_bar_back.png" (the
//                          carved trough), "sand.png" (the full bar of sand)
//                          and "glass.png" (the glass over it)
//   sand_mask.png          the empty trough the bar shows above the sand
//   crystal_bar.png/.txt   the tube's atlas: "glass.png" (the tube),
//                          "bracket.png" (a mark's bracket), "mul_x2.png" ...
//                          "mul_x8.png" (the engraved multipliers) and
//                          "x2.png" ... "x8.png" (the lit multiplier)
//   sand_lamp.png          a frenzy lamp's glow (its scene grows it in)
//   sand_dust.png          the sparkle on the frenzy bar's edge
//   crystal_eater.png      the tube's eater: a gold basin with a gem eye
// Flat shapes with gradients, rims and highlights from signed distances,
// 4 x 4 samples a pixel; the labels are set in DejaVu Sans Bold (Debian's
// fonts-dejavu-core) with FreeType, filled with a gradient and outlined.
// Usage: make_sand_art <working folder> <font file>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/artkit/TextMask.h"

namespace {

using namespace artkit;

// A small hash noise in 0..1 for sand grain.
double grain(double x, double y) {
    const double s = std::sin(std::floor(x) * 12.9898 + std::floor(y) * 78.233) * 43758.5453;
    return s - std::floor(s);
}

bool writeTexture(const std::filesystem::path& path, int width, int height, const Shader& shade) {
    return writePicture(path, width, height, 4, shade);
}

// ---- text ----------------------------------------------------------------------------------

Shader label(const TextMask& mask, uint32_t top, uint32_t bottom, uint32_t edge, double alpha) {
    return [=](double x, double y) {
        Rgba c = rgb(edge, alpha * mask.edge(x, y));
        over(c, mix(rgb(top), rgb(bottom), y / mask.height), alpha * mask.glyph(x, y));
        return c;
    };
}

// ---- the sand bar ----------------------------------------------------------------------------

// The bar's inside: 760 x 34, centred in the pictures below.
constexpr double kBarHalfW = 380, kBarHalfH = 17;

Rgba troughInside(double x, double y, double cy) {
    // Dark blue stone, lighter at the bottom where light comes through the glass.
    const double t = (y - (cy - kBarHalfH)) / (2 * kBarHalfH);
    Rgba c = mix(rgb(0x0E1620), rgb(0x243448), t);
    over(c, rgb(0xFFFFFF, 0.05), grain(x * 0.5, y * 0.5));
    return c;
}

Rgba sandBarBack(double x, double y) {
    // 800 x 72: a carved plate with a gold rim; the inside sits 8 above its centre.
    const double cx = 400, cy = 36, insideY = cy - 8 + 8;
    const double plate = roundedBox(x, y, cx, cy, 398, 34, 30);
    Rgba c = mix(rgb(0x5A4630), rgb(0x2C2016), y / 72);
    over(c, rgb(0xFFFFFF, 0.08), std::exp(-std::pow((y - 8) / 5, 2)));
    const double t = std::clamp(-plate / 8, 0.0, 1.0);
    if (plate > -8) {
        c = mix(rgb(0xF6D27A), rgb(0x8A5A1C), t);
        over(c, rgb(0xFFF6D8, 0.6), std::exp(-std::pow((t - 0.2) * 8, 2)));
    }
    const double inside = roundedBox(x, y, cx, insideY, kBarHalfW + 2, kBarHalfH + 2, 17);
    if (inside < 1) over(c, troughInside(x, y, insideY), fill(inside));
    c.a = fill(plate);
    return c;
}

Rgba sand(double x, double y) {
    // 760 x 34 of warm sand: a lighter crest, darker depths, grain.
    const double inside = roundedBox(x, y, kBarHalfW, kBarHalfH, kBarHalfW, kBarHalfH, 16);
    Rgba c = mix(rgb(0xFFE7A6), rgb(0xC8842C), y / 34);
    over(c, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((y - 5) / 3, 2)));
    over(c, rgb(0x7A4A14, 0.35), grain(x, y) > 0.82 ? 1 : 0);
    over(c, rgb(0xFFF4D0, 0.5), grain(x + 7, y + 3) > 0.93 ? 1 : 0);
    c.a = fill(inside);
    return c;
}

Rgba sandGlass(double x, double y) {
    // 784 x 46: the glass over the inside, a streak of light along its top and a thin rim.
    const double cx = 392, cy = 23;
    const double outer = roundedBox(x, y, cx, cy, kBarHalfW + 10, kBarHalfH + 6, 22);
    const double inner = roundedBox(x, y, cx, cy, kBarHalfW + 2, kBarHalfH + 2, 17);
    Rgba c = rgb(0xE8F4FF, 0.10);
    over(c, rgb(0xFFFFFF, 0.55), std::exp(-std::pow((y - 12) / 2.5, 2)) * fill(inner));
    over(c, rgb(0xFFFFFF, 0.20), std::exp(-std::pow((y - 32) / 2, 2)) * fill(inner));
    if (inner > -1) over(c, mix(rgb(0xFFF0C0), rgb(0x9A6A24), (y - 2) / 44), fill(-inner));
    c.a *= fill(outer);
    return c;
}

Rgba sandMask(double x, double y) {
    // 64 x 64, stretched over the empty part of the inside.
    Rgba c = troughInside(x * 12, y * 34.0 / 64 + 0, kBarHalfH);
    c.a = 1;
    return c;
}

Rgba lamp(double x, double y) {
    // 64 x 64: a warm gem light with a soft halo and a star glint.
    const double d = std::hypot(x - 32, y - 32);
    Rgba c = rgb(0xFFB23C, 0.8 * std::exp(-std::pow(d / 20, 2)));
    over(c, mix(rgb(0xFFF6C8), rgb(0xFF8A1E), d / 12), fill(d - 12));
    over(c, rgb(0xFFFFFF, 0.9), fill(star(x, y, 32, 32, 28, 2, 4)));
    over(c, rgb(0xFFFFFF, 0.8), fill(circle(x, y, 28, 27, 3.5)));
    return c;
}

Rgba dust(double x, double y) {
    // 64 x 64: a bright spark with a gold haze.
    const double d = std::hypot(x - 32, y - 32);
    Rgba c = rgb(0xFFD880, std::exp(-std::pow(d / 14, 2)));
    over(c, rgb(0xFFFFFF), fill(star(x, y, 32, 32, 26, 3, 4)) * 0.9);
    return c;
}

// ---- the crystal tube ------------------------------------------------------------------------

Rgba tube(double x, double y) {
    // 96 x 780: a tall glass tube on a gold foot, its cap at the top.
    const double cx = 48;
    const double outer = roundedBox(x, y, cx, 390, 40, 386, 38);
    const double inner = roundedBox(x, y, cx, 390, 30, 372, 28);
    Rgba c = rgb(0xD8ECFF, 0.12);
    // Light streaks down the glass.
    over(c, rgb(0xFFFFFF, 0.55), std::exp(-std::pow((x - 30) / 3, 2)) * fill(inner));
    over(c, rgb(0xFFFFFF, 0.18), std::exp(-std::pow((x - 66) / 2, 2)) * fill(inner));
    if (inner > -1) over(c, mix(rgb(0xFFF0C0), rgb(0x9A6A24), (x - 8) / 80), fill(-inner));
    c.a *= fill(outer);
    // The cap and the foot.
    for (const double by : {24.0, 756.0}) {
        const double band = roundedBox(x, y, cx, by, 46, 14, 8);
        if (band < 1) {
            Rgba s = mix(rgb(0xFFE9A0), rgb(0x8A5A1C), (y - by + 14) / 28);
            over(s, rgb(0xFFFFFF, 0.5), std::exp(-std::pow((y - by + 8) / 2.5, 2)));
            over(c, s, fill(band));
        }
    }
    return c;
}

Rgba bracket(double x, double y) {
    // 100 x 16: a gold tick across the tube with small end knobs.
    const double bar = roundedBox(x, y, 50, 8, 44, 2.5, 2.5);
    const double knobs = std::min(circle(x, y, 7, 8, 5), circle(x, y, 93, 8, 5));
    const double d = std::min(bar, knobs);
    Rgba c = mix(rgb(0xFFEFB0), rgb(0xA8700E), (y - 3) / 10);
    c.a = 0.9 * fill(d);
    return c;
}

Rgba eater(double x, double y) {
    // 256 x 256: a gold basin with a jewelled eye, jaws open towards the tube.
    Rgba c;
    const double bowl = std::max(circle(x, y, 128, 110, 110), 120 - y);
    if (bowl < 1) {
        Rgba s = mix(rgb(0xFFE08A), rgb(0x7A4A10), (y - 120) / 100);
        over(s, rgb(0xFFFFFF, 0.4), std::exp(-std::pow((y - 140) / 6, 2)));
        over(c, s, fill(bowl));
    }
    const double mouth = roundedBox(x, y, 128, 124, 86, 10, 10);
    if (mouth < 1) over(c, mix(rgb(0x2A1408), rgb(0x5A2A10), (y - 114) / 20), fill(mouth));
    const double eye = circle(x, y, 128, 176, 24);
    if (eye < 1) {
        Rgba s = mix(rgb(0x9CF0FF), rgb(0x1E6AC8), std::hypot(x - 120, y - 168) / 30);
        over(s, rgb(0xFFFFFF, 0.9), fill(circle(x, y, 120, 168, 6)));
        over(c, s, fill(eye));
    }
    for (int i = 0; i < 2; ++i) {
        const double sx = i ? 200 : 56;
        const double horn = star(x, y, sx, 118, 22, 8, 4);
        if (horn < 1) over(c, mix(rgb(0xFFF4C0), rgb(0xC08A20), (y - 96) / 44), fill(horn));
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sand_art <working folder> <font file>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const FontFace font(argv[2]);
    if (!font.ok()) {
        std::fprintf(stderr, "make_sand_art: cannot open the font %s\n", argv[2]);
        return 1;
    }
    std::vector<AtlasPicture> crystalBar = {
        {"glass.png", 96, 780, tube},
        {"bracket.png", 100, 16, bracket},
    };
    // Masks live as long as the atlas is drawn.
    std::vector<TextMask> masks(14);
    bool ok = true;
    for (int m = 2; m <= 8; ++m) {
        const std::string text = "x" + std::to_string(m);
        TextMask& engraved = masks[static_cast<size_t>(m) - 2];
        TextMask& lit = masks[static_cast<size_t>(m) + 5];
        ok =
            ok && setText(font.face(), text, 22, 56, 30, engraved, 2) && setText(font.face(), text, 40, 88, 52, lit, 3);
        crystalBar.push_back({"mul_" + text + ".png", 56, 30, label(engraved, 0xE8F4FF, 0x9CB8D0, 0x14243A, 0.8)});
        crystalBar.push_back({text + ".png", 88, 52, label(lit, 0xFFF7C8, 0xFFA21E, 0x4A2006, 1)});
    }
    const std::vector<AtlasPicture> sandBar = {
        {"sand_bar_back.png", 800, 72, sandBarBack},
        {"sand.png", 760, 34, sand},
        {"glass.png", 784, 46, sandGlass},
    };
    ok = ok && writeAtlas(folder, "sand_bar", 1024, sandBar) && writeAtlas(folder, "crystal_bar", 512, crystalBar) &&
         writeTexture(folder / "sand_mask.png", 64, 64, sandMask) &&
         writeTexture(folder / "sand_lamp.png", 64, 64, lamp) && writeTexture(folder / "sand_dust.png", 64, 64, dust) &&
         writeTexture(folder / "crystal_eater.png", 256, 256, eater);
    return ok ? 0 : 1;
}
