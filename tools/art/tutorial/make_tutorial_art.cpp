// Draws the tutorial hints' pictures into the working folder's textures/ as
// one sheet with its atlas list, tutorial_atlas.png and .txt:
//   info_plate_diffuse_top.png     the top of the glass plate, its gold rim
//                                  rounded over the corners, a gem on top
//   info_plate_diffuse_tile.png    a slice of the plate's middle; the plate
//                                  grows by whole slices with its text
//   info_plate_diffuse_bottom.png  the bottom, with a divider over the row of
//                                  the skip box and the close button
//   info_plate_specular_*.png      the same three as a light layer added over
//                                  the plate when it flashes
//   arrow.png                      a gold arrow pointing down, its tip on the
//                                  lower edge
// The three parts of a plate share one side profile, so that they stack
// without a seam at any number of slices.
// Usage: make_tutorial_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using artkit::mix;
using artkit::over;
using artkit::rgb;
using artkit::Rgba;

constexpr int kWidth = 696;  // reference pixels; it and the heights are multiples of 3 so 1280 x 720 stays whole
constexpr int kTopHeight = 60, kTileHeight = 12, kBottomHeight = 126;
constexpr double kSide = 8;       // transparent margin for the shadow, left and right
constexpr double kTopMargin = 8;  // above the rim (room for the gem)
constexpr double kBottomMargin = 8;
constexpr double kRadius = 24;  // within the top piece and within the bottom piece
constexpr double kRim = 5;
constexpr double kFar = 4000;  // the plate's far end, beyond every piece

constexpr uint32_t kGlassHigh = 0x2F63A8, kGlass = 0x16356A, kGlassLow = 0x0D2148;
constexpr uint32_t kGoldLight = 0xFFE7A0, kGoldDark = 0xB27F2A;

enum class Piece { kTop, kTile, kBottom };

// Signed distance to the plate's outline as seen by one piece: the top piece
// sees the upper corners, the bottom piece the lower ones, a tile only the sides.
double plateDistance(Piece piece, double x, double y, int height) {
    const double hw = kWidth / 2.0 - kSide;
    switch (piece) {
        case Piece::kTop:
            return artkit::roundedBox(x, y, kWidth / 2.0, kTopMargin + kFar, hw, kFar, kRadius);
        case Piece::kBottom:
            return artkit::roundedBox(x, y, kWidth / 2.0, height - kBottomMargin - kFar, hw, kFar, kRadius);
        case Piece::kTile:
            break;
    }
    return std::abs(x - kWidth / 2.0) - hw;
}

// The glass colour at a height of the piece: lighter towards the plate's top,
// plain through the slices, darker towards its bottom.
Rgba glassColour(Piece piece, double y, int height) {
    switch (piece) {
        case Piece::kTop:
            return mix(rgb(kGlassHigh), rgb(kGlass), (y - kTopMargin) / (height - kTopMargin));
        case Piece::kBottom:
            return mix(rgb(kGlass), rgb(kGlassLow), y / (height - kBottomMargin));
        case Piece::kTile:
            break;
    }
    return rgb(kGlass);
}

double diamond(double x, double y, double cx, double cy, double r) {
    return (std::abs(x - cx) + std::abs(y - cy) - r) * 0.7071;
}

Rgba plate(Piece piece, double x, double y, int height) {
    Rgba out;
    const double d = plateDistance(piece, x, y, height);
    // A soft shadow around the plate (no offset, so the pieces join).
    if (d > -1) over(out, rgb(0x000000, 0.35), std::clamp(1 - d / 8, 0.0, 1.0));
    if (d < 0.5) {
        Rgba body = glassColour(piece, y, height);
        body.a = 0.93;
        // Light gathers inside the rim.
        if (d > -16) body = mix(body, rgb(0x5C8FD0, 0.95), 0.35 * (1 + d / 16));
        if (d > -kRim) {
            // The rim: a bevel across its width, light outside, dark inside.
            body = mix(rgb(kGoldLight), rgb(kGoldDark), std::clamp(-d / kRim, 0.0, 1.0));
            if (d > -kRim + 1 && d < -kRim + 2.2) body = mix(body, rgb(0x5A3A10), 0.5);
        }
        over(out, body, artkit::fill(d));
        if (piece == Piece::kTop) {
            // A gloss over the upper part of the glass.
            const double gloss = std::clamp(1 - (y - kTopMargin) / (kTopHeight * 0.55), 0.0, 1.0);
            if (d < -kRim) over(out, rgb(0xFFFFFF, 0.10 * gloss));
        }
    }
    if (piece == Piece::kTop) {
        // A small gem set in the rim at the top centre.
        const double g = diamond(x, y, kWidth / 2.0, kTopMargin + 1, 7);
        if (g < 3) over(out, rgb(0x000000, 0.35), std::clamp(1 - g / 3, 0.0, 1.0));
        if (g < 0.5) {
            Rgba gem = mix(rgb(0x9FE8FF), rgb(0x1E7FC8), (y - (kTopMargin - 6)) / 14);
            if (g > -2.5) gem = mix(rgb(kGoldLight), rgb(kGoldDark), (y - (kTopMargin - 6)) / 14);
            if (x < kWidth / 2.0 && y < kTopMargin && g < -2.5) gem = mix(gem, rgb(0xFFFFFF), 0.45);
            over(out, gem, artkit::fill(g));
        }
    }
    if (piece == Piece::kBottom) {
        // A divider over the row of the skip box and the close button.
        const double from = 70, to = kWidth - 70.0;
        if (x > from && x < to && std::abs(y - 6) < 1.2) {
            const double edge = std::min(x - from, to - x) / 80;
            over(out, rgb(kGoldLight, 0.55 * std::clamp(edge, 0.0, 1.0)));
        }
    }
    return out;
}

