// Draws the shop's pictures into <output folder>/textures:
//   shop_atlas.png/.txt  the carved wooden trays of the totems (seven
//       niches) and the bonuses (eight niches), the details plate and the
//       pedestal under the shown item, the ring icons, the level stars (big
//       and small, lit and empty), the niches' selection and hover lights,
//       the buy button and the small replay button with its frame.
//   shop_upgrades_atlas.png/.txt  the bonus chips (six colours, bright and
//       greyed), the locked items (eight bonuses, seven totems), the seven
//       locked totem heads of the tray, the crystal and hourglass upgrades by
//       level, and the temple's fence, skin and aura by level.
//   shop_bg_8x5.png, shop_bg_5x4.png  the backgrounds: the inside of a
//       jungle temple's market hall in warm torchlight, for wide and narrow
//       windows.
//   shop_glow.png, shop_glint.png, shop_crystal_glow.png, shop_shard.png,
//       shop_sand.png  the light the shop's scenes are made of: a warm glow,
//       a four-pointed glint, a cyan glow, a crystal splinter, a sand grain.
//   shop_frame_wood.png, shop_frame_leaves.png  the carved beam of the frame
//       round the window (repeating along its length) and the garland of
//       leaves hanging from it.
// Usage: make_shop_art <output folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

// The trays' geometry on the 1920 x 1080 layout: the niches start `inset`
// pixels in from the left and share the width less `margin`.
struct Tray {
    int width, height, columns;
    double inset, margin;
    double column() const { return (width - margin) / columns; }
};
constexpr Tray kTotemTray{1272, 280, 7, 24, 60};
constexpr Tray kBonusTray{1306, 280, 8, 44, 90};
constexpr int kPlateW = 560, kPlateH = 860, kPedestalW = 420, kPedestalH = 130;

// Carved dark wood: grain running along x, with darker rings.
Rgba wood(double x, double y, double light) {
    const double grain = valueNoise(x / 90, y / 7) * 0.6 + valueNoise(x / 23, y / 3) * 0.4;
    const double rings = 0.5 + 0.5 * std::sin(y / 5 + grain * 6);
    Rgba c = mix(rgb(0x5a3418), rgb(0x2b1608), grain * 0.7 + rings * 0.3);
    return mix(c, rgb(0x9a6a38), std::clamp(light, 0.0, 1.0) * 0.45);
}

// A gold-rimmed wooden board w x h with rounded corners and a drop shadow.
Rgba board(double x, double y, double w, double h, double radius) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    shadow(out, roundedBox(x, y - 7, cx, cy, cx - 9, cy - 9, radius), 9, 0.5);
    const double d = roundedBox(x, y, cx, cy, cx - 8, cy - 10, radius);
    if (d > 1) return out;
    Rgba face = wood(x, y, 1 - y / h);
    if (d > -9) face = goldRim(d, 9);
    over(out, face, fill(d));
    return out;
}

// A recessed niche: darker inside with an inner shadow on its top edge.
void niche(Rgba& c, double x, double y, double cx, double cy, double hw, double hh) {
    const double d = roundedBox(x, y, cx, cy, hw, hh, 18);
    if (d > 1) return;
    Rgba inside = mix(rgb(0x2a1a10), rgb(0x120a06), (y - cy + hh) / (2 * hh));
    inside = mix(inside, rgb(0x3a5a50), 0.25 * std::exp(-std::pow((y - cy) / hh, 2) * 2));
    over(c, inside, fill(d) * 0.92);
    const double lip = roundedBox(x, y + 3, cx, cy, hw, hh, 18);
    if (lip > 0 && d < 0) over(c, rgb(0x000000, 0.45), fill(-lip));
    if (std::abs(d) < 1.3) over(c, rgb(0xe2b866, 0.6), fill(std::abs(d) - 0.4));
}

// The trays of items: a board with a niche a column and a star groove.
Rgba tray(double x, double y, const Tray& t) {
    Rgba out = board(x, y, t.width, t.height, 30);
    if (out.a < 0.99) return out;
    const double w = t.column();
    const int c = std::clamp(static_cast<int>((x - t.inset) / w), 0, t.columns - 1);
    const double cx = t.inset + (c + 0.5) * w;
    niche(out, x, y, cx, 128, w / 2 - 9, 96);
    // The groove the level stars sit in.
    const double groove = roundedBox(x, y, cx, 209, w / 2 - 20, 17, 14);
    if (groove < 1) over(out, mix(rgb(0x1a0e06), rgb(0x3a2410), (y - 192) / 34), fill(groove) * 0.9);
    // Small gold studs between the niches.
    for (int k = 1; k < t.columns; ++k) {
        const double sx = t.inset + k * w;
        const double stud = circle(x, y, sx, 209, 5);
        if (stud < 1) over(out, mix(rgb(0xfff0b0), rgb(0x9a6a1c), (y - 204) / 10), fill(stud));
    }
    return out;
}

// The details plate: a tall board with a carved jade window at the top
// where the item shows and a price band below.
Rgba detailsPlate(double x, double y) {
    Rgba out = board(x, y, kPlateW, kPlateH, 40);
    if (out.a < 0.99) return out;
    const double window = roundedBox(x, y, kPlateW / 2.0, 300, 220, 175, 40);
    if (window < 1) {
        const double r = std::hypot((x - kPlateW / 2.0) / 220, (y - 320) / 175);
        Rgba glow = mix(rgb(0x2e6a5a), rgb(0x0c1c1a), std::clamp(r, 0.0, 1.0));
        over(out, glow, fill(window));
        if (window > -6) over(out, goldRim(window, 6), fill(window));
    }
    // The band the price is written on.
    const double band = roundedBox(x, y, kPlateW / 2.0, 635, 230, 55, 24);
    if (band < 1) over(out, mix(rgb(0x24140a), rgb(0x3e2512), (y - 580) / 110), fill(band) * 0.9);
    // Carved dots along the sides.
    for (double dy = 120; dy < kPlateH - 80; dy += 60)
        for (double dx : {26.0, kPlateW - 26.0}) {
            const double dot = circle(x, y, dx, dy, 4);
            if (dot < 1) over(out, rgb(0xd8aa52), fill(dot));
        }
    return out;
}

