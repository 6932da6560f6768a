// Draws the hiscores screen's controls into <output folder>/textures:
//   hiscores_controls.png/.txt  the score board "score_panel.png" (a dark
//       wooden board in a gold frame with ruled lines for ten rows), the
//       three tab plates "score_button1..3.png" the tabs stand on, the tabs
//       themselves in five looks ("buttons_<active_01|select_01|hover_01>_0N",
//       "buttons_<inactive|pressed>_0N" for N = 1 story, 3 quest, 4 puzzle),
//       the medals "gold.png", "silver.png", "bronze.png", the story marks
//       "complete_game.png" (a ticked ring) and "incomplete_game.png" (an
//       hourglass), and the line over the player's row "player_divide.png".
// Usage: make_hiscores_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

// Picture sizes in pixels, kept as doubles so that the shaders' halves and fractions don't round;
// pictures() casts them to int for the atlas.
constexpr double kPanelW = 1000, kPanelH = 800;
constexpr double kTabW = 260, kTabH = 110;
constexpr double kPlateW = 330, kPlateH = 170;
// completeMark sets its tick in plain pixel coordinates for a 52-pixel square, so a new kMark
// would move the ring but not the tick.
constexpr double kMedal = 60, kMark = 52;

// Works out one point of the board: shadow first, then an opaque face built up layer by layer and
// laid over it. body is negative inside the outline and positive outside; the 14-pixel inset
// leaves the shadow room within the picture.
Rgba panel(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, kPanelW / 2, kPanelH / 2, kPanelW / 2 - 14, kPanelH / 2 - 14, 40);
    shadow(out, body - 4, 12, 0.5);
    // Points outside the outline keep just the shadow. The test is at 1 rather than 0 so that
    // fill() can still soften the edge.
    if (body >= 1) return out;
    // The noise runs 15 times slower along x than along y, which stretches it into long horizontal
    // streaks of wood grain.
    const double grain = fractalNoise(x * 0.004, y * 0.06);
    Rgba face = mix(rgb(0x3b2414), rgb(0x1c0f07), 0.6 * grain + 0.3 * y / kPanelH);
    // Ruled lines under the ten rows.
    for (int row = 1; row <= 10; ++row) {
        // Row 1 gives 0.321 * 800 = 256.8 and row 10 gives 0.888 * 800 = 710.4, a step of 50.4
        // pixels. The fractions must match the layout that places the rows' text.
        const double lineY = (0.23 + 0.063 * row + 0.028) * kPanelH;
        if (std::abs(y - lineY) < 1.2 && x > 0.12 * kPanelW && x < 0.95 * kPanelW) face = mix(face, rgb(0x8a6a3a), 0.5);
    }
    // The column heading's band.
    if (std::abs(y - 0.1444 * kPanelH) < 40 && std::abs(x - 0.52 * kPanelW) < 340)
        face = mix(face, rgb(0x5a3a1c), 0.5 * fill(roundedBox(x, y, 0.52 * kPanelW, 0.1444 * kPanelH, 340, 40, 30), 6));
    // Replaces the face in the outer 16 pixels, so it has to follow the grain, lines and band, or
    // they would show on the gold.
    if (body > -16) face = goldRim(body, 16);
    over(out, face, fill(body));
    return out;
}

Rgba tabPlate(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, kPlateW / 2, kPlateH / 2, kPlateW / 2 - 10, kPlateH / 2 - 12, 30);
    shadow(out, body - 3, 10, 0.5);
    if (body >= 1) return out;
    Rgba face = mix(rgb(0x4a3520), rgb(0x22160c), 0.5 * fractalNoise(x * 0.03, y * 0.03) + 0.4 * y / kPlateH);
    if (body > -9) face = goldRim(body, 9);
    over(out, face, fill(body));
    return out;
}

// The looks of a tab: its enamel's colour by tab and its brightness by look.
enum class TabLook { kActive, kSelect, kHover, kInactive, kPressed };

