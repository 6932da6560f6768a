// make_spring_art FOLDER: draws the spring round's pictures into FOLDER/textures:
//   spring_field.png          512 x 512 (shown 880 x 880) the meadow field
//                             under the board
//   spring.png/.txt           the cell tiles: soil ("dirt_empty.png"), the
//                             watered channel pieces ("middle.png",
//                             "turn.png", "start.png", "end.png"), the dry
//                             spring and goal ("dirt_start.png",
//                             "dirt_end.png") and the reeds round the goal
//                             ("plants.png")
//   spring_dirt_middle, spring_dirt_turn (.png/.txt)  a dry dug channel
//                             piece with soil crumbling into it, frames
//                             "1.png" to "14.png" / "16.png"
//   spring_start, spring_pulse, spring_butterfly (.png/.txt)  31 looping
//                             frames: ripples on the spring (added light),
//                             a ring pulsing round the goal, a butterfly
//   flower.png/.txt           22 frames of flowers opening round the goal
// Every cell picture is one board cell (104 x 104; the opaque tiles reach
// two pixels further all round to overlap their neighbours); a channel piece at no
// turn runs from the left edge: straight to the right, bent down, into the
// spring's outlet or the goal's basin.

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
constexpr double kHalfWidth = 19;  // half the channel's width
constexpr double kRim = 7;         // the stone rim along it

// A repeatable hash of a lattice point, 0..1.
double hash(int x, int y, int seed = 0) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Smooth value noise, 0..1, on a lattice of unit cells.
double noise(double x, double y, int seed = 0) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed), c = hash(ix, iy + 1, seed),
                 d = hash(ix + 1, iy + 1, seed);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Noise of `cells` lattice cells across a board cell that repeats from one
