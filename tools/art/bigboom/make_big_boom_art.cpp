// Draws the big-boom task panel into the working folder's textures/ (sizes
// in pixels of the 1920 x 1080 layout):
//   big_boom.png/.txt   the atlas "big_boom_atlas": the panel's slate back
//                       ("back.png", the rows stand on its upper part), its
//                       bronze frame with a row of punched holes drawn over
//                       the rows ("progress_bar_back_perforated.png") and the
//                       three task plates the rows take in turn
//                       ("progress_bar_plate1.png" amber, "2" jade, "3" plum),
//                       each with a socket for the check box on its right
//                       and the task list popup's panel ("info_panel.png": a
//                       slate plate in a bronze frame with a title band), with
//                       the popup's controls for a game without the quest
//                       details' atlas: the round close button
//                       ("close_active.png", "close_hover.png",
//                       "close_pressed.png"), the bullet of a row
//                       ("confirmation_panel.png") and its check mark
//                       ("complete.png")
// The check box and the check mark of a done task are the quest rows' own.
// Everything is drawn from signed distances with gradients, rims and a
// highlight, at 4 x 4 samples a pixel.
// Usage: make_big_boom_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

// The panel: 320 x 440 centred on the panel's place; the rows stand between
// 210 above and 90 below the centre, so the body covers the upper part
// (picture rows 4 to 320).
constexpr double kPanelW = 320, kPanelH = 440;
constexpr double kBodyCx = 160, kBodyCy = 162, kBodyHw = 154, kBodyHh = 158;
constexpr double kPlateW = 300, kPlateH = 60;

double bodyDistance(double x, double y) {
    return roundedBox(x, y, kBodyCx, kBodyCy, kBodyHw, kBodyHh, 22);
}

Rgba back(double x, double y) {
    const double d = bodyDistance(x, y);
    if (d > 1) return {};
    // Dark slate, lighter at the top, with faint horizontal strata.
    const double t = (y - (kBodyCy - kBodyHh)) / (2 * kBodyHh);
    Rgba p = mix(rgb(0x3A4660), rgb(0x161C2A), t);
    over(p, rgb(0xFFFFFF, 0.035), 0.5 + 0.5 * std::sin(y * 0.42 + std::sin(x * 0.05) * 2));
    // The sunken bed the plates rest in, with an inner shadow at its top.
    const double bed = roundedBox(x, y, kBodyCx, kBodyCy, kBodyHw - 4, kBodyHh - 4, 16);
    if (bed < 0) {
        over(p, rgb(0x0B0F18, 0.45), 1);
        over(p, rgb(0x000000, 0.5), std::exp(-std::pow((-bed) / 7, 2)) * (y < kBodyCy ? 1.0 : 0.6));
    }
    over(p, rgb(0x9FB4D8, 0.35), std::exp(-std::pow((bed - 1.5) / 1.2, 2)));
    // A soft light from the top left.
    over(p, rgb(0xFFFFFF, 0.07), std::clamp(1 - std::hypot(x - 40, y - 20) / 260, 0.0, 1.0));
    p.a *= fill(d);
    return p;
}

// The frame: a bronze ring round the body with punched holes along it.
Rgba frame(double x, double y) {
    const double d = bodyDistance(x, y);
    const double ring = std::abs(d + 3) - 7;
    if (ring > 1) return {};
    const double t = std::clamp(-(d + 3) / 7, -1.0, 1.0);
    const bool lit = (x - kBodyCx) * 0.6 + (y - kBodyCy) < 0;
    Rgba p = mix(rgb(0xF3C77A), rgb(0x7A4A1C), 0.5 + 0.35 * t + (lit ? -0.2 : 0.2));
    // A groove along the ring's middle and a bright lip on its outside.
    over(p, rgb(0x3C2208, 0.55), std::exp(-std::pow((d + 3) / 1.1, 2)));
    over(p, rgb(0xFFF1CF, 0.5), std::exp(-std::pow((d + 0.8) / 0.9, 2)) * (lit ? 1.0 : 0.4));
    // Punched holes every 22 pixels along the top and bottom, 24 along the sides.
    double hole = 1e9;
    const double top = kBodyCy - kBodyHh + 6, bottom = kBodyCy + kBodyHh - 6;
    const double left = kBodyCx - kBodyHw + 6, right = kBodyCx + kBodyHw - 6;
    if (x > left + 14 && x < right - 14)
        for (double hy : {top, bottom}) hole = std::min(hole, circle(x, y, std::round((x - 8) / 22) * 22 + 8, hy, 2.4));
    if (y > top + 14 && y < bottom - 14)
        for (double hx : {left, right}) hole = std::min(hole, circle(x, y, hx, std::round((y - 6) / 24) * 24 + 6, 2.4));
    if (hole < 1.5) {
        over(p, rgb(0x1A0E04), fill(hole));
        over(p, rgb(0xFFE2A8, 0.6), std::exp(-std::pow((hole - 1.2) / 0.6, 2)) * (y > 0 ? 0.6 : 1.0));
    }
    p.a *= fill(ring);
    return p;
}