// Returns a shader that holds its own copies of enamel and look, since it is run long after this
// call, when the atlas is written.
Shader tabButton(uint32_t enamel, TabLook look) {
    return [enamel, look](double x, double y) {
        Rgba out;
        // A pressed tab's body sits 2 pixels right and down.
        const double shift = look == TabLook::kPressed ? 2 : 0;
        const double body = roundedBox(x, y, kTabW / 2 + shift, kTabH / 2 + shift, kTabW / 2 - 26, kTabH / 2 - 22, 26);
        // The halo goes down before the shadow and face, so that they cover its inner part and it
        // shows around the tab. The 26 and 22 pixel insets leave it space.
        if (look == TabLook::kHover || look == TabLook::kSelect) over(out, buttonHoverHalo(body));
        shadow(out, body - 2, 8, 0.45);
        if (body >= 1) return out;
        // The share of near-black grows from 0.15 at the picture's top to 0.60 at its bottom. The
        // looks below then adjust this shaded enamel.
        Rgba face = mix(rgb(enamel), rgb(0x101010), 0.15 + 0.45 * (y / kTabH));
        if (look == TabLook::kSelect) face = mix(face, rgb(0xfff2c0), 0.35);
        if (look == TabLook::kHover) face = mix(face, rgb(0xffffff), 0.18);
        if (look == TabLook::kPressed) face = mix(face, rgb(0x000000), 0.3);
        if (look == TabLook::kInactive) {
            // A plain average of the channels; mixing in 85% of it leaves a trace of the enamel's
            // hue. The gold rim comes later and so stays coloured.
            const double grey = (face.r + face.g + face.b) / 3;
            face = mix(face, Rgba{grey, grey, grey, 1}, 0.85);
        }
        // A glossy top half.
        face =
            mix(face, rgb(0xffffff), 0.22 * fill(roundedBox(x, y, kTabW / 2, kTabH * 0.36, kTabW / 2 - 40, 12, 12), 6));
        if (body > -7) face = goldRim(body, 7);
        over(out, face, fill(body));
        return out;
    };
}

// light and dark colour a diagonal gradient, (x + y) / 120, from the top left corner to the bottom
// right. The star is a paler area of the same face, and the outer 3 pixels are darkened last to
// form an edge.
Shader medal(uint32_t light, uint32_t dark) {
    return [light, dark](double x, double y) {
        Rgba out;
        const double c = kMedal / 2, disc = circle(x, y, c, c + 2, c - 6);
        shadow(out, disc - 2, 5, 0.5);
        if (disc >= 1) return out;
        Rgba face = mix(rgb(light), rgb(dark), std::clamp((x + y) / (2 * kMedal), 0.0, 1.0));
        if (star(x, y, c, c + 2, c - 14, c - 22, 5) < 0) face = mix(face, rgb(0xffffff), 0.35);
        if (disc > -3) face = mix(face, rgb(dark), 0.7);
        over(out, face, fill(disc));
        return out;
    };
}

Rgba completeMark(double x, double y) {
    Rgba out;
    // Taking the absolute distance to a circle of radius 20 and subtracting 2.5 turns the disc
    // into a ring 5 pixels thick.
    const double c = kMark / 2, ring = std::abs(circle(x, y, c, c, c - 6)) - 2.5;
    // The smaller of two distances joins the shapes: the short and long strokes share the point
    // (23, 35). The tick is painted after the ring and covers it where they cross.
    const double tick = std::min(capsule(x, y, 15, 27, 23, 35, 3.5), capsule(x, y, 23, 35, 38, 16, 3.5));
    shadow(out, std::min(ring, tick) - 1, 4, 0.5);
    over(out, rgb(0xe8c25a), fill(ring));
    over(out, rgb(0x8fe070), fill(tick));
    return out;
}

