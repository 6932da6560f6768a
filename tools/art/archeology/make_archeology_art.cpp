// make_archeology_art FOLDER: draws the archeology round's pictures into FOLDER/textures:
//   archeology_field.png      512 x 512 (shown 880 x 880) the dig's floor of
//                             sandstone slabs under the board
//   archeology.png/.txt       the land tiles, one board cell each (108 x 108,
//                             two pixels overlapping each neighbour): "full",
//                             "center", "side", "side_l", "side_r", "side_2",
//                             "road", "turn", "turn_split", "end", "full_1",
//                             "full_2", "full_2_split", "full_3", "full_4"
//   archeology_statues.png/.txt  the stone statues "statue_<n>.png" and their
//                             found look with a golden outline
//                             "statue_<n>_stroke.png", n = 1 .. 5, each as
//                             large as its cells (1 x 1, 1 x 2, 2 x 1, 2 x 2,
//                             2 x 3 columns x rows)
// A land tile is drawn unturned: its open sides and corners as the round
// picks it for a cell whose right side is open ("side"), right and bottom
// ("turn"), left and right ("road"), left, top and right ("end"), or whose
// bottom-left corner alone is open ("full_1"); the round turns it into place.
// Earth recedes from an open side with a crumbling, lit rim and casts a soft
// shadow onto the floor; corners open between two covered sides are rounded
// notches that meet the neighbours' edges.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr int kCell = 104;
constexpr double kInset = 17;  // how far earth recedes from an open side

// A repeatable value 0..1 for a lattice point and a seed.
double latticeValue(int i, int j, int seed) {
    uint32_t v = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
                 static_cast<uint32_t>(seed + 7) * 83492791u;
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    v *= 3266489917u;
    v ^= v >> 16;
    return (v & 0xFFFFF) / static_cast<double>(0xFFFFF);
}

// Smooth noise of `period` lattice steps across `span` pixels that repeats
// every `span` pixels, so that cells laid side by side join without a seam.
double wrappedNoise(double x, double y, int period, double span, int seed) {
    const double u = x / span * period, v = y / span * period;
    const double fu = std::floor(u), fv = std::floor(v);
    const double tu = u - fu, tv = v - fv;
    const double su = tu * tu * (3 - 2 * tu), sv = tv * tv * (3 - 2 * tv);
    const auto wrap = [period](double n) { return ((static_cast<int>(n) % period) + period) % period; };
    const int i0 = wrap(fu), i1 = wrap(fu + 1), j0 = wrap(fv), j1 = wrap(fv + 1);
    const double top = latticeValue(i0, j0, seed) * (1 - su) + latticeValue(i1, j0, seed) * su;
    const double low = latticeValue(i0, j1, seed) * (1 - su) + latticeValue(i1, j1, seed) * su;
    return top * (1 - sv) + low * sv;
}

double cellNoise(double x, double y, int period, int seed) {
    return wrappedNoise(x, y, period, kCell, seed);
}

// ---- land ----------------------------------------------------------------------------------

// Which sides and corners of a tile are open, in the picture's own frame.
struct Openings {
    bool left = false, top = false, right = false, bottom = false;
    bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
};

// Signed distance to the edge of the earth (negative inside the earth).
double earthDistance(const Openings& o, double x, double y) {
    // Half-planes of the open sides, then the two axes joined with a rounded
    // outer corner.
    constexpr double kNone = -1e9;
    double hx = kNone, hy = kNone;
    if (o.left) hx = std::max(hx, kInset - x);
    if (o.right) hx = std::max(hx, x - (kCell - kInset));
    if (o.top) hy = std::max(hy, kInset - y);
    if (o.bottom) hy = std::max(hy, y - (kCell - kInset));
    double d;
    if (hx == kNone && hy == kNone) {
        d = -1e3;
    } else if (hx == kNone) {
        d = hy;
    } else if (hy == kNone) {
        d = hx;
    } else {
        constexpr double r = 12;
        const double ax = hx + r, ay = hy + r;
        d = std::hypot(std::max(ax, 0.0), std::max(ay, 0.0)) + std::min(std::max(ax, ay), 0.0) - r;
    }
    // Open corners between two covered sides: rounded notches.
    const auto notch = [&](bool open, bool sideA, bool sideB, double cx, double cy) {
        if (open && !sideA && !sideB) d = std::max(d, kInset - std::hypot(x - cx, y - cy));
    };
    notch(o.topLeft, o.top, o.left, 0, 0);
    notch(o.topRight, o.top, o.right, kCell, 0);
    notch(o.bottomLeft, o.bottom, o.left, 0, kCell);
    notch(o.bottomRight, o.bottom, o.right, kCell, kCell);
    return d;
}

