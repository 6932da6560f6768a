// Draws the main menu's and the profile creation popup's pictures into the
// working folder's textures/:
//   main_temple_1.png ... main_temple_3.png   the stepped temple at dusk, as
//                         the player's rank grows it (more tiers, torches,
//                         then a golden crown), drawn at 1280 x 720 for the
//                         1920 x 1080 layout
//   main_menu_frame_8x5.png, main_menu_frame_5x4.png   the menu frame over
//                         the temple for wide and narrow windows: a carved
//                         stone ledge along the bottom that holds the
//                         buttons and a medallion socket on the left (the
//                         leaves over its ends are the menu's decoration)
//   main_cloud.png        the soft cloud the quest flight passes through
//   main_buttons.png/.txt the six menu buttons in their four states
//                         ("buttons_active_0N.png", "buttons_inactive_0N.png",
//                         "buttons_pressed_0N.png", "buttons_hover_0N.png"),
//                         the profile panel ("profile_frame.png",
//                         "profile_button_frame.png", "profile_button_*.png")
//                         and the arrow's rest pictures "L_glow.png", "R_glow.png"
//   profile_arrow_left.png/.txt, profile_arrow_right.png/.txt   the arrow
//                         turning as the panel slides in ("left01.png" ...
//                         "left47.png") and out ("right01.png" ... "right54.png")
//   chain_idle_1/2, chain_pull, chain_break_1/2 (.png/.txt)   the chains with
//                         their padlock over a locked button: swaying
//                         ("idle01.png" ... "idle61.png", 41 on the first
//                         sheet), pulled taut ("pull01.png" ... "pull23.png")
//                         and breaking ("break01.png" ... "break37.png", 23 on
//                         the first sheet)
//   profiles_difficult.png/.txt   the profile creation panel
//                         ("profile_difficult.png")
// Usage: make_menu_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::fill;
using artkit::fractalNoise;
using artkit::kPi;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::smooth;
using artkit::valueNoise;

// ---- The temple at dusk, in layout pixels (1920 x 1080).

struct TempleStage {
    int tiers;
    bool torches;
    bool crown;
};

Rgba sky(double x, double y) {
    // Deep violet above, rose and amber towards the horizon at y 760.
    const double h = std::clamp(y / 760.0, 0.0, 1.0);
    Rgba c = mix(rgb(0x1B1640), rgb(0x5A2D6B), smooth(0.0, 0.55, h));
    c = mix(c, rgb(0xD9615A), smooth(0.45, 0.85, h));
    c = mix(c, rgb(0xFFB45E), smooth(0.8, 1.0, h));
    // The sun's glow behind the temple.
    const double d = std::hypot((x - 960) / 1.4, y - 640);
    over(c, rgb(0xFFD58A, 0.75), std::exp(-d / 260.0));
    // A few stars in the dark part.
    if (h < 0.45 && artkit::sineHash(std::floor(x / 3), std::floor(y / 3)) > 0.9975)
        over(c, rgb(0xFFFFFF, 0.8 * (1 - h / 0.45)));
    // Thin clouds lit from below.
    const double cloud = fractalNoise(x / 380.0, y / 90.0);
    if (y > 250 && y < 700) over(c, rgb(0xF29A7A, 0.35), smooth(0.55, 0.75, cloud) * smooth(250, 420, y));
    return c;
}

double hills(double x) {
    return 700 + 40 * std::sin(x / 210.0) + 25 * std::sin(x / 77.0 + 1.3) + 12 * std::sin(x / 31.0);
}

