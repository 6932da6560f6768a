#pragma once
// What the build-time picture tools share: straight-alpha colours, signed
// distances of simple shapes, smooth steps and value noise, supersampled
// rendering of a shader into RGBA pixels, PNG reading and writing (a picture
// on its own or atlas sheets with their lists, "name,x,y,width,height,0,0,0,0"
// a line). Header only; each tool includes it once.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artkit {

constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(uint32_t hex, double a = 1) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, a};
}

inline Rgba mix(const Rgba& a, const Rgba& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Straight-alpha `src` over straight-alpha `dst`, with coverage.
inline void over(Rgba& dst, const Rgba& src, double coverage = 1) {
    const double a = std::clamp(src.a * coverage, 0.0, 1.0);
    const double out = a + dst.a * (1 - a);
    if (out <= 0) return;
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
    dst.a = out;
}

// Coverage of a shape from its signed distance (negative inside), over a pixel.
inline double fill(double d, double soft = 1.0) {
    return std::clamp(0.5 - d / soft, 0.0, 1.0);
}

inline double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double r) {
    const double qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// The warm hover halo round a button whose body has the signed distance
// `body` (negative inside): light at the edge, fading over 40 pixels.
inline Rgba buttonHoverHalo(double body) {
    const double a = std::clamp(1 - std::max(body, -4.0) / 6, 0.0, 1.0) * std::clamp(1 + body / 40, 0.0, 1.0);
    return rgb(0xfff0b0, 0.85 * a);
}

inline double circle(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

// An ellipse of radii rx, ry (approximate distance, exact on its edge).
inline double ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}

// The segment from (ax, ay) to (bx, by), r thick on each side: a capsule.
inline double capsule(double x, double y, double ax, double ay, double bx, double by, double r) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double h = std::clamp((px * dx + py * dy) / std::max(1e-9, dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * h, py - dy * h) - r;
}

// 0 below e0, 1 above e1 and a smooth step between (e1 may be below e0).
inline double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A pseudo-random value in 0..1 for a lattice point, from the fraction of a
// large sine.
inline double sineHash(double x, double y) {
    const double s = std::sin(x * 127.1 + y * 311.7) * 43758.5453;
    return s - std::floor(s);
}

// Value noise: `hash(ix, iy)` at the lattice corners round (x, y), blended
// with a smooth step; in the range of the hash.
template <class Hash>
double valueNoise(double x, double y, const Hash& hash) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

inline double valueNoise(double x, double y) {
    return valueNoise(x, y, sineHash);
}

// Four octaves of value noise, each 2.03 times finer and half as strong:
// in 0 .. 0.9375 of the hash's range.
inline double fractalNoise(double x, double y) {
    double sum = 0, amplitude = 0.5;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(x, y);
        x *= 2.03, y *= 2.03, amplitude *= 0.5;
    }
    return sum;
}

inline double star(double x, double y, double cx, double cy, double outer, double inner, int points) {
    const double a = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy);
    const double t = std::fmod(a + 2 * kPi, 2 * kPi / points) / (2 * kPi / points);
    const double radius = inner + (outer - inner) * std::pow(std::abs(1 - 2 * t), 2.2);
    return d - radius;
}

// A gold rim of width `rim` on the inner side of a shape's edge (d its
// distance): light at the edge, darker inward, with a thin groove.
inline Rgba goldRim(double d, double rim) {
    Rgba c = mix(rgb(0xFFE7A0), rgb(0xB27F2A), std::clamp(-d / rim, 0.0, 1.0));
    if (d > -rim + 1 && d < -rim + 2.2) c = mix(c, rgb(0x5A3A10), 0.5);
    return c;
}

// A soft shadow below and around a shape (d its distance), `spread` wide.
inline void shadow(Rgba& out, double d, double spread, double strength = 0.4) {
    if (d < spread) over(out, rgb(0x000000, strength), std::clamp(1 - d / spread, 0.0, 1.0));
}

