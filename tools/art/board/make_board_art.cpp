// Draws the textures of the working folder's "textures" folder:
//   gem.png     a faceted sapphire, 128 x 128 RGBA: an octagonal table in a
//               crown of eight facets lit from the top left, a soft highlight,
//               smooth edges on a transparent ground
//   chips.png   the seven colour chips drawn the same way, the iron chip (a
//               riveted steel gem), the artifact part (a sandstone gem), the
//               glow masks ("specular_" + the chip's name: the chip's facets
//               in pale light, brightened where the pointer's glow falls) and
//               the crystal marks ("jewel_" + the chip's name: a small blue
//               crystal at the chip's lower right), 128 x 128 each, in a
//               1024 x 512 sheet (eight to a row)
//   chips.txt   the sheet's atlas list: name,x,y,width,height and four zero margins
//   coin.png    the coin's eleven frames "chip_gold_001.png" ... "chip_gold_011.png"
//   coin.txt    (a gold coin whose shine sweeps across it), 128 x 128 each, the
//               coin tray "tab.png" (a polished wooden plate with a gold rim,
//               160 x 92) and the tray's chute "animation0000.png" ...
//               "animation0024.png" (a gold arch, dark at rest, flaring up and
//               fading over the frames, 160 x 84 each), in a 1024 x 1024
//               sheet, and its atlas list
//   cursor_glow.png  the pointer's glow: a soft white spot, 512 x 512
//   light_wave.png   the light sweep: a slanted band of light, 512 x 1024
// Usage: make_board_art <output folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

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

constexpr int kSamples = 4;  // per side, for smooth edges

// A sample where the art is: opaque.
artkit::Rgba opaque(const Rgb& c) {
    return {c.r, c.g, c.b, 1};
}

// Draws one gem of `size` pixels into an RGBA sheet `sheetWidth` pixels wide, top left at (left, top).
void drawGem(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int size, const Palette& palette) {
    artkit::render(pixels, sheetWidth, left, top, size, size, kSamples, [&](double px, double py) {
        const double x = px / size, y = py / size;
        Rgb c;
        if (!gemSample(x, y, palette, &c)) return artkit::Rgba{};
        // A soft highlight on the table's upper left.
        const double hx = (x - 0.40) / 0.13, hy = (y - 0.36) / 0.07;
        const double glow = std::exp(-(hx * hx + hy * hy));
        return opaque(mix(c, Rgb{1, 1, 1}, 0.75 * glow));
    });
}

// Riveted steel: the gem in cool grey with four rivets between its facets.
void drawIron(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int size) {
    drawGem(pixels, sheetWidth, left, top, size, Palette{{0.16, 0.18, 0.21}, {0.44, 0.48, 0.53}, {0.82, 0.86, 0.9}});
    const double rivets[4][2] = {{0.5, 0.17}, {0.83, 0.5}, {0.5, 0.83}, {0.17, 0.5}};
    for (const auto& r : rivets) {
        const int cx = left + static_cast<int>(r[0] * size), cy = top + static_cast<int>(r[1] * size);
        const int radius = size / 18;
        for (int y = -radius - 1; y <= radius + 1; ++y)
            for (int x = -radius - 1; x <= radius + 1; ++x) {
                const double d = std::hypot(x, y);
                if (d > radius + 0.5) continue;
                const double lit = std::clamp(0.5 - (x + y) / (2.8 * radius), 0.0, 1.0);
                const auto v = static_cast<uint8_t>(std::lround(70 + 170 * lit));
                uint8_t* p = &pixels[(static_cast<size_t>(cy + y) * sheetWidth + cx + x) * 4];
                p[0] = v;
                p[1] = v;
                p[2] = static_cast<uint8_t>(std::min(255, v + 10));
                p[3] = 255;
            }
    }
}

// A small crystal at the lower right of a chip: a pale blue diamond with a lit facet.
void drawCrystalMark(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int size) {
    const double cx = 0.7, cy = 0.69, rx = 0.12, ry = 0.16;
    artkit::render(pixels, sheetWidth, left, top, size, size, kSamples, [&](double px, double py) {
        const double x = px / size - cx, y = py / size - cy;
        const double edge = std::fabs(x) / rx + std::fabs(y) / ry;
        if (edge > 1.0) return artkit::Rgba{};
        Rgb c = edge > 0.8 ? Rgb{0.1, 0.3, 0.6} : (x < 0) == (y < 0) ? Rgb{0.55, 0.85, 1.0} : Rgb{0.25, 0.6, 0.95};
        if (x < 0 && y < 0 && edge <= 0.8) c = mix(c, Rgb{1, 1, 1}, 0.5);
        return opaque(c);
    });
}