// The gold star shape with a dark edge; `lit` false draws an empty socket.
Rgba levelStar(double x, double y, double size, bool lit) {
    Rgba out;
    const double c = size / 2, outer = size * 0.46, inner = size * 0.2;
    shadow(out, star(x, y - size * 0.05, c, c, outer, inner, 5), size * 0.08, 0.4);
    const double d = star(x, y, c, c, outer, inner, 5);
    if (d > 1) return out;
    Rgba face = lit ? mix(rgb(0xfff6a8), rgb(0xe08a10), y / size) : mix(rgb(0x7a6a58), rgb(0x3a3028), y / size);
    if (d > -size * 0.06) face = lit ? mix(face, rgb(0x7a4400), 0.55) : mix(face, rgb(0xe0b868), 0.75);
    over(out, face, fill(d));
    if (lit) over(out, rgb(0xffffff, 0.35), fill(circle(x, y, c - size * 0.08, c - size * 0.12, size * 0.08), 3));
    return out;
}

// The pedestal the shown item stands on: a stone slab with four star sockets.
Rgba pedestal(double x, double y) {
    Rgba out;
    const double cx = kPedestalW / 2.0;
    shadow(out, roundedBox(x, y - 6, cx, 68, cx - 8, 54, 26), 8, 0.5);
    const double d = roundedBox(x, y, cx, 66, cx - 6, 52, 26);
    if (d > 1) return out;
    const double n = valueNoise(x / 14, y / 14);
    Rgba face = mix(mix(rgb(0x8a8372), rgb(0x4a4538), (y - 14) / 104), rgb(0x2a2620), n * 0.3);
    if (d > -7) face = goldRim(d, 7);
    over(out, face, fill(d));
    for (double fx : {0.2724, 0.4472, 0.622, 0.7967}) {
        const double socket = circle(x, y, fx * kPedestalW, 0.4369 * kPedestalH, 27);
        if (socket < 1) over(out, mix(rgb(0x1a140e), rgb(0x3a3024), (y - 30) / 54), fill(socket) * 0.85);
    }
    return out;
}

// A light ring (the game's money), size x size.
Rgba ringCoin(double x, double y, double size) {
    Rgba out;
    const double c = size / 2, r = size * 0.32, band = size * 0.12;
    over(out, rgb(0x000000, 0.35), fill(std::abs(circle(x, y - size * 0.04, c, c, r)) - band, 3));
    const double d = std::abs(circle(x, y, c, c, r)) - band;
    if (d < 1) {
        Rgba face = mix(rgb(0xfff4b8), rgb(0xd0841a), y / size);
        if (d > -size * 0.03) face = mix(face, rgb(0x6a3e0c), 0.5);
        over(out, face, fill(d));
    }
    const double gem = circle(x, y, c, c - r, size * 0.09);
    if (gem < 1) over(out, mix(rgb(0xb8fff0), rgb(0x1a9a88), (y - c + r + size * 0.09) / (size * 0.18)), fill(gem));
    over(out, rgb(0xffffff, 0.7), fill(circle(x, y, c - r * 0.7, c - r * 0.7, size * 0.04), 2));
    return out;
}

// The niches' lights: a soft column of light, warm when selected, pale when
// hovered.
Rgba slotLight(double x, double y, double w, double h, bool selected) {
    const double d = roundedBox(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 20);
    const double edge = std::clamp(1 - std::abs(d + 3) / 5, 0.0, 1.0);
    const double body = std::clamp(-d / 40, 0.0, 1.0) * (0.25 + 0.35 * (1 - y / h));
    const uint32_t hue = selected ? 0xffd070 : 0xc8f0ff;
    Rgba out = rgb(hue, std::max(edge * (selected ? 0.95 : 0.6), body * (selected ? 0.6 : 0.35)));
    if (d > 1) out.a = std::clamp(1 - d / 8, 0.0, 1.0) * (selected ? 0.5 : 0.3);
    return out;
}

// The buttons, w x h: an amber gem plate; state 0 normal, 1 disabled, 2
// pressed, 3 the hover halo.
Rgba gemButton(double x, double y, double w, double h, int state) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    const double body = roundedBox(x, y, cx, cy, cx - 6, cy - 6, cy - 6);
    if (state == 3) {
        over(out, artkit::buttonHoverHalo(body));
        return out;
    }
    shadow(out, roundedBox(x, y - 3, cx, cy, cx - 6, cy - 6, cy - 6), 5, 0.45);
    if (body > 1) return out;
    double t = std::clamp((y - 6) / (h - 12), 0.0, 1.0);
    if (state == 2) t = 1 - t * 0.6;
    Rgba face = state == 1 ? mix(rgb(0x8a857c), rgb(0x3c3934), t) : mix(rgb(0xffc85a), rgb(0x9a4a0a), t);
    if (body > -5) face = state == 1 ? mix(face, rgb(0x201c18), 0.5) : goldRim(body, 5);
    over(out, face, fill(body));
    if (state != 2)
        over(out, rgb(0xffffff, state == 1 ? 0.1 : 0.28),
             fill(roundedBox(x, y, cx, cy - h * 0.17, cx - 22, h * 0.14, h * 0.14), 6));
    return out;
}

