// Draws the pictures of the scenery behind the menus into the working
// folder's textures/: the jungle's fern, leaf cluster and vine, the stone and
// gold frame bars with their corner gem and its glint, the scarab, the
// dragonfly, three butterflies' wings and their body and a falling leaf (the
// torch flame and the relief panels are the pause menu's, tools/art/pause).
// Usage: make_backdrop_art <working folder>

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

// A cheap value noise in 0..1.
double hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double noise(double x, double y) {
    return valueNoise(x, y, hash);
}

double fbm(double x, double y) {
    return 0.5 * noise(x, y) + 0.25 * noise(2 * x, 2 * y) + 0.125 * noise(4 * x, 4 * y) + 0.0625 * noise(8 * x, 8 * y);
}

// A leaf blade along the segment from (bx, by) to (tx, ty), `width` at its
// widest: the signed distance (negative inside) and the position along it.
double leafShape(double x, double y, double bx, double by, double tx, double ty, double width, double& along,
                 double& across) {
    const double dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double px = x - bx, py = y - by;
    along = (px * ux + py * uy) / len;
    across = -px * uy + py * ux;
    if (along < 0 || along > 1) return 4;
    const double half = width / 2 * std::pow(std::sin(kPi * along), 0.8) * (along < 0.15 ? along / 0.15 : 1.0);
    return std::abs(across) - half;
}

// One shaded jungle leaf over `p`: darker at its edges, a pale midrib and veins.
void paintLeaf(Rgba& p, double x, double y, double bx, double by, double tx, double ty, double width, uint32_t light,
               uint32_t dark) {
    double along = 0, across = 0;
    const double d = leafShape(x, y, bx, by, tx, ty, width, along, across);
    if (d > 1) return;
    const double half = std::max(1.0, width / 2 * std::pow(std::sin(kPi * along), 0.8));
    Rgba c = mix(rgb(light), rgb(dark), 0.3 + 0.6 * std::abs(across) / half);
    c = mix(c, rgb(dark), 0.35 * along);
    // Veins slanting from the midrib.
    const double vein = std::abs(std::sin((along * 9 - std::abs(across) / half * 0.9) * kPi));
    over(c, rgb(0xC8E89A, 0.25), std::pow(1 - vein, 8));
    over(c, rgb(0xD8F0A8, 0.7), std::exp(-std::pow(across / 1.2, 2)));
    // A sheen on the upper half.
    over(c, rgb(0xFFFFFF, 0.12), across < 0 ? 1 - std::abs(across) / half : 0);
    over(p, c, fill(d));
}

// The fern: a curved stem from the bottom centre with leaflets on both sides
// (256 x 512).
Rgba fern(double x, double y) {
    Rgba p;
    const double w = 256, h = 512;
    for (int i = 0; i < 15; ++i) {
        const double t = i / 15.0;
        const double sy = h - 10 - t * (h - 40);
        const double sx = w / 2 + 30 * std::sin(t * 2.2);
        const double len = 110 * (1 - t * 0.75);
        for (int side = -1; side <= 1; side += 2)
            paintLeaf(p, x, y, sx, sy, sx + side * len, sy - len * 0.45, 26 * (1 - t * 0.5), 0x6FB03A, 0x1E4A14);
    }
    // The stem.
    const double t = std::clamp((h - 10 - y) / (h - 40), 0.0, 1.0);
    const double sx = w / 2 + 30 * std::sin(t * 2.2);
    if (y > 20) over(p, mix(rgb(0x5C7A24), rgb(0x2E4412), t), fill(std::abs(x - sx) - (4 - 2.5 * t)));
    return p;
}

