// Draws the quest round's pictures into <output folder>/textures:
//   quest_ui.png/.txt  the atlas of the task panel: "progress_bar_back.png",
//                      a carved stone plate with a gold rim and three inset
//                      task rows, each with a round socket for its check mark
//                      (356 x 280 layout units, drawn centred), and
//                      "confirmation_panel.png", the check box a task row
//                      of the big-boom panel holds its check mark in (48 x 48).
//   quest_check.png    the check mark of a done task (96 x 96): a green tick
//                      with a light edge and a soft shadow.
//   quest_task_glow.png the glow over a task row that has just been done
//                      (256 x 64): a soft golden-white streak, drawn additively.
// Usage: make_quest_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

constexpr int kPlateW = 356, kPlateH = 280;
// The plate's body about the picture's centre (layout units, y down): it sits
// a little above the centre and reaches further left, under the captions.
constexpr double kBodyX = -2.5, kBodyY = -10, kBodyHalfW = 172.5, kBodyHalfH = 125;
// The rows' middles from the picture's centre and the check sockets' centres:
// where the quest rows are drawn from the panel anchor.
constexpr double kRowY[3] = {-89, -14, 61};
constexpr double kSocketX = 120;

// Distance to a segment from (ax, ay) to (bx, by).
double segment(double x, double y, double ax, double ay, double bx, double by) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t);
}

Rgba plate(double x, double y) {
    Rgba out;
    const double cx = kPlateW / 2.0, cy = kPlateH / 2.0;
    const double bx = cx + kBodyX, by = cy + kBodyY, hw = kBodyHalfW, hh = kBodyHalfH;
    // Shadow under the plate.
    const double shadow = roundedBox(x, y - 5, bx, by, hw - 2, hh - 2, 26);
    over(out, rgb(0x000000, 0.5 * std::clamp(1 - shadow / 9, 0.0, 1.0)));

    const double body = roundedBox(x, y, bx, by, hw, hh, 26);
    if (body > 1) return out;
    const double t = (y - (by - hh)) / (2 * hh);
    // Stone face: a deep teal fading down, with a gold rim and a lit upper edge.
    Rgba face = mix(rgb(0x245a63), rgb(0x0f2a33), t);
    if (body > -7) {
        face = mix(rgb(0xf2cf72), rgb(0x9a6a22), t);
        if (body > -2.5) face = mix(face, rgb(0xfff1c4), 0.35 * (1 - t));
    } else if (body > -10) {
        face = mix(face, rgb(0x07171c), 0.6);
    }
    over(out, face, fill(body));
    if (body <= -10) {
        // Rows: inset darker bands with a light lower lip.
        for (double rowY : kRowY) {
            const double row = roundedBox(x, y, bx - 3, cy + rowY, hw - 18, 28, 14);
            if (row < 1.5) {
                const double u = (y - (cy + rowY - 28)) / 56;
                over(out, mix(rgb(0x0a1f26, 0.85), rgb(0x143a43, 0.85), u), fill(row));
                if (row > -2 && u > 0.5) over(out, rgb(0x5fa3a8, 0.5), fill(std::abs(row + 0.8) - 0.9));
                if (row > -2 && u < 0.5) over(out, rgb(0x02090b, 0.6), fill(std::abs(row + 0.8) - 0.9));
            }
            // The socket of the row's check mark: a gold ring round a dark hollow.
            const double socket = circle(x, y, cx + kSocketX, cy + rowY, 21);
            if (socket < 4) {
                over(out, mix(rgb(0xf0cd70), rgb(0x8a5c1c), (y - (cy + rowY - 21)) / 42), fill(socket - 3));
                over(out, mix(rgb(0x04100f), rgb(0x123038), (y - (cy + rowY - 18)) / 36), fill(socket + 1));
            }
        }
        // Gloss over the upper third.
        if (y < by - hh / 3) over(out, rgb(0xffffff, 0.10 * (1 - t * 3)));
    }
    return out;
}

// The check box: a gold ring round a dark hollow, like the sockets of the plate.
Rgba checkBox(double x, double y) {
    Rgba out;
    const double socket = circle(x, y, 24, 24, 19);
    if (socket < 4) {
        over(out, mix(rgb(0xf0cd70), rgb(0x8a5c1c), (y - 5) / 38), fill(socket - 3));
        over(out, mix(rgb(0x04100f), rgb(0x123038), (y - 8) / 32), fill(socket + 1));
    }
    return out;
}

Rgba check(double x, double y) {
    Rgba out;
    // The tick: a short stroke down and a long one up, with a shadow and a light edge.
    auto tick = [](double px, double py) {
        return std::min(segment(px, py, 22, 50, 42, 70), segment(px, py, 42, 70, 76, 26)) - 9;
    };
    over(out, rgb(0x001a08, 0.55), fill(tick(x - 3, y - 4) - 1.5, 3));
    const double d = tick(x, y);
    if (d < 1) {
        Rgba c = mix(rgb(0x9dff7a), rgb(0x1f9a2c), (y - 20) / 56);
        if (d > -3) c = mix(c, rgb(0x0c4d14), 0.6);
        if (d < -5 && y < 52) c = mix(c, rgb(0xffffff), 0.35);
        over(out, c, fill(d));
    }
    return out;
}

Rgba glow(double x, double y) {
    const double u = (x - 128) / 124, v = (y - 32) / 28;
    const double r = u * u + v * v;
    const double a = std::clamp(std::exp(-3.2 * r) - 0.04, 0.0, 1.0);
    return mix(rgb(0xffd978, a), rgb(0xffffff, a), std::exp(-10 * r));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_quest_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writeAtlas(folder, "quest_ui", 512,
                               {{"progress_bar_back.png", kPlateW, kPlateH, plate},
                                {"confirmation_panel.png", 48, 48, checkBox}}) &&
                    writePicture(folder / "quest_check.png", 96, 96, 4, check) &&
                    writePicture(folder / "quest_task_glow.png", 256, 64, 4, glow);
    return ok ? 0 : 1;
}