// The replay sign: an arrow circling back, on a size x size button.
Rgba replayButton(double x, double y, int state) {
    constexpr double kSize = 64;
    Rgba out;
    const double c = kSize / 2 + (state == 2 ? 1 : 0);
    const double d = circle(x, y, c, c, 26);
    if (state == 3) {
        over(out, rgb(0xfff0b0, 0.8 * std::clamp(1 - std::abs(d) / 6, 0.0, 1.0)));
        return out;
    }
    if (d > 1) return out;
    Rgba face =
        state == 1 ? mix(rgb(0x7c7870), rgb(0x34302a), y / kSize) : mix(rgb(0x8ad8ff), rgb(0x1c5aa0), y / kSize);
    if (d > -3) face = state == 1 ? mix(face, rgb(0x1a1814), 0.5) : goldRim(d, 3);
    over(out, face, fill(d));
    const double a = std::atan2(y - c, x - c);
    double arrow = std::abs(std::hypot(x - c, y - c) - 12) - 3.2;
    if (a > -1.6 && a < -0.3) arrow = 1e9;
    // The arrow's head where the circle breaks off.
    arrow = std::min(arrow, std::abs(x - c - 4) + std::abs(y - c + 12) - 8);
    over(out, rgb(0xffffff, state == 1 ? 0.5 : 1), fill(arrow));
    return out;
}

Rgba replayFrame(double x, double y) {
    Rgba out;
    shadow(out, circle(x, y - 3, 48, 48, 40), 6, 0.45);
    const double d = circle(x, y, 48, 48, 40);
    if (d > 1) return out;
    Rgba face = wood(x, y, 0.3);
    if (d > -7) face = goldRim(d, 7);
    over(out, face, fill(d));
    return out;
}

// ---- The upgrades' pictures ----------------------------------------------

struct Hue {
    uint32_t light, deep;
};

// Greys a colour down to its brightness, a little darker.
Rgba desaturate(Rgba c) {
    const double l = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * 0.8;
    return {l, l, l, c.a};
}

// A faceted round gem chip, 160 x 160.
Rgba chip(double x, double y, Hue hue, bool grey) {
    constexpr double c = 80, r = 62;
    Rgba out;
    shadow(out, circle(x, y - 5, c, c, r), 8, 0.45);
    const double d = circle(x, y, c, c, r);
    if (d > 1) return out;
    const double a = std::atan2(y - c, x - c), rr = std::hypot(x - c, y - c) / r;
    const double facet = std::fmod(a + 2 * kPi, kPi / 4) / (kPi / 4);
    Rgba face = mix(rgb(hue.light), rgb(hue.deep), 0.35 + 0.5 * (y - c + r) / (2 * r));
    if (rr > 0.55) face = mix(face, facet < 0.5 ? rgb(hue.light) : rgb(hue.deep), 0.35);
    if (std::abs(rr - 0.55) < 0.02) face = mix(face, rgb(0xffffff), 0.4);
    if (d > -6) face = goldRim(d, 6);
    over(out, face, fill(d));
    over(out, rgb(0xffffff, 0.55), fill(ellipse(x, y, c - 18, c - 26, 20, 11), 6));
    if (grey) out = desaturate(out);
    return out;
}

// A padlock centred at (cx, cy), `s` high.
void padlock(Rgba& out, double x, double y, double cx, double cy, double s) {
    const double shackle = std::abs(roundedBox(x, y, cx, cy - s * 0.28, s * 0.22, s * 0.26, s * 0.22)) - s * 0.06;
    const double body = roundedBox(x, y, cx, cy + s * 0.1, s * 0.32, s * 0.24, s * 0.06);
    if (shackle < 1 && y < cy)
        over(out, mix(rgb(0xd8d8d0), rgb(0x6a6a64), (y - cy + s * 0.6) / (s * 0.6)), fill(shackle));
    if (body < 1) {
        Rgba face = mix(rgb(0xf2c860), rgb(0x8a5a10), (y - cy + s * 0.14) / (s * 0.48));
        if (body > -2.5) face = mix(face, rgb(0x3a2406), 0.6);
        over(out, face, fill(body));
        const double hole = std::min(circle(x, y, cx, cy + s * 0.06, s * 0.06),
                                     roundedBox(x, y, cx, cy + s * 0.16, s * 0.025, s * 0.08, 1));
        over(out, rgb(0x1a0e02), fill(hole));
    }
}

// The symbols of the bonuses, drawn light on a dark stone disc: a distance
// in a 200 x 200 picture round (100, 96).
double bonusSymbol(int bonus, double x, double y) {
    constexpr double c = 100;
    switch (bonus) {
        case 0:  // dynamite: three sticks and a fuse
            return std::min({roundedBox(x, y, c - 26, c + 6, 11, 40, 4), roundedBox(x, y, c, c + 2, 11, 44, 4),
                             roundedBox(x, y, c + 26, c + 6, 11, 40, 4), capsule(x, y, c, c - 42, c + 18, c - 62, 3)});
        case 1:  // crystals: a gem
            return std::max(roundedBox(x, y, c, c, 34, 44, 4), std::abs(x - c) * 1.2 + std::abs(y - c) * 0.9 - 46);
        case 2:  // one colour: a drop
            return std::min(circle(x, y, c, c + 14, 30),
                            std::max({std::abs(x - c) - (y - c + 46) * 0.5, y - c - 14, c - 46 - y}));
        case 3: {  // supermode: an hourglass between two caps
            const double glass = std::max(std::abs(x - c) - (4 + std::abs(y - c) * 0.75), std::abs(y - c) - 40);
            return std::min({glass, roundedBox(x, y, c, c - 44, 40, 5, 3), roundedBox(x, y, c, c + 44, 40, 5, 3)});
        }
        case 4: {  // extra time: a clock
            const double face = std::abs(circle(x, y, c, c, 40)) - 6;
            return std::min({face, capsule(x, y, c, c, c, c - 26, 4), capsule(x, y, c, c, c + 18, c + 8, 4)});
        }
        case 5:  // lightning: a bolt
            return std::min(capsule(x, y, c + 18, c - 46, c - 8, c + 4, 9),
                            capsule(x, y, c + 8, c - 4, c - 18, c + 46, 9));
        case 6:  // multiplier: an x with a 2 shaped by two arcs
            return std::min(
                {capsule(x, y, c - 40, c - 20, c - 6, c + 24, 6), capsule(x, y, c - 40, c + 24, c - 6, c - 20, 6),
                 std::abs(circle(x, y, c + 26, c - 8, 14)) - 5 + (y > c - 2 && x < c + 26 ? 1e9 : 0),
                 capsule(x, y, c + 38, c, c + 12, c + 24, 5), capsule(x, y, c + 12, c + 24, c + 42, c + 24, 5)});
        default:  // hint: an eye
            return std::min(std::abs(ellipse(x, y, c, c, 46, 24)) - 5, circle(x, y, c, c, 13));
    }
}

