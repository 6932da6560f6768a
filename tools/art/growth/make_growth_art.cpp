// Draws the temple growth card's pictures and the temple's detail textures
// into <output folder>/textures:
//   lvl_up_ziggurat_atlas.png/.txt  "ziggurat_<level>.png" for temple levels
//       0..14: a gilt-framed painting of the temple in its jungle valley,
//       standing higher out of the ground with every level.
//   decoration_lvl_up_atlas.png/.txt  the decorations the shop sells (levels
//       1..4), each painted on the temple: "lvl_<n>.png" for n = 2..5 the
//       wall ring of fence level n - 1 (a low wall growing into a towered
//       rampart), "lvl_t_<n>.png" for n = 2..5 the skin of level n - 1
//       (carved, gilded, jade, crystal over the plain sandstone) and
//       "ring_<n>.png" for n = 1..4 the n rings of flying crystals.
//   lens_flare_1.png .. lens_flare_6.png  the sun's flare: a warm glow, a
//       thin halo, an aperture hexagon, a tinted disc, a star burst and a
//       spark with a rainbow ring.
//   growth_crystal, growth_glow, growth_dust, growth_bird, growth_parrot,
//       growth_rainbow, growth_ray, growth_mote, growth_fog, growth_ornament:
//       the sprites of the temple's detail scenes.
// The temple's achievement plaques those scenes show are drawn by
// tools/art/achievements.
// Usage: make_growth_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

constexpr int kPaintingW = 640, kPaintingH = 290;
constexpr int kTempleLevels = 15;     // temple levels 0..14
constexpr int kDecorationLevels = 5;  // decoration levels 0..4

// What a painting shows: the temple's level and its three decorations
// (wall ring and skin levels 0..4, crystal rings 0..4).
struct TempleLook {
    int level = 7;
    int walls = 0;
    int skin = 0;
    int rings = 0;
};

struct Skin {
    uint32_t light, shade, line;
};

const Skin kSkins[kDecorationLevels] = {{0xd9b77a, 0x8e6a3c, 0x5a4022},
                                        {0xc7b49a, 0x7a6a58, 0x3e3428},
                                        {0xf2cf68, 0xa8781c, 0x6a4808},
                                        {0x6cc7a0, 0x2f7a5e, 0x164634},
                                        {0xb8ecff, 0x5aa2c8, 0x2a5878}};

Rgba sky(double u, double v) {
    Rgba c = mix(rgb(0x2f64a8), rgb(0xf6d59a), std::pow(std::clamp(v / 0.62, 0.0, 1.0), 1.6));
    // The sun high on the right and its glow.
    const double sun = std::hypot((u - 0.8) * 2.2, v - 0.2);
    c = mix(c, rgb(0xfff4d0), std::exp(-sun * sun * 30) * 0.9);
    // Soft cloud banks.
    const double cloud = valueNoise(u * 6, v * 14) * 0.6 + valueNoise(u * 13, v * 30) * 0.4;
    c = mix(c, rgb(0xffffff), smooth(0.55, 0.8, cloud) * 0.55 * (1 - v));
    return c;
}

// The far jungle hills behind the temple, then the near slopes.
void hills(Rgba& c, double u, double v) {
    const double far = 0.52 - 0.06 * std::sin(u * 7.1 + 1) - 0.02 * valueNoise(u * 30, 2);
    if (v > far) c = mix(rgb(0x5c8a96), rgb(0x2e5a4c), (v - far) * 6);
    const double nearRidge = 0.62 - 0.05 * std::sin(u * 4.3 + 2.5) - 0.015 * valueNoise(u * 60, 5);
    if (v > nearRidge) c = mix(rgb(0x3c7a3a), rgb(0x1e4a22), (v - nearRidge) * 5);
}

// The temple's silhouette: 7 terraces standing on the ground line `ground`,
// `visible` of its full height out of the ground; answers the terrace (0 at
// the bottom) and the face's shading (-1 left .. 1 right), or -1.
struct TempleHit {
    int terrace = -1;
    double side = 0;
    bool stair = false;
    bool shrine = false;
    double rowFraction = 0;
};

