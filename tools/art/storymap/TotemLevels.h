#pragma once
// The totems by bought level (1-4), as the shop shows them: the carved head
// of the totem panel (kHead) and the whole totem of the details panel
// (kTotem), in the map's stone and colours (TotemArt.h). The higher the
// level the richer the carving: a gold diadem and crown knobs from level 2,
// gold cheek plates, chin band, studs and side gems from 3, gold feathers
// on the crown and the chest, a gold rim and a larger gem at 4, and a
// brighter glow each level.
// Each colour bears its own rune on the brow and the chest. The still
// carving is drawn once; each frame lays the glow behind it, moves it by the
// idle's bob and lights its eyes, runes and gem (a Pose). The board's called
// totem plays the whole totem too: appearing, a gesture, the idle, firing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/storymap/TotemArt.h"

namespace totemlevels {

using artkit::capsule;
using artkit::circle;
using artkit::fill;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::smooth;

enum class Piece { kHead, kTotem };

// The crown gem's centre in the head's design pixels.
constexpr double kGemY = 33;

// The pieces are carved in design pixels: the head in kHeadW x kHeadH, the
// whole totem in kTotemW x kTotemH with the head at (kHeadInTotemX,
// kHeadInTotemY). The head's picture is drawn kHeadScale times as large.
constexpr int kHeadW = 112, kHeadH = 136;
constexpr double kHeadScale = 1.1;
constexpr int kTotemW = 208, kTotemH = 320;
constexpr double kHeadInTotemX = (kTotemW - kHeadW) / 2.0, kHeadInTotemY = 4;

// A moment of a piece's motion.
struct Pose {
    double u = 0;        // where in the loop, 0..1
    double bob = 0;      // design pixels down
    double glow = 0.5;   // the glow's pulse, 0..1
    double eyes = 1;     // the eyes' light, 0..1
    double sparkle = 0;  // the gem's glint, 0..1
    double flare = 0;    // light over the whole carving, 0..1
    double opacity = 1;
};

// The distance of `u` to `at` round a loop of length 1.
inline double loopDistance(double u, double at) {
    const double d = std::abs(u - at);
    return std::min(d, 1 - d);
}

// The idle at `u` (0..1 round its loop): a slow glow pulse, a gentle bob,
// the eyes flickering twice and the gem's glint.
inline Pose idlePose(double u) {
    const double turn = 2 * artkit::kPi * u;
    Pose pose;
    pose.u = u;
    pose.bob = 1.6 * std::sin(turn);
    pose.glow = 0.5 + 0.5 * std::sin(turn - 0.8);
    const double flicker = 0.75 * std::exp(-std::pow(loopDistance(u, 0.33) / 0.022, 2)) +
                           0.5 * std::exp(-std::pow(loopDistance(u, 0.39) / 0.018, 2)) +
                           0.6 * std::exp(-std::pow(loopDistance(u, 0.8) / 0.025, 2));
    pose.eyes = std::clamp(0.9 + 0.1 * std::sin(3 * turn) - flicker, 0.0, 1.0);
    pose.sparkle = std::pow(std::max(0.0, std::sin(turn * 2 + 1.0)), 6);
    return pose;
}

// The board's moments of a called totem, `t` from 0 to 1 over the clip:
// fading in out of a flare, a flare of its gem and runes, and firing (the
// light swelling over the whole totem).
inline Pose appearPose(double t) {
    Pose pose;
    pose.opacity = smooth(0, 0.7, t);
    pose.flare = 0.7 * (1 - smooth(0.2, 1, t));
    pose.glow = smooth(0, 1, t);
    pose.eyes = smooth(0.5, 1, t);
    return pose;
}

inline Pose gesturePose(double t) {
    Pose pose;
    pose.glow = 1;
    pose.flare = 0.45 * std::sin(artkit::kPi * t);
    pose.sparkle = std::sin(artkit::kPi * t);
    return pose;
}

inline Pose firePose(double t) {
    Pose pose;
    pose.glow = 1;
    pose.flare = smooth(0, 0.8, t);
    pose.sparkle = 1;
    return pose;
}

// One sample of the still carving: its stone and how much of each light
// source it shows.
struct Carved {
    Rgba stone;
    double eyes = 0, runes = 0, gem = 0;
};

inline Rgba gold(double t) {
    return mix(rgb(0xFFE7A0), rgb(0x9A6A1E), std::clamp(t, 0.0, 1.0));
}

// The colour's rune, r wide, as a distance: blue a ring, then stars of 4
// (green), 8 (orange), 5 (purple), 3 (red), 6 (white) and 12 (yellow) points.
inline double rune(double x, double y, double cx, double cy, double r, int colour) {
    static const int kPoints[7] = {0, 4, 8, 5, 3, 6, 12};
    if (kPoints[colour] == 0) return std::abs(circle(x, y, cx, cy, r * 0.7)) - r * 0.22;
    // Turned a quarter so that a point faces up.
    return artkit::star(cx + (cy - y), cy + (x - cx), cx, cy, r, r * 0.38, kPoints[colour]);
}

// Moves the colour of `s` towards `to` by `amount`, keeping its opacity.
inline void tint(Rgba& s, const Rgba& to, double amount) {
    const double a = s.a;
    s = mix(s, to, amount);
    s.a = a;
}

// Lays a carved stone shape (distance d) of block box (top, bottom, half
// width) over the sample, with a dark edge and a lit top.
inline void stoneShape(Carved& c, double d, double x, double y, int colour, double top, double bottom, double cx,
                       double hw, double shade = 0) {
    if (d > 1) return;
    const double t = std::clamp((y - top) / (bottom - top), 0.0, 1.0);
    const double side = (x - cx) / hw;
    Rgba s = mix(totemart::stoneColour(x, y, colour, true, t, side), rgb(0x1a1712), shade + 0.25 * side * side);
    if (d > -2.5) s = mix(s, rgb(0x1a1712), 0.45);
    if (d < -2.5 && y < top + 5) s = mix(s, rgb(0xffffff), 0.22);
    over(c.stone, s, fill(d));
}

// A gold piece (distance d): light at its top, a dark edge.
inline void goldShape(Carved& c, double d, double top, double bottom, double y) {
    if (d > 1) return;
    Rgba g = gold((y - top) / std::max(1.0, bottom - top));
    if (d > -1.4) g = mix(g, rgb(0x5A3A10), 0.55);
    over(c.stone, g, fill(d));
}

// A groove cut into the stone (distance d), darkening what lies under it.
inline void groove(Carved& c, double d, double strength = 0.6) {
    if (d < 1) tint(c.stone, rgb(0x1a1712), strength * fill(d));
}

// A glowing stone (distance d): the colour's light with a white heart.
inline void gemShape(Carved& c, double d, double x, double y, double cx, double cy, double r, int colour) {
    if (d > 1) return;
    const double k = std::clamp(std::hypot(x - cx, y - cy) / r, 0.0, 1.0);
    Rgba g = mix(rgb(0xffffff), rgb(totemart::kLight[colour]), 0.3 + 0.5 * k);
    g = mix(g, rgb(totemart::kDeep[colour]), 0.35 * smooth(0.6, 1.0, k));
    if (std::hypot(x - cx + r * 0.3, y - cy + r * 0.35) < r * 0.25) g = mix(g, rgb(0xffffff), 0.85);
    over(c.stone, g, fill(d));
    c.gem = std::max(c.gem, fill(d) * (1 - 0.5 * k));
}

// Darkens the head under the crown (its distance `crown`), a soft shadow.
inline void shadowUnder(Carved& c, double crown, double y) {
    if (crown > 0 && crown < 4 && y > 55) tint(c.stone, rgb(0x1a1712), 0.35 * (1 - crown / 4));
}

// A gold feather with its quill, `half` long and `width` wide, from (bx, by)
// leaning `angle` radians right of up.
inline void goldFeather(Carved& c, double x, double y, double bx, double by, double angle, double half, double width) {
    const double dx = x - bx, dy = y - by;
    const double along = -dy * std::cos(angle) + dx * std::sin(angle),
                 across = dx * std::cos(angle) + dy * std::sin(angle);
    goldShape(c, artkit::ellipse(across, along, 0, half + 7, width, half), by - 2 * half - 14, by + 6, y);
    groove(c, capsule(across, along, 0, 8, 0, 2 * half + 2, 0.6), 0.35);
}

// The carved head in its own picture's pixels (kHeadW x kHeadH).
inline void carveHead(Carved& c, double x, double y, int colour, int level) {
    constexpr double cx = kHeadW / 2.0;
    const double mx = std::abs(x - cx);  // mirrored across the middle
    // A fan of gold feathers behind the crown (level 4), tipped with gems.
    if (level >= 4) {
        for (const double angle : {0.55, 1.0}) {
            goldFeather(c, mx, y, 14, 50, angle, 17, 5.5);
            const double tipX = 14 + 40 * std::sin(angle), tipY = 50 - 40 * std::cos(angle);
            gemShape(c, circle(mx, y, tipX, tipY, 3.5), mx, y, tipX, tipY, 3.5, colour);
        }
    }
    // The ears, behind the head; gold plates on them from level 3.
    const double ear = roundedBox(mx, y, 41, 90, 7, 16, 4);
    if (level >= 3)
        goldShape(c, ear, 74, 106, y);
    else
        stoneShape(c, ear, x, y, colour, 74, 106, cx, 48, 0.2);
    // The head block.
    const double head = roundedBox(x, y, cx, 88, 38, 30, 12);
    stoneShape(c, head, x, y, colour, 58, 118, cx, 38);
    if (head < 0.5) {
        // Heavy brows sloping up outwards, lit on top with a groove below.
        const double brow = capsule(mx, y, 4, 78, 27, 73, 2.6);
        if (brow < 0.5) tint(c.stone, rgb(0xffffff), 0.22 * fill(brow) * smooth(2, -2, y - 75 + mx * 0.2));
        groove(c, std::abs(brow) - 0.7, 0.55);
        // The eyes: almond sockets with the light inside.
        const double eye = std::max(circle(mx, y, 15, 83 + 6.8, 10), circle(mx, y, 15, 83 - 6.8, 10));
        groove(c, eye - 2.5, 0.75);
        if (eye < 0.5) {
            tint(c.stone, mix(rgb(0xffffff), rgb(totemart::kLight[colour]), 0.45), fill(eye));
            c.eyes = std::max(c.eyes, fill(eye));
        }
        // The nose, lit on its left.
        const double nose = roundedBox(x, y, cx, 94, 4.5, 7, 3);
        if (nose < 0.5) tint(c.stone, rgb(x < cx ? 0xffffff : 0x1a1712), fill(nose) * 0.05);
        groove(c, capsule(x, y, cx - 4, 102, cx + 4, 102, 1.2), 0.4);
        // The mouth, a grin of square teeth with the light behind them.
        const double mouth = roundedBox(x, y, cx, 108, 17, 5, 3);
        const double teeth = std::max(std::abs(std::fmod(mx + 3, 6) - 3) - 1.8, std::abs(y - 106.5) - 2.2);
        const double slot = std::max(mouth, -teeth);
        groove(c, slot, 0.85);
        if (slot < 0.5) c.runes = std::max(c.runes, 0.75 * fill(slot));
        // The cheeks: grooves, gold plates from level 3.
        if (level >= 3)
            goldShape(c, roundedBox(mx, y, 30, 100, 4.5, 10, 3), 90, 110, y);
        else
            groove(c, capsule(mx, y, 29, 90, 29, 110, 1.3), 0.45);
        // The diadem across the brow (level 2), the chin band (3), the rim (4).
        if (level >= 2) goldShape(c, std::max(roundedBox(x, y, cx, 64, 36, 3.5, 2), head + 1), 60, 68, y);
        if (level >= 3) goldShape(c, std::max(head + 1, 112.5 - y), 112, 118, y);
        if (level >= 4 && head > -3.5) tint(c.stone, artkit::goldRim(head, 3.5), fill(head));
    }
    // The colour's rune on the brow, in a gold setting from level 2.
    const double runeR = level >= 2 ? 6.5 : 5.5;
    if (level >= 2) goldShape(c, circle(x, y, cx, 65, runeR + 2.5), 58, 72, y);
    const double mark = rune(x, y, cx, 65, runeR, colour);
    groove(c, mark - 1, 0.7);
    if (mark < 0.5) {
        tint(c.stone, mix(rgb(0xffffff), rgb(totemart::kLight[colour]), 0.4), fill(mark));
        c.runes = std::max(c.runes, fill(mark));
    }
    // The crown, gold from level 2, with knobs and (level 3) side gems.
    const double crown = std::min(roundedBox(x, y, cx, 51, 30, 8, 4), roundedBox(mx, y, 22, 42, 5, 5, 2));
    shadowUnder(c, crown, y);
    if (level >= 2) {
        goldShape(c, crown, 37, 59, y);
        if (level >= 3) gemShape(c, circle(mx, y, 22, 52, 3.6), mx, y, 22, 52, 3.6, colour);
    } else {
        stoneShape(c, crown, x, y, colour, 37, 59, cx, 30, 0.25);
        groove(c, capsule(x, y, cx - 26, 52, cx + 26, 52, 1.1), 0.5);
    }
    // The gem on the crown, in a setting.
    const double gs = level >= 4 ? 1.2 : 1.0;
    const double gemD = artkit::ellipse(x, y, cx, kGemY, 12 * gs, 13 * gs);
    const double setting = artkit::ellipse(x, y, cx, kGemY + 1, 12 * gs + 3, 13 * gs + 2.5);
    if (level >= 2)
        goldShape(c, setting, kGemY - 16, kGemY + 16, y);
    else
        stoneShape(c, setting, x, y, colour, kGemY - 16, kGemY + 16, cx, 15, 0.3);
    gemShape(c, gemD, x, y, cx, kGemY, 13 * gs, colour);
}

// The body under the head in the whole totem's pixels (kTotemW x kTotemH):
// the neck, the chest with the colour's emblem, the base with a second face
// and the plinth.
inline void carveBody(Carved& c, double x, double y, int colour, int level) {
    constexpr double cx = kTotemW / 2.0;
    const double mx = std::abs(x - cx);
    // Gold wings from the chest (level 4), behind it.
    if (level >= 4) {
        for (const double angle : {0.9, 1.35}) goldFeather(c, mx, y, 38, 172, angle, 19, 6);
    }
    stoneShape(c, roundedBox(x, y, cx, 288, 64, 12, 4), x, y, colour, 276, 300, cx, 64, 0.25);  // plinth
    if (level >= 4) goldShape(c, std::max(roundedBox(x, y, cx, 288, 64, 12, 4), 281 - y), 276, 284, y);
    const double base = roundedBox(x, y, cx, 246, 52, 32, 10);
    stoneShape(c, base, x, y, colour, 214, 278, cx, 52);
    if (base < 0.5) {
        // The base's face: slit eyes and a row of teeth.
        const double slit = roundedBox(mx, y, 22, 238, 11, 3, 2.5);
        groove(c, slit - 1.5, 0.75);
        if (slit < 0.5) c.eyes = std::max(c.eyes, 0.8 * fill(slit));
        groove(c, roundedBox(x, y, cx, 260, 28, 6, 3), 0.7);
        if (std::abs(y - 260) < 5 && std::fmod(mx + 4, 8) < 1.2) tint(c.stone, rgb(0x1a1712), 0.5);
        if (level >= 4) {
            const double lines = capsule(mx, y, 44, 226, 44, 266, 1.3);
            groove(c, lines - 0.8, 0.5);
            if (lines < 0.5) c.runes = std::max(c.runes, fill(lines));
        }
    }
    const double neck = roundedBox(x, y, cx, 128, 26, 8, 3);
    stoneShape(c, neck, x, y, colour, 120, 136, cx, 26, 0.35);
    const double chest = roundedBox(x, y, cx, 172, 46, 38, 10);
    stoneShape(c, chest, x, y, colour, 134, 210, cx, 46);
    if (chest < 0.5) {
        groove(c, std::abs(circle(x, y, cx, 172, 20)) - 1.5, 0.7);
        groove(c, capsule(x, y, cx - 34, 142, cx + 34, 142, 1.2), 0.4);
        groove(c, capsule(x, y, cx - 34, 202, cx + 34, 202, 1.2), 0.4);
        if (level >= 3) {
            goldShape(c, std::abs(circle(x, y, cx, 172, 20)) - 2, 152, 192, y);
            gemShape(c, circle(x, y, cx, 172, 7), x, y, cx, 172, 7, colour);
        }
        // The colour's rune round the emblem's heart (on it below level 3).
        const double mark =
            level >= 3 ? std::abs(rune(x, y, cx, 172, 15, colour)) - 1.2 : rune(x, y, cx, 172, 12, colour);
        if (level < 3 || circle(x, y, cx, 172, 9) > 0) {
            groove(c, mark - 1, 0.6);
            if (mark < 0.5) {
                tint(c.stone, mix(rgb(0xffffff), rgb(totemart::kLight[colour]), 0.4), fill(mark));
                c.runes = std::max(c.runes, fill(mark));
            }
        }
    }
    // Gold bands at the joints (level 2) and studs at the corners (level 3).
    if (level >= 2) {
        goldShape(c, roundedBox(x, y, cx, 212, 50, 3.5, 2), 208, 216, y);
        goldShape(c, roundedBox(x, y, cx, 135, 30, 3, 2), 132, 138, y);
    }
    if (level >= 3) {
        goldShape(c, std::min(circle(mx, y, 38, 144, 4), circle(mx, y, 38, 200, 4)), 140, 204, y);
        goldShape(c, std::min(circle(mx, y, 44, 222, 4), circle(mx, y, 44, 270, 4)), 218, 274, y);
    }
}

// The still carving of a piece at (x, y) of its picture.
inline Carved carve(Piece piece, double x, double y, int colour, int level) {
    Carved c;
    if (piece == Piece::kHead) {
        carveHead(c, x, y, colour, level);
    } else {
        carveBody(c, x, y, colour, level);
        carveHead(c, x - kHeadInTotemX, y - kHeadInTotemY, colour, level);
    }
    return c;
}

// A piece of one colour and level, drawn frame by frame.
class LevelTotem {
public:
    LevelTotem(Piece piece, int colour, int level)
        : piece_(piece),
          colour_(colour),
          level_(std::clamp(level, 1, 4)),
          scale_(piece == Piece::kHead ? kHeadScale : 1.0),
          designW_(piece == Piece::kHead ? kHeadW : kTotemW),
          designH_(piece == Piece::kHead ? kHeadH : kTotemH),
          width_(static_cast<int>(std::lround(designW_ * scale_))),
          height_(static_cast<int>(std::lround(designH_ * scale_))) {
        carveStill();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Straight RGBA, width x height, rows from the top.
    void draw(const Pose& pose, uint8_t* rgba) const {
        const Rgba light = rgb(totemart::kLight[colour_]);
        const double eyes = pose.eyes * (0.65 + 0.1 * level_);
        const double runes = (0.3 + 0.5 * pose.glow) * (0.6 + 0.1 * level_);
        const double gem = 0.3 + 0.35 * pose.glow + 0.06 * level_;
        const std::vector<Mote> motes = piece_ == Piece::kTotem ? motesAt(pose.u) : std::vector<Mote>{};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                // The point in design pixels, and where the carving shows it.
                const double dx = (x + 0.5) / scale_, dy = (y + 0.5) / scale_, carvedY = dy - pose.bob;
                Rgba out =
                    rgb(totemart::kLight[colour_], std::min(1.0, halo(dx, carvedY, pose.glow) * (1 + 2 * pose.flare)));
                float s[kChannels];
                sample(x, y - pose.bob * scale_, s);
                if (s[3] > 0.002f) {
                    Rgba stone{s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
                    const double heat = std::min(1.0, s[4] * eyes + s[5] * runes + s[6] * gem + 0.8 * pose.flare);
                    const Rgba hot = mix(light, rgb(0xffffff), std::clamp(heat - 0.45, 0.0, 1.0));
                    stone = mix(stone, Rgba{hot.r, hot.g, hot.b, stone.a}, heat);
                    over(out, stone);
                }
                addSparkle(out, dx, carvedY, pose.sparkle);
                for (const Mote& m : motes) addMote(out, dx, dy, m);
                out.a *= pose.opacity;
                put(rgba, x, y, out);
            }
    }

private:
    // A pixel of the still: premultiplied RGBA, then the eyes', runes' and gem's light.
    static constexpr int kChannels = 7, kSamples = 3;

    void carveStill() {
        still_.assign(static_cast<size_t>(width_) * height_ * kChannels, 0.0f);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                float* p = &still_[(static_cast<size_t>(y) * width_ + x) * kChannels];
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Carved c = carve(piece_, (x + (sx + 0.5) / kSamples) / scale_,
                                               (y + (sy + 0.5) / kSamples) / scale_, colour_, level_);
                        const double a = c.stone.a;
                        const double v[kChannels] = {c.stone.r * a, c.stone.g * a, c.stone.b * a, a,
                                                     c.eyes,        c.runes,       c.gem};
                        for (int k = 0; k < kChannels; ++k) p[k] += static_cast<float>(v[k] / (kSamples * kSamples));
                    }
            }
    }

