// Draws the textures of the level wheel's scenes and of the button-hover and
// notice scenes the screens share, into textures/ of the run folder:
//   level_scene_mote.png        32 x 32   a warm speck of dust
//   level_scene_ray.png         64 x 256  a shaft of light, soft at its sides and ends
//   level_scene_sand.png        32 x 128  a trickle of sand grains (repeats along its length)
//   level_scene_glitter.png     32 x 32   a tiny four-pointed glint
//   level_scene_preview.png    512 x 256  the mechanics previews' pieces, 64 x 64 each,
//                                         eight to a row, opaque to their edges (the
//                                         previews cut them out as polygons): gems red,
//                                         green, blue, yellow, purple and orange, a gold
//                                         coin, a bubble; board tiles light and dark,
//                                         mosaic tiles gold and teal, ice, a crack; frog
//                                         green, tongue, tongue tip, throat; flame outer,
//                                         middle and core, an ember; gold, a white-gold
//                                         glint, a sand grain, a water drop
//   level_scene_score_bar.png  128 x 32   the score bar's frame and trough
//   level_scene_score_fill.png 128 x 16   its fill: gold on the left half, trough on the right
//   level_scene_medal_<metal>.png 256 x 128  a medal's flash: a ring (left square), a
//                                         glow (top right) and a sparkle (bottom right),
//                                         bronze, silver or gold
//   hover_halo_wide.png        256 x 128  a warm halo round a wide button
//   hover_round_glow.png       128 x 128  a warm halo round a round button
//   hover_ring.png             128 x 128  a thin bright ring
//   hover_spark.png             64 x 64   a four-pointed sparkle
// Usage: make_story_level_scene_textures <run folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/scenes/SceneToolMain.h"