TempleHit templeAt(double u, double v, double ground, double visible) {
    constexpr int kTerraces = 7;
    constexpr double kFullHeight = 0.5, kBaseHalf = 0.3;
    TempleHit hit;
    const double base = ground + kFullHeight * (1 - visible);
    if (v >= ground) return hit;
    const double k = (base - v) / kFullHeight * kTerraces;
    if (k < 0) return hit;
    const int terrace = static_cast<int>(std::floor(k));
    const double dx = u - 0.5;
    if (terrace >= kTerraces) {
        // The shrine on the top terrace.
        const double top = k - kTerraces;
        if (top < 1.1 && std::abs(dx) < 0.05) {
            hit.shrine = true;
            hit.terrace = kTerraces;
            hit.side = dx / 0.05;
            hit.rowFraction = top / 1.1;
        }
        return hit;
    }
    const double half = kBaseHalf * (1 - terrace * 0.12) - (k - terrace) * 0.01;
    if (std::abs(dx) > half) return hit;
    hit.terrace = terrace;
    hit.side = dx / half;
    hit.rowFraction = k - terrace;
    hit.stair = std::abs(dx) < 0.035;
    return hit;
}

Rgba templeColour(const TempleHit& hit, const Skin& skin, int skinLevel, double u, double v) {
    if (hit.shrine) {
        Rgba c = mix(rgb(skin.light), rgb(skin.shade), 0.3 + 0.4 * std::max(0.0, hit.side));
        // The glowing doorway.
        if (std::abs(hit.side) < 0.35 && hit.rowFraction < 0.6) c = mix(rgb(0xffe27a), rgb(0xff9a2a), hit.rowFraction);
        return c;
    }
    // The sun from the left: the right faces lie in shade.
    Rgba c = mix(rgb(skin.light), rgb(skin.shade), 0.15 + 0.55 * smooth(-0.2, 1.0, hit.side));
    if (hit.stair) {
        const double step = std::fmod(hit.rowFraction * 5, 1.0);
        c = mix(rgb(skin.light), rgb(skin.shade), step < 0.3 ? 0.6 : 0.1);
    }
    // The terrace's lip and the stone courses.
    if (hit.rowFraction > 0.85) c = mix(c, rgb(skin.line), 0.6);
    if (std::fmod(hit.rowFraction * 3, 1.0) < 0.08) c = mix(c, rgb(skin.line), 0.35);
    const double grain = valueNoise(u * 120, v * 240);
    c = mix(c, rgb(skin.line), grain * 0.18);
    switch (skinLevel) {
        case 1:  // carved glyphs on every course
            if (std::fmod(u * 90, 1.0) < 0.18 && std::fmod(hit.rowFraction * 3, 1.0) > 0.3)
                c = mix(c, rgb(skin.line), 0.4);
            break;
        case 2:  // gilt: a bright sheen
            c = mix(c, rgb(0xfff6c8), 0.35 * std::pow(std::max(0.0, 1 - std::abs(hit.side + 0.4)), 3));
            break;
        case 3:  // jade veins
            c = mix(c, rgb(0xd8ffe8), 0.3 * smooth(0.7, 0.9, valueNoise(u * 50, v * 20)));
            break;
        case 4:  // crystal facets
            c = mix(c, rgb(0xffffff), 0.45 * smooth(0.6, 1.0, std::fabs(std::sin((u + v) * 70))));
            break;
        default:
            break;
    }
    return c;
}

// The wall ring in front of the temple: higher, crenellated and towered with
// its level.
bool wallAt(double u, double v, double ground, int level, Rgba& c) {
    if (u < 0.08 || u > 0.92) return false;
    const double height = 0.05 + 0.018 * level;
    const double top = ground + 0.07 - height;
    double crest = top;
    if (level >= 2 && std::fmod(u * 60, 1.0) < 0.5) crest -= 0.02;
    bool tower = false;
    if (level >= 3) {
        std::vector<double> towers = {0.12, 0.88};
        if (level >= 4) towers.insert(towers.end(), {0.32, 0.68});
        for (double t : towers)
            if (std::abs(u - t) < 0.025) crest = top - 0.07 - 0.01 * level, tower = true;
    }
    if (v < crest || v > ground + 0.07) return false;
    const double t = (v - crest) / (ground + 0.07 - crest);
    c = mix(rgb(level >= 2 ? 0xbfae8e : 0xa8946e), rgb(0x5e4c34), t * 0.8);
    if (std::fmod(v * 180, 1.0) < 0.15 || std::fmod(u * 70 + std::floor(v * 180) * 0.5, 1.0) < 0.06)
        c = mix(c, rgb(0x3e3020), 0.4);
    if (tower && v < crest + 0.02) c = mix(c, rgb(0xb0402a), 0.8);
    return true;
}

