// Draws the two pictures of the "store" folder that the window uses:
//   cursor.cur  the game's pointer, a gold arrow with a dark outline, 48 x 48
//   back.bmp    the splash painted before the first frame: a night-blue
//               gradient with a faceted gem, 1280 x 720, 8-bit palette, RLE8
// Usage: make_cursor_splash <output folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kiln/src/app/ByteOrder.h"
#include "platform/win32/Cursor.h"

namespace {

// Corners are in pixel coordinates with y growing downwards. A Polygon closes itself: the last
// corner joins the first, so the first must not be repeated at the end.
struct Point {
    double x, y;
};
using Polygon = std::vector<Point>;

// Even-odd test: a ray runs to the right from the point, and each edge it crosses flips the
// answer. The half-open comparison of the y values counts a corner shared by two edges once and
// skips horizontal edges, which also keeps the division away from zero. An empty polygon gives
// false.
bool inside(const Polygon& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Projects the point on each edge, clamps the projection to the edge's two ends and keeps the
// shortest distance. The result has no sign, so a caller has to ask inside() which side the point
// lies on. Neighbouring corners must differ, as a zero-length edge would divide by zero.
double distanceToEdges(const Polygon& poly, double x, double y) {
    double best = 1e9;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[j];
        const Point& b = poly[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        const double px = a.x + t * dx - x, py = a.y + t * dy - y;
        best = std::min(best, std::sqrt(px * px + py * py));
    }
    return best;
}

// ---------------------------------------------------------------- cursor

win32::CursorImage drawCursor() {
    constexpr int kSize = 48;
    constexpr double kScale = 2.1, kOffset = 3.0, kOutline = 2.0;
    // The tip is the origin, so after scaling it lands on the offset (3, 3), which is also the
    // hotspot. The lowest corner reaches 20 * 2.1 + 3 = 45, and the outline adds 2, which still
    // fits in 48 rows. A larger scale or offset would cut the arrow off.
    const Polygon unit = {{0, 0}, {0, 17}, {4.2, 13.2}, {7.2, 20}, {10, 18.8}, {7.1, 12.2}, {12.5, 12.2}};
    Polygon arrow;
    for (const Point& p : unit) arrow.push_back({kOffset + p.x * kScale, kOffset + p.y * kScale});

    win32::CursorImage image;
    image.width = kSize;
    image.height = kSize;
    image.hotspotX = static_cast<int>(kOffset);
    image.hotspotY = static_cast<int>(kOffset);
    image.pixels.resize(static_cast<size_t>(kSize) * kSize);
    // Each pixel is tested at 4 x 4 points, and the share of covered points becomes its alpha,
    // which smooths the slanted edges.
    constexpr int kSamples = 4;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    if (inside(arrow, px, py)) {
                        // Gold, lighter at the tip, with a bright rim just inside the outline.
                        const double t = std::clamp((py - kOffset) / (20 * kScale), 0.0, 1.0);
                        const bool rim = distanceToEdges(arrow, px, py) < 1.2;
                        r += rim ? 255 : 255 - 8 * t;
                        g += rim ? 246 : 226 - 70 * t;
                        b += rim ? 200 : 120 - 80 * t;
                        a += 1;
                    } else if (distanceToEdges(arrow, px, py) <= kOutline) {
                        r += 58;
                        g += 36;
                        b += 18;
                        a += 1;
                    }
                }
            }
            const double n = kSamples * kSamples;
            uint32_t pixel = 0;
            // Colour is averaged over the covered samples only, while alpha is taken over all 16,
            // so edge pixels don't darken. With 4 outline samples, alpha is 64 and the colour
            // stays 58, 36, 18. Uncovered pixels stay 0, and the test also avoids dividing by
            // zero.
            if (a > 0) {
                const auto channel = [&](double sum) { return static_cast<uint32_t>(std::lround(sum / a)); };
                pixel = (static_cast<uint32_t>(std::lround(255 * a / n)) << 24) | (channel(r) << 16) |
                        (channel(g) << 8) | channel(b);
            }
            image.pixels[y * kSize + x] = pixel;
        }
    }
    return image;
}

// ---------------------------------------------------------------- splash