// Dark loam with lighter clods, flecks of clay and small stones.
Rgba earth(double x, double y) {
    const double n = 0.45 * cellNoise(x, y, 3, 1) + 0.3 * cellNoise(x, y, 7, 2) + 0.15 * cellNoise(x, y, 17, 3) +
                     0.1 * cellNoise(x, y, 37, 6);
    Rgba c = mix(rgb(0x45291A), rgb(0x86583A), n);
    const double clods = 0.6 * cellNoise(x, y, 5, 4) + 0.4 * cellNoise(x, y, 11, 7);
    over(c, rgb(0xA8743E, 0.3), std::clamp((clods - 0.6) * 4, 0.0, 1.0));
    const double pits = 0.6 * cellNoise(x, y, 13, 5) + 0.4 * cellNoise(x, y, 29, 8);
    over(c, rgb(0x24160C, 0.35), std::clamp((pits - 0.62) * 4, 0.0, 1.0));
    // Stones on a lattice of 13 pixels that repeats every cell.
    const int gx = static_cast<int>(std::floor(x / 13)), gy = static_cast<int>(std::floor(y / 13));
    for (int j = gy - 1; j <= gy + 1; ++j)
        for (int i = gx - 1; i <= gx + 1; ++i) {
            const int wi = ((i % 8) + 8) % 8, wj = ((j % 8) + 8) % 8;
            if (latticeValue(wi, wj, 11) > 0.22) continue;
            const double sx = (i + latticeValue(wi, wj, 12)) * 13, sy = (j + latticeValue(wi, wj, 13)) * 13;
            const double r = 1.4 + 2.4 * latticeValue(wi, wj, 14);
            over(c, rgb(0x120A04, 0.5), fill(circle(x, y, sx + 0.9, sy + 1.1, r)));
            over(c, mix(rgb(0xB8A488), rgb(0x6E604E), (y - sy + r) / (2 * r)), fill(circle(x, y, sx, sy, r)));
            over(c, rgb(0xFFFFFF, 0.3), fill(circle(x, y, sx - r * 0.35, sy - r * 0.4, r * 0.3)));
        }
    return c;
}

Shader landTile(Openings o) {
    return [o](double px, double py) {
        const double x = px - 2, y = py - 2;
        // A ragged edge: the distance wobbles with noise that repeats per cell.
        const double d = earthDistance(o, x, y) + (cellNoise(x, y, 9, 21) - 0.5) * 7;
        Rgba c{};
        if (d > 0) {
            // The shadow the earth casts on the floor, deeper below and right.
            const double reach = 9;
            c = rgb(0x1A0E04, 0.55 * std::exp(-d / reach));
            return c;
        }
        c = earth(x, y);
        // The rim: crumbly lighter soil lit from the top left, darker where
        // the light does not reach, fading into the body of the earth.
        const double rim = std::clamp(1 + d / 9, 0.0, 1.0);
        const double dx = earthDistance(o, x + 1, y) - earthDistance(o, x - 1, y);
        const double dy = earthDistance(o, x, y + 1) - earthDistance(o, x, y - 1);
        const double facing = -(dx * -0.6 + dy * -0.8) / std::max(std::hypot(dx, dy), 1e-6);
        over(c, rgb(0xC89A62, 0.5), rim * std::clamp(-facing, 0.0, 1.0));
        over(c, rgb(0x1E1208, 0.45), rim * std::clamp(facing, 0.0, 1.0));
        over(c, rgb(0xE0B888, 0.35), std::clamp(1 + d / 2.2, 0.0, 1.0) * (cellNoise(x, y, 26, 22) > 0.45 ? 1 : 0.3));
        c.a = fill(d, 1.2);
        return c;
    };
}

// ---- statues -------------------------------------------------------------------------------