// The stepped temple: tiers narrowing upwards, a stair up the middle and a
// shrine on top. Answers whether (x, y) is on it and gives its colour.
bool temple(double x, double y, const TempleStage& stage, Rgba& out) {
    const double base = 830, top = 330, cx = 960;
    const double tierHeight = (base - top - 90) / stage.tiers;
    const double width0 = 560, width1 = 150;
    const double dx = x - cx;
    // The shrine.
    const double shrineTop = top, shrineBottom = top + 90, shrineHalf = width1 * 0.55;
    if (y >= shrineTop && y < shrineBottom && std::abs(dx) < shrineHalf) {
        Rgba c = mix(rgb(0x6E5A6A), rgb(0x3C2E40), (dx + shrineHalf) / (2 * shrineHalf));
        // Its doorway glows.
        const double door = roundedBox(x, y, cx, shrineBottom - 28, 20, 30, 12);
        if (door < 0) c = mix(rgb(0xFFE7A0), rgb(0xFF9A3A), (y - (shrineBottom - 58)) / 58);
        // A roof ledge.
        if (y < shrineTop + 10) c = mix(rgb(0x8A7280), rgb(0x4A3A4C), (dx + shrineHalf) / (2 * shrineHalf));
        if (stage.crown && y < shrineTop + 10)
            c = mix(rgb(0xFFE9A0), rgb(0xC8902E), (dx + shrineHalf) / (2 * shrineHalf));
        out = c;
        return true;
    }
    if (y < shrineBottom || y >= base) return false;
    const double k = (y - shrineBottom) / tierHeight;
    const int tier = static_cast<int>(k);  // 0 at the top
    const double inTier = k - tier;
    const double half = width1 + (width0 - width1) * (tier + 1.0) / stage.tiers;
    if (std::abs(dx) >= half) return false;
    // Stone: lit from the sun behind on the left, shade on the right.
    const double across = (dx + half) / (2 * half);
    Rgba c = mix(rgb(0x8E6E72), rgb(0x3E2C3C), across);
    // Each tier's top ledge is lighter, its foot darker.
    if (inTier < 0.16) c = mix(c, rgb(0xC79A86), 0.55);
    if (inTier > 0.85) c = mix(c, rgb(0x22182A), 0.35);
    // Block joints.
    const double bx = std::fmod(x + (tier % 2) * 22 + 1000, 44.0);
    if (bx < 1.5 && inTier > 0.18) c = mix(c, rgb(0x2A1E2C), 0.4);
    if (std::abs(inTier - 0.52) < 0.02) c = mix(c, rgb(0x2A1E2C), 0.3);
    c = mix(c, rgb(0x1E1626), 0.25 * fractalNoise(x / 30, y / 30));
    // The stair up the middle.
    const double stairHalf = 34 + 26 * (y - shrineBottom) / (base - shrineBottom);
    if (std::abs(dx) < stairHalf) {
        const double step = std::fmod(y, 9.0);
        c = mix(rgb(0xA88478), rgb(0x5A4250), step / 9.0);
        if (std::abs(std::abs(dx) - stairHalf) < 4) c = rgb(0x3A2A36);
    }
    // Torches on the tier corners.
    if (stage.torches) {
        for (int t = 0; t < stage.tiers; t += 2) {
            const double ty = shrineBottom + t * tierHeight + 6;
            const double th = width1 + (width0 - width1) * (t + 1.0) / stage.tiers - 18;
            for (double side : {-1.0, 1.0}) {
                const double d = std::hypot(x - (cx + side * th), (y - ty) * 1.4);
                if (d < 18) over(c, rgb(0xFFB040, 0.9), std::exp(-d / 6.0));
            }
        }
    }
    if (stage.crown && inTier < 0.16) c = mix(c, rgb(0xF2C45A), 0.5);
    out = c;
    return true;
}

Rgba templeScene(double x, double y, const TempleStage& stage) {
    Rgba c = sky(x, y);
    // Far hills, hazy.
    if (y > hills(x)) c = mix(rgb(0x4A2A4E), rgb(0x2A1A36), smooth(680, 900, y));
    Rgba stone;
    if (temple(x, y, stage, stone)) c = stone;
    // A warm rim of light round the temple's left edges.
    // Jungle on both sides: tree crowns as lumpy silhouettes.
    const double side = std::min(x, 1920 - x);
    const double canopy =
        500 + 50 * std::sin(side / 70.0) + 110 * fractalNoise(x / 90, 0.3) + 420 * (side / 640.0) * (side / 640.0);
    if (y > canopy) {
        Rgba tree = mix(rgb(0x1E2A26), rgb(0x0C1412), smooth(canopy, canopy + 200, y));
        tree = mix(tree, rgb(0x2E4A34), 0.35 * fractalNoise(x / 25, y / 25));
        c = tree;
    }
    // The foreground ground.
    const double ground = 830 + 8 * std::sin(x / 90.0);
    if (y > ground) c = mix(rgb(0x233826), rgb(0x0E1A10), smooth(ground, 1080, y));
    // Dusk haze over the distance.
    over(c, rgb(0xFF9A6A, 0.12), smooth(500, 830, y) * (1 - smooth(830, 900, y)));
    // A soft vignette.
    const double v = std::hypot((x - 960) / 960, (y - 540) / 540);
    over(c, rgb(0x000000, 0.45), smooth(0.7, 1.45, v));
    c.a = 1;
    return c;
}

