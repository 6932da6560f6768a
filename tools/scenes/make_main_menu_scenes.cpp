// Builds the main menu's decoration scenes into <run folder>/vta and the
// textures they name into <run folder>/textures:
//   main_menu_leaves_static, main_menu_leaves_static_4x3   the jungle that
//       frames the window: leafy branches over the top corners and along the
//       upper edge, tufts over the ends of the button ledge (wide windows /
//       4:3 and 5:4 windows); still.
//   main_menu_leaves_anim, main_menu_leaves_anim_4x3   leaves in front of
//       those and vines hanging from the top edge, swaying about their stems
//       (12 s loop).
//   main_menu_falling_leaves   five leaves that come loose above the window
//       and tumble down across the valley and out past its sides over 20 s.
//   godrays   soft sun rays slanting in from the upper left, breathing
//       (16 s loop, added to the picture).
//   main_menu_dust   motes drifting and twinkling in the light (24 s loop).
//   main_menu_caustic   the rippling light of the lake: over the valley's
//       floor in wide windows, on the water in narrow ones (20 s loop).
//   main_menu_sparks, main_menu_sparks_02   golden sparks: a fountain rising
//       from the valley's floor, and an arc of glints sweeping across it
//       (10 s each).
// Every scene stands upright facing the menu's camera: the description's x
// is the window's right, its y the window's up and its z points at the
// player, in units of about 2.26 pixels of a 1080-pixel-high window (the
// window's centre at the origin). Wide windows show about x +-425, y +-239
// of the leaf scenes (16:10 windows y -262..276); the narrow ones scale their
// own leaf scenes so that they show about x +-433, y -262..433.
// Textures: main_menu_leaves (eight cells of 256 x 256: leaves of four
// shapes and six hues, and a vine's stem), main_menu_ray, main_menu_mote,
// main_menu_spark and main_menu_caustic.
// Usage: make_main_menu_scenes <run folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/scenes/SceneObjects.h"
#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/VtaWriter.h"

using vtabuild::addObject;
using vtabuild::Dice;
using vtabuild::ObjectDescription;
using vtabuild::Pose;
using vtabuild::SceneDescription;
using vtabuild::setOpacity;
using vtabuild::setPivot;
using vtapaint::rgb;
using vtapaint::Rgba;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr float kPiF = 3.14159265f;

struct P2 {
    float x, y;
};

// ---- The leaf atlas: 4 x 2 cells of 256 pixels.

constexpr int kCellPixels = 256, kCellColumns = 4, kCellRows = 2;

enum Cell : int {
    kBroadDeep = 0,
    kBroadFresh = 1,
    kLanceDeep = 2,
    kLanceYellow = 3,
    kHeartTeal = 4,
    kAutumnRusset = 5,
    kAutumnOchre = 6,
    kStem = 7,
};

enum class Shape { Broad, Lance, Heart };

struct LeafLook {
    Shape shape;
    uint32_t dark, light;
    double bend;  // the midrib's sideways curve at the tip, in cell widths
};

constexpr LeafLook kLooks[7] = {
    {Shape::Broad, 0x1E4A22, 0x5E9C3A, 0.05}, {Shape::Broad, 0x3A6E24, 0x8EBE48, -0.04},
    {Shape::Lance, 0x1C4626, 0x4E9446, 0.07}, {Shape::Lance, 0x52741E, 0xA8C452, -0.06},
    {Shape::Heart, 0x1A4A3A, 0x4E9868, 0.03}, {Shape::Broad, 0x7A3414, 0xD8823A, -0.05},
    {Shape::Lance, 0x8C6010, 0xEAC452, 0.05},
};

// Along the leaf from its stem (0) to its tip (1) on the cell's height.
constexpr double kBaseV = 0.96, kTipV = 0.04;

double halfWidth(Shape shape, double s) {
    if (s <= 0 || s >= 1) return 0;
    switch (shape) {
        case Shape::Broad:
            return 0.29 * std::pow(std::sin(kPi * std::pow(s, 0.72)), 0.8);
        case Shape::Lance:
            return 0.125 * std::pow(std::sin(kPi * std::pow(s, 0.85)), 0.9);
        case Shape::Heart:
            return 0.36 * std::pow(s, 0.3) * std::pow(1 - s, 0.8) * 1.45;
    }
    return 0;
}

