// Draws the textures of the round's VTA scenes into textures/ of the run folder:
//   scene_leaf.png            128 x 64   a green leaf pointing right, midrib and veins
//   scene_orrik.png           128 x 128  the little forest keeper on the frame: a round
//                                        furry body, big eyes, pointed ears
//   scene_tear.png             32 x 32   a blue drop
//   scene_puff.png             64 x 64   a soft white cloud
//   scene_glow.png             64 x 64   a warm round glow
//   scene_ray.png             128 x 32   a streak of light, bright in its middle
//   scene_ring.png            128 x 128  a thin gold ring with a soft halo
//   scene_ember.png           128 x 128  the same ring glowing dark red
//   scene_medal_<metal>.png   128 x 128  a gold, silver or bronze medal with a star
//   scene_star_lit.png         64 x 64   a gold five-pointed star
//   scene_star_dim.png         64 x 64   the same star in dark stone
//   scene_shard_<colour>.png   32 x 32   a faceted gem shard of each chip colour
//   scene_cracked.png         128 x 128  a grey stone disc broken by cracks
//   combo_mult_<d>.png         64 x 64   the digits 0-9 of the combo counter, gold
//   combo_mult_glow_<d>.png    64 x 64   their soft glow
// Usage: make_round_scene_textures <run folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/TexturePaint.h"

namespace {

using namespace vtapaint;

constexpr double kPi = std::numbers::pi;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// A soft edge: 1 inside (d < 0), 0 outside, over `soft` units.
double inside(double d, double soft = 0.01) {
    return clamp01(0.5 - d / soft);
}

Rgba withAlpha(Rgba c, double a) {
    c.a *= a;
    return c;
}

Rgba leaf(double x, double y) {
    // The outline: a lens from x 0.04 to 0.96, widest at 0.45.
    const double t = (x - 0.04) / 0.92;
    if (t <= 0 || t >= 1) return {};
    const double half = 0.46 * std::pow(std::sin(kPi * std::pow(t, 0.8)), 0.9);
    const double dy = y - 0.5;
    const double edge = std::fabs(dy) - half;
    if (edge > 0.02) return {};
    const Rgba light = rgb(0x9BE06A), mid = rgb(0x4FA83A), dark = rgb(0x235E22);
    Rgba c = extend(light, mid, clamp01(t * 1.2));
    c = extend(c, dark, clamp01((dy + half) / (2 * half + 1e-6)) * 0.6);
    // Midrib and veins.
    if (std::fabs(dy) < 0.018) c = extend(c, rgb(0xD8F2A0), 0.7);
    const double vein = std::fabs(std::fmod(t * 7 + std::fabs(dy) * 6, 1.0) - 0.5);
    if (vein < 0.05 && std::fabs(dy) < half * 0.85) c = extend(c, rgb(0xC2E88C), 0.35);
    // A darker rim.
    if (edge > -0.03) c = extend(c, dark, 0.5);
    c.a = inside(edge, 0.02);
    return c;
}

Rgba orrik(double x, double y) {
    Rgba out;
    // Ears: two triangles.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = (x - 0.5) * side, ey = y;
        if (ey > 0.08 && ey < 0.4 && ex > 0.16 && ex < 0.42) {
            const double tip = (ey - 0.08) / 0.32;
            const double w = tip * 0.13;
            if (std::fabs(ex - 0.33 + (1 - tip) * 0.06) < w) {
                out = blend(out, extend(rgb(0x7A4A24), rgb(0xB87A44), tip));
                if (std::fabs(ex - 0.33 + (1 - tip) * 0.06) < w * 0.45 && tip > 0.35)
                    out = extend(out, rgb(0xE8A0A0), 0.6);
            }
        }
    }
    // The body: a furry ball.
    const double dx = x - 0.5, dy = y - 0.6;
    const double angle = std::atan2(dy, dx);
    const double fur = 0.012 * std::sin(angle * 28);
    const double r = std::hypot(dx, dy);
    const double body = r - (0.36 + fur);
    if (body < 0.01) {
        const double light = clamp01(0.5 - (dx + dy) * 1.2);
        Rgba c = extend(rgb(0x6A3C1C), rgb(0xD89A58), light);
        // The belly.
        const double belly = std::hypot((x - 0.5) / 0.2, (y - 0.76) / 0.15);
        if (belly < 1) c = extend(c, rgb(0xF2D2A0), clamp01((1 - belly) * 3) * 0.85);
        c.a = inside(body, 0.015);
        out = blend(out, c);
    }
    // Eyes: white, dark iris, a highlight.
    for (int side = -1; side <= 1; side += 2) {
        const double cx = 0.5 + side * 0.13, cy = 0.53;
        const double e = std::hypot((x - cx) / 0.1, (y - cy) / 0.12);
        if (e < 1.05) {
            Rgba c = rgb(0xFFFFFF);
            const double iris = std::hypot(x - cx - 0.015 * side, y - cy - 0.02) / 0.06;
            if (iris < 1) c = extend(rgb(0x2A7A3A), rgb(0x0C1A10), clamp01(1 - iris) * 1.4);
            if (std::hypot(x - cx + 0.02, y - cy + 0.035) < 0.022) c = rgb(0xFFFFFF);
            if (e > 0.9) c = rgb(0x3A2010);
            c.a = inside(e - 1, 0.08);
            out = blend(out, c);
        }
    }
    // A small nose and a smile.
    if (std::hypot((x - 0.5) / 0.035, (y - 0.65) / 0.025) < 1) out = blend(out, rgb(0x3A1C10));
    const double smile = std::hypot(x - 0.5, y - 0.64);
    if (std::fabs(smile - 0.08) < 0.008 && y > 0.68) out = blend(out, rgb(0x3A1C10));
    return out;
}

