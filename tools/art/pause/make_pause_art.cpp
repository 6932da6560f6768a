// Draws the pause menu's and the boss-fight loss screen's pictures into the
// working folder's textures/ (sizes in pixels of the 1920 x 1080 layout):
//   pause_more.png/.txt     the atlas "pause_more_atlas": the six bronze
//                           button frames ("button_frame1.png" ... "6", each
//                           with its own gem at both ends) and the buttons'
//                           plates in five colours ("buttons_<state>_NN.png",
//                           NN 01 ... 05, state active, hover, pressed or
//                           disable)
//   menu_relief_bg_8x5.png  the carved sandstone relief behind the menu for
//   menu_relief_bg_5x4.png  wide and for narrow windows: a raised tablet for
//                           the buttons, two sun discs and a studded border
//   lose_image.png          the lost boss fight: a shattered crystal in a
//                           frozen night with frost at the edges
//   flame.png               a soft flame tongue the pause menu lays along
//                           its sides in additive layers
// The relief is shaded from a height field (light from the top left); the
// rest is drawn from signed distances with gradients, rims and highlights.
// Usage: make_pause_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr double kFrameW = 460, kFrameH = 116;
constexpr double kButtonW = 380, kButtonH = 80;

// ---- Button frames: a bronze ring round the button's bed, studs along it
// and a gem at each end.

Rgba buttonFrame(double x, double y, uint32_t gem) {
    const double cx = kFrameW / 2, cy = kFrameH / 2;
    const double outer = roundedBox(x, y, cx, cy, 200, 50, 26);
    const double inner = roundedBox(x, y, cx, cy, 192, 42, 20);
    Rgba p{};
    if (outer < 1) {
        const double ring = std::max(outer, -inner);
        const double t = std::clamp(-ring / 5.0, 0.0, 1.0);
        const bool lit = y < cy;
        Rgba c = mix(rgb(0xF6D38A), rgb(0x7A4A18), 0.35 + (lit ? -0.25 : 0.3) + 0.2 * (1 - t));
        over(c, rgb(0xFFF4D6, 0.6), std::exp(-std::pow((outer + 1.2) / 1.0, 2)) * (lit ? 1.0 : 0.3));
        over(c, rgb(0x3A2008, 0.6), std::exp(-std::pow((inner - 0.8) / 1.0, 2)));
        // Studs every 28 pixels along the top and bottom.
        const double sxp = std::round((x - cx) / 28) * 28 + cx;
        const double stud = std::min(circle(x, y, sxp, cy - 46, 2.2), circle(x, y, sxp, cy + 46, 2.2));
        if (std::abs(x - cx) < 150) {
            over(c, rgb(0x4A2A0C), fill(stud + 0.6));
            over(c, rgb(0xFFEFC0, 0.8), fill(stud + 1.4) * (lit ? 1.0 : 0.6));
        }
        c.a = fill(ring);
        over(p, c);
        // The bed under the button: a dark sunken trough.
        if (inner < 0) over(p, mix(rgb(0x120A04, 0.75), rgb(0x2A1A0C, 0.6), (y - cy + 42) / 84), fill(inner));
    }
    // Gems at both ends, set in bronze cups.
    for (double gx : {cx - 212.0, cx + 212.0}) {
        const double cup = circle(x, y, gx, cy, 17);
        if (cup < 1) {
            Rgba c = mix(rgb(0xE8C070), rgb(0x6A3E12), (y - cy + 17) / 34);
            c.a = fill(cup);
            over(p, c);
            const double stone = circle(x, y, gx, cy, 11.5);
            if (stone < 1) {
                const double lx = (x - gx + 4) / 11.5, ly = (y - cy + 4) / 11.5;
                Rgba g = mix(mix(rgb(gem), rgb(0xFFFFFF), 0.45), mix(rgb(gem), rgb(0x000000), 0.5),
                             std::clamp(std::hypot(lx, ly) * 0.8, 0.0, 1.0));
                over(g, rgb(0xFFFFFF, 0.9), fill(circle(x, y, gx - 4, cy - 4, 2.6)));
                g.a = fill(stone);
                over(p, g);
            }
        }
    }
    return p;
}

