// Draws the pictures of the popups and the event plates into the working
// folder's textures/, each sheet with its atlas list (name,x,y,w,h,margins):
//   confirmation_controls.png  the question panel, the button frames and the
//                              yes (check) and no (cross) buttons
//   events_icons.png           the event plate and the icons of the totems,
//                              bonuses and achievements
//   collection_screen.png      the collection page: the items' pictures,
//                              "<item>_active.png" and the dark
//                              "<item>_unactive.png", the page's plate, its
//                              close button ("active.png", "hover.png",
//                              "pressed.png"), the slots' backs by tier
//                              ("back_collection_gold.png", "_silver",
//                              "_bronze"), the count badge "number.png" and
//                              the hover frame "collection_frame_active.png"
//   profiles.png               the profile screen's slot rows, name
//                              plates, active marker and the rename (pencil)
//                              and delete (cross) buttons
//   carriage.png               the text entry's caret
//   button_glow.png            the glow of the small buttons' hover scene
// Flat shapes with gradients, rims and highlights, drawn from signed
// distances with 4 x 4 samples a pixel.
// Usage: make_popup_art <working folder>

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

// Needed by `star`, which places its vertices by angle in radians.
constexpr double kPi = 3.14159265358979323846;
// Samples per axis: `render` calls a picture's `sample` 4 x 4 = 16 times for each pixel and
// averages the results, so the running time grows with the square of this number.
constexpr int kSamples = 4;

// Carries two conventions that the type doesn't tell apart. Colours from `rgb` and `mix` are
// straight alpha and go in as the source of `over`; the accumulator that `over` writes to, and
// that a picture's sampler returns, is premultiplied. A default value is fully transparent, which
// is the right start for an accumulator.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Takes 0xRRGGBB and ignores higher bits. 0xE8B64A gives 232/255, 182/255 and 74/255, about 0.91,
// 0.71 and 0.29. The channels are not multiplied by `a`.
Rgba rgb(uint32_t hex, double a = 1) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, a};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    // The clamp lets callers pass a raw position as `t`: a gradient written as (gy + 40) / 80
    // simply holds its end colours above -40 and below 40.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// "over" of a straight-alpha colour onto premultiplied `dst`, with coverage.
void over(Rgba& dst, const Rgba& src, double coverage = 1) {
    // The colour's own alpha and the coverage multiply, so a shadow of alpha 0.35 at coverage 0.5
    // lays down 0.175. Source channels are weighted by that product here, which is why `src` must
    // not be premultiplied already.
    const double a = std::clamp(src.a * coverage, 0.0, 1.0);
    dst.r = src.r * a + dst.r * (1 - a);
    dst.g = src.g * a + dst.g * (1 - a);
    dst.b = src.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

// ---- Signed distances (negative inside).

double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double r) {
    // (qx, qy) is the offset from the box shrunk by `r`, folded into one quadrant. Past a corner
    // the hypot term measures to the corner's circle; inside, the larger negative offset wins.
    // With hw = hh = 10 and r = 2 the centre gives -8 - 2 = -10. Keep r no larger than hw and hh;
    // r = hh makes a pill.
    const double qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double circle(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to a line piece, never negative; callers subtract half a thickness to get a stroke with
// round ends, so `- 4` draws one 8 units wide. The two ends must differ, because the projection
// divides by the squared length.
double segment(double x, double y, double ax, double ay, double bx, double by) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t);
}

using Points = std::vector<std::pair<double, double>>;