Rgba plate(double x, double y, uint32_t light, uint32_t dark, uint32_t rim) {
    const double cx = kPlateW / 2, cy = kPlateH / 2;
    const double d = roundedBox(x, y, cx, cy, kPlateW / 2 - 2, kPlateH / 2 - 3, 11);
    if (d > 1) return {};
    Rgba p = mix(rgb(light), rgb(dark), y / kPlateH);
    // Grain across the plate.
    over(p, rgb(0xFFFFFF, 0.05), 0.5 + 0.5 * std::sin(x * 0.21 + std::sin(y * 0.3) * 1.5));
    // Bevel: bright on the top, dark on the bottom edge.
    if (d > -5) {
        const double t = std::clamp(-d / 5, 0.0, 1.0);
        over(p, y < cy ? rgb(0xFFFFFF, 0.45) : rgb(0x000000, 0.45), 1 - t);
    }
    over(p, rgb(rim, 0.9), std::exp(-std::pow((d + 0.6) / 0.8, 2)));
    // The socket of the check box, 116 right of the middle.
    const double socket = circle(x, y, cx + 116, cy, 21);
    if (socket < 2) {
        Rgba s = mix(rgb(0x000000, 0.55), rgb(0x000000, 0.25), (y - cy + 21) / 42);
        over(p, s, fill(socket));
        over(p, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((socket - 1) / 0.9, 2)) * (y > cy ? 1.0 : 0.3));
    }
    // A sheen along the top.
    over(p, rgb(0xFFFFFF, 0.16), std::exp(-std::pow((y - 10) / 5, 2)) * std::clamp(-d / 8, 0.0, 1.0));
    p.a *= fill(d);
    return p;
}

// The task list popup: 880 x 720, a slate plate in a bronze frame, a title
// band at the top and a sunken strip for the close button at the bottom.
constexpr double kInfoW = 880, kInfoH = 720;

Rgba infoPanel(double x, double y) {
    const double cx = kInfoW / 2, cy = kInfoH / 2;
    const double outer = roundedBox(x, y, cx, cy, cx - 4, cy - 4, 34);
    if (outer > 1) return {};
    Rgba p = mix(rgb(0x3A4660), rgb(0x141A28), y / kInfoH);
    over(p, rgb(0xFFFFFF, 0.03), 0.5 + 0.5 * std::sin(y * 0.42 + std::sin(x * 0.05) * 2));
    // The bronze frame.
    const double ring = std::abs(outer + 9) - 9;
    if (ring < 1) {
        const double shade = std::tanh(((x - cx) * 0.4 + (y - cy)) / 80);
        Rgba b = mix(rgb(0xF3C77A), rgb(0x7A4A1C), 0.5 + std::clamp((outer + 9) / 9, -1.0, 1.0) * 0.35 + 0.2 * shade);
        over(b, rgb(0x3C2208, 0.55), std::exp(-std::pow((outer + 9) / 1.2, 2)));
        over(b, rgb(0xFFF1CF, 0.55), std::exp(-std::pow((outer + 1) / 1.0, 2)) * (0.7 - 0.3 * shade));
        over(p, b, fill(ring));
    }
    // The sunken field the rows stand on, and the strip of the close button.
    const double field = roundedBox(x, y, cx, 346, cx - 36, 276, 18);
    if (field < 0) {
        over(p, rgb(0x0B0F18, 0.4), 1);
        over(p, rgb(0x000000, 0.5), std::exp(-std::pow(-field / 8, 2)) * (y < 346 ? 1.0 : 0.5));
    }
    over(p, rgb(0x9FB4D8, 0.3), std::exp(-std::pow((field - 1.5) / 1.2, 2)));
    // The title band under the title.
    const double band = roundedBox(x, y, cx + 18, 52, 250, 30, 26);
    if (band < 1) {
        Rgba b = mix(rgb(0xE2A24A), rgb(0x8A4E18), (y - 22) / 60);
        over(b, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((y - 30) / 6, 2)) * fill(band + 4));
        over(b, rgb(0x3C2208, 0.8), std::exp(-std::pow((band + 0.6) / 0.9, 2)));
        over(p, b, fill(band));
    }
    const double strip = roundedBox(x, y, cx + 11, 656, 70, 34, 30);
    if (strip < 0) over(p, rgb(0x000000, 0.35), 1);
    over(p, rgb(0x9FB4D8, 0.25), std::exp(-std::pow((strip - 1.2) / 1.0, 2)));
    over(p, rgb(0xFFFFFF, 0.06), std::clamp(1 - std::hypot(x - 120, y - 60) / 500, 0.0, 1.0));
    p.a *= fill(outer);
    return p;
}