// ---- Button plates: a lozenge-ended enamel plate with a glassy top.

Rgba buttonPlate(double x, double y, uint32_t light, uint32_t dark, int state) {
    const double cx = kButtonW / 2, cy = kButtonH / 2;
    const double d = roundedBox(x, y, cx, cy, 184, 34, 30);
    if (d > 1) return {};
    double lift = 0;
    uint32_t top = light, low = dark;
    if (state == 1) lift = 0.12;   // hover: lighter
    if (state == 2) lift = -0.18;  // pressed: darker
    Rgba p = mix(rgb(top), rgb(low), (y - cy + 34) / 68 + (state == 2 ? 0.25 : 0));
    if (lift > 0) over(p, rgb(0xFFFFFF, lift), 1);
    if (lift < 0) over(p, rgb(0x000000, -lift), 1);
    if (state == 3) {
        const double grey = p.r * 0.3 + p.g * 0.59 + p.b * 0.11;
        p = mix(p, Rgba{grey, grey, grey, 1}, 0.85);
        over(p, rgb(0x000000, 0.25), 1);
    }
    // A fine pattern of diagonal lines on the enamel.
    over(p, rgb(0xFFFFFF, 0.05), 0.5 + 0.5 * std::sin((x + y) * 0.35));
    // Bevel and rim.
    if (d > -6) {
        const double t = std::clamp(-d / 6, 0.0, 1.0);
        const bool upper = state == 2 ? y > cy : y < cy;
        over(p, upper ? rgb(0xFFFFFF, 0.5) : rgb(0x000000, 0.5), 1 - t);
    }
    over(p, rgb(0x1A0E04, 0.85), std::exp(-std::pow((d + 0.5) / 0.9, 2)));
    // The glassy highlight over the upper half.
    if (state != 2) {
        const double gloss = roundedBox(x, y, cx, cy - 14, 170, 13, 13);
        over(p, rgb(0xFFFFFF, state == 3 ? 0.12 : 0.28), fill(gloss, 3) * smooth(cy + 2, cy - 26, y));
    }
    // The hover glow round the rim.
    if (state == 1) over(p, rgb(0xFFF3B0, 0.5), std::exp(-std::pow((d + 2) / 2.5, 2)));
    p.a = fill(d);
    return p;
}

// ---- The relief: a height field of raised and carved shapes, lit from the top left.

struct Relief {
    double w, h;

