// Draws the pictures of the bonuses and their board effects into the working
// folder's textures/:
//   bonus_<kind>_<level>.png  128 x 128  the aura a shop bonus spreads round
//                             its chip: a ring in the level's metal (bronze,
//                             silver, gold, amethyst) with the kind's emblem
//                             four times round it and the level's gems;
//                             kinds dynamite, lightning, extra_time,
//                             score_multiplier, hint, color_discard
//   bonus_glow.png            128 x 128  a soft round glow
//   bonus_flash.png           128 x 128  a four-pointed flash
//   bonus_bolt.png             64 x 256  a jagged lightning bolt, upright
//   bonus_beam.png             64 x 256  a white beam with soft edges
//   bonus_blast.png           256 x 256  a ring of fire
//   bonus_fire.png             64 x 128  a flame
//   bonus_shard.png            64 x  64  an ice splinter
//   brown_frog_jump.png/.txt  the frog's jump (24 frames of 96 x 96)
//   brown_frog_turn.png/.txt  the frog's shuffle while it turns (21 frames)
//   brown_frog_catch.png/.txt the frog curling into a bubble (31 frames)
//   brown_frog_fly.png/.txt   the frog floating in its bubble (25 frames)
//   ice.png/.txt              the ice over a chip, one to three layers
//   ice_<n>.png/.txt          n = 1..3: the ice of n layers bursting (23 frames of 128 x 128)
// Flat shapes with gradients, rims and highlights from signed distances,
// 4 x 4 samples a pixel. Atlas lists give "name,x,y,w,h,0,0,0,0" a line.
// Usage: make_bonus_art <working folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::capsule;
using artkit::circle;
using artkit::ellipse;
using artkit::fill;
using artkit::kPi;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::Shader;
using artkit::writePicture;
using artkit::writePng;

double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double r, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;
    const double qx = std::abs(lx) - (hw - r), qy = std::abs(ly) - (hh - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double star(double x, double y, double cx, double cy, double outer, double inner, int points, double turn = 0) {
    const double a = std::atan2(y - cy, x - cx) - turn, d = std::hypot(x - cx, y - cy);
    const double t = std::fmod(a + 8 * kPi, 2 * kPi / points) / (2 * kPi / points);
    const double radius = inner + (outer - inner) * std::pow(std::abs(1 - 2 * t), 2.2);
    return d - radius;
}

// A regular polygon of n sides round (cx, cy), corners at radius r.
double polygon(double x, double y, double cx, double cy, double r, int n, double turn = 0) {
    const double a = std::atan2(y - cy, x - cx) - turn, d = std::hypot(x - cx, y - cy);
    const double sector = 2 * kPi / n;
    const double local = std::fmod(a + 8 * kPi, sector) - sector / 2;
    return d * std::cos(local) - r * std::cos(sector / 2);
}

// Renders a shader into `out` at (ox, oy) of a sheet `stride` wide, 4 x 4 samples a pixel.
void render(std::vector<uint8_t>& out, int stride, int ox, int oy, int width, int height, const Shader& shade) {
    artkit::render(out, stride, ox, oy, width, height, 4, shade);
}

// Frames 1..count of `size` pixels, eight to a row, on a 1024-wide sheet,
// with the list of where each stands. The shader gets the frame's progress 0..1.
bool writeAtlas(const std::filesystem::path& folder, const std::string& stem, int count, int size,
                const std::function<Rgba(double x, double y, int frame, double t)>& shade) {
    const int perRow = 1024 / size;
    const int rows = (count + perRow - 1) / perRow;
    int height = 1;
    while (height < rows * size) height *= 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(1024) * height * 4, 0);
    std::ofstream list(folder / (stem + ".txt"));
    for (int i = 0; i < count; ++i) {
        const int ox = (i % perRow) * size, oy = (i / perRow) * size;
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        render(pixels, 1024, ox, oy, size, size, [&](double x, double y) { return shade(x, y, i + 1, t); });
        list << (i + 1) << ".png," << ox << ',' << oy << ',' << size << ',' << size << ",0,0,0,0\n";
    }
    return list.good() && writePng(folder / (stem + ".png"), 1024, height, pixels);
}