// A locked bonus, 200 x 200: its symbol carved into a grey stone disc, a
// padlock over it.
Rgba lockedBonus(double x, double y, int bonus) {
    Rgba out;
    shadow(out, circle(x, y - 5, 100, 96, 80), 8, 0.45);
    const double d = circle(x, y, 100, 96, 80);
    if (d < 1) {
        Rgba face = mix(rgb(0x6e6a62), rgb(0x2e2c28), (y - 16) / 160);
        face = mix(face, rgb(0x1a1816), valueNoise(x / 12, y / 12) * 0.25);
        if (d > -6) face = mix(rgb(0x9a968c), rgb(0x4a4640), -d / 6);
        over(out, face, fill(d));
        const double s = bonusSymbol(bonus, x, y);
        if (s < 1) over(out, rgb(0xa8a49a, 0.85), fill(s));
    }
    padlock(out, x, y, 146, 150, 60);
    return out;
}

// A totem head, w x h, of colour `hue`: a carved mask under a crest of
// three feathers, with a brow, eyes and a toothed mouth. A stone head keeps
// only a trace of its colour.
Rgba totemHead(double x, double y, double w, double h, Hue hue, bool stone) {
    Rgba out;
    const double cx = w / 2, k = w / 160;
    auto tint = [&](Rgba c) { return stone ? mix(desaturate(c), c, 0.3) : c; };
    // The crest behind the head.
    for (int f = -1; f <= 1; ++f) {
        const double fx = cx + f * 34 * k, fy = h * 0.2 + std::abs(f) * 10 * k;
        const double u = (x - fx) * std::cos(f * 0.35) - (y - fy) * std::sin(f * 0.35);
        const double v = (x - fx) * std::sin(f * 0.35) + (y - fy) * std::cos(f * 0.35);
        const double feather = ellipse(u, v, 0, 0, 15 * k, 40 * k);
        if (feather > 1) continue;
        Rgba c = mix(rgb(hue.light), rgb(hue.deep), (v + 40 * k) / (80 * k));
        if (std::abs(u) < 1.5 * k) c = mix(c, rgb(0x1a1008), 0.5);
        over(out, tint(c), fill(feather));
    }
    const double head = roundedBox(x, y, cx, h * 0.62, 56 * k, h * 0.32, 24 * k);
    shadow(out, head + 2, 8 * k, 0.45);
    if (head > 1) return out;
    Rgba face = mix(mix(rgb(0x9a9080), rgb(0x4a4438), (y - h * 0.3) / (h * 0.64)), rgb(hue.deep), 0.3);
    face = mix(tint(face), rgb(0x000000), valueNoise(x / (10 * k), y / (10 * k)) * 0.2);
    if (head > -4 * k) face = mix(face, rgb(0x1a1008), 0.45);
    over(out, face, fill(head));
    // The band across the forehead in the totem's colour.
    const double band = roundedBox(x, y, cx, h * 0.38, 52 * k, 7 * k, 3 * k);
    if (band < 1) over(out, tint(mix(rgb(hue.light), rgb(hue.deep), 0.4)), fill(band));
    const double brow = roundedBox(x, y, cx, h * 0.5, 46 * k, 4 * k, 3 * k);
    over(out, rgb(0x000000, 0.35), fill(brow));
    for (double side : {-1.0, 1.0}) {
        const double eye = ellipse(x, y, cx + side * 22 * k, h * 0.58, 13 * k, 8 * k);
        if (eye < 1) over(out, rgb(0x120c08), fill(eye));
    }
    const double mouth = roundedBox(x, y, cx, h * 0.8, 30 * k, 8 * k, 6 * k);
    over(out, rgb(0x120c08), fill(mouth));
    for (double tx = -20; tx <= 20; tx += 10)
        if (std::abs(x - cx - tx * k) < 2.5 * k && mouth < 0) over(out, rgb(0xe8e0c8, 0.8));
    return out;
}

// A locked totem, 220 x 260 (the details) or a locked head, 130 x 150 (the
// tray): the head in dull stone with its colour faintly left and a padlock.
Rgba lockedTotem(double x, double y, double w, double h, Hue hue) {
    Rgba out = totemHead(x, y, w, h, hue, true);
    padlock(out, x, y, w * 0.72, h * 0.82, h * 0.26);
    return out;
}