    // Height in pixels at (x, y).
    double height(double x, double y) const {
        const double cx = w / 2, cy = h / 2;
        double z = 0;
        // A faint grain of the stone.
        z += 0.6 * std::sin(x * 0.071 + std::sin(y * 0.043) * 2.0) * std::sin(y * 0.067 + std::sin(x * 0.029) * 1.7);
        // The studded border: a raised band with a groove along its middle.
        const double edge = -roundedBox(x, y, cx, cy, cx - 28, cy - 28, 40);
        z += 10 * smooth(0, 8, edge) * (1 - smooth(44, 52, edge));
        z -= 4 * std::exp(-std::pow((edge - 26) / 3.0, 2));
        const double step = 64;
        const double bx = std::round((x - cx) / step) * step + cx, by = std::round((y - cy) / step) * step + cy;
        if (edge > 16 && edge < 36) {
            const double stud = std::min(std::hypot(x - bx, y - 54), std::hypot(x - bx, h - 54 - y));
            const double side = std::min(std::hypot(x - 54, y - by), std::hypot(w - 54 - x, y - by));
            const double r = std::min(stud, side);
            if (r < 9) z += 5 * std::sqrt(1 - (r / 9) * (r / 9));
        }
        // The tablet of the buttons: raised, with a carved inner line and an arched top.
        const double tabletW = std::min(330.0, w * 0.2), tabletTop = 150, tabletBottom = h - 90;
        const double arch = std::hypot((x - cx) / 1.6, y - (tabletTop + 60)) - (tabletW / 1.6 + 14);
        const double body =
            roundedBox(x, y, cx, (tabletTop + 60 + tabletBottom) / 2, tabletW, (tabletBottom - tabletTop - 60) / 2, 30);
        const double tablet = std::min(body, y < tabletTop + 60 ? arch : 1e9);
        z += 14 * smooth(2, -10, tablet);
        z -= 3 * std::exp(-std::pow((tablet + 22) / 2.5, 2));
        // Two sun discs: rings with rays.
        for (double sx : {w * 0.2, w * 0.8}) {
            const double r = std::hypot(x - sx, y - cy * 0.95);
            if (r < 250) {
                const double a = std::atan2(y - cy * 0.95, x - sx);
                z += 9 * smooth(92, 84, r);
                z -= 5 * std::exp(-std::pow((r - 60) / 4.0, 2));
                z += 4 * std::exp(-std::pow((r - 40) / 6.0, 2));
                z += 7 * smooth(26, 18, r);
                const double ray = std::abs(std::sin(a * 8));
                z += 6 * smooth(0.25, 0.05, ray) * smooth(100, 112, r) * smooth(230, 200, r);
                z += 3 * smooth(0.55, 0.4, std::abs(std::sin(a * 8 + kPi / 2))) * smooth(110, 120, r) *
                     smooth(170, 150, r);
            }
        }
        // A carved vine under each sun.
        for (double sx : {w * 0.2, w * 0.8}) {
            const double vy = cy * 0.95 + 300;
            const double wave = vy + 24 * std::sin((x - sx) / 38);
            if (std::abs(x - sx) < 200) {
                z -= 4 * std::exp(-std::pow((y - wave) / 3.0, 2)) * smooth(200, 170, std::abs(x - sx));
                const double lx = std::round((x - sx) / 60) * 60 + sx;
                const double ly =
                    vy + 24 * std::sin((lx - sx) / 38) + (static_cast<int>(std::round((x - sx) / 60)) % 2 ? 18 : -18);
                const double leaf = std::hypot((x - lx) / 1.8, y - ly);
                if (std::abs(lx - sx) < 180) z += 4 * smooth(9, 5, leaf);
            }
        }
        return z;
    }

    Rgba shade(double x, double y) const {
        const double e = 1.0;
        const double z = height(x, y);
        const double dx = height(x + e, y) - z, dy = height(x, y + e) - z;
        // Light from the top left and a little from the front.
        const double nx = -dx, ny = -dy, nz = 1.6;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        const double light = (nx * -0.55 + ny * -0.65 + nz * 0.52) / len;
        const double cx = w / 2, cy = h / 2;
        Rgba p = mix(rgb(0xC39A62), rgb(0x7C5630), 0.35 + 0.65 * (y / h));
        // A jade wash on the raised tablet.
        over(p, rgb(0x2F6B5A, 0.35),
             smooth(5, 12, z) * smooth(cx - std::min(330.0, w * 0.2) - 40, cx, x < cx ? x : w - x));
        const double lit = std::clamp((light - 0.52) * 2.4, -1.0, 1.0);
        if (lit > 0) over(p, rgb(0xFFF0D0, 0.75), lit);
        if (lit < 0) over(p, rgb(0x2A1606, 0.8), -lit);
        // A warm glow behind the tablet's top and a vignette to the corners.
        over(p, rgb(0xFFE0A0, 0.18), std::clamp(1 - std::hypot(x - cx, y - 140) / 520, 0.0, 1.0));
        const double v = std::hypot((x - cx) / cx, (y - cy) / cy);
        over(p, rgb(0x100804, 0.55), smooth(0.7, 1.45, v));
        p.a = 1;
        return p;
    }
};

// ---- The lost boss fight: a shattered crystal in a frozen night.

double shardDistance(double x, double y, double cx, double cy, double angle, double length, double width) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
    // A thin diamond along u.
    return (std::abs(u) / length + std::abs(v) / width - 1) * std::min(length, width);
}

