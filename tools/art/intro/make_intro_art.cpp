// Draws the intro's splash pages into the working folder's textures/:
//   intro_title.png    the game's title "Glimmerstone 4" in carved gold over
//                      a stepped temple at dusk (drawn 1280 x 720, written
//                      at 1920 x 1080 to fill the reference layout; the
//                      "splash.ini" page)
//   intro_emblem.png   a cut glimmerstone with its motto on a clear ground
//                      (640 x 400, for the 1920 x 1080 layout; the listed
//                      page over white)
// Usage: make_intro_art <working folder> <bold font file>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/artkit/TextMask.h"

namespace {

using artkit::fill;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;

constexpr int kTitleW = 1280, kTitleH = 720;
constexpr int kEmblemW = 640, kEmblemH = 400;

// The dusk sky: violet above, a warm glow low behind the temple, and a few stars.
Rgba duskSky(double x, double y) {
    const double t = y / kTitleH;
    Rgba sky = mix(rgb(0x140A2E), rgb(0x6A2A5A), std::clamp(t * 1.3, 0.0, 1.0));
    sky = mix(sky, rgb(0xF08A3A), std::clamp((t - 0.45) * 2.2, 0.0, 1.0));
    const double sun = std::hypot(x - kTitleW / 2.0, (y - 560) * 1.6);
    sky = mix(sky, rgb(0xFFD27A), 0.7 * std::exp(-sun / 120));
    if (artkit::sineHash(std::floor(x / 3), std::floor(y / 3)) > 0.9985 && t < 0.5) sky = mix(sky, rgb(0xFFF4D8), 0.8);
    return sky;
}

// The stepped temple's silhouette with its stair, rim-lit by the low sun.
Rgba templeOver(Rgba out, double x, double y) {
    constexpr double base = 640, tierH = 52;
    const double cx = kTitleW / 2.0;
    for (int tier = 0; tier < 6; ++tier) {
        const double top = base - (tier + 1) * tierH, half = 420 - tier * 62;
        const double d = artkit::roundedBox(x, y, cx, top + tierH / 2, half, tierH / 2, 2);
        if (d > 0.5) continue;
        Rgba stone = mix(rgb(0x2A1830), rgb(0x3C2236), (y - top) / tierH);
        if (y - top < 4) stone = mix(stone, rgb(0xF2A85A), 0.55);
        if (std::abs(x - cx) < 46) stone = mix(stone, rgb(0x1A0E20), 0.5 + 0.3 * (std::fmod(y, 13) < 3));
        over(out, stone, fill(d));
    }
    // The shrine on top, its door lit.
    const double shrine = artkit::roundedBox(x, y, cx, base - 6 * tierH - 40, 70, 40, 4);
    over(out, rgb(0x22122A), fill(shrine));
    const double door = artkit::roundedBox(x, y, cx, base - 6 * tierH - 30, 16, 30, 10);
    over(out, rgb(0xFFC860), fill(door));
    over(out, rgb(0xFFC860, 0.35), std::exp(-std::hypot(x - cx, y - (base - 6 * tierH - 30)) / 60));
    // The ground.
    if (y > base) out = mix(rgb(0x1A0E1E), rgb(0x0C0610), (y - base) / (kTitleH - base));
    return out;
}

// The title in gold with a dark carved edge.
Rgba titleOver(Rgba out, double x, double y, const artkit::TextMask& title) {
    const double ty = y - 70;
    const double edge = title.edge(x, ty), glyph = title.glyph(x, ty);
    over(out, rgb(0x1A0A08, 0.85), edge);
    const Rgba gold = mix(rgb(0xFFF0B0), rgb(0xC07A1E), std::clamp((ty - 40) / 120, 0.0, 1.0));
    over(out, gold, glyph);
    return out;
}

Rgba titlePage(double x, double y, const artkit::TextMask& title) {
    return titleOver(templeOver(duskSky(x, y), x, y), x, y, title);
}

// A cut stone: a hexagonal gem in sea green with lit facets.
Rgba gemOver(Rgba out, double x, double y) {
    const double cx = kEmblemW / 2.0, cy = 150, r = 110;
    const double dx = x - cx, dy = y - cy;
    const double angle = std::atan2(dy, dx), dist = std::hypot(dx, dy);
    const double sector = artkit::kPi / 3;
    const double local = std::fmod(angle + 2 * artkit::kPi, sector) - sector / 2;
    const double hexR = r * std::cos(sector / 2) / std::cos(local);
    if (dist > hexR + 1) {
        over(out, rgb(0x4FE0C0, 0.5), std::exp(-(dist - hexR) / 18));
        return out;
    }
    const int facet = static_cast<int>(std::floor((angle + artkit::kPi) / sector)) % 6;
    const double shade = 0.35 + 0.1 * facet;
    Rgba gem = mix(rgb(0x0E6A5A), rgb(0x6FF0D0), shade);
    if (dist < hexR * 0.45) gem = mix(rgb(0x9FFFE8), rgb(0x2AB89C), dist / (hexR * 0.45));
    gem = mix(gem, rgb(0xFFFFFF), 0.6 * std::exp(-std::hypot(dx + 35, dy + 40) / 14));
    over(out, gem, std::clamp(hexR + 1 - dist, 0.0, 1.0));
    return out;
}

Rgba emblem(double x, double y, const artkit::TextMask& motto) {
    Rgba out = gemOver(Rgba{}, x, y);
    const double my = y - 290;
    over(out, rgb(0x5A3A10), motto.edge(x, my));
    over(out, rgb(0xB27F2A), motto.glyph(x, my));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_intro_art <working folder> <bold font file>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const artkit::FontFace font(argv[2]);
    if (!font.ok()) {
        std::fprintf(stderr, "cannot open the font %s\n", argv[2]);
        return 1;
    }
    artkit::TextMask title, motto;
    if (!artkit::setText(font.face(), "Glimmerstone 4", 120, kTitleW, 200, title, 5) ||
        !artkit::setText(font.face(), "Match the stones. Wake the temple.", 27, kEmblemW, 80, motto, 2)) {
        std::fprintf(stderr, "cannot set the intro's texts\n");
        return 1;
    }
    const bool ok = artkit::writePicture(folder / "intro_title.png", kTitleW * 3 / 2, kTitleH * 3 / 2, 2,
                                         [&](double x, double y) { return titlePage(x / 1.5, y / 1.5, title); }) &&
                    artkit::writePicture(folder / "intro_emblem.png", kEmblemW, kEmblemH, 2,
                                         [&](double x, double y) { return emblem(x, y, motto); });
    return ok ? 0 : 1;
}
