// Draws the round's heads-up buttons into the working folder's textures/ as
// one sheet with its atlas list, game_field_buttons_atlas.png and .txt
// (sizes in pixels of the 1920 x 1080 layout):
//   button_1*.png   300 x 104  the menu button: a glass plate in a gold rim
//                              (its caption is the font's)
//   button_2*.png   156 x 156  the hint button: a round blue medallion
//   button_3*.png   156 x 156  the mix button: a round green medallion
//   each in four states: "<stem>.png" normal, "_inactive" greyed,
//   "_pressed" sunk and darker, "_hover" a light layer laid over the
//   normal face while the pointer rests on it
//   hint.png         84 x 84   a glowing light bulb
//   mix.png          88 x 88   two arrows chasing round a circle
// Usage: make_hud_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;

constexpr int kMenuWidth = 300, kMenuHeight = 104;
constexpr int kSmall = 156;
constexpr double kRim = 6;
constexpr uint32_t kGoldLight = 0xFFE7A0, kGoldDark = 0xA8741F;

enum class State { kNormal, kInactive, kPressed, kHover };

struct Palette {
    uint32_t high, mid, low;
};
constexpr Palette kMenuGlass{0x3A78C0, 0x1B4585, 0x0E2650};
constexpr Palette kHintGlass{0x48A6F0, 0x1C5FB5, 0x0B2B66};
constexpr Palette kMixGlass{0x5CD08A, 0x1F8A55, 0x0B4226};

Rgba grey(const Rgba& c) {
    const double l = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
    return {l * 0.75, l * 0.75, l * 0.78, c.a};
}

// A glass face inside a gold rim, given the signed distance of its outline
// and the height fraction t (0 top, 1 bottom) of the point.
Rgba face(double d, double t, const Palette& glass, State state) {
    Rgba out;
    // A soft drop shadow below.
    if (d > -1) over(out, rgb(0x000000, 0.40), std::clamp(1 - d / 7, 0.0, 1.0));
    if (d >= 0.5) return out;
    Rgba body = t < 0.5 ? mix(rgb(glass.high), rgb(glass.mid), t * 2) : mix(rgb(glass.mid), rgb(glass.low), t * 2 - 1);
    if (state == State::kPressed) {
        body = mix(body, rgb(0x000000), 0.25);
        // Sunk: the upper edge of the glass in shade.
        if (d > -22) body = mix(body, rgb(0x000000), 0.35 * std::clamp(1 + d / 22, 0.0, 1.0) * (1 - t));
    } else {
        // Light gathers inside the rim.
        if (d > -14) body = mix(body, rgb(0x9FD0FF), 0.25 * std::clamp(1 + d / 14, 0.0, 1.0));
        // A gloss over the upper half.
        if (t < 0.48 && d < -kRim - 3) body = mix(body, rgb(0xFFFFFF), 0.22 * (1 - t / 0.48));
    }
    if (d > -kRim) {
        body = mix(rgb(kGoldLight), rgb(kGoldDark), std::clamp(-d / kRim, 0.0, 1.0));
        body = mix(body, rgb(0x7A4E14), 0.35 * t);
        if (d > -kRim + 1 && d < -kRim + 2.2) body = mix(body, rgb(0x4A2C08), 0.5);
    }
    if (state == State::kInactive) body = grey(body);
    over(out, body, artkit::fill(d));
    return out;
}

// The light layer of a hovered button: a warm glow along the rim and a
// sheen over the glass.
Rgba hoverLight(double d, double t) {
    Rgba out;
    if (d > 10) return out;
    if (d > -kRim) {
        over(out, rgb(0xFFF4C0, 0.75), std::clamp(1 - std::abs(d + kRim / 2) / (kRim + 3), 0.0, 1.0));
        return out;
    }
    over(out, rgb(0xE8F4FF, 0.16 + 0.14 * (1 - t)));
    return out;
}

double menuDistance(double x, double y) {
    return artkit::roundedBox(x, y, kMenuWidth / 2.0, kMenuHeight / 2.0 - 2, kMenuWidth / 2.0 - 8,
                              kMenuHeight / 2.0 - 9, 30);
}

double smallDistance(double x, double y) {
    return artkit::circle(x, y, kSmall / 2.0, kSmall / 2.0 - 2, kSmall / 2.0 - 9);
}

Rgba menuButton(double x, double y, State state) {
    const double d = menuDistance(x, y), t = std::clamp((y - 7) / (kMenuHeight - 16), 0.0, 1.0);
    if (state == State::kHover) return hoverLight(d, t);
    Rgba out = face(d, t, kMenuGlass, state);
    // Gems set in the rim at the two ends.
    for (double cx : {14.0 + 4, kMenuWidth - 18.0}) {
        const double g = artkit::circle(x, y, cx, kMenuHeight / 2.0 - 2, 6);
        if (g < 0.5) {
            Rgba gem = mix(rgb(0xFFB0A0), rgb(0xB0201A), (y - (kMenuHeight / 2.0 - 8)) / 12);
            if (state == State::kInactive) gem = grey(gem);
            over(out, gem, artkit::fill(g));
        }
    }
    return out;
}

Rgba smallButton(double x, double y, const Palette& glass, State state) {
    const double d = smallDistance(x, y), t = std::clamp((y - 7) / (kSmall - 16.0), 0.0, 1.0);
    if (state == State::kHover) return hoverLight(d, t);
    Rgba out = face(d, t, glass, state);
    // A thin inner ring that frames the icon.
    const double ring = std::abs(artkit::circle(x, y, kSmall / 2.0, kSmall / 2.0 - 2, kSmall / 2.0 - 24));
    if (ring < 1.2 && d < -kRim) over(out, rgb(state == State::kInactive ? 0xB0B0B0 : kGoldLight, 0.35));
    return out;
}