// A gold coin, its shine a band at `shine` (0 the left edge, 1 the right).
void drawCoin(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int size, double shine) {
    const Rgb deep{0.55, 0.33, 0.04}, body{0.93, 0.7, 0.16}, pale{1.0, 0.93, 0.55};
    artkit::render(pixels, sheetWidth, left, top, size, size, kSamples, [&](double px, double py) {
        const double x = px / size - 0.5, y = py / size - 0.5;
        const double d = std::hypot(x, y);
        if (d > 0.42) return artkit::Rgba{};
        const double lit = std::clamp(0.5 - (x + y) * 1.2, 0.0, 1.0);
        Rgb c = mix(mix(deep, body, 0.6), pale, lit * 0.7);
        if (d > 0.36)
            c = mix(body, deep, (d - 0.36) / 0.06 * 0.8);  // the rim
        else if (d > 0.31)
            c = mix(c, pale, 0.35);  // the raised ring
        // The star in the middle.
        const double a = std::atan2(y, x), star = 0.14 + 0.08 * std::cos(5 * a);
        if (d < star) c = mix(c, (x + y) < 0 ? pale : deep, 0.45);
        const double band = (x + 0.5) - shine + y * 0.4;
        return opaque(mix(c, Rgb{1, 1, 0.92}, 0.8 * std::exp(-band * band / 0.004)));
    });
}

// Light for the additive overlays: white scaled by `level`, opaque, black where there is none.
void putLight(std::vector<uint8_t>& pixels, int width, int x, int y, double level) {
    const auto v = static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = v;
    p[1] = v;
    p[2] = v;
    p[3] = 255;
}

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) return false;
    if (!ok) std::fprintf(stderr, "make_board_art: cannot write %s\n", path.c_str());
    return ok;
}

std::string atlasLine(const std::string& name, int left, int top, int width, int height) {
    return name + "," + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height) + ",0,0,0,0\n";
}

std::string atlasLine(const std::string& name, int left, int top, int size) {
    return atlasLine(name, left, top, size, size);
}

// Inside a rounded rectangle of half sizes (hw, hh) and corner radius r, centred on the origin.
bool inRoundedBox(double x, double y, double hw, double hh, double r) {
    const double qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) <= r;
}

// The coin tray: a polished wooden plate with a gold rim, a dark slot along
// its top edge and a soft sheen, `width` x `height` pixels at (left, top).
void drawTray(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int width, int height) {
    const Rgb woodDeep{0.24, 0.11, 0.04}, wood{0.52, 0.27, 0.1}, woodPale{0.74, 0.46, 0.22};
    const Rgb goldDeep{0.55, 0.33, 0.04}, gold{0.93, 0.7, 0.16}, goldPale{1.0, 0.93, 0.55};
    const double hw = width / 2.0 - 1, hh = height / 2.0 - 1;
    artkit::render(pixels, sheetWidth, left, top, width, height, kSamples, [&](double px, double py) {
        const double x = px - width / 2.0, y = py - height / 2.0;
        if (!inRoundedBox(x, y, hw, hh, 18)) return artkit::Rgba{};
        const double v = (y + hh) / (2 * hh);  // 0 top, 1 bottom
        if (!inRoundedBox(x, y, hw - 6, hh - 6, 13)) {
            // The rim: gold, lit from above.
            return opaque(mix(mix(goldPale, goldDeep, v), gold, 0.35));
        }
        // The plate: wood grain in gentle bands, darker below.
        const double grain = 0.5 + 0.5 * std::sin(y * 0.55 + std::sin(x * 0.06) * 2.2);
        Rgb c = mix(mix(woodPale, wood, v), woodDeep, v * 0.5);
        c = mix(c, woodDeep, grain * 0.18);
        // The slot the coins drop through, near the top edge.
        if (inRoundedBox(x, y + hh - 19, hw - 26, 5, 5))
            c = mix(Rgb{0.05, 0.02, 0.01}, woodDeep, std::clamp((y + hh - 19 + 5) / 10, 0.0, 1.0));
        // A sheen across the upper half.
        const double sheen = std::exp(-std::pow((y + hh * 0.35) / (hh * 0.25), 2));
        return opaque(mix(c, Rgb{1, 0.9, 0.7}, 0.22 * sheen));
    });
}

