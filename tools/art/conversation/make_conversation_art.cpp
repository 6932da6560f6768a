// Draws the pictures of the story's conversations into the working folder's
// textures/, each sheet with its atlas list:
//   conversation_atlas.png/.txt
//     textbox.png                the text plate: a deep blue glass panel in a
//                                gold rim, with a raised tab for the
//                                speaker's name and a socket for the close
//                                button at the top right
//     buttons_active_01_01.png, buttons_hover_01_01.png,
//     buttons_pressed_01.png, buttons_inactive_01.png
//                                the next button: a green pill in a gold rim
//                                (its caption is the game's text)
//     active.png, hover.png, pressed.png
//                                the round close button with its cross
//   conversation_mira_atlas.png/.txt
//     trafaret_adventure_1.png   the keeper, hair loose, in her green tunic,
//                                smiling
//     trafaret_adventure_2.png   the keeper in her blue travelling hood,
//                                earnest
//   conversation_orrik_atlas.png/.txt
//     trafaret_orrik.png         her companion: a broad, red-bearded man in
//                                a felt cap and leather jerkin
//   conversation_valdor_atlas.png/.txt
//     trafaret_valdor.png        the Frost Warden: pale blue skin, white
//                                hair and beard, an ice crown, a dark robe
//                                with a frosted collar
// The portraits are busts lit from the upper right, cut by the picture's
// bottom edge (they stand on the window's bottom). Sizes are reference
// pixels (1920 x 1080 layout).
// Usage: make_conversation_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::capsule;
using artkit::circle;
using artkit::closeButton;
using artkit::ellipse;
using artkit::fill;
using artkit::goldRim;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::shadow;

constexpr uint32_t kGoldLight = 0xFFE6A2, kGoldDark = 0xA8741E;

// Distance to an arc of the circle (cx, cy, radius) between the angles a0
// and a1 (radians, y down), less the half thickness r.
double arc(double x, double y, double cx, double cy, double radius, double a0, double a1, double r) {
    const double a = std::atan2(y - cy, x - cx);
    if (a >= a0 && a <= a1) return std::abs(std::hypot(x - cx, y - cy) - radius) - r;
    const double d0 = std::hypot(x - cx - radius * std::cos(a0), y - cy - radius * std::sin(a0));
    const double d1 = std::hypot(x - cx - radius * std::cos(a1), y - cy - radius * std::sin(a1));
    return std::min(d0, d1) - r;
}

// ---- the plate ----------------------------------------------------------------

constexpr int kPlateWidth = 1300, kPlateHeight = 420;
constexpr double kTabX = 0.29 * kPlateWidth, kTabY = 0.17 * kPlateHeight;
constexpr double kSocketX = 0.9359 * kPlateWidth, kSocketY = 0.2598 * kPlateHeight;

double plateBody(double x, double y) {
    return roundedBox(x, y, kPlateWidth / 2.0, 236, kPlateWidth / 2.0 - 12, 172, 38);
}
double plateTab(double x, double y) {
    return roundedBox(x, y, kTabX, kTabY + 4, 230, 48, 30);
}

Rgba textPlate(double x, double y) {
    Rgba out;
    const double body = plateBody(x, y), tab = plateTab(x, y);
    const double all = std::min(body, tab);
    shadow(out, std::min(plateBody(x - 4, y - 8), plateTab(x - 4, y - 8)), 12, 0.5);
    if (all < 0.5) {
        // Deep glass, lighter towards the top, with a faint sheen band.
        Rgba glass = mix(rgb(0x23508F), rgb(0x0B1B3D), (y - 64) / 340);
        const double sheen = std::exp(-std::pow((y - 0.45 * x - 40) / 70, 2));
        glass = mix(glass, rgb(0x7FB2E8), 0.10 * sheen);
        // Fine swirls etched in the glass.
        const double wave = std::sin(x / 37.0 + std::sin(y / 23.0) * 2.1) * std::sin(y / 29.0 + x / 91.0);
        if (std::abs(wave) < 0.04) glass = mix(glass, rgb(0x5C8AD0), 0.12);
        if (all > -8) glass = goldRim(all, 8);
        // The tab: a warmer plate for the name, its own rim inside the body.
        if (tab < -8) {
            Rgba plaque = mix(rgb(0x6A3A1A), rgb(0x3A1C0A), (y - kTabY + 48) / 96);
            if (tab > -12) plaque = mix(plaque, rgb(kGoldLight), 0.6);
            glass = plaque;
        }
        // The inner bevel.
        if (body < -8 && tab > -8) {
            const double inner = -body - 8;
            if (inner < 6) glass = mix(glass, rgb(0x000000), 0.35 * (1 - inner / 6));
        }
        over(out, glass, fill(all));
    }
    // The socket of the close button: a dark ring.
    const double socket = circle(x, y, kSocketX, kSocketY, 40);
    if (socket < 0.5) {
        Rgba ring = mix(rgb(0x0A1228), rgb(0x233B6A), (y - kSocketY + 40) / 80);
        if (socket > -4) ring = goldRim(socket, 4);
        over(out, ring, fill(socket));
    }
    return out;
}

