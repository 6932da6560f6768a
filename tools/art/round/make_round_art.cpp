// Draws the pictures of the round's elements into the working folder's
// textures/ (sizes in pixels of the 1920 x 1080 layout):
//   round_back_story.png, round_back_quest.png, round_back_puzzle.png,
//   round_back_final.png   1920 x 1080  the backgrounds: a dusk sky over
//                          layered hills, in each game kind's colours
//   round_field.png        880 x 880    the board's field: carved stone tiles
//   round_frame.png        1920 x 1080  the frame over the field: a carved
//                          rim round the board with gold corners, the totem
//                          medallion on the left and the timer's socket
//   round_scores.png       380 x 140    the scores plate
//   game_timebar.png/.txt  the timer's atlas: the gold, silver and bronze
//                          planes, strips and twinkles, the glass and the
//                          endless sign
// Flat shapes with gradients, rims and highlights, drawn from signed
// distances; large pictures take 2 x 2 samples a pixel, the atlas 4 x 4.
// Each texture has the power-of-two size nearest its layout size and is
// shown at its layout size (the picture entries give it).
// Usage: make_round_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

// Textures have power-of-two sizes (devices without other sizes are common):
// a picture of layoutWidth x layoutHeight is drawn stretched over the texture
// and shown at its layout size by its picture entry.
int powerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

bool writeLayoutPicture(const std::filesystem::path& path, int layoutWidth, int layoutHeight, int samples,
                        const Shader& shade) {
    const int width =
        powerOfTwo(layoutWidth) * 3 / 4 >= layoutWidth ? powerOfTwo(layoutWidth) / 2 : powerOfTwo(layoutWidth);
    const int height =
        powerOfTwo(layoutHeight) * 3 / 4 >= layoutHeight ? powerOfTwo(layoutHeight) / 2 : powerOfTwo(layoutHeight);
    const double sx = static_cast<double>(layoutWidth) / width, sy = static_cast<double>(layoutHeight) / height;
    return writePicture(path, width, height, samples, [&](double x, double y) { return shade(x * sx, y * sy); });
}

// ---- backgrounds ----------------------------------------------------------------------

Shader background(uint32_t skyTop, uint32_t skyLow, uint32_t hillFar, uint32_t hillNear, uint32_t sun) {
    return [=](double x, double y) {
        const double u = x / 1920, v = y / 1080;
        Rgba c = mix(rgb(skyTop), rgb(skyLow), std::pow(v, 0.8));
        // A low sun with its halo.
        const double ds = std::hypot(x - 1500, y - 450) / 1080;
        over(c, rgb(sun, 0.55), std::exp(-ds * ds * 30));
        over(c, rgb(0xFFFBEA), fill(ds * 1080 - 70));
        // Far and near hills.
        const double far = 0.62 + 0.05 * std::sin(u * 7.1 + 0.6) + 0.025 * std::sin(u * 17.3);
        over(c, mix(rgb(hillFar), rgb(skyLow), 0.25), fill((far - v) * 1080));
        const double near = 0.76 + 0.04 * std::sin(u * 5.3 + 2.1) + 0.02 * std::sin(u * 23.0 + 1.0);
        over(c, mix(rgb(hillNear), rgb(0x000000), (v - near) * 1.2), fill((near - v) * 1080));
        return c;
    };
}

// ---- field, frame and plate -------------------------------------------------------------

// The board in layout pixels on the 1920 x 1080 picture: centre and half size.
constexpr double kBoardX = 960 + 201, kBoardY = 540 + 4, kBoardHalf = 414;

Rgba field(double x, double y) {
    return boardField(x, y, 0x34485C, 0x283A4C, 0x2A3A4C, 0x1E2A38);
}

