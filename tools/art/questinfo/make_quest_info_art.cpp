// Draws the pictures of the quest details popup and of the unlock badges
// into the working folder's textures/, each sheet with its atlas list:
//   quest_info_atlas.png/.txt
//     info_panel_top.png       the panel's upper part: a gold-rimmed blue
//                              card with the header band and three goal rows
//     info_panel_bottom.png    its lower part, hung under the top, with the
//                              close button's socket
//     confirmation_panel.png   the sunken box a goal's check mark sits in
//     complete.png             the green check mark of a reached goal
//     incomplete.png           the muted cross of a goal not reached
//     close_active.png, close_hover.png, close_pressed.png
//                              the round red close button with its cross
//   badges_atlas.png/.txt
//     mechanics_frame.png      the badge plaque: a socket for the medallion
//                              on the left, room for the text on the right
//     dudodaruvo.png, spring.png, ice.png, frog.png, archeology.png,
//     puzzle.png               the medallions: coins, a water drop, a
//                              snowflake, a frog, an amphora, a puzzle piece
//     quest.png                the quests' card: the amulet with its two
//                              medallions in a burst of light, a band for
//                              the text below
// Sizes are reference pixels (1920 x 1080 layout).
// Usage: make_quest_info_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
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
using artkit::kPi;
using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;
using artkit::roundedBox;
using artkit::shadow;

constexpr uint32_t kGlassHigh = 0x2F63A8, kGlass = 0x16356A, kGlassLow = 0x0D2148;
constexpr uint32_t kGoldLight = 0xFFE7A0, kGoldDark = 0xB27F2A;

// ---- the quest details panel ------------------------------------------------

constexpr int kPanelWidth = 600, kTopHeight = 360, kBottomHeight = 132;
constexpr double kSide = 10, kMargin = 10, kRadius = 30, kRim = 6, kFar = 4000;

double panelDistance(bool top, double x, double y, int height) {
    const double hw = kPanelWidth / 2.0 - kSide;
    return top ? roundedBox(x, y, kPanelWidth / 2.0, kMargin + kFar, hw, kFar, kRadius)
               : roundedBox(x, y, kPanelWidth / 2.0, height - kMargin - kFar, hw, kFar, kRadius);
}

Rgba panel(bool top, double x, double y) {
    const int height = top ? kTopHeight : kBottomHeight;
    Rgba out;
    const double d = panelDistance(top, x, y, height);
    shadow(out, d, 9);
    if (d >= 0.5) return out;
    // One gradient down the whole card, top and bottom together.
    const double total = kTopHeight + kBottomHeight;
    const double along = (top ? y : kTopHeight + y) / total;
    Rgba body =
        along < 0.5 ? mix(rgb(kGlassHigh), rgb(kGlass), along * 2) : mix(rgb(kGlass), rgb(kGlassLow), along * 2 - 1);
    body.a = 0.96;
    if (d > -18) body = mix(body, rgb(0x5C8FD0, 0.96), 0.35 * (1 + d / 18));
    if (top) {
        // The header band: a darker strip between two gold lines.
        if (y > 22 && y < 78 && x > 40 && x < kPanelWidth - 40) {
            const double edge = std::min(x - 40, kPanelWidth - 40 - x) / 30;
            body = mix(body, rgb(0x0A1A3A, 0.96), 0.55 * std::clamp(edge, 0.0, 1.0));
        }
        for (double line : {22.0, 78.0})
            if (std::abs(y - line) < 1.3 && x > 40 && x < kPanelWidth - 40) {
                const double edge = std::min(x - 40, kPanelWidth - 40 - x) / 80;
                body = mix(body, rgb(kGoldLight), 0.7 * std::clamp(edge, 0.0, 1.0));
            }
        // Faint dividers between the goal rows.
        for (double line : {0.525 * kTopHeight, 0.775 * kTopHeight})
            if (std::abs(y - line) < 0.9 && x > 70 && x < kPanelWidth - 70) {
                const double edge = std::min(x - 70, kPanelWidth - 70 - x) / 90;
                body = mix(body, rgb(0x9CC4F0), 0.35 * std::clamp(edge, 0.0, 1.0));
            }
        // A gloss over the upper glass.
        const double gloss = std::clamp(1 - (y - kMargin) / 110, 0.0, 1.0);
        body = mix(body, rgb(0xFFFFFF, body.a), 0.10 * gloss);
    } else {
        // The close button's socket: a dark round well with a gold ring.
        const double well = circle(x, y, 0.5159 * kPanelWidth, 0.5204 * kBottomHeight, 48);
        if (well < 0.5) {
            Rgba socket = mix(rgb(0x06102A), rgb(0x14305C), (y - 10) / 100);
            if (well > -4) socket = goldRim(well, 4);
            body = mix(body, socket, fill(well));
        }
    }
    if (d > -kRim) body = goldRim(d, kRim);
    over(out, body, fill(d));
    return out;
}