// The round close button: a red enamel disc in a bronze ring with a cross.
Rgba closeButton(double x, double y, int state) {
    const double c = 32, d = circle(x, y, c, c, 29);
    if (d > 1) return {};
    Rgba p = mix(rgb(0xF3C77A), rgb(0x7A4A1C), (y - 3) / 58);
    const double disc = circle(x, y, c, c, 23);
    if (disc < 1) {
        Rgba e = mix(rgb(state == 1 ? 0xF07868 : 0xD85A50), rgb(0x6A1414), (y - 9) / 46 + (state == 2 ? 0.3 : 0));
        const double u = (x - c + y - c) * 0.7071, v = (x - c - (y - c)) * 0.7071;
        const double cross = std::min(roundedBox(u, v, 0, 0, 13, 3.2, 3), roundedBox(v, u, 0, 0, 13, 3.2, 3));
        over(e, rgb(0x3A0808, 0.6), fill(cross - 1.5));
        over(e, rgb(0xFFF4EC), fill(cross));
        if (state != 2) over(e, rgb(0xFFFFFF, 0.3), fill(circle(x, y, c - 4, c - 10, 12), 6));
        over(p, e, fill(disc));
    }
    if (state == 1) over(p, rgb(0xFFF3B0, 0.5), std::exp(-std::pow((d + 1.5) / 1.8, 2)));
    p.a *= fill(d);
    return p;
}

// A row's bullet: a small sunken bronze socket.
Rgba bullet(double x, double y) {
    const double d = circle(x, y, 16, 16, 14);
    if (d > 1) return {};
    Rgba p = mix(rgb(0xF3C77A), rgb(0x7A4A1C), (y - 2) / 28);
    const double socket = circle(x, y, 16, 16, 9);
    over(p, mix(rgb(0x0E0A06), rgb(0x3A2A18), (y - 7) / 18), fill(socket));
    over(p, rgb(0xFFF1CF, 0.5), std::exp(-std::pow((d + 1) / 0.9, 2)) * (y < 16 ? 1.0 : 0.3));
    p.a *= fill(d);
    return p;
}

// A done row's check mark: a green tick with a light rim.
Rgba checkMark(double x, double y) {
    auto segment = [](double px, double py, double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - ax - t * dx, py - ay - t * dy);
    };
    const double d = std::min(segment(x, y, 8, 20, 15, 28), segment(x, y, 15, 28, 31, 7)) - 3.6;
    if (d > 2.5) return {};
    Rgba p = rgb(0x0C2A10, 0.7);
    p.a *= fill(d - 1.6);
    Rgba tick = mix(rgb(0x9CF27A), rgb(0x2E9A3A), y / 34);
    over(tick, rgb(0xFFFFFF, 0.4), std::exp(-std::pow((d + 2.2) / 0.9, 2)));
    over(p, tick, fill(d));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_big_boom_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(textures, error);
    const auto w = static_cast<int>(kPanelW), h = static_cast<int>(kPanelH);
    const auto pw = static_cast<int>(kPlateW), ph = static_cast<int>(kPlateH);
    const std::vector<AtlasPicture> atlas = {
        {"back.png", w, h, back},
        {"progress_bar_back_perforated.png", w, h, frame},
        {"progress_bar_plate1.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0xE2A24A, 0x9A5A1C, 0xFFD890); }},
        {"progress_bar_plate2.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0x4FB39A, 0x1E6656, 0xA8F0DC); }},
        {"progress_bar_plate3.png", pw, ph,
         [](double x, double y) { return plate(x, y, 0xA7679E, 0x5A2A58, 0xF0B8E8); }},
        {"info_panel.png", static_cast<int>(kInfoW), static_cast<int>(kInfoH), infoPanel},
        {"close_active.png", 64, 64, [](double x, double y) { return closeButton(x, y, 0); }},
        {"close_hover.png", 64, 64, [](double x, double y) { return closeButton(x, y, 1); }},
        {"close_pressed.png", 64, 64, [](double x, double y) { return closeButton(x, y, 2); }},
        {"confirmation_panel.png", 32, 32, bullet},
        {"complete.png", 36, 36, checkMark},
    };
    return writeAtlas(textures, "big_boom", 1024, atlas) ? 0 : 1;
}