Rgba tear(double x, double y) {
    // A drop: a circle below, a point above.
    const double dx = x - 0.5, dy = y - 0.62;
    const double r = std::hypot(dx, dy);
    double d = r - 0.3;
    if (dy < 0) d = std::max(std::fabs(dx) - 0.3 * (1 + dy / 0.5), -dy - 0.52);
    if (d > 0.02) return {};
    Rgba c = extend(rgb(0xDDF4FF), rgb(0x2C86D8), clamp01(0.5 + dx * 2 + dy));
    if (std::hypot(x - 0.42, y - 0.58) < 0.07) c = rgb(0xFFFFFF);
    c.a = inside(d, 0.03) * 0.9;
    return c;
}

Rgba puff(double x, double y) {
    double a = 0;
    const double lobes[5][3] = {
        {0.5, 0.5, 0.3}, {0.3, 0.55, 0.2}, {0.7, 0.55, 0.2}, {0.42, 0.35, 0.18}, {0.6, 0.38, 0.18}};
    for (const auto& l : lobes) a = std::max(a, clamp01(1 - std::hypot(x - l[0], y - l[1]) / l[2]));
    Rgba c = extend(rgb(0xC8D4E0), rgb(0xFFFFFF), clamp01(1 - y));
    c.a = std::pow(a, 0.6) * 0.85;
    return c;
}

Rgba glow(double x, double y) {
    const double r = std::hypot(x - 0.5, y - 0.5) * 2;
    const double a = std::pow(clamp01(1 - r), 2);
    return withAlpha(extend(rgb(0xFFC860), rgb(0xFFFFF0), clamp01(1 - r * 1.5)), a);
}

Rgba ray(double x, double y) {
    const double along = std::sin(kPi * x);
    const double across = std::exp(-std::pow((y - 0.5) / 0.18, 2));
    return withAlpha(extend(rgb(0xFFB840), rgb(0xFFFFFF), across * along), std::pow(along, 1.5) * across);
}

Rgba ring(double x, double y, uint32_t halo, uint32_t light, uint32_t deep) {
    const double r = std::hypot(x - 0.5, y - 0.5) * 2;
    const double band = std::fabs(r - 0.8);
    const double glowing = std::exp(-std::pow(band / 0.12, 2)) * 0.6;
    Rgba c = withAlpha(rgb(halo), glowing);
    if (band < 0.05) c = blend(c, withAlpha(extend(rgb(light), rgb(deep), band / 0.05), inside(band - 0.045, 0.02)));
    return c;
}

// Signed distance to a five-pointed star of outer radius R pointing up
// (negative inside): the nearest edge of its ten-cornered outline.
double starDistance(double x, double y, double R) {
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5, r = i % 2 ? R * 0.4 : R;
        px[i] = r * std::sin(a);
        py[i] = -r * std::cos(a);
    }
    double best = 1e9;
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        const double vx = px[i] - px[j], vy = py[i] - py[j];
        const double t = clamp01(((x - px[j]) * vx + (y - py[j]) * vy) / (vx * vx + vy * vy));
        best = std::min(best, std::hypot(x - px[j] - vx * t, y - py[j] - vy * t));
        if ((py[i] > y) != (py[j] > y) && x < px[j] + (y - py[j]) * vx / vy) in = !in;
    }
    return in ? -best : best;
}