Rgba carvedRim(double d, double width, double x, double y) {
    // Gold rim with a highlight on its outer edge and a dark inner groove.
    const double t = std::clamp(-d / width, 0.0, 1.0);
    Rgba c = mix(rgb(0xF6D27A), rgb(0x8A5A1C), t);
    over(c, rgb(0xFFF6D8, 0.6), std::exp(-std::pow((t - 0.18) * 9, 2)));
    over(c, rgb(0x3A2208, 0.5), std::exp(-std::pow((t - 0.8) * 8, 2)));
    over(c, rgb(0xFFFFFF, 0.10), 0.5 + 0.5 * std::sin((x + y) * 0.05));
    return c;
}

Rgba frame(double x, double y) {
    Rgba c;
    // The totem medallion on the left: a stone disc with a gold ring.
    const double mx = 960 - 461, my = 540 + 250;
    const double disc = circle(x, y, mx, my, 250);
    if (disc < 1) {
        const double rr = std::hypot(x - mx, y - my) / 250;
        Rgba s = mix(rgb(0x4C5A66), rgb(0x222C36), rr);
        over(s, rgb(0xFFFFFF, 0.08), 0.5 + 0.5 * std::cos(rr * 40));
        if (disc > -22) s = carvedRim(disc, 22, x, y);
        over(c, s, fill(disc));
    }
    // The rim round the board.
    const double outer = roundedBox(x, y, kBoardX, kBoardY, kBoardHalf + 44, kBoardHalf + 44, 40);
    const double inner = roundedBox(x, y, kBoardX, kBoardY, kBoardHalf + 8, kBoardHalf + 8, 18);
    const double ring = std::max(outer, -inner);
    if (ring < 1) over(c, carvedRim(outer, 36, x, y), fill(ring));
    // Shadow cast inwards on the field.
    if (inner < 0) over(c, rgb(0x000000, 0.45), std::exp(inner / 10));
    // Gold studs at the corners.
    for (int i = 0; i < 4; ++i) {
        const double sx = kBoardX + (i & 1 ? 1 : -1) * (kBoardHalf + 26),
                     sy = kBoardY + (i & 2 ? 1 : -1) * (kBoardHalf + 26);
        const double d = star(x, y, sx, sy, 40, 18, 4);
        if (d < 1) {
            Rgba s = mix(rgb(0xFFF1B8), rgb(0xB8781E), std::clamp((y - sy + 30) / 60, 0.0, 1.0));
            over(c, s, fill(d));
        }
    }
    // The timer's socket above it: a dark rounded slot with a gold edge.
    const double tx = 960 - 471, ty = 540 - 400;
    const double slot = roundedBox(x, y, tx, ty, 190, 46, 24);
    if (slot < 1) {
        Rgba s = mix(rgb(0x1A2430), rgb(0x0C1218), (y - ty + 46) / 92);
        if (slot > -8) s = carvedRim(slot, 8, x, y);
        over(c, s, fill(slot));
    }
    return c;
}

Rgba scoresPlate(double x, double y) {
    const double d = roundedBox(x, y, 190, 70, 186, 66, 30);
    Rgba c = mix(rgb(0x2C3C50), rgb(0x141C28), y / 140);
    over(c, rgb(0xFFFFFF, 0.12), std::clamp((40 - y) / 40, 0.0, 1.0));
    if (d > -7) c = carvedRim(d, 7, x, y);
    c.a *= fill(d);
    return c;
}

// ---- the timer's atlas ------------------------------------------------------------------

Shader plane(uint32_t light, uint32_t mid, uint32_t dark) {
    return [=](double x, double y) {
        const double d = roundedBox(x, y, 170, 20, 168, 18, 17);
        Rgba c = mix(rgb(light), rgb(mid), y / 20);
        if (y > 20) c = mix(rgb(mid), rgb(dark), (y - 20) / 20);
        over(c, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((y - 9) / 4, 2)));
        c.a = fill(d);
        return c;
    };
}

Shader strip(uint32_t color) {
    return [=](double x, double y) {
        Rgba c = rgb(color);
        c.a = std::exp(-std::pow((x - 8) / 4.5, 2)) * fill(roundedBox(x, y, 8, 24, 8, 24, 6));
        over(c, rgb(0xFFFFFF, 0.8), std::exp(-std::pow((x - 8) / 1.8, 2)) * c.a);
        return c;
    };
}