// A statue: its silhouette (signed distance, negative inside) and its carved
// grooves (distance to the nearest groove line), in pixels of its picture.
struct StatueShape {
    int columns, rows;
    std::function<double(double, double)> silhouette;
    std::function<double(double, double)> grooves;
};

double segment(double x, double y, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
    const double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(wx - vx * t, wy - vy * t);
}

// The distance to the nearest of the segments, each {ax, ay, bx, by}.
double nearestSegment(double x, double y, std::initializer_list<std::array<double, 4>> segments) {
    double d = std::numeric_limits<double>::infinity();
    for (const auto& [ax, ay, bx, by] : segments) d = std::min(d, segment(x, y, ax, ay, bx, by));
    return d;
}

// 1 x 1: a round idol head on a low plinth.
StatueShape idol() {
    return {1, 1,
            [](double x, double y) {
                const double head = ellipse(x, y, 52, 42, 28, 32);
                const double ears = std::min(ellipse(x, y, 24, 44, 7, 11), ellipse(x, y, 80, 44, 7, 11));
                const double neck = roundedBox(x, y, 52, 76, 14, 8, 3);
                const double plinth = roundedBox(x, y, 52, 86, 32, 9, 3);
                return std::min(std::min(head, ears), std::min(neck, plinth));
            },
            [](double x, double y) {
                return nearestSegment(x, y,
                                      {{39, 38, 47, 38},
                                       {57, 38, 65, 38},
                                       {52, 42, 50, 54},
                                       {44, 61, 60, 61},
                                       {30, 22, 74, 22},
                                       {24, 86, 80, 86}});
            }};
}

// 1 x 2: a standing figure with folded arms.
StatueShape figure() {
    return {1, 2,
            [](double x, double y) {
                const double head = ellipse(x, y, 52, 34, 17, 20);
                const double neck = roundedBox(x, y, 52, 56, 8, 8, 2);
                const double body = roundedBox(x, y, 52, 108, 24, 52, 12);
                const double base = roundedBox(x, y, 52, 170, 30, 12, 3);
                return std::min(std::min(head, neck), std::min(body, base));
            },
            [](double x, double y) {
                return nearestSegment(x, y,
                                      {{44, 32, 49, 32},
                                       {55, 32, 60, 32},
                                       {46, 44, 58, 44},
                                       {32, 84, 72, 96},
                                       {32, 96, 72, 84},
                                       {52, 120, 52, 158},
                                       {40, 124, 38, 156},
                                       {64, 124, 66, 156},
                                       {24, 166, 80, 166}});
            }};
}

// 2 x 1: a lion at rest, its head to the right.
StatueShape lion() {
    return {2, 1,
            [](double x, double y) {
                const double body = roundedBox(x, y, 92, 60, 58, 20, 18);
                const double haunch = ellipse(x, y, 52, 56, 24, 22);
                const double mane = ellipse(x, y, 150, 42, 26, 28);
                const double paws = roundedBox(x, y, 166, 76, 28, 7, 6);
                const double tail = segment(x, y, 32, 70, 14, 80) - 5;
                const double base = roundedBox(x, y, 100, 86, 92, 8, 3);
                return std::min(std::min(std::min(body, haunch), std::min(mane, paws)), std::min(tail, base));
            },
            [](double x, double y) {
                double g = std::abs(ellipse(x, y, 156, 44, 15, 17));
                g = std::min(g, nearestSegment(x, y,
                                               {{156, 38, 164, 38},
                                                {162, 50, 168, 54},
                                                {150, 70, 150, 82},
                                                {176, 70, 176, 82},
                                                {42, 72, 70, 72},
                                                {84, 46, 118, 46},
                                                {88, 54, 114, 54},
                                                {10, 86, 190, 86}}));
                return g;
            }};
}

