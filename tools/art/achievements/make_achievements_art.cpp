// Draws the achievements screen's controls and the temple's achievement
// plaques into <output folder>/textures:
//   achievements_controls.png/.txt  "achievments_stone.png", the carved stone
//       ledge along the bottom of the window (1920 x 200): a low ledge across
//       the middle that rises into a round plinth on the left (the back
//       button's bed, 5.5 % across, half way down) and a long plinth on the
//       right (the shop button's bed, 89.5 % across, 58 % down); the quest
//       map stands its buttons on it too; the parchment scroll the icons sit
//       on "achievments_scroll.png" (1920 x 360, one page in its left 90 %),
//       the selection ring "achievments_select.png" and the hover glow
//       "achievments_active.png", the arrows' stone frames
//       "arrow_frame_1.png" / "arrow_frame_2.png", the arrow buttons
//       "button_<look>_01.png" (backwards) / "_02.png" (forwards) in the looks
//       active, inactive, pressed and hover, and the return marks shown on
//       them at an end, "button_return_01.png" / "button_return_02.png".
//   achievements.png/.txt  the 32 achievement medallions,
//       "achievment_<n>_active.png" (coloured, earned) and
//       "achievment_<n>_unactive.png" (grey stone, locked), n = 1 to 32.
//   achievment_<n>_diffuse_1.png / _4.png for n = 1..32: the temple's
//       achievement plaques of the growth card's detail scenes, dim (carved
//       grey stone) and lit (a gold emblem glowing on warm stone); each plaque
//       has its own emblem.
// Usage: make_achievements_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

constexpr double kStoneW = 1920, kStoneH = 200;
constexpr double kLedgeTop = 132;
constexpr double kBackX = 0.05547 * kStoneW, kBackY = 0.5 * kStoneH;
constexpr double kShopX = 0.8945 * kStoneW, kShopY = 0.5833 * kStoneH;

// The stone's outline: the ledge, the two plinths, joined smoothly.
double stoneShape(double x, double y) {
    const double ledge = roundedBox(x, y, kStoneW / 2, (kLedgeTop + kStoneH) / 2 + 20, kStoneW / 2 + 40,
                                    (kStoneH - kLedgeTop) / 2 + 20, 20);
    const double back = roundedBox(x, y, kBackX, kBackY + 40, 96, 132, 80);
    const double shop = roundedBox(x, y, kShopX, kShopY + 30, 220, 110, 60);
    const double plinths = std::min(back, shop);
    // A smooth union, so the plinths grow out of the ledge.
    const double k = 24, h = std::clamp(0.5 + 0.5 * (plinths - ledge) / k, 0.0, 1.0);
    return plinths * (1 - h) + ledge * h - k * h * (1 - h);
}

Rgba stone(double x, double y) {
    Rgba out;
    const double body = stoneShape(x, y);
    shadow(out, stoneShape(x, y + 6), 14, 0.5);
    if (body >= 1) return out;
    const double light = std::clamp((y - 20) / (kStoneH - 20), 0.0, 1.0);
    Rgba face = mix(rgb(0x5e6a5c), rgb(0x222a22), light);
    face = mix(face, rgb(0x0c100c), 0.4 * fractalNoise(x * 0.04, y * 0.04));
    // Moss in the hollows, a gold edge along the top.
    face = mix(face, rgb(0x3a6a2a), 0.35 * smooth(0.55, 0.8, fractalNoise(x * 0.02 + 9, y * 0.05)));
    if (body > -8) face = mix(rgb(0xf2d27a), rgb(0x8c5f1e), std::clamp(-body / 8, 0.0, 1.0) * 0.6 + 0.4 * light);
    if (body > -11 && body <= -8) face = mix(face, rgb(0x080a08), 0.55);
    // The carved beds of the buttons: darker hollows with a thin gold ring.
    const double backBed = circle(x, y, kBackX, kBackY, 66);
    const double shopBed = roundedBox(x, y, kShopX, kShopY, 182, 72, 36);
    for (const double bed : {backBed, shopBed}) {
        if (bed < 0) face = mix(face, rgb(0x060806), 0.5);
        if (std::abs(bed) < 2) face = mix(face, rgb(0xd8b060), 0.8);
    }
    over(out, face, fill(body));
    return out;
}