// A cluster of broad leaves from the top-left corner (512 x 384).
Rgba leaves(double x, double y) {
    Rgba p;
    struct L {
        double bx, by, tx, ty, w;
        uint32_t light, dark;
    };
    static const L kLeaves[] = {
        {0, 0, 470, 150, 120, 0x4E8A2C, 0x163A10},   {0, 0, 300, 330, 130, 0x5E9C34, 0x1A4012},
        {0, 0, 120, 370, 100, 0x4A8028, 0x143410},   {20, 10, 420, 40, 80, 0x78B848, 0x245018},
        {10, 20, 380, 250, 110, 0x6AAA3C, 0x1C4614}, {0, 0, 220, 200, 90, 0x82C050, 0x2A5A1C},
    };
    for (const L& l : kLeaves) paintLeaf(p, x, y, l.bx, l.by, l.tx, l.ty, l.w, l.light, l.dark);
    return p;
}

// A hanging vine: a wavy stem down the middle with small leaves (128 x 512).
Rgba vine(double x, double y) {
    Rgba p;
    const double cx = 64 + 14 * std::sin(y / 60);
    for (int i = 0; i < 12; ++i) {
        const double ly = 30 + i * 40;
        const double lx = 64 + 14 * std::sin(ly / 60);
        const int side = i % 2 ? 1 : -1;
        paintLeaf(p, x, y, lx, ly, lx + side * 50, ly + 22, 24, 0x7CB444, 0x21501A);
    }
    if (y < 500) over(p, mix(rgb(0x6A8A2E), rgb(0x3A5018), y / 512), fill(std::abs(x - cx) - 3));
    return p;
}

// A frame bar: carved stone between two gold rims, tiling along x (128 x 32).
Rgba frameBar(double x, double y) {
    const double v = y / 32;
    Rgba p = mix(rgb(0x8A7A62), rgb(0x4A3E30), v);
    over(p, rgb(0x2A2016, 0.5), 0.6 * fbm(x / 9, y / 9));
    // Carved zig-zag band.
    const double zig = std::abs(std::fmod(x, 32) - 16) / 16;
    const double band = std::abs(v - 0.5 - (zig - 0.5) * 0.35);
    over(p, rgb(0x2C2218, 0.7), std::exp(-std::pow(band / 0.05, 2)));
    over(p, rgb(0xD8C8A0, 0.35), std::exp(-std::pow((band - 0.07) / 0.04, 2)));
    // Gold rims.
    for (double edge : {0.0, 1.0}) {
        const double d = std::abs(v - edge);
        if (d < 0.2) over(p, mix(rgb(0xFFE7A0), rgb(0xA06A18), d / 0.2 + (edge > 0 ? 0.3 : 0)), 1.0);
    }
    p.a = 1;
    return p;
}

// The help book's golden bar: brushed gold with a twisted rope (128 x 32).
Rgba helpBar(double x, double y) {
    const double v = y / 32;
    Rgba p = mix(rgb(0xFFE9A8), rgb(0x9A6414), std::abs(v - 0.35) * 1.6);
    const double rope = std::abs(std::sin((x / 128 * 6 - v * 1.2) * kPi));
    over(p, rgb(0x6A400C, 0.5), std::pow(1 - rope, 6) * (v > 0.25 && v < 0.75 ? 1 : 0));
    over(p, rgb(0xFFFFFF, 0.25), std::exp(-std::pow((v - 0.2) / 0.08, 2)));
    p.a = 1;
    return p;
}

// A gold corner boss with a green gem (128 x 128).
Rgba corner(double x, double y) {
    const double c = 64;
    const double outer = roundedBox(x, y, c, c, 58, 58, 18);
    if (outer > 1) return {};
    Rgba p = mix(rgb(0xFFE28A), rgb(0x8A5A12), std::clamp((x + y) / 256, 0.0, 1.0));
    if (outer > -8) over(p, (x + y < 2 * c) ? rgb(0xFFF6D0, 0.7) : rgb(0x4A2C06, 0.6), 1 + outer / 8);
    const double gem = circle(x, y, c, c, 30);
    if (gem < 1) {
        Rgba g = mix(rgb(0x7CFFB0), rgb(0x0A5A30), std::clamp(std::hypot(x - c + 10, y - c + 10) / 40, 0.0, 1.0));
        over(g, rgb(0x032814, 0.7), std::exp(-std::pow((gem + 1) / 2, 2)));
        over(g, rgb(0xFFFFFF, 0.9), fill(circle(x, y, c - 11, c - 11, 6), 2));
        over(p, g, fill(gem));
    }
    p.a *= fill(outer);
    return p;
}