// ---- The menu frame, in layout pixels of a frame `w` wide and 1080 high.

// The frame of a w x h layout (1920 x 1200 for 16:10 windows, 1920 x 1536
// for 5:4, both drawn at the window's width; other shapes crop its top and
// bottom edges evenly). `ledgeY`: where the ledge's ends rise (placed so that
// the 16:9 and 4:3 crops show it where the decoration's tufts stand);
// `socketY`: the achievements button's height in the frame (a fraction),
// where its socket stands.
Rgba menuFrame(double x, double y, double w, double h, double ledgeY, double socketY) {
    Rgba out;
    // The ledge's top edge: an arch that dips at the centre.
    const double u = (x - w / 2) / (w / 2);
    const double ledge = ledgeY + 55 * (1 - u * u) + 18 * std::cos(u * 9);
    // Shadow above the ledge.
    if (y < ledge && y > ledge - 40) over(out, rgb(0x000000, 0.45), smooth(ledge - 40, ledge, y));
    if (y >= ledge) {
        Rgba stone = mix(rgb(0x6C5A4E), rgb(0x2C2220), smooth(ledge, h, y));
        stone = mix(stone, rgb(0x1A1412), 0.35 * fractalNoise(x / 40, y / 40));
        // Carved bands.
        const double band = y - ledge;
        if (band < 14) stone = mix(rgb(0xFFE7A0), rgb(0xB8802A), band / 14);
        if (band > 16 && band < 20) stone = mix(stone, rgb(0x140E0C), 0.6);
        if (std::abs(band - 240) < 2 || std::abs(band - 250) < 1) stone = mix(stone, rgb(0xB8802A), 0.5);
        // A meander along the band.
        const double mx = std::fmod(x + 4000, 60.0), my = band - 200;
        if (my > 0 && my < 30 &&
            ((mx < 6 || (my < 6 && mx < 36) || (mx > 30 && mx < 36 && my < 22) ||
              (my > 16 && my < 22 && mx > 16 && mx < 36))))
            stone = mix(stone, rgb(0x1C1410), 0.45);
        over(out, stone);
    }
    // The left medallion socket for the achievements button.
    const double mx = 0.07461 * w, my = socketY * h;
    const double d = std::hypot(x - mx, y - my);
    if (d < 112) {
        over(out, rgb(0x000000, 0.5), smooth(112, 96, d));
        if (d < 100) {
            Rgba ring = mix(rgb(0xFFE7A0), rgb(0x8A5A1A), smooth(80, 100, d));
            if (d < 86) ring = mix(rgb(0x3A2C28), rgb(0x18100E), d / 86);
            over(out, ring, fill(d - 99));
        }
    }
    // A pillar from the socket down to the ledge.
    if (std::abs(x - mx) < 26 && y > my + 95 && y < ledge + 5) {
        Rgba pillar = mix(rgb(0x8A7060), rgb(0x3A2C28), (x - mx + 26) / 52);
        pillar = mix(pillar, rgb(0x1A1412), 0.3 * fractalNoise(x / 20, y / 20));
        over(out, pillar);
    }
    // Darkened top corners frame the logo.
    const double corner = std::min(std::hypot(x, y), std::hypot(w - x, y));
    over(out, rgb(0x000000, 0.4), smooth(420, 0, corner));
    return out;
}

// ---- Buttons.

struct Plaque {
    uint32_t light, dark;  // the face gradient
};

