// Draws the story level choice's pictures into <output folder>/textures:
//   story_level_select_atlas.png/.txt  the wheel: its bronze housing
//       ("circle.png"), the selection frame over the top place
//       ("circle_select.png"), three bronze gears, the stone level disc with
//       its fourteen closed sockets and engraved numbers ("levels_close.png"),
//       the level icons (an open gem, bronze, silver and gold medals) and the
//       glow over a hovered level ("levels_selelcted.png").
//   story_level_interface_atlas.png/.txt  the title plate, the stone frames
//       of the shop and play buttons and the plate behind the back button.
//   story_level_icons_atlas.png/.txt  the centre previews: a small round
//       board of each mechanic (dig site, frog, score star, ice, mosaic,
//       sacred fire, coins, spring water).
//   story_level_background.png  the temple hall behind the wheel.
//   story_level_totem_<colour>_active.png / _inactive.png  the stage's
//       totem pillar, its gem lit or dark.
// Usage: make_story_level_art <output folder> <bold font file>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/artkit/TextMask.h"

using namespace artkit;

namespace {

constexpr int kLevels = 14;

// ---- shared shapes ---------------------------------------------------------------------------

// Metal shading along a vertical gradient with a bright band.
Rgba metal(uint32_t light, uint32_t deep, double t) {
    Rgba c = mix(rgb(light), rgb(deep), t);
    return mix(c, rgb(0xffffff), 0.35 * std::exp(-std::pow((t - 0.22) * 7, 2)));
}

Rgba bronze(double t) {
    return metal(0xf2c77a, 0x6a3c12, t);
}
Rgba gold(double t) {
    return metal(0xfff0a8, 0xa86e0c, t);
}

// A toothed bronze gear of `teeth` teeth, outer radius `r`, centred in a w x w picture.
Rgba gear(double x, double y, double w, double r, int teeth) {
    Rgba out;
    const double c = w / 2, dx = x - c, dy = y - c, d = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const double wave = std::clamp(std::cos(a * teeth) * 2.2, -1.0, 1.0);
    const double edge = d - (r - r * 0.09 + r * 0.09 * wave);
    if (edge > -1) over(out, rgb(0x000000, 0.45), fill(edge - 4, 8));  // the shadow round the rim only
    if (edge > 1) return out;
    Rgba face = bronze((y - (c - r)) / (2 * r));
    const double rim = d - r * 0.72;
    if (rim < 0) face = mix(face, rgb(0x3a220c), 0.35);
    // Six spokes, the hub and the axle hole.
    const double spoke = std::abs(std::sin(a * 3)) * d;
    if (rim < -r * 0.06 && spoke > r * 0.1 && d > r * 0.26) face = rgb(0x000000, 0);
    if (std::abs(rim + r * 0.03) < r * 0.03) face = mix(face, rgb(0xfff0c0), 0.25);
    if (d < r * 0.26) face = bronze((y - (c - r * 0.26)) / (r * 0.52));
    if (d < r * 0.08) face = rgb(0x1a0e04);
    Rgba piece = face;
    over(out, piece, fill(edge) * face.a);
    return out;
}

// A small board of coloured gems in a round well: `cells` x `cells` cells of
// `size` pixels centred at (c, c); `tint` may recolour a cell (answers false
// to leave the gem out).
struct MiniBoard {
    double c, size;
    int cells;
};

const uint32_t kGemLight[6] = {0xff8a8a, 0x8affa0, 0x8ac8ff, 0xfff08a, 0xe39cff, 0xffc48a};
const uint32_t kGemDeep[6] = {0xb01818, 0x168a2c, 0x1c4fb0, 0xb08a10, 0x7a24a8, 0xc0620e};

Rgba gem(double x, double y, double cx, double cy, double r, int colour) {
    Rgba out;
    const double d = circle(x, y, cx, cy, r);
    if (d > 1) return out;
    Rgba c = mix(rgb(kGemLight[colour]), rgb(kGemDeep[colour]), (y - cy + r) / (2 * r));
    if (d > -2) c = mix(c, rgb(0x000000), 0.35);
    over(out, c, fill(d));
    over(out, rgb(0xffffff, 0.55), fill(circle(x, y, cx - r * 0.35, cy - r * 0.4, r * 0.28), 3));
    return out;
}

// The round preview frame: a dark well with a rim, board tiles, gems where
// `chip` answers a colour (-1 none), then the mechanic's own marks.
using Marks = std::function<void(Rgba&, double, double)>;

Rgba preview(double x, double y, const std::function<int(int, int)>& chip, const Marks& marks) {
    Rgba out;
    const double c = 135, r = 128;
    const double well = circle(x, y, c, c, r);
    if (well > 1) return out;
    Rgba base = mix(rgb(0x17323a), rgb(0x081418), (y - 7) / 256);
    const double cell = 46, left = c - 2.5 * cell, top = c - 2.5 * cell;
    const int cx = static_cast<int>(std::floor((x - left) / cell)), cy = static_cast<int>(std::floor((y - top) / cell));
    if (cx >= 0 && cy >= 0 && cx < 5 && cy < 5) {
        const double tile =
            roundedBox(x, y, left + (cx + 0.5) * cell, top + (cy + 0.5) * cell, cell / 2 - 1.5, cell / 2 - 1.5, 6);
        if (tile < 0) base = mix(base, rgb(((cx + cy) & 1) ? 0x2e5660 : 0x3a6a72), fill(tile));
        const int colour = chip(cx, cy);
        if (colour >= 0) over(base, gem(x, y, left + (cx + 0.5) * cell, top + (cy + 0.5) * cell, 17, colour));
    }
    marks(base, x, y);
    // Glass sheen and the well's rim.
    if (y < c) over(base, rgb(0xffffff, 0.10 * (1 - (y - 7) / (c - 7))), fill(circle(x, y, c - 20, c - 40, 90), 40));
    const double ring = std::abs(well + 5) - 5;
    if (ring < 1) base = mix(base, gold((y - 7) / 256), fill(ring));
    over(out, base, fill(well));
    return out;
}

int patternChip(int x, int y) {
    return (x * 2 + y * 3 + (x * y) % 3) % 6;
}

// ---- the wheel -------------------------------------------------------------------------------

constexpr double kStep = 2 * kPi / kLevels;

// The housing: a bronze ring with rivets behind the level disc, centred at
// (427, 444) of an 834 x 818 picture.
Rgba housing(double x, double y) {
    Rgba out;
    const double cx = 427, cy = 444, d = std::hypot(x - cx, y - cy), a = std::atan2(y - cy, x - cx);
    over(out, rgb(0x000000, 0.5), fill(d - 382, 14));
    // Short buttresses at eight places round the ring.
    const double teeth = d - (372 + 10 * std::clamp(std::cos(a * 8) * 3 - 2, 0.0, 1.0));
    if (teeth > 1) return out;
    Rgba c = bronze((y - 60) / 770);
    if (d > 364) c = mix(c, rgb(0x2a1606), 0.3);
    if (std::abs(d - 358) < 2) c = mix(c, rgb(0xfff0c0), 0.4);
    for (int k = 0; k < 28; ++k) {
        const double ra = k * kPi / 14, rx = cx + 361 * std::cos(ra), ry = cy + 361 * std::sin(ra);
        const double rivet = circle(x, y, rx, ry, 4.5);
        if (rivet < 1) c = mix(c, mix(rgb(0xfff4c8), rgb(0x5a3410), (y - ry + 4) / 9), fill(rivet));
    }
    if (d < 350) c = mix(rgb(0x120a04), rgb(0x2a1a0a), d / 350);
    over(out, c, fill(teeth));
    return out;
}

// The stone level disc (720 x 720, centre (360, 360)): a golden rim, the
// fourteen closed sockets, the numbers between the sockets and the centre
// well, and the dark well where the preview shows.
Rgba levelDisc(double x, double y, const std::vector<TextMask>& numbers) {
    Rgba out;
    const double c = 360, dx = x - c, dy = y - c, d = std::hypot(dx, dy);
    const double disc = d - 352;
    if (disc > 1) return out;
    // Sandstone with faint strata.
    const double grain = 0.5 + 0.5 * std::sin(x * 0.07 + std::sin(y * 0.05) * 3) * std::sin(y * 0.11 + x * 0.013);
    Rgba stone = mix(rgb(0xcdb48a), rgb(0x7c6442), (y - 8) / 704);
    stone = mix(stone, rgb(0x5a4630), 0.12 * grain);
    // Carved grooves: a ring outside the sockets, one inside.
    for (double ring : {328.0, 196.0})
        if (std::abs(d - ring) < 3) stone = mix(stone, rgb(0x3a2c1c), 0.5 * (1 - std::abs(d - ring) / 3));
    // Spokes between the sockets.
    const double a = std::atan2(dx, -dy);  // clockwise from the top
    const double slot = std::remainder(a - kStep / 2, kStep);
    if (d > 204 && d < 322 && std::abs(slot) * d < 2.2) stone = mix(stone, rgb(0x3a2c1c), 0.45);
    // The fourteen sockets at radius 258.
    for (int i = 0; i < kLevels; ++i) {
        const double sx = c + 258 * std::sin(i * kStep), sy = c - 258 * std::cos(i * kStep);
        const double s = circle(x, y, sx, sy, 54);
        if (s < 6) {
            if (s > 0) stone = mix(stone, rgb(0xf4e2bc), 0.35 * fill(s - 3, 4) * (y < sy ? 0.4 : 1.0));
            if (s <= 1) {
                Rgba hole = mix(rgb(0x2a2014), rgb(0x4a3a26), (y - sy + 54) / 108);
                hole = mix(hole, rgb(0x120c06), 0.6 * fill(-s - 8, 10));
                const double lid = std::abs(circle(x, y, sx, sy, 30)) - 2;
                if (lid < 1) hole = mix(hole, rgb(0x6a5234), 0.6 * fill(lid));
                stone = mix(stone, hole, fill(s));
            }
        }
    }
    // The numbers, engraved in gold between the sockets and the well, each
    // turned with its level.
    for (int i = 0; i < kLevels; ++i) {
        const double ca = std::cos(i * kStep), sa = std::sin(i * kStep);
        const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;  // into level 0's frame
        const TextMask& mask = numbers[i];
        const double mx = u + mask.width / 2.0, my = v + 168 + mask.height / 2.0;
        const double shadow = mask.glyph(mx - 1.5, my - 2);
        if (shadow > 0) stone = mix(stone, rgb(0x2a1c0c), 0.6 * shadow);
        const double glyph = mask.glyph(mx, my);
        if (glyph > 0) stone = mix(stone, gold(my / mask.height), glyph);
    }
    // The centre well.
    const double well = d - 142;
    if (well < 8) {
        if (well > 0) stone = mix(stone, gold((y - c + 150) / 300), fill(well - 4, 3));
        if (well <= 1) stone = mix(stone, mix(rgb(0x0e1c20), rgb(0x1c3036), d / 142), fill(well));
    }
    // The rim.
    if (disc > -14) stone = gold((y - 8) / 704);
    if (disc > -14 && disc < -12) stone = mix(stone, rgb(0x3a2406), 0.5);
    if (disc > -6 && disc < -4) stone = mix(stone, rgb(0xfff4c8), 0.35);
    // A soft light from the top left.
    stone = mix(stone, rgb(0xffffff), 0.08 * std::clamp(1 - std::hypot(x - 220, y - 180) / 420, 0.0, 1.0));
    over(out, stone, fill(disc));
    return out;
}

// The frame over the top place: a golden ring round the socket with a
// crown-shaped clasp above it (200 x 230, the ring's centre 30 below the
// picture's).
Rgba selectFrame(double x, double y) {
    Rgba out;
    const double cx = 100, cy = 145;
    const double ring = std::abs(circle(x, y, cx, cy, 66)) - 8;
    const double crown = std::min(roundedBox(x, y, cx, 56, 36, 16, 6), star(x, y, cx, 40, 24, 10, 5));
    const double shape = std::min(ring, crown);
    over(out, rgb(0x000000, 0.5), fill(std::min(std::abs(circle(x, y - 4, cx, cy, 66)) - 8, crown) - 2, 6));
    if (shape > 1) return out;
    Rgba c = gold((y - 20) / 210);
    if (ring < 0 && ring > -3) c = mix(c, rgb(0x5a3806), 0.4);
    if (crown < 0 && star(x, y, cx, 40, 24, 10, 5) < 0) c = mix(rgb(0xff7a6a), rgb(0x9a1010), (y - 16) / 48);
    over(out, c, fill(shape));
    return out;
}

// A level icon (116 x 116): a gold bezel round an open gem, or round a medal
// of the level's metal with a star.
Rgba levelIcon(double x, double y, int state) {
    Rgba out;
    const double c = 58;
    over(out, rgb(0x000000, 0.45), fill(circle(x, y - 3, c, c, 52), 6));
    const double bezel = circle(x, y, c, c, 52);
    if (bezel > 1) return out;
    Rgba col = gold((y - 6) / 104);
    const double inner = circle(x, y, c, c, 42);
    if (inner < 1) {
        Rgba face;
        if (state == 0) {
            face = mix(rgb(0x9af4ff), rgb(0x0c6a7a), (y - 16) / 84);
            const double facet = std::abs(std::remainder(std::atan2(y - c, x - c), kPi / 4)) * 12;
            face = mix(face, rgb(0xffffff), 0.12 * std::clamp(1 - facet, 0.0, 1.0));
        } else {
            const uint32_t light[3] = {0xffcc9a, 0xffffff, 0xfff3a0};
            const uint32_t deep[3] = {0x8a4818, 0x7c8898, 0xbb7a06};
            face = mix(rgb(light[state - 1]), rgb(deep[state - 1]), (y - 16) / 84);
            const double s = star(x, y, c, c + 2, 26, 11, 5);
            if (s < 1) face = mix(face, mix(rgb(0xffffff), rgb(light[state - 1]), 0.3), 0.55 * fill(s));
            if (std::abs(inner + 5) < 1.2) face = mix(face, rgb(deep[state - 1]), 0.6);
        }
        if (inner > -2) face = mix(face, rgb(0x3a2404), 0.5);
        col = mix(col, face, fill(inner));
    }
    over(col, rgb(0xffffff, 0.35), fill(circle(x, y, c - 16, c - 20, 12), 10));
    over(out, col, fill(bezel));
    return out;
}

Rgba hoverGlow(double x, double y) {
    const double d = std::hypot(x - 70, y - 70);
    const double ring = std::exp(-std::pow((d - 58) / 7, 2));
    const double halo = std::exp(-std::pow((d - 58) / 16, 2));
    Rgba c = mix(rgb(0xfff6c0), rgb(0xffc040), 1 - ring);
    c.a = std::clamp(ring * 0.95 + halo * 0.45, 0.0, 1.0);
    return c;
}

// ---- the interface ---------------------------------------------------------------------------

// A stone plate with a golden rim.
Rgba stonePlate(double x, double y, double w, double h, double radius) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    over(out, rgb(0x000000, 0.45), fill(roundedBox(x, y - 6, cx, cy, cx - 8, cy - 8, radius), 10));
    const double body = roundedBox(x, y, cx, cy, cx - 6, cy - 8, radius);
    if (body > 1) return out;
    const double t = std::clamp((y - 8) / (h - 16), 0.0, 1.0);
    Rgba face = mix(rgb(0x6e5a40), rgb(0x2e2418), t);
    if (body > -9)
        face = gold(t);
    else if (body > -13)
        face = mix(face, rgb(0x140c04), 0.6);
    else if (y < cy)
        face = mix(face, rgb(0xffffff), 0.08 * (1 - t * 2));
    over(out, face, fill(body));
    return out;
}

