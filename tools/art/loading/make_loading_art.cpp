// Draws the loading screen's pictures into the working folder's textures/:
//   loading_back_1.png  dawn over the temple: a warm sky, the sun behind the
//                       stepped temple, jungle hills in layers
//   loading_back_2.png  night: deep blue sky with stars and the moon, the
//                       temple's crown lit, dark hills
//   loading_back_3.png  the emerald grove: light rays through a green haze,
//                       floating gems round the temple
//   loading_atlas.png   with loading_atlas.txt: the progress bar's gold
//                       "frame.png", its glowing "liquid.png" and the
//                       "glass.png" highlight laid over the liquid
// Every background keeps the band of the progress bar darker, so the bar
// reads on all three.
// Usage: make_loading_art <working folder>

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
using artkit::sineHash;
using artkit::valueNoise;

// The backgrounds are drawn at 1024 x 576 and shown over the whole window.
constexpr int kBackWidth = 1024, kBackHeight = 576;

// The progress bar in reference pixels: the frame, and the channel of the
// liquid placed 18 right of and 5 above the frame's centre.
constexpr int kFrameWidth = 1180, kFrameHeight = 96;
constexpr int kChannelWidth = 1000, kChannelHeight = 40;
constexpr double kChannelDx = 18, kChannelDy = -5;

double noise(double x, double y) {
    return valueNoise(x, y);
}

// A ridge line of hills: the height (in pixels from the top) at x.
double ridge(double x, double base, double amplitude, double scale, double seed) {
    return base - amplitude * (0.6 * noise(x / scale + seed, seed) + 0.4 * noise(x / (scale * 0.37) + seed * 2, seed));
}

// The stepped temple: five tiers and a shrine on top, centred at cx, its
// foot at y = foot; negative inside.
double temple(double x, double y, double cx, double foot, double width) {
    double d = 1e9;
    const double tier = width * 0.09;
    for (int i = 0; i < 5; ++i) {
        const double hw = width / 2 * (1 - i * 0.17);
        const double cy = foot - tier * (i + 0.5);
        d = std::min(d, artkit::roundedBox(x, y, cx, cy, hw, tier / 2 + 0.5, 1.5));
    }
    // The shrine and its roof.
    d = std::min(d, artkit::roundedBox(x, y, cx, foot - tier * 5.6, width * 0.08, tier * 0.6, 2));
    d = std::min(d, artkit::roundedBox(x, y, cx, foot - tier * 6.35, width * 0.11, tier * 0.18, 2));
    // The stair up the front.
    return d;
}

struct Theme {
    uint32_t skyTop, skyMid, skyLow;
    uint32_t glow;
    double glowX, glowY, glowR;
    uint32_t templeColour, templeRim;
    uint32_t hillFar, hillMid, hillNear;
    bool stars;
    bool rays;
    bool gems;
};

