// Draws the textures of the first VTA scenes into textures/ of the run folder:
//   board_cursor.png        128 x 128  the board's selection frame: four gold
//                                      corner brackets joined by a thin line,
//                                      transparent inside
//   hint_arrow.png          256 x 128  a two-headed gold arrow with a dark rim
//   sparkle.png              64 x 64   a four-pointed white-gold star in a soft glow
//   totem_plate.png         256 x 256  the stone disc under the totems, ringed in gold
//   totem_glow_<colour>.png  64 x 64   a soft glow of a totem's colour with a white core
//   ring_glow.png           128 x 128  a warm halo round a round button: a soft
//                                      gold ring, clear inside and fading outward
// Shapes are sampled 4 x 4 times per pixel for smooth edges.
// Usage: make_vta_textures <run folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/TexturePaint.h"

namespace {

using namespace vtapaint;

// A little value noise for the stone, repeating every `period` cells.
double hashNoise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double smoothNoise(double x, double y, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return hashNoise(((i % period) + period) % period, j); };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// The frame: brackets of arm length 0.3 and width 0.07 at each corner, a
// line of width 0.015 between them, gold lit from the top left.
Rgba cursorFrame(double x, double y) {
    const double inset = 0.06, arm = 0.3, width = 0.075, line = 0.018;
    const double dx = std::min(x - inset, 1 - inset - x), dy = std::min(y - inset, 1 - inset - y);
    if (dx < 0 || dy < 0) return {};
    const bool nearX = x < inset + arm || x > 1 - inset - arm, nearY = y < inset + arm || y > 1 - inset - arm;
    const bool bracket = (dx < width && nearY) || (dy < width && nearX);
    const bool edge = dx < line || dy < line;
    if (!bracket && !edge) return {};
    const Rgba light = rgb(0xFFF2B0), mid = rgb(0xF2B632), deep = rgb(0xA8620E);
    const double t = std::clamp((x + y) / 2, 0.0, 1.0);
    Rgba c = t < 0.5 ? extend(light, mid, t * 2) : extend(mid, deep, (t - 0.5) * 2);
    if (bracket) {
        // A bevel: lighter along the outer rim of the bracket.
        const double rim = std::min(dx, dy) / width;
        c = extend(extend(c, rgb(0xFFFFFF), 0.45), c, std::clamp(rim * 2.5, 0.0, 1.0));
        return c;
    }
    c.a = 0.75;
    return c;
}

// A two-headed arrow along x, heads 0.22 long, shaft 0.3 high.
Rgba hintArrow(double x, double y) {
    const double head = 0.24, shaft = 0.16, rim = 0.035;
    const double cy = std::fabs(y - 0.5);
    const double along = std::min(x, 1 - x);  // distance from the nearer tip
    auto inside = [&](double grow) {
        if (along < -grow) return false;
        if (along < head + grow) return cy <= (along + grow) / head * 0.42 + grow * 0.5;
        return cy <= shaft + grow;
    };
    if (!inside(rim)) {
        // A soft glow around the rim.
        if (inside(rim * 3)) return rgb(0xFFE9A0, 0.25);
        return {};
    }
    if (!inside(0)) return rgb(0x5A2E05);
    const Rgba top = rgb(0xFFFBE0), middle = rgb(0xFFC93C), bottom = rgb(0xC07412);
    const double t = std::clamp((y - 0.5 + 0.42) / 0.84, 0.0, 1.0);
    Rgba c = t < 0.45 ? extend(top, middle, t / 0.45) : extend(middle, bottom, (t - 0.45) / 0.55);
    return c;
}

// A four-pointed star over a round glow.
Rgba sparkle(double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::hypot(dx, dy) * 2;
    const double glow = std::max(0.0, 1 - r) * std::max(0.0, 1 - r) * 0.55;
    const double ax = std::fabs(dx) * 2, ay = std::fabs(dy) * 2;
    // Astroid-like arms: |x|^0.5 + |y|^0.5 <= 1, thinned.
    const double star = std::sqrt(ax) + std::sqrt(ay);
    Rgba c = rgb(0xFFD86A, glow);
    if (star < 0.85) {
        const double core = std::clamp((0.85 - star) / 0.35, 0.0, 1.0);
        c = blend(c, extend(rgb(0xFFE58A), rgb(0xFFFFFF), core));
    }
    return c;
}

}  // namespace

// The totem plate: a carved stone disc with a gold rim and an inner groove,
// lit from the top left.
Rgba totemPlate(double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5, r = std::sqrt(dx * dx + dy * dy) * 2;
    if (r > 1) return {};
    const double light = std::clamp(0.5 - (dx + dy) * 0.8, 0.0, 1.0);
    if (r > 0.88) {
        const double bevel = std::fabs(r - 0.94) / 0.06;
        return extend(extend(rgb(0xFFE9A0), rgb(0xB07818), 1 - light), rgb(0x7A4E10),
                      std::clamp(bevel, 0.0, 1.0) * 0.6);
    }
    Rgba c = extend(rgb(0x5E5A66), rgb(0x9D97A6), light);
    c = extend(c, rgb(0x3E3A44), smoothNoise(x * 12, y * 12, 12) * 0.25);
    if (std::fabs(r - 0.62) < 0.025) c = extend(c, rgb(0xE0B048), 0.8);
    if (r < 0.6) c = extend(c, rgb(0x2E2B34), (0.6 - r) * 0.5);
    return c;
}

// A round glow of a colour: white at the core, the colour around, fading out.
Rgba totemGlow(double x, double y, uint32_t colour) {
    const double dx = x - 0.5, dy = y - 0.5, r = std::sqrt(dx * dx + dy * dy) * 2;
    if (r >= 1) return {};
    Rgba c = extend(rgb(0xFFFFFF), rgb(colour), std::clamp(r * 2.2, 0.0, 1.0));
    c.a = std::pow(1 - r, 1.6);
    return c;
}

// A soft gold ring of radius 0.76 (of the half size), brightest on its
// line, fading faster inward than outward.
Rgba ringGlow(double x, double y) {
    const double r = std::hypot(x - 0.5, y - 0.5) * 2, d = r - 0.76;
    const double a = std::exp(-d * d / (d < 0 ? 0.004 : 0.012));
    if (a < 0.004 || r >= 1) return {};
    Rgba c = extend(rgb(0xFFF6D0), rgb(0xFFC850), std::clamp(std::fabs(d) * 8, 0.0, 1.0));
    c.a = a * std::clamp((1 - r) * 12, 0.0, 1.0);
    return c;
}

std::vector<vtabuild::PaintedTexture> textures() {
    std::vector<vtabuild::PaintedTexture> list = {
        {"board_cursor", 128, 128, cursorFrame}, {"hint_arrow", 256, 128, hintArrow}, {"sparkle", 64, 64, sparkle},
        {"totem_plate", 256, 256, totemPlate},   {"ring_glow", 128, 128, ringGlow},
    };
    const std::pair<const char*, uint32_t> totems[] = {{"red", 0xE0402C},    {"blue", 0x3F84F0},   {"green", 0x4BC55A},
                                                       {"orange", 0xF59A34}, {"yellow", 0xF5D83E}, {"white", 0xD9DDE3},
                                                       {"violet", 0xAB5FE6}};
    for (const auto& [name, colour] : totems)
        list.push_back({std::string("totem_glow_") + name, 64, 64,
                        [colour = colour](double x, double y) { return totemGlow(x, y, colour); }});
    return list;
}

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] { return vtabuild::SceneToolOutput{{}, textures(), {}}; });
}