// The floating crystals: `rings` rings round the temple's top, each a
// tilted ellipse of crystals with a halo, the higher rings brighter.
void crystals(Rgba& c, double u, double v, double topV, int rings) {
    for (int r = 0; r < rings; ++r) {
        const double cy = topV - 0.02 - r * 0.06, rx = 0.2 + r * 0.035, ry = 0.05 + r * 0.01;
        const int count = 8 + r * 2;
        // The ring's trail of light.
        const double trail = std::abs(std::hypot((u - 0.5) / rx, (v - cy) / ry) - 1);
        c = mix(c, rgb(0xc8f4ff), (0.25 + 0.08 * r) * std::exp(-trail * trail * 300));
        for (int i = 0; i < count; ++i) {
            const double a = 2 * kPi * (i + 0.5 * r) / count;
            const double px = 0.5 + rx * std::cos(a), py = cy + ry * std::sin(a);
            const double d = std::abs(u - px) * 1.8 + std::abs(v - py) * 0.9;
            const uint32_t hue = (i + r) % 2 ? 0x8ae8ff : 0xd49aff;
            c = mix(c, rgb(hue), std::exp(-d * d * 4000) * (0.5 + 0.12 * r));
            if (d < 0.016) c = mix(rgb(hue), rgb(0xffffff), 1 - d / 0.016);
        }
    }
}

Rgba painting(double x, double y, const TempleLook& look) {
    const double u = x / kPaintingW, v = y / kPaintingH;
    constexpr double kGround = 0.74;
    Rgba c = sky(u, v);
    hills(c, u, v);
    const double visible = (look.level + 1.0) / kTempleLevels;
    const TempleHit hit = templeAt(u, v, kGround, visible);
    if (hit.terrace >= 0) c = templeColour(hit, kSkins[look.skin], look.skin, u, v);
    if (look.rings > 0) crystals(c, u, v, kGround - 0.5 * visible - 0.04, look.rings);
    // The valley floor: grass and jungle in front, then the lake.
    if (v >= kGround) {
        c = mix(rgb(0x4e8a34), rgb(0x22461c), (v - kGround) * 5);
        c = mix(c, rgb(0x173612), smooth(0.55, 0.8, valueNoise(u * 40, v * 20)) * 0.6);
        if (v > 0.86 - 0.02 * std::sin(u * 9)) {
            c = mix(rgb(0x3e88b4), rgb(0x164a6e), (v - 0.86) * 6);
            c = mix(c, rgb(0xffffff), 0.25 * smooth(0.8, 1.0, std::sin(u * 140 + v * 400)));
        }
    }
    Rgba wall;
    if (look.walls >= 0 && wallAt(u, v, kGround, look.walls, wall)) c = wall;
    // Palms at the sides, dark against the sky.
    for (double side : {0.04, 0.96}) {
        const double trunk = capsule(u * kPaintingW, v * kPaintingH, side * kPaintingW, 300,
                                     side * kPaintingW + (side < 0.5 ? 18 : -18), 90, 4);
        if (trunk < 0) c = mix(c, rgb(0x2a1a10), fill(trunk));
        const double crown = std::hypot((u - side - (side < 0.5 ? 0.03 : -0.03)) * 3, v - 0.3) - 0.11 -
                             0.04 * std::sin(std::atan2(v - 0.3, u - side) * 9);
        if (crown < 0) c = mix(c, rgb(0x173a14), 0.95);
    }
    // A gilt frame and a soft shade inside it.
    const double frameD = roundedBox(x, y, kPaintingW / 2.0, kPaintingH / 2.0, kPaintingW / 2.0, kPaintingH / 2.0, 14);
    c = mix(c, rgb(0x000000), 0.45 * smooth(-26, -8, frameD));
    if (frameD > -9) c = goldRim(frameD, 9);
    c.a = fill(frameD);
    return c;
}