// The next button in its four looks: 0 normal, 1 hover, 2 pressed, 3 off.
constexpr int kNextWidth = 280, kNextHeight = 92;

Rgba nextButton(double x, double y, int look) {
    Rgba out;
    const double push = look == 2 ? 2 : 0;
    const double cx = kNextWidth / 2.0, cy = kNextHeight / 2.0 + push;
    const double d = roundedBox(x, y, cx, cy, 128, 36, 36);
    shadow(out, roundedBox(x - 2, y - 5, cx, cy, 128, 36, 36), 7, look == 2 ? 0.3 : 0.5);
    if (d < 0.5) {
        uint32_t high = 0x6FD26A, low = 0x1E6A24;
        if (look == 1) high = 0xA6F590, low = 0x2E8C34;
        if (look == 2) high = 0x3E9A3E, low = 0x134A18;
        if (look == 3) high = 0x8E969A, low = 0x4A5054;
        Rgba body = mix(rgb(high), rgb(low), (y - cy + 36) / 72);
        // The gloss over the upper half.
        const double gloss = roundedBox(x, y, cx, cy - 16, 112, 12, 12);
        if (gloss < 0 && look != 2) body = mix(body, rgb(0xFFFFFF), 0.3 * std::clamp(-gloss / 6, 0.0, 1.0));
        if (d > -6) body = look == 3 ? mix(rgb(0xC8CCD0), rgb(0x70767A), -d / 6) : goldRim(d, 6);
        over(out, body, fill(d));
    }
    // The hover look glows round its rim.
    if (look == 1 && d > 0) over(out, rgb(0xFFF2B0, 0.45), std::clamp(1 - d / 6, 0.0, 1.0));
    return out;
}

constexpr int kCloseSize = 84;

// ---- the portraits --------------------------------------------------------------

constexpr int kPortraitWidth = 500, kPortraitHeight = 720;

// A round form lit from the upper right: the colour between its shade and
// its light by the surface's turn towards the light.
Rgba litForm(double x, double y, double cx, double cy, double rx, double ry, uint32_t light, uint32_t shade) {
    const double nx = std::clamp((x - cx) / rx, -1.0, 1.0), ny = std::clamp((y - cy) / ry, -1.0, 1.0);
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    const double lit = std::clamp(0.45 * nx - 0.5 * ny + 0.74 * nz, 0.0, 1.0);
    return mix(rgb(shade), rgb(light), 0.25 + 0.75 * lit);
}

// Lays `colour` over `out` inside the shape, with a dark line along its edge.
void paint(Rgba& out, double d, const Rgba& colour, double line = 2.2, uint32_t ink = 0x1A0E08) {
    if (d >= 0.5) return;
    Rgba c = colour;
    if (d > -line) c = mix(c, rgb(ink), 0.75);
    over(out, c, fill(d));
}

struct Face {
    double cx = 250, cy = 262, rx = 92, ry = 114;
    uint32_t skin = 0xF2C8A4, skinShade = 0xB07A5A, cheek = 0xE88A7A;
    uint32_t iris = 0x3C7A4A;
    uint32_t brow = 0x5A2A14;
    double browTilt = 0;  // > 0: lowered to the nose (earnest, stern)
    double smile = 1;     // 1 smiling, 0 straight, -1 stern
    double eyeGap = 38;
    bool glowingEyes = false;
};

