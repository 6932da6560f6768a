// Draws the puzzle hub's pictures into the working folder's textures/:
//   puzzle_background.png  the sky and the far valley behind the goddess
//                          (1920 x 1080): a clear sky paling to a warm haze,
//                          blue mountain ridges fading into it, a misty lake
//                          and the dark jungle hills in front
//   puzzle_screen_atlas.png/.txt
//       "right.png"             the blue and gold plate in the bottom right
//                               that holds the shop button
//       "play_colomn_bottom.png" the column the play button stands on: a
//                               slab with a socket for the button on a
//                               fluted shaft
//       "button1_*.png" .. "button3_*.png"   the stage buttons: carved stone
//                               tablets in sandstone, jade and slate, each
//                               "active", "hover", "pressed",
//                               "active_pressed" (the selected stage, lit
//                               with gold) and "inactive" (dull grey)
//       "update_notification.png" the collection's new-item mark
//       "1.png" .. "10.png"     a ten-frame loop of the pedestal of light
//                               under the disc: a glowing ring with beams
//                               and motes rising from it
// Usage: make_puzzle_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

double fbm(double x, double y) {
    double sum = 0, amp = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amp * valueNoise(x, y);
        x *= 2.03, y *= 2.03, amp *= 0.5;
    }
    return sum;
}

Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}

// ---- The sky and the valley (1920 x 1080).

constexpr double kHorizon = 700;

Rgba sky(double x, double y) {
    const double h = std::clamp(y / kHorizon, 0.0, 1.0);
    Rgba c = mix(rgb(0x2B6FC0), rgb(0x6FB2E6), smooth(0.0, 0.6, h));
    c = mix(c, rgb(0xCFE6EE), smooth(0.55, 0.92, h));
    c = mix(c, rgb(0xFFE2B0), smooth(0.85, 1.0, h));
    // The sun's warmth low behind the goddess.
    const double d = std::hypot((x - 960) / 1.6, y - 640);
    over(c, rgb(0xFFF1C8, 0.8), std::exp(-d / 240.0));
    // High thin veils of cloud.
    const double veil = fbm(x / 520.0, y / 70.0);
    over(c, rgb(0xFFFFFF, 0.35), smooth(0.5, 0.72, veil) * smooth(80, 260, y) * (1 - smooth(450, 640, y)));
    return c;
}

// The height of a ridge line at x: the base plus a few octaves of noise.
double ridge(double x, double base, double amplitude, double scale, double seed) {
    return base - amplitude * (fbm(x / scale + seed, seed * 3.1) - 0.3) * 2;
}

// A mountain layer: `tone` in front of `c` below its ridge, its crest
// catching the light, fading into the haze with distance (`haze` 0 near ..
// 1 far).
void mountains(Rgba& c, double x, double y, double base, double amplitude, double scale, double seed, Rgba tone,
               double haze) {
    const double top = ridge(x, base, amplitude, scale, seed);
    if (y < top - 1) return;
    Rgba body = mix(mix(tone, rgb(0xFFF0D0), 0.25), tone, smooth(top, top + 40, y));
    body = mix(body, rgb(0x0E2A3A), 0.2 * fbm(x / 90, y / 45) * smooth(top, top + 60, y));
    // Haze thickens towards the foot of the layer.
    body = mix(body, rgb(0xD8E8EE), haze * (0.6 + 0.4 * smooth(top, top + 160, y)));
    over(c, body, std::clamp(y - top + 0.5, 0.0, 1.0));
}

