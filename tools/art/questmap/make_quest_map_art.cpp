// Draws the quest map's pictures into <output folder>/textures:
//   quest_atlas.png/.txt  the map's plates and the amulet:
//       "left.png", "right.png"   the carved stone plates of the top corners;
//                                 the left one holds the amulet's round bed
//       "screen_name_plate.png"   the title plate
//       "empty_slot.png"          the amulet: an ornate gold disc with two
//                                 empty medallion sockets
//       "only_green.png", "only_red.png", "red_green.png"   the same with the
//                                 good (green, left), the evil (red, right) or
//                                 both medallions set; with both, the amulet
//                                 is whole: its centre stone lights up and it
//                                 glows (the quest-complete popup shows it too)
//   quest_medallion_good_spawn_atlas, quest_medallion_evil_spawn_atlas
//       ("good0000.png" .. "good0060.png", "spawn0000.png" .. "spawn0060.png")
//       a medallion rising out of a column of light over its temple
//   quest_medallion_good_fly_atlas, quest_medallion_evil_fly_atlas
//       ("b0000.png" .. "b0060.png", "a0000.png" .. "a0060.png") the medallion
//       spinning and shrinking on its flight into its socket
//   quest_medallion_completed_1_atlas .. _3_atlas ("two0000.png" ..
//       "two0024.png", "two0025.png" .. "two0049.png", "two0050.png" ..
//       "two0060.png") both medallions spinning in their sockets, light
//       running into the centre stone, a flash, and the whole amulet
// The amulet pictures and the completion frames share one size and are drawn
// centred on the slot, the sockets where the flights end: the good one 35 to
// the left and 2 down, the evil one 50 to the right and 4 up. A medallion
// frame is centred on the medallion; the last spawn frame and the first
// flight frame match, as do the last flight frame and the medallion set in
// the amulet.
// Usage: make_quest_map_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

// The amulet pictures and the completion frames (layout pixels, square).
constexpr int kSlotSize = 240;
constexpr double kSlotCentre = kSlotSize / 2.0;
// The sockets from the slot's centre.
constexpr double kGoodSocketX = -35, kGoodSocketY = 2, kEvilSocketX = 50, kEvilSocketY = -4;
// The disc's centre lies between the sockets.
constexpr double kDiscX = (kGoodSocketX + kEvilSocketX) / 2, kDiscY = (kGoodSocketY + kEvilSocketY) / 2;
constexpr double kDiscRadius = 94, kRimWidth = 13, kSocketRadius = 34;
// A medallion in its socket, and as it leaves the light over its temple.
constexpr double kSetRadius = 30, kRisenRadius = 40;

// The medallion frames (square) and their count.
constexpr int kFrameSize = 120;
constexpr int kFrameCount = 61;
// Completion frames on each of the three sheets.
constexpr int kCompletionSplit[4] = {0, 25, 50, kFrameCount};

// Carved stone of the plates: a deep teal-grey.
constexpr uint32_t kStoneTop = 0x4a5a54, kStoneLow = 0x1e2824;

std::string frameName(const char* stem, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.png", stem, frame);
    return name;
}

// ---- the medallions ---------------------------------------------------------------------------

struct MedallionLook {
    bool good;
    double cx, cy, radius;
    double turn;  // about the vertical axis, radians; 0 shows the face
    double glow;  // 0 .. 1, a halo of the medallion's colour
};