// One leaf in its cell (unit coordinates, y down): a lit and a shaded half
// either side of a pale midrib, veins curving out to the edge, a darker
// rim and a mottled surface; cut sharp against the clear cell.
Rgba paintLeaf(const LeafLook& look, double u, double v, uint32_t seed) {
    const double s = (kBaseV - v) / (kBaseV - kTipV);
    const double axis = 0.5 + look.bend * s * s;
    const double w = halfWidth(look.shape, s);
    const double dx = u - axis;
    // The stem below the blade.
    if (s < 0.02 && s > -0.035 && std::abs(dx) < 0.011) {
        Rgba c = vtapaint::extend(rgb(look.dark), rgb(0x5A4A24), 0.6);
        c.a = 1;
        return c;
    }
    if (w <= 0 || std::abs(dx) >= w) return {};
    const double t = dx / w;  // -1 .. 1 across the blade; the left half is lit
    Rgba c = artkit::mix(rgb(look.dark), rgb(look.light), 0.5 - 0.42 * t + 0.12 * (1 - s));
    // A soft sheen on the lit half and the base's shade.
    c = artkit::mix(c, rgb(0xF4F8C8), 0.16 * std::exp(-std::pow((t + 0.45) / 0.25, 2)) * (0.4 + s));
    c = artkit::mix(c, rgb(look.dark), 0.25 * (1 - artkit::smooth(0.0, 0.25, s)));
    // Mottling.
    const double n = artkit::fractalNoise(u * 14 + seed * 7.3, v * 14 + seed * 3.1);
    c = vtapaint::extend(c, rgb(look.dark), (n - 0.45) * 0.45);
    // Veins from the midrib, rising towards the tip.
    const double q = s * 10.5 - std::abs(t) * 2.1;
    const double vein = std::abs(q - std::round(q));
    if (vein < 0.09 && std::abs(t) < 0.92)
        c = artkit::mix(c, rgb(0xDDEFA6), 0.32 * (1 - vein / 0.09) * (1 - std::abs(t)) * (0.3 + 0.7 * (1 - s)));
    // The midrib.
    const double rib = 0.006 + 0.008 * (1 - s);
    if (std::abs(dx) < rib) c = artkit::mix(c, rgb(0xE4F0B0), 0.55 * (1 - std::abs(dx) / rib) + 0.15);
    // The darker rim.
    c = artkit::mix(c, vtapaint::extend(rgb(look.dark), rgb(0x000000), 0.25),
                    0.5 * artkit::smooth(0.82, 1.0, std::abs(t)));
    c.a = 1;
    return c;
}

// The vine's stem: a band down the middle of the cell, barked in rings that
// repeat three times down its height.
Rgba paintStem(double u, double v) {
    const double d = std::abs(u - 0.5);
    if (d >= 0.07) return {};
    Rgba c = artkit::mix(rgb(0x6A5A30), rgb(0x3A3018), d / 0.07 + 0.2 * (u > 0.5 ? 1 : 0));
    const double ring = 0.5 + 0.5 * std::sin(2 * kPi * v * 3 + 6 * d);
    c = artkit::mix(c, rgb(0x2A2210), 0.35 * std::pow(ring, 8));
    c = artkit::mix(c, rgb(0x6E8A34), 0.3 * (1 - d / 0.07) * (0.5 + 0.5 * std::sin(2 * kPi * v * 6)));
    c.a = 1;
    return c;
}

Rgba paintLeafAtlas(double x, double y) {
    const int column = std::min(static_cast<int>(x * kCellColumns), kCellColumns - 1);
    const int row = std::min(static_cast<int>(y * kCellRows), kCellRows - 1);
    const double u = x * kCellColumns - column, v = y * kCellRows - row;
    const int cell = row * kCellColumns + column;
    if (cell == kStem) return paintStem(u, v);
    return paintLeaf(kLooks[cell], u, v, static_cast<uint32_t>(cell));
}

// A sun ray: u across (a soft core), v along from its source (0) to its end.
Rgba paintRay(double u, double v) {
    const double across =
        std::exp(-std::pow((u - 0.5) / 0.2, 2) * 1.6) * artkit::smooth(0.0, 0.12, u) * artkit::smooth(1.0, 0.88, u);
    const double lengthwise = artkit::smooth(0.0, 0.1, v) * std::pow(1 - v, 1.4);
    return rgb(0xFFEDBE, 0.42 * across * lengthwise);
}

// A mote of dust in the light: a soft round glow with a bright core.
Rgba paintMote(double u, double v) {
    const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
    const double a = r >= 1 ? 0 : 0.55 * std::exp(-r * r * 5) + 0.45 * std::exp(-r * r * 30);
    return rgb(0xFFF2CC, std::min(1.0, a) * artkit::smooth(1.0, 0.85, r));
}

// A spark: a golden core with four thin rays.
Rgba paintSpark(double u, double v) {
    const double x = u - 0.5, y = v - 0.5, r = std::hypot(x, y) / 0.5;
    if (r >= 1) return {};
    const double core = std::exp(-r * r * 40);
    const double halo = 0.35 * std::exp(-r * r * 8);
    const double rays = std::exp(-std::abs(x) * 90) * std::exp(-std::abs(y) * 6) +
                        std::exp(-std::abs(y) * 90) * std::exp(-std::abs(x) * 6);
    const double a = std::min(1.0, core + halo + 0.8 * rays) * artkit::smooth(1.0, 0.8, r);
    return artkit::mix(rgb(0xFFD460, a), rgb(0xFFFBEA, a), core);
}