Rgba incompleteMark(double x, double y) {
    Rgba out;
    const double c = kMark / 2;
    // An hourglass: two triangles meeting at the centre between two bars.
    const double halfWidth = 4 + 12 * std::abs(y - c) / (c - 10);
    // The larger of two distances keeps the part common to both: inside the slanted sides and
    // within 16 pixels of the centre line.
    const double glass = std::max(std::abs(x - c) - halfWidth, std::abs(y - c) - (c - 10));
    const double bars = std::min(roundedBox(x, y, c, 8, 16, 3, 2), roundedBox(x, y, c, kMark - 8, 16, 3, 2));
    shadow(out, std::min(glass, bars) - 1, 4, 0.5);
    Rgba sand = rgb(0xe9d8a6);
    // The darker sand fills the lower bulb below y = 32 and the upper one from 14 to 26.
    if (y > c + 6 || (y < c && y > 14)) sand = rgb(0xd6a443);
    over(out, sand, fill(glass));
    over(out, rgb(0xb07a2a), fill(bars));
    return out;
}

// The divider is as tall as a row and centred on the player's row, so its
// line runs along the row's top edge, between it and the table.
constexpr double kDividerW = 820, kDividerH = 50;

Rgba divider(double x, double y) {
    // The line is centred on y = 4 and 3.2 pixels thick; the rest of the 50-pixel height stays
    // clear.
    const double w = kDividerW, line = std::abs(y - 4) - 1.6;
    // Opacity climbs over 120 pixels from either end: 0.25 at x = 30, full from 120 to 700.
    const double fade = std::clamp(std::min(x, w - x) / 120, 0.0, 1.0);
    Rgba out;
    over(out, rgb(0xf2d27a, fade), fill(line));
    return out;
}

std::vector<AtlasPicture> pictures() {
    std::vector<AtlasPicture> list = {
        {"score_panel.png", static_cast<int>(kPanelW), static_cast<int>(kPanelH), panel},
        {"gold.png", static_cast<int>(kMedal), static_cast<int>(kMedal), medal(0xffe680, 0xa8761c)},
        {"silver.png", static_cast<int>(kMedal), static_cast<int>(kMedal), medal(0xf4f6f8, 0x7c8590)},
        {"bronze.png", static_cast<int>(kMedal), static_cast<int>(kMedal), medal(0xf0b27a, 0x7a4216)},
        {"complete_game.png", static_cast<int>(kMark), static_cast<int>(kMark), completeMark},
        {"incomplete_game.png", static_cast<int>(kMark), static_cast<int>(kMark), incompleteMark},
        {"player_divide.png", static_cast<int>(kDividerW), static_cast<int>(kDividerH), divider},
    };
    struct Tab {
        const char* number;
        uint32_t enamel;
    };
    const Tab tabs[] = {{"1", 0x2f6fb8}, {"3", 0x2f8a4a}, {"4", 0x8a3fa8}};
    const int plateW = static_cast<int>(kPlateW), plateH = static_cast<int>(kPlateH);
    const int tabW = static_cast<int>(kTabW), tabH = static_cast<int>(kTabH);
    // Plates are numbered 1 to 3 in a row while the tabs are 1, 3 and 4, so "score_button2.png" is
    // made alongside tab 3's pictures.
    int plate = 1;
    for (const Tab& tab : tabs) {
        list.push_back({"score_button" + std::to_string(plate++) + ".png", plateW, plateH, tabPlate});
        const std::string n = tab.number;
        list.push_back({"buttons_active_01_0" + n + ".png", tabW, tabH, tabButton(tab.enamel, TabLook::kActive)});
        list.push_back({"buttons_select_01_0" + n + ".png", tabW, tabH, tabButton(tab.enamel, TabLook::kSelect)});
        list.push_back({"buttons_hover_01_0" + n + ".png", tabW, tabH, tabButton(tab.enamel, TabLook::kHover)});
        list.push_back({"buttons_inactive_0" + n + ".png", tabW, tabH, tabButton(tab.enamel, TabLook::kInactive)});
        list.push_back({"buttons_pressed_0" + n + ".png", tabW, tabH, tabButton(tab.enamel, TabLook::kPressed)});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hiscores_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error. The exit code follows writeAtlas: 0 when written, 1 when not; 2 is kept for
    // wrong arguments.
    std::filesystem::create_directories(folder, error);
    const bool ok = writeAtlas(folder, "hiscores_controls", 2048, pictures());
    if (!ok) std::fprintf(stderr, "make_hiscores_art: can't write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
