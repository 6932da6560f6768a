// Draws the level results' pictures into <output folder>/textures:
//   level_results_atlas.png/.txt  the four stone button frames, the result
//       panels (one wide, a left and a right one for quest rounds), the four
//       buttons in their normal, disabled, pressed and hover looks (next
//       green, replay blue, shop amber, levels teal), the shop's new-upgrade
//       marker and the row icons (score scroll, gold, silver and bronze
//       medals, light ring, unlock star).
//   exp_bar_atlas.png/.txt  the experience bar: its stone trough, the glowing
//       liquid, the glass highlight and the golden end brackets.
//   lvl_up_atlas.png/.txt  the level-up badges by tier (bronze, silver, gold),
//       plain and with the stepped temple for a temple growth; the card of
//       the popups over the results and the quest map with its OK button
//       (normal, pressed and hover glow), and the temple growth card with
//       its replay button.
//   menu_bg_8x5.png, menu_bg_5x4.png  the backgrounds: a dusk jungle glade
//       with the temple's silhouette, for wide and narrow windows.
// Usage: make_results_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

constexpr int kFrameW = 380, kFrameH = 124, kButtonW = 330, kButtonH = 92;

// A rounded stone plate with a golden rim, shading from `top` to `low`.
Rgba stonePlate(double x, double y, double w, double h, double radius, uint32_t top, uint32_t low, double rim) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    const double shadow = roundedBox(x, y - 6, cx, cy, cx - 8, cy - 8, radius);
    over(out, rgb(0x000000, 0.45 * std::clamp(1 - shadow / 10, 0.0, 1.0)));
    const double body = roundedBox(x, y, cx, cy, cx - 6, cy - 8, radius);
    if (body > 1) return out;
    const double t = std::clamp((y - 8) / (h - 16), 0.0, 1.0);
    Rgba face = mix(rgb(top), rgb(low), t);
    if (body > -rim) {
        face = mix(rgb(0xf6d77e), rgb(0x8c5f1e), t);
        if (body > -rim * 0.35) face = mix(face, rgb(0xfff3cc), 0.35 * (1 - t));
    } else if (body > -rim - 4) {
        face = mix(face, rgb(0x06141a), 0.55);
    }
    over(out, face, fill(body));
    if (body < -rim - 4 && y < cy) over(out, rgb(0xffffff, 0.08 * (1 - t * 2)));
    return out;
}

Rgba frame(double x, double y) {
    return stonePlate(x, y, kFrameW, kFrameH, 30, 0x3a3a44, 0x1b1b22, 8);
}

Rgba panel(double x, double y, double w, double h) {
    Rgba out = stonePlate(x, y, w, h, 34, 0x245a63, 0x0d2229, 10);
    // A fine inner line and faint carved bands behind the rows.
    const double inner = roundedBox(x, y, w / 2, h / 2, w / 2 - 34, h / 2 - 36, 20);
    if (std::abs(inner) < 1.2) over(out, rgb(0xe6c36a, 0.45), fill(std::abs(inner) - 0.6));
    return out;
}

// The buttons: a glossy gem plate w x h; `state` 0 normal, 1 disabled, 2
// pressed, 3 hover glow.
Rgba button(double x, double y, double w, double h, uint32_t light, uint32_t deep, int state) {
    Rgba out;
    const double cx = w / 2, cy = h / 2;
    const double body = roundedBox(x, y, cx, cy, cx - 6, cy - 6, cy - 6);
    if (state == 3) {
        over(out, artkit::buttonHoverHalo(body));
        return out;
    }
    if (body > 1) return out;
    uint32_t top = light, low = deep;
    if (state == 1) top = 0x8a8a8a, low = 0x3c3c40;
    double t = std::clamp((y - 6) / (h - 12), 0.0, 1.0);
    if (state == 2) t = 1 - t * 0.6;
    Rgba face = mix(rgb(top), rgb(low), t);
    if (body > -4) face = mix(face, rgb(state == 1 ? 0x202024 : 0x1a1206), 0.55);
    over(out, face, fill(body));
    // Gloss on the upper half, a light lip at the bottom.
    const double gloss = roundedBox(x, y, cx, cy - 14, cx - 20, 14, 14);
    if (state != 2) over(out, rgb(0xffffff, state == 1 ? 0.12 : 0.28), fill(gloss, 6));
    const double lip = roundedBox(x, y, cx, cy + 26, cx - 30, 3, 3);
    over(out, rgb(0xffffff, 0.15), fill(lip, 3));
    return out;
}