Rgba valley(double x, double y) {
    Rgba c = sky(x, y);
    mountains(c, x, y, 590, 150, 420, 1.7, rgb(0x6C8FB8), 0.55);
    mountains(c, x, y, 670, 90, 300, 4.2, rgb(0x4E7898), 0.4);
    // The lake from the mountains' feet, mirroring the pale sky, with ripples.
    if (y > kHorizon + 0.5) {
        Rgba water = mix(rgb(0xC8E0E6), rgb(0x4E7E9E), smooth(kHorizon, 900, y));
        const double ripple = std::sin(y * 0.9 + 6 * fbm(x / 90, y / 8));
        over(water, rgb(0xFFFFFF, 0.22), smooth(0.8, 1.0, ripple) * (1 - smooth(kHorizon, 920, y)));
        over(c, water);
    }
    // Mist over the water's far shore.
    over(c, rgb(0xF2F6F2, 0.5), std::exp(-std::abs(y - kHorizon) / 18) * (0.6 + 0.4 * fbm(x / 200, 3.3)));
    // The jungle hills in front, higher at the sides, their edges broken by
    // crowns of trees.
    const double crowns = 18 * std::abs(std::sin(x / 23.0)) + 14 * fbm(x / 40, 9.1);
    const double hill =
        930 - 170 * std::exp(-std::pow((x - 150) / 380, 2)) - 200 * std::exp(-std::pow((x - 1780) / 360, 2)) - crowns;
    if (y > hill - 1) {
        Rgba leaf = mix(rgb(0x3A7A40), rgb(0x12301E), smooth(hill, hill + 160, y));
        leaf = mix(leaf, rgb(0x081A10), 0.45 * fbm(x / 18, y / 18));
        leaf = mix(leaf, rgb(0xB8D8C8), 0.1 * (1 - smooth(hill, hill + 60, y)));
        over(c, leaf, std::clamp(y - hill + 0.5, 0.0, 1.0));
    }
    return c;
}

// ---- The plates.

// The blue body of the plates with their gold rim and a gold line inside it,
// as on the back button's plate.
Rgba bluePlate(double d, double y, double height) {
    Rgba body = mix(rgb(0x2C5BA6), rgb(0x0C2356), y / height);
    if (d > -6) body = goldRim(d, 6);
    if (d < -14 && d > -16.5) body = mix(body, rgb(0xE8C46A), 0.7);
    return body;
}

// A dark socket that a button sits in (d its distance).
void socket(Rgba& out, double d) {
    if (d < 0) over(out, rgb(0x050E24, 0.55));
    if (d < 0 && d > -5) over(out, rgb(0x000000, 0.3));
    if (d >= 0 && d < 2.5) over(out, rgb(0xFFE7A0, 0.55));
}

constexpr int kRightWidth = 480, kRightHeight = 270;

// Rises from the window's bottom edge; the shop button sits at (252, 108).
Rgba rightPlate(double x, double y) {
    Rgba out;
    const double d = roundedBox(x, y, 240, 322, 226, 316, 70);
    shadow(out, d, 10, 0.45);
    if (d > 0.5) return out;
    Rgba body = bluePlate(d, y, kRightHeight);
    // A row of small gold diamonds below the button.
    const double step = std::fmod(x + 1000 - 252, 36.0) - 18;
    if (d < -20 && std::abs(step) + std::abs(y - 222) < 7) body = mix(body, rgb(0xE8C46A), 0.85);
    over(out, body, fill(d));
    socket(out, roundedBox(x, y, 252, 108, 186, 72, 40));
    return out;
}

constexpr int kColumnWidth = 420, kColumnHeight = 440;

// The slab (its socket round the play button at (215, 84)) on a fluted shaft.
Rgba playColumn(double x, double y) {
    Rgba out;
    const double slab = roundedBox(x, y, 210, 88, 206, 84, 30);
    const double shaft = roundedBox(x, y, 210, 320, 132, 180, 6);
    shadow(out, std::min(slab, shaft), 10, 0.45);
    if (shaft < 0.5 && slab > 0) {
        const double u = (x - 78) / 264;
        Rgba stone = mix(rgb(0x244C8E), rgb(0x0A1C46), std::pow(std::abs(u - 0.4) * 1.6, 1.4));
        // Flutes: a light edge on each groove.
        const double flute = std::fmod(std::max(0.0, x - 78), 33.0);
        if (flute < 3) stone = mix(stone, rgb(0x7A9AD0), 0.35);
        if (flute > 29) stone = mix(stone, rgb(0x000000), 0.3);
        // Gold bands under the slab and lower down.
        if (std::abs(y - 186) < 8 || std::abs(y - 330) < 6) stone = goldRim(-std::abs(y - (y < 250 ? 186 : 330)), 8);
        if (shaft > -4) stone = mix(stone, rgb(0xE8C46A), 0.6);
        over(out, stone, fill(shaft));
    }
    if (slab < 0.5) {
        over(out, bluePlate(slab, y, 172), fill(slab));
        socket(out, roundedBox(x, y, 215, 86, 178, 64, 42));
    }
    return out;
}

// ---- The stage buttons.

struct Stone {
    uint32_t light, dark;
};

constexpr Stone kTints[3] = {{0xD8B67A, 0x7A5630}, {0x7CC0A0, 0x24584A}, {0x8EA6D0, 0x34466E}};