Rgba star(double x, double y, bool lit) {
    const double d = starDistance(x - 0.5, y - 0.52, 0.46);
    Rgba out;
    if (lit) out = withAlpha(rgb(0xFFE08A), std::exp(-std::pow(std::max(0.0, d) / 0.06, 2)) * 0.5);
    if (d < 0.01) {
        const double light = clamp01(0.5 - (x - 0.5) - (y - 0.5));
        // Bevel: facets lighter on the upper-left half of each point.
        const double facet =
            (std::fmod(std::atan2(x - 0.5, -(y - 0.52)) + 2 * kPi, 2 * kPi / 5) < kPi / 5) ? 0.15 : -0.1;
        Rgba c = lit ? extend(rgb(0xC87812), rgb(0xFFF0A0), clamp01(light + facet))
                     : extend(rgb(0x3A3A40), rgb(0x8A8A94), clamp01(light + facet));
        if (d > -0.025) c = extend(c, lit ? rgb(0x8A4A08) : rgb(0x202024), 0.6);
        c.a = inside(d, 0.02);
        out = blend(out, c);
    }
    return out;
}

Rgba medal(double x, double y, uint32_t light, uint32_t mid, uint32_t dark) {
    Rgba out;
    // Ribbon tails behind the disc.
    for (int side = -1; side <= 1; side += 2) {
        const double rx = x - 0.5 - side * 0.14;
        if (y > 0.55 && y < 0.98 && std::fabs(rx + side * (y - 0.55) * 0.25) < 0.09 &&
            !(y > 0.9 && std::fabs(rx + side * (y - 0.55) * 0.25) < (y - 0.9) * 1.2))
            out = blend(out, extend(rgb(side < 0 ? 0xC8283C : 0x2850C8), rgb(0x200810), (y - 0.55) * 0.9));
    }
    const double r = std::hypot(x - 0.5, y - 0.45);
    if (r < 0.37) {
        const double shade = clamp01(0.55 - (x - 0.5) * 1.2 - (y - 0.45) * 1.2);
        Rgba c = extend(rgb(dark), rgb(light), shade);
        if (r > 0.3) c = extend(rgb(mid), rgb(light), clamp01(0.5 + (x - 0.5 + y - 0.45) * -2));  // the raised rim
        if (std::fabs(r - 0.3) < 0.012) c = extend(c, rgb(dark), 0.7);
        const double s = starDistance(x - 0.5, y - 0.46, 0.2);
        if (s < 0) c = extend(rgb(mid), rgb(light), clamp01(0.6 - (x - 0.5) * 3));
        if (std::fabs(s) < 0.01) c = extend(c, rgb(dark), 0.6);
        c.a = inside(r - 0.37, 0.015);
        out = blend(out, c);
    }
    return out;
}

Rgba shard(double x, double y, uint32_t colour) {
    // A kite-shaped shard, lit on one facet.
    const double dx = x - 0.5, dy = y - 0.5;
    const double d = std::fabs(dx) / 0.28 + std::fabs(dy) / (dy < 0 ? 0.45 : 0.3);
    if (d > 1.05) return {};
    const Rgba base = rgb(colour);
    Rgba c = dx < 0 ? extend(base, rgb(0xFFFFFF), 0.45) : extend(base, rgb(0x000000), 0.25);
    if (dy < -0.1 && dx < 0) c = extend(c, rgb(0xFFFFFF), 0.3);
    c.a = inside(d - 1, 0.08);
    return c;
}

Rgba cracked(double x, double y) {
    const double r = std::hypot(x - 0.5, y - 0.5);
    if (r > 0.46) return {};
    const double shade = clamp01(0.5 - (x - 0.5) - (y - 0.5));
    Rgba c = extend(rgb(0x3C4048), rgb(0xA8B0BC), shade);
    if (r > 0.4) c = extend(c, rgb(0x24262C), 0.5);
    // Cracks: zig-zag lines out from the middle.
    const double a = std::atan2(y - 0.5, x - 0.5);
    for (int i = 0; i < 5; ++i) {
        const double base = i * 2 * kPi / 5 + 0.3;
        const double wiggle = 0.18 * std::sin(r * 40 + i);
        double diff = std::remainder(a - base - wiggle * r, 2 * kPi);
        if (std::fabs(diff) * r < 0.012 && r > 0.04) c = extend(rgb(0x101014), c, std::fabs(diff) * r / 0.012);
    }
    c.a = inside(r - 0.46, 0.015);
    return c;
}