// State: 0 active, 1 inactive, 2 pressed, 3 hover.
Rgba plaque(double x, double y, double w, double h, double radius, const Plaque& colours, int state) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    const double shift = state == 2 ? 2 : 0;
    const double hw = w / 2 - 8, hh = h / 2 - 8;
    const double shadow = roundedBox(x, y - 4, cx, cy, hw, hh, radius);
    over(out, rgb(0x000000, 0.45), std::clamp(1 - shadow / 7, 0.0, 1.0) * (shadow > -1 ? 1 : 0));
    if (state == 3) {
        const double glow = roundedBox(x, y, cx, cy, hw, hh, radius);
        over(out, rgb(0xFFE48A, 0.7), std::clamp(1 - glow / 8, 0.0, 1.0) * (glow > -1 ? 1 : 0));
    }
    const double d = roundedBox(x - shift, y - shift, cx, cy, hw, hh, radius);
    if (d > 0.5) return out;
    Rgba face = mix(rgb(colours.light), rgb(colours.dark), (y - 8) / (h - 16));
    if (state == 2) face = mix(face, rgb(0x000000), 0.25);
    if (state == 3) face = mix(face, rgb(0xFFFFFF), 0.15);
    // Gloss on the upper half.
    if (y < cy) face = mix(face, rgb(0xFFFFFF), 0.18 * (1 - (y - 8) / (cy - 8)));
    // The gold rim with its bevel.
    if (d > -7) face = mix(rgb(0xFFEBA8), rgb(0x9A6420), std::clamp((-d) / 7, 0.0, 1.0) * 0.5 + (y / h) * 0.5);
    if (d > -9 && d <= -7) face = mix(face, rgb(0x3A2208), 0.6);
    if (state == 1) {
        const double grey = face.r * 0.3 + face.g * 0.59 + face.b * 0.11;
        face = {grey * 0.8, grey * 0.8, grey * 0.8, face.a};
    }
    over(out, face, fill(d));
    return out;
}

// A round medallion with a star (the achievements).
Rgba medallion(double x, double y, double size, int state) {
    Rgba out;
    const double c = size / 2, shift = state == 2 ? 2 : 0;
    const double d = artkit::circle(x - shift, y - shift, c, c, size / 2 - 8);
    if (state == 3) over(out, rgb(0xFFE48A, 0.75), std::clamp(1 - (d + 1) / 8, 0.0, 1.0) * (d > -1 ? 1 : 0));
    if (d > 0.5) return out;
    Rgba face = mix(rgb(0x3A7FD0), rgb(0x14305E), (y - 8) / (size - 16));
    if (d > -10) face = mix(rgb(0xFFEBA8), rgb(0x9A6420), std::clamp(-d / 10, 0.0, 1.0) * 0.5 + (y / size) * 0.5);
    const double s = artkit::star(x - shift, y - shift, c, c + 2, size * 0.3, size * 0.13, 5);
    if (s < 0.5) {
        Rgba gold = mix(rgb(0xFFF2B0), rgb(0xE0A030), (y - c + size * 0.3) / (size * 0.6));
        if (x < c) gold = mix(gold, rgb(0xFFFFFF), 0.2);
        face = mix(face, gold, fill(s));
    }
    if (y < c && d < -10) face = mix(face, rgb(0xFFFFFF), 0.15 * (1 - y / c));
    if (state == 2) face = mix(face, rgb(0x000000), 0.25);
    if (state == 3) face = mix(face, rgb(0xFFFFFF), 0.12);
    if (state == 1) {
        const double grey = face.r * 0.3 + face.g * 0.59 + face.b * 0.11;
        face = {grey * 0.8, grey * 0.8, grey * 0.8, face.a};
    }
    over(out, face, fill(d));
    return out;
}