AtlasPicture paintingPicture(const std::string& name, TempleLook look) {
    return {name, kPaintingW, kPaintingH, [look](double x, double y) { return painting(x, y, look); }};
}

// The flare's pictures, 128 x 128, white-centred for additive light.
Shader flare(int n) {
    return [n](double x, double y) {
        const double d = std::hypot(x - 64, y - 64) / 64;
        switch (n) {
            case 1:
                return rgb(0xfff2d8, std::exp(-d * d * 6));
            case 2:
                return rgb(0xd8e8ff, 0.35 * std::exp(-std::pow((d - 0.8) * 8, 2)));
            case 3: {
                const double a = std::atan2(y - 64, x - 64);
                const double hex = d * std::cos(std::fmod(a + kPi / 6 + 2 * kPi, kPi / 3) - kPi / 6);
                return rgb(0x9ac8ff, 0.35 * smooth(0.82, 0.74, hex));
            }
            case 4:
                return rgb(0xb8ffc8, 0.3 * smooth(0.9, 0.5, d));
            case 5: {
                const double a = std::atan2(y - 64, x - 64);
                const double rays =
                    std::pow(std::fabs(std::cos(a * 4)), 40) + std::pow(std::fabs(std::cos(a * 3 + 0.4)), 60);
                return rgb(0xfff8e8, std::clamp(rays * (1 - d) + std::exp(-d * d * 40), 0.0, 1.0));
            }
            default: {
                Rgba c = rgb(0xffffff, std::exp(-d * d * 60));
                const double ring = std::exp(-std::pow((d - 0.7) * 12, 2));
                over(c, mix(mix(rgb(0xff6a6a), rgb(0x6aff8a), (d - 0.62) * 6), rgb(0x6a8aff), (d - 0.7) * 6),
                     0.5 * ring);
                return c;
            }
        }
    };
}