// 2 x 2: a great head in a striped headcloth.
StatueShape greatHead() {
    return {2, 2,
            [](double x, double y) {
                const double cloth = roundedBox(x, y, 104, 98, 70, 66, 34);
                const double face = ellipse(x, y, 104, 104, 42, 56);
                const double chest = roundedBox(x, y, 104, 176, 78, 18, 10);
                return std::min(std::min(cloth, face), chest);
            },
            [](double x, double y) {
                const double face = ellipse(x, y, 104, 104, 42, 56);
                double g = std::abs(face);
                // The cloth's stripes outside the face.
                if (face > 2 && roundedBox(x, y, 104, 98, 70, 66, 34) < 0) {
                    const double stripe = std::fmod(std::hypot(x - 104, (y - 60) * 0.8) + 200, 12.0);
                    g = std::min(g, std::abs(stripe - 6));
                }
                g = std::min(g, std::abs(ellipse(x, y, 89, 97, 8, 4)));
                g = std::min(g, std::abs(ellipse(x, y, 119, 97, 8, 4)));
                g = std::min(g, nearestSegment(x, y,
                                               {{82, 90, 96, 88},
                                                {112, 88, 126, 90},
                                                {104, 98, 98, 122},
                                                {98, 122, 110, 122},
                                                {92, 136, 116, 136},
                                                {98, 148, 98, 162},
                                                {110, 148, 110, 162},
                                                {30, 170, 178, 170}}));
                return g;
            }};
}

// 2 x 3: a crowned king on his throne.
StatueShape king() {
    return {2, 3,
            [](double x, double y) {
                const double crown = roundedBox(x, y, 104, 50, 22, 22, 6);
                const double head = ellipse(x, y, 104, 86, 22, 24);
                const double body = roundedBox(x, y, 104, 170, 40, 56, 16);
                const double throne = roundedBox(x, y, 104, 200, 76, 64, 10);
                const double back = roundedBox(x, y, 104, 128, 62, 30, 18);
                const double base = roundedBox(x, y, 104, 276, 92, 18, 4);
                return std::min(std::min(std::min(crown, head), std::min(body, throne)), std::min(back, base));
            },
            [](double x, double y) {
                double g = std::abs(roundedBox(x, y, 104, 170, 40, 56, 16));
                g = std::min(g, nearestSegment(x, y,
                                               {{82, 38, 126, 38},
                                                {94, 28, 94, 50},
                                                {114, 28, 114, 50},
                                                {94, 84, 100, 84},
                                                {108, 84, 114, 84},
                                                {96, 98, 112, 98},
                                                {70, 164, 138, 164},
                                                {104, 178, 104, 224},
                                                {14, 262, 194, 262}}));
                g = std::min(g, std::abs(roundedBox(x, y, 104, 200, 76, 64, 10) + 8));
                for (int k = 0; k < 5; ++k) g = std::min(g, std::abs(circle(x, y, 40 + 32 * k, 278, 4)));
                return g;
            }};
}

// Light from the top left.
constexpr double kLightX = -0.55, kLightY = -0.65, kLightZ = 0.52;

// Carved stone: a pillow of height rising from the silhouette's edge, lit
// from the top left, speckled, with dark grooves and a light lower lip; the
// found look adds a golden outline with a soft glow.
Shader statue(const StatueShape& s, bool found) {
    return [s, found](double px, double py) {
        // The shape is drawn 104 pixels a cell, placed 4 pixels in from the edge.
        const double x = px - 4, y = py - 4;
        const double d = s.silhouette(x, y);
        Rgba c{};
        if (found) {
            const double glow = std::exp(-std::max(d, 0.0) / 4.5);
            c = rgb(0xFFD860, 0.7 * glow);
            over(c, rgb(0xFFF2B0), fill(std::abs(d - 2.5) - 1.8));
        } else {
            c = rgb(0x000000, 0.35 * std::exp(-std::max(d - 2, 0.0) / 3) * (d > 0 ? 1 : 0));
        }
        if (d > 0.75) return c;
        // The height and its slope by differences.
        const auto height = [&](double hx, double hy) {
            return std::sqrt(std::clamp(-s.silhouette(hx, hy) / 10, 0.0, 1.0));
        };
        const double gx = (height(x + 1, y) - height(x - 1, y)) * 5, gy = (height(x, y + 1) - height(x, y - 1)) * 5;
        const double len = std::sqrt(gx * gx + gy * gy + 1);
        const double lambert = std::clamp((-gx * kLightX - gy * kLightY + kLightZ) / len, 0.0, 1.0);
        const double n = 0.7 * wrappedNoise(x, y, 24, 240, 31) + 0.3 * wrappedNoise(x, y, 64, 240, 32);
        Rgba stone = mix(rgb(0x8E8272), rgb(0xC2B59E), n);
        stone = mix(mix(rgb(0x3E362C), stone, 0.35 + 0.9 * lambert), rgb(0xF2E8D4), std::max(lambert - 0.85, 0.0) * 2);
        // Weathering: darker pits and lichen.
        over(stone, rgb(0x4A4236, 0.45), std::clamp((wrappedNoise(x, y, 40, 240, 33) - 0.7) * 5, 0.0, 1.0));
        over(stone, rgb(0x7A8A52, 0.25), std::clamp((wrappedNoise(x, y, 12, 240, 34) - 0.72) * 4, 0.0, 1.0));
        // Grooves: shade inside, lit lip just below and to the right.
        const double g = s.grooves(x, y);
        over(stone, rgb(0x2A231A, 0.7), fill(g - 1.3, 1.2));
        const double lip = s.grooves(x - 1.2, y - 1.5);
        over(stone, rgb(0xFFF6E4, 0.35), fill(lip - 1.2, 1.2) * (1 - fill(g - 1.3, 1.2)));
        if (found) over(stone, rgb(0xFFE9A0, 0.18));
        over(c, stone, fill(d, 1.0));
        return c;
    };
}