// ---- The scroll and the marks on it.

constexpr double kScrollW = 1920, kScrollH = 360;

Rgba scroll(double x, double y) {
    Rgba out;
    const double sheet = roundedBox(x, y, kScrollW / 2, kScrollH / 2, kScrollW / 2 + 8, kScrollH / 2 - 26, 6);
    if (sheet >= 1) return out;
    const double grain = fractalNoise(x * 0.012, y * 0.03);
    Rgba paper = mix(rgb(0xf0dfb2), rgb(0xc9a66a), 0.55 * grain + 0.25 * smooth(100, 150, std::abs(y - kScrollH / 2)));
    // The rolled edges along the top and the bottom, shaded as cylinders.
    for (const double edge : {24.0, kScrollH - 24}) {
        const double d = std::abs(y - edge);
        if (d < 20) paper = mix(rgb(0xe6cc8c), rgb(0x7a5526), std::pow(d / 20, 1.6));
    }
    // A thin red ink border inside the edges.
    const double border = std::abs(std::abs(y - kScrollH / 2) - (kScrollH / 2 - 62));
    if (border < 2) paper = mix(paper, rgb(0x8a2f1c), 0.6);
    over(out, paper, fill(sheet));
    return out;
}

constexpr double kMark = 176;

Rgba selectRing(double x, double y) {
    Rgba out;
    const double ring = std::abs(circle(x, y, kMark / 2, kMark / 2, 78)) - 6;
    shadow(out, ring - 3, 8, 0.35);
    over(out, goldRim(ring, 6), fill(ring));
    // Four small gems on the ring.
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2 + kPi / 4;
        const double gem = circle(x, y, kMark / 2 + 78 * std::cos(a), kMark / 2 + 78 * std::sin(a), 9);
        over(out, mix(rgb(0xff6a4a), rgb(0x8a1010), (gem + 9) / 9), fill(gem));
    }
    return out;
}

Rgba hoverGlow(double x, double y) {
    const double d = std::hypot(x - kMark / 2, y - kMark / 2);
    const double glow = std::exp(-std::pow((d - 66) / 16, 2));
    return rgb(0xfff0a8, 0.85 * glow);
}

// ---- The arrows.

constexpr double kFrameW = 180, kFrameH = 220, kButton = 110, kReturn = 64;

Rgba arrowFrame(double x, double y, bool left) {
    Rgba out;
    const double cx = left ? kFrameW * 0.52 : kFrameW * 0.49, cy = left ? kFrameH * 0.43 : kFrameH * 0.57;
    const double body = ellipse(x, y, kFrameW / 2, kFrameH / 2, kFrameW / 2 - 10, kFrameH / 2 - 10);
    shadow(out, body - 4, 10, 0.45);
    if (body >= 1) return out;
    Rgba face = mix(rgb(0x66705e), rgb(0x2a302a), y / kFrameH);
    face = mix(face, rgb(0x101410), 0.35 * fractalNoise(x * 0.05, y * 0.05));
    if (body > -7) face = goldRim(body, 7);
    const double bed = circle(x, y, cx, cy, kButton / 2 + 6);
    if (bed < 0) face = mix(face, rgb(0x080a08), 0.6);
    over(out, face, fill(body));
    return out;
}

// A round gold button with an arrow pointing left (backwards) or right.
// Looks: 0 active, 1 inactive, 2 pressed, 3 hover.
Rgba arrowButton(double x, double y, bool pointsLeft, int look) {
    Rgba out;
    const double c = kButton / 2, r = kButton / 2 - 6;
    const double body = circle(x, y, c, c + (look == 2 ? 2 : 0), r);
    shadow(out, body - 2, 6, 0.4);
    if (body >= 1) return out;
    Rgba face = mix(rgb(0x3f7a6e), rgb(0x173a34), std::hypot(x - c * 0.8, y - c * 0.7) / r);
    if (look == 3) face = mix(face, rgb(0x7fd8c0), 0.3);
    if (look == 2) face = mix(face, rgb(0x000000), 0.3);
    if (body > -6) face = goldRim(body, 6);
    const double dir = pointsLeft ? -1 : 1, ax = (x - c) * dir, ay = y - c;
    const double head = std::max(std::abs(ay) - (22 - ax) * 0.9, std::max(ax - 22, -ax - 6));
    const double shaft = roundedBox(ax, ay, -14, 0, 14, 7, 3);
    const double arrow = std::min(head, shaft);
    if (arrow < 1) face = mix(face, mix(rgb(0xfff2c0), rgb(0xc99a3a), (ay + 22) / 44), fill(arrow));
    if (look == 1) face = mix(face, mix(rgb(0x707070), rgb(0x303030), y / kButton), 0.7);
    over(out, face, fill(body));
    return out;
}