// The medallion's face: green enamel with a gold four-pointed star (good) or
// red enamel with a gold crescent (evil), in a beaded gold rim, lit from the
// top left. (u, v) are relative to its centre, on a medallion of radius r.
Rgba medallionFace(double u, double v, double r, bool good) {
    const double d = std::hypot(u, v) - r, t = std::hypot(u + 0.35 * r, v + 0.35 * r) / (1.8 * r);
    Rgba face = good ? mix(rgb(0xa8ffb8), rgb(0x0a4a20), t) : mix(rgb(0xffa08a), rgb(0x600812), t);
    const double rim = 0.2 * r;
    if (d > -rim) return goldRim(d, rim);
    const double emblem = good ? star(u, v, 0, 0, 0.62 * r, 0.2 * r, 4)
                               : std::max(circle(u, v, 0, 0, 0.55 * r), -circle(u, v, 0.22 * r, -0.16 * r, 0.45 * r));
    if (emblem < 0.5) face = mix(face, goldRim(std::max(emblem, -0.12 * r), 0.12 * r), fill(emblem));
    const double gloss = ellipse(u, v, -0.3 * r, -0.42 * r, 0.45 * r, 0.22 * r);
    if (gloss < 0) face = mix(face, rgb(0xffffff), 0.4 * std::clamp(-gloss / (0.2 * r), 0.0, 1.0));
    return face;
}

// The plain gold back of a turning medallion.
Rgba medallionBack(double u, double v, double r) {
    const double d = std::hypot(u, v) - r;
    Rgba back = mix(rgb(0xe8c46a), rgb(0x7a5218), std::hypot(u + 0.3 * r, v + 0.3 * r) / (1.8 * r));
    if (d > -0.12 * r) back = goldRim(d, 0.12 * r);
    if (std::abs(std::hypot(u, v) - 0.5 * r) < 0.04 * r) back = mix(back, rgb(0x5a3a10), 0.5);
    return back;
}

void drawMedallion(Rgba& out, double x, double y, const MedallionLook& m) {
    if (m.glow > 0) {
        const double g = std::hypot(x - m.cx, y - m.cy) / (1.9 * m.radius);
        over(out, rgb(m.good ? 0xc8ffb0 : 0xffb080, m.glow * std::exp(-g * g * 3) * (1 - smooth(0.8, 1.0, g))));
    }
    const double side = std::cos(m.turn), width = std::max(std::abs(side), 0.06);
    // The edge shows as the coin turns: a darker disc behind, shifted sideways.
    const double edge = 0.12 * m.radius * std::sin(m.turn);
    const double ue = (x - m.cx + edge) / width, v = y - m.cy;
    const double edgeDistance = (std::hypot(ue, v) - m.radius) * width;
    if (edgeDistance < 1) over(out, mix(rgb(0x8a5c1c), rgb(0x3a2408), 0.5 + v / (2 * m.radius)), fill(edgeDistance));
    const double u = (x - m.cx) / width;
    const double d = (std::hypot(u, v) - m.radius) * width;
    if (d >= 1) return;
    const Rgba face = side >= 0 ? medallionFace(u, v, m.radius, m.good) : medallionBack(-u, v, m.radius);
    over(out, face, fill(d));
}

// ---- the amulet --------------------------------------------------------------------------------

struct AmuletLook {
    bool green = false, red = false;
    double wholeness = 0;  // 0 .. 1: the centre stone lit and the halo of the whole amulet
    double medallionTurn = 0, medallionGlow = 0;
};

// The socket of a medallion: a dark hollow in a gold bezel, its far wall lit.
void drawSocket(Rgba& face, double x, double y, double sx, double sy) {
    const double d = circle(x, y, sx, sy, kSocketRadius);
    if (d > 1) return;
    Rgba hollow =
        mix(rgb(0x0c1412), rgb(0x2c3a34), std::clamp((y - sy + kSocketRadius) / (2 * kSocketRadius), 0.0, 1.0));
    if (d > -5) hollow = goldRim(d, 5);
    face = mix(face, hollow, fill(d));
}