Rgba background(const Theme& t, double x, double y) {
    const double v = y / kBackHeight;
    Rgba c =
        v < 0.55 ? mix(rgb(t.skyTop), rgb(t.skyMid), v / 0.55) : mix(rgb(t.skyMid), rgb(t.skyLow), (v - 0.55) / 0.45);
    // Soft clouds.
    const double cloud = noise(x / 140, y / 40) * 0.6 + noise(x / 60, y / 20) * 0.4;
    over(c, rgb(0xFFFFFF, 0.10), std::clamp((cloud - 0.55) * 3, 0.0, 1.0) * (1 - v));
    if (t.stars) {
        const double cell = 9;
        const double sx = std::floor(x / cell), sy = std::floor(y / cell);
        const double h = sineHash(sx, sy);
        if (h > 0.93) {
            const double px = (sx + 0.2 + 0.6 * sineHash(sy, sx)) * cell,
                         py = (sy + 0.2 + 0.6 * sineHash(sx + 7, sy)) * cell;
            const double r = 0.6 + 1.1 * sineHash(sx + 3, sy + 5);
            over(c, rgb(0xFFF6D8, (1 - v) * 0.9), artkit::fill(artkit::circle(x, y, px, py, r), 1.2));
        }
    }
    // The sun or moon with its glow.
    const double dg = std::hypot(x - t.glowX, y - t.glowY);
    over(c, rgb(t.glow, 0.55), std::exp(-dg / (t.glowR * 2.5)));
    over(c, rgb(t.glow), artkit::fill(dg - t.glowR, 1.5));
    over(c, rgb(0xFFFFFF, 0.5), artkit::fill(dg - t.glowR * 0.55, t.glowR * 0.6));
    if (t.rays) {
        const double a = std::atan2(y + 120, x - 620);
        const double ray = std::pow(0.5 + 0.5 * std::sin(a * 23), 6) * std::clamp(1 - v * 1.3, 0.0, 1.0);
        over(c, rgb(0xE8FFD0, 0.22), ray);
    }
    // The far hills, the temple, the nearer hills.
    if (y > ridge(x, 380, 120, 260, 1.3)) c = mix(c, rgb(t.hillFar), 0.85);
    const double foot = 445, cx = kBackWidth / 2.0;
    const double dt = temple(x, y, cx, foot, 420);
    if (dt < 1) {
        const double lit = std::clamp((cx - x) / 210, -1.0, 1.0);
        Rgba stone = mix(rgb(t.templeColour), rgb(t.templeRim), 0.5 + 0.5 * lit);
        // Lines between the courses of stone.
        const double course = std::fmod(foot - y, 420 * 0.09);
        if (course < 1.6) stone = mix(stone, rgb(0x000000), 0.35);
        over(c, stone, artkit::fill(dt));
        // A lit edge along the top of each tier.
        over(c, rgb(t.templeRim, 0.8), artkit::fill(std::abs(dt + 1.2) - 0.8) * (dt > -3 ? 1.0 : 0.0));
    }
    // The shrine's glow.
    over(c, rgb(t.glow, 0.35), std::exp(-std::hypot(x - cx, y - (foot - 420 * 0.09 * 5.6)) / 26));
    if (y > ridge(x, 470, 90, 180, 4.7)) c = mix(c, rgb(t.hillMid), 0.92);
    if (y > ridge(x, 540, 70, 120, 8.1)) c = mix(c, rgb(t.hillNear), 0.95);
    if (t.gems) {
        const double gx[] = {210, 330, 720, 840, 150, 900};
        const double gy[] = {170, 260, 150, 280, 330, 360};
        const uint32_t gc[] = {0xFF4D6D, 0x4DB8FF, 0x7CFF6B, 0xFFD24D, 0xC070FF, 0xFF9A3C};
        for (int i = 0; i < 6; ++i) {
            const double d = (std::abs(x - gx[i]) + std::abs(y - gy[i]) * 0.8 - 16) * 0.7;
            over(c, rgb(gc[i], 0.35), std::exp(-std::max(d, 0.0) / 14));
            if (d < 1) {
                Rgba g = mix(rgb(gc[i]), rgb(0xFFFFFF), std::clamp((gy[i] - y) / 30 + 0.2, 0.0, 0.7));
                over(c, g, artkit::fill(d));
            }
        }
    }
    // A vignette, darker towards the bar's band at the foot.
    const double nx = x / kBackWidth - 0.5, ny = y / kBackHeight - 0.5;
    over(c, rgb(0x000000, 0.55), std::clamp(std::hypot(nx * 1.1, ny * 1.4) - 0.35, 0.0, 1.0));
    over(c, rgb(0x05080F, 0.55), std::clamp((v - 0.74) / 0.12, 0.0, 1.0) * std::clamp((0.98 - v) / 0.06, 0.0, 1.0));
    c.a = 1;
    return c;
}

bool writeBackground(const std::filesystem::path& folder, const std::string& name, const Theme& theme) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kBackWidth) * kBackHeight * 4);
    artkit::render(pixels, kBackWidth, 0, 0, kBackWidth, kBackHeight, 2,
                   [&](double x, double y) { return background(theme, x, y); });
    return artkit::writePng((folder / name).string(), kBackWidth, kBackHeight, pixels);
}