namespace {

using artkit::capsule;
using artkit::circle;
using artkit::fill;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::smooth;

constexpr double kPi = artkit::kPi;

Rgba withAlpha(Rgba c, double a) {
    c.a *= a;
    return c;
}

// Light falling off from the centre of a w x h picture: 1 at the centre.
double radial(double x, double y, double w, double h) {
    return std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
}

// A four-pointed glint of radius r round (cx, cy) with a soft halo, as alpha.
double glint(double x, double y, double cx, double cy, double r) {
    const double dx = std::abs(x - cx) / r, dy = std::abs(y - cy) / r;
    const double arms = std::max(std::exp(-dx * 9) * std::exp(-dy * 1.6), std::exp(-dy * 9) * std::exp(-dx * 1.6));
    const double halo = std::exp(-std::pow(std::hypot(dx, dy) * 2.4, 2));
    return std::clamp(arms + halo * 0.6, 0.0, 1.0);
}

// ---- the wheel's ambience ------------------------------------------------------------

Rgba mote(double x, double y) {
    const double r = radial(x, y, 32, 32);
    return withAlpha(mix(rgb(0xfff4d8), rgb(0xffc870), r), std::pow(std::clamp(1 - r, 0.0, 1.0), 1.6));
}

Rgba ray(double x, double y) {
    const double across = (x - 32) / 32, along = y / 256;
    const double side = std::exp(-std::pow(across * 2.2, 2));
    const double ends = smooth(0.0, 0.25, along) * smooth(1.0, 0.55, along);
    return withAlpha(mix(rgb(0xfff2c8), rgb(0xffb860), along), side * ends * 0.8);
}

// Grains scattered round the middle of the picture, each kept whole across
// the picture's top and bottom, so that copies stacked end to end join.
Rgba sand(double x, double y) {
    Rgba out;
    for (int i = 0; i < 70; ++i) {
        const double gy = artkit::sineHash(i, 1.7) * 128, spread = (artkit::sineHash(i, 3.1) - 0.5) * 2;
        const double gx = 16 + spread * std::abs(spread) * 9, r = 0.9 + artkit::sineHash(i, 5.3) * 1.1;
        for (double wrap : {-128.0, 0.0, 128.0}) {
            const double d = circle(x, y, gx, gy + wrap, r);
            if (d < 1) over(out, mix(rgb(0xf0d090), rgb(0xa87838), artkit::sineHash(i, 7.9)), fill(d));
        }
    }
    // A faint veil of finer dust along the trickle.
    over(out, rgb(0xe0b878, 0.25 * std::exp(-std::pow((x - 16) / 4, 2))));
    return out;
}

Rgba glitter(double x, double y) {
    return withAlpha(rgb(0xfffbe8), glint(x, y, 16, 16, 15));
}

// ---- the previews' pieces --------------------------------------------------------------

// The board's gem colours, light and deep: red, green, blue, yellow, purple, orange.
constexpr uint32_t kGemLight[6] = {0xff8a8a, 0x8affa0, 0x8ac8ff, 0xfff08a, 0xe39cff, 0xffc48a};
constexpr uint32_t kGemDeep[6] = {0xb01818, 0x168a2c, 0x1c4fb0, 0xb08a10, 0x7a24a8, 0xc0620e};
// The board's tiles (light and dark) and the well between them.
constexpr uint32_t kTile[2] = {0x3a6a72, 0x2e5660};
constexpr uint32_t kWell = 0x10262c;

Rgba metal(uint32_t light, uint32_t deep, double t) {
    const Rgba c = mix(rgb(light), rgb(deep), t);
    return mix(c, rgb(0xffffff), 0.35 * std::exp(-std::pow((t - 0.22) * 7, 2)));
}

Rgba gold(double t) {
    return metal(0xfff0a8, 0xa86e0c, t);
}

// A gem filling a 64 x 64 piece to its edge (its rim colour in the corners).
Rgba gem(double x, double y, int colour) {
    const double r = 30;
    const double d = circle(x, y, 32, 32, r);
    Rgba c = mix(rgb(kGemLight[colour]), rgb(kGemDeep[colour]), (y - 32 + r) / (2 * r));
    c = mix(c, mix(rgb(kGemDeep[colour]), rgb(0x000000), 0.35), std::clamp(1 + d / 3.5, 0.0, 1.0));
    over(c, rgb(0xffffff, 0.55), fill(circle(x, y, 32 - r * 0.35, 32 - r * 0.4, r * 0.28), 5));
    return c;
}

Rgba tile(double x, double y, int shade) {
    Rgba c = rgb(kWell);
    over(c, rgb(kTile[shade]), fill(roundedBox(x, y, 32, 32, 30, 30, 8)));
    return c;
}

Rgba coin(double x, double y) {
    const double d = circle(x, y, 32, 32, 30);
    Rgba c = gold((y - 2) / 60);
    if (std::abs(d + 8) < 2) c = mix(c, rgb(0x7a4a00), 0.6);
    if (d > -2.5) c = mix(c, rgb(0x7a4a00), 0.5);
    over(c, rgb(0xffffff, 0.5), fill(circle(x, y, 22, 20, 6), 4));
    return c;
}

Rgba bubble(double x, double y) {
    const double d = circle(x, y, 32, 32, 30);
    Rgba c = mix(rgb(0x9ad8ff), rgb(0x3a90e0), (y - 2) / 60);
    if (d > -7) c = mix(c, rgb(0xe8f8ff), 0.8);
    over(c, rgb(0xffffff), fill(circle(x, y, 22, 20, 7), 3));
    return c;
}

Rgba mosaicTile(double x, double y, bool goldTile) {
    Rgba c = goldTile ? gold(y / 64) : mix(rgb(0x6ae0d8), rgb(0x16706c), y / 64);
    // An inlaid four-petal ornament with a bright centre.
    const double a = std::atan2(y - 32, x - 32), d = std::hypot(x - 32, y - 32);
    const double petal = d - (10 + 9 * std::abs(std::cos(2 * a)));
    over(c, goldTile ? rgb(0x2a8a8a) : rgb(0xffe08a), fill(petal, 1.5));
    over(c, rgb(0xffffff, 0.85), fill(circle(x, y, 32, 32, 4), 1.5));
    const double edge = std::min(std::min(x, y), std::min(64 - x, 64 - y));
    if (edge < 4) c = mix(c, x < y ? rgb(0x000000) : rgb(0xffffff), 0.3);
    return c;
}

Rgba iceShard(double x, double y) {
    return mix(rgb(0xffffff), rgb(0x8ad0f0), (x + y) / 128 + 0.15 * std::sin(x * 0.4));
}

Rgba crack(double, double y) {
    return mix(rgb(0xffffff), rgb(0xd8f4ff), y / 64);
}

Rgba frogGreen(double, double y) {
    return mix(rgb(0x9cf060), rgb(0x2a7a1a), y / 64);
}

Rgba tongue(double, double y) {
    Rgba c = mix(rgb(0xff90a8), rgb(0xc83858), std::abs(y - 32) / 32);
    if (std::abs(y - 26) < 4) c = mix(c, rgb(0xffd0dc), 0.5);
    return c;
}

Rgba throat(double x, double y) {
    return mix(rgb(0xe8ffb0), rgb(0x8ad050), radial(x, y, 64, 64));
}

// The flames: the outer tongue red at its tip, the core white-yellow.
Rgba flame(double, double y, int layer) {
    static constexpr uint32_t kTip[3] = {0xb01800, 0xe86000, 0xffd040};
    static constexpr uint32_t kBase[3] = {0xff6a10, 0xffb030, 0xfffbe0};
    return mix(rgb(kTip[layer]), rgb(kBase[layer]), smooth(4, 56, y));
}

Rgba ember(double x, double y) {
    return mix(rgb(0xfff0a0), rgb(0xff7010), radial(x, y, 64, 64));
}

Rgba whiteGold(double x, double y) {
    return mix(rgb(0xffffff), rgb(0xffd860), radial(x, y, 64, 64) * 0.9);
}

Rgba sandGrain(double x, double y) {
    return mix(rgb(0xf0c880), rgb(0x9a6a30), radial(x, y, 64, 64));
}

Rgba waterDrop(double x, double y) {
    Rgba c = mix(rgb(0xd8f4ff), rgb(0x3a98e8), radial(x, y, 64, 64));
    over(c, rgb(0xffffff, 0.8), fill(circle(x, y, 24, 22, 7), 3));
    return c;
}

// The preview sheet's pieces in order, eight to a row.
std::vector<artkit::Shader> previewPieces() {
    std::vector<artkit::Shader> pieces;
    for (int colour = 0; colour < 6; ++colour)
        pieces.push_back([colour](double x, double y) { return gem(x, y, colour); });
    pieces.insert(pieces.end(), {coin, bubble});
    for (int shade = 0; shade < 2; ++shade) pieces.push_back([shade](double x, double y) { return tile(x, y, shade); });
    for (bool goldTile : {true, false})
        pieces.push_back([goldTile](double x, double y) { return mosaicTile(x, y, goldTile); });
    pieces.insert(pieces.end(),
                  {iceShard, crack, frogGreen, tongue, [](double x, double) { return tongue(x, 26); }, throat});
    for (int layer = 0; layer < 3; ++layer)
        pieces.push_back([layer](double x, double y) { return flame(x, y, layer); });
    pieces.insert(pieces.end(),
                  {ember, [](double, double y) { return gold(y / 64); }, whiteGold, sandGrain, waterDrop});
    return pieces;
}

Rgba preview(double x, double y) {
    static const std::vector<artkit::Shader> pieces = previewPieces();
    const int c = std::clamp(static_cast<int>(x / 64), 0, 7), r = std::clamp(static_cast<int>(y / 64), 0, 3);
    const size_t index = static_cast<size_t>(r) * 8 + static_cast<size_t>(c);
    return index < pieces.size() ? pieces[index](x - 64 * c, y - 64 * r) : rgb(kWell);
}

// A gold frame round a dark trough, opaque to its edges.
Rgba scoreBar(double x, double y) {
    const double trough = roundedBox(x, y, 64, 16, 56, 8, 4);
    Rgba c = trough < 0 ? mix(rgb(0x0c1a1e), rgb(0x24424a), y / 32) : gold(y / 32);
    if (std::abs(trough) < 1) c = mix(c, rgb(0x3a2206), 0.6);
    return c;
}

Rgba scoreFill(double x, double y) {
    if (x >= 64) return mix(rgb(0x0c1a1e), rgb(0x24424a), y / 16);
    Rgba c = metal(0xfff4b0, 0xd08a10, y / 16);
    if (std::abs(x - 62) < 2) c = mix(c, rgb(0xffffff), 0.6);
    return c;
}

// ---- the medals' flash ------------------------------------------------------------------

struct Metal {
    const char* name;
    uint32_t light, deep;
};

constexpr Metal kMetals[3] = {
    {"bronze", 0xffd2a0, 0xd07a30}, {"silver", 0xffffff, 0xa8c0e0}, {"gold", 0xfff4c0, 0xffb820}};

Rgba medalFlash(double x, double y, const Metal& m) {
    if (x < 128) {
        const double d = std::hypot(x - 64, y - 64);
        const double ring = std::exp(-std::pow((d - 52) / 5, 2)) + 0.35 * std::exp(-std::pow((d - 52) / 14, 2));
        return withAlpha(mix(rgb(m.light), rgb(m.deep), 0.3), std::clamp(ring, 0.0, 1.0));
    }
    if (y < 64) {
        const double r = radial(x - 128, y, 64, 64);
        return withAlpha(mix(rgb(m.light), rgb(m.deep), r), std::pow(std::clamp(1 - r, 0.0, 1.0), 1.8));
    }
    return withAlpha(mix(rgb(0xffffff), rgb(m.light), 0.4), glint(x - 128, y - 64, 32, 32, 30));
}

// ---- the shared hover and notice glows -----------------------------------------------------

// A halo hugging a rounded box of half sizes (hw, hh), brightest on its outline.
Rgba halo(double x, double y, double cx, double cy, double hw, double hh, double r, double reach) {
    const double d = roundedBox(x, y, cx, cy, hw, hh, r);
    const double a = d > 0 ? std::exp(-std::pow(d / reach, 2)) : 0.55 + 0.45 * std::exp(-std::pow(d / 6, 2));
    return withAlpha(mix(rgb(0xfff6d0), rgb(0xffb030), std::clamp(d / reach, 0.0, 1.0)), a);
}

Rgba haloWide(double x, double y) {
    return halo(x, y, 128, 64, 106, 42, 30, 16);
}

Rgba roundGlow(double x, double y) {
    return halo(x, y, 64, 64, 44, 44, 44, 14);
}

Rgba ring(double x, double y) {
    const double d = std::hypot(x - 64, y - 64);
    return withAlpha(rgb(0xfff0b0),
                     std::exp(-std::pow((d - 56) / 3.5, 2)) + 0.3 * std::exp(-std::pow((d - 56) / 10, 2)));
}

Rgba spark(double x, double y) {
    return withAlpha(mix(rgb(0xffffff), rgb(0xffd070), radial(x, y, 64, 64)), glint(x, y, 32, 32, 30));
}

// Each picture with 3 x 3 samples a pixel.
bool drawTextures(const std::filesystem::path& dir) {
    auto write = [&dir](const std::string& name, int w, int h, const artkit::Shader& shade) {
        return artkit::writePicture(dir / (name + ".png"), w, h, 3, shade);
    };
    bool ok = write("level_scene_mote", 32, 32, mote);
    ok = write("level_scene_ray", 64, 256, ray) && ok;
    ok = write("level_scene_sand", 32, 128, sand) && ok;
    ok = write("level_scene_glitter", 32, 32, glitter) && ok;
    ok = write("level_scene_preview", 512, 256, preview) && ok;
    ok = write("level_scene_score_bar", 128, 32, scoreBar) && ok;
    ok = write("level_scene_score_fill", 128, 16, scoreFill) && ok;
    for (const Metal& m : kMetals)
        ok = write(std::string("level_scene_medal_") + m.name, 256, 128,
                   [&m](double x, double y) { return medalFlash(x, y, m); }) &&
             ok;
    ok = write("hover_halo_wide", 256, 128, haloWide) && ok;
    ok = write("hover_round_glow", 128, 128, roundGlow) && ok;
    ok = write("hover_ring", 128, 128, ring) && ok;
    ok = write("hover_spark", 64, 64, spark) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] { return vtabuild::SceneToolOutput{{}, {}, drawTextures}; });
}
