// Draws the pictures of the boss fight into the working folder's textures/
// (sizes in pixels of the 1920 x 1080 layout):
//   boss_fight.png/.txt   the machine's bar: "ice_blue.png" (the frozen half:
//                         pale ice with cracks and frost crystals) and
//                         "ice_red.png" (the warm half: glowing embers in a
//                         red-gold channel), both 360 x 40 in a rounded frame
//   boss_mask_right.png   the bar's right mask: twice the bar's width, clear
//                         on the left half and opaque on the right, with a
//                         soft seam in the middle
//   boss_mask_left.png    the same mirrored
//   boss_frost.png        a frost flake with a soft glow (the scenes' snow,
//                         breath and comets)
//   boss_shard.png        an ice splinter (the burst of the frozen bar)
//   boss_line.png         the ice line where the halves meet: a bright
//                         vertical streak with a cold halo
// Flat shapes with gradients, rims and highlights from signed distances,
// 4 x 4 samples a pixel.
// Usage: make_boss_art <working folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr double kBarW = 360, kBarH = 40;

double hash(double x, double y) {
    const double s = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
    return s - std::floor(s);
}

// Smooth value noise in 0..1.
double noise(double x, double y) {
    return valueNoise(x, y, hash);
}

bool writeTexture(const std::filesystem::path& path, int width, int height, const Shader& shade) {
    return writePicture(path, width, height, 4, shade);
}

// The bar's frame: a dark iron rim around the channel; `inside` shades the channel.
Rgba barFrame(double x, double y, const std::function<Rgba(double, double, double)>& inside) {
    const double cx = kBarW / 2, cy = kBarH / 2;
    const double outer = roundedBox(x, y, cx, cy, kBarW / 2 - 1, kBarH / 2 - 1, 18);
    const double channel = roundedBox(x, y, cx, cy, kBarW / 2 - 6, kBarH / 2 - 6, 13);
    Rgba c = mix(rgb(0x6B7788), rgb(0x1E2430), y / kBarH);
    over(c, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((y - 4) / 2.0, 2)));
    if (channel < 1) over(c, inside(x, y, channel), fill(channel));
    c.a = fill(outer);
    return c;
}

Rgba iceInside(double x, double y, double channel) {
    const double t = (y - 6) / (kBarH - 12);
    Rgba c = mix(rgb(0xE8F8FF), rgb(0x5FA8E0), t);
    // Clouded ice with darker veins and bright cracks.
    over(c, rgb(0x2E6FB0, 0.35), std::clamp(noise(x / 14, y / 6) * 1.6 - 0.7, 0.0, 1.0));
    const double crack = std::fabs(noise(x / 22 + 3, y / 9) - 0.5);
    over(c, rgb(0xFFFFFF, 0.8), std::clamp(1 - crack * 40, 0.0, 1.0));
    // Frost crystals: small six-point stars scattered along the bar.
    for (int k = 0; k < 9; ++k) {
        const double sx = 20 + k * 40 + 12 * hash(k, 1), sy = 12 + 16 * hash(k, 2);
        over(c, rgb(0xFFFFFF, 0.9), fill(star(x, y, sx, sy, 5, 1.2, 6), 0.8));
    }
    // The glassy top highlight and a shade below.
    over(c, rgb(0xFFFFFF, 0.55), std::exp(-std::pow((y - 10) / 2.5, 2)));
    over(c, rgb(0x0A2A50, 0.4), std::clamp(1 + channel / 6, 0.0, 1.0));
    return c;
}