// The arrow glyph in a glowing disc, pointing at `angle` (0 right, pi left).
Rgba arrowDisc(double x, double y, double size, double angle, double glow) {
    Rgba out;
    const double c = size / 2;
    const double d = artkit::circle(x, y, c, c, size / 2 - 6);
    over(out, rgb(0xFFD870, 0.5 * glow), std::clamp(1 - (d + 2) / 6, 0.0, 1.0) * (d > -2 ? 1 : 0));
    if (d < 0.5) {
        Rgba disc = mix(rgb(0x5A4030), rgb(0x241812), y / size);
        if (d > -4) disc = mix(rgb(0xFFE7A0), rgb(0x9A6420), y / size);
        over(out, disc, fill(d));
    }
    // The chevron, turned.
    const double rx = (x - c) * std::cos(angle) + (y - c) * std::sin(angle);
    const double ry = -(x - c) * std::sin(angle) + (y - c) * std::cos(angle);
    const double arm = std::abs(std::abs(ry) - (size * 0.22 - (rx + size * 0.08))) * 0.7071;
    const double chevron = std::max(arm - 3.5, std::max(rx - size * 0.14, -rx - size * 0.16));
    if (chevron < 0.5) over(out, mix(rgb(0xFFF6D0), rgb(0xF2B040), (y - c + 10) / 20), fill(chevron));
    return out;
}

// ---- Chains over a locked button (in a picture of kChainW x kChainH).

constexpr int kChainW = 320, kChainH = 140;

// An iron link `along` the chain's direction at (lx, ly) in link space.
double linkDistance(double lx, double ly, bool face) {
    if (face) {
        const double outer = roundedBox(lx, ly, 0, 0, 11, 6.5, 6.5);
        return std::abs(outer + 2) - 2;  // a ring 4 wide
    }
    return roundedBox(lx, ly, 0, 0, 10, 2.5, 2.5);
}

struct ChainPose {
    double sway;      // sideways bend of both chains (pixels at the middle)
    double shake;     // fast jitter
    double breakT;    // 0 whole; 0..1 the pieces fly apart and fade
    double lockDrop;  // how far the padlock has fallen
    double tension;   // 0..1 glow of the strained links
};

Rgba chainPicture(double x, double y, const ChainPose& pose) {
    Rgba out;
    const double ends[2][4] = {{14, 16, kChainW - 14.0, kChainH - 18.0}, {kChainW - 14.0, 16, 14, kChainH - 18.0}};
    const double fade = 1 - smooth(0.3, 1.0, pose.breakT);
    for (int chain = 0; chain < 2; ++chain) {
        const double ax = ends[chain][0], ay = ends[chain][1], bx = ends[chain][2], by = ends[chain][3];
        const double len = std::hypot(bx - ax, by - ay);
        const double dx = (bx - ax) / len, dy = (by - ay) / len;
        const double spacing = 17;
        // Pieces fly away from the middle once broken.
        const double px = x, py = y;
        for (int half = 0; half < 2; ++half) {
            const double dir = half == 0 ? -1 : 1;
            const double fly = pose.breakT * 70 * dir;
            const double drop = pose.breakT * pose.breakT * 60;
            const double qx = px - dx * fly, qy = py - dy * fly - drop;
            const double t = (qx - ax) * dx + (qy - ay) * dy;
            const double n = -(qx - ax) * dy + (qy - ay) * dx;
            if (pose.breakT > 0 && (half == 0 ? t > len / 2 - 6 : t < len / 2 + 6)) continue;
            if (pose.breakT == 0 && half == 1) continue;
            const double bend =
                pose.sway * std::sin(kPi * std::clamp(t / len, 0.0, 1.0)) + pose.shake * std::sin(t * 0.9 + chain * 2);
            const double nn = n - bend;
            const int k = static_cast<int>(std::lround(t / spacing));
            for (int j = k - 1; j <= k + 1; ++j) {
                if (j < 0 || j * spacing > len) continue;
                const double lx = t - j * spacing;
                const bool face = (j + chain) % 2 == 0;
                const double d = linkDistance(lx, nn, face);
                if (d > 2) continue;
                // Shadow under the link.
                Rgba iron = mix(rgb(0xC8CCD4), rgb(0x4A4E58), std::clamp((nn + 6) / 12, 0.0, 1.0));
                if (nn < -2) iron = mix(iron, rgb(0xFFFFFF), 0.25);
                iron = mix(iron, rgb(0xFF8A30), pose.tension * 0.55);
                if (d > -1.2) iron = mix(iron, rgb(0x1A1C22), 0.6);
                iron.a = fade;
                over(out, iron, fill(d));
            }
        }
    }
    // The padlock where the chains cross.
    const double lx = kChainW / 2.0, ly = kChainH / 2.0 + 8 + pose.lockDrop + pose.shake * 0.6;
    const double lockFade = 1 - smooth(0.2, 0.8, pose.breakT);
    if (lockFade > 0) {
        const double shackle = std::abs(artkit::circle(x, y, lx, ly - 14, 11)) - 3;
        if (shackle < 0.5 && y < ly - 6) {
            Rgba steel = mix(rgb(0xE0E4EA), rgb(0x6A6E78), (x - lx + 14) / 28);
            steel.a = lockFade;
            over(out, steel, fill(shackle));
        }
        const double body = roundedBox(x, y, lx, ly + 4, 19, 15, 5);
        if (body < 0.5) {
            Rgba brass = mix(rgb(0xFFE08A), rgb(0xA06A1C), (y - ly + 11) / 30);
            if (body > -2) brass = mix(brass, rgb(0x4A2E08), 0.6);
            const double hole =
                std::min(artkit::circle(x, y, lx, ly + 1, 3.5), roundedBox(x, y, lx, ly + 8, 1.6, 5, 1.5));
            if (hole < 0) brass = rgb(0x2A1A06);
            brass = mix(brass, rgb(0xFF7A20), pose.tension * 0.4);
            brass.a = lockFade;
            over(out, brass, fill(body));
        }
    }
    // A flash where the chain snaps.
    if (pose.breakT > 0 && pose.breakT < 0.5) {
        const double f = std::hypot(x - kChainW / 2.0, y - kChainH / 2.0);
        over(out, rgb(0xFFF0B0, (0.5 - pose.breakT) * 1.6), std::exp(-f / 22));
    }
    return out;
}