// The frame: a gold capsule with a bevel, a dark inset channel, gems at both ends.
Rgba frame(double x, double y) {
    const double cx = kFrameWidth / 2.0, cy = kFrameHeight / 2.0;
    const double outer = artkit::roundedBox(x, y, cx, cy, cx - 4, cy - 6, cy - 6);
    const double chx = cx + kChannelDx, chy = cy + kChannelDy;
    const double channel =
        artkit::roundedBox(x, y, chx, chy, kChannelWidth / 2.0 + 3, kChannelHeight / 2.0 + 3, kChannelHeight / 2.0 + 3);
    Rgba c{};
    // A drop shadow.
    over(c, rgb(0x000000, 0.45), artkit::fill(artkit::roundedBox(x, y, cx, cy + 4, cx - 4, cy - 6, cy - 6), 6));
    const double shade = (y - 6) / (kFrameHeight - 12);
    Rgba gold = mix(rgb(0xFFE9A8), rgb(0x9A6A1E), shade);
    // The bevel: light on the upper edge, dark on the lower.
    if (outer > -5) gold = mix(gold, y < cy ? rgb(0xFFF7D8) : rgb(0x6B4510), 0.5 * (1 + outer / 5));
    over(c, gold, artkit::fill(outer));
    // The channel: a dark blue inset with its own inner shadow.
    if (channel < 0.5) {
        Rgba inset = mix(rgb(0x0A1326), rgb(0x1C2F52), (y - (chy - kChannelHeight / 2.0)) / kChannelHeight);
        over(inset, rgb(0x000000, 0.5), std::clamp(1 + channel / 6, 0.0, 1.0));
        over(c, inset, artkit::fill(channel));
    }
    // A rim round the channel.
    over(c, rgb(0x5A3A0C, 0.9), artkit::fill(std::abs(channel) - 1.2));
    // The gem on the left end, where the frame is wider.
    const double gx = 44, gy = cy;
    const double gem = (std::abs(x - gx) + std::abs(y - gy) - 24) * 0.7071;
    if (gem < 1) {
        Rgba g = mix(rgb(0x7FF0FF), rgb(0x0B6E8A), std::clamp((y - gy + 24) / 48 + (x - gx) / 96, 0.0, 1.0));
        if (x < gx && y < gy) g = mix(g, rgb(0xFFFFFF), 0.35);
        over(c, g, artkit::fill(gem));
        over(c, rgb(0x3C2A08, 0.9), artkit::fill(std::abs(gem) - 1.0));
    }
    return c;
}

// The liquid: a glowing turquoise fill with a lighter core, bubbles and a
// bright leading edge on its right.
Rgba liquid(double x, double y) {
    const double cx = kChannelWidth / 2.0, cy = kChannelHeight / 2.0;
    const double d = artkit::roundedBox(x, y, cx, cy, cx - 1, cy - 1, cy - 1);
    const double v = y / kChannelHeight;
    Rgba c = mix(rgb(0x7DFFE1), rgb(0x0A8F8C), v);
    over(c, rgb(0xFFFFFF, 0.35), std::exp(-std::pow((v - 0.3) / 0.12, 2)));
    // Bubbles drifting in the liquid.
    const double cell = 28;
    const double bx = std::floor(x / cell);
    const double px = (bx + 0.5) * cell, py = 8 + 24 * sineHash(bx, 3.0);
    const double r = 2 + 3 * sineHash(bx, 9.0);
    over(c, rgb(0xE8FFFB, 0.55), artkit::fill(std::abs(artkit::circle(x, y, px, py, r)) - 0.7));
    c.a = artkit::fill(d);
    return c;
}

// The glass: clear, with a bright band along the top and a faint rim.
Rgba glass(double x, double y) {
    const double cx = kChannelWidth / 2.0, cy = kChannelHeight / 2.0;
    const double d = artkit::roundedBox(x, y, cx, cy, cx - 1, cy - 1, cy - 1);
    Rgba c{};
    const double band = artkit::roundedBox(x, y, cx, cy * 0.55, cx - 14, cy * 0.28, cy * 0.28);
    over(c, rgb(0xFFFFFF, 0.45), artkit::fill(band, 4) * std::clamp(1 - y / cy, 0.0, 1.0));
    over(c, rgb(0xFFFFFF, 0.25), artkit::fill(std::abs(d + 1) - 1));
    c.a *= artkit::fill(d);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: make_loading_art <working folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Theme dawn{0x3B2A6B, 0xE07A4F, 0xF7C274, 0xFFE39A, 700,   250,   46,   0x4A2E2A,
                     0xC9875A, 0x7A4C5E, 0x3F2B3A, 0x1E1620, false, false, false};
    const Theme night{0x050B24, 0x17305E, 0x2B4F7A, 0xDCE8FF, 250,  120,   34,   0x1B2340,
                      0x7C8FC0, 0x1A2A48, 0x111B30, 0x080E1A, true, false, false};
    const Theme grove{0x0B3B3A, 0x2F8A6A, 0x9AD88A, 0xF2FFC8, 620,   -40,  60,  0x2C4A36,
                      0xA8D29A, 0x2F6B50, 0x1B4535, 0x0C2419, false, true, true};
    const bool ok = writeBackground(folder, "loading_back_1.png", dawn) &&
                    writeBackground(folder, "loading_back_2.png", night) &&
                    writeBackground(folder, "loading_back_3.png", grove) &&
                    artkit::writeAtlas(folder, "loading_atlas", 2048,
                                       {{"frame.png", kFrameWidth, kFrameHeight, frame},
                                        {"liquid.png", kChannelWidth, kChannelHeight, liquid},
                                        {"glass.png", kChannelWidth, kChannelHeight, glass}});
    return ok ? 0 : 1;
}