double headShape(const Face& f, double x, double y) {
    // Wider at the cheeks, a softer chin.
    const double taper = y > f.cy ? std::max(0.4, 1 - 0.18 * std::pow((y - f.cy) / f.ry, 2)) : 1.0;
    return ellipse(x, y, f.cx, f.cy, f.rx * taper, f.ry);
}

void drawHead(Rgba& out, const Face& f, double x, double y) {
    // The neck, shaded under the chin.
    const double neck = roundedBox(x, y, f.cx, f.cy + f.ry + 20, 40, 60, 18);
    const Rgba neckColour =
        mix(mix(rgb(f.skin), rgb(f.skinShade), 0.75), mix(rgb(f.skin), rgb(f.skinShade), 0.35), (y - f.cy - f.ry) / 50);
    paint(out, neck, neckColour);
    // The ears.
    for (double side : {-1.0, 1.0}) {
        const double ear = ellipse(x, y, f.cx + side * f.rx * 0.98, f.cy + 8, 14, 24);
        paint(out, ear, litForm(x, y, f.cx + side * f.rx, f.cy + 8, 16, 26, f.skin, f.skinShade));
    }
    const double head = headShape(f, x, y);
    if (head < 0.5) {
        Rgba skin = litForm(x, y, f.cx, f.cy, f.rx, f.ry, f.skin, f.skinShade);
        // Blushed cheeks.
        for (double side : {-1.0, 1.0}) {
            const double cheek = ellipse(x, y, f.cx + side * 50, f.cy + 42, 22, 13);
            if (cheek < 0) skin = mix(skin, rgb(f.cheek), 0.35 * std::clamp(-cheek / 10, 0.0, 1.0));
        }
        paint(out, head, skin);
    }
    const double ey = f.cy + 6;
    for (double side : {-1.0, 1.0}) {
        const double ex = f.cx + side * f.eyeGap;
        // The white, the iris, the pupil and a catch light.
        const double white = ellipse(x, y, ex, ey, 19, 11);
        paint(out, white, f.glowingEyes ? rgb(0xCFF4FF) : rgb(0xFBF7F2), 1.6);
        if (white < 0) {
            const double iris = circle(x, y, ex - 1, ey + 1, 8.5);
            if (iris < 0.5) {
                Rgba ic = mix(rgb(f.iris), rgb(0x000000), 0.35 * (y - ey + 8) / 16);
                if (f.glowingEyes) ic = mix(rgb(0xE8FBFF), rgb(f.iris), std::hypot(x - ex, y - ey) / 9);
                over(out, ic, fill(iris) * fill(white));
            }
            if (!f.glowingEyes) over(out, rgb(0x101010), fill(circle(x, y, ex - 1, ey + 1, 3.8)) * fill(white));
            over(out, rgb(0xFFFFFF), fill(circle(x, y, ex + 2.5, ey - 2.5, 2.2)));
        }
        // The upper lid and the brow.
        paint(out, arc(x, y, ex, ey + 8, 21, -2.6, -0.55, 1.6), rgb(0x2A140A), 0);
        const double inner = ex - side * 20, outer = ex + side * 22;
        const double by = ey - 26;
        paint(out, capsule(x, y, inner, by + 6 * f.browTilt, outer, by - 4 + 2 * f.browTilt, 4.2), rgb(f.brow), 0);
    }
    // The nose: a soft shade on the light's far side and a small tip.
    const double nose = capsule(x, y, f.cx + 2, ey + 8, f.cx - 6, ey + 40, 5);
    if (nose < 4) over(out, rgb(f.skinShade, 0.35), std::clamp(1 - (nose + 4) / 8, 0.0, 1.0));
    over(out, rgb(0xFFFFFF, 0.3), fill(circle(x, y, f.cx + 2, ey + 38, 3)));
    // The mouth.
    const double my = f.cy + 70;
    double mouth;
    if (f.smile > 0.5)
        mouth = arc(x, y, f.cx, my - 20, 26, 0.55, 2.6, 2.6);
    else if (f.smile < -0.5)
        mouth = arc(x, y, f.cx, my + 22, 24, -2.45, -0.7, 2.4);
    else
        mouth = capsule(x, y, f.cx - 18, my, f.cx + 18, my - 1, 2.4);
    paint(out, mouth, rgb(0x8A3A2E), 0);
    if (f.smile > 0.5) over(out, rgb(0xD46A5A, 0.5), fill(ellipse(x, y, f.cx, my + 10, 14, 4)));
}