enum Look { kActive, kHover, kPressed, kSelected, kInactive };

// Wide enough for the longest mechanics name in the menu font at its full
// size on one line of the face, capitals and descenders inside the groove;
// no taller than the pitch of the rows in any window shape (108 pixels of
// the 1920-wide layout).
constexpr int kTabletWidth = 500, kTabletHeight = 104;
// Half the slab's width and height; the groove, the face and the gems keep
// their distances from its edges.
constexpr double kSlabHalf = kTabletWidth / 2.0 - 12, kSlabHalfHeight = 44;

// A carved stone tablet: a bevelled slab with a groove round its face and a
// little gem at each end; the caption is written across its middle.
Rgba tablet(double x, double y, const Stone& tint, Look look) {
    Rgba out;
    const double drop = look == kPressed || look == kSelected ? 2 : 0;
    const double cx = kTabletWidth / 2.0, cy = kTabletHeight / 2.0 + drop;
    const double d = roundedBox(x, y, cx, cy, kSlabHalf, kSlabHalfHeight, 14);
    if (look == kHover || look == kSelected) {
        Rgba halo = buttonHoverHalo(d);
        if (look == kSelected) halo = mix(halo, rgb(0xFFD070, halo.a), 0.5);
        over(out, halo);
    }
    if (look != kPressed) shadow(out, roundedBox(x, y - 4, cx, cy, kSlabHalf, kSlabHalfHeight, 14), 6, 0.45);
    if (d > 0.5) return out;
    const double t = (y - cy + kSlabHalfHeight) / (2 * kSlabHalfHeight);
    Rgba stone = mix(rgb(tint.light), rgb(tint.dark), t);
    stone = mix(stone, rgb(0x000000), 0.25 * fbm(x / 14, y / 14));
    stone = mix(stone, rgb(0xFFFFFF), 0.12 * smooth(0.6, 0.8, fbm(x / 5 + 3, y / 5)));
    // The bevel: light from the top left.
    if (d > -6) stone = mix(stone, (x - cx) * 0.2 + (y - cy) < 0 ? rgb(0xFFF6E0) : rgb(0x1A1008), 0.35 * (1 + d / 6));
    // The groove round the face.
    const double groove = std::abs(roundedBox(x, y, cx, cy, kSlabHalf - 14, kSlabHalfHeight - 12, 8)) - 1.6;
    if (groove < 0) stone = mix(stone, rgb(0x1A1008), 0.45);
    if (groove > 0 && groove < 1.6 && y > cy) stone = mix(stone, rgb(0xFFF6E0), 0.25);
    // The face behind the caption is a little darker so that the text reads.
    if (roundedBox(x, y, cx, cy, kSlabHalf - 16, kSlabHalfHeight - 14, 7) < 0) stone = mix(stone, rgb(0x1A1008), 0.22);
    // A gem at each end.
    for (const double gx : {cx - kSlabHalf + 7, cx + kSlabHalf - 7}) {
        const double g = std::abs(x - gx) + std::abs(y - cy) - 7;
        if (g < 0) {
            const Rgba gem = look == kSelected ? rgb(0xFFF2B0) : rgb(0xE8B64A);
            stone = mix(gem, rgb(0x6A4010), (y - cy + 7) / 14);
        }
    }
    switch (look) {
        case kHover:
            stone = mix(stone, rgb(0xFFF4D8), 0.16);
            break;
        case kPressed:
            stone = mix(stone, rgb(0x000000), 0.22);
            break;
        case kSelected:
            stone = mix(stone, rgb(0xFFE6A0), 0.18);
            if (d > -3.5) stone = goldRim(d, 3.5);
            break;
        case kInactive: {
            const double grey = 0.3 * stone.r + 0.55 * stone.g + 0.15 * stone.b;
            stone = mix(Rgba{grey, grey, grey, 1}, rgb(0x40444A), 0.35);
            break;
        }
        case kActive:
            break;
    }
    over(out, stone, fill(d));
    return out;
}

// ---- The marks and the light.