// A four-pointed glint with a soft halo (128 x 128).
Rgba glint(double x, double y) {
    const double dx = std::abs(x - 64), dy = std::abs(y - 64), r = std::hypot(dx, dy);
    const double rays = std::exp(-dx / 3) * std::exp(-dy / 40) + std::exp(-dy / 3) * std::exp(-dx / 40);
    const double halo = std::exp(-std::pow(r / 18, 2));
    Rgba p = rgb(0xFFF8D8, std::clamp(rays + halo, 0.0, 1.0) * smooth(64, 50, r));
    return p;
}

// The scarab seen from above, head up (128 x 128).
Rgba beetle(double x, double y) {
    Rgba p;
    // Legs.
    for (int i = 0; i < 3; ++i)
        for (int side = -1; side <= 1; side += 2) {
            const double ly = 52 + i * 18, lx = 64 + side * 22;
            const double ex = lx + side * 24, ey = ly + (i - 1) * 14;
            double along = 0, across = 0;
            const double d = leafShape(x, y, lx, ly, ex, ey, 6, along, across);
            over(p, rgb(0x1A1A0E), fill(d + 1.5));
        }
    // Head and antennae.
    over(p, rgb(0x243414), fill(circle(x, y, 64, 30, 12)));
    for (int side = -1; side <= 1; side += 2) {
        double along = 0, across = 0;
        over(p, rgb(0x141C0A), fill(leafShape(x, y, 64 + side * 5, 22, 64 + side * 18, 4, 4, along, across) + 1));
    }
    // Shell: two iridescent wing cases.
    const double shell = std::hypot((x - 64) / 30, (y - 70) / 40) - 1;
    if (shell < 0.05) {
        Rgba s = mix(rgb(0x8ADC4A), rgb(0x1A5A3A), std::clamp((x - 40) / 60 + (y - 40) / 120, 0.0, 1.0));
        over(s, rgb(0xFFD860, 0.35), std::exp(-std::pow((x - 52) / 8, 2)) * smooth(100, 60, y));
        over(s, rgb(0x0A200E, 0.9), fill(std::abs(x - 64) - 1.2));
        over(s, rgb(0xFFFFFF, 0.6), fill(circle(x, y, 52, 52, 5), 3));
        over(p, s, fill(shell * 30));
    }
    return p;
}

// The dragonfly seen from above, head up: four glassy wings and a blue body
// (64 x 128 texture drawn 14 x 46 units with its wings overhanging is too
// thin, so the wings are part of the body picture at 128 x 128).
Rgba dragonfly(double x, double y) {
    Rgba p;
    for (int i = 0; i < 2; ++i)
        for (int side = -1; side <= 1; side += 2) {
            double along = 0, across = 0;
            const double wy = 40 + i * 16;
            const double d = leafShape(x, y, 64, wy, 64 + side * 60, wy + (i ? 10 : -6), 16, along, across);
            Rgba w = rgb(0xD8F0FF, 0.45);
            over(w, rgb(0x40607A, 0.6), std::exp(-std::pow(d / 0.8, 2)));
            over(p, w, fill(d));
        }
    const double body = std::abs(x - 64) - (y < 60 ? 5 : 3.5 - (y - 60) / 40);
    if (y > 24 && y < 124) over(p, mix(rgb(0x4AC8F0), rgb(0x104870), (y - 24) / 100), fill(body));
    over(p, rgb(0x1A5A80), fill(circle(x, y, 64, 26, 7)));
    over(p, rgb(0xFFFFFF, 0.7), fill(circle(x, y, 61, 23, 2), 2));
    return p;
}