// Seven rounded segments: a b c d e f g (top, upper right, lower right,
// bottom, lower left, upper left, middle) on a slanted digit.
double digitDistance(double x, double y, int digit) {
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    x += (y - 0.5) * 0.18;  // a slant
    const double l = 0.3, r = 0.7, t = 0.14, m = 0.5, b = 0.86;
    struct Seg {
        double x0, y0, x1, y1;
    };
    const Seg seg[7] = {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b},
                        {l, m, l, b}, {l, t, l, m}, {l, m, r, m}};
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        if (!(kSegments[digit] & (1 << i))) continue;
        const Seg& s = seg[i];
        const double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
        const double t2 = clamp01(((x - s.x0) * vx + (y - s.y0) * vy) / (vx * vx + vy * vy));
        best = std::min(best, std::hypot(x - s.x0 - vx * t2, y - s.y0 - vy * t2));
    }
    return best - 0.075;
}

Rgba comboDigit(double x, double y, int digit) {
    const double d = digitDistance(x, y, digit);
    if (d > 0.04) return {};
    if (d > 0) return withAlpha(rgb(0x4A1E04), inside(d - 0.035, 0.015));  // a dark rim
    Rgba c = extend(rgb(0xFFF8D0), rgb(0xE88A10), clamp01((y - 0.1) / 0.8));
    if (d > -0.02) c = extend(c, rgb(0xFFFFFF), 0.25);
    return c;
}

Rgba comboGlow(double x, double y, int digit) {
    const double d = digitDistance(x, y, digit);
    return withAlpha(rgb(0xFFC040), std::exp(-std::pow(std::max(0.0, d + 0.03) / 0.08, 2)) * 0.9);
}

std::vector<vtabuild::PaintedTexture> textures() {
    std::vector<vtabuild::PaintedTexture> list = {
        {"scene_leaf", 128, 64, leaf},
        {"scene_orrik", 128, 128, orrik},
        {"scene_tear", 32, 32, tear},
        {"scene_puff", 64, 64, puff},
        {"scene_glow", 64, 64, glow},
        {"scene_ray", 128, 32, ray},
        {"scene_star_lit", 64, 64, [](double x, double y) { return star(x, y, true); }},
        {"scene_star_dim", 64, 64, [](double x, double y) { return star(x, y, false); }},
        {"scene_cracked", 128, 128, cracked},
    };
    // Three colours each: light, middle and deep (a ring's halo, rim light and rim deep).
    struct Metal {
        const char* name;
        uint32_t light, mid, deep;
        bool medal;
    };
    const Metal metals[] = {{"scene_ring", 0xFFD870, 0xFFF6D0, 0xE8A020, false},
                            {"scene_ember", 0xE02018, 0xFFB080, 0x901008, false},
                            {"scene_medal_gold", 0xFFF2A0, 0xF2B632, 0x9A5A08, true},
                            {"scene_medal_silver", 0xFFFFFF, 0xC8D0DC, 0x5A6470, true},
                            {"scene_medal_bronze", 0xFFD2A0, 0xC87A3A, 0x5A2C0C, true}};
    for (const Metal& m : metals)
        list.push_back({m.name, 128, 128, [m](double x, double y) {
                            return m.medal ? medal(x, y, m.light, m.mid, m.deep) : ring(x, y, m.light, m.mid, m.deep);
                        }});
    const std::pair<const char*, uint32_t> colours[] = {
        {"red", 0xF41928},    {"blue", 0x27D5D8},   {"green", 0x4EDE46}, {"orange", 0xFFB628},
        {"violet", 0xF319FF}, {"yellow", 0xFFF721}, {"gray", 0xD6D7BC}};
    for (const auto& [name, colour] : colours)
        list.push_back({std::string("scene_shard_") + name, 32, 32,
                        [colour = colour](double x, double y) { return shard(x, y, colour); }});
    for (int d = 0; d < 10; ++d) {
        list.push_back(
            {"combo_mult_" + std::to_string(d), 64, 64, [d](double x, double y) { return comboDigit(x, y, d); }});
        list.push_back(
            {"combo_mult_glow_" + std::to_string(d), 64, 64, [d](double x, double y) { return comboGlow(x, y, d); }});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] { return vtabuild::SceneToolOutput{{}, textures(), {}}; });
}
