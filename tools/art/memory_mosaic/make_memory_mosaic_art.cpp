// Draws what lies under and over the board's cells in two round modes into
// the working folder's textures/ (sizes in pixels of the 1920 x 1080 layout):
//   memory_cards.png/.txt      the memory cards a cell hides: the back
//                              ("Blank.png") and the faces "Yellow.png",
//                              "Blue.png", "Greem.png" and "Red.png"
//   mosaic_tiles.png/.txt      the ground tile over a mosaic cell ("1.png")
//                              and its crumbling frames "1.png" to "25.png"
//   mosaic_background_N.png    the hidden mosaic on the field (880 x 880),
//   mosaic_background_win_N.png  dusty, and finished with gilded joints
// Everything is drawn from signed distances with gradients, rims and a
// highlight, at 4 x 4 samples a pixel.
// Usage: make_memory_mosaic_art <working folder>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::fill;
using artkit::kPi;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;

// A hash of a cell to 0 .. 1, for the stone's speckle and the tesserae's tints.
double noise(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth value noise at a scale of `cell` pixels.
double smoothNoise(double x, double y, double cell, int salt) {
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = noise(ix, iy, salt), b = noise(ix + 1, iy, salt);
    const double c = noise(ix, iy + 1, salt), d = noise(ix + 1, iy + 1, salt);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// ---- the memory cards ---------------------------------------------------------------------------

constexpr int kCard = 100;

// The rim every card shares, with its drop shadow; `face` gets the distance
// to the card's inner face (negative inside).
Rgba cardFrame(double x, double y, double& face) {
    const double d = roundedBox(x, y, kCard / 2.0, kCard / 2.0, 46, 46, 12);
    Rgba c;
    over(c, rgb(0x000000, 0.35), fill(d - 2, 5));
    over(c, mix(rgb(0xF6E4B4), rgb(0x8A6428), y / kCard), fill(d));
    face = d + 5;
    return c;
}

Rgba cardGloss(double x, double y, double face, Rgba c) {
    // A soft sheen over the upper left of the face.
    const double sheen = std::clamp(1 - std::hypot(x - 28, y - 24) / 46, 0.0, 1.0);
    over(c, rgb(0xFFFFFF, 0.22 * sheen), fill(face));
    return c;
}

Rgba cardBack(double x, double y) {
    double face;
    Rgba c = cardFrame(x, y, face);
    over(c, mix(rgb(0x33405A), rgb(0x151A26), std::hypot(x - 50, y - 50) / 60), fill(face));
    // A gold line inset along the face and a diamond of leaves in the middle.
    const double inset = std::fabs(roundedBox(x, y, 50, 50, 35, 35, 7)) - 1.2;
    over(c, rgb(0xD8B466, 0.85), fill(inset) * fill(face));
    const double dx = std::fabs(x - 50), dy = std::fabs(y - 50);
    const double diamond = dx + dy - 24;
    over(c, rgb(0x22304A), fill(diamond));
    over(c, mix(rgb(0xF2D890), rgb(0xA07430), (y - 26) / 48), fill(std::fabs(diamond) - 1.6));
    const double inner = dx + dy - 12;
    over(c, mix(rgb(0xFFF0C0), rgb(0xC8943C), (y - 38) / 24), fill(inner));
    over(c, rgb(0xFFFFFF, 0.5), fill(std::max(inner, -(y - 50) + (x - 50))));
    for (const auto& [cx, cy] : std::array<std::pair<double, double>, 4>{{{22, 22}, {78, 22}, {22, 78}, {78, 78}}})
        over(c, mix(rgb(0xF6E0A0), rgb(0xA67A34), (y - cy + 4) / 8), fill(artkit::circle(x, y, cx, cy, 3.2)));
    return cardGloss(x, y, face, c);
}

struct CardColour {
    const char* name;
    uint32_t light, deep;
};

// The signed distance of each face's emblem, centred at (50, 50).
double emblem(int which, double x, double y) {
    const double u = x - 50, v = y - 50;
    switch (which) {
        case 0:  // yellow: a sun
            return std::min(artkit::circle(x, y, 50, 50, 14), artkit::star(x, y, 50, 50, 27, 15, 12) + 1);
        case 1: {  // blue: a drop, its point up
            const double round = artkit::circle(x, y, 50, 58, 17);
            const double width = 17 * std::pow(std::clamp((y - 22) / 36, 0.0, 1.0), 0.8);
            return std::min(round, std::max({std::fabs(u) - width, 22 - y, y - 58}));
        }
        case 2: {  // green: a leaf
            const double a = std::hypot(u + 14, v + 14) - 30, b = std::hypot(u - 14, v - 14) - 30;
            return std::max(a, b) + 1;
        }
        default: {  // red: a heart
            const double lobes = std::min(artkit::circle(x, y, 40, 42, 12), artkit::circle(x, y, 60, 42, 12));
            const double point = std::max((std::fabs(u) - (74 - y) * 0.72) * 0.8, 44 - y);
            return std::min(lobes, point);
        }
    }
}

Rgba cardFace(int which, const CardColour& colour, double x, double y) {
    double face;
    Rgba c = cardFrame(x, y, face);
    over(c, mix(rgb(0xFFF8E6), rgb(0xE8D6AE), y / kCard), fill(face));
    // A ring of the card's colour behind the emblem.
    over(c, mix(rgb(colour.light, 0.55), rgb(colour.deep, 0.35), std::hypot(x - 50, y - 50) / 36),
         fill(artkit::circle(x, y, 50, 50, 34)) * fill(face));
    over(c, rgb(colour.deep, 0.7), fill(std::fabs(artkit::circle(x, y, 50, 50, 34)) - 1.2));
    const double e = emblem(which, x, y);
    over(c, rgb(0x000000, 0.25), fill(emblem(which, x - 1.5, y - 2.5), 3));
    over(c, mix(rgb(colour.light), rgb(colour.deep), (y - 26) / 50), fill(e));
    over(c, rgb(colour.deep), fill(std::fabs(e) - 1.0));
    // The emblem's highlight: its upper left lit.
    const double lit = std::max(e + 3, std::hypot(x - 42, y - 40) - 12);
    over(c, rgb(0xFFFFFF, 0.55), fill(lit, 3));
    return cardGloss(x, y, face, c);
}

// ---- the mosaic's ground tiles --------------------------------------------------------------------

constexpr int kTile = 104;

// The shards a tile breaks into: their seeds, where they fall to and when.
struct Shard {
    double sx, sy;     // seed
    double fallStart;  // progress when it starts to fall
    double driftX;     // sideways drift over the fall
    double spin;       // turn over the fall, radians
};

constexpr std::array<Shard, 8> kShards = {{{22, 20, 0.30, -10, -0.5},
                                           {62, 16, 0.42, 6, 0.6},
                                           {88, 40, 0.36, 14, 0.4},
                                           {40, 48, 0.55, -4, -0.3},
                                           {16, 72, 0.33, -12, 0.5},
                                           {70, 66, 0.48, 8, -0.6},
                                           {36, 90, 0.40, -6, 0.3},
                                           {90, 88, 0.60, 10, 0.5}}};

// The nearest shard of a point and how far it is inside (half the gap to the second nearest).
int shardOf(double x, double y, double& edge) {
    double best = 1e9, second = 1e9;
    int index = 0;
    for (size_t i = 0; i < kShards.size(); ++i) {
        const double d = std::hypot(x - kShards[i].sx, y - kShards[i].sy);
        if (d < best) {
            second = best;
            best = d;
            index = static_cast<int>(i);
        } else if (d < second) {
            second = d;
        }
    }
    edge = (second - best) / 2;
    return index;
}

// The whole tile's stone at a point: sandy ground with speckles and a bevel.
Rgba stone(double x, double y) {
    const double d = roundedBox(x, y, kTile / 2.0, kTile / 2.0, kTile / 2.0, kTile / 2.0, 6);
    if (d > 1) return {};
    const double grain = smoothNoise(x, y, 9, 1) * 0.6 + smoothNoise(x, y, 3, 2) * 0.4;
    Rgba c = mix(rgb(0xC9A878), rgb(0x8E6E48), 0.25 + grain * 0.6 + (x + y) / (4.0 * kTile));
    if (noise(static_cast<int>(x), static_cast<int>(y), 3) > 0.965) c = mix(c, rgb(0x5E4630), 0.5);
    // Bevel: light on the upper left edge, dark on the lower right.
    const double rim = std::clamp(-d / 6, 0.0, 1.0);
    const double side = ((kTile - x) + (kTile - y)) / (2.0 * kTile) - 0.5;
    c = mix(c, side > 0 ? rgb(0xF2DDB4) : rgb(0x4E3824), (1 - rim) * std::fabs(side) * 1.6);
    c.a = fill(d);
    return c;
}

// Frame `frame` (1 .. 25) of the crumbling tile: cracks open over the first
// third, then the shards drop and fade one after another.
artkit::Shader crumble(int frame) {
    const double p = (frame - 1) / 24.0;
    return [p](double x, double y) {
        Rgba out;
        // Dust rising from the breaking tile.
        if (p > 0.2) {
            const double dust = std::clamp(1 - std::hypot(x - 52, y - 70 + p * 20) / (30 + p * 40), 0.0, 1.0);
            over(out, rgb(0xD8C4A0, 0.2 * dust * std::sin(std::min(1.0, (p - 0.2) / 0.8) * kPi)));
        }
        for (int i = static_cast<int>(kShards.size()) - 1; i >= 0; --i) {
            const Shard& s = kShards[static_cast<size_t>(i)];
            const double fall = std::clamp((p - s.fallStart) / (1 - s.fallStart), 0.0, 1.0);
            if (fall >= 1) continue;
            const double drop = fall * fall * 70, turn = s.spin * fall, shrink = 1 - 0.35 * fall;
            // Back from the drawn point to the shard's place in the whole tile.
            const double px = x - s.sx - s.driftX * fall, py = y - s.sy - drop;
            const double c = std::cos(-turn), n = std::sin(-turn);
            const double ux = (px * c - py * n) / shrink + s.sx, uy = (px * n + py * c) / shrink + s.sy;
            double edge;
            if (shardOf(ux, uy, edge) != i) continue;
            const double crack = std::min(p * 3, 1.0) * 2.2;
            if (crack > 0 && edge < crack * 0.5) continue;
            Rgba c2 = stone(ux, uy);
            if (c2.a <= 0) continue;
            // The crack's shadowed lip.
            c2 =
                mix(c2, rgb(0x3E2A18), std::clamp(1 - (edge - crack * 0.5) / 3, 0.0, 1.0) * std::min(p * 4, 1.0) * 0.6);
            c2.a *= (1 - fall) * (crack > 0 ? fill(crack * 0.5 - edge + 0.5) : 1.0);
            over(out, c2);
        }
        return out;
    };
}

// ---- the mosaic pictures --------------------------------------------------------------------------

constexpr int kField = 880;

// The picture the tesserae show at a point: a sun over a lotus on a night-blue ground.
Rgba mosaicPicture(double x, double y, int number) {
    const double cx = kField / 2.0, cy = kField / 2.0 - 120;
    const double u = x - cx, v = y - cy, r = std::hypot(u, v), a = std::atan2(v, u);
    Rgba sky = mix(rgb(number % 2 ? 0x1D3A6E : 0x3A1D5E), rgb(0x0E1A34), std::clamp(r / 520, 0.0, 1.0));
    // Rays and the sun's rings.
    const double rays = std::cos(a * 16) * 0.5 + 0.5;
    if (r < 330) sky = mix(sky, rgb(0x2E5EA0), rays * std::clamp(1 - r / 330, 0.0, 1.0) * 0.8);
    Rgba c = sky;
    if (r < 115) c = mix(rgb(0xFFE27A), rgb(0xF0A030), r / 115);
    if (std::fabs(r - 134) < 9) c = rgb(0xE8B040);
    if (r > 150 && r < 230 && std::cos(a * 12) > 0.3 + (r - 150) / 110)
        c = mix(rgb(0xFFC850), rgb(0xE07A28), (r - 150) / 80);
    // The lotus below the sun: five pointed petals fanning up from its base.
    const double lx = x - cx, ly = y - (kField - 150.0);
    for (int k : {-2, 2, -1, 1, 0}) {
        const double ang = k * 0.45;
        const double ca = std::cos(ang), sa = std::sin(ang);
        const double px = lx * ca + ly * sa, py = -lx * sa + ly * ca;
        // A vesica: the overlap of two discs, pointed at both ends.
        const double petal = std::max(std::hypot(px - 60, py + 70) - 92, std::hypot(px + 60, py + 70) - 92);
        if (petal < 0 && py < 0) c = mix(rgb(k % 2 ? 0xF48AB0 : 0xFFB8D0), rgb(0xC03C70), std::fabs(px) / 40 + 0.1);
    }
    if (ly > 0 && ly < 40 && std::fabs(lx) < 260 - ly) c = mix(rgb(0x2E9A6A), rgb(0x145A3E), ly / 40);
    // A border band of alternating tiles.
    const double border = std::min(std::min(x, y), std::min(kField - x, kField - y));
    if (border < 34) c = (static_cast<int>(x / 44) + static_cast<int>(y / 44)) % 2 ? rgb(0xC8A050) : rgb(0x8C2A30);
    return c;
}

artkit::Shader mosaicField(int number, bool finished) {
    return [number, finished](double x, double y) {
        // Tesserae of 14 pixels, each row shifted by half, with a 2.5 pixel joint.
        const double t = 14;
        const int row = static_cast<int>(std::floor(y / t));
        const double sx = x + (row % 2 ? t / 2 : 0);
        const int col = static_cast<int>(std::floor(sx / t));
        const double fx = sx - col * t - t / 2, fy = y - row * t - t / 2;
        const double d = roundedBox(fx, fy, 0, 0, t / 2 - 1.25, t / 2 - 1.25, 3);
        const double cxp = (col + 0.5) * t - (row % 2 ? t / 2 : 0), cyp = (row + 0.5) * t;
        Rgba stoneColour = mosaicPicture(cxp, cyp, number);
        const double tint = noise(col, row, 7 + number) - 0.5;
        stoneColour = mix(stoneColour, tint > 0 ? rgb(0xFFFFFF) : rgb(0x000000), std::fabs(tint) * 0.18);
        // A small glaze highlight on each tessera's upper left.
        stoneColour = mix(stoneColour, rgb(0xFFFFFF), 0.25 * fill(std::hypot(fx + 4, fy + 4) - 3, 3));
        Rgba joint = finished ? mix(rgb(0xF6D27A), rgb(0xA8782E), (fy + t / 2) / t) : rgb(0x4A3C30);
        Rgba c = joint;
        over(c, stoneColour, fill(d));
        if (!finished) {
            // Dust and age: the hidden picture is dull and patchy.
            const double dust = smoothNoise(x, y, 60, 11);
            c = mix(c, rgb(0x8A7A64), 0.18 + 0.2 * dust);
        } else {
            // The finished mosaic glows from its middle.
            const double glow = std::clamp(1 - std::hypot(x - kField / 2.0, y - kField / 2.0 + 120) / 420, 0.0, 1.0);
            c = mix(c, rgb(0xFFF4D0), 0.18 * glow);
        }
        c.a = 1;
        return c;
    };
}

bool writeSheet(const std::filesystem::path& path, int size, const artkit::Shader& shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
    artkit::render(pixels, size, 0, 0, size, size, 2, shade);
    return artkit::writePng(path.string(), size, size, pixels);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_memory_mosaic_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const CardColour colours[] = {{"Yellow.png", 0xFFEE7A, 0xC88A0E},
                                  {"Blue.png", 0x7CC4FF, 0x1A4AA8},
                                  {"Greem.png", 0x9CF07A, 0x1E7A2A},
                                  {"Red.png", 0xFF8A7A, 0xA8141E}};
    std::vector<artkit::AtlasPicture> cards = {{"Blank.png", kCard, kCard, cardBack}};
    for (int i = 0; i < 4; ++i) {
        const CardColour colour = colours[i];
        cards.push_back(
            {colour.name, kCard, kCard, [i, colour](double x, double y) { return cardFace(i, colour, x, y); }});
    }
    bool ok = artkit::writeAtlas(folder, "memory_cards", 512, cards);

    std::vector<artkit::AtlasPicture> tiles;
    for (int frame = 1; frame <= 25; ++frame)
        tiles.push_back({std::to_string(frame) + ".png", kTile, kTile, crumble(frame)});
    ok = artkit::writeAtlas(folder, "mosaic_tiles", 1024, tiles) && ok;

    for (int number = 1; number <= 1; ++number) {
        ok = writeSheet(folder / ("mosaic_background_" + std::to_string(number) + ".png"), kField,
                        mosaicField(number, false)) &&
             ok;
        ok = writeSheet(folder / ("mosaic_background_win_" + std::to_string(number) + ".png"), kField,
                        mosaicField(number, true)) &&
             ok;
    }
    return ok ? 0 : 1;
}