Rgba medal(double x, double y, uint32_t light, uint32_t deep) {
    Rgba out;
    // Ribbon behind the disc.
    for (double side : {-1.0, 1.0}) {
        const double rx = 32 + side * 9, ry = 14;
        const double ribbon = roundedBox(x, y, rx, ry, 7, 14, 2);
        over(out, side < 0 ? rgb(0xc0392b) : rgb(0x2e5fa8), fill(ribbon));
    }
    const double disc = circle(x, y, 32, 38, 22);
    if (disc < 1) {
        Rgba c = mix(rgb(light), rgb(deep), (y - 16) / 44);
        if (disc > -4) c = mix(rgb(deep), rgb(0x2a1a00), 0.3);
        const double starD = star(x, y, 32, 38, 11, 5, 5);
        if (starD < 0) c = mix(c, rgb(0xffffff), 0.35);
        over(out, c, fill(disc));
        if (y < 34) over(out, rgb(0xffffff, 0.18), fill(circle(x, y, 28, 32, 10), 6));
    }
    return out;
}

Rgba coin(double x, double y) {
    Rgba out;
    const double ring = std::abs(circle(x, y, 32, 32, 20)) - 8;
    over(out, rgb(0x000000, 0.35), fill(std::abs(circle(x, y - 3, 32, 32, 20)) - 8, 3));
    if (ring < 1) {
        Rgba c = mix(rgb(0xfff2b0), rgb(0xd08a1c), (y - 4) / 56);
        if (ring > -2) c = mix(c, rgb(0x6b4210), 0.5);
        over(out, c, fill(ring));
    }
    over(out, rgb(0xfffbe0, 0.7), fill(circle(x, y, 24, 20, 3), 3));
    return out;
}

Rgba starIcon(double x, double y) {
    Rgba out;
    over(out, rgb(0x000000, 0.35), fill(star(x, y - 3, 32, 33, 28, 12, 5), 3));
    const double d = star(x, y, 32, 33, 28, 12, 5);
    if (d < 1) {
        Rgba c = mix(rgb(0xfff6a0), rgb(0xe09a10), (y - 6) / 54);
        if (d > -2.5) c = mix(c, rgb(0x7a4a00), 0.5);
        over(out, c, fill(d));
    }
    return out;
}

Rgba scroll(double x, double y) {
    Rgba out;
    const double sheet = roundedBox(x, y, 32, 32, 20, 24, 4);
    over(out, rgb(0x000000, 0.35), fill(roundedBox(x, y - 3, 32, 32, 20, 24, 4), 3));
    if (sheet < 1) {
        Rgba c = mix(rgb(0xfff4d8), rgb(0xd8b67a), (y - 8) / 48);
        if (sheet > -2) c = mix(c, rgb(0x7a5420), 0.6);
        for (double line : {22.0, 30.0, 38.0, 46.0})
            if (std::abs(y - line) < 1.3 && x > 20 && x < 44) c = mix(c, rgb(0x6b4a22), 0.7);
        over(out, c, fill(sheet));
    }
    return out;
}

Rgba notice(double x, double y) {
    Rgba out;
    over(out, rgb(0x000000, 0.4), fill(circle(x, y - 2, 24, 24, 20), 3));
    const double disc = circle(x, y, 24, 24, 20);
    if (disc < 1) {
        Rgba c = mix(rgb(0xff7a5c), rgb(0xb01818), (y - 4) / 40);
        if (disc > -2.5) c = mix(c, rgb(0xfff0d0), 0.7);
        over(out, c, fill(disc));
        const double bar = roundedBox(x, y, 24, 19, 3, 9, 3), dot = circle(x, y, 24, 34, 3.4);
        over(out, rgb(0xffffff), fill(std::min(bar, dot)));
    }
    return out;
}

Rgba xpBar(double x, double y) {
    Rgba out = stonePlate(x, y, 660, 96, 40, 0x30303a, 0x16161c, 7);
    // The trough the liquid runs in.
    const double trough = roundedBox(x, y, 345, 48, 292, 24, 22);
    if (trough < 1) over(out, mix(rgb(0x03080a), rgb(0x0e1c22), (y - 24) / 48), fill(trough));
    return out;
}

