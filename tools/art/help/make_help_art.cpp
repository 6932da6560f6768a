// Draws the help book's pictures into the working folder's textures/ (sizes
// in pixels of the 1920 x 1080 layout):
//   help_bg_8x5.png        the backing of the book for wide and for narrow
//   help_bg_5x4.png        windows: a deep green dusk over carved stone
//                          courses, darker towards the edges
//   help_golden_frame.png  the page the help's texts and pictures lie on: a
//                          warm dark leather panel in a gold rim with a gem
//                          at each corner
//   help_button.png/.txt   the atlas "help_button_atlas": the two round gold
//                          page-turning buttons ("button_<state>_01.png"
//                          pointing back, "_02" forward; state active, hover,
//                          pressed or inactive)
//   help_images.png/.txt   the atlas "help_images_atlas": the pages' pictures,
//                          little boards laid out of the chips' own art
//                          (textures/chips.png and chips.txt, which this tool
//                          reads): a swap ("swap.png"), lines of three, four
//                          and five ("matches.png"), a board of a special
//                          round with ice, iron and an artefact ("modes.png"),
//                          the bonuses ("bonuses.png"), a totem with its
//                          crystals ("totems.png") and the temple with its
//                          decorations ("temple.png")
// Usage: make_help_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

// ---- The chips' sheet, read back to lay the pictures' boards out of it.

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    struct Place {
        int x, y, w, h;
    };
    std::map<std::string, Place> places;

    // The colour of picture `name` at (u, v) in 0..1 of its size; clear outside.
    Rgba sample(const std::string& name, double u, double v) const {
        const auto found = places.find(name);
        if (found == places.end() || u < 0 || v < 0 || u >= 1 || v >= 1) return {};
        const Place& p = found->second;
        const int px = p.x + static_cast<int>(u * p.w), py = p.y + static_cast<int>(v * p.h);
        const uint8_t* c = &pixels[(static_cast<size_t>(py) * width + px) * 4];
        return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
    }
};