// A red enamel drop in a gold ring with a white "!".
Rgba notification(double x, double y) {
    Rgba out;
    const double d = circle(x, y, 24, 24, 19);
    shadow(out, circle(x, y - 2, 24, 24, 19), 4, 0.5);
    if (d > 0.5) return out;
    Rgba body = mix(rgb(0xFF7A52), rgb(0xA8200E), (y - 5) / 38);
    if (d > -3.5) body = goldRim(d, 3.5);
    const double mark = std::min(capsule(x, y, 24, 14, 24, 26, 3), circle(x, y, 24, 33.5, 3));
    if (mark < 0.5) body = mix(body, rgb(0xFFFFFF), fill(mark));
    over(out, body, fill(d));
    return out;
}

constexpr int kLightWidth = 440, kLightHeight = 240, kLightFrames = 10;

// Frame `frame` of the loop (phase 0 .. 1 over the ten frames): a warm ring
// of light lying under the disc, a glow round it, beams standing on it that
// breathe, and motes rising through them; everything repeats after one loop.
Rgba pedestalLight(double x, double y, double phase) {
    constexpr double cx = 220, cy = 182, rx = 160, ry = 36;
    const Rgba warm = rgb(0xFFE6A0);
    double light = 0;
    // The glow round the ring.
    const double e = std::hypot((x - cx) / (rx * 1.25), (y - cy) / (ry * 1.6));
    light += 0.55 * std::exp(-std::pow(e, 2) * 2.2);
    // The ring, with a bright arc running round it.
    const double ring = std::abs(std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * ry;
    const double angle = std::atan2((y - cy) / ry, (x - cx) / rx);
    const double run = 0.5 + 0.5 * std::cos(angle - 2 * kPi * phase);
    light += (0.55 + 0.45 * run) * std::exp(-ring * ring / 6);
    // Beams standing on the ring, each breathing on its own beat.
    for (int i = 0; i < 7; ++i) {
        const double bx = cx + rx * 0.85 * std::sin(kPi * (i - 3) / 7.5);
        const double width = 10 + 5 * (i % 3);
        const double beat = 0.5 + 0.5 * std::sin(2 * kPi * (phase + i * 0.37));
        const double along = std::clamp((cy - y) / 160, 0.0, 1.0);
        if (y < cy + 6)
            light += 0.4 * beat * std::exp(-std::pow((x - bx) / width, 2)) * (1 - along) * smooth(cy + 6, cy - 6, y);
    }
    // Motes rising and fading, each on its own track.
    for (int i = 0; i < 14; ++i) {
        const double track = sineHash(i, 1.5);
        const double rise = std::fmod(phase + sineHash(i, 7.3), 1.0);
        const double mx = cx + (track - 0.5) * rx * 1.7 + 6 * std::sin(2 * kPi * (rise + track));
        const double my = cy - 10 - rise * 150;
        const double fade = std::sin(kPi * rise);
        light += 0.9 * fade * std::exp(-(std::pow(x - mx, 2) + std::pow(y - my, 2)) / 9);
    }
    light = std::min(light, 1.0);
    return withAlpha(mix(warm, rgb(0xFFFFFF), light * light), light);
}

std::vector<AtlasPicture> screenPictures() {
    std::vector<AtlasPicture> out;
    out.push_back({"right.png", kRightWidth, kRightHeight, rightPlate});
    out.push_back({"play_colomn_bottom.png", kColumnWidth, kColumnHeight, playColumn});
    const struct {
        const char* suffix;
        Look look;
    } kLooks[] = {{"active", kActive},
                  {"hover", kHover},
                  {"pressed", kPressed},
                  {"active_pressed", kSelected},
                  {"inactive", kInactive}};
    for (int style = 1; style <= 3; ++style)
        for (const auto& [suffix, look] : kLooks) {
            const Stone tint = kTints[style - 1];
            out.push_back({"button" + std::to_string(style) + "_" + suffix + ".png", kTabletWidth, kTabletHeight,
                           [tint, look = look](double x, double y) { return tablet(x, y, tint, look); }});
        }
    out.push_back({"update_notification.png", 48, 48, notification});
    for (int frame = 1; frame <= kLightFrames; ++frame) {
        const double phase = (frame - 1.0) / kLightFrames;
        out.push_back({std::to_string(frame) + ".png", kLightWidth, kLightHeight,
                       [phase](double x, double y) { return pedestalLight(x, y, phase); }});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_puzzle_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writePicture(folder / "puzzle_background.png", 1920, 1080, 1, valley) &&
                    writeAtlas(folder, "puzzle_screen_atlas", 2048, screenPictures());
    if (!ok) {
        std::fprintf(stderr, "make_puzzle_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