// The crystal upgrade, 180 x 180: a cluster of `level` + 1 gems on a rock,
// glowing more with each level; level 0 is the greyed first level.
Rgba crystals(double x, double y, int level) {
    const bool grey = level == 0;
    const int n = std::max(level, 1) + 1;
    Rgba out;
    const double rock = ellipse(x, y, 90, 150, 70, 20);
    shadow(out, rock + 4, 8, 0.4);
    over(out, mix(rgb(0x6a5a48), rgb(0x2a2218), (y - 130) / 40), fill(rock));
    for (int i = n - 1; i >= 0; --i) {
        const double off = (i - (n - 1) / 2.0) * 26, tall = 70 - std::abs(off) * 0.6 + (n - 2) * 6;
        const double gx = 90 + off, tilt = off * 0.01;
        const double u = (x - gx) - (y - 150) * tilt;
        const double gem = std::max(std::abs(u) - 14, std::max(y - 150, 150 - tall - y + std::abs(u) * 1.2));
        if (gem > 1) continue;
        Rgba face = mix(rgb(0xc8fff4), rgb(0x1a9ab8), (y - 150 + tall) / tall);
        if (u > 0) face = mix(face, rgb(0x0a4a6a), 0.3);
        if (gem > -2) face = mix(face, rgb(0xffffff), 0.5);
        over(out, face, fill(gem));
    }
    if (!grey && level > 1)
        over(out, rgb(0xc8fff8, 0.25 * (level - 1) / 3.0 * std::exp(-std::pow(std::hypot(x - 90, y - 110) / 60, 2))));
    if (grey) out = desaturate(out);
    return out;
}

// The supermode upgrade, 180 x 180: an hourglass in a gold stand whose sand
// glows brighter, with more ornaments, at each level.
Rgba hourglass(double x, double y, int level) {
    const bool grey = level == 0;
    level = std::max(level, 1);
    Rgba out;
    const double glass = std::max(std::abs(x - 90) - (8 + std::abs(y - 90) * 0.75), std::abs(y - 90) - 56);
    shadow(out, glass + 4, 8, 0.35);
    if (glass < 1) {
        over(out, rgb(0xd8f0ff, 0.35), fill(glass));
        const bool sand = (y > 90 + 56 - 14 - level * 6) || (y < 90 && y > 90 - 30 + level * 4);
        if (sand) over(out, mix(rgb(0xfff0a0), rgb(0xe08a20), (y - 34) / 112), fill(glass + 3));
        if (glass > -3) over(out, rgb(0xffffff, 0.6), fill(glass));
    }
    for (double cy : {28.0, 152.0}) {
        const double cap = roundedBox(x, y, 90, cy, 52, 9, 4);
        if (cap < 1) over(out, goldRim(cap, 9), fill(cap));
    }
    for (double px : {42.0, 138.0}) {
        const double post = roundedBox(x, y, px, 90, 5, 60, 3);
        if (post < 1) over(out, mix(rgb(0xf2d08a), rgb(0x8a5a18), std::abs(x - px) / 5), fill(post));
    }
    for (int g = 0; g < level - 1; ++g) {
        const double gem = circle(x, y, 62 + g * 28, 28, 5);
        if (gem < 1) over(out, rgb(0x4ae0c8), fill(gem));
    }
    if (level > 2)
        over(out, rgb(0xffe8a0, 0.2 * (level - 2) * std::exp(-std::pow(std::hypot(x - 90, y - 90) / 70, 2))));
    if (grey) out = desaturate(out);
    return out;
}

// The temple's fence by level, 220 x 220: palisade stakes, then stone posts,
// gold caps and gems as the level rises.
Rgba fence(double x, double y, int level) {
    Rgba out;
    const double ground = ellipse(x, y, 110, 176, 96, 22);
    over(out, mix(rgb(0x4a6a2a), rgb(0x1e3414), (y - 154) / 44), fill(ground));
    const int posts = 5;
    for (int i = 0; i < posts; ++i) {
        const double px = 30 + i * 40, top = 70 - (i % 2) * 8;
        const double post = level == 1
                                ? std::max(std::abs(x - px) - 9, std::max(top - y + std::abs(x - px) * 1.2, y - 176))
                                : roundedBox(x, y, px, (top + 176) / 2, 12, (176 - top) / 2, 3);
        if (post > 1) continue;
        Rgba face = level == 1 ? wood(x * 3, y / 3, 0.4) : mix(rgb(0xb8ad96), rgb(0x6a6250), (y - top) / 110);
        over(out, face, fill(post));
        if (level >= 3) {
            const double cap = roundedBox(x, y, px, top - 2, 15, 6, 3);
            if (cap < 1) over(out, goldRim(cap, 6), fill(cap));
        }
        if (level >= 4) {
            const double gem = circle(x, y, px, top + 24, 5);
            if (gem < 1) over(out, mix(rgb(0xa8fff0), rgb(0x10907c), (y - top - 19) / 10), fill(gem));
        }
    }
    // Rails between the posts.
    for (double ry : {100.0, 140.0}) {
        const double rail = roundedBox(x, y, 110, ry, 84, 5, 2);
        if (rail < 1)
            over(out, level >= 3 ? mix(rgb(0xf2d08a), rgb(0x8a5a18), (y - ry + 5) / 10) : wood(x, y * 4, 0.2),
                 fill(rail));
    }
    return out;
}

// The temple by skin level, 220 x 220: a stepped pyramid in bare stone, then
// with painted bands, gold edges and a glowing shrine.
Rgba ziggurat(double x, double y, int level) {
    Rgba out;
    for (int step = 0; step < 5; ++step) {
        const double half = 96 - step * 17, top = 186 - (step + 1) * 30;
        const double block = roundedBox(x, y, 110, top + 15, half, 15, 2);
        if (block > 1) continue;
        Rgba face = mix(rgb(0xc8b894), rgb(0x7a6a4e), (y - top) / 30);
        face = mix(face, rgb(0x3a3020), valueNoise(x / 8, y / 8) * 0.2);
        if (level >= 2 && std::abs(y - top - 15) < 4) face = mix(face, step % 2 ? rgb(0x2a9a8a) : rgb(0xc04a2a), 0.8);
        if (level >= 3 && block > -3) face = goldRim(block, 3);
        over(out, face, fill(block));
    }
    const double stairs = roundedBox(x, y, 110, 120, 12, 66, 1);
    if (stairs < 1) over(out, rgb(0x000000, 0.25), fill(stairs));
    const double shrine = roundedBox(x, y, 110, 26, 18, 14, 3);
    if (shrine < 1)
        over(out, level >= 4 ? mix(rgb(0xfff0a0), rgb(0xe0a020), (y - 12) / 28) : rgb(0x5a4a36), fill(shrine));
    if (level >= 4) over(out, rgb(0xfff0a0, 0.5 * std::exp(-std::pow(std::hypot(x - 110, y - 26) / 30, 2))));
    return out;
}