bool readSheet(const std::filesystem::path& textures, Sheet& sheet) {
    if (!readPng((textures / "chips.png").string(), sheet.width, sheet.height, sheet.pixels)) return false;
    std::ifstream list(textures / "chips.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, value;
        int numbers[4] = {};
        std::getline(fields, name, ',');
        for (int& n : numbers) {
            std::getline(fields, value, ',');
            n = std::atoi(value.c_str());
        }
        if (numbers[0] + numbers[2] <= sheet.width && numbers[1] + numbers[3] <= sheet.height)
            sheet.places[name] = {numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    if (sheet.places.empty()) std::fprintf(stderr, "no pictures listed in %s\n", (textures / "chips.txt").c_str());
    return !sheet.places.empty();
}

// ---- The backing and the page.

Rgba backing(double x, double y, double width) {
    const double u = x / width, v = y / 1080;
    Rgba c = mix(rgb(0x1E3A2A), rgb(0x0A1710), v * 0.8 + 0.2 * std::abs(u - 0.5));
    // Courses of carved stone, each block a little lighter or darker.
    const double row = std::floor(y / 90), shift = std::fmod(row, 2) * 60;
    const double block = std::floor((x + shift) / 120);
    over(c, rgb(0x000000, 0.25), sineHash(block, row) * 0.6);
    const double fx = std::fmod(x + shift, 120), fy = std::fmod(y, 90);
    if (fx < 3 || fy < 3) over(c, rgb(0x000000, 0.35), 1);
    if (fx > 117 || fy > 87) over(c, rgb(0x6FA07A, 0.12), 1);
    over(c, rgb(0x9FD0A0, 0.06), valueNoise(x / 40, y / 40));
    // Darker towards the rim.
    over(c, rgb(0x000000, 0.6), smooth(0.25, 0.75, std::hypot(u - 0.5, v - 0.5)));
    return c;
}

constexpr double kPageW = 1360, kPageH = 620;

Rgba gem(double x, double y, double cx, double cy, double r, uint32_t colour) {
    Rgba p{};
    const double d = circle(x, y, cx, cy, r);
    if (d > 1) return p;
    Rgba g = mix(mix(rgb(colour), rgb(0xFFFFFF), 0.5), mix(rgb(colour), rgb(0x000000), 0.45),
                 std::clamp(std::hypot(x - cx + r / 3, y - cy + r / 3) / (1.6 * r), 0.0, 1.0));
    over(g, rgb(0xFFFFFF, 0.9), fill(circle(x, y, cx - r / 3, cy - r / 3, r / 4)));
    g.a = fill(d);
    over(p, g);
    return p;
}

Rgba goldenPage(double x, double y) {
    const double cx = kPageW / 2, cy = kPageH / 2;
    const double outer = roundedBox(x, y, cx, cy, cx - 4, cy - 4, 28);
    Rgba p{};
    if (outer > 1) return p;
    // Leather, warm and dark, with a faint grain and a lighter middle.
    Rgba c = mix(rgb(0x3C2414), rgb(0x1E120A), std::hypot((x - cx) / cx, (y - cy) / cy) * 0.7);
    over(c, rgb(0x000000, 0.18), valueNoise(x / 6, y / 6));
    over(c, rgb(0xFFD890, 0.04), valueNoise(x / 60, y / 60));
    // A thin gold inlay line inside the rim.
    const double inlay = roundedBox(x, y, cx, cy, cx - 40, cy - 40, 16);
    over(c, rgb(0xD8A850, 0.7), std::exp(-std::pow(inlay / 1.2, 2)));
    if (outer > -22) c = goldRim(outer, 22);
    c.a = fill(outer);
    over(p, c);
    const uint32_t gems[4] = {0xE03030, 0x3070E8, 0x30B040, 0xE8C030};
    int k = 0;
    for (double gx : {20.0, kPageW - 20})
        for (double gy : {20.0, kPageH - 20}) over(p, gem(x, y, gx, gy, 15, gems[k++]));
    return p;
}

// ---- The page-turning buttons: a gold disc with an arrow.

constexpr int kButtonSize = 112;

Rgba arrowButton(double x, double y, bool forward, int state) {
    const double c = kButtonSize / 2.0, press = state == 2 ? 2 : 0;
    Rgba p{};
    shadow(p, circle(x, y, c + 2, c + 4, 46), 6);
    const double d = circle(x, y, c + press, c + press, 46);
    if (d < 1) {
        const bool off = state == 3;
        Rgba disc = mix(rgb(off ? 0x8A8274 : 0xF4D080), rgb(off ? 0x3E3A34 : 0x7A4A14),
                        (y - c + 46) / 92 + (state == 2 ? 0.2 : 0));
        if (state == 1) over(disc, rgb(0xFFF4C0, 0.3), 1);
        if (d > -7) disc = mix(disc, goldRim(d, 7), off ? 0.4 : 1);
        // The arrow: a head and a shaft, pointing back or forward.
        const double s = forward ? 1 : -1, ax = (x - c - press) * s, ay = y - c - press;
        const double head = std::max({-ax - 2 + std::abs(ay) * 0.0, ax - 22, std::abs(ay) - (22 - ax) * 0.9});
        const double shaft = roundedBox(ax, ay, -6, 0, 18, 7, 3);
        const double arrow = std::min(head, shaft);
        over(disc, rgb(off ? 0x2A2824 : 0x3A1E06, 0.9), fill(arrow));
        over(disc, rgb(0xFFFFFF, off ? 0.1 : 0.35), fill(circle(x, y, c - 14 + press, c - 16 + press, 14), 10));
        disc.a = fill(d);
        over(p, disc);
    }
    if (state == 1) over(p, rgb(0xFFF3B0, 0.6), std::exp(-std::pow((d - 1) / 3, 2)));
    return p;
}

// ---- The pages' pictures.

// A board cell with a chip of the sheet on it.
struct Cell {
    int col, row;
    std::string chip;
};

// The board's tiles (cols x rows of `cell`) with chips laid on them, and
// `extra` drawn over the chips.
Rgba board(const Sheet& sheet, double x, double y, int cols, int rows, double cell, const std::vector<Cell>& cells,
           const Shader& extra = {}) {
    Rgba p{};
    const double d = roundedBox(x, y, cols * cell / 2, rows * cell / 2, cols * cell / 2, rows * cell / 2, 10);
    if (d < 1) {
        const int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
        Rgba tile = (cx + cy) % 2 ? rgb(0x2C4A5C) : rgb(0x1F3646);
        over(tile, rgb(0x000000, 0.3), std::clamp(1 + d / 20, 0.0, 1.0));
        tile.a = fill(d) * 0.9;
        over(p, tile);
    }
    for (const Cell& c : cells) over(p, sheet.sample(c.chip, (x - c.col * cell) / cell, (y - c.row * cell) / cell));
    if (extra) over(p, extra(x, y));
    return p;
}

// A gold arrow from (ax, ay) to (bx, by), heads at both ends when `both`.
Rgba arrow(double x, double y, double ax, double ay, double bx, double by, bool both) {
    const double len = std::hypot(bx - ax, by - ay), ux = (bx - ax) / len, uy = (by - ay) / len;
    auto headAt = [&](double hx, double hy, double dx, double dy) {
        const double lx = (x - hx) * dx + (y - hy) * dy, ly = -(x - hx) * dy + (y - hy) * dx;
        return std::max({-lx - 18, lx, std::abs(ly) - (-lx) * 0.7});
    };
    double d = capsule(x, y, ax + ux * (both ? 14 : 0), ay + uy * (both ? 14 : 0), bx - ux * 14, by - uy * 14, 4);
    d = std::min(d, headAt(bx, by, ux, uy));
    if (both) d = std::min(d, headAt(ax, ay, -ux, -uy));
    Rgba p{};
    over(p, rgb(0x000000, 0.5), fill(d - 2.5));
    over(p, mix(rgb(0xFFF0B0), rgb(0xE0A030), 0.5), fill(d));
    return p;
}

std::vector<Cell> rowOf(int row, int count, const std::string& chip, int from = 0) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i) cells.push_back({from + i, row, chip});
    return cells;
}