Rgba amulet(double x, double y, const AmuletLook& look) {
    const double cx = kSlotCentre + kDiscX, cy = kSlotCentre + kDiscY;
    Rgba out;
    const double r = std::hypot(x - cx, y - cy) / (kSlotSize / 2.0);
    if (look.wholeness > 0) {
        const double a = std::atan2(y - cy, x - cx);
        const double rays = std::pow(std::abs(std::cos(a * 6)), 8) * smooth(0.6, 0.8, r) * (1 - smooth(0.85, 1.0, r));
        const double halo = std::exp(-std::pow((r - 0.86) / 0.15, 2)) * (1 - smooth(0.93, 1.0, r));
        over(out, rgb(0xffe49a, look.wholeness * std::clamp(0.55 * rays + 0.85 * halo, 0.0, 1.0)));
    }
    // The ornate edge: sixteen gold points round the disc.
    const double points = star(x, y, cx, cy, kDiscRadius + 9, kDiscRadius - 2, 16);
    shadow(out, circle(x - 2, y - 6, cx, cy, kDiscRadius + 4), 10, 0.5);
    if (points < 1) over(out, goldRim(std::max(points, -4.0), 4), fill(points));
    const double disc = circle(x, y, cx, cy, kDiscRadius);
    if (disc >= 1) return out;

    Rgba face = goldRim(disc, kRimWidth);
    // Beads round the rim.
    const double a = std::atan2(y - cy, x - cx), step = kPi / 14, at = std::round(a / step) * step;
    const double mid = kDiscRadius - kRimWidth / 2;
    const double bead = circle(x, y, cx + mid * std::cos(at), cy + mid * std::sin(at), 3.2);
    if (bead < 1) face = mix(face, rgb(0xfff6d0), 0.65 * fill(bead, 2));
    if (disc < -kRimWidth) {
        // Dark carved stone with an engraved ring and rays.
        const double inner = std::hypot(x - cx, y - cy);
        face = mix(rgb(0x2e4a44), rgb(0x0e1c1a), (y - cy + kDiscRadius) / (2 * kDiscRadius));
        face = mix(face, rgb(0x061010), 0.35 * fractalNoise(x * 0.09, y * 0.09));
        if (std::abs(inner - (kDiscRadius - kRimWidth - 6)) < 1.2) face = mix(face, rgb(0xb88a3a), 0.7);
        const double ray = std::abs(std::sin(a * 12));
        if (inner > 50 && ray < 0.05) face = mix(face, rgb(0x8a6a2a), 0.5);
        if (disc > -kRimWidth - 3) face = mix(face, rgb(0x000000), 0.45);
    }
    // The centre stone between the sockets, lit when the amulet is whole.
    const double stone = star(x, y, cx, cy, 9, 5, 4);
    if (stone < 1) {
        Rgba s = mix(rgb(0x6a5020), rgb(0xfff8e0), look.wholeness);
        if (stone > -1.5) s = rgb(0x4a3208);
        face = mix(face, s, fill(stone));
    }
    const double goodX = kSlotCentre + kGoodSocketX, goodY = kSlotCentre + kGoodSocketY;
    const double evilX = kSlotCentre + kEvilSocketX, evilY = kSlotCentre + kEvilSocketY;
    drawSocket(face, x, y, goodX, goodY);
    drawSocket(face, x, y, evilX, evilY);
    over(out, face, fill(disc));
    if (look.green) drawMedallion(out, x, y, {true, goodX, goodY, kSetRadius, look.medallionTurn, look.medallionGlow});
    if (look.red) drawMedallion(out, x, y, {false, evilX, evilY, kSetRadius, look.medallionTurn, look.medallionGlow});
    if (look.wholeness > 0) {
        const double g = std::hypot(x - cx, y - cy) / 22;
        over(out, rgb(0xfffbe6, look.wholeness * 0.8 * std::exp(-g * g)));
    }
    return out;
}