// ---- the shop bonuses ------------------------------------------------------------------

struct Metal {
    uint32_t light, mid, dark;
};
const Metal kMetals[4] = {
    {0xF6C79A, 0xC47A3C, 0x6E3A14},  // bronze
    {0xFFFFFF, 0xB8C4D0, 0x56606C},  // silver
    {0xFFF3B0, 0xE8B231, 0x7A4E08},  // gold
    {0xF2D4FF, 0xA855E8, 0x4A1670},  // amethyst
};

// The kind's emblem, centred on (cx, cy) with radius r (about 14 pixels).
void emblem(Rgba& c, const std::string& kind, double x, double y, double cx, double cy, double r) {
    const double u = (x - cx) / r, v = (y - cy) / r;  // -1..1
    const double px = 1.0 / r;                        // one pixel in emblem units
    auto paint = [&](double d, const Rgba& colour) { over(c, colour, fill(d / px)); };
    // A dark round seat under every emblem.
    paint(circle(u, v, 0, 0, 1.05), rgb(0x1A1226, 0.85));
    if (kind == "dynamite") {
        for (int i = -1; i <= 1; ++i) {
            const double d = roundedBox(u, v, i * 0.32, 0.15, 0.15, 0.55, 0.08);
            paint(d, mix(rgb(0xFF6A4D), rgb(0xA01010), (u - i * 0.32 + 0.15) / 0.3));
        }
        paint(roundedBox(u, v, 0, 0.15, 0.5, 0.08, 0.03), rgb(0xF4D9A0));
        paint(capsule(u, v, 0.05, -0.4, 0.3, -0.7, 0.05), rgb(0x5A4030));
        paint(star(u, v, 0.34, -0.76, 0.3, 0.08, 4, 0.4), rgb(0xFFF2A0));
    } else if (kind == "lightning") {
        const double pts[][2] = {{0.3, -0.85}, {-0.25, 0.05}, {0.15, 0.0}, {-0.3, 0.85}};
        for (int i = 0; i < 3; ++i)
            paint(capsule(u, v, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0.16 - 0.03 * i),
                  mix(rgb(0xFFFBE0), rgb(0xFFC21A), 0.3 + 0.2 * i));
    } else if (kind == "extra_time") {
        paint(circle(u, v, 0, 0, 0.78), rgb(0xE9EEF5));
        paint(std::abs(circle(u, v, 0, 0, 0.78)) - 0.08, rgb(0x2E6FD8));
        paint(capsule(u, v, 0, 0, 0, -0.55, 0.07), rgb(0x20242C));
        paint(capsule(u, v, 0, 0, 0.38, 0.12, 0.07), rgb(0x20242C));
        paint(circle(u, v, 0, 0, 0.12), rgb(0xD83A2E));
    } else if (kind == "score_multiplier") {
        paint(star(u, v, 0, 0.02, 0.95, 0.42, 5, -kPi / 2), mix(rgb(0xFFF4B0), rgb(0xF09A10), (v + 1) / 2));
        paint(capsule(u, v, -0.2, -0.18, 0.2, 0.22, 0.07), rgb(0x7A2A00));
        paint(capsule(u, v, 0.2, -0.18, -0.2, 0.22, 0.07), rgb(0x7A2A00));
    } else if (kind == "hint") {
        for (int i = 0; i < 5; ++i) {
            const double a = -kPi / 2 + (i - 2) * 0.55;
            paint(capsule(u, v, 0.72 * std::cos(a), -0.1 + 0.72 * std::sin(a), 0.92 * std::cos(a),
                          -0.1 + 0.92 * std::sin(a), 0.05),
                  rgb(0xFFF6B0));
        }
        paint(circle(u, v, 0, -0.12, 0.5), mix(rgb(0xFFFFE8), rgb(0xFFD23C), (v + 0.6) / 1.0));
        paint(roundedBox(u, v, 0, 0.52, 0.24, 0.2, 0.06), rgb(0x9AA4B0));
        paint(capsule(u, v, -0.2, 0.45, 0.2, 0.45, 0.025), rgb(0x5A6470));
    } else {  // color_discard: a gem of the six colours
        const double a = std::atan2(v, u);
        const uint32_t colours[6] = {0xFF4040, 0xFF9A20, 0xFFE040, 0x40D060, 0x3A8CFF, 0xB050F0};
        const int sector = static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 6)) % 6;
        paint(polygon(u, v, 0, 0, 0.85, 6, kPi / 6), mix(rgb(colours[sector]), rgb(0xFFFFFF), 0.15));
        paint(polygon(u, v, 0, 0, 0.4, 6, kPi / 6), rgb(0xFFFFFF, 0.75));
    }
}

