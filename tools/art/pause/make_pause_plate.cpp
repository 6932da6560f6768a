// Draws the pause plate textures/pause_plate.png, 512 x 256 RGBA: a rounded
// plate in a deep blue gradient with a gold rim, a glossy upper half and a
// soft shadow, and the pause sign (two rounded cream bars) in its middle.
// Usage: make_pause_plate <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance to a rounded rectangle centred at (cx, cy).
double roundedBox(double x, double y, double cx, double cy, double halfW, double halfH, double radius) {
    const double qx = std::abs(x - cx) - (halfW - radius);
    const double qy = std::abs(y - cy) - (halfH - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// "over" compositing of a straight-alpha colour onto premultiplied `dst`.
void over(Rgba& dst, const Rgba& src) {
    const double a = src.a;
    dst.r = src.r * a + dst.r * (1 - a);
    dst.g = src.g * a + dst.g * (1 - a);
    dst.b = src.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

Rgba sample(double x, double y) {
    Rgba out;  // premultiplied
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    const double halfW = 236, halfH = 108, radius = 44;

    // Soft shadow below the plate.
    const double shadow = roundedBox(x, y - 8, cx, cy, halfW - 4, halfH - 6, radius);
    if (shadow < 14) over(out, {0, 0, 0, 0.45 * std::clamp(1 - (shadow + 2) / 16, 0.0, 1.0)});

    const double plate = roundedBox(x, y, cx, cy, halfW, halfH, radius);
    if (plate <= 0) {
        const double t = (y - (cy - halfH)) / (2 * halfH);
        const Rgba top{0.20, 0.36, 0.66, 1}, bottom{0.05, 0.10, 0.28, 1};
        Rgba body = mix(top, bottom, t);
        // Rim: a gold band with a lighter inner edge.
        if (plate > -7) {
            const Rgba gold{0.93, 0.76, 0.36, 1}, deepGold{0.62, 0.42, 0.14, 1};
            body = mix(gold, deepGold, t);
            if (plate > -2.5 || plate < -5.5) body = mix(body, {1, 0.93, 0.70, 1}, 0.35 * (1 - t));
        } else if (y < cy - 4) {
            // Gloss over the upper half, fading down.
            const double gloss = 0.22 * std::clamp((cy - 4 - y) / (halfH - 10), 0.0, 1.0);
            body = mix(body, {1, 1, 1, 1}, gloss);
        }
        over(out, body);

        // The pause sign: two rounded bars with a shadow and a top-lit gradient.
        for (double barX : {cx - 34.0, cx + 34.0}) {
            const double barShadow = roundedBox(x - 3, y - 4, barX, cy, 20, 60, 9);
            if (barShadow < 3) over(out, {0, 0, 0.05, 0.35 * std::clamp(1 - barShadow / 3, 0.0, 1.0)});
            const double bar = roundedBox(x, y, barX, cy, 20, 60, 9);
            if (bar <= 0) {
                const double u = (y - (cy - 60)) / 120;
                Rgba cream = mix({1.0, 0.98, 0.90, 1}, {0.90, 0.80, 0.60, 1}, u);
                if (bar > -2.5) cream = mix(cream, {0.70, 0.55, 0.30, 1}, 0.6);
                over(out, cream);
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pause_plate <output folder>\n");
        return 2;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba s = sample(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    sum.r += s.r, sum.g += s.g, sum.b += s.b, sum.a += s.a;
                }
            const double n = kSamples * kSamples;
            const double a = sum.a / n;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Back to straight alpha.
            const auto channel = [&](double premultiplied) {
                return static_cast<uint8_t>(
                    std::lround(std::clamp(a > 0 ? premultiplied / n / a : 0.0, 0.0, 1.0) * 255));
            };
            p[0] = channel(sum.r);
            p[1] = channel(sum.g);
            p[2] = channel(sum.b);
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "pause_plate.png").string();
    return artkit::writePng(path, kWidth, kHeight, pixels) ? 0 : 1;
}