// Light through rippling water: the bright seams of a tiled cell pattern,
// soft-edged into a round patch.
Rgba paintCaustic(double u, double v) {
    constexpr int kCells = 5;
    auto hash = [](int i, int j, int k) {
        const double s = std::sin(i * 127.1 + j * 311.7 + k * 74.7) * 43758.5453;
        return s - std::floor(s);
    };
    // The seams wander: the lattice is bent by slow waves.
    const double px = u * kCells + 0.22 * std::sin(2 * kPi * (v * 1.7 + 0.2)) + 0.1 * std::sin(2 * kPi * v * 4.3),
                 py = v * kCells + 0.22 * std::sin(2 * kPi * (u * 1.3 + 0.6)) + 0.1 * std::sin(2 * kPi * u * 3.7);
    const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
    double f1 = 9, f2 = 9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int cx = ix + i, cy = iy + j;
            const int wx = (cx % kCells + kCells) % kCells, wy = (cy % kCells + kCells) % kCells;
            const double sx = cx + 0.15 + 0.7 * hash(wx, wy, 1), sy = cy + 0.15 + 0.7 * hash(wx, wy, 2);
            const double d = std::hypot(px - sx, py - sy);
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    const double seam = 1 - artkit::smooth(0.0, 0.1, f2 - f1);
    const double glow = 0.35 * (1 - artkit::smooth(0.0, 0.5, f2 - f1));
    const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
    const double mask = artkit::smooth(1.0, 0.45, r);
    return rgb(0xF2FFE8, 0.2 * std::min(1.0, seam * 0.85 + 0.4 * glow) * mask);
}

// ---- Placing leaves.

// The texture rectangle of a cell.
struct CellRect {
    float u1, v1, u2, v2;
};

CellRect cellRect(int cell) {
    const float w = 1.0f / kCellColumns, h = 1.0f / kCellRows;
    const auto column = static_cast<float>(cell % kCellColumns), row = static_cast<float>(cell / kCellColumns);
    return {column * w, row * h, (column + 1) * w, (row + 1) * h};
}

// Four corners as a quad: positions from the cell's unit coordinates.
template <class Place>
void addCellQuad(ObjectDescription& o, int cell, float depth, const Place& place) {
    const CellRect r = cellRect(cell);
    const auto first = static_cast<uint32_t>(o.vertices.size());
    const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const auto& c : corners) {
        const P2 p = place(c[0], c[1]);
        o.vertices.push_back({p.x, p.y, depth, 0, 0, 1, r.u1 + (r.u2 - r.u1) * c[0], r.v1 + (r.v2 - r.v1) * c[1]});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(first + i);
}

// A leaf whose stem starts at `base`, pointing at `angle` degrees (0 right,
// 90 up), `length` from stem to tip. Its lit half faces the light of the
// upper left.
struct Leaf {
    P2 base;
    float angle, length;
    int cell;
};

void addLeaf(ObjectDescription& o, const Leaf& leaf, float depth) {
    const float side = leaf.length / static_cast<float>(kBaseV - kTipV);
    const float r = leaf.angle * kPiF / 180.0f;
    const P2 d{std::cos(r), std::sin(r)};
    P2 across{std::sin(r), -std::cos(r)};  // the cell's +u
    // The lit (left) half towards the light.
    if (-across.x * -0.6f + -across.y * 0.8f < 0) across = {-across.x, -across.y};
    addCellQuad(o, leaf.cell, depth, [&](float u, float v) {
        const float a = (static_cast<float>(kBaseV) - v) * side, b = (u - 0.5f) * side;
        return P2{leaf.base.x + d.x * a + across.x * b, leaf.base.y + d.y * a + across.y * b};
    });
}

// A stretch of vine from `a` to `b`, `width` thick.
void addStem(ObjectDescription& o, P2 a, P2 b, float width, float depth) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 0) return;
    const float band = width / 0.14f;
    const P2 across{dy / length * band, -dx / length * band};
    addCellQuad(o, kStem, depth, [&](float u, float v) {
        const float t = 1 - v;
        return P2{a.x + dx * t + across.x * (u - 0.5f), a.y + dy * t + across.y * (u - 0.5f)};
    });
}

// A branch: a vine bending from `from` through `bend` to `to`, with leaves on
// alternate sides drooping under their weight, shorter towards its end.
struct Branch {
    P2 from, bend, to;
    int leaves;
    float longest, shortest;
    float spread;  // degrees off the vine's direction
    float droop;   // 0..1: how far the leaves hang towards straight down
    std::vector<int> cells;
    uint32_t seed;
};

P2 bezier(P2 a, P2 b, P2 c, float t) {
    const float s = 1 - t;
    return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

float blendAngle(float from, float to, float k) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + d * k;
}

// The branch's leaves, in order from its root.
std::vector<Leaf> branchLeaves(const Branch& b) {
    Dice dice(b.seed);
    std::vector<Leaf> out;
    for (int i = 0; i < b.leaves; ++i) {
        const float t = (static_cast<float>(i) + 0.6f) / static_cast<float>(b.leaves) * 0.95f;
        const P2 p = bezier(b.from, b.bend, b.to, t);
        const P2 q = bezier(b.from, b.bend, b.to, t + 0.02f);
        const float heading = std::atan2(q.y - p.y, q.x - p.x) * 180.0f / kPiF;
        const float side = i % 2 ? 1.0f : -1.0f;
        float angle = heading + side * (b.spread + dice.range(-10, 10));
        angle = blendAngle(angle, -90.0f, b.droop * dice.range(0.6f, 1.0f));
        const float length = b.longest + (b.shortest - b.longest) * t + dice.range(-8, 8);
        out.push_back({p, angle, length, b.cells[static_cast<size_t>(i) % b.cells.size()]});
    }
    // The vine's tip.
    out.push_back(
        {b.to, std::atan2(b.to.y - b.bend.y, b.to.x - b.bend.x) * 180.0f / kPiF, b.shortest * 0.8f, b.cells.front()});
    return out;
}

