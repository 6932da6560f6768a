// Draws the light the level results' scenes and the quest-complete popup are
// made of into <output folder>/textures (all drawn additively):
//   results_glow.png        a soft round glow, white in the middle, warm gold out.
//   results_streak.png      a horizontal streak of light with a hot core line.
//   results_glint.png       a four-pointed glint with long thin spikes.
//   results_ring.png        a thin ring of light, for bursts.
//   results_rays_<tier>.png a sunburst of sixteen long and sixteen thin rays
//                           round a hollow middle (bronze, silver, gold).
//   results_halo_<tier>.png a soft ring of light round a medallion's rim.
//   results_spark_<tier>.png a glint in the tier's metal.
//   button_hover_halo.png   the warm halo round a hovered menu button: a pill
//                           of light fading outwards (the button covers its middle).
// Usage: make_results_scene_art <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

using namespace artkit;

namespace {

// A metal's light: the white-hot core, its body and the deep colour at the rim.
struct Metal {
    const char* name;
    uint32_t core, body, rim;
};

constexpr Metal kTiers[3] = {{"bronze", 0xfff0dc, 0xffb36a, 0xb8561e},
                             {"silver", 0xffffff, 0xdce8ff, 0x7c94c4},
                             {"gold", 0xfffbe6, 0xffd766, 0xdc8a1c}};
constexpr Metal kGold = kTiers[2];

// Light of strength `a` (0 ... 1) coloured from the core towards the rim as
// `t` goes from 0 to 1: additive pictures keep their colour dark where faint.
Rgba light(const Metal& m, double t, double a) {
    const Rgba c = t < 0.5 ? mix(rgb(m.core), rgb(m.body), t * 2) : mix(rgb(m.body), rgb(m.rim), t * 2 - 1);
    return {c.r, c.g, c.b, std::clamp(a, 0.0, 1.0)};
}

// Radius from the centre of a size x size picture, 1 at its edge.
double radius(double x, double y, double size) {
    return std::hypot(x - size / 2, y - size / 2) / (size / 2);
}

Rgba glow(double x, double y) {
    const double r = radius(x, y, 128);
    return light(kGold, r * 1.3, std::exp(-r * r * 4.5) * (1 - smooth(0.8, 1.0, r)));
}

Rgba streak(double x, double y) {
    const double u = (x - 128) / 128, v = (y - 32) / 32;
    const double body = std::exp(-v * v * 14) * std::pow(std::max(0.0, 1 - u * u), 2);
    const double core = std::exp(-v * v * 160) * std::pow(std::max(0.0, 1 - std::abs(u)), 2.5);
    return light(kGold, std::abs(v) * 2 + 0.3 * std::abs(u), 0.7 * body + core);
}

// A four-pointed glint of `m` on a size x size picture: spikes along the
// axes, shorter ones on the diagonals, and a round core.
Rgba glint(double x, double y, double size, const Metal& m) {
    const double dx = (x - size / 2) / (size / 2), dy = (y - size / 2) / (size / 2);
    const double r = std::hypot(dx, dy);
    auto spike = [](double along, double across, double width) {
        return std::exp(-across * across / (width * width)) * std::max(0.0, 1 - std::abs(along));
    };
    const double p = (dx + dy) / std::sqrt(2.0), q = (dx - dy) / std::sqrt(2.0);
    const double spikes = std::max(spike(dx, dy, 0.05), spike(dy, dx, 0.05));
    const double diagonal = 0.45 * std::max(spike(p * 1.8, q, 0.04), spike(q * 1.8, p, 0.04));
    const double core = std::exp(-r * r * 30);
    const double a = std::max({spikes * spikes, diagonal, core}) * (1 - smooth(0.9, 1.0, r));
    return light(m, r * 1.5, a);
}

Rgba ring(double x, double y) {
    const double r = radius(x, y, 256);
    const double band = std::exp(-std::pow((r - 0.82) / 0.06, 2));
    const double inner = 0.18 * std::exp(-std::pow((r - 0.7) / 0.15, 2));
    return light(kGold, 0.2 + std::abs(r - 0.82) * 5, band + inner);
}

// A sunburst of `m`: sixteen long rays and sixteen thin ones between them,
// from a hollow middle out to the edge. Their lengths vary, but repeat every
// quarter turn: a scene that turns it by a quarter turn loops seamlessly.
Rgba rays(double x, double y, const Metal& m) {
    const double r = radius(x, y, 512), a = std::atan2(y - 256, x - 256);
    const double sector = (a + kPi) / (2 * kPi) * 32;
    const int index = static_cast<int>(std::floor(sector + 0.5)) % 32;
    const double reach = 0.78 + 0.21 * sineHash(index % 8, 7);
    const double longRay = std::pow(std::abs(std::cos(a * 8)), 28);
    const double thinRay = 0.55 * std::pow(std::abs(std::sin(a * 8)), 90);
    const double envelope = smooth(0.5, 0.64, r) * (1 - smooth(reach - 0.2, reach, r));
    const double haze = 0.16 * smooth(0.52, 0.64, r) * (1 - smooth(0.64, 0.9, r));
    return light(m, (r - 0.55) * 2.2, (longRay + thinRay) * envelope + haze);
}

Rgba halo(double x, double y, const Metal& m) {
    const double r = radius(x, y, 256);
    const double band = std::exp(-std::pow((r - 0.74) / 0.14, 2));
    return light(m, 0.25 + std::abs(r - 0.74) * 3, 0.85 * band * (1 - smooth(0.94, 1.0, r)));
}

Rgba hoverHalo(double x, double y) {
    const double d = roundedBox(x, y, 256, 96, 190, 52, 52);
    const double a = d < 0 ? 0.35 + 0.65 * smooth(-30, 0, d) : std::exp(-d / 16) * (1 - smooth(30, 40, d));
    return light(kGold, 0.25 + std::max(0.0, d) / 40, a);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_results_scene_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = writePicture(folder / "results_glow.png", 128, 128, 4, glow) &&
              writePicture(folder / "results_streak.png", 256, 64, 4, streak) &&
              writePicture(folder / "results_glint.png", 128, 128, 4,
                           [](double x, double y) { return glint(x, y, 128, kGold); }) &&
              writePicture(folder / "results_ring.png", 256, 256, 4, ring) &&
              writePicture(folder / "button_hover_halo.png", 512, 192, 4, hoverHalo);
    for (const Metal& m : kTiers) {
        const std::string tier = m.name;
        ok = ok &&
             writePicture(folder / ("results_rays_" + tier + ".png"), 512, 512, 2,
                          [&m](double x, double y) { return rays(x, y, m); }) &&
             writePicture(folder / ("results_halo_" + tier + ".png"), 256, 256, 4,
                          [&m](double x, double y) { return halo(x, y, m); }) &&
             writePicture(folder / ("results_spark_" + tier + ".png"), 96, 96, 4,
                          [&m](double x, double y) { return glint(x, y, 96, m); });
    }
    return ok ? 0 : 1;
}