Rgba liquidPicture(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, 290, 24, 288, 22, 21);
    if (body > 1) return out;
    const double t = (y - 2) / 44;
    Rgba c = mix(rgb(0x8ef5ff), rgb(0x1673c8), t);
    c = mix(c, rgb(0x62ffb0), 0.25 * (0.5 + 0.5 * std::sin(x / 23)));
    over(out, c, fill(body));
    return out;
}

Rgba glassPicture(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, 290, 24, 288, 22, 21);
    if (body > 1) return out;
    const double streak = roundedBox(x, y, 290, 13, 270, 5, 5);
    over(out, rgb(0xffffff, 0.35), fill(streak, 5));
    if (body > -2) over(out, rgb(0xd9f6ff, 0.5), fill(body));
    return out;
}

Rgba bracketsPicture(double x, double y) {
    Rgba out;
    for (double cx : {18.0, 602.0}) {
        const double cap = roundedBox(x, y, cx, 32, 14, 30, 8);
        if (cap < 1) {
            Rgba c = mix(rgb(0xfbe08a), rgb(0x8c5a14), (y - 2) / 60);
            if (cap > -2) c = mix(c, rgb(0x4a2c06), 0.5);
            over(out, c, fill(cap));
        }
    }
    return out;
}

// The level-up medallion: a rayed disc of the tier's metal with a lighter
// face; `temple` adds the stepped temple in its upper half.
Rgba badge(double x, double y, uint32_t light, uint32_t deep, bool temple) {
    Rgba out;
    const double cx = 260, cy = 260;
    const double a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
    // Rays behind the disc.
    const double ray = std::abs(std::sin(a * 8)) * 40 + 200;
    if (r < ray) over(out, rgb(light, 0.35 * std::clamp((ray - r) / 40, 0.0, 1.0)));
    const double disc = r - 190;
    if (disc < 1) {
        Rgba c = mix(rgb(light), rgb(deep), (y - 70) / 380);
        if (disc > -16)
            c = mix(rgb(deep), rgb(light), 0.5 + 0.5 * std::sin(a * 24));
        else if (disc > -22)
            c = mix(c, rgb(0x1a1000), 0.55);
        else
            c = mix(mix(rgb(0x2f6e78), rgb(0x0c2a32), (y - 90) / 340), rgb(deep), 0.2);
        over(out, c, fill(disc));
        if (disc < -22 && y < cy - 40) over(out, rgb(0xffffff, 0.10));
        if (temple) {
            // Over the rank's number, which sits below the middle.
            for (int step = 0; step < 4; ++step) {
                const double half = 110 - step * 24, middle = 255 - step * 30;
                const double block = roundedBox(x, y, cx, middle, half, 14, 2);
                if (block < 1) over(out, mix(rgb(light), rgb(deep), 0.15 + 0.15 * step), fill(block));
            }
        }
    }
    // The banner for the rank's title across the foot of the medallion.
    const double bannerY = temple ? 462 : 457;
    const double banner = roundedBox(x, y, cx, bannerY, 200, 30, 10);
    over(out, rgb(0x000000, 0.4), fill(roundedBox(x, y - 4, cx, bannerY, 200, 30, 10), 6));
    if (banner < 1) {
        Rgba c = mix(rgb(0x2a6470), rgb(0x0a2128), (y - bannerY + 30) / 60);
        if (banner > -5) c = mix(rgb(light), rgb(deep), (y - bannerY + 30) / 60);
        over(out, c, fill(banner));
    }
    return out;
}

// The card of the popups over the results and the quest map, 900 x 714: a
// teal stone plate with a gold rim, a plaque for the heading at a fifth of its
// height, a dark recess for the picture below it with gold studs at its
// corners.
Rgba popupCard(double x, double y) {
    Rgba out = panel(x, y, 900, 714);
    const double plaque = roundedBox(x, y, 450, 143, 300, 46, 22);
    if (plaque < 1) {
        Rgba c = mix(rgb(0x0c2228), rgb(0x16404a), (y - 97) / 92);
        if (plaque > -4) c = goldRim(plaque, 4);
        over(out, c, fill(plaque));
    }
    const double recess = roundedBox(x, y, 450, 407, 360, 165, 26);
    if (recess < 1) {
        Rgba c = mix(rgb(0x03090b), rgb(0x0f262d), (y - 242) / 330);
        // Shade under the recess's upper lip.
        if (y < 300) c = mix(c, rgb(0x000000), 0.5 * smooth(-24, 0, recess));
        if (recess > -3) c = goldRim(recess, 3);
        over(out, c, fill(recess));
    }
    for (double sx : {78.0, 822.0})
        for (double sy : {230.0, 584.0}) {
            const double stud = circle(x, y, sx, sy, 9);
            if (stud < 1) over(out, goldRim(stud, 9), fill(stud));
        }
    return out;
}