// A button's stone frame: a ledge with a recess for the button in its
// upper part (440 x 230, the button's centre at y = 76).
Rgba buttonFrame(double x, double y, bool right) {
    Rgba out = stonePlate(x, y, 440, 230, 40);
    const double recess = roundedBox(x, y, 220, 80, 184, 60, 36);
    if (recess < 1 && out.a > 0) {
        Rgba c = mix(rgb(0x0c0804), rgb(0x2a2016), (y - 4) / 150);
        out = mix(out, Rgba{c.r, c.g, c.b, out.a}, fill(recess));
    }
    // A small carved sun below the recess, to the frame's outer side.
    const double sx = right ? 340 : 100, sun = star(x, y, sx, 186, 16, 9, 8);
    if (sun < 1 && out.a > 0) out = mix(out, Rgba{0.95, 0.8, 0.45, out.a}, 0.8 * fill(sun));
    return out;
}

Rgba backPlate(double x, double y) {
    Rgba out;
    // A corner stone: square at the window's corner, rounded towards the screen.
    const double body = roundedBox(x, y, 60, 50, 170, 150, 90);
    over(out, rgb(0x000000, 0.45), fill(roundedBox(x, y - 6, 60, 50, 170, 150, 90), 12));
    if (body > 1) return out;
    Rgba face = mix(rgb(0x6e5a40), rgb(0x2e2418), y / 210);
    if (body > -9)
        face = gold(y / 210);
    else if (body > -13)
        face = mix(face, rgb(0x140c04), 0.6);
    const double socket = circle(x, y, 98, 136, 62);
    if (socket < 1) face = mix(face, mix(rgb(0x0c0804), rgb(0x2a2016), (y - 74) / 124), fill(socket));
    over(out, face, fill(body));
    return out;
}