std::vector<Cell> join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr double kCell = 80;

Rgba swapPicture(const Sheet& sheet, double x, double y) {
    const std::vector<Cell> cells = {
        {0, 0, "blue.png"},   {1, 0, "green.png"},  {2, 0, "purple.png"}, {3, 0, "red.png"},
        {0, 1, "red.png"},    {1, 1, "red.png"},    {2, 1, "yellow.png"}, {3, 1, "white.png"},
        {0, 2, "green.png"},  {1, 2, "blue.png"},   {2, 2, "red.png"},    {3, 2, "orange.png"},
        {0, 3, "yellow.png"}, {1, 3, "purple.png"}, {2, 3, "green.png"},  {3, 3, "blue.png"}};
    return board(sheet, x, y, 4, 4, kCell, cells, [](double px, double py) {
        return arrow(px, py, 2.5 * kCell, 1.5 * kCell - 6, 2.5 * kCell, 2.5 * kCell + 6, true);
    });
}

Rgba matchesPicture(const Sheet& sheet, double x, double y) {
    const std::vector<Cell> cells =
        join(join(rowOf(0, 3, "red.png"), rowOf(1, 4, "blue.png")), rowOf(2, 5, "yellow.png"));
    return board(sheet, x, y, 5, 3, kCell, cells, [](double px, double py) {
        // A glow round each line, wider for the longer ones.
        Rgba p{};
        for (int row = 0; row < 3; ++row) {
            const double d = roundedBox(px, py, (3 + row) * kCell / 2, (row + 0.5) * kCell, (3 + row) * kCell / 2 - 4,
                                        kCell / 2 - 4, 30);
            over(p, rgb(0xFFF3B0, 0.8), std::exp(-std::pow(d / 3, 2)));
        }
        return p;
    });
}

Rgba modesPicture(const Sheet& sheet, double x, double y) {
    const std::vector<Cell> cells = {
        {0, 0, "iron.png"},   {1, 0, "green.png"},         {2, 0, "blue.png"},   {3, 0, "white.png"},
        {0, 1, "orange.png"}, {1, 1, "artifact_part.png"}, {2, 1, "red.png"},    {3, 1, "purple.png"},
        {0, 2, "yellow.png"}, {1, 2, "blue.png"},          {2, 2, "iron.png"},   {3, 2, "green.png"},
        {0, 3, "red.png"},    {1, 3, "white.png"},         {2, 3, "orange.png"}, {3, 3, "yellow.png"}};
    return board(sheet, x, y, 4, 4, kCell, cells, [](double px, double py) {
        // Ice over the lower right cells: a pale sheet with a glint.
        Rgba p{};
        const int cx = static_cast<int>(px / kCell), cy = static_cast<int>(py / kCell);
        if (cx + cy >= 4 && px < 4 * kCell && py < 4 * kCell) {
            const double fx = px - cx * kCell, fy = py - cy * kCell;
            const double d = roundedBox(fx, fy, kCell / 2, kCell / 2, kCell / 2 - 3, kCell / 2 - 3, 8);
            over(p, rgb(0xCDEBFF, 0.45), fill(d));
            over(p, rgb(0xFFFFFF, 0.7), std::exp(-std::pow((fx - fy) / 3, 2)) * fill(d));
        }
        return p;
    });
}