// The popups' OK button, 220 x 84: a green gem plate with a white tick on
// it (but on the hover glow, which lies over the plate).
Rgba okButton(double x, double y, int state) {
    Rgba out = button(x, y, 220, 84, 0x9df07a, 0x1e7a24, state);
    if (state == 3) return out;
    const double tick = std::min(capsule(x, y, 90, 44, 104, 57, 6), capsule(x, y, 104, 57, 132, 27, 6));
    over(out, rgb(0x0c3a10, 0.6), fill(tick - 2, 2));
    over(out, rgb(0xffffff), fill(tick));
    return out;
}

// The card of the temple growth popup with its replay button: the popup card
// with two dark sockets in its lower rim, under the replay (left) and OK
// (right) buttons.
Rgba replayCard(double x, double y) {
    Rgba out = popupCard(x, y);
    for (double sx : {316.0, 572.0}) {
        const double socket = roundedBox(x, y, sx, 625, 122, 50, 40);
        if (socket < 1) over(out, socket > -3 ? goldRim(socket, 3) : rgb(0x06141a, 0.85), fill(socket));
    }
    return out;
}

// A triangle's approximate signed distance (its corners counter-clockwise
// on screen, y down): the largest distance outside one of its edges.
double triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    auto edge = [x, y](double px, double py, double qx, double qy) {
        const double ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

// The replay button, 220 x 84: a blue gem plate with a white arrow circling
// back to its start.
Rgba replayButton(double x, double y, int state) {
    Rgba out = button(x, y, 220, 84, 0x86c8ff, 0x1c4fa0, state);
    if (state == 3) return out;
    const double a = std::atan2(y - 42, x - 110);
    double shape = std::abs(std::hypot(x - 110, y - 42) - 18) - 4.5;
    if (a > -1.5 && a < -0.2) shape = 1e9;  // the gap the head points into
    shape = std::min(shape, triangle(x, y, 116, 17, 128, 34, 134, 14));
    over(out, rgb(0x0a2040, 0.6), fill(shape - 2, 2));
    over(out, rgb(0xffffff), fill(shape));
    return out;
}

// A dusk glade: a sky from violet to amber, the temple's stepped silhouette,
// layered jungle hills and glowing motes.
Shader background(double w, double h) {
    return [w, h](double x, double y) {
        const double u = x / w, v = y / h;
        Rgba c = mix(rgb(0x1b1f4a), rgb(0xe9975a), std::pow(v, 1.4) * 1.2);
        // The sun's glow behind the temple.
        c = mix(c, rgb(0xffd99a), 0.6 * std::exp(-std::pow((u - 0.5) * 3.0, 2) - std::pow((v - 0.58) * 5.0, 2)));
        // The temple: stepped tiers on the horizon.
        const double base = 0.66;
        for (int step = 0; step < 6; ++step) {
            const double half = 0.17 - step * 0.026, top = base - (step + 1) * 0.045;
            if (std::abs(u - 0.5) < half * h / w * 1.6 && v > top && v < base) c = mix(c, rgb(0x2a2038), 0.85);
        }
        // Hills, far to near.
        const double hills[3][3] = {{0.64, 0.03, 5.0}, {0.72, 0.05, 3.1}, {0.84, 0.06, 2.2}};
        const uint32_t colours[3] = {0x2c3a4c, 0x1c3038, 0x0e1e20};
        for (int k = 0; k < 3; ++k) {
            const double ridge =
                hills[k][0] - hills[k][1] * std::sin(u * hills[k][2] * 3.1 + k) - 0.012 * std::sin(u * 40 + k * 2);
            if (v > ridge) c = mix(rgb(colours[k]), rgb(0x050a0c), (v - ridge) * 2);
        }
        // Fireflies.
        const double fx = std::fmod(u * 23.0, 1.0) - 0.5,
                     fy = std::fmod(v * 13.0 + std::floor(u * 23.0) * 0.37, 1.0) - 0.5;
        const double glow = std::exp(-(fx * fx + fy * fy) * 400);
        if (v > 0.6 && std::fmod(std::floor(u * 23.0) * 7 + std::floor(v * 13.0) * 3, 5.0) < 1)
            c = mix(c, rgb(0xfff2a0), 0.8 * glow);
        // Vignette.
        const double vig = std::pow((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 1.2);
        c = mix(c, rgb(0x000000), std::clamp(vig * 1.4, 0.0, 0.7));
        c.a = 1;
        return c;
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_results_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    std::vector<AtlasPicture> results;
    for (int i = 1; i <= 4; ++i)
        results.push_back({"button_frame" + std::to_string(i) + ".png", kFrameW, kFrameH, frame});
    results.push_back({"results_panel.png", 900, 540, [](double x, double y) { return panel(x, y, 900, 540); }});
    results.push_back({"results_panel_right.png", 700, 420, [](double x, double y) { return panel(x, y, 700, 420); }});
    results.push_back({"results_panel_left.png", 700, 420, [](double x, double y) { return panel(x, y, 700, 420); }});
    const uint32_t kLight[4] = {0x9df07a, 0x86c8ff, 0xffc35a, 0x6fe6d6};
    const uint32_t kDeep[4] = {0x1e7a24, 0x1c4fa0, 0xa4520e, 0x11736a};
    static const char* kStates[4] = {"active", "inactive", "pressed", "hover"};
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 4; ++s)
            results.push_back({std::string("buttons_") + kStates[s] + "_0" + std::to_string(i + 1) + ".png", kButtonW,
                               kButtonH, [i, s, kLight, kDeep](double x, double y) {
                                   return button(x, y, kButtonW, kButtonH, kLight[i], kDeep[i], s);
                               }});
    results.push_back({"update_notification.png", 48, 48, notice});
    results.push_back({"scores.png", 64, 64, scroll});
    results.push_back({"gold.png", 64, 64, [](double x, double y) { return medal(x, y, 0xfff09a, 0xc88a10); }});
    results.push_back({"silver.png", 64, 64, [](double x, double y) { return medal(x, y, 0xffffff, 0x8a96a6); }});
    results.push_back({"bronze.png", 64, 64, [](double x, double y) { return medal(x, y, 0xffc89a, 0x9a5424); }});
    results.push_back({"coin.png", 64, 64, coin});
    results.push_back({"star.png", 64, 64, starIcon});

    const std::vector<AtlasPicture> bar = {{"xp_bar.png", 660, 96, xpBar},
                                           {"liquid.png", 580, 48, liquidPicture},
                                           {"glass.png", 580, 48, glassPicture},
                                           {"brackets.png", 620, 64, bracketsPicture}};
    std::vector<AtlasPicture> levelUp;
    const char* kBadge[3] = {"bronze", "silver", "gold"};
    const uint32_t kBadgeLight[3] = {0xffc89a, 0xf4f8ff, 0xfff09a};
    const uint32_t kBadgeDeep[3] = {0x8a4a1c, 0x7a8696, 0xb07a08};
    for (int t = 0; t < 3; ++t)
        for (bool temple : {false, true}) {
            const std::string stem = temple ? "badge_ziggurat" : "badge_lvl";
            levelUp.push_back({t == 2 ? stem + ".png" : stem + "_" + kBadge[t] + ".png", 520, 520,
                               [t, temple, kBadgeLight, kBadgeDeep](double x, double y) {
                                   return badge(x, y, kBadgeLight[t], kBadgeDeep[t], temple);
                               }});
        }

    levelUp.push_back({"video_frame_achievements.png", 900, 714, popupCard});
    levelUp.push_back({"video_frame.png", 900, 714, replayCard});
    const std::pair<const char*, int> kOkLooks[3] = {{"active", 0}, {"pressed", 2}, {"hover", 3}};
    for (const auto& look : kOkLooks) {
        const int state = look.second;
        levelUp.push_back({std::string("button_1_") + look.first + ".png", 220, 84,
                           [state](double x, double y) { return okButton(x, y, state); }});
        levelUp.push_back({std::string("replay_") + look.first + ".png", 220, 84,
                           [state](double x, double y) { return replayButton(x, y, state); }});
    }

    const bool ok = writeAtlas(folder, "level_results_atlas", 2048, results) &&
                    writeAtlas(folder, "exp_bar_atlas", 1024, bar) &&
                    writeAtlas(folder, "lvl_up_atlas", 2048, levelUp) &&
                    writePicture(folder / "menu_bg_8x5.png", 960, 540, 1, background(960, 540)) &&
                    writePicture(folder / "menu_bg_5x4.png", 960, 768, 1, background(960, 768));
    return ok ? 0 : 1;
}