// The popups' round close button, centred in a size x size picture: a red
// enamel disc of `radius` in a gold rim, with a glossy top and a white cross.
// Looks: 0 at rest, 1 hovered (brighter), 2 pressed (darker, moved down right).
inline Rgba closeButton(double x, double y, int look, int size, double radius) {
    const double c = size / 2.0 + (look == 2 ? 1.5 : 0), k = radius / 40;
    Rgba out;
    const double d = circle(x, y, c, c, radius);
    shadow(out, circle(x - 1, y - (look == 2 ? 1 : 3), c, c, radius), 5, 0.45);
    if (d >= 0.5) return out;
    const uint32_t high = look == 1 ? 0xFF8A6A : look == 2 ? 0xC23A22 : 0xF0623E;
    const uint32_t low = look == 1 ? 0xB02A14 : look == 2 ? 0x6A1408 : 0x8E1E0C;
    Rgba body = mix(rgb(high), rgb(low), (y - c + radius) / (2 * radius));
    const double gloss = ellipse(x, y, c, c - 18 * k, 28 * k, 16 * k);
    if (gloss < 0 && look != 2) body = mix(body, rgb(0xFFFFFF), 0.28 * std::clamp(-gloss / (8 * k), 0.0, 1.0));
    if (d > -5) body = goldRim(d, 5);
    // The cross, with a dark edge.
    const double s = 15 * k, w = 6.5 * k;
    const double cross =
        std::min(capsule(x, y, c - s, c - s, c + s, c + s, w), capsule(x, y, c - s, c + s, c + s, c - s, w));
    if (cross < 0.5) body = mix(body, cross > -2 ? rgb(0x5A0E04) : rgb(0xFFF6E8), fill(cross));
    over(out, body, fill(d));
    return out;
}

// The board's field on a picture of 880 x 880 layout pixels: a checker of
// tiles one board cell (103.5) wide round the centre, each shading from its
// top colour to its low colour (light and dark tiles alternate), with
// bevelled edges, a soft vignette towards the rim and rounded corners.
// `shade` (may be empty) is laid over each tile before its bevel.
inline Rgba boardField(double x, double y, uint32_t lightTop, uint32_t lightLow, uint32_t darkTop, uint32_t darkLow,
                       const std::function<void(Rgba&, double, double)>& shade = {}) {
    const double cell = 103.5, left = 440 - 4 * cell, top = 440 - 4 * cell;
    const int cx = static_cast<int>(std::floor((x - left) / cell)), cy = static_cast<int>(std::floor((y - top) / cell));
    const double fx = x - left - cx * cell, fy = y - top - cy * cell;
    const bool dark = ((cx + cy) & 1) != 0;
    Rgba c = mix(rgb(dark ? darkTop : lightTop), rgb(dark ? darkLow : lightLow), fy / cell);
    if (shade) shade(c, x, y);
    // Bevel of each tile: light on the top left, shade on the bottom right.
    const double edge = std::min(std::min(fx, fy), std::min(cell - fx, cell - fy));
    if (edge < 3) over(c, fx < fy ? rgb(0xFFFFFF, 0.10) : rgb(0x000000, 0.25), 1);
    // A soft vignette towards the rim.
    const double d = roundedBox(x, y, 440, 440, 440, 440, 30);
    over(c, rgb(0x000000, 0.35), std::clamp(1 + d / 60, 0.0, 1.0));
    c.a = fill(d);
    return c;
}

// False, with a line on standard error, when the file cannot be written.
inline bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
    return false;
}

// Reads a PNG as straight RGBA rows from the top. False, with a line on
// standard error, when the file cannot be read.
inline bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) != 0) {
        image.format = PNG_FORMAT_RGBA;
        rgba.assign(PNG_IMAGE_SIZE(image), 0);
        if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0) {
            width = static_cast<int>(image.width);
            height = static_cast<int>(image.height);
            return true;
        }
    }
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
}

using Shader = std::function<Rgba(double x, double y)>;

// Renders a shader of pixel coordinates into `out` at (ox, oy) of a sheet
// `stride` wide, with samples x samples samples a pixel.
inline void render(std::vector<uint8_t>& out, int stride, int ox, int oy, int width, int height, int samples,
                   const Shader& shade) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgba c = shade(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const double n = samples * samples;
            uint8_t* p = &out[(static_cast<size_t>(oy + y) * stride + ox + x) * 4];
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / n);
        }
}

// One picture on its own sheet, `samples` x `samples` samples a pixel.
inline bool writePicture(const std::filesystem::path& path, int width, int height, int samples, const Shader& shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    render(pixels, width, 0, 0, width, height, samples, shade);
    return writePng(path.string(), width, height, pixels);
}

struct AtlasPicture {
    std::string name;
    int width, height;
    Shader shade;
};

// Copies the outer pixels of the picture at (x, y) `bleed` pixels out into
// the gap around it, so that filtering at its edges samples its own colours
// (pictures drawn edge to edge, like the tiles of a plate, show no seam).
inline void bleedEdges(std::vector<uint8_t>& pixels, int stride, int rows, int x, int y, int width, int height,
                       int bleed) {
    auto at = [&](int px, int py) { return &pixels[(static_cast<size_t>(py) * stride + px) * 4]; };
    for (int py = std::max(0, y - bleed); py < std::min(rows, y + height + bleed); ++py)
        for (int px = std::max(0, x - bleed); px < std::min(stride, x + width + bleed); ++px) {
            if (px >= x && px < x + width && py >= y && py < y + height) continue;
            const uint8_t* from = at(std::clamp(px, x, x + width - 1), std::clamp(py, y, y + height - 1));
            std::copy(from, from + 4, at(px, py));
        }
}