// The light the plate gets when it flashes: a sheen over the glass, stronger
// along the rim and over the top.
Rgba sheen(Piece piece, double x, double y, int height) {
    const double d = plateDistance(piece, x, y, height);
    Rgba out;
    if (d > 0.5) return out;
    double a = 0.22 + 0.40 * std::clamp(1 + d / 14, 0.0, 1.0);
    if (piece == Piece::kTop) a += 0.25 * std::clamp(1 - (y - kTopMargin) / (kTopHeight * 0.6), 0.0, 1.0);
    over(out, rgb(0xD6EAFF, std::min(a, 0.85)), artkit::fill(d));
    return out;
}

// The triangle (ax, ay), (bx, by), (cx, cy) given clockwise or not.
double triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    auto edge = [&](double px, double py, double qx, double qy) {
        const double dx = qx - px, dy = qy - py;
        const double t = std::clamp(((x - px) * dx + (y - py) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - px - dx * t, y - py - dy * t);
    };
    const double d = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    const double s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

constexpr int kArrowWidth = 96, kArrowHeight = 126;

double arrowDistance(double x, double y) {
    const double c = kArrowWidth / 2.0;
    const double shaft = artkit::roundedBox(x, y, c, 36, 15, 30, 7);
    const double head = triangle(x, y, c - 42, 62, c + 42, 62, c, kArrowHeight - 3) - 2;
    return std::min(shaft, head);
}

Rgba arrow(double x, double y) {
    Rgba out;
    const double shadow = arrowDistance(x - 2, y - 3);
    if (shadow < 4) over(out, rgb(0x000000, 0.35), std::clamp(1 - shadow / 4, 0.0, 1.0));
    const double d = arrowDistance(x, y);
    if (d < 0.5) {
        Rgba body = mix(rgb(0xFFE98A), rgb(0xEE8A1E), y / kArrowHeight);
        // A highlight down the left half, a shade down the right.
        if (x < kArrowWidth / 2.0 - 3) body = mix(body, rgb(0xFFFFFF), 0.25);
        if (x > kArrowWidth / 2.0 + 6) body = mix(body, rgb(0x8A3A00), 0.12);
        if (d > -3.5) body = rgb(0x6A3508);
        over(out, body, artkit::fill(d));
    }
    return out;
}

artkit::AtlasPicture platePiece(const char* name, Piece piece, int height, bool light) {
    return {name, kWidth, height, [piece, height, light](double x, double y) {
                return light ? sheen(piece, x, y, height) : plate(piece, x, y, height);
            }};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tutorial_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const std::vector<artkit::AtlasPicture> pictures = {
        platePiece("info_plate_diffuse_top.png", Piece::kTop, kTopHeight, false),
        platePiece("info_plate_diffuse_tile.png", Piece::kTile, kTileHeight, false),
        platePiece("info_plate_diffuse_bottom.png", Piece::kBottom, kBottomHeight, false),
        platePiece("info_plate_specular_top.png", Piece::kTop, kTopHeight, true),
        platePiece("info_plate_specular_tile.png", Piece::kTile, kTileHeight, true),
        platePiece("info_plate_specular_bottom.png", Piece::kBottom, kBottomHeight, true),
        {"arrow.png", kArrowWidth, kArrowHeight, arrow},
    };
    if (!artkit::writeAtlas(folder, "tutorial_atlas", 1024, pictures, 2)) {
        std::fprintf(stderr, "make_tutorial_art: can't write the pictures into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