// ---- the pictures ----------------------------------------------------------------------------

Shader background(double w, double h) {
    return [w, h](double x, double y) {
        const double u = x / w, v = y / h;
        // Sandstone blocks, lit warm from the middle.
        const double rowH = 0.085, row = std::floor(v / rowH);
        const double colW = 0.11, shift = std::fmod(row, 2.0) * 0.055, col = std::floor((u + shift) / colW);
        const double bx = std::fmod(u + shift, colW) / colW, by = std::fmod(v, rowH) / rowH;
        const double seed = std::sin(row * 12.9898 + col * 78.233) * 43758.5453;
        const double tone = seed - std::floor(seed);
        Rgba c = mix(rgb(0x6a5034), rgb(0x3e2c1a), tone * 0.7);
        const double edge = std::min({bx, 1 - bx, by, 1 - by});
        if (edge < 0.04) c = mix(c, rgb(0x1e140a), 0.6 * (1 - edge / 0.04));
        if (by < 0.12 && edge >= 0.04) c = mix(c, rgb(0xd8b888), 0.25);
        // Two carved pillars framing the hall, lit from the side.
        for (double px : {0.2, 0.8}) {
            const double off = (u - px) / 0.045;
            if (std::abs(off) < 1) {
                c = mix(rgb(0x9a7a50), rgb(0x3a2a18), 0.5 + 0.5 * off * (px < 0.5 ? 1 : -1));
                if (std::abs(std::fmod(v * 20, 1.0) - 0.5) > 0.45) c = mix(c, rgb(0x20160c), 0.5);
                if (std::abs(std::abs(off) - 0.6) < 0.06) c = mix(c, rgb(0x20160c), 0.4);
            }
        }
        // Torch light on both sides and the glow behind the wheel.
        for (double tx : {0.12, 0.88}) {
            const double g = std::exp(-std::pow((u - tx) * 5, 2) - std::pow((v - 0.35) * 3.2, 2));
            c = mix(c, rgb(0xffb050), 0.55 * g);
        }
        c = mix(c, rgb(0xffe0a0), 0.35 * std::exp(-std::pow((u - 0.5) * 2.6, 2) - std::pow((v - 0.55) * 2.4, 2)));
        // Light shafts from above.
        const double shaft = std::pow(std::max(0.0, std::sin((u - v * 0.3) * 18)), 14) * (1 - v);
        c = mix(c, rgb(0xfff0c8), 0.18 * shaft);
        // A dark floor line and the vignette.
        if (v > 0.9) c = mix(c, rgb(0x140c06), (v - 0.9) * 6);
        const double vig = std::pow((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 1.1);
        c = mix(c, rgb(0x000000), std::clamp(vig * 1.8, 0.0, 0.75));
        c.a = 1;
        return c;
    };
}

// The totem: a carved stone pillar (300 x 900) with a gem of its colour in
// its head, glowing when lit.
Rgba totem(double x, double y, uint32_t colour, bool lit) {
    Rgba out;
    const double cx = 150;
    const double head = roundedBox(x, y, cx, 150, 120, 120, 40);
    const double shaft = roundedBox(x, y, cx, 560, 90, 340, 16);
    const double body = std::min(head, shaft);
    if (lit) {
        const double glow = std::exp(-std::pow(std::hypot(x - cx, y - 150) / 140, 2));
        over(out, rgb(colour, 0.6 * glow));
    }
    if (body > 1) return out;
    Rgba c = mix(rgb(0x8a7656), rgb(0x3a3022), y / 900);
    if (std::abs(std::fmod(y, 90.0) - 45) > 42 && head > 0) c = mix(c, rgb(0x1e160c), 0.5);
    if (body > -6) c = mix(c, rgb(0x1e160c), 0.4);
    if (head < 0 && head > -9) c = gold((y - 30) / 240);                // the golden rim of the head
    if (std::abs(y - 290) < 10 && shaft < 0) c = gold((y - 280) / 20);  // and its collar
    const double gemD = star(x, y, cx, 150, 78, 56, 8);
    if (gemD < 1) {
        Rgba g = mix(mix(rgb(colour), rgb(0xffffff), 0.45), mix(rgb(colour), rgb(0x000000), 0.4), (y - 72) / 156);
        if (!lit) g = mix(g, rgb(0x1a1a1e), 0.7);
        if (lit) over(g, rgb(0xffffff, 0.35), fill(circle(x, y, cx - 20, 120, 22), 14));
        c = mix(c, g, fill(gemD));
    }
    over(out, c, fill(body));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_story_level_art <output folder> <bold font file>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const FontFace font(argv[2]);
    if (!font.ok()) {
        std::fprintf(stderr, "cannot open the font %s\n", argv[2]);
        return 1;
    }
    std::vector<TextMask> numbers(kLevels);
    bool ok = true;
    for (int i = 0; i < kLevels; ++i) ok = ok && setText(font.face(), std::to_string(i + 1), 34, 64, 44, numbers[i]);
    if (!ok) {
        std::fprintf(stderr, "cannot draw the level numbers\n");
        return 1;
    }

    std::vector<AtlasPicture> wheel = {
        {"circle.png", 834, 818, housing},
        {"levels_close.png", 720, 720, [&numbers](double x, double y) { return levelDisc(x, y, numbers); }},
        {"gear_large.png", 310, 310, [](double x, double y) { return gear(x, y, 310, 150, 16); }},
        {"gear_middle.png", 230, 230, [](double x, double y) { return gear(x, y, 230, 110, 12); }},
        {"gear_small.png", 160, 160, [](double x, double y) { return gear(x, y, 160, 76, 9); }},
        {"circle_select.png", 200, 230, selectFrame},
        {"level_open.png", 116, 116, [](double x, double y) { return levelIcon(x, y, 0); }},
        {"level_bronze.png", 116, 116, [](double x, double y) { return levelIcon(x, y, 1); }},
        {"level_silver.png", 116, 116, [](double x, double y) { return levelIcon(x, y, 2); }},
        {"level_gold.png", 116, 116, [](double x, double y) { return levelIcon(x, y, 3); }},
        {"levels_selelcted.png", 140, 140, hoverGlow},
    };
    const std::vector<AtlasPicture> interface = {
        {"text_field.png", 760, 130, [](double x, double y) { return stonePlate(x, y, 760, 130, 44); }},
        {"button_frame_l.png", 440, 230, [](double x, double y) { return buttonFrame(x, y, false); }},
        {"button_frame_r.png", 440, 230, [](double x, double y) { return buttonFrame(x, y, true); }},
        {"back.png", 240, 210, backPlate},
    };

    // The previews' marks, one per mechanic.
    std::vector<AtlasPicture> icons;
    icons.push_back({"archeology.png", 270, 270, [](double x, double y) {
                         return preview(
                             x, y, [](int cx, int cy) { return cy < 2 ? patternChip(cx, cy) : -1; },
                             [](Rgba& c, double px, double py) {
                                 if (py > 112) {
                                     const double n = std::sin(px * 0.3) * std::sin(py * 0.27);
                                     c = mix(rgb(0xd8a860), rgb(0x8a5a26), (py - 112) / 150 + 0.1 * n);
                                 }
                                 // A bone-white relic in the sand.
                                 const double relic =
                                     std::min(roundedBox(px, py, 135, 185, 40, 9, 9),
                                              std::min(circle(px, py, 95, 180, 12), circle(px, py, 175, 190, 12)));
                                 if (relic < 1)
                                     c = mix(c, mix(rgb(0xfff8e8), rgb(0xc8b898), (py - 170) / 30), fill(relic));
                             });
                     }});
    icons.push_back({"frog.png", 270, 270, [](double x, double y) {
                         return preview(
                             x, y, [](int cx, int cy) { return cx == 2 && cy == 2 ? -1 : patternChip(cx, cy); },
                             [](Rgba& c, double px, double py) {
                                 const double body =
                                     std::min(circle(px, py, 135, 142, 34),
                                              std::min(circle(px, py, 118, 112, 12), circle(px, py, 152, 112, 12)));
                                 if (body < 1)
                                     c = mix(c, mix(rgb(0x9cf060), rgb(0x2a7a1a), (py - 100) / 76), fill(body));
                                 for (double ex : {118.0, 152.0}) {
                                     if (circle(px, py, ex, 110, 6) < 0) c = rgb(0x101010);
                                     if (circle(px, py, ex - 2, 108, 2) < 0) c = rgb(0xffffff);
                                 }
                                 if (std::abs(circle(px, py, 135, 140, 16)) < 1.5 && py > 146) c = rgb(0x1a4a10);
                             });
                     }});
    icons.push_back({"get_score.png", 270, 270, [](double x, double y) {
                         return preview(x, y, patternChip, [](Rgba& c, double px, double py) {
                             over(c, rgb(0x000000, 0.5), fill(star(px, py - 4, 135, 135, 70, 30, 5), 8));
                             const double s = star(px, py, 135, 135, 66, 28, 5);
                             if (s < 1) c = mix(c, gold((py - 70) / 130), fill(s));
                         });
                     }});
    icons.push_back({"ice.png", 270, 270, [](double x, double y) {
                         return preview(x, y, patternChip, [](Rgba& c, double px, double py) {
                             const double cell = 46, left = 135 - 2.5 * cell;
                             const int cx = static_cast<int>(std::floor((px - left) / cell));
                             const int cy = static_cast<int>(std::floor((py - left) / cell));
                             if (cx < 0 || cy < 0 || cx > 4 || cy > 4 || (cx + cy) % 3 == 0) return;
                             const double block =
                                 roundedBox(px, py, left + (cx + 0.5) * cell, left + (cy + 0.5) * cell, 21, 21, 5);
                             if (block < 1) {
                                 Rgba ice = rgb(0xc8f0ff, 0.55);
                                 if (block > -3) ice = rgb(0xf4fcff, 0.85);
                                 over(c, ice, fill(block));
                             }
                         });
                     }});
    icons.push_back({"mosaic.png", 270, 270, [](double x, double y) {
                         return preview(x, y, patternChip, [](Rgba& c, double px, double py) {
                             const double cell = 46, left = 135 - 2.5 * cell;
                             const int cx = static_cast<int>(std::floor((px - left) / cell));
                             const int cy = static_cast<int>(std::floor((py - left) / cell));
                             if (cx < 0 || cy < 0 || cx > 4 || cy > 4 || std::abs(cx - 2) + std::abs(cy - 2) > 2)
                                 return;
                             const double tile =
                                 roundedBox(px, py, left + (cx + 0.5) * cell, left + (cy + 0.5) * cell, 22, 22, 3);
                             if (std::abs(tile + 1.5) < 1.5)
                                 c = mix(c, rgb(0xffe8a0), 0.9);
                             else if (tile < 0)
                                 over(c, rgb((cx + cy) % 2 ? 0xe0a020 : 0x20a0a0, 0.35));
                         });
                     }});
    icons.push_back({"sacred_fire.png", 270, 270, [](double x, double y) {
                         return preview(x, y, patternChip, [](Rgba& c, double px, double py) {
                             // A flame: a drop pointing up with a bright core.
                             const double dy = (py - 150) / 60, dx = (px - 135) / 40;
                             const double flame = dx * dx * (1 + std::max(0.0, -dy) * 1.4) + dy * dy;
                             if (flame < 1.2) {
                                 const double k = std::clamp(1 - flame, 0.0, 1.0);
                                 over(c, mix(rgb(0xd02000), rgb(0xfff080), k * 1.4),
                                      std::clamp((1.2 - flame) * 4, 0.0, 1.0));
                             }
                         });
                     }});
    icons.push_back({"dudodaruvo.png", 270, 270, [](double x, double y) {
                         return preview(
                             x, y, [](int cx, int cy) { return (cx + cy * 2) % 4 == 1 ? -1 : patternChip(cx, cy); },
                             [](Rgba& c, double px, double py) {
                                 const double cell = 46, left = 135 - 2.5 * cell;
                                 for (int cy = 0; cy < 5; ++cy)
                                     for (int cx = 0; cx < 5; ++cx) {
                                         if ((cx + cy * 2) % 4 != 1) continue;
                                         const double ox = left + (cx + 0.5) * cell, oy = left + (cy + 0.5) * cell;
                                         const double coin = circle(px, py, ox, oy, 18);
                                         if (coin < 1) {
                                             Rgba g = gold((py - oy + 18) / 36);
                                             if (std::abs(coin + 5) < 1.3) g = mix(g, rgb(0x7a4a00), 0.6);
                                             c = mix(c, g, fill(coin));
                                         }
                                     }
                             });
                     }});
    icons.push_back({"spring.png", 270, 270, [](double x, double y) {
                         return preview(x, y, patternChip, [](Rgba& c, double px, double py) {
                             // Water rising through the board from below, with a wave on top.
                             const double surface = 150 + 8 * std::sin(px * 0.08);
                             if (py > surface) over(c, rgb(0x40a8ff, 0.5));
                             if (std::abs(py - surface) < 2.5) over(c, rgb(0xe8f8ff, 0.85));
                             for (double bx : {100.0, 150.0, 175.0})
                                 if (std::abs(circle(px, py, bx, 200 - bx * 0.2, 5)) < 1.2) over(c, rgb(0xffffff, 0.8));
                         });
                     }});

    const struct {
        const char* name;
        uint32_t colour;
    } kTotems[7] = {{"blue", 0x3a7cff}, {"green", 0x3ad860}, {"orange", 0xff8a20}, {"purple", 0xb050ff},
                    {"red", 0xff3030},  {"white", 0xf0f4ff}, {"yellow", 0xffe030}};
    ok = writeAtlas(folder, "story_level_select_atlas", 2048, wheel) &&
         writeAtlas(folder, "story_level_interface_atlas", 1024, interface) &&
         writeAtlas(folder, "story_level_icons_atlas", 1024, icons) &&
         writePicture(folder / "story_level_background.png", 960, 540, 1, background(960, 540));
    for (const auto& t : kTotems)
        for (bool lit : {false, true}) {
            const std::string name = std::string("story_level_totem_") + t.name + (lit ? "_active" : "_inactive");
            const uint32_t colour = t.colour;
            ok = ok && writePicture(folder / (name + ".png"), 300, 900, 2,
                                    [colour, lit](double x, double y) { return totem(x, y, colour, lit); });
        }
    return ok ? 0 : 1;
}