// A right butterfly wing from the body at the left edge: a rounded fore
// wing over a hind wing, coloured by `inner` and `outer` with a dark border
// and pale spots (128 x 128).
Rgba wing(double x, double y, uint32_t inner, uint32_t outer, uint32_t border) {
    Rgba p;
    const double fore = std::hypot((x - 50) / 70, (y - 44) / 40) - 1;
    const double hind = std::hypot((x - 36) / 44, (y - 88) / 36) - 1;
    const double d = std::min(fore, hind);
    if (d > 0.05) return p;
    Rgba c = mix(rgb(inner), rgb(outer), std::clamp(std::hypot(x, y - 64) / 110, 0.0, 1.0));
    // Dark veins fanning from the body.
    const double angle = std::atan2(y - 64, x);
    over(c, rgb(border, 0.5), std::pow(std::abs(std::cos(angle * 9)), 30) * smooth(10, 40, x));
    // The dark border with pale spots in it.
    const double edge = smooth(-0.22, -0.08, d);
    over(c, rgb(border), edge);
    for (int i = 0; i < 6; ++i) {
        const double a = -0.9 + i * 0.38;
        const double sx = 50 + 60 * std::cos(a) * 0.93, sy = 44 + 36 * std::sin(a) * 0.93;
        over(c, rgb(0xFFF8E8, 0.9), fill(circle(x, y, sx, sy, 3.2)) * edge);
    }
    over(p, c, fill(d * 50));
    return p;
}

// The butterfly's furry body (32 x 128).
Rgba butterflyBody(double x, double y) {
    const double d = std::hypot((x - 16) / 6, (y - 64) / 56) - 1;
    Rgba c = mix(rgb(0x4A3A2A), rgb(0x141008), std::abs(x - 16) / 8);
    over(c, rgb(0xFFFFFF, 0.2), std::abs(std::sin(y / 6)) * 0.5);
    Rgba p;
    over(p, c, fill(d * 6));
    return p;
}

// A falling leaf in autumn colours, its stem at the bottom (64 x 96).
Rgba fallingLeaf(double x, double y) {
    Rgba p;
    paintLeaf(p, x, y, 32, 90, 32, 4, 46, 0xF0A030, 0x8A3410);
    over(p, rgb(0x6A3A10), fill(std::abs(x - 32) - 1.5) * (y > 86 && y < 96 ? 1 : 0));
    return p;
}

bool picture(const std::filesystem::path& folder, const std::string& name, int width, int height, const Shader& shade,
             int samples = 3) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    render(pixels, width, 0, 0, width, height, samples, shade);
    return writePng((folder / (name + ".png")).string(), width, height, pixels);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_backdrop_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    ok &= picture(folder, "menu_fern", 256, 512, fern);
    ok &= picture(folder, "menu_leaves", 512, 384, leaves);
    ok &= picture(folder, "menu_vine", 128, 512, vine);
    ok &= picture(folder, "menu_frame_bar", 128, 32, frameBar);
    ok &= picture(folder, "menu_help_frame", 128, 32, helpBar);
    ok &= picture(folder, "menu_frame_corner", 128, 128, corner);
    ok &= picture(folder, "menu_glint", 128, 128, glint);
    ok &= picture(folder, "menu_beetle", 128, 128, beetle);
    ok &= picture(folder, "menu_dragonfly", 128, 128, dragonfly);
    ok &= picture(folder, "menu_butterfly_1", 128, 128,
                  [](double x, double y) { return wing(x, y, 0x7ADCFF, 0x1A5AD8, 0x0A1430); });
    ok &= picture(folder, "menu_butterfly_2", 128, 128,
                  [](double x, double y) { return wing(x, y, 0xFFC040, 0xE86A10, 0x201008); });
    ok &= picture(folder, "menu_butterfly_3", 128, 128,
                  [](double x, double y) { return wing(x, y, 0xFFF6A0, 0xF0D040, 0x2A2010); });
    ok &= picture(folder, "menu_butterfly_body", 32, 128, butterflyBody);
    ok &= picture(folder, "menu_leaf", 64, 96, fallingLeaf);
    return ok ? 0 : 1;
}