// The shoulders and chest: a wide rounded form cut by the bottom edge.
double shoulders(double x, double y, double cy, double rx) {
    // Sloping shoulders: a flat ellipse over a block down to the bottom edge.
    return std::min(ellipse(x, y, 250, cy + 90, rx, 100), roundedBox(x, y, 250, cy + 290, rx, 200, 0));
}

Rgba clothes(double x, double y, double cy, double rx, uint32_t light, uint32_t shade) {
    return litForm(x, y, 250, cy + 200, rx, 260, light, shade);
}

// A soft glow behind the bust so it stands out from any backdrop.
void rimGlow(Rgba& out, double d, uint32_t colour) {
    if (d > 0 && d < 14) over(out, rgb(colour, 0.35), 1 - d / 14);
}

Rgba miraLoose(double x, double y) {
    Face f;
    Rgba out;
    const double bodyTop = 440;
    const double body = shoulders(x, y, bodyTop, 190);
    const double hairBack = std::min(ellipse(x, y, 250, 262, 128, 150), roundedBox(x, y, 250, 400, 118, 110, 60));
    rimGlow(out, std::min(body, hairBack), 0xFFE8B0);
    // Long auburn hair behind the head and over the shoulders.
    paint(out, hairBack, litForm(x, y, 250, 280, 130, 200, 0xB5542A, 0x4A1A0A));
    paint(out, body, clothes(x, y, bodyTop, 190, 0x4DAF6A, 0x14402A));
    // The tunic's collar and a leather strap across.
    if (body < 0) {
        const double collar = arc(x, y, 250, bodyTop - 30, 70, 0.3, 2.84, 7);
        paint(out, collar, rgb(0xE8D6A0), 1.6);
        const double strap = capsule(x, y, 150, bodyTop + 20, 360, bodyTop + 250, 14);
        if (strap < 0.5)
            paint(out, std::max(strap, body), litForm(x, y, 260, bodyTop + 120, 180, 200, 0x9A6A3A, 0x4A2A10));
        const double buckle = roundedBox(x, y, 255, bodyTop + 145, 16, 14, 4);
        paint(out, buckle, rgb(0xF0CC6A), 1.6);
    }
    drawHead(out, f, x, y);
    // The fringe over the forehead, parted on the left, and a braid's tie.
    const double fringe = std::max(ellipse(x, y, 250, 196, 104, 72), -ellipse(x, y, 290, 250, 78, 46));
    paint(out, std::max(fringe, y - 220), litForm(x, y, 250, 190, 110, 80, 0xC8683A, 0x5A220C));
    const double strand = arc(x, y, 210, 250, 60, -2.4, -1.2, 3);
    if (fringe < 0) paint(out, strand, rgb(0xE89060), 0);
    paint(out, circle(x, y, 152, 370, 11), rgb(0x3E8FD0), 1.6);
    return out;
}