// ---- The profile creation panel (900 x 640).

constexpr int kDifficultW = 900, kDifficultH = 640;

Rgba difficultPanel(double x, double y) {
    Rgba out;
    const double cx = kDifficultW / 2.0, cy = kDifficultH / 2.0;
    const double hw = kDifficultW / 2.0 - 14, hh = kDifficultH / 2.0 - 14;
    const double shadow = roundedBox(x, y - 5, cx, cy, hw, hh, 36);
    if (shadow > -1) over(out, rgb(0x000000, 0.5), std::clamp(1 - shadow / 12, 0.0, 1.0));
    const double d = roundedBox(x, y, cx, cy, hw, hh, 36);
    if (d > 0.5) return out;
    Rgba body = mix(rgb(0x2F63A8), rgb(0x0D2148), (y - 14) / (kDifficultH - 28));
    body = mix(body, rgb(0x0A1838), 0.2 * fractalNoise(x / 60, y / 60));
    if (d > -22) body = mix(body, rgb(0x5C8FD0), 0.3 * (1 + d / 22));
    if (d > -7) body = mix(rgb(0xFFE7A0), rgb(0xB27F2A), std::clamp(-d / 7, 0.0, 1.0) * 0.6 + (y / kDifficultH) * 0.4);
    if (d > -9 && d <= -7) body = mix(body, rgb(0x5A3A10), 0.5);
    // The name field's well.
    const double well = roundedBox(x, y, cx, 0.3 * kDifficultH, 300, 36, 14);
    if (well < 0.5 && d < -9) {
        Rgba inset = mix(rgb(0x061230), rgb(0x12306A), (y - 0.3 * kDifficultH + 36) / 72);
        if (well > -3) inset = mix(inset, rgb(0x8FB4E8), 0.35);
        body = mix(body, inset, fill(well));
    }
    // Dividers above the difficulty and the buttons.
    for (double line : {0.345 * kDifficultH, 0.775 * kDifficultH}) {
        if (std::abs(y - line) < 1.2 && std::abs(x - cx) < 340) {
            const double edge = std::clamp((340 - std::abs(x - cx)) / 120, 0.0, 1.0);
            body = mix(body, rgb(0xFFE7A0), 0.6 * edge);
        }
    }
    // Gloss across the top.
    if (y < 120 && d < -9) body = mix(body, rgb(0xFFFFFF), 0.10 * (1 - y / 120));
    body.a = 0.96;
    over(out, body, fill(d));
    return out;
}