// Frame t (0 .. 1) of the completion: the medallions glow and turn once,
// light runs from them into the centre stone, a flash fills the amulet and
// fades to the whole amulet ("red_green.png" at t = 1).
Rgba completion(double x, double y, double t) {
    const double spin = smooth(0.0, 0.45, t);
    AmuletLook look{true, true, smooth(0.45, 0.65, t), 2 * kPi * spin,
                    0.9 * smooth(0.0, 0.3, t) * (1 - smooth(0.5, 0.7, t))};
    Rgba out = amulet(x, y, look);
    const double cx = kSlotCentre + kDiscX, cy = kSlotCentre + kDiscY;
    // The light running in: a bright thread from each socket to the stone.
    const double run = smooth(0.2, 0.45, t) * (1 - smooth(0.5, 0.62, t));
    if (run > 0) {
        for (const double sx : {kGoodSocketX, kEvilSocketX}) {
            const double sy = sx < 0 ? kGoodSocketY : kEvilSocketY;
            const double d = capsule(x, y, kSlotCentre + sx, kSlotCentre + sy, cx, cy, 0);
            over(out, rgb(0xfff4c0, run * std::exp(-d * d / 12)));
        }
    }
    // The flash, peaking half way, with eight rays; it fades out before the
    // picture's edge.
    const double flash = std::exp(-std::pow((t - 0.5) / 0.09, 2));
    if (flash > 0.002) {
        const double r = std::hypot(x - cx, y - cy) / (kSlotSize / 2.0), a = std::atan2(y - cy, x - cx);
        const double rays = std::pow(std::abs(std::cos(a * 4)), 24) * std::exp(-r * 1.5);
        const double core = std::exp(-r * r * 5);
        over(out, rgb(0xfffdf0, flash * std::clamp(core + 0.8 * rays, 0.0, 1.0) * (1 - smooth(0.85, 1.0, r))));
    }
    return out;
}

// ---- the medallion frames ----------------------------------------------------------------------

// A little four-pointed glint.
void drawGlint(Rgba& out, double x, double y, double gx, double gy, double size, double strength) {
    const double dx = std::abs(x - gx) / size, dy = std::abs(y - gy) / size;
    const double spikes =
        std::max(std::exp(-dy * dy * 120) * std::max(0.0, 1 - dx), std::exp(-dx * dx * 120) * std::max(0.0, 1 - dy));
    over(out, rgb(0xffffff, std::clamp(strength * (spikes + std::exp(-(dx * dx + dy * dy) * 40)), 0.0, 1.0)));
}

// Frame t of a medallion rising out of a column of light over its temple.
Rgba spawnFrame(double x, double y, double t, bool good) {
    constexpr double c = kFrameSize / 2.0;
    Rgba out;
    const uint32_t tint = good ? 0xd8ffb8 : 0xffc090;
    const double beam = smooth(0.0, 0.2, t) * (1 - 0.7 * smooth(0.7, 1.0, t));
    const double across = (x - c) / (10 + 6 * smooth(0.0, 0.5, t));
    const double fade = smooth(kFrameSize, kFrameSize * 0.5, y) * smooth(0, 14, y);
    over(out, rgb(tint, 0.7 * beam * std::exp(-across * across) * fade));
    const double pool = std::hypot((x - c) / 40, (y - c - 40) / 12);
    over(out, rgb(tint, 0.6 * beam * std::exp(-pool * pool * 2)));
    // The medallion: out of the pool, growing and turning until it faces us.
    const double rise = smooth(0.12, 0.85, t);
    const double size = 0.3 + 0.7 * rise;
    const double alpha = smooth(0.1, 0.35, t);
    Rgba medallion;
    drawMedallion(medallion, x, y,
                  {good, c, c + 40 * (1 - rise), kRisenRadius * size, 3 * kPi * (1 - rise), 0.5 * size});
    over(out, medallion, alpha);
    for (int i = 0; i < 4; ++i) {
        const double a = t * 5 + i * kPi / 2, reach = 30 + 16 * std::sin(t * 9 + i);
        const double strength = std::max(0.0, std::sin(kPi * std::fmod(t * 3 + i * 0.25, 1.0))) * smooth(0.2, 0.4, t);
        drawGlint(out, x, y, c + reach * std::cos(a), c + reach * std::sin(a) * 0.8, 9, strength * (1 - t * 0.5));
    }
    return out;
}