void addBranchStem(ObjectDescription& o, const Branch& b, float width, float depth) {
    constexpr int kSegments = 6;
    for (int k = 0; k < kSegments; ++k) {
        const float t0 = static_cast<float>(k) / kSegments, t1 = static_cast<float>(k + 1) / kSegments;
        addStem(o, bezier(b.from, b.bend, b.to, t0), bezier(b.from, b.bend, b.to, t1), width * (1 - 0.5f * t0), depth);
    }
}

// A fan of leaves from one root.
struct Fan {
    P2 root;
    float fromAngle, toAngle;
    int leaves;
    float shortest, longest;
    std::vector<int> cells;
    uint32_t seed;
};

std::vector<Leaf> fanLeaves(const Fan& f) {
    Dice dice(f.seed);
    std::vector<Leaf> out;
    for (int i = 0; i < f.leaves; ++i) {
        const float k = f.leaves > 1 ? static_cast<float>(i) / static_cast<float>(f.leaves - 1) : 0.5f;
        const float angle = f.fromAngle + (f.toAngle - f.fromAngle) * k + dice.range(-6, 6);
        const float length = dice.range(f.shortest, f.longest);
        const P2 root{f.root.x + dice.range(-10, 10), f.root.y + dice.range(-10, 10)};
        out.push_back({root, angle, length, f.cells[static_cast<size_t>(i) % f.cells.size()]});
    }
    return out;
}

P2 mirrored(P2 p) {
    return {-p.x, p.y};
}

Leaf mirrored(const Leaf& l) {
    return {mirrored(l.base), 180.0f - l.angle, l.length, l.cell};
}

Branch mirrored(Branch b, uint32_t seed) {
    b.from = mirrored(b.from);
    b.bend = mirrored(b.bend);
    b.to = mirrored(b.to);
    b.seed = seed;
    return b;
}

Fan mirrored(Fan f, uint32_t seed) {
    f.root = mirrored(f.root);
    const float from = 180.0f - f.toAngle, to = 180.0f - f.fromAngle;
    f.fromAngle = from;
    f.toAngle = to;
    f.seed = seed;
    return f;
}

// ---- The framing jungle of one window shape.

struct Canopy {
    std::vector<Leaf> still;       // single still leaves, at the back
    std::vector<Fan> fans;         // still, behind everything
    std::vector<Branch> branches;  // still vines with their leaves
    std::vector<Leaf> swaying;     // single leaves in front, swaying
    std::vector<Branch> hanging;   // vines hanging from the top edge, swaying whole
};

const std::vector<int> kDeep{kBroadDeep, kHeartTeal, kLanceDeep, kBroadFresh};
const std::vector<int> kFresh{kBroadFresh, kLanceYellow, kBroadDeep, kHeartTeal};
const std::vector<int> kLances{kLanceDeep, kLanceYellow, kLanceDeep};

// Wide windows (x +-425, y +-239; 16:10 down to -262 and up to 276). The
// achievements medallion sits at (-362, 33) with a radius of 44, the
// profile panel covers x > 237 for y -53..55, the logo x +-135 round y 173;
// the ledge's top edge is at y -90 by the sides, the more and exit buttons'
// tops at -133 and -120.
Canopy wideCanopy() {
    Canopy c;
    // The top-left corner: a fan of big leaves, a vine along the top edge and
    // one down the left side, stopping above the medallion.
    // The corner's biggest leaf, and one tucked under the profile panel that
    // peeks out over its top edge, with a tuft round it.
    c.still = {{{-460, 250}, -40, 170, kBroadDeep}, {{455, -20}, 135, 150, kBroadDeep}};
    const Fan underPanel{{440, -30}, 100, 150, 4, 90, 130, {kHeartTeal, kLanceDeep, kBroadFresh}, 16};
    const Fan cornerLeft{{-450, 290}, -95, -5, 7, 105, 150, kDeep, 11};
    const Branch topLeft{{-440, 250}, {-320, 238}, {-175, 226}, 9, 96, 44, 62, 0.55f, kFresh, 12};
    const Branch sideLeft{{-432, 250}, {-428, 190}, {-400, 120}, 6, 90, 52, 58, 0.25f, kDeep, 13};
    // The ledge's ends: low tufts of lances standing up over its top edge.
    const Fan ledgeLeft{{-440, -104}, 22, 80, 6, 55, 88, kLances, 14};
    const Fan ledgeLeftSmall{{-315, -100}, 40, 120, 3, 40, 56, {kBroadFresh, kLanceYellow}, 15};
    c.fans = {cornerLeft, mirrored(cornerLeft, 21), ledgeLeft, mirrored(ledgeLeft, 24)};
    c.fans.push_back(ledgeLeftSmall);
    c.fans.push_back(underPanel);
    Fan ledgeRightSmall = mirrored(ledgeLeftSmall, 25);
    ledgeRightSmall.root = {318, -96};
    c.fans.push_back(ledgeRightSmall);
    Branch topRight = mirrored(topLeft, 22);
    topRight.to = {190, 222};
    c.branches = {topLeft, topRight, sideLeft, mirrored(sideLeft, 23)};
    c.branches.back().to = {405, 110};
    // Fresh leaves in front of the corners.
    c.swaying = {{{-445, 205}, -30, 118, kBroadFresh},
                 {{-400, 262}, -62, 104, kHeartTeal},
                 {{-300, 258}, -78, 82, kLanceYellow},
                 {{-445, 150}, -12, 72, kBroadFresh},
                 {{-430, -100}, 55, 70, kLanceYellow}};
    for (int i = 0; i < 5; ++i) c.swaying.push_back(mirrored(c.swaying[static_cast<size_t>(i)]));
    c.swaying[5].base.y -= 12;
    c.swaying[7].angle -= 10;
    // Vines hanging into the window from the top edge, clear of the logo.
    c.hanging = {{{-232, 250}, {-236, 200}, {-226, 128}, 5, 40, 30, 70, 0.35f, kFresh, 31},
                 {{262, 250}, {258, 196}, {266, 140}, 4, 40, 30, 70, 0.35f, kDeep, 32}};
    return c;
}