Shader bonusAura(const std::string& kind, int level) {
    const Metal m = kMetals[level - 1];
    return [=](double x, double y) {
        Rgba c;
        const double cx = 64, cy = 64, d = std::hypot(x - cx, y - cy);
        // A soft glow of the metal beyond the ring.
        over(c, rgb(m.mid, 0.35 * std::clamp(1 - std::abs(d - 52) / 12, 0.0, 1.0)));
        // The ring: a rounded band lit from the top left.
        const double band = std::abs(d - 52) - 7;
        if (band < 1) {
            const double light = 0.5 - 0.5 * ((x - cx) + (y - cy)) / std::max(1.0, d) * 0.7;
            const double ridge = 1 - std::abs(d - 52) / 7;
            Rgba metal = mix(rgb(m.dark), rgb(m.mid), ridge);
            metal = mix(metal, rgb(m.light), std::pow(std::clamp(light * ridge, 0.0, 1.0), 1.5));
            over(c, metal, fill(band));
            over(c, rgb(m.dark), fill(std::abs(band + 0.5) - 0.6) * 0.6);
        }
        // The emblem four times round the ring.
        for (int i = 0; i < 4; ++i) {
            const double a = kPi / 4 + i * kPi / 2;
            const double ex = cx + 52 * std::cos(a), ey = cy + 52 * std::sin(a);
            if (std::hypot(x - ex, y - ey) < 15) emblem(c, kind, x, y, ex, ey, 13);
        }
        // The level's gems along the top.
        for (int i = 0; i < level; ++i) {
            const double a = -kPi / 2 + (i - (level - 1) / 2.0) * 0.28;
            const double gx = cx + 52 * std::cos(a), gy = cy + 52 * std::sin(a);
            over(c, rgb(0x2A0A10), fill(circle(x, y, gx, gy, 5.2)));
            over(c, mix(rgb(0xFFB0C0), rgb(0xE0103A), (y - gy + 4) / 8), fill(circle(x, y, gx, gy, 4)));
            over(c, rgb(0xFFFFFF, 0.8), fill(circle(x, y, gx - 1.4, gy - 1.4, 1.2)));
        }
        return c;
    };
}

// ---- effect pictures -------------------------------------------------------------------

Rgba glow(double x, double y) {
    const double d = std::hypot(x - 64, y - 64) / 64;
    Rgba c = mix(rgb(0xFFF8E0), rgb(0xFFC060), d);
    c.a = std::pow(std::clamp(1 - d, 0.0, 1.0), 2);
    return c;
}

Rgba flash(double x, double y) {
    Rgba c;
    const double d = std::hypot(x - 64, y - 64);
    over(c, rgb(0xFFF6D8, 0.5 * std::pow(std::clamp(1 - d / 40, 0.0, 1.0), 2)));
    const double arms =
        std::min(std::abs(x - 64) * (1 + std::abs(y - 64) / 8), std::abs(y - 64) * (1 + std::abs(x - 64) / 8));
    over(c, rgb(0xFFFFFF, std::clamp(1 - arms / 10, 0.0, 1.0) * std::clamp(1 - d / 62, 0.0, 1.0)));
    return c;
}

// The bolt's centre line at height v (0 top, 1 bottom), in pixels from the middle.
double boltLine(double v) {
    return 9 * std::sin(v * 23.0) + 5 * std::sin(v * 57.0 + 1.3) + 3 * std::sin(v * 131.0);
}