// The aura by level, 220 x 220: a magic ring of light round the temple's
// crown, with more runes and brighter light each level.
Rgba auraRing(double x, double y, int level) {
    Rgba out;
    const double r = std::hypot(x - 110, (y - 110) * 2.2);
    const double band = std::abs(r - 84) - (4 + level * 2);
    const double glow = std::exp(-std::pow((r - 84) / (14 + level * 6), 2));
    over(out, rgb(0x7af0ff, 0.25 + 0.15 * level), glow);
    if (band < 1) over(out, mix(rgb(0xe8ffff), rgb(0x4ac8e8), std::clamp(std::abs(r - 84) / 10, 0.0, 1.0)), fill(band));
    const int runes = 4 + level * 2;
    for (int i = 0; i < runes; ++i) {
        const double a = 2 * kPi * i / runes;
        const double rx = 110 + 84 * std::cos(a), ry = 110 + 84 * std::sin(a) / 2.2;
        const double rune = star(x, y, rx, ry, 9, 3, 4);
        if (rune < 1) over(out, rgb(0xffffff), fill(rune));
    }
    const double core = circle(x, y, 110, 110, 14 + level * 3);
    over(out, rgb(0xd8ffff, 0.3 + 0.1 * level), std::clamp(-core / 14, 0.0, 1.0));
    return out;
}

// ---- The backgrounds -----------------------------------------------------

// The jungle at dusk seen through the hall's arch: a glowing sky, hills far
// to near and the crowns of trees along the near ridge.
Rgba jungleView(double x, double y, double u, double v) {
    Rgba c = mix(rgb(0xffd08a), rgb(0x5a3a6a), std::clamp(0.95 - v * 1.5, 0.0, 1.0));
    c = mix(c, rgb(0xfff0c0), 0.5 * std::exp(-std::pow((u - 0.5) * 5, 2) - std::pow((v - 0.55) * 8, 2)));
    const double hills[3][3] = {{0.56, 0.03, 9.0}, {0.62, 0.04, 5.0}, {0.7, 0.05, 3.0}};
    const uint32_t near[3] = {0xa8849a, 0x3a5a3a, 0x1e3a22}, far[3] = {0x8a7090, 0x2e4a2e, 0x0e2012};
    for (int k = 0; k < 3; ++k) {
        double ridge = hills[k][0] - hills[k][1] * std::sin(u * hills[k][2] + k * 1.7);
        // Tree crowns break the near ridges.
        if (k > 0) ridge -= 0.03 * k * std::pow(std::abs(std::sin(u * 60 / k + k)), 0.5);
        if (v > ridge) c = mix(rgb(near[k]), rgb(far[k]), std::clamp((v - ridge) * 5, 0.0, 1.0));
    }
    c = mix(c, rgb(0x000000), 0.15 * valueNoise(x / 6, y / 6) * (v > 0.6 ? 1 : 0));
    return c;
}

// A painted frieze: a band of teal and red steps between gold lines.
void frieze(Rgba& c, double x, double v, double top, double height) {
    if (v < top || v > top + height) return;
    const double t = (v - top) / height;
    if (t < 0.12 || t > 0.88) {
        c = mix(rgb(0xf2cc78), rgb(0x8a5a1c), std::abs(t - 0.5) * 2 - 0.76);
        return;
    }
    const double step = std::fmod(x / 40, 2.0);
    const bool high = std::fmod(x / 20, 2.0) < 1 ? t > 0.5 : t < 0.5;
    c = mix(step < 1 ? rgb(0x1e7a6e) : rgb(0xa8321e), rgb(0x2a1408), high ? 0.55 : 0.0);
}