// Narrow windows (x +-433, y -262..433 of the narrow scenes). The
// achievements medallion sits at (-367, 208) with a radius of 60, the
// profile panel covers x > 242 for y 15..161, the logo x +-200 round y 321;
// the ledge's top edge is at y -34 by the sides, the more and exit buttons'
// tops at -120 and -105.
Canopy narrowCanopy() {
    Canopy c;
    c.still = {{{-465, 430}, -40, 160, kBroadDeep}, {{455, 60}, 135, 150, kBroadDeep}};
    const Fan underPanel{{440, 50}, 100, 150, 4, 90, 130, {kHeartTeal, kLanceDeep, kBroadFresh}, 47};
    const Fan cornerLeft{{-455, 470}, -90, -8, 7, 100, 145, kDeep, 41};
    const Branch topLeft{{-445, 430}, {-340, 420}, {-215, 408}, 8, 88, 42, 62, 0.55f, kFresh, 42};
    const Branch sideLeft{{-438, 430}, {-436, 380}, {-420, 300}, 5, 70, 46, 58, 0.25f, kDeep, 43};
    const Fan ledgeLeft{{-440, -48}, 22, 78, 6, 50, 80, kLances, 44};
    const Fan ledgeLeftSmall{{-318, -44}, 45, 115, 3, 36, 52, {kBroadFresh, kLanceYellow}, 45};
    // The right side has room down to the profile panel.
    const Branch sideRight{{436, 430}, {440, 330}, {410, 210}, 7, 86, 50, 58, 0.3f, kDeep, 46};
    c.fans = {cornerLeft,     mirrored(cornerLeft, 51),     ledgeLeft, mirrored(ledgeLeft, 54),
              ledgeLeftSmall, mirrored(ledgeLeftSmall, 55), underPanel};
    Branch topRight = mirrored(topLeft, 52);
    topRight.to = {228, 404};
    c.branches = {topLeft, topRight, sideLeft, sideRight};
    c.swaying = {{{-450, 385}, -32, 108, kBroadFresh},
                 {{-405, 440}, -60, 96, kHeartTeal},
                 {{-300, 436}, -80, 76, kLanceYellow},
                 {{-438, -46}, 58, 66, kLanceYellow}};
    for (int i = 0; i < 4; ++i) c.swaying.push_back(mirrored(c.swaying[static_cast<size_t>(i)]));
    c.swaying.push_back({{440, 250}, 200, 86, kBroadFresh});
    c.hanging = {{{-262, 430}, {-266, 390}, {-258, 320}, 4, 38, 28, 70, 0.35f, kFresh, 61},
                 {{272, 430}, {268, 384}, {276, 318}, 4, 38, 28, 70, 0.35f, kDeep, 62}};
    return c;
}

ObjectDescription& addLeafObject(SceneDescription& scene, const std::string& name) {
    ObjectDescription& o = addObject(scene, name, "main_menu_leaves_texture", false);
    o.upright = true;
    return o;
}

// Depths keep every leaf in its own layer: later ones nearer the player.
class Layers {
public:
    explicit Layers(float start) : depth_(start) {}
    float next() { return depth_ += 0.4f; }

private:
    float depth_;
};

SceneDescription staticLeaves(const Canopy& c) {
    SceneDescription scene;
    scene.length = 1;
    Layers layers(-40);
    ObjectDescription& still = addLeafObject(scene, "still_leaves");
    for (const Leaf& l : c.still) addLeaf(still, l, layers.next());
    int n = 0;
    for (const Fan& f : c.fans) {
        ObjectDescription& o = addLeafObject(scene, "fan_" + std::to_string(++n));
        for (const Leaf& l : fanLeaves(f)) addLeaf(o, l, layers.next());
    }
    n = 0;
    for (const Branch& b : c.branches) {
        ObjectDescription& o = addLeafObject(scene, "branch_" + std::to_string(++n));
        addBranchStem(o, b, 7, layers.next());
        for (const Leaf& l : branchLeaves(b)) addLeaf(o, l, layers.next());
    }
    return scene;
}

