// Draws the textures of the working folder's "textures" folder:
//   gem.png     a faceted sapphire, 128 x 128 RGBA: an octagonal table in a
//               crown of eight facets lit from the top left, a soft highlight,
//               smooth edges on a transparent ground
//   chips.png   the seven colour chips drawn the same way, 128 x 128 each, in
//               a 512 x 256 sheet (four to a row)
//   chips.txt   the sheet's atlas list: name,x,y,width,height and four zero margins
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

// The three tones of a gem: its shadowed, body and lit colour.
struct Palette {
    Rgb deep, mid, pale;
};

// The tones of a gem of body colour 0xRRGGBB.
Palette paletteOf(uint32_t rgb) {
    const Rgb body{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    return {mix(body, Rgb{0, 0, 0}, 0.6), mix(body, Rgb{0, 0, 0}, 0.12), mix(body, Rgb{1, 1, 1}, 0.55)};
}

// The colour and coverage of the gem at (x, y) in unit coordinates.
bool gemSample(double x, double y, const Palette& palette, Rgb* out) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double distance = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double outer = octagonRadius(0.46, angle);
    if (distance > outer) return false;
    const Rgb &deep = palette.deep, &mid = palette.mid, &pale = palette.pale;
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

// Draws one gem of `size` pixels into an RGBA sheet `sheetWidth` pixels wide, top left at (left, top).
void drawGem(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int size, const Palette& palette) {
    constexpr int kSamples = 4;  // per side, for smooth edges
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) / size;
                    const double y = (py + (sy + 0.5) / kSamples) / size;
                    Rgb c;
                    if (!gemSample(x, y, palette, &c)) continue;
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
            uint8_t* p = &pixels[(static_cast<size_t>(top + py) * sheetWidth + left + px) * 4];
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            p[0] = byte(sum.r / covered);
            p[1] = byte(sum.g / covered);
            p[2] = byte(sum.b / covered);
            p[3] = byte(static_cast<double>(covered) / (kSamples * kSamples));
        }
    }
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_textures: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// The colour chips by picture name, with their body colours.
struct Chip {
    const char* name;
    uint32_t rgb;
};
constexpr Chip kChips[] = {{"red.png", 0xF41928},    {"blue.png", 0x27D5D8},   {"green.png", 0x4EDE46},
                           {"orange.png", 0xFFB628}, {"purple.png", 0xF319FF}, {"yellow.png", 0xFFF721},
                           {"white.png", 0xD6D7BC}};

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
    std::vector<uint8_t> gem(static_cast<size_t>(kSize) * kSize * 4, 0);
    drawGem(gem, kSize, 0, 0, kSize, Palette{{0.05, 0.16, 0.48}, {0.16, 0.42, 0.86}, {0.55, 0.78, 1.0}});
    if (!writePng((folder / "gem.png").string(), kSize, kSize, gem)) return 1;

    constexpr int kSheetWidth = 512, kSheetHeight = 256, kPerRow = kSheetWidth / kSize;
    std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * kSheetHeight * 4, 0);
    std::string atlas;
    int index = 0;
    for (const Chip& chip : kChips) {
        const int left = (index % kPerRow) * kSize, top = (index / kPerRow) * kSize;
        drawGem(sheet, kSheetWidth, left, top, kSize, paletteOf(chip.rgb));
        atlas += std::string(chip.name) + "," + std::to_string(left) + "," + std::to_string(top) + "," +
                 std::to_string(kSize) + "," + std::to_string(kSize) + ",0,0,0,0\n";
        ++index;
    }
    if (!writePng((folder / "chips.png").string(), kSheetWidth, kSheetHeight, sheet)) return 1;
    const std::string atlasPath = (folder / "chips.txt").string();
    std::FILE* file = std::fopen(atlasPath.c_str(), "wb");
    if (!file || std::fwrite(atlas.data(), 1, atlas.size(), file) != atlas.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "make_textures: cannot write %s\n", atlasPath.c_str());
        return 1;
    }
    return 0;
}