Rgba bonusesPicture(const Sheet& sheet, double x, double y) {
    const std::vector<Cell> cells =
        join(rowOf(0, 4, "purple.png"),
             {{0, 1, "green.png"}, {1, 1, "orange.png"}, {2, 1, "blue.png"}, {3, 1, "yellow.png"}});
    return board(sheet, x, y, 4, 2, kCell, cells, [](double px, double py) {
        Rgba p{};
        // A lightning bolt striking the top row.
        const double bolt = std::min({capsule(px, py, 40, -10, 130, 40, 4), capsule(px, py, 130, 40, 190, 20, 4),
                                      capsule(px, py, 190, 20, 300, 60, 4)});
        over(p, rgb(0xBFE8FF, 0.6), std::exp(-std::pow(bolt / 8, 2)));
        over(p, rgb(0xFFFFFF), fill(bolt));
        // A dynamite stick with a spark on the lower row.
        const double stick = roundedBox(px, py, 200, 120, 12, 28, 4);
        over(p, rgb(0xC02818), fill(stick));
        over(p, rgb(0x000000, 0.4), fill(std::max(stick, -(px - 202))));
        const double star4 = star(px, py, 214, 84, 14, 5, 6);
        over(p, rgb(0xFFE060), fill(star4));
        return p;
    });
}

// One carved head of the totem at height cy: a wooden block with a brow, eyes
// and a mouth painted in the colour of its gems, and a band of that colour.
Rgba totemHead(double x, double y, double cy, double half, uint32_t paint) {
    Rgba p{};
    const double d = roundedBox(x, y, 160, cy, half, 44, 10);
    if (d > 1) return p;
    Rgba wood = mix(rgb(0xC08848), rgb(0x5A3414), (y - cy + 44) / 88 + 0.25 * std::abs(x - 160) / half);
    over(wood, rgb(0x3A1E08, 0.25), 0.5 + 0.5 * std::sin(y * 0.9 + std::sin(x * 0.15) * 2));
    over(wood, rgb(paint, 0.9), fill(roundedBox(x, y, 160, cy - 30, half - 6, 5, 3)));
    over(wood, rgb(0x2A1406, 0.7), fill(roundedBox(x, y, 160, cy - 16, half - 16, 4, 3)));
    for (double ex : {138.0, 182.0}) {
        over(wood, rgb(0xF4E8D0), fill(ellipse(x, y, ex, cy - 2, 11, 8)));
        over(wood, rgb(paint), fill(circle(x, y, ex, cy - 2, 5)));
    }
    over(wood, rgb(0x2A1406, 0.85), fill(roundedBox(x, y, 160, cy + 24, 22, 6, 5)));
    over(wood, rgb(0xF4E8D0, 0.9), fill(std::max(roundedBox(x, y, 160, cy + 24, 18, 3, 2), -std::fmod(x, 8) + 2)));
    over(wood, rgb(0x000000, 0.4), std::exp(-std::pow((d + 1) / 1.5, 2)));
    wood.a = fill(d);
    over(p, wood);
    return p;
}

Rgba totemsPicture(const Sheet& sheet, double x, double y) {
    // A totem of three carved heads between two columns of chips carrying
    // crystals, the chips of each row in the colour of the head beside them.
    const uint32_t paints[] = {0xD83030, 0x2FB8D8, 0x3AB040};
    const char* chips[] = {"red.png", "blue.png", "green.png"};
    const char* crystals[] = {"jewel_red.png", "jewel_blue.png", "jewel_green.png"};
    Rgba p{};
    over(p, rgb(0x3A2410), fill(roundedBox(x, y, 160, 312, 70, 8, 4)));
    for (int head = 2; head >= 0; --head) over(p, totemHead(x, y, 56 + head * 98, 62 - head * 3, paints[head]));
    for (int i = 0; i < 3; ++i)
        for (double left : {0.0, 240.0}) {
            const double u = (x - left) / kCell, v = (y - 16 - i * 98) / kCell;
            over(p, sheet.sample(chips[i], u, v));
            over(p, sheet.sample(crystals[i], u, v));
        }
    return p;
}