// `turns` whole swings over the loop, `degrees` each way, from `phase`.
void addSway(ObjectDescription& o, float loop, int turns, float degrees, float phase) {
    constexpr int kSteps = 24;
    for (int k = 0; k <= kSteps; ++k) {
        const float f = static_cast<float>(k) / kSteps;
        Pose pose;
        pose.time = f * loop;
        pose.spinDegrees = degrees * std::sin(2 * kPiF * (f * static_cast<float>(turns) + phase));
        o.poses.push_back(pose);
    }
}

SceneDescription swayingLeaves(const Canopy& c) {
    SceneDescription scene;
    scene.length = 12;
    Layers layers(0);
    Dice dice(71);
    int n = 0;
    for (const Leaf& l : c.swaying) {
        ObjectDescription& o = addLeafObject(scene, "leaf_" + std::to_string(++n));
        addLeaf(o, l, layers.next());
        setPivot(o, {l.base.x, l.base.y, 0});
        addSway(o, scene.length, 2 + n % 2, dice.range(2.5f, 4.5f), dice.next());
    }
    n = 0;
    for (const Branch& b : c.hanging) {
        ObjectDescription& o = addLeafObject(scene, "vine_" + std::to_string(++n));
        addBranchStem(o, b, 5, layers.next());
        for (const Leaf& l : branchLeaves(b)) addLeaf(o, l, layers.next());
        setPivot(o, {b.from.x, b.from.y, 0});
        addSway(o, scene.length, 1, dice.range(2.0f, 3.0f), dice.next());
    }
    return scene;
}

// Leaves that come loose above the window and tumble down and out past its
// sides. Laid out so that their start is above both window shapes' tops and
// their end beyond both sides.
SceneDescription fallingLeaves() {
    SceneDescription scene;
    scene.length = 20;
    struct Fall {
        float start, seconds;
        P2 from, to;
        float swing, turns, size;
        int cell;
    };
    const Fall falls[5] = {
        {0.0f, 10.0f, {-250, 460}, {-540, -40}, 55, 1.6f, 40, kAutumnOchre},
        {2.5f, 10.0f, {120, 470}, {540, -20}, 65, -1.3f, 34, kBroadFresh},
        {6.0f, 10.0f, {-60, 480}, {-540, -70}, 75, 1.2f, 44, kAutumnRusset},
        {9.0f, 10.0f, {300, 460}, {540, -60}, 50, -1.8f, 38, kAutumnOchre},
        {12.0f, 8.0f, {-330, 460}, {-540, 60}, 45, 1.4f, 32, kLanceYellow},
    };
    int n = 0;
    for (const Fall& f : falls) {
        ObjectDescription& o = addLeafObject(scene, "falling_leaf_" + std::to_string(++n));
        // The leaf drawn pointing up with its middle at the start.
        addLeaf(o, {{f.from.x, f.from.y - f.size / 2}, 90, f.size, f.cell}, 60.0f + static_cast<float>(n));
        setPivot(o, {f.from.x, f.from.y, 0});
        constexpr float kStep = 0.25f;
        for (float t = 0; t <= scene.length + 1e-3f; t += kStep) {
            const float k = std::clamp((t - f.start) / f.seconds, 0.0f, 1.0f);
            // Sinks steadily, swinging like a pendulum, while the wind
            // carries it off ever faster.
            const float swing = std::sin(2 * kPiF * k * 3.0f);
            Pose pose;
            pose.time = t;
            pose.dx = (f.to.x - f.from.x) * k * std::sqrt(k) + f.swing * swing;
            pose.dy = (f.to.y - f.from.y) * k;
            pose.spinDegrees = 360.0f * f.turns * k + 35.0f * swing;
            o.poses.push_back(pose);
        }
    }
    return scene;
}

// ---- Light.

// A rectangle of the whole texture from `from` along `angle` degrees,
// `length` long and `width` wide; the texture's v runs along it.
void addBeam(ObjectDescription& o, P2 from, float angle, float length, float width, float depth) {
    const float r = angle * kPiF / 180.0f;
    const P2 d{std::cos(r), std::sin(r)}, across{std::sin(r), -std::cos(r)};
    const auto first = static_cast<uint32_t>(o.vertices.size());
    const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const auto& c : corners) {
        const float a = c[1] * length, b = (c[0] - 0.5f) * width;
        o.vertices.push_back(
            {from.x + d.x * a + across.x * b, from.y + d.y * a + across.y * b, depth, 0, 0, 1, c[0], c[1]});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(first + i);
}

// A square sprite of `texture` round `at`.
ObjectDescription& addSprite(SceneDescription& scene, const std::string& name, const std::string& texture, P2 at,
                             float size, float depth) {
    ObjectDescription& o = addObject(scene, name, texture, true);
    o.upright = true;
    setPivot(o, {at.x, at.y, depth});
    vtabuild::Vertex corners[4] = {{at.x - size / 2, at.y - size / 2, depth, 0, 0, 1, 0, 1},
                                   {at.x + size / 2, at.y - size / 2, depth, 0, 0, 1, 1, 1},
                                   {at.x + size / 2, at.y + size / 2, depth, 0, 0, 1, 1, 0},
                                   {at.x - size / 2, at.y + size / 2, depth, 0, 0, 1, 0, 0}};
    for (const auto& v : corners) o.vertices.push_back(v);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(i);
    return o;
}

