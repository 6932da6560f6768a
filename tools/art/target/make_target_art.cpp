// Draws the goal panels shown beside the board into the working folder's
// textures/ (sizes in pixels of the 1920 x 1080 layout):
//   target_<theme>.png/.txt  one atlas per bar panel, each with an empty
//                            vessel and its filled twin: ice (a frosted
//                            vial), archeology (a stone tablet), mosaic (a
//                            tiled frame), spring (a water flask), frog (a
//                            lily jar), score (a golden cup), coins (a coin
//                            jar) and sacred fire (a brazier)
//   target_mask.png          the sliding mask that reveals a fill from the
//                            bottom up: clear above a soft edge, opaque below
//   target_pairs.png/.txt    the memory cards, full and empty in four
//                            colours, and the split between them
//   target_snake.png/.txt    the snake gauge, empty and full
//   target_harvest_1.png/.txt  the artifact medallion: its dim back and the
//                            six pieces that light its parts
//   chip_harvest_1.png/.txt  the six pieces as they lie in the board, one
//                            chip-sized slab of earth each ("1.png" ...)
// Everything is drawn from signed distances with gradients, rims and a
// highlight, at 4 x 4 samples a pixel.
// Usage: make_target_art <working folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A colour with straight alpha, channels 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

Colour hex(uint32_t v, double a = 1) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, a};
}