Rgba miraHooded(double x, double y) {
    Face f;
    f.smile = 0;
    f.browTilt = 1;
    Rgba out;
    const double bodyTop = 440;
    const double body = shoulders(x, y, bodyTop, 200);
    const double hood = std::min(ellipse(x, y, 250, 250, 142, 168), roundedBox(x, y, 250, 420, 150, 90, 60));
    rimGlow(out, std::min(body, hood), 0xB8D8FF);
    paint(out, hood, litForm(x, y, 250, 260, 150, 200, 0x3A64B0, 0x0E1E48));
    paint(out, body, clothes(x, y, bodyTop, 200, 0x3A5CA8, 0x0C1A40));
    if (body < 0) {
        // The cloak's clasp and its silver trim.
        const double trim = std::min(capsule(x, y, 170, bodyTop - 10, 236, bodyTop + 240, 6),
                                     capsule(x, y, 330, bodyTop - 10, 264, bodyTop + 240, 6));
        paint(out, trim, rgb(0xD8E0F0), 1.6);
        paint(out, circle(x, y, 250, bodyTop + 40, 18), litForm(x, y, 250, bodyTop + 40, 18, 18, 0xFFE08A, 0x9A6A1A));
    }
    // The hood's dark inside frames the face.
    paint(out, ellipse(x, y, 250, 262, 112, 136), rgb(0x0A1430), 0);
    drawHead(out, f, x, y);
    const double fringe = std::max(ellipse(x, y, 250, 200, 100, 66), -ellipse(x, y, 230, 252, 82, 44));
    paint(out, std::max(fringe, y - 222), litForm(x, y, 250, 190, 110, 80, 0xB85A2E, 0x4A1A08));
    // The hood's edge over the hair.
    const double rim = std::abs(ellipse(x, y, 250, 262, 112, 136)) - 6;
    if (y < 330) paint(out, rim, litForm(x, y, 250, 240, 130, 140, 0x5A86D0, 0x1A2E68), 1.4);
    return out;
}

Rgba orrik(double x, double y) {
    Face f;
    f.rx = 100;
    f.ry = 108;
    f.cy = 272;
    f.skin = 0xE8B08A;
    f.skinShade = 0x9A5E3E;
    f.iris = 0x5A3A1A;
    f.brow = 0x8A3A12;
    f.eyeGap = 40;
    f.smile = 1;
    Rgba out;
    const double bodyTop = 440;
    const double body = shoulders(x, y, bodyTop, 225);
    rimGlow(out, std::min(body, headShape(f, x, y) - 30), 0xFFD8A0);
    paint(out, body, clothes(x, y, bodyTop, 225, 0xC87A3E, 0x4A2410));
    if (body < 0) {
        // The shirt under the jerkin and the jerkin's lacing.
        const double shirt = std::max(body, std::abs(x - 250) - 60 + (y - bodyTop) * 0.12);
        paint(out, shirt, litForm(x, y, 250, bodyTop + 120, 80, 200, 0xEADBB8, 0x8A7A5A));
        for (int k = 0; k < 4; ++k) {
            const double ly = bodyTop + 50 + k * 44;
            paint(out, capsule(x, y, 226, ly, 274, ly + 16, 3), rgb(0x5A3010), 0);
            paint(out, capsule(x, y, 274, ly, 226, ly + 16, 3), rgb(0x5A3010), 0);
        }
    }
    drawHead(out, f, x, y);
    // A full red beard and moustache round the smile.
    const double beard = std::max(ellipse(x, y, 250, 350, 108, 104), -(y - 300 + 0.0));
    const double beardCut = std::max(beard, -ellipse(x, y, 250, 336, 34, 18));
    paint(out, beardCut, litForm(x, y, 250, 360, 110, 110, 0xE0703A, 0x6A240C));
    for (double side : {-1.0, 1.0})
        paint(out, capsule(x, y, 250 + side * 6, 322, 250 + side * 48, 340, 10),
              litForm(x, y, 250, 320, 60, 24, 0xF08048, 0x7A2A0E));
    // The felt cap with its rolled brim and a feather.
    const double cap = std::max(ellipse(x, y, 250, 200, 112, 78), y - 196);
    paint(out, cap, litForm(x, y, 250, 170, 112, 80, 0x6A8A3A, 0x223010));
    paint(out, roundedBox(x, y, 250, 198, 116, 14, 12), litForm(x, y, 250, 198, 118, 30, 0x8AAA52, 0x344A18));
    paint(out, arc(x, y, 420, 210, 110, -2.75, -2.0, 5), rgb(0xF4E2B0), 1.4);
    return out;
}