Rgba templePicture(double x, double y) {
    Rgba p{};
    // The sky and the ground.
    Rgba c = mix(rgb(0x3A5A8A), rgb(0xE8A060), y / 240);
    if (y > 250) c = mix(rgb(0x3A6A30), rgb(0x1E3A1A), (y - 250) / 70);
    const double frame = roundedBox(x, y, 170, 160, 170, 160, 12);
    c.a = fill(frame);
    over(p, c);
    // Four stepped terraces of sandstone and a shrine on top.
    for (int step = 0; step < 4; ++step) {
        const double half = 140 - step * 30, top = 250 - (step + 1) * 40;
        const double d = std::max(std::abs(x - 170) - half, std::abs(y - top - 20) - 20);
        Rgba stone = mix(rgb(0xE6C690), rgb(0x9A7448), (x - 170 + half) / (2 * half) * 0.6 + (y - top) / 80);
        if (std::fmod(x + step * 13, 26) < 2) over(stone, rgb(0x000000, 0.2), 1);
        stone.a = fill(d);
        over(p, stone);
    }
    over(p, rgb(0x6A4A2A), fill(std::max(std::abs(x - 170) - 22, std::abs(y - 72) - 18)));
    // Decorations: two trees and two banners.
    for (double tx : {30.0, 310.0}) {
        over(p, rgb(0x4A2A10), fill(roundedBox(x, y, tx, 270, 5, 30, 2)));
        over(p, rgb(0x3E8A34), fill(circle(x, y, tx, 230, 26)));
        over(p, rgb(0x7ACB5A, 0.5), fill(circle(x, y, tx - 8, 220, 10), 6));
    }
    for (double bx : {110.0, 230.0}) {
        over(p, rgb(0x3A2A1A), fill(capsule(x, y, bx, 170, bx, 100, 2)));
        over(p, rgb(0xD03030), fill(std::max({bx - x, x - bx - 30, std::abs(y - 112) - 12 + (x - bx) * 0.2})));
    }
    return p;
}

bool drawPictures(const std::filesystem::path& textures, const Sheet& sheet) {
    bool ok = writePicture(textures / "help_bg_8x5.png", 1920, 1080, 2,
                           [](double x, double y) { return backing(x, y, 1920); });
    ok = writePicture(textures / "help_bg_5x4.png", 1440, 1080, 2,
                      [](double x, double y) { return backing(x, y, 1440); }) &&
         ok;
    ok = writePicture(textures / "help_golden_frame.png", static_cast<int>(kPageW), static_cast<int>(kPageH), 2,
                      goldenPage) &&
         ok;
    std::vector<AtlasPicture> buttons;
    const char* states[] = {"active", "hover", "pressed", "inactive"};
    for (int forward = 0; forward < 2; ++forward)
        for (int state = 0; state < 4; ++state)
            buttons.push_back({std::string("button_") + states[state] + (forward ? "_02.png" : "_01.png"), kButtonSize,
                               kButtonSize,
                               [forward, state](double x, double y) { return arrowButton(x, y, forward, state); }});
    ok = writeAtlas(textures, "help_button", 512, buttons) && ok;
    const auto on = [&sheet](Rgba (*picture)(const Sheet&, double, double)) {
        return [&sheet, picture](double x, double y) { return picture(sheet, x, y); };
    };
    const std::vector<AtlasPicture> images = {
        {"swap.png", 320, 320, on(swapPicture)},     {"matches.png", 400, 240, on(matchesPicture)},
        {"modes.png", 320, 320, on(modesPicture)},   {"bonuses.png", 320, 160, on(bonusesPicture)},
        {"totems.png", 320, 320, on(totemsPicture)}, {"temple.png", 340, 320, templePicture},
    };
    return writeAtlas(textures, "help_images", 1024, images) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_help_art <working folder>\n");
        return 1;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::filesystem::create_directories(textures);
    Sheet sheet;
    if (!readSheet(textures, sheet)) return 1;
    return drawPictures(textures, sheet) ? 0 : 1;
}