// A temple market hall in torchlight: a carved back wall of stone blocks
// with a great arch opening onto the jungle, pillars, warm light pooling
// round two torches and shelves of wares in the shadows.
Shader background(double w, double h) {
    return [w, h](double x, double y) {
        const double u = x / w, v = y / h, aspect = w / h;
        // Stone blocks of the back wall.
        const double bx = x / (w / 16), by = y / (h / 12);
        const double row = std::floor(by), col = std::floor(bx + (static_cast<int>(row) % 2) * 0.5);
        const double fx = bx + (static_cast<int>(row) % 2) * 0.5 - col, fy = by - row;
        const double tone = sineHash(col, row);
        Rgba c = mix(rgb(0x6a4a30), rgb(0x3a2618), tone * 0.6 + valueNoise(x / 30, y / 30) * 0.4);
        if (fx < 0.03 || fy < 0.05) c = mix(c, rgb(0x1a0e06), 0.6);
        // The arch onto the jungle at dusk, behind the title.
        const double ax = (u - 0.5) * aspect, ay = v - 0.46;
        const double archShape = ay < 0 ? std::hypot(ax, ay) - 0.34 : std::abs(ax) - 0.34;
        if (archShape < 0 && v < 0.84) c = jungleView(x, y, u, v);
        if (std::abs(archShape) < 0.018 && v < 0.84) c = mix(rgb(0xd8a858), rgb(0x7a4a1a), std::abs(archShape) / 0.018);
        frieze(c, x, v, 0.015, 0.04);
        // Pillars on both sides.
        for (double px : {0.08, 0.92}) {
            const double d = std::abs(u - px) * aspect;
            if (d < 0.07) {
                c = mix(rgb(0x8a6a48), rgb(0x3a2818), d / 0.07);
                if (std::fmod(v * 18, 1.0) < 0.08) c = mix(c, rgb(0xd8a858), 0.6);
            }
        }
        // The floor: warm planks below the counter line.
        if (v > 0.84) {
            c = wood(x, y * 0.6, 0.3);
            c = mix(c, rgb(0x000000), (v - 0.84) * 1.5);
        }
        if (std::abs(v - 0.84) < 0.008) c = rgb(0xd8a858);
        // Torchlight: two warm pools beside the arch.
        for (double tx : {0.2, 0.8}) {
            const double d2 = std::pow((u - tx) * aspect, 2) + std::pow(v - 0.3, 2);
            c = mix(c, rgb(0xffb050), 0.55 * std::exp(-d2 * 18));
        }
        // Darken the edges so the frame and the panels stand out.
        const double vig = std::pow((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 1.1);
        c = mix(c, rgb(0x0a0402), std::clamp(vig * 1.6, 0.0, 0.75));
        c.a = 1;
        return c;
    };
}

// ---- The scenes' textures ------------------------------------------------

// A round glow of `hue`, white at its heart, fading out at the picture's rim.
Shader glow(uint32_t hue, double size) {
    return [hue, size](double x, double y) {
        const double r = std::hypot(x - size / 2, y - size / 2) / (size / 2);
        Rgba c = mix(rgb(0xffffff), rgb(hue), std::clamp(r * 1.6, 0.0, 1.0));
        c.a = std::clamp(std::exp(-r * r * 4.5) - 0.011, 0.0, 1.0);
        return c;
    };
}

// A four-pointed glint with thin spikes, 64 x 64.
Rgba glint(double x, double y) {
    const double dx = std::abs(x - 32) / 32, dy = std::abs(y - 32) / 32;
    const double spikes = std::max(std::exp(-dy * 40) * (1 - dx), std::exp(-dx * 40) * (1 - dy));
    const double core = std::exp(-(dx * dx + dy * dy) * 30);
    Rgba c = mix(rgb(0xfff2c0), rgb(0xffffff), core);
    c.a = std::clamp(spikes + core, 0.0, 1.0);
    return c;
}

// A splinter of crystal, 32 x 32.
Rgba shard(double x, double y) {
    Rgba out;
    const double d = std::abs(x - 16) * 2.2 + std::abs(y - 16) * 0.9 - 14;
    over(out, mix(rgb(0xe8fffc), rgb(0x2ab0c8), (y - 2) / 28), fill(d));
    return out;
}

// The frame's carved beam, 256 x 32: dark wood between two gold lines, with
// a carved knot pattern repeating every 64 pixels.
Rgba frameWood(double x, double y) {
    const double edge = std::min(y, 32 - y);
    if (edge < 3) return mix(rgb(0xf4d27c), rgb(0x7a4a14), std::abs(y - 16) / 16 - 0.8);
    Rgba c = wood(x, y * 2, 0.25);
    const double knot = std::abs(circle(std::fmod(x, 64.0), y, 32, 16, 7)) - 1.5;
    if (knot < 1) c = mix(c, rgb(0xd8aa52), 0.8 * fill(knot));
    return c;
}

// The garland, 256 x 128: broad leaves hanging from a vine along the top.
Rgba garland(double x, double y) {
    Rgba out;
    const double vine = std::abs(y - 10 - 4 * std::sin(x / 20)) - 3;
    for (int i = 0; i < 7; ++i) {
        const double lx = 18 + i * 37 + (i % 2) * 6, len = 60 + (i * 37 % 5) * 10, tilt = ((i % 3) - 1) * 0.3;
        const double u = (x - lx) * std::cos(tilt) - (y - 12) * std::sin(tilt);
        const double v = (x - lx) * std::sin(tilt) + (y - 12) * std::cos(tilt);
        const double leaf = ellipse(u, v, 0, len / 2, 16, len / 2);
        if (leaf > 1) continue;
        Rgba c = mix(rgb(0x6ac04a), rgb(0x1e5a22), v / len);
        if (std::abs(u) < 1.2) c = mix(c, rgb(0xb8e890), 0.6);
        if (u > 0) c = mix(c, rgb(0x0a2a0e), 0.25);
        over(out, c, fill(leaf));
    }
    if (vine < 1) over(out, mix(rgb(0x6a8a2a), rgb(0x2a3a10), (y - 4) / 14), fill(vine));
    return out;
}

std::vector<AtlasPicture> shopPictures() {
    std::vector<AtlasPicture> list;
    auto add = [&list](const std::string& name, int w, int h, Shader shade) {
        list.push_back({name, w, h, std::move(shade)});
    };
    add("slot_totems.png", kTotemTray.width, kTotemTray.height,
        [](double x, double y) { return tray(x, y, kTotemTray); });
    add("slot_bonuses.png", kBonusTray.width, kBonusTray.height,
        [](double x, double y) { return tray(x, y, kBonusTray); });
    add("details_plate.png", kPlateW, kPlateH, detailsPlate);
    add("totem_plate.png", kPedestalW, kPedestalH, pedestal);
    add("coin_amount.png", 84, 84, [](double x, double y) { return ringCoin(x, y, 84); });
    add("coin_price.png", 52, 52, [](double x, double y) { return ringCoin(x, y, 52); });
    add("upgrade_bought_star.png", 56, 56, [](double x, double y) { return levelStar(x, y, 56, true); });
    add("upgrade_active.png", 56, 56, [](double x, double y) { return levelStar(x, y, 56, false); });
    add("star_small.png", 30, 30, [](double x, double y) { return levelStar(x, y, 30, true); });
    add("star_small_inactive.png", 30, 30, [](double x, double y) { return levelStar(x, y, 30, false); });
    const int totemW = static_cast<int>(kTotemTray.column()) - 4, bonusW = static_cast<int>(kBonusTray.column()) - 4;
    for (bool selected : {true, false}) {
        const std::string stem = selected ? "slot_selected" : "slot_hover";
        add(stem + "_totems.png", totemW, 236,
            [=](double x, double y) { return slotLight(x, y, totemW, 236, selected); });
        add(stem + ".png", bonusW, 236, [=](double x, double y) { return slotLight(x, y, bonusW, 236, selected); });
    }
    const char* kStates[4] = {"active", "inactive", "pressed", "hover"};
    for (int s = 0; s < 4; ++s) {
        add(std::string("button_") + kStates[s] + ".png", 260, 84,
            [s](double x, double y) { return gemButton(x, y, 260, 84, s); });
        add(std::string("replay_") + kStates[s] + ".png", 64, 64,
            [s](double x, double y) { return replayButton(x, y, s); });
    }
    add("replay_frame.png", 96, 96, replayFrame);
    return list;
}

// The chips' colours, in the order of their picture names.
constexpr const char* kChipNames[6] = {"blue", "red", "green", "orange", "white", "violet"};
constexpr Hue kChipHues[6] = {{0x8ad0ff, 0x1a4aa8}, {0xff8a6a, 0x9a1a10}, {0xa8f07a, 0x1e7a24},
                              {0xffc060, 0xb0500a}, {0xffffff, 0x9aa4b8}, {0xd8a0ff, 0x5a1a9a}};
// The totems' colours, by their picture names' initials.
constexpr const char* kTotemNames[7] = {"red", "green", "blue", "white", "purple", "orange", "yellow"};
constexpr Hue kTotemHues[7] = {{0xff7a5a, 0x8a1a10}, {0x9aea6a, 0x1e6a24}, {0x7ac0ff, 0x1a3a98}, {0xf8f8f0, 0x8a96a8},
                               {0xd090ff, 0x4a1a8a}, {0xffb050, 0xa0480a}, {0xfff070, 0xb08a10}};
constexpr const char* kLockedBonuses[8] = {"dinamite_locked",   "crystals_locked", "color_discard_locked",
                                           "timer_locked",      "time_locked",     "lighting_blocked",
                                           "multiplier_locked", "hint_locked"};

std::vector<AtlasPicture> upgradePictures() {
    std::vector<AtlasPicture> list;
    for (int i = 0; i < 6; ++i) {
        const Hue hue = kChipHues[i];
        list.push_back({std::string(kChipNames[i]) + "_chip.png", 160, 160,
                        [hue](double x, double y) { return chip(x, y, hue, false); }});
        list.push_back({std::string(kChipNames[i]) + "_desature.png", 160, 160,
                        [hue](double x, double y) { return chip(x, y, hue, true); }});
    }
    for (int b = 0; b < 8; ++b)
        list.push_back({std::string(kLockedBonuses[b]) + ".png", 200, 200,
                        [b](double x, double y) { return lockedBonus(x, y, b); }});
    for (int t = 0; t < 7; ++t) {
        const Hue hue = kTotemHues[t];
        const std::string name = kTotemNames[t];
        list.push_back(
            {name + "_locked.png", 220, 260, [hue](double x, double y) { return lockedTotem(x, y, 220, 260, hue); }});
        list.push_back({name.substr(0, 1) + "_locked_4.png", 130, 150,
                        [hue](double x, double y) { return lockedTotem(x, y, 130, 150, hue); }});
    }
    for (int level = 0; level <= 4; ++level) {
        const std::string suffix = level == 0 ? "1_gray" : std::to_string(level);
        list.push_back({"crystal_lvl_" + suffix + ".png", 180, 180,
                        [level](double x, double y) { return crystals(x, y, level); }});
        list.push_back(
            {"timer_lvl_" + suffix + ".png", 180, 180, [level](double x, double y) { return hourglass(x, y, level); }});
    }
    for (int level = 1; level <= 4; ++level) {
        const std::string n = std::to_string(level);
        list.push_back(
            {"fense_lvl_" + n + ".png", 220, 220, [level](double x, double y) { return fence(x, y, level); }});
        list.push_back(
            {"ziggurat_lvl_" + n + ".png", 220, 220, [level](double x, double y) { return ziggurat(x, y, level); }});
        list.push_back({"magic_ring_icon_lvl" + n + ".png", 220, 220,
                        [level](double x, double y) { return auraRing(x, y, level); }});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shop_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writeAtlas(folder, "shop_atlas", 2048, shopPictures()) &&
                    writeAtlas(folder, "shop_upgrades_atlas", 2048, upgradePictures()) &&
                    writePicture(folder / "shop_bg_8x5.png", 1280, 720, 1, background(1280, 720)) &&
                    writePicture(folder / "shop_bg_5x4.png", 1280, 1024, 1, background(1280, 1024)) &&
                    writePicture(folder / "shop_glow.png", 128, 128, 4, glow(0xffb84a, 128)) &&
                    writePicture(folder / "shop_crystal_glow.png", 128, 128, 4, glow(0x3ad8f0, 128)) &&
                    writePicture(folder / "shop_sand.png", 32, 32, 4, glow(0xffc850, 32)) &&
                    writePicture(folder / "shop_glint.png", 64, 64, 4, glint) &&
                    writePicture(folder / "shop_shard.png", 32, 32, 4, shard) &&
                    writePicture(folder / "shop_frame_wood.png", 256, 32, 4, frameWood) &&
                    writePicture(folder / "shop_frame_leaves.png", 256, 128, 4, garland);
    return ok ? 0 : 1;
}