Rgba valdor(double x, double y) {
    Face f;
    f.rx = 86;
    f.ry = 122;
    f.cy = 268;
    f.skin = 0xC8DDF0;
    f.skinShade = 0x5A7898;
    f.cheek = 0x9AB8E0;
    f.iris = 0x3AA8FF;
    f.brow = 0xF0F6FF;
    f.browTilt = 1.4;
    f.smile = -1;
    f.eyeGap = 36;
    f.glowingEyes = true;
    Rgba out;
    const double bodyTop = 440;
    const double body = shoulders(x, y, bodyTop, 215);
    const double hair = std::min(ellipse(x, y, 250, 270, 118, 150), roundedBox(x, y, 250, 420, 108, 100, 50));
    rimGlow(out, std::min(body, hair), 0x9AE0FF);
    paint(out, hair, litForm(x, y, 250, 280, 120, 200, 0xF4F8FF, 0x8A9AB8));
    paint(out, body, clothes(x, y, bodyTop, 215, 0x3A3A8A, 0x0A0A2A));
    if (body < 0) {
        // The frosted collar: jagged ice along the shoulders.
        const double spikes = std::abs(std::fmod(x + 1000, 36.0) - 18) * 1.6;
        const double collar = std::max(body, y - (bodyTop + 40 + spikes));
        paint(out, collar, litForm(x, y, 250, bodyTop, 220, 80, 0xE8F8FF, 0x6A9ACA), 1.6, 0x1A3A5A);
        // A pale gem on the chest.
        paint(out, std::max(std::abs(x - 250) + std::abs(y - bodyTop - 150) * 0.6 - 22, body),
              litForm(x, y, 250, bodyTop + 150, 22, 30, 0xB8F0FF, 0x2A7AC8), 1.6, 0x0A2040);
    }
    drawHead(out, f, x, y);
    // A long white beard, pointed.
    const double beard =
        std::max(std::max(ellipse(x, y, 250, 380, 80, 120), 318 - y), std::abs(x - 250) - (520 - y) * 0.55);
    paint(out, std::max(beard, -ellipse(x, y, 250, 338, 30, 10)), litForm(x, y, 250, 380, 90, 130, 0xFFFFFF, 0x8AA0C0),
          2.0, 0x2A3A5A);
    // The ice crown: five spikes on a band.
    const double band = roundedBox(x, y, 250, 168, 92, 12, 6);
    double spikes = 1e9;
    for (int k = -2; k <= 2; ++k) {
        const double sx = 250 + k * 38, h = k == 0 ? 82 : std::abs(k) == 1 ? 58 : 40;
        spikes = std::min(spikes, std::max(std::abs(x - sx) - 15 * (y - (160 - h)) / h, (160 - h) - y));
    }
    spikes = std::max(spikes, y - 168);
    const double crown = std::min(band, spikes);
    paint(out, crown, litForm(x, y, 250, 120, 100, 60, 0xEAFBFF, 0x4A9ADA), 1.6, 0x0A3050);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_conversation_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    auto next = [](const char* name, int look) {
        return artkit::AtlasPicture{name, kNextWidth, kNextHeight,
                                    [look](double x, double y) { return nextButton(x, y, look); }};
    };
    auto close = [](const char* name, int look) {
        return artkit::AtlasPicture{name, kCloseSize, kCloseSize,
                                    [look](double x, double y) { return closeButton(x, y, look, kCloseSize, 34); }};
    };
    const std::vector<artkit::AtlasPicture> plate = {
        {"textbox.png", kPlateWidth, kPlateHeight, textPlate},
        next("buttons_active_01_01.png", 0),
        next("buttons_hover_01_01.png", 1),
        next("buttons_pressed_01.png", 2),
        next("buttons_inactive_01.png", 3),
        close("active.png", 0),
        close("hover.png", 1),
        close("pressed.png", 2),
    };
    const std::vector<artkit::AtlasPicture> mira = {
        {"trafaret_adventure_1.png", kPortraitWidth, kPortraitHeight, miraLoose},
        {"trafaret_adventure_2.png", kPortraitWidth, kPortraitHeight, miraHooded},
    };
    const bool ok = artkit::writeAtlas(folder, "conversation_atlas", 2048, plate) &&
                    artkit::writeAtlas(folder, "conversation_mira_atlas", 1024, mira) &&
                    artkit::writeAtlas(folder, "conversation_orrik_atlas", 512,
                                       {{"trafaret_orrik.png", kPortraitWidth, kPortraitHeight, orrik}}) &&
                    artkit::writeAtlas(folder, "conversation_valdor_atlas", 512,
                                       {{"trafaret_valdor.png", kPortraitWidth, kPortraitHeight, valdor}});
    return ok ? 0 : 1;
}