// The tray's chute: a gold arch over the slot whose glow `flash` (0 at rest,
// 1 brightest) lights its inside and spills a halo around it.
void drawChute(std::vector<uint8_t>& pixels, int sheetWidth, int left, int top, int width, int height, double flash) {
    const Rgb goldDeep{0.5, 0.3, 0.04}, gold{0.93, 0.7, 0.16}, goldPale{1.0, 0.93, 0.55};
    const double rx = width / 2.0 - 10, ry = height - 12.0;  // the arch's outer half-ellipse, base at the bottom
    artkit::render(pixels, sheetWidth, left, top, width, height, kSamples, [&](double px, double py) {
        const double x = px - width / 2.0;
        const double y = height - py;  // up from the base
        const double e = std::hypot(x / rx, y / ry);
        if (e <= 1.0 && e >= 0.8) {
            // The arch band, lit on its upper left.
            const double lit = std::clamp(0.55 - x / (2 * rx) + y / (2 * ry), 0.0, 1.0);
            const Rgb c = mix(mix(goldDeep, gold, 0.5 + 0.5 * (1 - std::fabs(e - 0.9) / 0.1)), goldPale, lit * 0.6);
            return opaque(mix(c, Rgb{1, 1, 0.9}, flash * 0.5));
        }
        if (e < 0.8) {
            // The mouth: dark at rest, filled with warm light when it flashes.
            const Rgb dark{0.12, 0.06, 0.02};
            const Rgb light = mix(Rgb{1.0, 0.78, 0.3}, Rgb{1, 1, 0.85}, std::clamp(1 - e, 0.0, 1.0));
            const Rgb c = mix(dark, light, flash);
            return artkit::Rgba{c.r, c.g, c.b, 0.85 + 0.15 * flash};
        }
        // The halo around the arch while it flashes.
        const double halo = flash * std::exp(-(e - 1.0) * (e - 1.0) / 0.02);
        return artkit::Rgba{1.0, 0.85, 0.4, halo * 0.8};
    });
}