Rgba bolt(double x, double y) {
    const double off = std::abs(x - 32 - boltLine(y / 256));
    Rgba c;
    over(c, rgb(0x5AA8FF, 0.55 * std::clamp(1 - off / 22, 0.0, 1.0)));
    over(c, rgb(0xBFE2FF), fill(off - 4.5));
    over(c, rgb(0xFFFFFF), fill(off - 2));
    return c;
}

Rgba beam(double x, double y) {
    const double off = std::abs(x - 32) / 32;
    const double along = std::min(1.0, std::min(y, 256 - y) / 24);
    Rgba c;
    over(c, rgb(0xFFFFFF, std::pow(std::clamp(1 - off, 0.0, 1.0), 1.6) * along));
    over(c, rgb(0xFFFFFF), fill(std::abs(x - 32) - 3) * along);
    return c;
}

Rgba blast(double x, double y) {
    const double d = std::hypot(x - 128, y - 128);
    const double a = std::atan2(y - 128, x - 128);
    const double ragged = 6 * std::sin(a * 9) + 4 * std::sin(a * 17 + 1);
    Rgba c;
    over(c, rgb(0xFFD080, 0.35 * std::clamp(1 - d / 100, 0.0, 1.0)));
    const double ring = std::abs(d - 96 - ragged) - 16;
    over(c, mix(rgb(0xFFF0A0), rgb(0xE03A10), std::clamp((d - 80) / 40, 0.0, 1.0)), fill(ring, 6) * 0.95);
    return c;
}

Rgba flame(double x, double y) {
    // A teardrop: round at the bottom (centre 88, radius 26), pointed at the top.
    const double u = (x - 32) / 26, v = (y - 88) / 26;
    const double width = v > 0 ? std::sqrt(std::max(0.0, 1 - v * v)) : std::pow(std::max(0.0, 1 + v / 3.1), 1.3);
    const double d = (std::abs(u) - width) * 26;
    Rgba c;
    over(c, rgb(0xFF7A20, 0.35 * std::pow(std::clamp(1 - std::hypot(u, (v + 0.6) * 0.6) / 1.25, 0.0, 1.0), 2)));
    over(c, mix(rgb(0xFFB030), rgb(0xD02808), std::clamp((1 - v) / 3.5, 0.0, 1.0)), fill(d, 1.5));
    const double iu = u / 0.55, iv = (v - 0.35) / 0.6;
    const double iw = iv > 0 ? std::sqrt(std::max(0.0, 1 - iv * iv)) : std::pow(std::max(0.0, 1 + iv / 3.0), 1.3);
    over(c, mix(rgb(0xFFFBD0), rgb(0xFFD040), std::clamp(-iv / 3, 0.0, 1.0)), fill((std::abs(iu) - iw) * 14, 1.5));
    return c;
}

Rgba shard(double x, double y) {
    // A long splinter, lit along its edge.
    const double d = roundedBox(x, y, 32, 32, 26, 6, 2, 0.6);
    Rgba c;
    over(c, mix(rgb(0xFFFFFF, 0.92), rgb(0x8CC8F0, 0.8), (x + y) / 90), fill(d));
    over(c, rgb(0xFFFFFF, 0.9), fill(std::abs(d + 1.5) - 0.8));
    return c;
}

// ---- the frog --------------------------------------------------------------------------

struct FrogPose {
    double legs = 0;     // 0 tucked, 1 stretched back
    double shuffle = 0;  // -1..1: the feet's side step while turning
    double scale = 1;    // the whole frog
    double bubble = 0;   // 0 none, 1 a full bubble round it
    double wobble = 0;   // the bubble's sway (radians)
};