Rgba loseImage(double x, double y) {
    const double w = 1920, h = 1080, cx = w / 2, cy = h * 0.46;
    // The night: deep blue to black, a cold haze round the crystal.
    Rgba p = mix(rgb(0x10243E), rgb(0x03060C), y / h);
    over(p, rgb(0x5FA8E0, 0.35), std::exp(-std::pow(std::hypot(x - cx, (y - cy) * 1.3) / 380, 2)));
    // Falling snow.
    const double gx = std::floor(x / 46), gy = std::floor(y / 46);
    const double hsh = std::fmod(std::sin(gx * 12.9898 + gy * 78.233) * 43758.5453, 1.0);
    if (std::abs(hsh) > 0.55) {
        const double fx = gx * 46 + 23 + 14 * std::sin(hsh * 40), fy = gy * 46 + 23 + 14 * std::cos(hsh * 31);
        over(p, rgb(0xE8F4FF, 0.5 * std::abs(hsh)), fill(circle(x, y, fx, fy, 1.2 + 1.5 * std::abs(hsh)), 1.5));
    }
    // The broken crystal: a tall hexagonal core, cracked, and shards flying out.
    const double ax = std::abs(x - cx), ay = std::abs(y - cy);
    const double gemD = std::max(ax - 82, ax * 0.62 + ay * 0.78 - 150);
    if (gemD < 2) {
        const double t = std::clamp((y - cy + 150) / 300, 0.0, 1.0);
        Rgba g = mix(rgb(0xBDE8FF), rgb(0x2C6EA8), t);
        // Facets: bands by angle round the centre.
        const double a = std::atan2(y - cy, x - cx);
        over(g, rgb(0xFFFFFF, 0.25), 0.5 + 0.5 * std::cos(a * 4));
        over(g, rgb(0x0A2A50, 0.3), 0.5 - 0.5 * std::cos(a * 4 + 0.8));
        // Cracks: thin dark zigzags from the centre.
        for (int k = 0; k < 7; ++k) {
            const double ka = k * 0.9 + 0.3;
            const double u = (x - cx) * std::cos(ka) + (y - cy) * std::sin(ka);
            const double v = -(x - cx) * std::sin(ka) + (y - cy) * std::cos(ka) - 9 * std::sin(u / 11);
            if (u > 0) over(g, rgb(0x061426, 0.9), fill(std::abs(v) - 1.2, 1.2));
        }
        over(g, rgb(0xFFFFFF, 0.55), std::exp(-std::pow((gemD + 2) / 2.0, 2)));
        g.a = fill(gemD, 1.5);
        over(p, g);
    }
    struct Shard {
        double dx, dy, angle, length, width;
    };
    static const Shard shards[] = {
        {-260, -170, 0.6, 60, 16}, {240, -200, -0.7, 70, 18}, {-330, 60, 0.2, 50, 12},  {310, 90, -0.3, 64, 15},
        {-180, 230, -0.9, 44, 12}, {200, 250, 1.0, 52, 13},   {-40, -300, 1.4, 40, 10}, {90, 310, 1.3, 36, 10},
        {-420, -60, 0.1, 34, 9},   {430, -30, -0.1, 38, 10},
    };
    for (const Shard& s : shards) {
        const double d = shardDistance(x, y, cx + s.dx, cy + s.dy, s.angle, s.length, s.width);
        if (d < 2) {
            Rgba g =
                mix(rgb(0xD8F2FF), rgb(0x3A7AB8), std::clamp((y - (cy + s.dy) + s.width) / (2 * s.width), 0.0, 1.0));
            over(g, rgb(0xFFFFFF, 0.6), std::exp(-std::pow((d + 1.2) / 1.2, 2)));
            g.a = fill(d, 1.2);
            over(p, g);
        }
    }
    // Frost creeping in from the edges: jagged crystals.
    const double edge = std::min(std::min(x, w - x), std::min(y, h - y));
    const double jag =
        46 + 22 * std::sin(x * 0.021 + 1.3) * std::sin(y * 0.017) + 12 * std::abs(std::sin((x - y) * 0.06));
    const double frost = edge - jag;
    if (frost < 40) {
        Rgba f = mix(rgb(0xF2FAFF, 0.9), rgb(0x9CCCEE, 0.55), std::clamp((frost + 50) / 50, 0.0, 1.0));
        over(f, rgb(0xFFFFFF, 0.25), 0.5 + 0.5 * std::sin(x * 0.09 + y * 0.05));
        over(p, f, fill(frost, 3));
        // A cold glow just inside the frost's edge.
        over(p, rgb(0x9CD4FF, 0.25), std::exp(-std::pow((frost - 10) / 14, 2)));
    }
    p.a = 1;
    return p;
}