// Opacity swelling between `low` and `high`, `turns` times over the loop.
std::vector<std::pair<float, float>> breathing(float loop, int turns, float low, float high, float phase) {
    std::vector<std::pair<float, float>> keys;
    constexpr int kSteps = 16;
    for (int k = 0; k <= kSteps; ++k) {
        const float f = static_cast<float>(k) / kSteps;
        const float s = 0.5f + 0.5f * std::sin(2 * kPiF * (f * static_cast<float>(turns) + phase));
        keys.push_back({f * loop, low + (high - low) * s});
    }
    return keys;
}

// Five rays from beyond the upper left corner, slanting down to the right.
SceneDescription godRays() {
    SceneDescription scene;
    scene.length = 16;
    struct Ray {
        float angle, length, width;
    };
    const Ray rays[5] = {{-24, 820, 90}, {-31, 900, 140}, {-38, 760, 70}, {-45, 700, 120}, {-53, 560, 80}};
    const P2 source{-560, 330};
    int n = 0;
    for (const Ray& r : rays) {
        ObjectDescription& o = addObject(scene, "ray_" + std::to_string(++n), "main_menu_ray_texture", true);
        o.upright = true;
        addBeam(o, source, r.angle, r.length, r.width, -20.0f + static_cast<float>(n));
        setPivot(o, {source.x, source.y, 0});
        setOpacity(o, breathing(scene.length, 1 + n % 2, 0.45f, 1.0f, 0.23f * static_cast<float>(n)));
        addSway(o, scene.length, 1, 1.2f, 0.17f * static_cast<float>(n));
    }
    return scene;
}

// Motes drifting on loops of their own, most of them in the rays' light.
SceneDescription dust() {
    SceneDescription scene;
    scene.length = 24;
    Dice dice(91);
    for (int i = 0; i < 46; ++i) {
        // Two in three in the upper left, where the rays fall.
        const bool inLight = i % 3 != 0;
        const P2 at =
            inLight ? P2{dice.range(-420, 60), dice.range(-40, 230)} : P2{dice.range(-410, 410), dice.range(-80, 230)};
        const float size = dice.range(3.0f, 7.5f);
        ObjectDescription& o =
            addSprite(scene, "mote_" + std::to_string(i + 1), "main_menu_mote_texture", at, size, dice.range(-30, 30));
        const float rx = dice.range(12, 36), ry = dice.range(8, 24), phase = dice.next();
        const int turns = 1 + static_cast<int>(dice.next() * 2);
        constexpr int kSteps = 24;
        for (int k = 0; k <= kSteps; ++k) {
            const float f = static_cast<float>(k) / kSteps;
            const float a = 2 * kPiF * (f * static_cast<float>(turns) + phase);
            Pose pose;
            pose.time = f * scene.length;
            pose.dx = rx * std::sin(a);
            pose.dy = ry * std::sin(2 * a + 1.3f);
            o.poses.push_back(pose);
        }
        setOpacity(o, breathing(scene.length, 2 + i % 4, 0.25f, 1.0f, dice.next()));
    }
    return scene;
}

// Flat patches of rippling light, lying where the lake throws it (over the
// valley's floor in wide windows, on the water in narrow ones, which lift
// this scene). Each patch is two layers of the pattern, the second mirrored,
// drifting against each other and swelling so that the seams shift and
// break up.
SceneDescription caustics() {
    SceneDescription scene;
    scene.length = 20;
    struct Patch {
        P2 at;
        float width, height;
    };
    const Patch patches[4] = {
        {{-200, -92}, 230, 70}, {{-20, -84}, 280, 80}, {{190, -95}, 220, 66}, {{60, -112}, 200, 56}};
    Dice dice(101);
    int n = 0;
    for (const Patch& p : patches) {
        ++n;
        for (int layer = 0; layer < 2; ++layer) {
            ObjectDescription& o = addObject(scene, "caustic_" + std::to_string(n) + "_" + std::to_string(layer + 1),
                                             "main_menu_caustic_texture", true);
            o.upright = true;
            const float depth = -10.0f + static_cast<float>(2 * n + layer);
            setPivot(o, {p.at.x, p.at.y, depth});
            const float u1 = layer ? 1.0f : 0.0f, u2 = 1.0f - u1;
            vtabuild::Vertex corners[4] = {{p.at.x - p.width / 2, p.at.y - p.height / 2, depth, 0, 0, 1, u1, 1},
                                           {p.at.x + p.width / 2, p.at.y - p.height / 2, depth, 0, 0, 1, u2, 1},
                                           {p.at.x + p.width / 2, p.at.y + p.height / 2, depth, 0, 0, 1, u2, 0},
                                           {p.at.x - p.width / 2, p.at.y + p.height / 2, depth, 0, 0, 1, u1, 0}};
            for (const auto& v : corners) o.vertices.push_back(v);
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(i);
            const float drift = dice.range(10, 18) * (layer ? -1.0f : 1.0f), phase = dice.next();
            constexpr int kSteps = 20;
            for (int k = 0; k <= kSteps; ++k) {
                const float f = static_cast<float>(k) / kSteps;
                const float a = 2 * kPiF * (f + phase);
                Pose pose;
                pose.time = f * scene.length;
                pose.scale = 1.0f + 0.07f * std::sin(2 * a + static_cast<float>(layer));
                pose.dx = drift * std::sin(a);
                pose.dy = 3 * std::cos(a);
                o.poses.push_back(pose);
            }
            setOpacity(o, breathing(scene.length, 1 + layer, 0.45f, 1.0f, dice.next()));
        }
    }
    return scene;
}