std::vector<uint8_t> drawSplash() {
    constexpr int kWidth = 1280, kHeight = 720, kGradientLevels = 128;
    // Palette: 0..127 the background from top to bottom, then the gem's tones.
    std::array<uint32_t, 256> palette{};
    for (int i = 0; i < kGradientLevels; ++i) {
        const double t = i / double(kGradientLevels - 1);
        const auto mix = [t](int top, int bottom) {
            return static_cast<uint32_t>(std::lround(top + (bottom - top) * t));
        };
        palette[i] = (mix(0x0B, 0x1E) << 16) | (mix(0x16, 0x3A) << 8) | mix(0x33, 0x5F);
    }
    const uint32_t tones[] = {0x7FF0E8, 0x3FC8D8, 0x58D8E0, 0x2A9EC0, 0x1F7CA8, 0x16608C, 0xF4FFFF};
    constexpr int kGem = 128;
    for (int i = 0; i < 7; ++i) palette[kGem + i] = tones[i];

    // The tone is an offset into the gem's part of the palette, 0 to 6. Facets are painted in list
    // order, so the small highlight must stay last to lie over the others.
    struct Facet {
        Polygon shape;
        int tone;
    };
    const std::vector<Facet> facets = {
        {{{560, 300}, {600, 300}, {575, 340}, {520, 340}}, 2},
        {{{600, 300}, {680, 300}, {705, 340}, {575, 340}}, 0},
        {{{680, 300}, {720, 300}, {760, 340}, {705, 340}}, 3},
        {{{520, 340}, {575, 340}, {640, 460}}, 4},
        {{{575, 340}, {705, 340}, {640, 460}}, 1},
        {{{705, 340}, {760, 340}, {640, 460}}, 5},
        {{{612, 305}, {646, 305}, {602, 330}}, 6},
    };

    // Rows bottom-up, each as runs of one index (RLE8 encoded mode).
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row(kWidth);
    for (int y = kHeight - 1; y >= 0; --y) {
        // Integer scaling maps row 0 to level 0 and row 719 to level 127; row 360 gives 360 * 127
        // / 719 = 63.
        const auto level = static_cast<uint8_t>(y * (kGradientLevels - 1) / (kHeight - 1));
        for (int x = 0; x < kWidth; ++x) {
            row[x] = level;
            // This box bounds the corners of all the facets and spares the rest of the picture the
            // polygon tests. A facet moved or enlarged beyond it would be clipped.
            if (y >= 300 && y < 460 && x >= 520 && x < 760)
                for (const Facet& f : facets)
                    if (inside(f.shape, x + 0.5, y + 0.5)) row[x] = static_cast<uint8_t>(kGem + f.tone);
        }
        for (int x = 0; x < kWidth;) {
            // A run's length is stored in one byte, hence the limit of 255, and it starts at 1
            // because a zero count marks an escape code. A plain background row becomes five runs
            // of 255 and one of 5.
            int run = 1;
            while (x + run < kWidth && run < 255 && row[x + run] == row[x]) ++run;
            pixels.push_back(static_cast<uint8_t>(run));
            pixels.push_back(row[x]);
            x += run;
        }
        pixels.push_back(0);  // end of line
        pixels.push_back(0);
    }
    pixels.push_back(0);  // end of bitmap
    pixels.push_back(1);

    // File header, info header and palette, 1078 bytes together: this is where the pixel data
    // starts. The fields below must keep their order and widths to match it.
    constexpr uint32_t kHeaders = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    kiln::appendLE32(out, kHeaders + static_cast<uint32_t>(pixels.size()));
    kiln::appendLE32(out, 0);
    kiln::appendLE32(out, kHeaders);
    kiln::appendLE32(out, 40);
    kiln::appendLE32(out, kWidth);
    // A positive height declares the rows bottom-up, matching the order in which they were encoded
    // above.
    kiln::appendLE32(out, kHeight);
    kiln::appendLE16(out, 1);
    kiln::appendLE16(out, 8);
    kiln::appendLE32(out, 1);  // RLE8
    // The compressed size has to be given here, since it can't be worked out from width and
    // height.
    kiln::appendLE32(out, static_cast<uint32_t>(pixels.size()));
    kiln::appendLE32(out, 2835);
    kiln::appendLE32(out, 2835);
    kiln::appendLE32(out, 256);
    kiln::appendLE32(out, 0);
    for (uint32_t c : palette) kiln::appendLE32(out, c);  // blue, green, red, 0
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code keeps this from throwing; a folder that couldn't be made shows up when the
    // files fail to open.
    std::filesystem::create_directories(folder, ec);
    if (!writeFile(folder / "cursor.cur", win32::writeCursorFile(drawCursor())) ||
        !writeFile(folder / "back.bmp", drawSplash())) {
        (void)std::fprintf(stderr, "make_cursor_splash: can't write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