// cell to the next, so that tiles laid side by side meet without a seam.
double tileNoise(double x, double y, int cells, int seed) {
    const double u = x * cells / kCell, v = y * cells / kCell;
    const int ix = static_cast<int>(std::floor(u)), iy = static_cast<int>(std::floor(v));
    const double fx = u - ix, fy = v - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Loose brown soil with pebbles.
Rgba soil(double x, double y) {
    const double n = 0.7 * tileNoise(x, y, 12, 1) + 0.3 * tileNoise(x, y, 26, 2);
    Rgba c = mix(rgb(0x6E4628), rgb(0xA06C3C), n);
    over(c, rgb(0x3A2414, 0.35), std::clamp((tileNoise(x, y, 20, 3) - 0.62) * 6, 0.0, 1.0));
    // Pebbles on a coarse lattice.
    const int gx = static_cast<int>(std::floor(x / 13)), gy = static_cast<int>(std::floor(y / 13));
    for (int j = gy - 1; j <= gy + 1; ++j)
        for (int i = gx - 1; i <= gx + 1; ++i) {
            // The lattice repeats every board cell (8 x 13 = 104).
            const int wi = ((i % 8) + 8) % 8, wj = ((j % 8) + 8) % 8;
            if (hash(wi, wj, 4) > 0.3) continue;
            const double px = (i + hash(wi, wj, 5)) * 13, py = (j + hash(wi, wj, 6)) * 13;
            const double r = 1.6 + 2.2 * hash(wi, wj, 7);
            const double d = circle(x, y, px, py, r);
            over(c, rgb(0x2A1A10, 0.45), fill(circle(x, y, px + 0.8, py + 1.0, r)));
            over(c, mix(rgb(0xC4A884), rgb(0x7E6448), (y - py + r) / (2 * r)), fill(d));
            over(c, rgb(0xFFFFFF, 0.35), fill(circle(x, y, px - r * 0.35, py - r * 0.35, r * 0.35)));
        }
    return c;
}

enum class Piece { middle, turn, start, end };

// Signed distance to the channel of a piece (negative inside) and the
// distance along its middle line, for the ripples.
double channel(Piece piece, double x, double y, double& along) {
    switch (piece) {
        case Piece::middle:
            along = x;
            return std::abs(y - kMid) - kHalfWidth;
        case Piece::turn: {
            const double r = std::hypot(x, kCell - y);
            along = std::atan2(kCell - y, x) * kMid;
            return std::abs(r - kMid) - kHalfWidth;
        }
        case Piece::start:
            along = std::hypot(x - kMid, y - kMid);
            return std::min(circle(x, y, kMid, kMid, 25), std::max(std::abs(y - kMid) - kHalfWidth, kMid - x));
        case Piece::end:
            along = std::hypot(x - kMid, y - kMid);
            return std::min(circle(x, y, kMid, kMid, 30), std::max(std::abs(y - kMid) - kHalfWidth, x - kMid));
    }
    return 1e9;
}

// The rim of grey stones along a channel at distance d outside it.
void rim(Rgba& c, double x, double y, double d) {
    if (d < -1 || d > kRim + 2) return;
    const double n = tileNoise(x, y, 26, 8);
    Rgba stone = mix(rgb(0x9A9488), rgb(0x5E5A52), n);
    // Light from the top left on the rounded stones.
    over(stone, rgb(0xFFFFFF, 0.25), std::clamp(1 - d / kRim, 0.0, 1.0) * 0.6);
    over(stone, rgb(0x000000, 0.3), std::clamp((tileNoise(x, y, 48, 9) - 0.7) * 5, 0.0, 1.0));
    over(c, stone, fill(d - kRim) * fill(-d));
}

// Water: deep in the middle, light at the banks, with ripples along the flow.
Rgba water(double d, double along, double phase) {
    const double depth = std::clamp(-d / kHalfWidth, 0.0, 1.0);
    Rgba c = mix(rgb(0x7ED8F4), rgb(0x1F6CB0), std::pow(depth, 0.7));
    const double ripple = 0.5 + 0.5 * std::sin(along * 0.35 - phase + depth * 2.5);
    over(c, rgb(0xFFFFFF, 0.28), std::pow(ripple, 8) * (1 - depth * 0.4));
    // The shade the rim casts into the water.
    over(c, rgb(0x0A2A48, 0.35), std::clamp(1 + d / 4, 0.0, 1.0));
    return c;
}

// A dry bed of cracked clay.
Rgba clay(double x, double y, double d) {
    Rgba c = mix(rgb(0xB08A5E), rgb(0x8A6642), tileNoise(x, y, 16, 10));
    const double crack = std::abs(tileNoise(x, y, 16, 11) - 0.5);
    over(c, rgb(0x4A3220, 0.6), fill((crack - 0.03) * 40));
    over(c, rgb(0x2A1A0C, 0.4), std::clamp(1 + d / 5, 0.0, 1.0));
    return c;
}

// A cell piece: soil round a channel holding water, a dry bed, or (when
// `crumbs` is above 0) a dry bed the soil slides into from the banks.
Shader piece(Piece kind, bool wet, double crumbs = 0) {
    return [=](double x, double y) {
        double along = 0;
        const double d = channel(kind, x, y, along);
        Rgba c = soil(x, y);
        if (d < 0) {
            c = wet ? water(d, along, 0) : clay(x, y, d);
            if (!wet && crumbs > 0) {
                // Loose soil reaches in from the banks, ragged at its front.
                const double reach = crumbs * kHalfWidth * (0.7 + 0.6 * tileNoise(x, y, 20, 12));
                const double front = -d - reach;
                over(c, soil(x + 37, y + 11), fill(front, 2.0));
                over(c, rgb(0x2A1808, 0.35), fill(std::abs(front) - 1.2, 1.5));
            }
        }
        rim(c, x, y, d);
        if (kind == Piece::start && wet) {
            // The spring's mouth wells up bright in the middle.
            const double r = std::hypot(x - kMid, y - kMid);
            over(c, rgb(0xE8FBFF, 0.55), std::exp(-r * r / 120));
        }
        return c;
    };
}

// The goal covered by soil: a low mound inside the ring of rim stones.
Rgba dirtEnd(double x, double y) {
    double along = 0;
    const double d = channel(Piece::end, x, y, along);
    Rgba c = soil(x, y);
    const double r = std::hypot(x - kMid, y - kMid);
    over(c, rgb(0xFFFFFF, 0.10), std::clamp(1 - r / 30, 0.0, 1.0) * std::clamp((kMid - y + 10) / 30, 0.0, 1.0));
    over(c, rgb(0x000000, 0.18), std::clamp((y - kMid) / 30, 0.0, 1.0) * fill(r - 30));
    rim(c, x, y, d);
    return c;
}

// Reeds and grass tufts at the goal's corners, clear elsewhere.
Rgba plants(double x, double y) {
    Rgba c{};
    struct Tuft {
        double x, y, height, lean;
    };
    static constexpr Tuft kTufts[] = {{14, 100, 44, -0.25}, {92, 98, 40, 0.3}, {10, 30, 30, -0.35}, {96, 24, 34, 0.25}};
    for (const Tuft& t : kTufts)
        for (int blade = 0; blade < 5; ++blade) {
            const double spread = (blade - 2) * 0.22 + t.lean;
            const double h = t.height * (0.7 + 0.3 * hash(blade, static_cast<int>(t.x), 13));
            // Distance along the blade from its root, bending outwards.
            const double v = std::clamp((t.y - y) / h, 0.0, 1.0);
            const double cx = t.x + spread * h * v * v + (blade - 2) * 2.0;
            const double width = 2.6 * (1 - v) + 0.3;
            const double d = std::max(std::abs(x - cx) - width, std::max(y - t.y, t.y - h - y));
            over(c, mix(rgb(0x2E6A1E), rgb(0x9AD24A), v), fill(d));
        }
    // A cattail on its own stalk.
    const double stalk = std::abs(x - (20 - (100 - y) * 0.12)) - 1.1;
    over(c, rgb(0x4E7A2A), fill(std::max(stalk, std::max(y - 100, 46 - y))));
    over(c, mix(rgb(0x8A5028), rgb(0x4A2810), (x - 11) / 8), fill(roundedBox(x, y, 20 - 48 * 0.12, 52, 3.2, 8, 3)));
    return c;
}

// Ripples spreading from the spring: added light, dark stays clear.
Shader springRipples(int frame) {
    return [=](double x, double y) {
        const double t = frame / 31.0;
        const double r = std::hypot(x - kMid, y - kMid);
        Rgba c{0, 0, 0, 1};
        for (int k = 0; k < 3; ++k) {
            const double radius = std::fmod(t + k / 3.0, 1.0) * 26;
            const double fade = 1 - std::fmod(t + k / 3.0, 1.0);
            const double ring = std::exp(-std::pow(r - radius, 2) / 3.0) * fade * 0.55;
            c.r += 0.55 * ring, c.g += 0.8 * ring, c.b += ring;
        }
        // A glint drifting round the mouth.
        const double a = t * 2 * kPi;
        const double g =
            std::exp(-(std::pow(x - kMid - 11 * std::cos(a), 2) + std::pow(y - kMid - 11 * std::sin(a), 2)) / 6);
        c.r += 0.5 * g, c.g += 0.6 * g, c.b += 0.6 * g;
        c.r = std::min(c.r, 1.0), c.g = std::min(c.g, 1.0), c.b = std::min(c.b, 1.0);
        return c;
    };
}

// A soft ring of light breathing round the goal's basin.
Shader goalPulse(int frame) {
    return [=](double x, double y) {
        const double t = frame / 31.0;
        const double r = std::hypot(x - kMid, y - kMid);
        const double radius = 30 + 16 * t;
        const double strength = 0.5 * std::sin(t * kPi);
        Rgba c = rgb(0xCFF6FF, strength * std::exp(-std::pow(r - radius, 2) / 10));
        return c;
    };
}

// Flowers opening one after another round the basin.
Shader flowers(int frame) {
    return [=](double x, double y) {
        const double t = (frame - 1) / 21.0;
        Rgba c{};
        static constexpr uint32_t kPetals[] = {0xFF7AB0, 0xFFE066, 0xFFF4D8, 0xC08AFF, 0xFF9A5A, 0x8AD0FF};
        for (int i = 0; i < 6; ++i) {
            const double a = kPi * (0.15 + i / 3.0);
            const double fx = kMid + 38 * std::cos(a), fy = kMid + 38 * std::sin(a);
            const double grow = std::clamp(t * 1.6 - i * 0.1, 0.0, 1.0);
            if (grow <= 0) continue;
            // Stem and leaf.
            over(c, rgb(0x3C8A28), fill(std::max(std::abs(x - fx) - 1.1, std::max(y - fy - 10 * grow, fy - y))));
            over(c, rgb(0x5AAE34), fill(circle(x, y, fx + 3, fy + 6 * grow, 2.4 * grow)));
            const double size = 4 + 9 * grow;
            const double open = std::clamp(grow * 1.4 - 0.2, 0.0, 1.0);
            for (int p = 0; p < 5; ++p) {
                const double pa = 2 * kPi * p / 5 + i;
                const double px = fx + std::cos(pa) * size * 0.55 * open, py = fy + std::sin(pa) * size * 0.55 * open;
                over(c, mix(rgb(kPetals[i]), rgb(0xFFFFFF), 0.3 * (1 - open)), fill(circle(x, y, px, py, size * 0.5)));
            }
            over(c, rgb(0xFFC81E), fill(circle(x, y, fx, fy, size * 0.28)));
            over(c, rgb(0xFFFFFF, 0.5), fill(circle(x, y, fx - 1, fy - 1, size * 0.1)));
        }
        return c;
    };
}

// A butterfly looping round the goal, its wings beating.
Shader butterfly(int frame) {
    return [=](double x, double y) {
        const double t = frame / 31.0, a = t * 2 * kPi;
        const double bx = kMid + 26 * std::cos(a), by = 34 + 10 * std::sin(2 * a);
        const double beat = 0.25 + 0.75 * std::abs(std::cos(a * 4));
        const double dx = (x - bx) / 1.4, dy = (y - by) / 1.4;
        Rgba c{};
        for (int side = -1; side <= 1; side += 2) {
            const double wx = side * 6 * beat;
            const double upper = std::hypot((dx - wx) / (6 * beat + 0.5), (dy + 3) / 5) - 1;
            const double lower = std::hypot((dx - wx * 0.7) / (4.5 * beat + 0.5), (dy - 3.5) / 3.5) - 1;
            const double d = std::min(upper, lower) * 4;
            over(c, rgb(0x3A1A08), fill(d));
            over(c, mix(rgb(0xFFB02E), rgb(0xFF6A1E), (dy + 5) / 10), fill(d + 1.2));
            over(c, rgb(0xFFFFFF, 0.8), fill(circle(dx, dy, wx * 1.1, -3.5, 1.1 * beat)));
        }
        over(c, rgb(0x2A1408), fill(roundedBox(dx, dy, 0, 0, 1.2, 5, 1.2)));
        return c;
    };
}

// The meadow under the board: mossy stone tiles shading to the rim.
Rgba field(double x, double y) {
    return boardField(x, y, 0x3A5A2C, 0x2C4822, 0x2E4A26, 0x223A1C, [](Rgba& c, double px, double py) {
        over(c, rgb(0x6A9A3A, 0.25), std::clamp((noise(px / 14, py / 14, 20) - 0.5) * 3, 0.0, 1.0));
    });
}

// A cell tile two pixels larger all round than its cell, so that tiles laid
// side by side overlap and no seam of the sheet shows between them.
AtlasPicture tile(const std::string& name, const Shader& shade) {
    return {name, kCell + 4, kCell + 4, [=](double x, double y) { return shade(x - 2, y - 2); }};
}

std::vector<AtlasPicture> frames(int count, Shader (*make)(int)) {
    std::vector<AtlasPicture> list;
    for (int i = 1; i <= count; ++i) list.push_back({std::to_string(i) + ".png", kCell, kCell, make(i)});
    return list;
}

std::vector<AtlasPicture> dirtFrames(Piece kind, int count) {
    std::vector<AtlasPicture> list;
    // The soil slides in over the frames but leaves the bed open: the last
    // frame is also what a dug channel shows while it stays open.
    for (int i = 1; i <= count; ++i)
        list.push_back(tile(std::to_string(i) + ".png", piece(kind, false, 0.55 * (i - 1) / (count - 1))));
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_spring_art FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<AtlasPicture> tiles = {
        tile("dirt_empty.png", soil),
        tile("middle.png", piece(Piece::middle, true)),
        tile("turn.png", piece(Piece::turn, true)),
        tile("start.png", piece(Piece::start, true)),
        tile("end.png", piece(Piece::end, true)),
        tile("dirt_start.png", piece(Piece::start, false)),
        tile("dirt_end.png", dirtEnd),
        {"plants.png", kCell, kCell, plants},
    };
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    render(pixels, 512, 0, 0, 512, 512, 2, [](double x, double y) { return field(x * 880 / 512, y * 880 / 512); });
    const bool ok = writePng((folder / "spring_field.png").string(), 512, 512, pixels) &&
                    writeAtlas(folder, "spring", 512, tiles) &&
                    writeAtlas(folder, "spring_dirt_middle", 1024, dirtFrames(Piece::middle, 14)) &&
                    writeAtlas(folder, "spring_dirt_turn", 1024, dirtFrames(Piece::turn, 16)) &&
                    writeAtlas(folder, "spring_start", 1024, frames(31, springRipples)) &&
                    writeAtlas(folder, "spring_pulse", 1024, frames(31, goalPulse)) &&
                    writeAtlas(folder, "spring_butterfly", 1024, frames(31, butterfly)) &&
                    writeAtlas(folder, "flower", 1024, frames(22, flowers));
    return ok ? 0 : 1;
}