// A spark's life: hidden until `born`, then flying along `path` (offsets at
// its life's fraction), twinkling, fading at its end; hidden after `dies`.
template <class Path>
void addSparkLife(ObjectDescription& o, float length, float born, float dies, const Path& path, float twinkle) {
    constexpr float kStep = 0.2f;
    std::vector<std::pair<float, float>> opacity;
    for (float t = 0; t <= length + 1e-3f; t += kStep) {
        const float k = std::clamp((t - born) / (dies - born), 0.0f, 1.0f);
        const P2 d = path(k);
        Pose pose;
        pose.time = t;
        pose.dx = d.x;
        pose.dy = d.y;
        pose.spinDegrees = 90.0f * twinkle * k;
        pose.scale = 0.8f + 0.35f * std::abs(std::sin(kPiF * 5.0f * k + twinkle));
        o.poses.push_back(pose);
    }
    opacity.push_back({0, 0});
    opacity.push_back({std::max(0.0f, born - 0.01f), 0});
    opacity.push_back({born + 0.15f, 1});
    opacity.push_back({dies - 0.5f, 0.9f});
    opacity.push_back({dies, 0});
    opacity.push_back({length, 0});
    setOpacity(o, opacity);
}

// A fountain of sparks rising from the valley's floor and drifting apart.
SceneDescription sparkFountain() {
    SceneDescription scene;
    scene.length = 10;
    Dice dice(111);
    for (int i = 0; i < 34; ++i) {
        const P2 at{dice.range(-60, 60), dice.range(-90, -60)};
        const float born = dice.range(0.0f, 7.0f), dies = std::min(9.9f, born + dice.range(1.8f, 3.0f));
        const float rise = dice.range(110, 190), drift = dice.range(-90, 90), wobble = dice.range(8, 20);
        ObjectDescription& o =
            addSprite(scene, "spark_" + std::to_string(i + 1), "main_menu_spark_texture", at, dice.range(10, 20), 0);
        const float phase = dice.range(0, 6.28f);
        addSparkLife(
            o, scene.length, born, dies,
            [=](float k) {
                return P2{drift * k + wobble * std::sin(6 * k + phase), rise * (1 - (1 - k) * (1 - k))};
            },
            dice.range(-2, 2));
    }
    return scene;
}

// Glints running along an arc across the valley, left to right, each
// flaring where it passes and fading behind.
SceneDescription sparkArc() {
    SceneDescription scene;
    scene.length = 10;
    Dice dice(121);
    const P2 from{-300, -100}, top{0, 10}, to{300, -90};
    for (int i = 0; i < 30; ++i) {
        const float lead = static_cast<float>(i) / 30.0f;
        const float born = 0.5f + lead * 6.0f + dice.range(0, 0.4f),
                    dies = std::min(9.9f, born + dice.range(1.6f, 2.6f));
        const P2 at = bezier(from, top, to, lead);
        ObjectDescription& o =
            addSprite(scene, "glint_" + std::to_string(i + 1), "main_menu_spark_texture",
                      {at.x + dice.range(-12, 12), at.y + dice.range(-10, 10)}, dice.range(9, 18), 0);
        const float fall = dice.range(20, 45), drift = dice.range(-15, 15);
        addSparkLife(
            o, scene.length, born, dies,
            [=](float k) {
                return P2{drift * k, -fall * k * k};
            },
            dice.range(-2, 2));
    }
    return scene;
}

vtabuild::SceneToolOutput build() {
    vtabuild::SceneToolOutput out;
    const Canopy wide = wideCanopy(), narrow = narrowCanopy();
    out.scenes = {{"main_menu_leaves_static", staticLeaves(wide)},
                  {"main_menu_leaves_static_4x3", staticLeaves(narrow)},
                  {"main_menu_leaves_anim", swayingLeaves(wide)},
                  {"main_menu_leaves_anim_4x3", swayingLeaves(narrow)},
                  {"main_menu_falling_leaves", fallingLeaves()},
                  {"godrays", godRays()},
                  {"main_menu_dust", dust()},
                  {"main_menu_caustic", caustics()},
                  {"main_menu_sparks", sparkFountain()},
                  {"main_menu_sparks_02", sparkArc()}};
    out.textures = {{"main_menu_leaves", kCellPixels * kCellColumns, kCellPixels * kCellRows, paintLeafAtlas, 3},
                    {"main_menu_ray", 64, 256, paintRay, 2},
                    {"main_menu_mote", 32, 32, paintMote, 4},
                    {"main_menu_spark", 64, 64, paintSpark, 4},
                    {"main_menu_caustic", 256, 256, paintCaustic, 3}};
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, build);
}