// Where pictures of `sizes` go in rows on a sheet `sheetWidth` wide, 4
// pixels apart, and the power of two high that holds them.
struct AtlasPlan {
    std::vector<std::pair<int, int>> places;
    int height = 1;
};

inline AtlasPlan planAtlas(int sheetWidth, const std::vector<std::pair<int, int>>& sizes, int gap) {
    AtlasPlan plan;
    int x = gap, y = gap, row = 0;
    for (const auto& [width, height] : sizes) {
        if (x + width + gap > sheetWidth) x = gap, y += row + gap, row = 0;
        plan.places.emplace_back(x, y);
        x += width + gap;
        row = std::max(row, height);
    }
    while (plan.height < y + row + gap) plan.height *= 2;
    return plan;
}

// Writes a drawn sheet as <stem>.png and its list <stem>.txt.
inline bool writeAtlasSheet(const std::filesystem::path& folder, const std::string& stem, int sheetWidth,
                            int sheetHeight, const std::vector<uint8_t>& pixels, const std::string& list) {
    if (!writePng((folder / (stem + ".png")).string(), sheetWidth, sheetHeight, pixels)) return false;
    FILE* file = std::fopen((folder / (stem + ".txt")).string().c_str(), "wb");
    const bool ok = file && std::fwrite(list.data(), 1, list.size(), file) == list.size();
    if (file && std::fclose(file) != 0) return false;
    return ok;
}

inline std::string atlasLine(const std::string& name, std::pair<int, int> place, int width, int height) {
    return name + "," + std::to_string(place.first) + "," + std::to_string(place.second) + "," + std::to_string(width) +
           "," + std::to_string(height) + ",0,0,0,0\n";
}

// The pictures in rows on a sheet `sheetWidth` wide (its height the power of
// two that holds them), 4 x 4 samples a pixel: <stem>.png and <stem>.txt.
// `bleed` (at most 2) repeats each picture's edge pixels into its gap.
inline bool writeAtlas(const std::filesystem::path& folder, const std::string& stem, int sheetWidth,
                       const std::vector<AtlasPicture>& list, int bleed = 0) {
    constexpr int kGap = 4;
    std::vector<std::pair<int, int>> sizes;
    for (const AtlasPicture& p : list) sizes.emplace_back(p.width, p.height);
    const AtlasPlan plan = planAtlas(sheetWidth, sizes, kGap);
    std::vector<uint8_t> pixels(static_cast<size_t>(sheetWidth) * plan.height * 4, 0);
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto [x, y] = plan.places[i];
        render(pixels, sheetWidth, x, y, list[i].width, list[i].height, 4, list[i].shade);
        if (bleed > 0)
            bleedEdges(pixels, sheetWidth, plan.height, x, y, list[i].width, list[i].height, std::min(bleed, kGap / 2));
        text += atlasLine(list[i].name, plan.places[i], list[i].width, list[i].height);
    }
    return writeAtlasSheet(folder, stem, sheetWidth, plan.height, pixels, text);
}

// A picture drawn already: straight RGBA rows from the top.
struct AtlasFrame {
    std::string name;
    int width, height;
    std::vector<uint8_t> rgba;
};

// Like writeAtlas, for pictures drawn already.
inline bool writeAtlasFrames(const std::filesystem::path& folder, const std::string& stem, int sheetWidth,
                             const std::vector<AtlasFrame>& list) {
    constexpr int kGap = 4;
    std::vector<std::pair<int, int>> sizes;
    for (const AtlasFrame& f : list) sizes.emplace_back(f.width, f.height);
    const AtlasPlan plan = planAtlas(sheetWidth, sizes, kGap);
    std::vector<uint8_t> pixels(static_cast<size_t>(sheetWidth) * plan.height * 4, 0);
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto [x, y] = plan.places[i];
        for (int row = 0; row < list[i].height; ++row)
            std::copy_n(&list[i].rgba[static_cast<size_t>(row) * list[i].width * 4], list[i].width * 4,
                        &pixels[(static_cast<size_t>(y + row) * sheetWidth + x) * 4]);
        text += atlasLine(list[i].name, plan.places[i], list[i].width, list[i].height);
    }
    return writeAtlasSheet(folder, stem, sheetWidth, plan.height, pixels, text);
}

}  // namespace artkit
