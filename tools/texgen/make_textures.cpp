// Draws the textures of the working folder's "textures" folder:
//   gem.png  a faceted sapphire, 128 x 128 RGBA: an octagonal table in a
//            crown of eight facets lit from the top left, a soft highlight,
//            smooth edges on a transparent ground
// Usage: make_textures <output folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr double kPi = 3.14159265358979323846;

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Distance from the centre to the edge of a regular octagon (flat sides
// facing the axes) in the direction `angle`.
double octagonRadius(double radius, double angle) {
    const double sector = kPi / 4.0;
    double a = std::fmod(angle + sector / 2.0, sector);
    if (a < 0) a += sector;
    return radius * std::cos(sector / 2.0) / std::cos(a - sector / 2.0);
}

// The colour and coverage of the gem at (x, y) in unit coordinates.
bool gemSample(double x, double y, Rgb* out) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double distance = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double outer = octagonRadius(0.46, angle);
    if (distance > outer) return false;
    const Rgb deep{0.05, 0.16, 0.48}, mid{0.16, 0.42, 0.86}, pale{0.55, 0.78, 1.0};
    const double table = octagonRadius(0.27, angle);
    if (distance <= table) {
        // The table: pale at the top left, deeper towards the bottom right.
        const double t = std::clamp((dx + dy) / 0.54 + 0.5, 0.0, 1.0);
        *out = mix(mix(pale, mid, 0.35), mid, t);
        return true;
    }
    // A crown facet: its outward direction against a light from the top left.
    const double sector = kPi / 4.0;
    const double facet = std::round(angle / sector) * sector;
    const double light = std::cos(facet - (-3.0 * kPi / 4.0));  // 1 facing the light, -1 away
    const double across = (distance - table) / std::max(outer - table, 1e-9);
    Rgb c = light >= 0 ? mix(mid, pale, light * 0.8) : mix(mid, deep, -light * 0.9);
    c = mix(c, deep, across * 0.25);  // a little deeper towards the girdle
    *out = c;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    constexpr int kSize = 128;
    constexpr int kSamples = 4;  // per side, for smooth edges
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            Rgb sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) / kSize;
                    const double y = (py + (sy + 0.5) / kSamples) / kSize;
                    Rgb c;
                    if (!gemSample(x, y, &c)) continue;
                    // A soft highlight on the table's upper left.
                    const double hx = (x - 0.40) / 0.13, hy = (y - 0.36) / 0.07;
                    const double glow = std::exp(-(hx * hx + hy * hy));
                    c = mix(c, Rgb{1, 1, 1}, 0.75 * glow);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    ++covered;
                }
            }
            if (!covered) continue;
            uint8_t* p = &pixels[(static_cast<size_t>(py) * kSize + px) * 4];
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            p[0] = byte(sum.r / covered);
            p[1] = byte(sum.g / covered);
            p[2] = byte(sum.b / covered);
            p[3] = byte(static_cast<double>(covered) / (kSamples * kSamples));
        }
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (folder / "gem.png").string();
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_textures: cannot write %s: %s\n", path.c_str(), image.message);
        return 1;
    }
    return 0;
}