// The size comes from the nearest edge and the sign from an even-odd crossing test, so the winding
// order of the points doesn't matter. `j` starts at the last point, which closes the outline
// without repeating the first. Neighbouring points must be distinct, as `segment` needs a length.
double polygon(double x, double y, const Points& p) {
    double d = 1e9;
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        d = std::min(d, segment(x, y, p[j].first, p[j].second, p[i].first, p[i].second));
        // Counts the edges that a ray going right from (x, y) crosses. Comparing both ends with
        // the same `>` counts a shared vertex consistently and skips level edges, so the division
        // below never sees a zero height.
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Gives points * 2 vertices, outer and inner radius in turn. y grows downwards, so the start angle
// of -pi/2 puts the first tip at the top: star(0, 3, 5, 36, 15) begins at (0, -33). `turn` is in
// radians, clockwise on the picture.
Points star(double cx, double cy, int points, double outer, double inner, double turn = 0) {
    Points p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn - kPi / 2 + kPi * i / points;
        const double r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// ---- Glyphs: white-ish symbols on the icons, in a 100 x 100 box around (0, 0).

enum Glyph {
    // The values travel as plain ints through `Icon` and `medallion` to the switch in
    // `glyphDistance`. A new symbol needs a case there, otherwise it is drawn as the plain disc of
    // the default branch.
    kGem,
    kStar,
    kBolt,
    kDrop,
    kRing,
    kCrown,
    kClock,
    kBurst,
    kLens,
    kChevrons,
    kDiamond,
    kHourglass,
    kMoon,
    kSun,
    kMountains,
    kCoins,
    kShield,
    kLeaf,
    kKey,
    kChest,
    kFrog,
    kHeart,
    kFeather,
    kBlade,
    kCup,
    kFace,
    kWave,
    kGlyphCount
};

// Shapes are combined by arithmetic on distances: min joins, max intersects, max with a negated
// distance cuts out, abs(d) - w turns an outline into a band 2w wide, and subtracting a constant
// fattens. Combined values are not exact distances everywhere, but the callers need only the sign
// and a thin zone inside the edge. Negative y is up.
double glyphDistance(int glyph, double x, double y) {
    switch (glyph) {
        case kGem:
            return polygon(x, y, {{-30, -14}, {-16, -30}, {16, -30}, {30, -14}, {0, 34}});
        case kStar:
            return polygon(x, y, star(0, 3, 5, 36, 15));
        case kBolt:
            return polygon(x, y, {{6, -38}, {-22, 6}, {-2, 6}, {-10, 38}, {22, -8}, {2, -8}});
        case kDrop:
            return std::min(circle(x, y, 0, 10, 22), polygon(x, y, {{0, -36}, {-19, 0}, {19, 0}}));
        case kRing:
            // A band of 9 units to either side of radius 26, so from radius 17 to 35.
            return std::abs(circle(x, y, 0, 0, 26)) - 9;
        case kCrown:
            return polygon(x, y, {{-32, 24}, {-34, -18}, {-16, 0}, {0, -28}, {16, 0}, {34, -18}, {32, 24}});
        case kClock:
            return std::min({std::abs(circle(x, y, 0, 0, 30)) - 5, segment(x, y, 0, 0, 0, -20) - 4,
                             segment(x, y, 0, 0, 14, 8) - 4});
        case kBurst:
            return polygon(x, y, star(0, 0, 10, 38, 18, 0.2));
        case kLens:
            return std::min(std::abs(circle(x, y, -6, -6, 20)) - 6, segment(x, y, 9, 9, 30, 30) - 7);
        case kChevrons:
            // The 7 is taken off after the min, which gives the four strokes the same 14-unit
            // width and round joints at the two tips.
            return std::min({segment(x, y, -26, -20, -6, 0), segment(x, y, -6, 0, -26, 20),
                             segment(x, y, 2, -20, 22, 0), segment(x, y, 22, 0, 2, 20)}) -
                   7;
        case kDiamond:
            return polygon(x, y, {{0, -36}, {30, 0}, {0, 36}, {-30, 0}});
        case kHourglass:
            // The triangles touch only at the single point (0, 0); the final - 2 fattens both,
            // which opens a visible neck between them.
            return std::min(polygon(x, y, {{-24, -32}, {24, -32}, {0, 0}}),
                            polygon(x, y, {{0, 0}, {24, 32}, {-24, 32}})) -
                   2;
        case kMoon:
            // A disc of radius 32 with a second one, moved right and up, cut out of it. What is
            // left is a crescent that is thickest at the lower left.
            return std::max(circle(x, y, 0, 0, 32), -circle(x, y, 14, -10, 26));
        case kSun:
            // The + 2 works against the usual fattening: it pulls the rays' outline in by 2 units,
            // while the disc keeps its full radius of 18.
            return std::min(circle(x, y, 0, 0, 18), polygon(x, y, star(0, 0, 12, 38, 22)) + 2);
        case kMountains:
            return std::min(polygon(x, y, {{-38, 26}, {-10, -22}, {16, 26}}),
                            polygon(x, y, {{-4, 26}, {18, -8}, {38, 26}}));
        case kCoins:
            return std::min({circle(x, y, -14, 10, 18), circle(x, y, 14, 10, 18), circle(x, y, 0, -14, 18)});
        case kShield:
            return polygon(x, y, {{-28, -30}, {28, -30}, {26, 6}, {0, 36}, {-26, 6}});
        case kLeaf:
            // The overlap of two equal discs is a pointed lens. The centres are 40 apart, so it is
            // 38 + 38 - 40 = 36 units across at its widest.
            return std::max(circle(x, y, -16, 12, 38), circle(x, y, 16, -12, 38));
        case kKey:
            return std::min({std::abs(circle(x, y, -16, -16, 14)) - 6, segment(x, y, -6, -6, 28, 28) - 5,
                             segment(x, y, 18, 18, 8, 28) - 4});
        case kChest:
            return std::min(roundedBox(x, y, 0, 8, 32, 20, 4), roundedBox(x, y, 0, -16, 30, 10, 10));
        case kFrog:
            return std::min({circle(x, y, 0, 8, 26), circle(x, y, -16, -18, 10), circle(x, y, 16, -18, 10)});
        case kHeart:
            return std::min(
                {circle(x, y, -14, -8, 18), circle(x, y, 14, -8, 18), polygon(x, y, {{-30, 0}, {30, 0}, {0, 34}})});
        case kFeather:
            return std::min(std::max(circle(x, y, -20, 20, 44), circle(x, y, 20, -20, 44)),
                            segment(x, y, -26, 26, 30, -30) - 2.5);
        case kBlade:
            // The - 3 belongs to the blade's polygon alone and rounds its narrow point; the guard
            // and the grip are strokes 8 units wide.
            return std::min(polygon(x, y, {{-4, 14}, {4, 14}, {3, -36}, {0, -40}, {-3, -36}}) - 3,
                            std::min(segment(x, y, -16, 16, 16, 16) - 4, segment(x, y, 0, 16, 0, 34) - 4));
        case kCup:
            // The term -(y + 14) is negative only below y = -14, so the max keeps the lower half
            // of the disc as the bowl. The flat box joined to it forms the lip.
            return std::min({std::max(circle(x, y, 0, -14, 28), -(y + 14)), roundedBox(x, y, 0, -16, 28, 4, 3),
                             segment(x, y, 0, 8, 0, 24) - 4, roundedBox(x, y, 0, 28, 18, 5, 3)});
        case kFace:
            // The eyes and the mouth are joined first and then cut out of the head as one shape,
            // so the medallion's body shows through them.
            return std::max(
                roundedBox(x, y, 0, 0, 26, 34, 16),
                -std::min({circle(x, y, -10, -6, 5), circle(x, y, 10, -6, 5), roundedBox(x, y, 0, 16, 10, 3, 3)}));
        case kWave:
            // Two sine bands 22 units apart, each 12 high. The last term adds distance beyond |x|
            // = 34 and tapers the ends: the half height of 6 is used up at |x| = 40, where the
            // bands close in a point.
            return std::min(std::abs(y - 8 * std::sin(x / 9)) - 6, std::abs(y - 22 - 8 * std::sin(x / 9)) - 6) +
                   std::max(0.0, std::abs(x) - 34);
        default:
            return circle(x, y, 0, 0, 30);
    }
}

// ---- Pictures.

struct Picture {
    // Written as it stands into the comma-separated atlas list by `writeSheet`, so it must hold no
    // comma or line break. `writeSingle` takes its file name from the stem and doesn't use this
    // one.
    std::string name;
    int width, height;
    std::function<Rgba(double, double)> sample;  // premultiplied colour at a point
};

// A round medallion of `size` pixels in `base` with a rim and a glossy top,
// carrying `glyph` in `ink`.
Picture medallion(std::string name, int size, uint32_t base, uint32_t rim, int glyph, uint32_t ink) {
    // The sampler runs long after this call has returned, so it captures its parameters by value.
    // The other picture builders rely on the same rule; a capture by reference would dangle.
    return {std::move(name), size, size, [=](double x, double y) {
                Rgba out;
                // The 6 pixels kept free round the disc leave room for the shadow. `s` is pixels
                // per glyph unit: at size 112, r is 50 and s is 1, so glyph units are pixels
                // there.
                const double c = size / 2.0, r = size / 2.0 - 6, s = (r) / 50.0;
                // The shadow is the same disc 3 pixels lower. Its coverage is full up to 1 pixel
                // inside the edge and falls to zero 4 pixels outside. It is laid before the
                // distance test, so points off the disc still return it.
                over(out, {0, 0, 0, 0.35}, std::clamp(1 - (circle(x, y - 3, c, c, r) + 1) / 5, 0.0, 1.0));
                const double d = circle(x, y, c, c, r);
                if (d > 0) return out;
                const double t = (y - (c - r)) / (2 * r);
                Rgba body = mix(mix(rgb(base), rgb(0xFFFFFF), 0.35), mix(rgb(base), rgb(0x000000), 0.45), t);
                // The rim takes the outer 9% of the radius, 4.5 pixels at size 112, and replaces
                // the body colour there instead of blending with it.
                if (d > -r * 0.09) body = mix(mix(rgb(rim), rgb(0xFFFFFF), 0.4), mix(rgb(rim), rgb(0x000000), 0.35), t);
                over(out, body);
                // The glyph with a soft shadow, in a top-lit gradient.
                const double gx = (x - c) / s, gy = (y - c) / s;
                const double shadow = glyphDistance(glyph, gx - 2.5, gy - 3.5);
                // The limit on `d` keeps the glyph's shadow off the rim. The glyph itself has no
                // such limit, so a glyph has to be small enough to stay within the body.
                if (shadow < 0 && d < -r * 0.09) over(out, {0, 0, 0, 0.35});
                const double g = glyphDistance(glyph, gx, gy);
                if (g <= 0) {
                    Rgba inkColour =
                        mix(mix(rgb(ink), rgb(0xFFFFFF), 0.9), mix(rgb(ink), rgb(0xFFFFFF), 0.4), (gy + 40) / 80);
                    // The outer 2.5 units of the glyph become a dark outline in half-black ink.
                    // This is why `glyphDistance` has to be roughly true just inside an edge and
                    // not merely have the right sign.
                    if (g > -2.5) inkColour = mix(rgb(ink), rgb(0x000000), 0.5);
                    over(out, inkColour);
                }
                // Gloss over the upper half.
                if (d < -r * 0.12 && circle(x, y, c, c - r * 0.55, r * 0.75) < 0)
                    over(out, {1, 1, 1, 0.18 * std::clamp((c - y) / r + 0.3, 0.0, 1.0)});
                return out;
            }};
}

// A rounded plate with a gradient body, a rim and a gloss.
Rgba plateSample(double x, double y, double cx, double cy, double hw, double hh, double radius, uint32_t top,
                 uint32_t bottom, uint32_t rim, double rimWidth, bool shadow) {
    Rgba out;
    // The shadow's box is 3 pixels smaller on each side and 6 lower. Its alpha falls from 0.4 at s
    // = -2 to zero at s = 12, the same limit as the test, so the cut-off leaves no visible step.
    if (shadow) {
        const double s = roundedBox(x, y - 6, cx, cy, hw - 3, hh - 3, radius);
        if (s < 12) over(out, {0, 0, 0, 0.4 * std::clamp(1 - (s + 2) / 14, 0.0, 1.0)});
    }
    const double d = roundedBox(x, y, cx, cy, hw, hh, radius);
    // Outside the plate the result may still hold shadow. Callers that paint on top must therefore
    // test a distance of their own and can't take a non-zero alpha as meaning "on the plate".
    if (d > 0) return out;
    const double t = (y - (cy - hh)) / (2 * hh);
    Rgba body = mix(rgb(top), rgb(bottom), t);
    // The rim is tested first and the gloss only in the other branch, so the highlight never
    // washes over the rim.
    if (d > -rimWidth) {
        body = mix(mix(rgb(rim), rgb(0xFFFFFF), 0.35), mix(rgb(rim), rgb(0x000000), 0.4), t);
    } else if (y < cy - hh * 0.1) {
        // Grows from nothing at a tenth of the half height above the middle towards the top, where
        // it would reach 0.16 x 0.9 = 0.144 at the plate's very edge.
        body = mix(body, rgb(0xFFFFFF), 0.16 * std::clamp((cy - hh * 0.1 - y) / hh, 0.0, 1.0));
    }
    over(out, body);
    return out;
}

Picture plate(std::string name, int w, int h, double radius, uint32_t top, uint32_t bottom, uint32_t rim,
              double rimWidth) {
    // The plate is inset by 8 pixels on each side to leave space for its shadow: a 960 x 700
    // picture holds a plate of 944 x 684. Dividing by 2.0 keeps the half pixel of odd sizes.
    return {std::move(name), w, h, [=](double x, double y) {
                return plateSample(x, y, w / 2.0, h / 2.0, w / 2.0 - 8, h / 2.0 - 8, radius, top, bottom, rim, rimWidth,
                                   true);
            }};
}

// A recessed socket that holds a button.
Picture frame(std::string name, int w, int h) {
    return {std::move(name), w, h, [=](double x, double y) {
                // The radius equals the half height, which gives fully round ends; this needs w to
                // be at least h. There is no outer shadow, as the socket is meant to look sunk.
                Rgba out = plateSample(x, y, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, h / 2.0 - 2, 0x0A1834,
                                       0x1C3260, 0xC9A24A, 4, false);
                const double inner = roundedBox(x, y + 3, w / 2.0, h / 2.0, w / 2.0 - 6, h / 2.0 - 6, h / 2.0 - 6);
                if (inner < 0 && inner > -5) over(out, {0, 0, 0, 0.25});
                return out;
            }};
}

// A pill button with a check mark (yes) or a cross (no).
enum ButtonState { kActive, kPressed, kHover, kInactive };
Picture button(std::string name, int w, int h, bool yes, ButtonState state) {
    return {std::move(name), w, h, [=](double x, double y) {
                uint32_t top = yes ? 0x7BE07A : 0xF08070, bottom = yes ? 0x1E8A3A : 0xA8261E;
                // Grey replaces both colour pairs, so an inactive button is told apart as yes or
                // no by its sign alone.
                if (state == kInactive) top = 0x9AA3AE, bottom = 0x4C5560;
                double cy = h / 2.0, hh = h / 2.0 - 6;
                // A pressed button moves down 2 pixels and loses 1 of its half height. At h = 84
                // its body goes from 6 ... 78 to 9 ... 79. Together with the missing shadow this
                // makes it look pushed in.
                if (state == kPressed) {
                    cy += 2;
                    hh -= 1;
                }
                Rgba out =
                    plateSample(x, y, w / 2.0, cy, w / 2.0 - 6, hh, hh, top, bottom, 0xF4E2A8, 3.5, state != kPressed);
                // The tints repeat the box test because `out` may also hold the soft shadow round
                // the button, which must not be tinted. The shape has to match the one given to
                // `plateSample`.
                if (state == kPressed && roundedBox(x, y, w / 2.0, cy, w / 2.0 - 6, hh, hh) < 0)
                    over(out, {0, 0, 0, 0.18});
                if (state == kHover && roundedBox(x, y, w / 2.0, cy, w / 2.0 - 6, hh, hh) < 0)
                    over(out, {1, 1, 0.85, 0.22});
                // The sign, with a shadow.
                const double s = (h - 12) / 80.0;
                // Pass 0 lays the sign's shadow, 2 units right and 3 down, and pass 1 the sign
                // itself. The order matters, since the second has to cover the first.
                for (int pass = 0; pass < 2; ++pass) {
                    const double gx = (x - w / 2.0) / s - (pass ? 0 : 2), gy = (y - cy) / s - (pass ? 0 : 3);
                    const double d =
                        yes ? std::min(segment(gx, gy, -22, 0, -6, 16), segment(gx, gy, -6, 16, 24, -18)) - 7
                            : std::min(segment(gx, gy, -18, -18, 18, 18), segment(gx, gy, -18, 18, 18, -18)) - 7;
                    if (d <= 0)
                        over(out, pass ? mix(rgb(0xFFFFFF), rgb(0xF2EBD8), (gy + 20) / 40) : Rgba{0, 0, 0, 0.3});
                }
                return out;
            }};
}

// ---- The profile screen.

constexpr int kSlotRowWidth = 880, kSlotRowHeight = 150;

// A carved sandstone row that holds one profile slot, with a gem of its own
// colour at each end.
Picture slotRow(std::string name, uint32_t gem) {
    const int w = kSlotRowWidth, h = kSlotRowHeight;
    return {std::move(name), w, h, [=](double x, double y) {
                Rgba out = plateSample(x, y, w / 2.0, h / 2.0, w / 2.0 - 10, h / 2.0 - 12, 26, 0xD8BC88, 0x8C6A40,
                                       0xC9A24A, 5, true);
                // The recess the buttons sit in, lit from above.
                const double inner = roundedBox(x, y, w / 2.0, h / 2.0, w / 2.0 - 40, h / 2.0 - 30, 20);
                // Both the colour and the alpha run down the recess, which spans y = 30 ... 120 in
                // the 150-pixel row, so the dark brown thins from 0.55 to 0.35 towards the bottom.
                if (inner < 0) over(out, mix(rgb(0x3A2812, 0.55), rgb(0x5A4022, 0.35), (y - 30) / (h - 60.0)));
                // A dark band just inside the upper edge and a light one just outside the lower
                // edge make the recess look carved in. Swapping the halves would make it look
                // raised.
                if (inner < 0 && inner > -4 && y < h / 2.0) over(out, {0, 0, 0, 0.3});
                if (inner > 0 && inner < 3 && y > h / 2.0) over(out, {1, 0.95, 0.8, 0.35});
                // The plate begins 10 pixels from the side and the recess 40, so a gem centred at
                // 22 and reaching 11 either way, 11 ... 33, fits on the stone between them.
                for (double cx : {22.0, w - 22.0}) {
                    const double d = polygon(x - cx, y - h / 2.0, {{0, -14}, {11, 0}, {0, 14}, {-11, 0}});
                    if (d <= 0)
                        over(out, mix(mix(rgb(gem), rgb(0xFFFFFF), 0.5), mix(rgb(gem), rgb(0), 0.3), (y - 60) / 30));
                }
                return out;
            }};
}

// The warm glowing outline round the current profile's row.
Picture activeMarker(std::string name) {
    // The marker is 24 pixels larger than a row each way, so centred on one it overhangs by 12 on
    // each side. Its line has half sizes 434 x 65 against the row plate's 430 x 63 and so runs
    // just outside the plate.
    const int w = kSlotRowWidth + 24, h = kSlotRowHeight + 24;
    return {std::move(name), w, h, [=](double x, double y) {
                Rgba out;
                // The absolute value measures from the outline to both sides, so the glow spreads
                // inwards as well as outwards. Squaring it below makes it drop quickly near the
                // line and reach zero at 14 pixels.
                const double d = std::abs(roundedBox(x, y, w / 2.0, h / 2.0, w / 2.0 - 18, h / 2.0 - 22, 30));
                const double glow = std::clamp(1 - d / 14, 0.0, 1.0);
                over(out, {1.0, 0.82, 0.36, 0.8 * glow * glow});
                if (d < 2.5) over(out, rgb(0xFFF2C0));
                return out;
            }};
}

// A round button of `size` pixels in `base` carrying a sign drawn by `sign`
// (a signed distance over -40 ... 40).
Picture roundButton(std::string name, int size, uint32_t base, ButtonState state,
                    const std::function<double(double, double)>& sign) {
    // `sign` arrives by reference, but the capture by value copies the function object, so the
    // picture owns its sign and the caller's lambda may go out of scope.
    return {std::move(name), size, size, [=](double x, double y) {
                const uint32_t body = state == kInactive ? 0x7A828C : base;
                const double c = size / 2.0, r = size / 2.0 - (state == kPressed ? 8 : 7);
                const double cy = c + (state == kPressed ? 2 : 0);
                Rgba out;
                if (state != kPressed)
                    over(out, {0, 0, 0, 0.4}, std::clamp(1 - (circle(x, y - 4, c, cy, r) + 1) / 5, 0.0, 1.0));
                const double d = circle(x, y, c, cy, r);
                if (d > 0) return out;
                const double t = (y - (cy - r)) / (2 * r);
                Rgba fill = mix(mix(rgb(body), rgb(0xFFFFFF), 0.35), mix(rgb(body), rgb(0), 0.45), t);
                if (d > -4) fill = mix(rgb(0xF4E2A8), rgb(0x9A7A3A), t);
                over(out, fill);
                // Points off the disc have already returned, so the tints need no shape test of
                // their own here, unlike in `button`.
                if (state == kHover) over(out, {1, 1, 0.85, 0.22});
                if (state == kPressed) over(out, {0, 0, 0, 0.18});
                // A sign reaching 40 units takes 40 x 43 / 46, about 37 pixels, at size 100,
                // inside the rim that starts at 39. The test on `d` below still cuts off any part
                // that would touch the rim.
                const double s = r / 46.0;
                for (int pass = 0; pass < 2; ++pass) {
                    const double gx = (x - c) / s - (pass ? 0 : 2), gy = (y - cy) / s - (pass ? 0 : 3);
                    if (sign(gx, gy) <= 0 && d < -4)
                        over(out, pass ? mix(rgb(0xFFFFFF), rgb(0xE8DDC0), (gy + 30) / 60) : Rgba{0, 0, 0, 0.3});
                }
                if (d < -5 && circle(x, y, c, cy - r * 0.5, r * 0.7) < 0)
                    over(out, {1, 1, 1, 0.15 * std::clamp((cy - y) / r + 0.3, 0.0, 1.0)});
                return out;
            }};
}

// The slot rows, the name plates, the active marker, and the rename (a
// pencil) and delete (a cross) buttons in their four states.
std::vector<Picture> profilePictures() {
    std::vector<Picture> out;
    const uint32_t gems[] = {0x3A86E8, 0x3CC060, 0xF09A30, 0xB060E0};
    for (int row = 0; row < 4; ++row)
        out.push_back(slotRow("button_frame" + std::to_string(row + 1) + ".png", gems[row]));
    out.push_back(activeMarker("button_active.png"));
    out.push_back(plate("button.png", 540, 104, 34, 0x2C5494, 0x0C1A40, 0xD9B04E, 5));
    out.push_back(plate("button_hover.png", 540, 104, 34, 0x4A86D8, 0x183A80, 0xFFE08A, 5));
    // A pencil leaning to the right: its body, a band near the top and the sharpened tip.
    const auto pencil = [](double x, double y) {
        const double body = segment(x, y, -8, 8, 22, -22) - 9;
        // Distance to the line x - y = 28, which crosses the pencil's axis at a right angle at
        // (14, -14). Dividing by the root of 2 turns the difference into a true distance, and 1.5
        // to each side makes a stripe 3 units wide.
        const double band = std::abs((x - 14) - (y + 14)) / std::sqrt(2.0) - 1.5;
        const double tip = polygon(x, y, {{-30, 30}, {-21, 7}, {-7, 21}});
        // The stripe is cut out of the body and not painted, so the button's own colour shows in
        // it. The tip is joined afterwards and is not affected by the cut.
        return std::min(std::max(body, -band), tip);
    };
    const auto cross = [](double x, double y) {
        return std::min(segment(x, y, -18, -18, 18, 18), segment(x, y, -18, 18, 18, -18)) - 7;
    };
    const std::pair<const char*, ButtonState> states[] = {
        {"active", kActive}, {"inactive", kInactive}, {"hover", kHover}, {"pressed", kPressed}};
    for (const auto& [state, value] : states) {
        out.push_back(roundButton(std::string("create_") + state + ".png", 100, 0x2E8A6A, value, pencil));
        out.push_back(roundButton(std::string("delet_") + state + ".png", 100, 0xC0452E, value, cross));
    }
    return out;
}

// ---- Sheets.

struct Placed {
    Picture picture;
    // The top left corner in the sheet, in pixels; `pack` sets it, and both `render` and the atlas
    // list read it.
    int x = 0, y = 0;
};

struct Sheet {
    std::vector<Placed> pictures;
    int width = 0, height = 0;
};

// Rows left to right, 2 pixels apart, in a sheet `width` wide.
Sheet pack(std::vector<Picture> pictures, int width) {
    // Pictures keep their given order and are not sorted by height, so a tall one sets the height
    // of its whole row. None may be wider than `width`, because `render` writes a picture's full
    // rows from its corner onwards.
    Sheet sheet;
    sheet.width = width;
    int x = 0, y = 0, row = 0;
    for (Picture& p : pictures) {
        // In the 1024-wide controls sheet the 960-wide panel leaves x at 962. The 200-wide frame
        // doesn't fit there, so it opens a new row at y = 700 + 2 = 702.
        if (x + p.width > width) {
            x = 0;
            y += row + 2;
            row = 0;
        }
        sheet.pictures.push_back({std::move(p), x, y});
        // `p` has just been moved from, so the size is read from the placed copy.
        x += sheet.pictures.back().picture.width + 2;
        row = std::max(row, sheet.pictures.back().picture.height);
    }
    // The last row has no gap below it. The controls sheet ends at 804 + 84 = 888 and is then
    // raised to 1024.
    sheet.height = y + row;
    // Textures of a power-of-two height.
    int h = 1;
    while (h < sheet.height) h *= 2;
    sheet.height = h;
    return sheet;
}

using artkit::writePng;

std::vector<uint8_t> render(const Sheet& sheet) {
    // Starts fully transparent, so the gaps between pictures and the space below the last row need
    // no further work. `pack` leaves no overlaps, which lets each picture overwrite its own pixels
    // without blending.
    std::vector<uint8_t> pixels(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (const Placed& placed : sheet.pictures) {
        const Picture& p = placed.picture;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // The sum is taken over premultiplied samples, so transparent ones add no black to
                // the colour of an edge pixel; they only lower its alpha.
                Rgba sum;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Rgba s = p.sample(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                        sum.r += s.r, sum.g += s.g, sum.b += s.b, sum.a += s.a;
                    }
                const double n = kSamples * kSamples, a = sum.a / n;
                uint8_t* out = &pixels[(static_cast<size_t>(placed.y + y) * sheet.width + placed.x + x) * 4];
                // Divides the average colour by the average alpha. If 8 of 16 samples are opaque
                // white, the sum is 8 and a is 0.5, so 8 / 16 / 0.5 = 1 gives 255 and the pixel
                // stays white at half alpha. With a = 0 the result is 0, which avoids dividing by
                // zero.
                const auto channel = [&](double premultiplied) {
                    return static_cast<uint8_t>(
                        std::lround(std::clamp(a > 0 ? premultiplied / n / a : 0.0, 0.0, 1.0) * 255));
                };
                out[0] = channel(sum.r);
                out[1] = channel(sum.g);
                out[2] = channel(sum.b);
                out[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
            }
    }
    return pixels;
}

bool writeSheet(const std::filesystem::path& folder, const std::string& stem, std::vector<Picture> pictures,
                int width) {
    const Sheet sheet = pack(std::move(pictures), width);
    // The image goes first, and a failure here returns before the list is touched. An image can
    // therefore be on disk without a fresh list, but not the other way round within one run.
    if (!writePng((folder / (stem + ".png")).string(), sheet.width, sheet.height, render(sheet))) return false;
    std::string list;
    for (const Placed& p : sheet.pictures)
        list += p.picture.name + "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                std::to_string(p.picture.width) + "," + std::to_string(p.picture.height) + ",0,0,0,0\n";
    // Binary mode keeps the line ends as a single "\n" on Windows too.
    FILE* file = std::fopen((folder / (stem + ".txt")).string().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(list.data(), 1, list.size(), file) == list.size();
    // `fclose` stands first so that the file is closed even after a short write. Its result counts
    // as well, because buffered data may reach the disk only at this point.
    return std::fclose(file) == 0 && written;
}

bool writeSingle(const std::filesystem::path& folder, const std::string& stem, Picture picture) {
    std::vector<Picture> one;
    // Read before the picture is moved away. A sheet exactly as wide as its only picture puts it
    // at (0, 0); the height is still raised to a power of two, which changes nothing for the 64
    // and 128 pixel pictures used here.
    const int width = picture.width;
    one.push_back(std::move(picture));
    const Sheet sheet = pack(std::move(one), width);
    return writePng((folder / (stem + ".png")).string(), sheet.width, sheet.height, render(sheet));
}

// ---- The catalogue's icons.

struct Icon {
    // A full file name in the event table but only a stem in the collection table, where
    // `collectionPictures` adds the endings.
    const char* name;
    // For events this colours both the medallion's body and the glyph's ink. For collection items
    // it is the ink alone, on a body colour they share.
    uint32_t base;
    int glyph;
};

constexpr uint32_t kGold = 0xE8B64A;
constexpr int kIconSize = 112;

const Icon kEventIcons[] = {
    // Totems: a gem in the totem's colour.
    {"blue.png", 0x2F6FE0, kGem},
    {"green.png", 0x2FB04A, kGem},
    {"orange.png", 0xF08A24, kGem},
    {"purple.png", 0x8A3FD0, kGem},
    {"red.png", 0xD83232, kGem},
    {"white.png", 0xC8D2DC, kGem},
    {"yellow.png", 0xF2C81E, kGem},
    // Bonuses.
    {"color.png", 0x3A9AD8, kRing},
    {"crystals.png", 0x2A8FB8, kDiamond},
    {"explosion.png", 0xE0602A, kBurst},
    {"hint.png", 0x4A80C8, kLens},
    {"lightning.png", 0x5A5AD0, kBolt},
    {"multipler.png", 0x2AA88A, kChevrons},
    {"supermode.png", 0xC04AB0, kStar},
    {"time.png", 0x3A78B0, kClock},
    // Achievements.
    {"adventurer.png", 0x3C7A4A, kMountains},
    {"bingo.png", 0x2A6AB8, kStar},
    {"chameleon.png", 0x4AA040, kLeaf},
    {"coins.png", 0xB8862A, kCoins},
    {"collector.png", 0x7A4AA8, kChest},
    {"crystals_pale.png", 0x6AA8C8, kDiamond},
    {"domestication_of_fate.png", 0x5A3A98, kMoon},
    {"eruption.png", 0xC84020, kBurst},
    {"esthete.png", 0xB84A8A, kFeather},
    {"eternal_fire.png", 0xD8601E, kDrop},
    {"excellent_condition.png", 0x2A9A6A, kHeart},
    {"gold_digger.png", 0xC89A2A, kCoins},
    {"hero.png", 0x2A5AA8, kShield},
    {"hoarse.png", 0x8A5A3A, kWave},
    {"impatient.png", 0xC8402A, kHourglass},
    {"nimbus.png", 0x4A8AD8, kSun},
    {"perfectionist.png", 0x6A3AB8, kCrown},
    {"prof.png", 0x3A5A88, kCrown},
    {"restless.png", 0xB86A2A, kBolt},
    {"sand_mountains.png", 0xC8A05A, kMountains},
    {"sand_storm.png", 0xB8904A, kWave},
    {"shine_in_eyes.png", 0x3AA8B8, kStar},
    {"skilled.png", 0x2A7AA8, kShield},
    {"spring_of_life.png", 0x2A98C8, kDrop},
    {"stone_frog.png", 0x5A8A4A, kFrog},
    {"super.png", 0xD8A020, kStar},
    {"super_hero.png", 0xA82A4A, kShield},
    {"thundercloud.png", 0x3A4A8A, kBolt},
    {"time_forward.png", 0x2A8A8A, kChevrons},
    {"treasure_chest.png", 0x9A6A2A, kChest},
    {"treasure_key.png", 0xB8902A, kKey},
    {"twins.png", 0x6A6AC8, kMoon},
    {"wiseacre.png", 0x4A5AA8, kLens},
};

// The collection items: each is drawn "<name>_active.png" (obtained) and
// "<name>_unactive.png" (still to find).
const Icon kCollectionIcons[] = {
    {"amber", 0xE09A2A, kDrop},          {"bluecrystall", 0x3A7AD8, kGem}, {"brooch", 0x8AA0B8, kStar},
    {"calendar", 0x9A7A4A, kSun},        {"coin", 0xC8A02A, kCoins},       {"cup", 0xA86A3A, kCup},
    {"feather", 0x4AA8A0, kFeather},     {"figurine", 0x8A7A6A, kFace},    {"flower", 0xD86A9A, kSun},
    {"gold", 0xD8A82A, kDiamond},        {"head", 0x7A8A8A, kFace},        {"heads", 0x6A7A7A, kCoins},
    {"helmet", 0xA87A3A, kShield},       {"knife", 0x7A8AA0, kBlade},      {"kokos", 0x8A5A2A, kRing},
    {"lupa", 0x5A7AA8, kLens},           {"metalhead", 0x8A9AA8, kFace},   {"necklace", 0xB84A6A, kRing},
    {"plant", 0x4AA84A, kLeaf},          {"pot", 0xB8663A, kCup},          {"redcrystall", 0xD83A3A, kGem},
    {"sandglass", 0xC89A5A, kHourglass}, {"scull", 0xA8A090, kFace},       {"shell", 0xE0A08A, kWave},
    {"snake", 0x5A9A3A, kWave},          {"sword", 0x8A9AB8, kBlade},      {"wolf", 0x6A6A7A, kMoon},
};

// ---- The collection page.

// A straight-alpha colour of the shared art kit as this tool's premultiplied one.
Rgba premultiplied(const artkit::Rgba& c) {
    // Samplers must return premultiplied colours, as `render` averages them that way and divides
    // by alpha at the end; a straight colour would come out too bright at soft edges.
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// The same picture as a dark slate silhouette: what is still to be found.
Picture silhouette(std::string name, const Picture& item) {
    // Copies the item's sampler, so the silhouette stays valid after the original picture has been
    // moved or destroyed.
    return {std::move(name), item.width, item.height, [sample = item.sample](double x, double y) {
                const Rgba c = sample(x, y);
                if (c.a <= 0) return c;
                // The brightness is taken from the straight colour, hence the division by alpha,
                // which the test above keeps from being zero. Squaring it in the mix pushes middle
                // tones towards the dark slate: 0.5 becomes 0.25.
                const double light = (0.3 * c.r + 0.55 * c.g + 0.15 * c.b) / c.a;
                const Rgba slate = mix(rgb(0x1C222C), rgb(0x6A7282), light * light);
                // The channels are scaled by the same 0.85 as the alpha, which keeps the colour
                // premultiplied while making the whole shape slightly see-through.
                return Rgba{slate.r * c.a * 0.85, slate.g * c.a * 0.85, slate.b * c.a * 0.85, c.a * 0.85};
            }};
}

// The page: 1120 x 880, the header across the top, the close button in the
// top right corner and the 6 x 4 slots (152 x 150 apart, the first at 174,
// 246) in a recess.
constexpr int kPageWidth = 1120, kPageHeight = 880;

Picture collectionPlate() {
    return {"collection_plate.png", kPageWidth, kPageHeight, [](double x, double y) {
                Rgba out = plateSample(x, y, kPageWidth / 2.0, kPageHeight / 2.0, kPageWidth / 2.0 - 10,
                                       kPageHeight / 2.0 - 10, 56, 0x2C5494, 0x0C1A40, 0xD9B04E, 9, true);
                // A shortcut for the empty corners. Points with shadow alone pass it, but the
                // shapes below lie well inside the plate and don't reach them.
                if (out.a <= 0) return out;
                // The gold line inside the rim.
                const double inner = roundedBox(x, y, kPageWidth / 2.0, kPageHeight / 2.0, kPageWidth / 2.0 - 28,
                                                kPageHeight / 2.0 - 28, 40);
                if (std::abs(inner) < 1.4) over(out, rgb(0xE8C46A, 0.8));
                // The recess of the slots, darker and lit from below.
                const double recess = roundedBox(x, y, 555, 472, 476, 318, 30);
                if (recess < 0) over(out, mix(rgb(0x040A1C, 0.6), rgb(0x0C1A40, 0.45), (y - 154) / 636));
                if (recess < 0 && recess > -5 && y < 472) over(out, {0, 0, 0, 0.3});
                if (recess >= 0 && recess < 2.5) over(out, rgb(0xE8C46A, 0.6));
                // A gem at each end of the header.
                for (const double gx : {220.0, kPageWidth - 220.0}) {
                    const double g = polygon(x - gx, y - 92, {{0, -16}, {13, 0}, {0, 16}, {-13, 0}});
                    if (g <= 0) over(out, mix(rgb(0xA8E0FF), rgb(0x1A5AA8), (y - 76) / 32));
                }
                return out;
            }};
}

// The close button in its looks (0 at rest, 1 hovered, 2 pressed).
Picture closeButton(std::string name, int look) {
    return {std::move(name), 96, 96,
            [look](double x, double y) { return premultiplied(artkit::closeButton(x, y, look, 96, 38)); }};
}

// Shared by the slot's back and its hover frame, so the two change size together.
constexpr int kSlotSize = 136;

// A slot's back: a velvet cushion in a metal frame of the item's tier.
Picture slotBack(std::string name, uint32_t light, uint32_t dark) {
    return {std::move(name), kSlotSize, kSlotSize, [=](double x, double y) {
                const double c = kSlotSize / 2.0;
                Rgba out;
                const double d = roundedBox(x, y, c, c, c - 3, c - 3, 18);
                if (d > 0) return out;
                const double t = (y - 3) / (kSlotSize - 6);
                // A round gradient whose bright spot lies a little above the middle, at 0.8 of the
                // half size. It reaches the dark colour 68 pixels away, and the clamp in `mix`
                // holds it there in the corners.
                Rgba body = mix(rgb(0x24346A), rgb(0x0A1230), std::hypot(x - c, y - c * 0.8) / c);
                if (d > -8) body = mix(mix(rgb(light), rgb(0xFFFFFF), 0.3), rgb(dark), t);
                // Darkens the innermost 1.5 pixels of the 8-pixel metal frame, which sets it off
                // from the cushion.
                if (d > -8 && d < -6.5) body = mix(body, rgb(0x000000), 0.45);
                over(out, body);
                return out;
            }};
}

// The warm glowing frame round the slot under the pointer.
Picture slotFrame() {
    // 12 pixels of overhang on each side. The line runs 70 from the centre and the glow fades out
    // 10 further on, at 80, exactly the picture's half size, so it isn't cut off at the middle of
    // the sides.
    const int size = kSlotSize + 24;
    return {"collection_frame_active.png", size, size, [=](double x, double y) {
                Rgba out;
                const double d =
                    std::abs(roundedBox(x, y, size / 2.0, size / 2.0, kSlotSize / 2.0 + 2, kSlotSize / 2.0 + 2, 20));
                const double glow = std::clamp(1 - d / 10, 0.0, 1.0);
                over(out, {1.0, 0.82, 0.36, 0.85 * glow * glow});
                if (d < 2) over(out, rgb(0xFFF2C0));
                return out;
            }};
}

// The count badge: a red seal (the count at its middle, 34, 27) on two
// ribbon tails.
Picture countBadge() {
    return {"number.png", 64, 80, [](double x, double y) {
                Rgba out;
                // The tails mirror each other about x = 34, the seal's centre. They are drawn
                // first so that the seal and its shadow fall over their upper ends.
                const double tails = std::min(polygon(x, y, {{20, 30}, {32, 40}, {24, 76}, {18, 68}, {10, 72}}),
                                              polygon(x, y, {{48, 30}, {36, 40}, {44, 76}, {50, 68}, {58, 72}}));
                if (tails < 0) over(out, mix(rgb(0x2A5AB8), rgb(0x10285A), (y - 30) / 46));
                const double d = circle(x, y, 34, 27, 24);
                over(out, {0, 0, 0, 0.35}, std::clamp(1 - (circle(x, y - 3, 34, 27, 24) + 1) / 4, 0.0, 1.0));
                // Outside the seal the tails and the shadow are already in `out`, so this return
                // keeps them.
                if (d > 0) return out;
                Rgba seal = mix(rgb(0xE8503A), rgb(0x8A1A10), (y - 3) / 48);
                if (d > -3.5) seal = mix(rgb(0xFFE7A0), rgb(0xB27F2A), (y - 3) / 48);
                over(out, seal);
                return out;
            }};
}

std::vector<Picture> collectionPictures() {
    std::vector<Picture> out;
    for (const Icon& icon : kCollectionIcons) {
        const std::string item = icon.name;
        // Here the body is the same sand colour for each item and the table's colour goes to the
        // glyph, the reverse of how the event icons use it.
        Picture active = medallion(item + "_active.png", kIconSize, 0xE8D6A8, 0x8A5A2A, icon.glyph, icon.base);
        // The silhouette has to be made before `active` is moved into the list on the next line,
        // since it copies the sampler out of it.
        out.push_back(silhouette(item + "_unactive.png", active));
        out.push_back(std::move(active));
    }
    out.push_back(collectionPlate());
    const char* looks[] = {"active.png", "hover.png", "pressed.png"};
    // The index is both the place in `looks` and the look passed on to the art kit, so the order
    // of the names must stay rest, hover, pressed.
    for (int look = 0; look < 3; ++look) out.push_back(closeButton(looks[look], look));
    out.push_back(slotBack("back_collection_gold.png", 0xFFD870, 0x8A5A10));
    out.push_back(slotBack("back_collection_silver.png", 0xE8EEF6, 0x6A7484));
    out.push_back(slotBack("back_collection_bronze.png", 0xE8A070, 0x6A3414));
    out.push_back(countBadge());
    out.push_back(slotFrame());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_popup_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    // With an error code given, a failure here doesn't throw, and `error` is not looked at. If the
    // folder can't be made, the writes below fail and report it.
    std::filesystem::create_directories(folder, error);

    std::vector<Picture> controls;
    // The panel is tall enough that the developers' cheat popup, which lays
    // its three rows of option buttons at fixed fractions of it under a
    // two-line title, keeps them apart at the buttons' full size, and wide
    // enough for its two columns.
    controls.push_back(plate("popup.png", 960, 700, 48, 0x2C5494, 0x0C1A40, 0xD9B04E, 8));
    controls.push_back(frame("button_frame_1.png", 200, 100));
    controls.push_back(frame("button_frame_2.png", 200, 100));
    const std::pair<const char*, ButtonState> states[] = {
        {"active", kActive}, {"pressed", kPressed}, {"hover", kHover}, {"inactive", kInactive}};
    for (const auto& [state, value] : states) {
        controls.push_back(button(std::string("button_1_") + state + ".png", 176, 84, true, value));
        // The no button has no inactive picture, so the loop adds four yes buttons and three no
        // buttons.
        if (value != kInactive)
            controls.push_back(button(std::string("button_2_") + state + ".png", 176, 84, false, value));
    }

    std::vector<Picture> events;
    events.push_back(plate("update_plate.png", 600, 170, 40, 0x2C5494, 0x0C1A40, 0xD9B04E, 6));
    for (const Icon& icon : kEventIcons)
        events.push_back(medallion(icon.name, kIconSize, icon.base, kGold, icon.glyph, icon.base));

    // The 880-wide rows take a line of the sheet each. With the marker, the two plates and the
    // eight buttons the content ends at 1096, so this sheet becomes 2048 high.
    std::vector<Picture> profiles = profilePictures();

    // The entries place the caret's centre a little above their text's
    // middle: the bar sits low in its picture so that it stands on the line.
    const Picture caret{"carriage", 8, 64, [](double x, double y) {
                            Rgba out;
                            if (roundedBox(x, y, 4, 42, 3, 21, 3) <= 0)
                                over(out, mix(rgb(0xFFF7DC), rgb(0xF3B33D), (y - 21) / 42));
                            return out;
                        }};
    const Picture glow{"button_glow", 256, 128, [](double x, double y) {
                           Rgba out;
                           const double d = roundedBox(x, y, 128, 64, 110, 46, 46);
                           // Full strength from 14 pixels inside the edge, zero at 16 outside. The
                           // box leaves 18 pixels free on each side, so the glow ends before the
                           // picture does.
                           const double a = std::clamp(1 - (d + 14) / 30, 0.0, 1.0);
                           over(out, {1.0, 0.92, 0.6, a * a});
                           return out;
                       }};

    // The chain stops at the first failure: later sheets are not written, and files already
    // written stay in the folder. The lists moved in here must not be used afterwards.
    const bool ok = writeSheet(folder, "confirmation_controls", std::move(controls), 1024) &&
                    writeSheet(folder, "events_icons", std::move(events), 1024) &&
                    writeSheet(folder, "collection_screen", collectionPictures(), 2048) &&
                    writeSheet(folder, "profiles", std::move(profiles), 1024) &&
                    writeSingle(folder, "carriage", caret) && writeSingle(folder, "button_glow", glow);
    if (!ok) {
        std::fprintf(stderr, "make_popup_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