// ---- A flame tongue: a warm, soft, tapered shape rising from the bottom.

Rgba flame(double x, double y) {
    const double w = 480, h = 900;
    const double u = (x - w / 2) / (w / 2), v = y / h;  // v 0 top, 1 bottom
    const double sway = 0.12 * std::sin(v * 7) * (1 - v);
    const double widthAt = 0.15 + 0.85 * std::pow(v, 0.8);
    const double d = std::abs(u - sway) / widthAt;
    const double body = smooth(1.0, 0.2, d) * smooth(0.0, 0.35, v);
    if (body <= 0) return {};
    Rgba c = mix(rgb(0xFFE6A0), rgb(0xFF6A10), std::clamp(d * 0.9 + (1 - v) * 0.5, 0.0, 1.0));
    c.a = body * (0.35 + 0.65 * v) * smooth(1.0, 0.9, v);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pause_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(textures, error);

    std::vector<AtlasPicture> atlas;
    // Resume, restart, main menu, options, help, level map: each frame its gem.
    static const uint32_t gems[6] = {0x3CCB6E, 0xF0A030, 0xE04848, 0x3C8CF0, 0xA864E0, 0x40D0D0};
    for (int i = 0; i < 6; ++i) {
        const uint32_t gem = gems[i];
        atlas.push_back({"button_frame" + std::to_string(i + 1) + ".png", static_cast<int>(kFrameW),
                         static_cast<int>(kFrameH), [gem](double x, double y) { return buttonFrame(x, y, gem); }});
    }
    struct Colours {
        uint32_t light, dark;
    };
    static const Colours colours[5] = {
        {0x4CC27A, 0x145C34},  // 01 emerald
        {0xF0B050, 0x8A4A10},  // 02 amber
        {0xD85A50, 0x701818},  // 03 crimson
        {0x5A9AE8, 0x173C7A},  // 04 azure
        {0xA87AD8, 0x45206E},  // 05 violet
    };
    static const char* const states[4] = {"active", "hover", "pressed", "disable"};
    for (int n = 0; n < 5; ++n)
        for (int s = 0; s < 4; ++s) {
            const Colours c = colours[n];
            char name[64];
            std::snprintf(name, sizeof name, "buttons_%s_%02d.png", states[s], n + 1);
            atlas.push_back({name, static_cast<int>(kButtonW), static_cast<int>(kButtonH),
                             [c, s](double x, double y) { return buttonPlate(x, y, c.light, c.dark, s); }});
        }
    bool ok = writeAtlas(textures, "pause_more", 2048, atlas);

    const Relief wide{1920, 1080}, narrow{1440, 1080};
    ok = writePicture(textures / "menu_relief_bg_8x5.png", 1920, 1080, 1,
                      [&wide](double x, double y) { return wide.shade(x, y); }) &&
         ok;
    ok = writePicture(textures / "menu_relief_bg_5x4.png", 1440, 1080, 1,
                      [&narrow](double x, double y) { return narrow.shade(x, y); }) &&
         ok;
    ok = writePicture(textures / "lose_image.png", 1920, 1080, 2, loseImage) && ok;
    ok = writePicture(textures / "flame.png", 480, 900, 2, flame) && ok;
    return ok ? 0 : 1;
}