// A curled arrow: "back to the other end".
Rgba returnMark(double x, double y, bool pointsLeft) {
    Rgba out;
    const double c = kReturn / 2, dir = pointsLeft ? -1 : 1, ax = (x - c) * dir, ay = y - c;
    const double ring = std::abs(std::hypot(ax, ay) - 18) - 4;
    const double curl = (ay < 0 && ax > 0) ? 99 : ring;  // open at the top right
    const double head = std::max(-2 - ax, (ax - 12 + std::abs(ay + 18)) * 0.707);
    const double shape = std::min(curl, head);
    shadow(out, shape - 1, 4, 0.5);
    over(out, mix(rgb(0xffffff), rgb(0xffd070), (ay + 24) / 48), fill(shape));
    return out;
}

// ---- The medallions.

constexpr int kIcon = 140;
constexpr int kAchievements = 32;

Rgba medallion(double x, double y, int index, bool earned) {
    Rgba out;
    const double c = kIcon / 2.0;
    const double disc = circle(x, y, c, c, 62);
    shadow(out, disc - 3, 8, 0.45);
    if (disc >= 1) return out;
    static const uint32_t kHues[8] = {0x2f6fd0, 0xd03a2a, 0x3aa048, 0x8a3ac8, 0xe8e8f0, 0xe07a20, 0xe8c820, 0x20a8b0};
    const Rgba hue = rgb(kHues[index % 8]);
    const double shade = std::hypot(x - c * 0.75, y - c * 0.7) / 62;
    Rgba face = mix(mix(hue, rgb(0xffffff), 0.35), mix(hue, rgb(0x000000), 0.55), shade);
    // Each medallion carries its own star: 3 to 10 points, turned by its index.
    const int points = 3 + index % 8;
    const double turn = index * 0.37;
    const double rx = (x - c) * std::cos(turn) - (y - c) * std::sin(turn);
    const double ry = (x - c) * std::sin(turn) + (y - c) * std::cos(turn);
    const double emblem = star(rx, ry, 0, 0, 36 + (index / 8) * 3, 14, points);
    if (emblem < 1) face = mix(face, mix(rgb(0xfff4c8), rgb(0xc08a2a), (y - c + 36) / 72), fill(emblem));
    for (int ring = 0; ring < index / 8 + 1; ++ring)
        if (std::abs(circle(x, y, c, c, 48 + ring * 4)) < 1) face = mix(face, rgb(0xfff0b0), 0.7);
    if (disc > -7) face = goldRim(disc, 7);
    if (!earned) {
        const double grey = 0.3 * face.r + 0.55 * face.g + 0.15 * face.b;
        face = mix(rgb(0x000000), rgb(0xffffff), grey * 0.55);
        face = mix(face, rgb(0x202020), 0.3 * fractalNoise(x * 0.08 + index, y * 0.08));
    }
    over(out, face, fill(disc));
    return out;
}

std::vector<AtlasPicture> controls() {
    std::vector<AtlasPicture> list = {
        {"achievments_stone.png", 1920, 200, stone},
        {"achievments_scroll.png", 1920, 360, scroll},
        {"achievments_select.png", 176, 176, selectRing},
        {"achievments_active.png", 176, 176, hoverGlow},
        {"arrow_frame_1.png", 180, 220, [](double x, double y) { return arrowFrame(x, y, true); }},
        {"arrow_frame_2.png", 180, 220, [](double x, double y) { return arrowFrame(x, y, false); }},
    };
    const char* looks[4] = {"active", "inactive", "pressed", "hover"};
    for (int side = 1; side <= 2; ++side) {
        const std::string suffix = "_0" + std::to_string(side) + ".png";
        for (int look = 0; look < 4; ++look)
            list.push_back({std::string("button_") + looks[look] + suffix, 110, 110,
                            [side, look](double x, double y) { return arrowButton(x, y, side == 1, look); }});
        list.push_back(
            {"button_return" + suffix, 64, 64, [side](double x, double y) { return returnMark(x, y, side == 1); }});
    }
    return list;
}

