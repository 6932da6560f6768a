// Draws the story map's pictures into <output folder>/textures:
//   story_map.png  the painted landscape: a dawn sky over blue mountains,
//       jungle hills, a river, a sandy plateau with a trail that links the
//       seven totem pedestals in story order, the stone gate of the boss
//       (top left) and the central device with its seven crystal sockets.
//   story_totems.png  the seven carved stone totems (blue, green, orange,
//       purple, red, white, yellow across) in four looks (down): grey stone
//       at rest, grey with its colour's glow (hover), lit in its colour, lit
//       with a halo (hover). 144 x 256 each, edge to edge.
//   portal_selector.png  the soft golden ring over the gate.
//   story_atlas.png/.txt  the corner plate of the back button, the
//       foreground foliage and rocks, the title plate, the outro plate and
//       the outro button (film reel) in its normal, pressed and hover looks.
//   and the pictures of the map's animated scenes (EffectArt.h).
// Usage: make_story_map_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/storymap/EffectArt.h"
#include "tools/art/storymap/TotemArt.h"

using namespace artkit;
using namespace totemart;

namespace {

// Story order: purple, green, white, yellow, red, blue, orange.
const int kStoryOrder[7] = {3, 1, 5, 6, 4, 0, 2};
// The crystal sockets of the central device.
const double kSlotX[7] = {1200, 1050, 960, 926, 1410, 1250, 1404};
const double kSlotY[7] = {974, 870, 946, 894, 944, 870, 900};

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The landscape in reference pixels (1920 x 1080).
Rgba landscape(double x, double y) {
    const double u = x / 1920, v = y / 1080;
    // Sky: deep teal above, gold at the horizon, the sun right of centre.
    Rgba c = mix(rgb(0x1d3f66), rgb(0xf2c27a), smooth(0.0, 0.36, v));
    c = mix(c, rgb(0xfff1c8), 0.7 * std::exp(-std::pow((u - 0.62) * 5, 2) - std::pow((v - 0.27) * 9, 2)));
    // Clouds.
    const double cloud = smooth(0.55, 0.8, fbm(u * 6, v * 14)) * smooth(0.3, 0.05, v);
    c = mix(c, rgb(0xffe6c2), 0.35 * cloud);
    // Mountains, far and near.
    const double far = 0.30 - 0.08 * fbm(u * 5, 1.5) - 0.03 * std::sin(u * 9);
    if (v > far) c = mix(rgb(0x6d86a8), rgb(0x8aa0b8), 0.5 * fbm(u * 20, v * 20));
    const double near = 0.345 - 0.06 * fbm(u * 7 + 3, 2.5);
    if (v > near) c = mix(rgb(0x3f6a5c), rgb(0x2c5247), smooth(near, near + 0.1, v));
    // Jungle hills with tree crowns.
    const double hill = 0.40 - 0.03 * std::sin(u * 13 + 1) - 0.02 * fbm(u * 30, 4);
    if (v > hill) {
        const double crowns = fbm(u * 60, v * 40);
        c = mix(rgb(0x2f6b34), rgb(0x1a4a24), crowns);
        c = mix(c, rgb(0x7fb04a), 0.25 * smooth(0.6, 0.8, crowns));
    }
    // The plateau: sand and grass, lit from the sun.
    const double ground = 0.445 + 0.015 * std::sin(u * 7);
    if (v > ground) {
        const double grass = fbm(u * 14, v * 10);
        c = mix(rgb(0xd9b77a), rgb(0x8fa44c), smooth(0.45, 0.7, grass));
        c = mix(c, rgb(0xb08a52), 0.3 * fbm(u * 80, v * 60));
        c = mix(c, rgb(0x5a4026), 0.35 * smooth(0.6, 1.0, v));
        // The river, from the hills down the left third.
        const double river = 0.33 + 0.05 * std::sin(v * 9) + (v - 0.45) * 0.25;
        const double rd = std::abs(u - river) * 1920;
        const double width = 10 + 40 * (v - ground);
        if (rd < width + 6) c = mix(c, rgb(0x6b5a3a), 0.6);
        if (rd < width) {
            c = mix(rgb(0x3f8fb8), rgb(0x9fd8f0), 0.5 * std::sin(v * 120 + u * 40) * 0.5 + 0.25);
            c = mix(c, rgb(0xffffff), 0.25 * smooth(0.7, 1.0, noise(x * 0.05, y * 0.2)));
        }
    }
    // The trail between the totems in story order, and on to the device.
    double trail = 1e9;
    for (int i = 0; i + 1 < 7; ++i) {
        const int a = kStoryOrder[i], b = kStoryOrder[i + 1];
        trail = std::min(trail, segmentDistance(x, y, kTotemX[a], kTotemY[a] + 120, kTotemX[b], kTotemY[b] + 120));
    }
    trail = std::min(trail, segmentDistance(x, y, kTotemX[6], kTotemY[6] + 120, 1170, 900));
    if (v > ground) {
        const double edge = 16 + 6 * noise(x * 0.05, y * 0.05);
        c = mix(c, rgb(0xe8cf98), 0.75 * fill(trail - edge, 3));
        if (trail < edge) c = mix(c, rgb(0xc8a870), 0.3 * noise(x * 0.2, y * 0.2));
    }
    // The stone gate of the boss, top left, in the hills.
    {
        const double gx = 560, gy = 215;
        const double outer = roundedBox(x, y, gx, gy + 30, 110, 125, 100);
        const double inner = roundedBox(x, y, gx, gy + 52, 68, 108, 68);
        if (outer < 0 && inner > 0) {
            Rgba stone = mix(rgb(0x8d8a80), rgb(0x4f4c46), smooth(gy - 100, gy + 150, y));
            stone = mix(stone, rgb(0x2e2c28), 0.35 * fbm(x * 0.05, y * 0.05));
            // Carved rings and the seams of the blocks.
            if (std::fmod(std::atan2(y - gy - 60, x - gx) * 8 / kPi + 16, 1.0) < 0.06)
                stone = mix(stone, rgb(0x24221e), 0.6);
            if (inner < 6) stone = mix(stone, rgb(0x1c1a18), 0.6);
            if (outer > -5) stone = mix(stone, rgb(0xcfc8b4), 0.4);
            over(c, stone, fill(outer) * fill(-inner));
        }
        if (inner < 0) over(c, mix(rgb(0x2a2440), rgb(0x12101c), smooth(gy - 60, gy + 150, y)), fill(inner));
        // Its steps.
        for (int s = 0; s < 3; ++s) {
            const double box = roundedBox(x, y, gx, gy + 158 + s * 14, 124 + s * 22, 8, 3);
            over(c, mix(rgb(0x9a968a), rgb(0x5e5a52), s / 3.0), fill(box));
        }
    }
    // Pedestals under the totems.
    for (int t = 0; t < 7; ++t) {
        const double px = kTotemX[t], py = kTotemY[t] + 118;
        const double shadow = std::hypot((x - px - 18) / 120, (y - py - 8) / 34);
        c = mix(c, rgb(0x1c140c), 0.45 * smooth(1.0, 0.4, shadow));
        const double top = std::hypot((x - px) / 86, (y - py) / 24);
        const double side = roundedBox(x, y, px, py + 12, 86, 14, 8);
        if (side < 0 || top < 1) {
            Rgba stone = mix(rgb(0xa8a294), rgb(0x5a554c), smooth(py - 20, py + 26, y));
            if (top < 1) stone = mix(rgb(0xc9c2b0), rgb(0x958e7e), top);
            over(c, stone, top < 1 ? fill((top - 1) * 24) : fill(side));
        }
    }
    // The central device: a carved stone crescent with seven sockets.
    {
        const double dx = (x - 1168) / 330, dy = (y - 930) / 120;
        const double r = std::hypot(dx, dy);
        if (r < 1.0) {
            Rgba stone = mix(rgb(0xb9b2a0), rgb(0x6a6458), smooth(820, 1040, y));
            stone = mix(stone, rgb(0x3c3830), 0.3 * fbm(x * 0.04, y * 0.04));
            if (std::abs(r - 0.72) < 0.02 || std::abs(r - 0.95) < 0.015) stone = mix(stone, rgb(0xe8d9a0), 0.55);
            over(c, stone, fill((r - 1) * 120));
        }
        for (int s = 0; s < 7; ++s) {
            const double d = std::hypot((x - kSlotX[s]) / 26, (y - kSlotY[s] - 18) / 14);
            if (d < 1.25) {
                Rgba socket = d < 1 ? mix(rgb(0x15120e), rgb(kDeep[s]), 0.25 * (1 - d)) : rgb(kLight[s]);
                over(c, socket, d < 1 ? fill((d - 1) * 20) : 0.45 * fill((d - 1.25) * 20));
            }
        }
    }
    // Light from the sun over the land, and a vignette.
    c = mix(c, rgb(0xffe2a8), 0.12 * std::exp(-std::pow((u - 0.62) * 2.5, 2) - std::pow((v - 0.4) * 2.5, 2)));
    const double vig = std::pow((u - 0.5) * (u - 0.5) * 1.2 + (v - 0.5) * (v - 0.5), 1.3);
    c = mix(c, rgb(0x0c0804), std::clamp(vig * 1.6, 0.0, 0.65));
    c.a = 1;
    return c;
}

// A stone plate with a golden rim.
Rgba plate(double x, double y, double w, double h, double radius, uint32_t top, uint32_t low) {
    Rgba out;
    const double shadow = roundedBox(x, y - 5, w / 2, h / 2, w / 2 - 6, h / 2 - 6, radius);
    over(out, rgb(0x000000, 0.4 * std::clamp(1 - shadow / 8, 0.0, 1.0)));
    const double body = roundedBox(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 8, radius);
    if (body > 1) return out;
    const double t = std::clamp(y / h, 0.0, 1.0);
    Rgba face = mix(rgb(top), rgb(low), t);
    face = mix(face, rgb(0x1c1810), 0.2 * fbm(x * 0.08, y * 0.08));
    if (body > -8) face = mix(rgb(0xf6d77e), rgb(0x8c5f1e), t);
    if (body > -3) face = mix(face, rgb(0xfff3cc), 0.3 * (1 - t));
    if (body < -8 && body > -12) face = mix(face, rgb(0x0a0806), 0.5);
    over(out, face, fill(body));
    return out;
}

// Ferns and broad leaves, for the foreground pieces.
Rgba foliage(double x, double y, double w, double h, int seed) {
    Rgba out;
    for (int i = 0; i < 9; ++i) {
        const double bx = w * (0.08 + 0.11 * i + 0.03 * std::sin(seed + i * 3.1)), by = h;
        const double angle = -kPi / 2 + 0.9 * std::sin(seed * 1.7 + i * 2.3);
        const double len = h * (0.6 + 0.35 * hash(seed, i));
        const double dx = x - bx, dy = y - by;
        const double along = dx * std::cos(angle) + dy * std::sin(angle);
        const double across = -dx * std::sin(angle) + dy * std::cos(angle);
        if (along < 0 || along > len) continue;
        const double half = len * 0.16 * std::sin(kPi * along / len);
        const double d = std::abs(across - 0.08 * along * along / len) - half;
        if (d > 1) continue;
        Rgba leaf = mix(rgb(0x4f9a3c), rgb(0x1c4a1e), along / len * 0.6 + 0.3 * hash(i, seed));
        if (std::abs(across - 0.08 * along * along / len) < 1.2) leaf = mix(leaf, rgb(0xb8e07a), 0.5);
        over(out, leaf, fill(d));
    }
    return out;
}

Rgba rocks(double x, double y, double w, double h) {
    Rgba out = foliage(x, y, w, h * 0.9, 5);
    const double r1 = std::hypot((x - w * 0.35) / (w * 0.3), (y - h * 0.82) / (h * 0.3));
    const double r2 = std::hypot((x - w * 0.7) / (w * 0.22), (y - h * 0.86) / (h * 0.22));
    for (double r : {r1, r2})
        if (r < 1.05)
            over(out, mix(rgb(0xa49e8e), rgb(0x4c483e), std::clamp(r * 0.8 + (y / h - 0.7), 0.0, 1.0)),
                 fill((r - 1) * 40));
    return out;
}

// The corner plate that holds the back button: carved stone with vines.
Rgba corner(double x, double y) {
    constexpr double w = 420, h = 230;
    Rgba out;
    const double body = roundedBox(x, y, w / 2 - 40, h / 2 - 40, w / 2, h / 2, 70);
    if (body < 1) {
        Rgba stone = mix(rgb(0x8a8474), rgb(0x3e3a32), y / h);
        stone = mix(stone, rgb(0x26221c), 0.3 * fbm(x * 0.05, y * 0.05));
        if (body > -9) stone = mix(rgb(0xf2d27a), rgb(0x8c5f1e), y / h);
        over(out, stone, fill(body));
    }
    const double vine = std::abs(y - 40 - 30 * std::sin(x * 0.03)) - 5;
    if (vine < 1 && x < w - 50) over(out, rgb(0x3f7a2c), fill(vine));
    over(out, foliage(x - 250, y, 170, 210, 11));
    return out;
}

Rgba filmButton(double x, double y, int state) {
    constexpr double s = 128;
    Rgba out;
    if (state == 2) {
        const double g = std::exp(-std::pow(std::hypot(x - s / 2, y - s / 2) / 58, 2));
        over(out, rgb(0xfff0b0, 0.8 * g));
        return out;
    }
    const double disc = circle(x, y, s / 2, s / 2, 50);
    Rgba face = mix(rgb(0xf6d77e), rgb(0x9a6a20), y / s);
    if (state == 1) face = mix(rgb(0xc8a050), rgb(0x6a4a16), 1 - y / s);
    if (disc > -5) face = mix(face, rgb(0x3a2a10), 0.6);
    over(out, face, fill(disc));
    // The reel's holes round a play triangle.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        over(out, rgb(0x3a2a10), fill(circle(x, y, s / 2 + 32 * std::cos(a), s / 2 + 32 * std::sin(a), 8)));
    }
    const double px = x - s / 2 + 4, py = y - s / 2;
    const double tri = std::max({-px - 12, px * 0.5 + std::abs(py) * 0.866 - 10});
    over(out, rgb(0xffffff), fill(tri));
    return out;
}