// A picture <stem>.png on its own sheet, rendered with `samples` x `samples` samples.
bool writePicture(const std::filesystem::path& folder, const std::string& stem, int width, int height, int samples,
                  const artkit::Shader& shade) {
    return artkit::writePicture(folder / (stem + ".png"), width, height, samples, shade);
}

std::string numbered(const char* stem, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%.2d.png", stem, n);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;

    // The temple, 1280 x 720 for the 1920 x 1080 layout.
    const TempleStage stages[3] = {{4, false, false}, {6, true, false}, {7, true, true}};
    for (int i = 0; i < 3; ++i) {
        const TempleStage stage = stages[i];
        ok = ok && writePicture(folder, "main_temple_" + std::to_string(i + 1), 1280, 720, 2,
                                [stage](double x, double y) { return templeScene(x * 1.5, y * 1.5, stage); });
    }
    ok = ok && writePicture(folder, "main_menu_frame_8x5", 1280, 800, 2,
                            [](double x, double y) { return menuFrame(x * 1.5, y * 1.5, 1920, 1200, 820, 0.4319); });
    ok = ok && writePicture(folder, "main_menu_frame_5x4", 1280, 1024, 2,
                            [](double x, double y) { return menuFrame(x * 1.5, y * 1.5, 1920, 1536, 1061, 0.314); });
    ok = ok && writePicture(folder, "main_cloud", 512, 288, 2, [](double x, double y) {
             const double d = std::hypot((x - 256) / 256, (y - 144) / 144);
             const double puff = fractalNoise(x / 60, y / 60);
             return rgb(0xFFFFFF, std::clamp((1 - d) * 1.6, 0.0, 1.0) * (0.55 + 0.45 * puff));
         });

    // The buttons and the profile panel.
    const Plaque kinds[6] = {{0, 0},
                             {0x4FA88A, 0x1E4A40},
                             {0x3FB0A0, 0x135048},
                             {0xE0A040, 0x7A3E12},
                             {0xA070D8, 0x40205E},
                             {0xD05A4A, 0x5A1A16}};
    const char* states[4] = {"buttons_active_0", "buttons_inactive_0", "buttons_pressed_0", "buttons_hover_0"};
    std::vector<artkit::AtlasPicture> buttons;
    for (int b = 1; b <= 6; ++b) {
        for (int s = 0; s < 4; ++s) {
            const std::string name = states[s] + std::to_string(b) + ".png";
            if (b == 1) {
                buttons.push_back({name, 180, 180, [s](double x, double y) { return medallion(x, y, 180, s); }});
            } else {
                const bool big = b >= 3 && b <= 5;
                const int w = big ? 340 : 220, h = big ? 124 : 88;
                const Plaque colours = kinds[b - 1];
                buttons.push_back({name, w, h, [w, h, colours, s, big](double x, double y) {
                                       return plaque(x, y, w, h, big ? 30 : 24, colours, s);
                                   }});
            }
        }
    }
    buttons.push_back({"profile_frame.png", 460, 270, [](double x, double y) {
                           Rgba out;
                           const double d = roundedBox(x, y, 250, 135, 240, 125, 40);
                           if (d > -1) over(out, rgb(0x000000, 0.45), std::clamp(1 - d / 10, 0.0, 1.0));
                           if (d > 0.5) return out;
                           Rgba wood = mix(rgb(0x7A5A3A), rgb(0x3A2414), y / 270);
                           wood = mix(wood, rgb(0x2A180C), 0.35 * fractalNoise(x / 80, y / 8));
                           if (d > -8) wood = mix(rgb(0xFFE7A0), rgb(0xA06A20), std::clamp(-d / 8, 0.0, 1.0));
                           if (roundedBox(x, y, 250, 104, 200, 34, 16) < 0) wood = mix(wood, rgb(0x1A0E06), 0.45);
                           over(out, wood, fill(d));
                           return out;
                       }});
    buttons.push_back({"profile_button_frame.png", 300, 84, [](double x, double y) {
                           Rgba out;
                           const double d = roundedBox(x, y, 150, 42, 144, 36, 18);
                           if (d > 0.5) return out;
                           over(out, mix(rgb(0x2A1A10), rgb(0x120A06), y / 84), fill(d));
                           if (d > -4) over(out, rgb(0xC8902E), fill(d));
                           return out;
                       }});
    const Plaque profileColours{0x58A0D8, 0x1C3E6E};
    const char* profileStates[4] = {"profile_button_active.png", "profile_button_inactive.png",
                                    "profile_button_pressed.png", "profile_button_hover.png"};
    for (int s = 0; s < 4; ++s)
        buttons.push_back({profileStates[s], 276, 70, [profileColours, s](double x, double y) {
                               return plaque(x, y, 276, 70, 20, profileColours, s);
                           }});
    buttons.push_back({"L_glow.png", 64, 64, [](double x, double y) { return arrowDisc(x, y, 64, kPi, 1.0); }});
    buttons.push_back({"R_glow.png", 64, 64, [](double x, double y) { return arrowDisc(x, y, 64, 0.0, 1.0); }});
    ok = ok && artkit::writeAtlas(folder, "main_buttons", 2048, buttons);

    // The arrow turning from left to right as the panel slides in, back as it slides out.
    std::vector<artkit::AtlasPicture> left, right;
    for (int n = 1; n <= 47; ++n) {
        const double angle = kPi * (1 - (n - 1) / 46.0);
        left.push_back(
            {numbered("left", n), 64, 64, [angle](double x, double y) { return arrowDisc(x, y, 64, angle, 0.0); }});
    }
    for (int n = 1; n <= 54; ++n) {
        const double angle = kPi * (n - 1) / 53.0;
        right.push_back(
            {numbered("right", n), 64, 64, [angle](double x, double y) { return arrowDisc(x, y, 64, angle, 0.0); }});
    }
    ok = ok && artkit::writeAtlas(folder, "profile_arrow_left", 1024, left);
    ok = ok && artkit::writeAtlas(folder, "profile_arrow_right", 1024, right);

    // The chains: a sway loop, the pull and the break.
    auto chainFrame = [](const std::string& name, const ChainPose& pose) {
        return artkit::AtlasPicture{name, kChainW, kChainH,
                                    [pose](double x, double y) { return chainPicture(x, y, pose); }};
    };
    std::vector<artkit::AtlasPicture> idle1, idle2, pull, break1, break2;
    for (int n = 1; n <= 61; ++n) {
        const double phase = 2 * kPi * (n - 1) / 61.0;
        const ChainPose pose{4 * std::sin(phase), 0, 0, 1.5 * std::sin(phase + 0.6), 0};
        (n <= 41 ? idle1 : idle2).push_back(chainFrame(numbered("idle", n), pose));
    }
    for (int n = 1; n <= 23; ++n) {
        const double t = (n - 1) / 22.0;
        pull.push_back(chainFrame(numbered("pull", n), {-6 * t, 2.5 * t * std::sin(n * 2.7), 0, -4 * t, t}));
    }
    for (int n = 1; n <= 37; ++n) {
        const double t = n / 37.0;
        (n <= 23 ? break1 : break2).push_back(chainFrame(numbered("break", n), {0, 0, t, 40 * t * t, 1 - t}));
    }
    ok = ok && artkit::writeAtlas(folder, "chain_idle_1", 2048, idle1);
    ok = ok && artkit::writeAtlas(folder, "chain_idle_2", 2048, idle2);
    ok = ok && artkit::writeAtlas(folder, "chain_pull", 2048, pull);
    ok = ok && artkit::writeAtlas(folder, "chain_break_1", 2048, break1);
    ok = ok && artkit::writeAtlas(folder, "chain_break_2", 2048, break2);

    ok = ok && artkit::writeAtlas(folder, "profiles_difficult", 1024,
                                  {{"profile_difficult.png", kDifficultW, kDifficultH, difficultPanel}});
    if (!ok) {
        std::fprintf(stderr, "make_menu_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