Rgba sunkenBox(double x, double y) {
    constexpr double c = 30;
    Rgba out;
    const double d = roundedBox(x, y, c, c, 25, 25, 8);
    shadow(out, d, 4, 0.3);
    if (d < 0.5) {
        Rgba well = mix(rgb(0x040A1C), rgb(0x1C3E70), (y - 5) / 50);
        // The inner shadow along the upper edge.
        const double inner = roundedBox(x, y + 3, c, c, 22, 22, 6);
        if (inner > -3) well = mix(well, rgb(0x000000), 0.45);
        if (d > -3.5) well = goldRim(d, 3.5);
        over(out, well, fill(d));
    }
    return out;
}

double checkDistance(double x, double y) {
    return std::min(capsule(x, y, 14, 34, 29, 50, 7), capsule(x, y, 29, 50, 60, 12, 7));
}

double crossDistance(double x, double y) {
    return std::min(capsule(x, y, 20, 14, 52, 48, 6), capsule(x, y, 20, 48, 52, 14, 6));
}

// A goal's mark: the stroke shape `distance` with a drop shadow and a dark
// edge, shading from `high` to `low` down the picture, lit on its upper left.
Rgba mark(double x, double y, double (*distance)(double, double), uint32_t high, uint32_t low, uint32_t edge) {
    Rgba out;
    shadow(out, distance(x - 2, y - 3), 4, 0.45);
    const double d = distance(x, y);
    if (d < 0.5) {
        Rgba c = mix(rgb(high), rgb(low), y / 60);
        if (d > -2.5)
            c = rgb(edge);
        else if (distance(x + 1.5, y + 1.5) > 0)
            c = mix(c, rgb(0xFFFFFF), 0.35);
        over(out, c, fill(d));
    }
    return out;
}

constexpr int kCloseSize = 92;

// ---- the badges ---------------------------------------------------------------

constexpr int kFrameWidth = 760, kFrameHeight = 300;
constexpr double kSocketX = 0.3 * kFrameWidth, kSocketY = 0.5 * kFrameHeight;
constexpr int kMedal = 220;

Rgba mechanicsFrame(double x, double y) {
    Rgba out;
    const double d =
        roundedBox(x, y, kFrameWidth / 2.0, kFrameHeight / 2.0, kFrameWidth / 2.0 - 12, kFrameHeight / 2.0 - 30, 36);
    shadow(out, d, 11);
    const double socket = circle(x, y, kSocketX, kSocketY, 128);
    shadow(out, socket, 11);
    const double shape = std::min(d, socket);
    if (shape < 0.5) {
        Rgba body = mix(rgb(0x3A2466), rgb(0x140A2C), (y - 30) / (kFrameHeight - 60));
        body = mix(body, rgb(0x6A4AA8), 0.25 * std::clamp(1 - std::abs(x - 540) / 260, 0.0, 1.0));
        if (shape > -16) body = mix(body, rgb(0x8A6AD0), 0.3 * (1 + shape / 16));
        // The socket's well and its ring.
        if (socket < 0) {
            body = mix(rgb(0x0C0620), rgb(0x2A1850), (y - kSocketY + 128) / 256);
            if (socket > -7) body = goldRim(socket, 7);
        }
        if (shape > -6) body = goldRim(shape, 6);
        // Two gold studs at the plaque's right end and a line under the text.
        for (double sy : {kFrameHeight / 2.0 - 80, kFrameHeight / 2.0 + 80}) {
            const double stud = circle(x, y, kFrameWidth - 44, sy, 7);
            if (stud < 0.5) body = mix(body, mix(rgb(kGoldLight), rgb(kGoldDark), (y - sy + 7) / 14), fill(stud));
        }
        if (std::abs(y - (kFrameHeight / 2.0 + 62)) < 1.2 && x > 410 && x < 700)
            body = mix(body, rgb(kGoldLight), 0.6 * std::clamp(std::min(x - 410, 700 - x) / 60, 0.0, 1.0));
        over(out, body, fill(shape));
    }
    return out;
}