Rgba fireInside(double x, double y, double channel) {
    const double t = (y - 6) / (kBarH - 12);
    Rgba c = mix(rgb(0xFFE07A), rgb(0xC22A10), t);
    // Flickering embers and glowing seams.
    over(c, rgb(0xFF8A1C, 0.6), std::clamp(noise(x / 10, y / 5) * 1.8 - 0.6, 0.0, 1.0));
    over(c, rgb(0x7A1006, 0.45), std::clamp(noise(x / 18 + 9, y / 7) * 2 - 1.1, 0.0, 1.0));
    for (int k = 0; k < 14; ++k) {
        const double sx = 10 + k * 25 + 10 * hash(k, 5), sy = 10 + 20 * hash(k, 6);
        over(c, rgb(0xFFF6C0, 0.85), fill(circle(x, y, sx, sy, 1.6), 0.9));
    }
    over(c, rgb(0xFFFFFF, 0.45), std::exp(-std::pow((y - 10) / 2.5, 2)));
    over(c, rgb(0x400800, 0.4), std::clamp(1 + channel / 6, 0.0, 1.0));
    return c;
}

// A mask twice the bar's width: opaque on the right half (or the left), with a 12 px soft seam.
Shader mask(bool right) {
    return [right](double x, double) {
        const double d = (x - kBarW) / 6;
        const double a = 1 / (1 + std::exp(right ? -d : d));
        return rgb(0xFFFFFF, a);
    };
}

Rgba frost(double x, double y) {
    const double cx = 32, cy = 32, d = std::hypot(x - cx, y - cy);
    Rgba c = rgb(0xBFE8FF, 0.65 * std::exp(-std::pow(d / 16, 2)));
    over(c, rgb(0xFFFFFF, 0.95), fill(star(x, y, cx, cy, 22, 3, 6), 1.2));
    over(c, rgb(0xFFFFFF, 1), fill(circle(x, y, cx, cy, 4), 1.5));
    return c;
}

Rgba shard(double x, double y) {
    // A long splinter pointing up: a bright face and a shaded face.
    const double cx = 16, ty = 2, by = 62;
    const double halfWidth = 12 * std::sin(std::clamp((y - ty) / (by - ty), 0.0, 1.0) * kPi * 0.9);
    const double d = std::fabs(x - cx) - halfWidth;
    Rgba c = x < cx ? mix(rgb(0xFFFFFF), rgb(0xA8DCFF), (y - ty) / (by - ty))
                    : mix(rgb(0x9FD0F5), rgb(0x3A80C8), (y - ty) / (by - ty));
    over(c, rgb(0xFFFFFF, 0.7), std::exp(-std::pow((x - cx + 2) / 1.2, 2)));
    c.a = fill(d) * (y > ty && y < by ? 1 : 0) * 0.95;
    return c;
}

Rgba iceLine(double x, double y) {
    // 32 x 128: a white core, a cyan halo and frost sparks up and down it.
    const double cx = 16, dx = std::fabs(x - cx);
    const double along = std::sin(std::clamp(y / 128, 0.0, 1.0) * kPi);
    Rgba c = rgb(0x7FD0FF, 0.6 * along * std::exp(-std::pow(dx / 7, 2)));
    over(c, rgb(0xFFFFFF, along), std::exp(-std::pow(dx / 2, 2)));
    for (int k = 0; k < 5; ++k) {
        const double sy = 18 + k * 23, sx = cx + (hash(k, 3) - 0.5) * 10;
        over(c, rgb(0xFFFFFF, 0.9), fill(star(x, y, sx, sy, 5, 1, 4), 0.8));
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_boss_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code made;
    std::filesystem::create_directories(textures, made);
    const int w = static_cast<int>(kBarW), h = static_cast<int>(kBarH);
    bool ok = writeAtlas(textures, "boss_fight", 512,
                         {{"ice_blue.png", w, h, [](double x, double y) { return barFrame(x, y, iceInside); }},
                          {"ice_red.png", w, h, [](double x, double y) { return barFrame(x, y, fireInside); }}});
    ok = writeTexture(textures / "boss_mask_right.png", 2 * w, h, mask(true)) && ok;
    ok = writeTexture(textures / "boss_mask_left.png", 2 * w, h, mask(false)) && ok;
    ok = writeTexture(textures / "boss_frost.png", 64, 64, frost) && ok;
    ok = writeTexture(textures / "boss_shard.png", 32, 64, shard) && ok;
    ok = writeTexture(textures / "boss_line.png", 32, 128, iceLine) && ok;
    return ok ? 0 : 1;
}