    // The still at (x, y), blended between its four nearest pixels.
    void sample(double x, double y, float* out) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
        std::fill(out, out + kChannels, 0.0f);
        const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        for (int k = 0; k < 4; ++k) {
            const int px = x0 + (k & 1), py = y0 + (k >> 1);
            if (px < 0 || py < 0 || px >= width_ || py >= height_ || weights[k] <= 0) continue;
            const float* p = &still_[(static_cast<size_t>(py) * width_ + px) * kChannels];
            for (int c = 0; c < kChannels; ++c) out[c] += weights[k] * p[c];
        }
    }

    // The light round the piece at a design point, faded out before the picture's edges.
    double halo(double x, double y, double glow) const {
        const double strength = (0.12 + 0.07 * level_) * (0.7 + 0.3 * glow);
        const double hx = piece_ == Piece::kHead ? 0 : kHeadInTotemX, hy = piece_ == Piece::kHead ? 0 : kHeadInTotemY;
        double h = std::exp(-std::pow((x - hx - kHeadW / 2.0) / 44, 2) - std::pow((y - hy - 72) / 50, 2));
        if (piece_ == Piece::kTotem)
            h = std::max(h, 0.7 * std::exp(-std::pow((x - kTotemW / 2.0) / 64, 2) - std::pow((y - 196) / 110, 2)));
        const double edge = std::min(std::min(x, designW_ - x), std::min(y, designH_ - y));
        return strength * h * smooth(0, 12, edge);
    }

    // The gem's glint: a four-pointed star over the crown's gem.
    void addSparkle(Rgba& out, double x, double y, double sparkle) const {
        if (sparkle <= 0.01) return;
        const double gx = x - (piece_ == Piece::kHead ? 0 : kHeadInTotemX) - kHeadW / 2.0 + 4;
        const double gy = y - (piece_ == Piece::kHead ? 0 : kHeadInTotemY) - kGemY + 5;
        const double reach = 5 + 2.0 * level_;
        const double e = sparkle * (0.5 + 0.12 * level_) *
                         (std::exp(-std::abs(gx) / 1.2 - std::abs(gy) / reach) +
                          std::exp(-std::abs(gy) / 1.2 - std::abs(gx) / reach) + std::exp(-std::hypot(gx, gy) / 2.5));
        if (e > 0.003) over(out, rgb(0xffffff, std::min(1.0, e)));
    }

    // A mote of light rising round the totem: where it is and how bright.
    struct Mote {
        double x, y, light;
    };

    // The motes at `u` of the loop, each rising once or twice a loop.
    std::vector<Mote> motesAt(double u) const {
        std::vector<Mote> motes;
        for (int i = 0; i < 3 + 2 * level_; ++i) {
            const double phase = std::fmod(u * (1 + i % 2) + i * 0.618, 1.0);
            motes.push_back({kTotemW / 2.0 + (totemart::hash(i, colour_) - 0.5) * 150 +
                                 6 * std::sin(2 * artkit::kPi * (phase + i * 0.3)),
                             290 - phase * 230, 0.9 * std::sin(artkit::kPi * phase)});
        }
        return motes;
    }

    void addMote(Rgba& out, double x, double y, const Mote& m) const {
        const double d2 = (x - m.x) * (x - m.x) + (y - m.y) * (y - m.y);
        if (d2 < 40) over(out, mix(rgb(totemart::kLight[colour_]), rgb(0xffffff), 0.5), m.light * std::exp(-d2 / 3.5));
    }

    void put(uint8_t* rgba, int x, int y, const Rgba& c) const {
        uint8_t* p = rgba + (static_cast<size_t>(y) * width_ + x) * 4;
        auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }

    Piece piece_;
    int colour_, level_;
    double scale_;
    int designW_, designH_, width_, height_;
    std::vector<float> still_;
};

}  // namespace totemlevels