// A brown frog seen from above, facing up, in a 96 x 96 frame.
Rgba frog(double x, double y, const FrogPose& p) {
    Rgba c;
    const double s = p.scale;
    const double u = (x - 48) / s, v = (y - 50) / s;  // frog units, centre of the body
    auto paint = [&](double d, const Rgba& colour) { over(c, colour, fill(d * s)); };
    const Rgba skin = rgb(0x8A5A2C), belly = rgb(0xC89456), dark = rgb(0x4A2C12);
    // Hind legs: thigh and shin, stretched back with the jump.
    for (int side = -1; side <= 1; side += 2) {
        const double kx = side * (20 + 4 * p.legs), ky = 10 + 10 * p.legs;
        const double fx = side * (14 - 2 * p.legs) + side * p.shuffle * 3, fy = 20 + 22 * p.legs;
        paint(capsule(u, v, side * 10, 6, kx, ky, 6), skin);
        paint(capsule(u, v, kx, ky, fx, fy, 4.5), skin);
        paint(ellipse(u, v, fx + side * 2, fy + 3, 6, 3.5), dark);
        // Front legs.
        const double hx = side * (17 - p.shuffle * side * 3), hy = -14 - 3 * p.legs;
        paint(capsule(u, v, side * 9, -8, hx, hy, 3.5), skin);
        paint(ellipse(u, v, hx + side * 1.5, hy - 1.5, 4.5, 3), dark);
    }
    // Body and head.
    const double body = ellipse(u, v, 0, 2 + 2 * p.legs, 15, 19 + 3 * p.legs);
    paint(body, mix(belly, skin, std::clamp(0.4 + std::abs(u) / 15, 0.0, 1.0)));
    paint(ellipse(u, v, 0, -14, 13, 10), skin);
    // Spots and the lit back.
    paint(circle(u, v, -5, 4, 3), dark);
    paint(circle(u, v, 6, 9, 2.5), dark);
    paint(circle(u, v, 2, -2, 2), dark);
    over(c, rgb(0xFFE0B0, 0.35), fill(ellipse(u, v, -4, -4, 5, 8) * s, 4));
    // Eyes.
    for (int side = -1; side <= 1; side += 2) {
        paint(circle(u, v, side * 8, -18, 5.5), skin);
        paint(circle(u, v, side * 8, -18.5, 4), rgb(0xF2E6A0));
        paint(circle(u, v, side * 8, -19, 2.2), rgb(0x101010));
        paint(circle(u, v, side * 8 - 1, -20, 0.9), rgb(0xFFFFFF));
    }
    // The bubble: a clear sphere with a rim and a highlight.
    if (p.bubble > 0) {
        const double bx = (x - 48), by = (y - 48);
        const double r = 42 * (0.6 + 0.4 * p.bubble);
        const double squash = 1 + 0.05 * std::sin(p.wobble);
        const double d = std::hypot(bx * squash, by / squash) - r;
        Rgba tint = rgb(0xBFE8FF, 0.18 * p.bubble);
        over(c, tint, fill(d));
        over(c, rgb(0xE8F8FF, 0.7 * p.bubble), fill(std::abs(d + 1.5) - 1.5));
        const double hx = -r * 0.45 + 3 * std::cos(p.wobble), hy = -r * 0.5;
        over(c, rgb(0xFFFFFF, 0.8 * p.bubble), fill(ellipse(bx, by, hx, hy, 7, 4)));
    }
    return c;
}

// ---- ice -------------------------------------------------------------------------------

// The ice over a chip: a clear block, thicker and frostier with more layers.
Rgba iceBlock(double x, double y, int layers) {
    Rgba c;
    const double d = roundedBox(x, y, 55, 55, 50, 50, 12);
    const double thick = 0.3 + 0.18 * layers;
    over(c, mix(rgb(0xE6F6FF, thick), rgb(0x7FC4F0, thick + 0.1), (x + y) / 220), fill(d));
    // Facets and rim.
    over(c, rgb(0xFFFFFF, 0.85), fill(std::abs(d + 2) - 1.5));
    over(c, rgb(0xFFFFFF, 0.35), fill(roundedBox(x, y, 34, 28, 22, 8, 6, -0.6)));
    for (int i = 1; i < layers; ++i)
        over(c, rgb(0xFFFFFF, 0.45), fill(std::abs(roundedBox(x, y, 55, 55, 50 - 9 * i, 50 - 9 * i, 10)) - 1));
    // Frost in the corners.
    if (layers >= 2)
        for (int i = 0; i < 4; ++i) {
            const double fx = i % 2 ? 96 : 14, fy = i / 2 ? 96 : 14;
            over(c, rgb(0xFFFFFF, 0.5), fill(star(x, y, fx, fy, 10, 3, 6, i)));
        }
    // Cracks on the thickest ice.
    if (layers >= 3) {
        over(c, rgb(0xFFFFFF, 0.8), fill(capsule(x, y, 70, 20, 60, 48, 0.8)));
        over(c, rgb(0xFFFFFF, 0.8), fill(capsule(x, y, 60, 48, 78, 66, 0.8)));
        over(c, rgb(0xFFFFFF, 0.8), fill(capsule(x, y, 60, 48, 44, 58, 0.8)));
    }
    return c;
}

