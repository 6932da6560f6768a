#pragma once
// Painting helpers of the tools that draw the VTA scenes' textures: straight
// colours, mixing and layering, and pictures written from a function of unit
// coordinates, sampled 4 x 4 times per pixel for smooth edges.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace vtapaint {

using artkit::rgb;
using artkit::Rgba;

// The straight line through `x` (t = 0) and `y` (t = 1), also beyond them
// (the kit's `mix` stops at its ends).
inline Rgba extend(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Paints `over` onto `under` (straight alpha).
inline Rgba blend(const Rgba& under, const Rgba& over) {
    const double a = over.a + under.a * (1 - over.a);
    if (a <= 0) return {};
    auto channel = [&](double o, double u) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
    return {channel(over.r, under.r), channel(over.g, under.g), channel(over.b, under.b), a};
}

// A picture from a function of unit coordinates (x right, y down), averaged
// over `samples` x `samples` points per pixel.
inline bool writePicture(const std::string& path, int width, int height,
                         const std::function<Rgba(double, double)>& shade, int samples = 4) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgba c = shade((x + (sx + 0.5) / samples) / width, (y + (sy + 0.5) / samples) / height);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const double cover = a / (samples * samples);
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(cover);
        }
    return artkit::writePng(path, width, height, pixels);
}

}  // namespace vtapaint