Shader twinkle(uint32_t color) {
    return [=](double x, double y) {
        Rgba c = rgb(color);
        const double glow = std::exp(-std::pow(std::hypot(x - 24, y - 24) / 10, 2));
        c.a = std::max(glow * 0.6, fill(star(x, y, 24, 24, 22, 4, 4)));
        over(c, rgb(0xFFFFFF), fill(circle(x, y, 24, 24, 4)));
        return c;
    };
}

Rgba glass(double x, double y) {
    const double outer = roundedBox(x, y, 180, 26, 178, 24, 23), inner = roundedBox(x, y, 180, 26, 170, 18, 17);
    Rgba c = rgb(0xE8F4FF, 0.18);
    over(c, rgb(0xFFFFFF, 0.7), std::exp(-std::pow((y - 13) / 3, 2)) * (inner < 0 ? 1 : 0));
    if (inner > -1) over(c, mix(rgb(0xFFF0C0), rgb(0x9A6A24), (y - 2) / 48), fill(-inner));
    c.a *= fill(outer);
    return c;
}

Rgba infinity(double x, double y) {
    // Two loops side by side.
    const double left = std::abs(circle(x, y, 30, 24, 16)) - 5, right = std::abs(circle(x, y, 66, 24, 16)) - 5;
    const double d = std::min(left, right);
    Rgba c = mix(rgb(0xFFF4B0), rgb(0xE09A24), y / 48);
    c.a = fill(d);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_round_art <working folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<AtlasPicture> timebar = {
        {"gold_plane.png", 340, 40, plane(0xFFE9A0, 0xF2B632, 0xA8670E)},
        {"silver_plane.png", 340, 40, plane(0xFFFFFF, 0xC4CCD6, 0x7C8694)},
        {"bronze_plane.png", 340, 40, plane(0xFFD2A8, 0xC67A3E, 0x7A4418)},
        {"glass.png", 360, 52, glass},
        {"gold_strip.png", 16, 48, strip(0xFFF2C0)},
        {"silver_strip.png", 16, 48, strip(0xF4F8FF)},
        {"bronze_strip.png", 16, 48, strip(0xFFDCC0)},
        {"gold_twinkle.png", 48, 48, twinkle(0xFFE890)},
        {"silver_twinkle.png", 48, 48, twinkle(0xE8F0FF)},
        {"bronze_twinkle.png", 48, 48, twinkle(0xFFC89A)},
        {"infinity.png", 96, 48, infinity},
    };
    const bool ok = writeLayoutPicture(folder / "round_back_story.png", 1920, 1080, 1,
                                       background(0x1C2C5A, 0xE88A4C, 0x3C2C48, 0x1A1A2A, 0xFFC870)) &&
                    writeLayoutPicture(folder / "round_back_quest.png", 1920, 1080, 1,
                                       background(0x0E2A3A, 0x4CB0A0, 0x1C4038, 0x0C2420, 0xD8FFE8)) &&
                    writeLayoutPicture(folder / "round_back_puzzle.png", 1920, 1080, 1,
                                       background(0x2A1A48, 0xC870B0, 0x402448, 0x1C1028, 0xFFD0F0)) &&
                    writeLayoutPicture(folder / "round_back_final.png", 1920, 1080, 1,
                                       background(0x080C1C, 0x6A1C24, 0x2A1018, 0x0C0608, 0xFF6A3C)) &&
                    writeLayoutPicture(folder / "round_field.png", 880, 880, 2, field) &&
                    writeLayoutPicture(folder / "round_frame.png", 1920, 1080, 2, frame) &&
                    writeLayoutPicture(folder / "round_scores.png", 380, 140, 4, scoresPlate) &&
                    writeAtlas(folder, "game_timebar", 512, timebar);
    return ok ? 0 : 1;
}