Shader sprite(const std::string& name) {
    if (name == "growth_crystal")
        return [](double x, double y) {
            // A long faceted crystal, 64 x 128, light on its left facets.
            const double d = std::abs(x - 32) / 26 + std::abs(y - 64) / 60;
            Rgba c = mix(rgb(0xe8faff), rgb(0x7a5ad8), x / 64 + (y - 64) / 200);
            if (std::abs(x - 32) < 2) c = mix(c, rgb(0xffffff), 0.6);
            c.a = fill((d - 1) * 26);
            return c;
        };
    if (name == "growth_glow")
        return
            [](double x, double y) { return rgb(0xffffff, std::exp(-std::pow(std::hypot(x - 32, y - 32) / 14, 2))); };
    if (name == "growth_mote")
        return [](double x, double y) {
            const double d = std::hypot(x - 16, y - 16);
            return rgb(0xfff4a0, std::clamp(std::exp(-d * d / 18) * 1.2, 0.0, 1.0));
        };
    if (name == "growth_dust")
        return [](double x, double y) {
            // A billow lit from the upper left: light on top, brown shade under.
            const double d = std::hypot(x - 64, y - 64) / 60;
            const double puff = valueNoise(x / 14, y / 14) * 0.5 + 0.5;
            Rgba c = mix(rgb(0xf4ecdc), rgb(0x7a6448), smooth(20, 110, x * 0.4 + y * 0.8 + 20 * puff));
            c.a = 0.95 * smooth(1.0, 0.35, d) * puff;
            return c;
        };
    if (name == "growth_fog")
        return [](double x, double y) {
            const double d = std::hypot((x - 64) / 64, (y - 64) / 40);
            return rgb(0xf0f6ff, 0.6 * smooth(1.0, 0.2, d) * (0.6 + 0.4 * valueNoise(x / 20, y / 20)));
        };
    if (name == "growth_ray")
        return [](double x, double y) {
            const double across = std::abs(x - 32) / 32;
            return rgb(0xfff2c8, 0.5 * smooth(1.0, 0.0, across) * std::pow(1 - y / 256, 1.5));
        };
    if (name == "growth_rainbow")
        return [](double x, double y) {
            // The bands from violet inside to red outside, soft at both rims.
            const double d = std::hypot(x - 128, y - 128) / 122;
            if (y > 128 || d < 0.72 || d > 1) return Rgba{};
            const double t = (d - 0.72) / 0.28, hue = 0.78 * (1 - t) * 6;
            auto band = [hue](double centre) { return std::clamp(2 - std::abs(hue - centre), 0.0, 1.0); };
            Rgba c{band(0) + band(6), band(2), band(4), 0.6 * std::clamp(std::min(t, 1 - t) * 7, 0.0, 1.0)};
            return c;
        };
    if (name == "growth_bird" || name == "growth_parrot") {
        const bool parrot = name == "growth_parrot";
        return [parrot](double x, double y) {
            // A bird seen from above with spread wings, 128 x 64.
            const double body = ellipse(x, y, 64, 34, 10, 24);
            const double wings = std::min(capsule(x, y, 64, 30, 12, 18, 7), capsule(x, y, 64, 30, 116, 18, 7));
            const double tail = capsule(x, y, 64, 52, 64, 62, 5);
            const double d = std::min({body, wings, tail});
            Rgba c = parrot ? mix(rgb(0xe8302a), rgb(0x2a6ae8), std::abs(x - 64) / 52)
                            : mix(rgb(0x3a2a1e), rgb(0x6a5034), y / 64);
            if (parrot && body < 0 && y < 20) c = rgb(0xffd23a);
            c.a = fill(d);
            return c;
        };
    }
    // growth_ornament: a carved golden band of the plaques' frame.
    return [](double x, double y) {
        const double band = std::abs(y - 32) - 22;
        Rgba c = goldRim(band, 22);
        if (std::fmod(x, 32) < 16 && std::abs(y - 32) < 8) c = mix(c, rgb(0x7a4a10), 0.5);
        c.a = fill(band);
        return c;
    };
}

bool writeSprites(const std::filesystem::path& folder) {
    const struct {
        const char* name;
        int w, h;
    } kSprites[] = {{"growth_crystal", 64, 128},  {"growth_glow", 64, 64},  {"growth_mote", 32, 32},
                    {"growth_dust", 128, 128},    {"growth_fog", 128, 128}, {"growth_ray", 64, 256},
                    {"growth_rainbow", 256, 128}, {"growth_bird", 128, 64}, {"growth_parrot", 128, 64},
                    {"growth_ornament", 128, 64}};
    for (const auto& s : kSprites)
        if (!writePicture(folder / (std::string(s.name) + ".png"), s.w, s.h, 3, sprite(s.name))) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_growth_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    std::vector<AtlasPicture> levels;
    for (int level = 0; level < kTempleLevels; ++level)
        levels.push_back(paintingPicture("ziggurat_" + std::to_string(level) + ".png", {level, 0, 0, 0}));

    // A card shows a decoration just bought: levels 1..4.
    std::vector<AtlasPicture> decorations;
    for (int level = 1; level < kDecorationLevels; ++level) {
        const std::string n = std::to_string(level + 1);
        decorations.push_back(paintingPicture("lvl_" + n + ".png", {9, level, 0, 0}));
        decorations.push_back(paintingPicture("lvl_t_" + n + ".png", {11, 0, level, 0}));
        decorations.push_back(paintingPicture("ring_" + std::to_string(level) + ".png", {8, 0, 0, level}));
    }

    bool ok = writeAtlas(folder, "lvl_up_ziggurat_atlas", 2048, levels) &&
              writeAtlas(folder, "decoration_lvl_up_atlas", 2048, decorations) && writeSprites(folder);
    for (int n = 1; ok && n <= 6; ++n)
        ok = writePicture(folder / ("lens_flare_" + std::to_string(n) + ".png"), 128, 128, 3, flare(n));
    return ok ? 0 : 1;
}