// A medallion: a coloured disc with a gold ring and a gloss, and an icon
// drawn by `icon` over it (the icon adds itself onto the colour).
template <typename Icon>
Rgba medallion(double x, double y, uint32_t high, uint32_t low, Icon icon) {
    constexpr double c = kMedal / 2.0, r = 100;
    Rgba out;
    shadow(out, circle(x - 2, y - 4, c, c, r), 8, 0.45);
    const double d = circle(x, y, c, c, r);
    if (d < 0.5) {
        Rgba body = mix(rgb(high), rgb(low), std::hypot(x - c + 30, y - c + 40) / 170);
        icon(body, x - c, y - c);
        const double gloss = ellipse(x, y, c - 10, c - 46, 62, 34);
        if (gloss < 0) body = mix(body, rgb(0xFFFFFF), 0.22 * std::clamp(-gloss / 14, 0.0, 1.0));
        if (d > -10) {
            body = goldRim(d, 10);
            // Notches round the ring.
            const double a = std::atan2(y - c, x - c);
            if (d < -3 && d > -7 && std::abs(std::fmod(a * 12 / kPi + 100.5, 1.0) - 0.5) < 0.12)
                body = mix(body, rgb(0x7A5418), 0.6);
        }
        over(out, body, fill(d));
    }
    return out;
}

// Paints a shape with an outline, a gradient from `top` to `bottom` over
// [y0, y1] and a light edge on its upper left.
void paint(Rgba& c, double d, double y, uint32_t top, uint32_t bottom, double y0, double y1, uint32_t line,
           double lightD = 1) {
    if (d >= 0.5) return;
    Rgba body = mix(rgb(top), rgb(bottom), (y - y0) / (y1 - y0));
    if (lightD > 0 && d < -2.5) body = mix(body, rgb(0xFFFFFF), 0.3);
    if (d > -2.5) body = rgb(line);
    c = mix(c, body, fill(d));
}

void coins(Rgba& c, double x, double y) {
    // Three coins stacked, seen from the side a little, the top one with a star.
    for (int i = 2; i >= 0; --i) {
        const double cy = 34 - i * 26, cx = (i == 1 ? -8 : 6);
        const double rim = ellipse(x, y, cx, cy + 9, 52, 22);
        paint(c, rim, y, 0xE0A030, 0x8A5A10, cy - 10, cy + 30, 0x4A2A04, 0);
        const double face = ellipse(x, y, cx, cy, 52, 22);
        paint(c, face, y, 0xFFF0A0, 0xE2A83A, cy - 22, cy + 22, 0x6A3E08, ellipse(x + 2, y + 2, cx, cy, 52, 22));
    }
    const double star = artkit::star(x, y, 6, -18, 14, 6, 5) * 1.2;
    if (star < 0.5) c = mix(c, rgb(0xFFFFFF), 0.85 * fill(star));
}

void drop(Rgba& c, double x, double y) {
    // A water drop: a circle below, a point above, with ripples under it.
    for (double rr : {58.0, 40.0}) {
        const double ring = std::abs(ellipse(x, y, 0, 50, rr, rr * 0.3)) - 2.2;
        if (ring < 0.5) c = mix(c, rgb(0xD8F4FF), 0.7 * fill(ring));
    }
    const double body = circle(x, y, 0, 8, 34);
    // The point: a cone from the tip at (0, -58) widening to the circle.
    const double cone = std::max((std::abs(x) - 30 * (y + 58) / 58) * 0.88, -(y + 58));
    const double d = std::min(body, y < 8 ? cone : body);
    paint(c, d, y, 0xB8ECFF, 0x1A78D0, -56, 42, 0x0A3A78, 0);
    const double shine = ellipse(x, y, -13, 0, 7, 14);
    if (shine < 0.5 && d < 0) c = mix(c, rgb(0xFFFFFF), 0.8 * fill(shine));
}

void snowflake(Rgba& c, double x, double y) {
    double d = 1e9;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3, ca = std::cos(a), sa = std::sin(a);
        d = std::min(d, capsule(x, y, 0, 0, 66 * ca, 66 * sa, 5.5));
        for (double at : {30.0, 48.0}) {
            const double bx = at * ca, by = at * sa, len = at == 30 ? 18 : 12;
            for (double turn : {-1.0, 1.0}) {
                const double b = a + turn * kPi / 3;
                d = std::min(d, capsule(x, y, bx, by, bx + len * std::cos(b), by + len * std::sin(b), 4));
            }
        }
    }
    d = std::min(d, circle(x, y, 0, 0, 12));
    const double outline = d - 2.5;
    if (outline < 0.5) c = mix(c, rgb(0x1A4A80), fill(outline));
    if (d < 0.5) c = mix(c, mix(rgb(0xFFFFFF), rgb(0xBFE8FF), (y + 66) / 132), fill(d));
}