using artkit::writePng;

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
        std::fprintf(stderr, "usage: make_board_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    constexpr int kSize = 128;
    std::vector<uint8_t> gem(static_cast<size_t>(kSize) * kSize * 4, 0);
    drawGem(gem, kSize, 0, 0, kSize, Palette{{0.05, 0.16, 0.48}, {0.16, 0.42, 0.86}, {0.55, 0.78, 1.0}});
    if (!writePng((folder / "gem.png").string(), kSize, kSize, gem)) return 1;

    constexpr int kSheetWidth = 1024, kSheetHeight = 512, kPerRow = kSheetWidth / kSize;
    std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * kSheetHeight * 4, 0);
    std::string atlas;
    int index = 0;
    auto nextSlot = [&](const std::string& name, int& left, int& top) {
        left = (index % kPerRow) * kSize;
        top = (index / kPerRow) * kSize;
        atlas += atlasLine(name, left, top, kSize);
        ++index;
    };
    // A chip's art sits in the middle of its slot, small enough that
    // neighbouring chips on the board do not touch.
    constexpr int kInset = 14, kArt = kSize - 2 * kInset;
    int left = 0, top = 0;
    for (const Chip& chip : kChips) {
        nextSlot(chip.name, left, top);
        drawGem(sheet, kSheetWidth, left + kInset, top + kInset, kArt, paletteOf(chip.rgb));
    }
    nextSlot("iron.png", left, top);
    drawIron(sheet, kSheetWidth, left + kInset, top + kInset, kArt);
    nextSlot("artifact_part.png", left, top);
    drawGem(sheet, kSheetWidth, left + kInset, top + kInset, kArt,
            Palette{{0.36, 0.24, 0.12}, {0.72, 0.56, 0.34}, {0.95, 0.86, 0.66}});
    // The glow masks: the chip's facets in pale light of its own tint.
    for (const Chip& chip : kChips) {
        nextSlot(std::string("specular_") + chip.name, left, top);
        const Palette p = paletteOf(chip.rgb);
        drawGem(sheet, kSheetWidth, left + kInset, top + kInset, kArt,
                Palette{mix(p.mid, Rgb{1, 1, 1}, 0.2), mix(p.pale, Rgb{1, 1, 1}, 0.5), Rgb{1, 1, 1}});
    }
    nextSlot("specular_iron.png", left, top);
    drawGem(sheet, kSheetWidth, left + kInset, top + kInset, kArt,
            Palette{{0.3, 0.32, 0.36}, {0.65, 0.68, 0.72}, {1, 1, 1}});
    for (const Chip& chip : kChips) {
        nextSlot(std::string("jewel_") + chip.name, left, top);
        drawCrystalMark(sheet, kSheetWidth, left, top, kSize);
    }
    nextSlot("jewel_iron.png", left, top);
    drawCrystalMark(sheet, kSheetWidth, left, top, kSize);
    if (!writePng((folder / "chips.png").string(), kSheetWidth, kSheetHeight, sheet)) return 1;
    if (!writeText((folder / "chips.txt").string(), atlas)) return 1;

    // The coin's frames: the shine crosses from the left edge to the right.
    constexpr int kCoinSheet = 1024, kCoinFrames = 11;
    std::vector<uint8_t> coins(static_cast<size_t>(kCoinSheet) * kCoinSheet * 4, 0);
    std::string coinAtlas;
    for (int frame = 0; frame < kCoinFrames; ++frame) {
        const int x = (frame % 4) * kSize, y = (frame / 4) * kSize;
        drawCoin(coins, kCoinSheet, x + kInset, y + kInset, kArt, -0.1 + 1.2 * frame / (kCoinFrames - 1));
        char name[32];
        std::snprintf(name, sizeof name, "chip_gold_0%.2d.png", frame + 1);
        coinAtlas += atlasLine(name, x, y, kSize);
    }
    // The tray beside the coins, the chute's frames below them, five to a row.
    constexpr int kTrayWidth = 160, kTrayHeight = 92, kChuteHeight = 84, kChuteFrames = 25;
    drawTray(coins, kCoinSheet, 512, 0, kTrayWidth, kTrayHeight);
    coinAtlas += atlasLine("tab.png", 512, 0, kTrayWidth, kTrayHeight);
    for (int frame = 0; frame < kChuteFrames; ++frame) {
        const int x = (frame % 5) * (kTrayWidth + 8), y = 384 + (frame / 5) * (kChuteHeight + 8);
        // Frame 0 rests; the flash flares at once and dies away over the rest.
        const double t = frame / static_cast<double>(kChuteFrames - 1);
        const double flash = frame == 0 ? 0.0 : std::pow(1.0 - t, 1.5) * std::min(1.0, frame / 3.0);
        drawChute(coins, kCoinSheet, x, y, kTrayWidth, kChuteHeight, flash);
        char name[32];
        std::snprintf(name, sizeof name, "animation00%.2d.png", frame);
        coinAtlas += atlasLine(name, x, y, kTrayWidth, kChuteHeight);
    }
    if (!writePng((folder / "coin.png").string(), kCoinSheet, kCoinSheet, coins)) return 1;
    if (!writeText((folder / "coin.txt").string(), coinAtlas)) return 1;

    // The pointer's glow: bright in the middle, none at the edges.
    constexpr int kGlow = 512;
    std::vector<uint8_t> glow(static_cast<size_t>(kGlow) * kGlow * 4, 0);
    for (int y = 0; y < kGlow; ++y)
        for (int x = 0; x < kGlow; ++x) {
            const double d = std::hypot(x + 0.5 - kGlow / 2.0, y + 0.5 - kGlow / 2.0) / (kGlow / 2.0);
            putLight(glow, kGlow, x, y, d >= 1 ? 0 : std::pow(1 - d, 2.2) * 0.85);
        }
    if (!writePng((folder / "cursor_glow.png").string(), kGlow, kGlow, glow)) return 1;

    // The light sweep: a soft slanted band down the middle, black at the edges.
    constexpr int kWaveWidth = 512, kWaveHeight = 1024;
    std::vector<uint8_t> wave(static_cast<size_t>(kWaveWidth) * kWaveHeight * 4, 0);
    for (int y = 0; y < kWaveHeight; ++y)
        for (int x = 0; x < kWaveWidth; ++x) {
            const double across = (x + 0.5 - kWaveWidth / 2.0) + (y + 0.5 - kWaveHeight / 2.0) * 0.25;
            const double fade = std::clamp(std::min(x, kWaveWidth - 1 - x) / 16.0, 0.0, 1.0);
            putLight(wave, kWaveWidth, x, y, 0.7 * std::exp(-across * across / 900.0) * fade);
        }
    if (!writePng((folder / "light_wave.png").string(), kWaveWidth, kWaveHeight, wave)) return 1;
    return 0;
}