// The ice bursting: splinters flying out and fading, t 0..1, in a 128 frame.
Rgba iceBurst(double x, double y, int layers, double t) {
    Rgba c;
    const int count = 6 + 3 * layers;
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * kPi / count + 0.37 * i;
        const double reach = 8 + 50 * std::pow(t, 0.7) * (0.7 + 0.3 * std::sin(i * 1.7));
        const double cx = 64 + reach * std::cos(a), cy = 64 + reach * std::sin(a) + 20 * t * t;
        const double size = (7 + (i % 3) * 3) * (1 - 0.5 * t);
        const double d = roundedBox(x, y, cx, cy, size, size * 0.45, 1.5, a + 3 * t * (i % 2 ? 1 : -1));
        over(c, mix(rgb(0xFFFFFF, 0.95), rgb(0x8CCBF2, 0.85), (y - cy + size) / (2 * size)), fill(d) * (1 - t));
    }
    // A fading flash at the start.
    over(c, rgb(0xFFFFFF, 0.6 * std::max(0.0, 1 - 3 * t)), fill(circle(x, y, 64, 64, 30 + 20 * t), 12));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bonus_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const char* kind : {"dynamite", "lightning", "extra_time", "score_multiplier", "hint", "color_discard"})
        for (int level = 1; level <= 4; ++level)
            ok &= writePicture(folder / ("bonus_" + std::string(kind) + "_" + std::to_string(level) + ".png"), 128, 128,
                               4, bonusAura(kind, level));
    ok &= writePicture(folder / "bonus_glow.png", 128, 128, 4, glow);
    ok &= writePicture(folder / "bonus_flash.png", 128, 128, 4, flash);
    ok &= writePicture(folder / "bonus_bolt.png", 64, 256, 4, bolt);
    ok &= writePicture(folder / "bonus_beam.png", 64, 256, 4, beam);
    ok &= writePicture(folder / "bonus_blast.png", 256, 256, 4, blast);
    ok &= writePicture(folder / "bonus_fire.png", 64, 128, 4, flame);
    ok &= writePicture(folder / "bonus_shard.png", 64, 64, 4, shard);

    ok &= writeAtlas(folder, "brown_frog_jump", 24, 96, [](double x, double y, int, double t) {
        FrogPose p;
        p.legs = std::sin(kPi * t);
        return frog(x, y, p);
    });
    ok &= writeAtlas(folder, "brown_frog_turn", 21, 96, [](double x, double y, int, double t) {
        FrogPose p;
        p.shuffle = std::sin(2 * kPi * t);
        return frog(x, y, p);
    });
    ok &= writeAtlas(folder, "brown_frog_catch", 31, 96, [](double x, double y, int, double t) {
        FrogPose p;
        p.legs = 0.3 * std::sin(kPi * t * 3) * (1 - t);
        p.scale = 1 - 0.25 * t;
        p.bubble = t;
        return frog(x, y, p);
    });
    ok &= writeAtlas(folder, "brown_frog_fly", 25, 96, [](double x, double y, int, double t) {
        FrogPose p;
        p.scale = 0.75;
        p.bubble = 1;
        p.wobble = 2 * kPi * t;
        p.shuffle = 0.5 * std::sin(2 * kPi * t);
        return frog(x, y, p);
    });
    ok &=
        writeAtlas(folder, "ice", 3, 110, [](double x, double y, int frame, double) { return iceBlock(x, y, frame); });
    for (int layers = 1; layers <= 3; ++layers)
        ok &= writeAtlas(folder, "ice_" + std::to_string(layers), 23, 128,
                         [layers](double x, double y, int, double t) { return iceBurst(x, y, layers, t); });
    return ok ? 0 : 1;
}