// Frame t of the flight: two turns, shrinking to the size it has in its socket.
Rgba flightFrame(double x, double y, double t, bool good) {
    constexpr double c = kFrameSize / 2.0;
    Rgba out;
    const double radius = kRisenRadius + (kSetRadius - kRisenRadius) * t;
    drawMedallion(out, x, y, {good, c, c, radius, 4 * kPi * t, 0.5 * (1 - t)});
    return out;
}

// ---- the plates --------------------------------------------------------------------------------

// Leaves hanging from a vine, for the plates' edges.
void drawLeaves(Rgba& out, double x, double y, double ox, double oy, double length, int seed) {
    for (int i = 0; i < 5; ++i) {
        const double bx = ox + i * length / 5, by = oy + 6 * std::sin(i * 1.9 + seed);
        const double angle = kPi / 2 + 0.8 * std::sin(seed * 1.3 + i * 2.1);
        const double len = 26 + 12 * sineHash(seed, i);
        const double dx = x - bx, dy = y - by;
        const double along = dx * std::cos(angle) + dy * std::sin(angle);
        const double acrossLeaf = -dx * std::sin(angle) + dy * std::cos(angle);
        if (along < 0 || along > len) continue;
        const double d = std::abs(acrossLeaf) - len * 0.22 * std::sin(kPi * along / len);
        if (d > 1) continue;
        Rgba leaf = mix(rgb(0x5aa040), rgb(0x1c4a1e), along / len * 0.7 + 0.2 * sineHash(i, seed));
        if (std::abs(acrossLeaf) < 0.8) leaf = mix(leaf, rgb(0xb8e07a), 0.5);
        over(out, leaf, fill(d));
    }
}

// Carved stone with a gold edge, for the shape of signed distance `body`;
// `light` (0 .. 1) down the plate.
Rgba carvedStone(double x, double y, double body, double light) {
    Rgba stone = mix(rgb(kStoneTop), rgb(kStoneLow), light);
    stone = mix(stone, rgb(0x0c100e), 0.35 * fractalNoise(x * 0.05, y * 0.05));
    if (body > -9) stone = mix(rgb(0xf2d27a), rgb(0x8c5f1e), std::clamp(-body / 9, 0.0, 1.0) * 0.6 + 0.4 * light);
    if (body > -12 && body <= -9) stone = mix(stone, rgb(0x080a08), 0.55);
    return stone;
}

// The top-left corner plate (440 x 300): a slab from the corner with a
// rounded free corner, a vine along its edge and the amulet's round bed.
Rgba leftPlate(double x, double y) {
    constexpr double w = 440, h = 300;
    Rgba out;
    const double body = roundedBox(x, y, w / 2 - 60, h / 2 - 60, w / 2 + 40, h / 2 + 40, 110);
    shadow(out, body - 2, 12, 0.45);
    if (body < 1) {
        Rgba stone = carvedStone(x, y, body, y / h);
        // The amulet's bed: a hollow ring round the slot's place.
        const double bed = circle(x, y, 172 + kDiscX, 128 + kDiscY, kDiscRadius + 16);
        if (bed < 0) stone = mix(stone, rgb(0x060908), 0.55 + 0.2 * std::clamp(-bed / 20, 0.0, 1.0));
        if (std::abs(bed) < 3) stone = mix(rgb(0xf2d27a), rgb(0x8c5f1e), 0.5 + bed / 6);
        over(out, stone, fill(body));
    }
    const double vine = std::abs(body + 4 + 3 * std::sin(x * 0.05 + y * 0.05)) - 3;
    if (vine < 1 && x > 20 && y > 20) over(out, rgb(0x3f7a2c), fill(vine));
    drawLeaves(out, x, y, 250, 250, 150, 3);
    return out;
}

// The top-right corner plate (440 x 300), under the new-quest button.
Rgba rightPlate(double x, double y) {
    constexpr double w = 440, h = 300;
    const double mx = w - x;
    Rgba out;
    const double body = roundedBox(mx, y, w / 2 - 60, h / 2 - 80, w / 2 + 40, h / 2 + 20, 110);
    shadow(out, body - 2, 12, 0.45);
    if (body < 1) over(out, carvedStone(mx, y, body, y / h), fill(body));
    const double vine = std::abs(body + 4 + 3 * std::sin(mx * 0.05 + y * 0.05)) - 3;
    if (vine < 1 && mx > 20 && y > 20) over(out, rgb(0x3f7a2c), fill(vine));
    drawLeaves(out, x, y, 40, 220, 150, 7);
    return out;
}