void frog(Rgba& c, double x, double y) {
    // The head: a wide oval, two eye bumps on top, a smile and cheeks.
    const double head = std::min({ellipse(x, y, 0, 18, 66, 44), circle(x, y, -34, -22, 24), circle(x, y, 34, -22, 24)});
    paint(c, head, y, 0x9CEB5A, 0x2E8A1E, -46, 62, 0x124A08, 0);
    for (double ex : {-34.0, 34.0}) {
        const double white = circle(x, y, ex, -22, 15);
        if (white < 0.5) c = mix(c, rgb(0xFFFFFF), fill(white));
        const double pupil = circle(x, y, ex + 3, -19, 7.5);
        if (pupil < 0.5) c = mix(c, rgb(0x101010), fill(pupil));
        const double glint = circle(x, y, ex + 6, -23, 2.6);
        if (glint < 0.5) c = mix(c, rgb(0xFFFFFF), fill(glint));
        const double cheek = ellipse(x, y, ex * 1.2, 26, 11, 7);
        if (cheek < 0.5) c = mix(c, rgb(0xFF8A7A), 0.55 * fill(cheek));
    }
    // The smile: a thin arc.
    const double arc = std::abs(circle(x, y, 0, -4, 44)) - 2.6;
    if (arc < 0.5 && y > 26 && std::abs(x) < 34) c = mix(c, rgb(0x124A08), fill(arc));
}

void amphora(Rgba& c, double x, double y) {
    // A clay vase: a round belly, a neck, a lip and two handles.
    const double belly = ellipse(x, y, 0, 18, 42, 50);
    const double neck = roundedBox(x, y, 0, -40, 15, 22, 4);
    const double lip = roundedBox(x, y, 0, -62, 26, 6, 4);
    const double foot = roundedBox(x, y, 0, 70, 18, 6, 3);
    double handles = 1e9;
    for (double side : {-1.0, 1.0})
        handles =
            std::min(handles, std::abs(circle(x, y, side * 24, -34, 20)) - 4.5 + (side * (x - side * 24) < 0 ? 30 : 0));
    const double d = std::min({belly, neck, lip, foot, handles});
    paint(c, d, y, 0xF0A060, 0xA04A1C, -70, 76, 0x4A1A06, 0);
    // A painted band round the belly.
    if (belly < -3 && std::abs(y - 14) < 7) c = mix(c, rgb(0x2A1406), 0.75);
    if (belly < -3 && std::abs(y - 14) < 3 && std::fmod(std::abs(x) + 100, 14) < 7) c = mix(c, rgb(0xF8D8A0), 0.8);
    const double shine = ellipse(x, y, -18, 4, 7, 20);
    if (shine < 0.5 && belly < 0) c = mix(c, rgb(0xFFFFFF), 0.35 * fill(shine));
}

void puzzlePiece(Rgba& c, double x, double y) {
    // A square with a knob on top and on the right, sockets left and below.
    const double square = roundedBox(x, y, -6, 6, 46, 46, 6);
    double d = std::min({square, circle(x, y, -6, -48, 16), circle(x, y, 48, 6, 16)});
    d = std::max({d, -circle(x, y, -54, 6, 15), -circle(x, y, -6, 56, 15)});
    paint(c, d, y, 0xFFD36A, 0xD07A1A, -66, 62, 0x5A2A04, 0);
    if (d < -3 && (x + y) < -40) c = mix(c, rgb(0xFFFFFF), 0.18);
}

// The quests' card.
constexpr int kQuestWidth = 700, kQuestHeight = 440;