// ---- field ---------------------------------------------------------------------------------

// The dig's floor: sandstone slabs with sand in the joints.
Rgba field(double x, double y) {
    return boardField(x, y, 0xD2B27C, 0xBE9A62, 0xC6A46C, 0xAE8A54, [](Rgba& c, double px, double py) {
        over(c, rgb(0xF0DCAE, 0.22), std::clamp((wrappedNoise(px, py, 40, 880, 41) - 0.55) * 3, 0.0, 1.0));
        over(c, rgb(0x6E5030, 0.2), std::clamp((wrappedNoise(px, py, 70, 880, 42) - 0.55) * 2, 0.0, 1.0));
    });
}

AtlasPicture tile(const std::string& name, Openings o) {
    return {name, kCell + 4, kCell + 4, landTile(o)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_archeology_art FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // Each tile as the round shows it unturned (see the header).
    Openings none, center, side, road, turn, end;
    center.left = center.top = center.right = center.bottom = true;
    side.right = true;
    road.left = road.right = true;
    turn.right = turn.bottom = true;
    end.left = end.top = end.right = true;
    Openings sideR = side, sideL = side, side2 = side, turnSplit = turn;
    sideR.topLeft = true;
    sideL.bottomLeft = true;
    side2.topLeft = side2.bottomLeft = true;
    turnSplit.topLeft = true;
    Openings full1, full2, full2Split, full3, full4;
    full1.bottomLeft = true;
    full2.topLeft = full2.bottomLeft = true;
    full2Split.topLeft = full2Split.bottomRight = true;
    full3.topLeft = full3.bottomLeft = full3.bottomRight = true;
    full4.topLeft = full4.topRight = full4.bottomLeft = full4.bottomRight = true;
    const std::vector<AtlasPicture> tiles = {
        tile("full.png", none),
        tile("center.png", center),
        tile("side.png", side),
        tile("side_l.png", sideL),
        tile("side_r.png", sideR),
        tile("side_2.png", side2),
        tile("road.png", road),
        tile("turn.png", turn),
        tile("turn_split.png", turnSplit),
        tile("end.png", end),
        tile("full_1.png", full1),
        tile("full_2.png", full2),
        tile("full_2_split.png", full2Split),
        tile("full_3.png", full3),
        tile("full_4.png", full4),
    };

    const StatueShape shapes[] = {idol(), figure(), lion(), greatHead(), king()};
    std::vector<AtlasPicture> statues;
    for (int i = 0; i < 5; ++i) {
        const StatueShape& s = shapes[i];
        const int w = s.columns * kCell, h = s.rows * kCell;
        const std::string stem = "statue_" + std::to_string(i + 1);
        statues.push_back({stem + ".png", w, h, statue(s, false)});
        statues.push_back({stem + "_stroke.png", w, h, statue(s, true)});
    }

    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    render(pixels, 512, 0, 0, 512, 512, 2, [](double x, double y) { return field(x * 880 / 512, y * 880 / 512); });
    const bool ok = writePng((folder / "archeology_field.png").string(), 512, 512, pixels) &&
                    writeAtlas(folder, "archeology", 512, tiles) &&
                    writeAtlas(folder, "archeology_statues", 1024, statues);
    return ok ? 0 : 1;
}