// The title plate (520 x 150): a stone banner with a gold rim, a good and an
// evil medallion set into its ends.
Rgba titlePlate(double x, double y) {
    constexpr double w = 520, h = 150;
    Rgba out;
    shadow(out, roundedBox(x, y - 5, w / 2, h / 2, w / 2 - 30, h / 2 - 22, 40), 9, 0.4);
    const double body = roundedBox(x, y, w / 2, h / 2, w / 2 - 30, h / 2 - 24, 40);
    if (body < 1) over(out, carvedStone(x, y, body, y / h), fill(body));
    for (const double sx : {46.0, w - 46}) drawMedallion(out, x, y, {sx < w / 2, sx, h / 2, 18, 0, 0});
    return out;
}

// ---- writing -----------------------------------------------------------------------------------

// `count` frames of a shader of (x, y, t), t = frame / 60, each size x size,
// named by `stem`; 3 x 3 samples a pixel.
template <class Shade>
std::vector<AtlasFrame> drawFrames(const char* stem, int first, int last, int size, const Shade& shade) {
    std::vector<AtlasFrame> frames;
    for (int f = first; f < last; ++f) {
        AtlasFrame frame{frameName(stem, f), size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
        const double t = f / static_cast<double>(kFrameCount - 1);
        render(frame.rgba, size, 0, 0, size, size, 3, [&shade, t](double x, double y) { return shade(x, y, t); });
        frames.push_back(std::move(frame));
    }
    return frames;
}

bool writeMedallionAtlases(const std::filesystem::path& folder) {
    bool ok = true;
    for (const bool good : {true, false}) {
        const auto spawn = [good](double x, double y, double t) { return spawnFrame(x, y, t, good); };
        const auto flight = [good](double x, double y, double t) { return flightFrame(x, y, t, good); };
        const std::string side = good ? "good" : "evil";
        ok = ok &&
             writeAtlasFrames(folder, "quest_medallion_" + side + "_spawn_atlas", 2048,
                              drawFrames(good ? "good" : "spawn", 0, kFrameCount, kFrameSize, spawn)) &&
             writeAtlasFrames(folder, "quest_medallion_" + side + "_fly_atlas", 2048,
                              drawFrames(good ? "b" : "a", 0, kFrameCount, kFrameSize, flight));
    }
    for (int sheet = 0; sheet < 3; ++sheet)
        ok = ok && writeAtlasFrames(
                       folder, "quest_medallion_completed_" + std::to_string(sheet + 1) + "_atlas", 2048,
                       drawFrames("two", kCompletionSplit[sheet], kCompletionSplit[sheet + 1], kSlotSize, completion));
    return ok;
}

AtlasPicture slotPicture(const char* name, bool green, bool red) {
    AmuletLook look;
    look.green = green;
    look.red = red;
    look.wholeness = green && red ? 1 : 0;
    return {name, kSlotSize, kSlotSize, [look](double x, double y) { return amulet(x, y, look); }};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_quest_map_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const std::vector<AtlasPicture> plates = {
        {"left.png", 440, 300, leftPlate},
        {"right.png", 440, 300, rightPlate},
        {"screen_name_plate.png", 520, 150, titlePlate},
        slotPicture("empty_slot.png", false, false),
        slotPicture("only_green.png", true, false),
        slotPicture("only_red.png", false, true),
        slotPicture("red_green.png", true, true),
    };
    const bool ok = writeAtlas(folder, "quest_atlas", 1024, plates) && writeMedallionAtlases(folder);
    if (!ok) std::fprintf(stderr, "make_quest_map_art: can't write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