Rgba selector(double x, double y) {
    const double d = std::hypot(x - 200, y - 200);
    const double ring = std::exp(-std::pow((d - 150) / 28, 2));
    const double core = 0.35 * std::exp(-std::pow(d / 120, 2));
    return rgb(0xffe7a0, std::clamp(ring + core, 0.0, 1.0));
}

bool writeEffectPictures(const std::filesystem::path& folder) {
    using namespace effectart;
    bool ok = true;
    for (int c = 0; c < 7; ++c)
        ok = writeEffectSheet(folder / ("story_fx_" + std::string(kColourNames[c]) + ".png"),
                              Tone{kLight[c], kDeep[c], c + 1}) &&
             ok;
    // The pictures all colours share.
    const AtlasPicture pictures[] = {
        {"story_comet", 128, 128, [](double x, double y) { return spark(x, y, 0xffe6a0); }},
        {"story_portal", 512, 256, portalSheet},
        {"story_insects", 256, 128, insects},
        {"story_mote", 64, 64, mote},
        {"story_sunray", 64, 256, sunray},
        {"story_sand", 256, 64, sand},
        {"story_vignette", 256, 144, vignette}};
    for (const AtlasPicture& p : pictures)
        ok = writePicture(folder / (p.name + ".png"), p.width, p.height, 3, p.shade) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_story_map_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // The landscape at two thirds of its layout size.
    const bool map = writePicture(folder / "story_map.png", 1280, 720, 2,
                                  [](double x, double y) { return landscape(x * 1.5, y * 1.5); });

    // The totems: colours across, looks down, on a 1024 x 1024 sheet.
    std::vector<uint8_t> sheet(1024u * 1024u * 4u, 0);
    for (int c = 0; c < 7; ++c)
        for (int look = 0; look < 4; ++look)
            render(sheet, 1024, c * kTotemW, look * kTotemH, kTotemW, kTotemH, 3,
                   [c, look](double x, double y) { return totem(x, y, c, look >= 2, look == 1 || look == 3); });
    const bool totems = writePng((folder / "story_totems.png").string(), 1024, 1024, sheet);

    const std::vector<AtlasPicture> atlas = {
        {"background_parts_1.png", 420, 230, corner},
        {"background_parts_2.png", 260, 120, [](double x, double y) { return rocks(x, y, 260, 120); }},
        {"background_parts_3.png", 300, 110, [](double x, double y) { return foliage(x, y, 300, 110, 3); }},
        {"background_parts_4.png", 520, 260, [](double x, double y) { return foliage(x, y, 520, 260, 7); }},
        {"screen_name_plate.png", 520, 150,
         [](double x, double y) { return plate(x, y, 520, 150, 40, 0x3e5a52, 0x18281f); }},
        {"back.png", 300, 180, [](double x, double y) { return plate(x, y, 300, 180, 40, 0x4a4436, 0x1e1a12); }},
        {"video_active.png", 128, 128, [](double x, double y) { return filmButton(x, y, 0); }},
        {"video_pressed.png", 128, 128, [](double x, double y) { return filmButton(x, y, 1); }},
        {"video_hover.png", 128, 128, [](double x, double y) { return filmButton(x, y, 2); }},
    };
    const bool ok = map && totems && writeAtlas(folder, "story_atlas", 2048, atlas) &&
                    writePicture(folder / "portal_selector.png", 400, 400, 2, selector);
    return ok && writeEffectPictures(folder) ? 0 : 1;
}