std::vector<AtlasPicture> medallions() {
    std::vector<AtlasPicture> list;
    for (int i = 0; i < kAchievements; ++i) {
        const std::string stem = "achievment_" + std::to_string(i + 1);
        list.push_back(
            {stem + "_active.png", kIcon, kIcon, [i](double x, double y) { return medallion(x, y, i, true); }});
        list.push_back(
            {stem + "_unactive.png", kIcon, kIcon, [i](double x, double y) { return medallion(x, y, i, false); }});
    }
    return list;
}

// An emblem of a plaque: one of eight shapes, with one to four dots round it.
double plaqueEmblem(double x, double y, int index) {
    const double cx = 64, cy = 60;
    double d = 1e9;
    switch (index % 8) {
        case 0:
            d = star(x, y, cx, cy, 30, 13, 5);
            break;
        case 1:
            d = std::abs(circle(x, y, cx, cy, 22)) - 6;
            break;
        case 2:
            d = (std::abs(x - cx) + std::abs(y - cy)) / 1.41 - 20;
            break;
        case 3:
            d = std::max({y - (cy + 20), (cy - 26) - y + std::abs(x - cx) * 1.3});
            break;
        case 4:
            d = std::max(circle(x, y, cx, cy, 26), -circle(x, y, cx + 12, cy - 6, 22));
            break;
        case 5:
            d = std::min(capsule(x, y, cx - 24, cy, cx + 24, cy, 7), capsule(x, y, cx, cy - 24, cx, cy + 24, 7));
            break;
        case 6:
            d = star(x, y, cx, cy, 28, 22, 6);
            break;
        default:
            d = std::min(std::abs(circle(x, y, cx, cy, 26)) - 3, circle(x, y, cx, cy, 10));
            break;
    }
    const int dots = index / 8 + 1;
    for (int i = 0; i < dots; ++i) {
        const double dx = (i - (dots - 1) / 2.0) * 16;
        d = std::min(d, circle(x, y, cx + dx, 106, 5));
    }
    return d;
}

Rgba plaque(double x, double y, int index, bool lit) {
    const double body = roundedBox(x, y, 64, 64, 62, 62, 10);
    Rgba c = mix(rgb(lit ? 0xb08a5a : 0x6a6a66), rgb(lit ? 0x6a4a26 : 0x3a3a38), y / 128);
    c = mix(c, rgb(0x000000), 0.2 * valueNoise(x * 0.2, y * 0.2));
    if (body > -7) c = lit ? goldRim(body, 7) : mix(rgb(0x8a8a84), rgb(0x4a4a46), std::clamp(-body / 7, 0.0, 1.0));
    const double e = plaqueEmblem(x, y, index);
    if (lit) {
        c = mix(c, rgb(0xffe08a), 0.7 * std::exp(-std::max(e, 0.0) / 6));
        if (e < 0.5) c = mix(c, mix(rgb(0xfff6d0), rgb(0xe0a030), std::clamp(-e / 8, 0.0, 1.0)), fill(e));
    } else if (e < 0.5) {
        c = mix(c, rgb(0x2a2a28), 0.7 * fill(e));
    }
    c.a = fill(body);
    return c;
}

// Writes the temple's plaques, achievment_<n>_diffuse_1.png (dim) and _4.png (lit).
bool writePlaques(const std::filesystem::path& folder) {
    bool ok = true;
    for (int i = 1; ok && i <= kAchievements; ++i)
        for (bool lit : {false, true}) {
            const std::string name = "achievment_" + std::to_string(i) + "_diffuse_" + (lit ? "4" : "1") + ".png";
            ok = ok && writePicture(folder / name, 128, 128, 3,
                                    [i, lit](double x, double y) { return plaque(x, y, i - 1, lit); });
        }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_achievements_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writeAtlas(folder, "achievements_controls", 2048, controls()) &&
                    writeAtlas(folder, "achievements", 2048, medallions()) && writePlaques(folder);
    if (!ok) std::fprintf(stderr, "make_achievements_art: can't write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