Colour lerp(const Colour& p, const Colour& q, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Paints `top` over `base` with the given coverage.
void paint(Colour& base, const Colour& top, double coverage) {
    const double a = std::clamp(top.a * coverage, 0.0, 1.0);
    const double out = a + base.a * (1 - a);
    if (out <= 0) return;
    const double keep = base.a * (1 - a);
    base = {(top.r * a + base.r * keep) / out, (top.g * a + base.g * keep) / out, (top.b * a + base.b * keep) / out,
            out};
}

// Coverage of the inside of a distance field (negative inside), softened over `soft` pixels.
double inside(double d, double soft = 1.2) {
    return std::clamp(0.5 - d / soft, 0.0, 1.0);
}

double capsule(double x, double y, double cx, double cy, double halfW, double halfH, double radius) {
    const double qx = std::fabs(x - cx) - halfW + radius, qy = std::fabs(y - cy) - halfH + radius;
    return std::min(std::max(qx, qy), 0.0) + std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - radius;
}

double disc(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

// A five- or six-pointed star.
double starShape(double x, double y, double cx, double cy, double outer, double inner, int points) {
    const double angle = std::atan2(y - cy, x - cx) + kPi / 2, r = std::hypot(x - cx, y - cy);
    const double sector = 2 * kPi / points;
    const double t = std::fabs(std::fmod(angle + 20 * kPi, sector) / sector - 0.5) * 2;
    return r - (inner + (outer - inner) * t * t);
}

using Shade = std::function<Colour(double, double)>;

struct Sheet {
    int width, height;
    std::vector<uint8_t> rgba;
    Sheet(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    // Samples `shade` 4 x 4 per pixel over a box of the sheet.
    void draw(int left, int top, int w, int h, const Shade& shade) {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                double r = 0, g = 0, b = 0, a = 0;
                for (int s = 0; s < 16; ++s) {
                    const Colour c = shade(px + (s % 4 + 0.5) / 4, py + (s / 4 + 0.5) / 4);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
                uint8_t* out = &rgba[(static_cast<size_t>(top + py) * width + left + px) * 4];
                const auto byte = [](double v) {
                    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                };
                out[0] = byte(a > 0 ? r / a : 0);
                out[1] = byte(a > 0 ? g / a : 0);
                out[2] = byte(a > 0 ? b / a : 0);
                out[3] = byte(a / 16);
            }
    }

    bool save(const std::filesystem::path& path) const {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        if (png_image_write_to_file(&image, path.string().c_str(), 0, rgba.data(), 0, nullptr) != 0) return true;
        std::fprintf(stderr, "make_target_art: cannot write %s\n", path.string().c_str());
        return false;
    }
};

struct Entry {
    std::string name;
    int width, height;
    Shade shade;
};

// Packs the entries in rows into a 512-wide sheet and writes <stem>.png and
// the atlas list <stem>.txt (name,x,y,width,height,0,0,0,0 per line).
bool writeAtlas(const std::filesystem::path& folder, const std::string& stem, const std::vector<Entry>& entries) {
    constexpr int kSheetWidth = 512, kPad = 4;
    std::vector<std::pair<int, int>> at;
    int x = kPad, y = kPad, rowHeight = 0;
    for (const Entry& e : entries) {
        if (x + e.width + kPad > kSheetWidth) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        at.emplace_back(x, y);
        x += e.width + kPad;
        rowHeight = std::max(rowHeight, e.height);
    }
    int sheetHeight = 64;
    while (sheetHeight < y + rowHeight + kPad) sheetHeight *= 2;
    Sheet sheet(kSheetWidth, sheetHeight);
    std::string list;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        sheet.draw(at[i].first, at[i].second, e.width, e.height, e.shade);
        list += e.name + "," + std::to_string(at[i].first) + "," + std::to_string(at[i].second) + "," +
                std::to_string(e.width) + "," + std::to_string(e.height) + ",0,0,0,0\n";
    }
    if (!sheet.save(folder / (stem + ".png"))) return false;
    FILE* file = std::fopen((folder / (stem + ".txt")).string().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(list.data(), 1, list.size(), file) == list.size();
    return std::fclose(file) == 0 && written;
}

// ---- the bar panels --------------------------------------------------------------------------

// Every vessel is this size; the fill is revealed bottom-up by the mask.
constexpr int kBarW = 150, kBarH = 180;

// The colours of a vessel and what it is filled with.
struct Theme {
    uint32_t rimLight, rimDark;       // the vessel's rim
    uint32_t hollowTop, hollowLow;    // the empty inside
    uint32_t fillTop, fillLow;        // the contents
    uint32_t glow;                    // the contents' light
    int shape;                        // 0 vial, 1 tablet, 2 flask, 3 cup, 4 bowl
    int emblem;                       // 0 snowflake, 1 glyph, 2 tiles, 3 drop, 4 frog, 5 star, 6 coin, 7 flame
    double interiorTop, interiorLow;  // of the fill, fractions of the height from the centre
};

// The vessel's outline (negative inside) in pixels of the 150 x 180 picture.
double vessel(const Theme& t, double x, double y) {
    const double cx = kBarW / 2.0, cy = kBarH / 2.0;
    switch (t.shape) {
        case 1:  // a tablet with rounded top
            return capsule(x, y, cx, cy + 4, 54, 80, 26);
        case 2:  // a flask: round belly and a neck
            return std::min(disc(x, y, cx, cy + 22, 60), capsule(x, y, cx, cy - 50, 24, 38, 10));
        case 3:  // a cup: wide top narrowing towards its foot
        {
            const double w = 60 - std::max(0.0, (y - 40) * 0.22);
            return std::max(capsule(x, y, cx, cy + 2, 64, 82, 18), std::fabs(x - cx) - w);
        }
        case 4:  // a bowl on a short stem
            return std::min(capsule(x, y, cx, cy + 8, 62, 74, 40), capsule(x, y, cx, cy + 80, 30, 8, 6));
        default:  // a vial: a tall capsule
            return capsule(x, y, cx, cy, 46, 84, 40);
    }
}

// The emblem pressed into the contents (negative inside), centred at (cx, cy).
double emblem(int kind, double x, double y, double cx, double cy) {
    const double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
    switch (kind) {
        case 0: {  // snowflake: six thin spokes with a hub
            const double a = std::fmod(std::atan2(dy, dx) + 2 * kPi, kPi / 3) - kPi / 6;
            const double spoke = std::max(std::fabs(r * std::sin(a)) - 2.2, r - 22);
            return std::min(spoke, r - 5);
        }
        case 1:  // glyph: a ring with a bar
            return std::min(std::fabs(r - 15) - 3, std::max(std::fabs(dx) - 3, std::fabs(dy) - 20));
        case 2: {  // tiles: a 3 x 3 grid of little squares
            const double gx = std::fabs(std::fmod(dx + 60, 15) - 7.5), gy = std::fabs(std::fmod(dy + 60, 15) - 7.5);
            return std::max(std::max(gx, gy) - 5.5, std::max(std::fabs(dx), std::fabs(dy)) - 22);
        }
        case 3:  // drop
            return std::min(disc(x, y, cx, cy + 6, 13), std::max(std::fabs(dx) - (20 - (cy + 6 - y)) * 0.55, -dy - 20));
        case 4:  // frog's face: two eyes over a smile
            return std::min(std::min(disc(x, y, cx - 11, cy - 6, 7), disc(x, y, cx + 11, cy - 6, 7)),
                            std::max(std::fabs(disc(x, y, cx, cy - 2, 16)) - 2.5, -(dy - 6)));
        case 5:
            return starShape(x, y, cx, cy, 24, 10, 5);
        case 6:  // coin: a ring with a square hole
            return std::max(r - 20, -(std::max(std::fabs(dx), std::fabs(dy)) - 6));
        default: {  // flame: a round foot drawn up into a wavering tip
            const double t = std::clamp((dy + 30) / 38, 0.0, 1.0);
            const double width = 15 * std::pow(t, 0.7);
            const double body = std::max(std::fabs(dx - 5 * std::sin((1 - t) * 3.2)) - width, std::fabs(dy + 11) - 19);
            return std::min(body, disc(x, y, cx, cy + 8, 15));
        }
    }
}

Colour vesselPicture(const Theme& t, double x, double y, bool filled) {
    const double d = vessel(t, x, y);
    Colour c;
    // A soft shadow under the vessel.
    paint(c, hex(0x000000, 0.35), inside(d - 4, 8));
    // The rim, a band just inside the outline, lit from the top left.
    const double lit = std::clamp(0.5 - (x - kBarW / 2.0) / kBarW - (y - kBarH / 2.0) / kBarH, 0.0, 1.0);
    paint(c, lerp(hex(t.rimDark), hex(t.rimLight), lit), inside(d));
    const double hollow = d + 6;
    const double v = y / kBarH;
    paint(c, lerp(hex(t.hollowTop), hex(t.hollowLow), v), inside(hollow));
    if (filled) {
        const double top = kBarH * (0.5 + t.interiorTop), low = kBarH * (0.5 + t.interiorLow);
        const double band = std::max(hollow, std::max(top - y, y - low));
        Colour contents = lerp(hex(t.fillTop), hex(t.fillLow), (y - top) / std::max(1.0, low - top));
        // Light through the contents and a brighter core.
        paint(contents, hex(t.glow, 0.55), std::exp(-std::pow((x - kBarW / 2.0) / 30, 2)));
        paint(c, contents, inside(band));
        // The emblem in the middle of the contents, raised in its glow colour.
        const double e = emblem(t.emblem, x, y, kBarW / 2.0, kBarH / 2.0 + 8);
        paint(c, hex(t.glow, 0.85), inside(std::max(e, band)));
        paint(c, hex(0xFFFFFF, 0.5), inside(std::max(e + 1.5, band)) * 0.6);
    } else {
        // The emblem faintly etched into the empty vessel.
        const double e = emblem(t.emblem, x, y, kBarW / 2.0, kBarH / 2.0 + 8);
        paint(c, hex(t.rimLight, 0.22), inside(std::max(e, hollow)));
    }
    // The glass highlight: a long streak on the left and a dot on the right.
    const double streak = capsule(x, y, kBarW / 2.0 - 30, kBarH / 2.0 - 18, 5, 42, 5);
    paint(c, hex(0xFFFFFF, filled ? 0.45 : 0.30), inside(std::max(streak, hollow), 3));
    paint(c, hex(0xFFFFFF, 0.35), inside(std::max(disc(x, y, kBarW / 2.0 + 28, kBarH / 2.0 - 52, 5), hollow), 2));
    return c;
}

bool writeBar(const std::filesystem::path& folder, const std::string& stem, const std::string& empty,
              const std::string& full, const Theme& theme) {
    return writeAtlas(folder, stem,
                      {{empty, kBarW, kBarH, [theme](double x, double y) { return vesselPicture(theme, x, y, false); }},
                       {full, kBarW, kBarH, [theme](double x, double y) { return vesselPicture(theme, x, y, true); }}});
}

// The mask is 256 x 480 on the screen (its texture 8 x 512): clear above
// the edge, opaque below it. A fill 180 high slides over it from 0.7 of its
// height below the mask's centre up to 0.3 above, which moves the edge
// across the whole fill.
bool writeMask(const std::filesystem::path& folder) {
    Sheet sheet(8, 512);
    const double edge = (240.0 - 0.2 * kBarH) * 512.0 / 480.0;
    sheet.draw(0, 0, 8, 512, [edge](double, double y) {
        return Colour{1, 1, 1, std::clamp((y - edge) / 6 + 0.5, 0.0, 1.0)};
    });
    return sheet.save(folder / "target_mask.png");
}

// ---- the cards ---------------------------------------------------------------------------------

constexpr int kCardW = 96, kCardH = 128;

Shade card(uint32_t light, uint32_t deep, bool full) {
    return [=](double x, double y) {
        const double d = capsule(x, y, kCardW / 2.0, kCardH / 2.0, 44, 60, 12);
        Colour c;
        paint(c, hex(0x000000, 0.3), inside(d - 3, 6));
        paint(c, lerp(hex(0xF4E2B0), hex(0x8A6428), y / kCardH), inside(d));
        const double face = d + 5;
        if (full) {
            paint(c, lerp(hex(light), hex(deep), y / kCardH), inside(face));
            // A cut gem in the middle of the card.
            const double gem = std::max(std::fabs(x - kCardW / 2.0) * 0.9 + std::fabs(y - kCardH / 2.0) * 0.7 - 26,
                                        -(y - kCardH / 2.0 + 30));
            paint(c, lerp(hex(0xFFFFFF), hex(light), (y - 34) / 60), inside(gem));
            paint(c, hex(deep, 0.6), inside(std::max(gem, -(x - kCardW / 2.0))) * 0.5);
        } else {
            paint(c, lerp(hex(0x2C3442), hex(0x161B24), y / kCardH), inside(face));
            const double gem = std::fabs(x - kCardW / 2.0) * 0.9 + std::fabs(y - kCardH / 2.0) * 0.7 - 26;
            paint(c, hex(light, 0.45), inside(std::fabs(gem) - 1.5));
        }
        paint(c, hex(0xFFFFFF, 0.3), inside(std::max(capsule(x, y, 26, 36, 4, 18, 4), face), 2));
        return c;
    };
}

Colour split(double x, double y) {
    Colour c;
    const double bar = capsule(x, y, 12, 64, 5, 56, 5);
    paint(c, lerp(hex(0xFFE9A8), hex(0x9A6A22), y / 128), inside(bar));
    paint(c, lerp(hex(0xFFF6D0), hex(0xC8902C), y / 128), inside(starShape(x, y, 12, 64, 11, 5, 4)));
    return c;
}

// ---- the snake gauge -----------------------------------------------------------------------

constexpr int kSnakeW = 110, kSnakeH = 240;

Colour snakeGauge(double x, double y, bool full) {
    const double d = capsule(x, y, kSnakeW / 2.0, kSnakeH / 2.0, 40, 112, 36);
    Colour c;
    paint(c, hex(0x000000, 0.35), inside(d - 4, 8));
    paint(c, lerp(hex(0xB8E07A), hex(0x3A5A1A), y / kSnakeH), inside(d));
    const double inner = d + 7;
    if (!full) {
        paint(c, lerp(hex(0x1C2A1A), hex(0x0E160C), y / kSnakeH), inside(inner));
        return c;
    }
    // Scales: rows of overlapping arcs, light on their upper edge.
    const double row = 14, sx = x + (static_cast<int>(std::floor(y / row)) % 2) * 9;
    const double fx = std::fmod(sx, 18) - 9, fy = std::fmod(y, row);
    const double scale = std::hypot(fx, fy - row) - 12;
    Colour body = lerp(hex(0x9AE25A), hex(0x2E7A1E), (x - 20) / 70);
    paint(body, hex(0xE8FFB0, 0.55), inside(std::fabs(scale) - 1.2));
    paint(body, hex(0xFFF27A, 0.5), std::exp(-std::pow((x - kSnakeW / 2.0) / 8, 2)) * 0.6);
    paint(c, body, inside(inner));
    paint(c, hex(0xFFFFFF, 0.35), inside(std::max(capsule(x, y, 34, 90, 4, 60, 4), inner), 2));
    return c;
}

// ---- the artifact --------------------------------------------------------------------------

constexpr int kArtifact = 180;

// Piece n (1..6) of the medallion: a sixth of its ring around a jewel; 0 the whole.
Colour medallion(double x, double y, int piece, bool lit) {
    const double cx = kArtifact / 2.0, cy = kArtifact / 2.0, r = std::hypot(x - cx, y - cy);
    const double a = std::fmod(std::atan2(y - cy, x - cx) + 2.5 * kPi, 2 * kPi);
    const int sector = static_cast<int>(a / (kPi / 3)) + 1;
    Colour c;
    if (piece != 0 && sector != piece) return c;
    const double ring = std::max(r - 84, 30 - r);
    const double jewel = starShape(x, y, cx, cy, 28, 16, 6);
    if (!lit) {
        paint(c, hex(0x000000, 0.35), inside(r - 88, 8));
        paint(c, lerp(hex(0x50483C), hex(0x2A241C), y / kArtifact), inside(ring));
        // The seams between the pieces.
        const double seam = std::fabs(std::fmod(a + kPi / 6, kPi / 3) - kPi / 6) * r;
        paint(c, hex(0x141008, 0.8), inside(std::max(ring, 1.2 - seam)));
        paint(c, hex(0x6A604E, 0.8), inside(std::fabs(r - 58) - 1.5));
        paint(c, lerp(hex(0x3A4454), hex(0x1C222C), y / kArtifact), inside(jewel));
        return c;
    }
    Colour gold = lerp(hex(0xFFE7A0), hex(0xB2701C), (x + y) / (2.0 * kArtifact));
    paint(gold, hex(0x6A3A0A, 0.45), inside(std::fabs(r - 58) - 2));
    // A leaf carved into each piece.
    const double mid = (sector - 0.5) * kPi / 3 - kPi / 2;
    const double lx = cx + 58 * std::cos(mid), ly = cy + 58 * std::sin(mid);
    paint(gold, hex(0xFFF6D8, 0.7), inside(std::hypot((x - lx) * 0.8, (y - ly) * 1.25) - 9));
    paint(gold, hex(0xFFFFFF, 0.35), std::exp(-std::pow((r - 80) / 3, 2)));
    const double seam = std::fabs(std::fmod(a + kPi / 6, kPi / 3) - kPi / 6) * r;
    paint(c, gold, inside(std::max(ring, 1.2 - seam)));
    return c;
}

constexpr int kChip = 128;

// Piece n of the medallion as a chip: the piece, enlarged and casting a
// shadow, on a slab of packed earth.
Colour artifactChip(double x, double y, int piece) {
    constexpr double kScale = 1.2;
    const double mid = (piece - 0.5) * kPi / 3 - kPi / 2;
    const double centreX = kArtifact / 2.0 + 57 * std::cos(mid), centreY = kArtifact / 2.0 + 57 * std::sin(mid);
    const auto onMedallion = [&](double px, double py) {
        return medallion(centreX + (px - kChip / 2.0) / kScale, centreY + (py - kChip / 2.0) / kScale, piece, true);
    };
    Colour c;
    const double slab = capsule(x, y, kChip / 2.0, kChip / 2.0, 58, 58, 20);
    paint(c, hex(0x000000, 0.35), inside(capsule(x, y, kChip / 2.0, kChip / 2.0 + 3, 60, 60, 22), 5));
    Colour earth = lerp(hex(0x9A7A50), hex(0x4E3824), y / kChip);
    // Grains of sand pressed into the earth.
    const double grain = std::sin(x * 1.7 + std::sin(y * 0.9) * 3) * std::sin(y * 1.3 + std::sin(x * 0.7) * 2);
    paint(earth, hex(0xD8B882, 0.25), inside(0.55 - grain, 0.3));
    paint(earth, hex(0x2E2014, 0.2), inside(grain + 0.7, 0.3));
    paint(earth, hex(0xE8CC98, 0.45), inside(std::fabs(slab + 4) - 1.2));
    paint(c, earth, inside(slab));
    paint(c, hex(0x1A0E04, 0.55), onMedallion(x - 3, y - 5).a);
    paint(c, onMedallion(x, y), 1);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_target_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    struct Bar {
        const char* stem;
        const char* empty;
        const char* full;
        Theme theme;
    };
    const Bar bars[] = {
        {"target_ice",
         "ice_empty.png",
         "ice_full.png",
         {0xE8F6FF, 0x5A84A8, 0x1A2A3C, 0x0C1622, 0xC8F0FF, 0x3E9AD8, 0xF4FCFF, 0, 0, -0.42, 0.42}},
        {"target_archeology",
         "archeology_empty.png",
         "archeology_full.png",
         {0xE0CFA8, 0x6A5638, 0x2E271C, 0x17130C, 0xF2C86A, 0xA8641C, 0xFFF0B8, 1, 1, -0.40, 0.31}},
        {"target_mosaic",
         "mosaic_empty.png",
         "mosaic_fill.png",
         {0xF0D890, 0x8A5E22, 0x262238, 0x12101C, 0xE47AD0, 0x5A3AB4, 0xFFD8F8, 1, 2, -0.40, 0.42}},
        {"target_spring",
         "spring_empty.png",
         "spring_fill.png",
         {0xD8F4FF, 0x4A7894, 0x15263A, 0x0A1420, 0x7CE6FF, 0x1E6ED0, 0xE0FFFF, 2, 3, -0.42, 0.42}},
        {"target_frog",
         "frog_progress_empty.png",
         "frog_progress_fill.png",
         {0xD6F0A0, 0x4E7A2A, 0x1C2A14, 0x0E160A, 0xA8F05A, 0x2E8A2A, 0xF0FFC0, 0, 4, -0.42, 0.42}},
        {"target_score",
         "get_score_progress_empty.png",
         "get_score_progress_fill.png",
         {0xFFF0B8, 0x9A6A1C, 0x2A2214, 0x15100A, 0xFFE46A, 0xE0861C, 0xFFFBD8, 3, 5, -0.40, 0.42}},
        {"target_coins",
         "dudodaruvo_progress_empty.png",
         "dudodaruvo_progress_fill.png",
         {0xE8F4FF, 0x6A7C94, 0x1E2430, 0x0E1218, 0xFFD24A, 0xC2780E, 0xFFF4C0, 0, 6, -0.40, 0.42}},
        {"target_fire",
         "sacred_fire_empty.png",
         "sacred_fire_full.png",
         {0xE8C89A, 0x6A3A1C, 0x2A1A14, 0x140C08, 0xFFE05A, 0xE83A12, 0xFFF6C8, 4, 7, -0.40, 0.40}},
    };
    bool ok = writeMask(folder);
    for (const Bar& bar : bars) ok = writeBar(folder, bar.stem, bar.empty, bar.full, bar.theme) && ok;

    struct CardColour {
        const char* full;
        const char* empty;
        uint32_t light, deep;
    };
    const CardColour cards[] = {{"blue_full.png", "blue_empty.png", 0x7CC4FF, 0x1A4AA8},
                                {"green_filled.png", "green_empty.png", 0x9CF07A, 0x1E7A2A},
                                {"red_full.png", "red_empty.png", 0xFF8A7A, 0xA8141E},
                                {"yellow_full.png", "yellow_empty.png", 0xFFEE7A, 0xC88A0E}};
    std::vector<Entry> pairs;
    for (const CardColour& c : cards) {
        pairs.push_back({c.full, kCardW, kCardH, card(c.light, c.deep, true)});
        pairs.push_back({c.empty, kCardW, kCardH, card(c.light, c.deep, false)});
    }
    pairs.push_back({"split.png", 24, 128, split});
    ok = writeAtlas(folder, "target_pairs", pairs) && ok;

    ok = writeAtlas(
             folder, "target_snake",
             {{"save_the_frog_empty.png", kSnakeW, kSnakeH, [](double x, double y) { return snakeGauge(x, y, false); }},
              {"save_the_frog_full.png", kSnakeW, kSnakeH,
               [](double x, double y) { return snakeGauge(x, y, true); }}}) &&
         ok;

    std::vector<Entry> artifact = {
        {"progress_back.png", kArtifact, kArtifact, [](double x, double y) { return medallion(x, y, 0, false); }}};
    for (int piece = 1; piece <= 6; ++piece)
        artifact.push_back({"progress_" + std::to_string(piece) + ".png", kArtifact, kArtifact,
                            [piece](double x, double y) { return medallion(x, y, piece, true); }});
    ok = writeAtlas(folder, "target_harvest_1", artifact) && ok;

    std::vector<Entry> parts;
    for (int piece = 1; piece <= 6; ++piece)
        parts.push_back({std::to_string(piece) + ".png", kChip, kChip,
                         [piece](double x, double y) { return artifactChip(x, y, piece); }});
    ok = writeAtlas(folder, "chip_harvest_1", parts) && ok;
    return ok ? 0 : 1;
}