Rgba questCard(double x, double y) {
    Rgba out;
    const double d =
        roundedBox(x, y, kQuestWidth / 2.0, kQuestHeight / 2.0, kQuestWidth / 2.0 - 12, kQuestHeight / 2.0 - 12, 34);
    shadow(out, d, 11);
    if (d >= 0.5) return out;
    const double cx = kQuestWidth / 2.0, cy = 0.42 * kQuestHeight;
    Rgba body = mix(rgb(0x1E5A4A), rgb(0x08201C), std::hypot(x - cx, y - cy) / 380);
    // A burst of light behind the amulet.
    const double a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
    const double ray = std::pow(std::abs(std::cos(a * 8)), 6) * std::clamp(1 - r / 260, 0.0, 1.0);
    body = mix(body, rgb(0xFFE7A0), 0.35 * ray);
    body = mix(body, rgb(0xFFF4C8), 0.35 * std::clamp(1 - r / 150, 0.0, 1.0));
    // The amulet: a gold ring holding two halves, the good one green and
    // the evil one red, with a gem at its top.
    const double ring = circle(x, y, cx, cy, 96);
    if (ring < 10) body = mix(body, rgb(0x000000), 0.35 * std::clamp(1 - ring / 10, 0.0, 1.0));
    if (ring < 0.5) {
        Rgba amulet;
        const bool left = x < cx;
        amulet = left ? mix(rgb(0x9CFF8A), rgb(0x1A7A2A), std::hypot(x - cx + 40, y - cy + 40) / 150)
                      : mix(rgb(0xFF9A8A), rgb(0x8A1410), std::hypot(x - cx - 40, y - cy + 40) / 150);
        if (std::abs(x - cx) < 4) amulet = mix(rgb(kGoldLight), rgb(kGoldDark), (y - cy + 96) / 192);
        const double gloss = ellipse(x, y, cx - 20, cy - 44, 50, 26);
        if (gloss < 0) amulet = mix(amulet, rgb(0xFFFFFF), 0.3 * std::clamp(-gloss / 10, 0.0, 1.0));
        if (ring > -14) amulet = goldRim(ring, 14);
        body = mix(body, amulet, fill(ring));
    }
    const double gem = circle(x, y, cx, cy - 104, 16);
    if (gem < 0.5)
        body = mix(body, gem > -3.5 ? goldRim(gem, 3.5) : mix(rgb(0xCFF4FF), rgb(0x2A8AD0), (y - cy + 118) / 28),
                   fill(gem));
    // The band for the text at the bottom.
    if (std::abs(y - 0.85 * kQuestHeight) < 34 && x > 60 && x < kQuestWidth - 60) {
        const double edge = std::min(x - 60, kQuestWidth - 60 - x) / 40;
        body = mix(body, rgb(0x04100E), 0.6 * std::clamp(edge, 0.0, 1.0));
    }
    if (d > -16) body = mix(body, rgb(0x4AA890), 0.3 * (1 + d / 16));
    if (d > -7) body = goldRim(d, 7);
    over(out, body, fill(d));
    return out;
}

template <typename Icon>
artkit::AtlasPicture medal(const char* name, uint32_t high, uint32_t low, Icon icon) {
    return {name, kMedal, kMedal, [=](double x, double y) { return medallion(x, y, high, low, icon); }};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_quest_info_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const std::vector<artkit::AtlasPicture> info = {
        {"info_panel_top.png", kPanelWidth, kTopHeight, [](double x, double y) { return panel(true, x, y); }},
        {"info_panel_bottom.png", kPanelWidth, kBottomHeight, [](double x, double y) { return panel(false, x, y); }},
        {"confirmation_panel.png", 60, 60, sunkenBox},
        {"complete.png", 72, 64,
         [](double x, double y) { return mark(x, y, checkDistance, 0xB8FF7A, 0x2E9E1E, 0x0E4A0A); }},
        // A muted red cross for a goal not reached.
        {"incomplete.png", 72, 64,
         [](double x, double y) { return mark(x, y, crossDistance, 0xE07A6A, 0x8A2A1E, 0x3A0A06); }},
        {"close_active.png", kCloseSize, kCloseSize,
         [](double x, double y) { return closeButton(x, y, 0, kCloseSize, 40); }},
        {"close_hover.png", kCloseSize, kCloseSize,
         [](double x, double y) { return closeButton(x, y, 1, kCloseSize, 40); }},
        {"close_pressed.png", kCloseSize, kCloseSize,
         [](double x, double y) { return closeButton(x, y, 2, kCloseSize, 40); }},
    };
    const std::vector<artkit::AtlasPicture> badges = {
        {"mechanics_frame.png", kFrameWidth, kFrameHeight, mechanicsFrame},
        medal("dudodaruvo.png", 0xC8642A, 0x5A1E08, coins),
        medal("spring.png", 0x4AB8E8, 0x0A3A6A, drop),
        medal("ice.png", 0x8AD8F0, 0x1A5A8A, snowflake),
        medal("frog.png", 0x3A7A8A, 0x0A2A30, frog),
        medal("archeology.png", 0xE8C890, 0x7A5A2A, amphora),
        medal("puzzle.png", 0x8A5AD0, 0x2A1460, puzzlePiece),
        {"quest.png", kQuestWidth, kQuestHeight, questCard},
    };
    if (!artkit::writeAtlas(folder, "quest_info_atlas", 1024, info) ||
        !artkit::writeAtlas(folder, "badges_atlas", 2048, badges)) {
        std::fprintf(stderr, "make_quest_info_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