// ---- icons

Rgba bulb(double x, double y) {
    Rgba out;
    const double cx = 42, glassCy = 34;
    const double glass = artkit::circle(x, y, cx, glassCy, 22);
    const double neck = artkit::roundedBox(x, y, cx, 56, 11, 8, 3);
    const double base = artkit::roundedBox(x, y, cx, 67, 10, 6, 3);
    const double shape = std::min({glass, neck, base});
    // A halo round the glass.
    const double halo = artkit::circle(x, y, cx, glassCy, 22);
    if (halo > 0) over(out, rgb(0xFFF2A0, 0.45), std::clamp(1 - halo / 14, 0.0, 1.0) * 0.8);
    if (shape < 3) over(out, rgb(0x3A2200, 0.55), std::clamp(1 - shape / 3, 0.0, 1.0));
    if (glass < 0.5 || neck < 0.5) {
        Rgba c = mix(rgb(0xFFFFF0), rgb(0xFFC93A), std::clamp((y - 12) / 50, 0.0, 1.0));
        if (artkit::circle(x, y, cx - 8, glassCy - 9, 7) < 0) c = mix(c, rgb(0xFFFFFF), 0.7);
        if (std::min(glass, neck) > -2) c = mix(c, rgb(0x8A5A00), 0.6);
        over(out, c, artkit::fill(std::min(glass, neck)));
    }
    if (base < 0.5) {
        Rgba c = mix(rgb(0xE8E8F0), rgb(0x7A7A90), (y - 61) / 12);
        if (std::fmod(y, 4) < 1.3) c = mix(c, rgb(0x404050), 0.5);
        over(out, c, artkit::fill(base));
    }
    return out;
}

// One arrow of the mix icon: an arc of the circle from angle a0 to a1
// (turning with growing angle) with its head at a1.
double arcArrow(double x, double y, double a0, double a1) {
    constexpr double cx = 44, cy = 44, r = 26, half = 5;
    const double dist = std::hypot(x - cx, y - cy);
    const double turn = std::fmod(std::atan2(y - cy, x - cx) - a0 + 4 * artkit::kPi, 2 * artkit::kPi);
    double band = std::abs(dist - r) - half;
    if (turn > a1 - a0) {
        const double e0 = std::hypot(x - cx - r * std::cos(a0), y - cy - r * std::sin(a0));
        const double e1 = std::hypot(x - cx - r * std::cos(a1), y - cy - r * std::sin(a1));
        band = std::min(e0, e1) - half;
    }
    // The head: a triangle at a1 pointing along the turn.
    const double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
    const double tx = -std::sin(a1), ty = std::cos(a1);
    const double nx = std::cos(a1), ny = std::sin(a1);
    const double along = (x - hx) * tx + (y - hy) * ty, across = (x - hx) * nx + (y - hy) * ny;
    const double head = std::max(-along - 3, (along - 13) * 0.8 + std::abs(across) * 0.75);
    return std::min(band, std::max(head, std::abs(across) - 13));
}

Rgba mixIcon(double x, double y) {
    Rgba out;
    const double d = std::min(arcArrow(x, y, 0.35, 2.55), arcArrow(x, y, 0.35 + artkit::kPi, 2.55 + artkit::kPi));
    if (d < 3) over(out, rgb(0x002010, 0.55), std::clamp(1 - (d - 0.5) / 3, 0.0, 1.0));
    if (d < 0.5) {
        Rgba c = mix(rgb(0xFFFFFF), rgb(0xD8F5C8), std::clamp((y - 10) / 70, 0.0, 1.0));
        if (d > -1.6) c = mix(c, rgb(0x2E6A30), 0.55);
        over(out, c, artkit::fill(d));
    }
    return out;
}

artkit::AtlasPicture menuPicture(const char* name, State state) {
    return {name, kMenuWidth, kMenuHeight, [state](double x, double y) { return menuButton(x, y, state); }};
}

artkit::AtlasPicture smallPicture(const char* name, const Palette& glass, State state) {
    return {name, kSmall, kSmall, [glass, state](double x, double y) { return smallButton(x, y, glass, state); }};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hud_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const std::vector<artkit::AtlasPicture> pictures = {
        menuPicture("button_1.png", State::kNormal),
        menuPicture("button_1_inactive.png", State::kInactive),
        menuPicture("button_1_pressed.png", State::kPressed),
        menuPicture("button_1_hover.png", State::kHover),
        smallPicture("button_2.png", kHintGlass, State::kNormal),
        smallPicture("button_2_inactive.png", kHintGlass, State::kInactive),
        smallPicture("button_2_pressed.png", kHintGlass, State::kPressed),
        smallPicture("button_2_hover.png", kHintGlass, State::kHover),
        smallPicture("button_3.png", kMixGlass, State::kNormal),
        smallPicture("button_3_inactive.png", kMixGlass, State::kInactive),
        smallPicture("button_3_pressed.png", kMixGlass, State::kPressed),
        smallPicture("button_3_hover.png", kMixGlass, State::kHover),
        {"hint.png", 84, 84, bulb},
        {"mix.png", 88, 88, mixIcon},
    };
    if (!artkit::writeAtlas(folder, "game_field_buttons_atlas", 1024, pictures)) {
        std::fprintf(stderr, "make_hud_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
