// Draws the statistics screen's pictures into the working folder's textures/
// (sizes in pixels of the 1920 x 1080 layout):
//   hiscores_bg_8x5.png   the backing of the records' panel for wide and for
//   hiscores_bg_5x4.png   narrow windows: night-blue stone courses under a
//                         warm glow from the middle, darker at the edges
//   ziggurat_mask.png     the temple's mask: white down to the ground line,
//                         clear below, so that a lowered temple sinks into it
//   hiscore_stats_controls.png/.txt  the atlas "hiscore_stats_controls_atlas":
//                         the table's leather frame ("stats_frame.png"), the
//                         gold line across it ("stat_separation_line.png"),
//                         the temple ("ziggurat_full.png"), the glowing ground
//                         it stands on ("ziggurat_target.png"), the rank scale
//                         ("ziggurat_progress.png"), its marker
//                         ("ziggurat_bar.png") and the marker's light strip
//                         ("strip_720.png")
// Usage: make_stats_art <working folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/art/artkit/ArtKit.h"

namespace {

using namespace artkit;

constexpr int kTempleWidth = 400, kTempleHeight = 340;

// Stone courses in night blue, lit from the middle of the picture.
Shader backing(int width, int height) {
    return [width, height](double x, double y) {
        const double course = std::fmod(y, 72.0), brick = std::fmod(x + (static_cast<int>(y / 72) % 2) * 70, 140.0);
        Rgba c = mix(rgb(0x1a2838), rgb(0x0a111c), fractalNoise(x * 0.01, y * 0.01));
        if (course < 3 || brick < 3) c = mix(c, rgb(0x04070c), 0.7);
        const double dx = (x - width / 2.0) / width, dy = (y - height / 2.0) / height;
        const double glow = std::exp(-(dx * dx + dy * dy) * 5);
        c = mix(c, rgb(0x6a5030), 0.45 * glow);
        return mix(c, rgb(0x000000), smooth(0.25, 0.7, std::hypot(dx, dy)));
    };
}

Rgba templeMask(double /*x*/, double y) {
    return rgb(0xFFFFFF, 1 - smooth(kTempleHeight - 14.0, kTempleHeight - 4.0, y));
}

Rgba statsFrame(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, 450, 350, 440, 340, 28);
    shadow(out, body, 10);
    Rgba leather = mix(rgb(0x3a2616), rgb(0x1e120a), fractalNoise(x * 0.03, y * 0.03));
    leather = mix(leather, rgb(0x120a05), smooth(200, 420, std::hypot(x - 450, (y - 350) * 1.3)) * 0.6);
    if (body > -14) leather = goldRim(body, 14);
    over(out, leather, fill(body));
    return out;
}

Rgba separationLine(double x, double y) {
    const double fade = smooth(0, 120, x) * smooth(760, 640, x);
    return mix(rgb(0x8c5f1e, 0), rgb(0xF5D68A, 0.9 * fade), 1 - std::abs(y - 6) / 6);
}

// A stepped temple of five terraces with a stair up the middle and a shrine.
Rgba temple(double x, double y) {
    Rgba out;
    constexpr int kSteps = 5;
    constexpr double kStepHeight = 56, kBase = 196, kTaper = 34;
    for (int i = 0; i < kSteps; ++i) {
        const double top = kTempleHeight - (i + 1) * kStepHeight, hw = kBase - i * kTaper;
        const double d = roundedBox(x, y, kTempleWidth / 2.0, top + kStepHeight / 2, hw, kStepHeight / 2, 3);
        if (d > 1) continue;
        Rgba stone = mix(rgb(0xc8a070), rgb(0x7a5a38), (y - top) / kStepHeight);
        stone = mix(stone, rgb(0x3a2a1a), 0.35 * fractalNoise(x * 0.08, y * 0.08));
        if (y - top < 4) stone = mix(stone, rgb(0xFFE6A8), 0.6);
        over(out, stone, fill(d));
    }
    const double stair = roundedBox(x, y, kTempleWidth / 2.0, 200, 22, 140, 2);
    if (stair < 0) over(out, mix(rgb(0x6a4a2a), rgb(0xd8b078), std::fmod(y, 10) / 10), fill(stair) * out.a);
    const double shrine = roundedBox(x, y, kTempleWidth / 2.0, 40, 30, 24, 4);
    over(out, mix(rgb(0xf0c860), rgb(0x9a6a20), (y - 16) / 48), fill(shrine));
    return out;
}

// The glow of the ground the temple stands on, with a stone plinth.
Rgba zigguratTarget(double x, double y) {
    Rgba out;
    const double glow = std::exp(-std::pow(std::hypot((x - 260) / 250, (y - 200) / 190), 2) * 2.5);
    over(out, rgb(0xF0B850, 0.55 * glow));
    const double plinth = ellipse(x, y, 260, 372, 230, 26);
    over(out, mix(rgb(0x5a4228), rgb(0x2a1c10), (y - 346) / 52), fill(plinth));
    return out;
}

Rgba progressScale(double x, double y) {
    Rgba out;
    const double body = roundedBox(x, y, 26, 220, 14, 210, 12);
    shadow(out, body, 6);
    Rgba c = goldRim(body, 5);
    if (body < -5) c = mix(rgb(0xF0D070), rgb(0x3a2410), y / 440);
    if (body < -5 && std::fmod(y - 10, 35) < 2) c = mix(c, rgb(0x1a1008), 0.6);
    over(out, c, fill(body));
    return out;
}

// An arrow pointing left, at the temple.
Rgba marker(double x, double y) {
    Rgba out;
    const double tip = std::max(std::abs(y - 20) - (x - 4) * 0.55, x - 52);
    const double body = std::min(tip, roundedBox(x, y, 44, 20, 12, 9, 3));
    shadow(out, body, 4);
    over(out, mix(goldRim(body, 5), rgb(0xC83A20), body < -5 ? 0.8 : 0), fill(body));
    return out;
}

Rgba strip(double x, double y) {
    const double along = smooth(0, 300, x), across = std::exp(-std::pow((y - 8) / 4, 2));
    return rgb(0xFFE0A0, 0.8 * along * across);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_stats_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = writePicture(folder / "hiscores_bg_8x5.png", 1920, 1080, 1, backing(1920, 1080));
    ok &= writePicture(folder / "hiscores_bg_5x4.png", 1440, 1080, 1, backing(1440, 1080));
    ok &= writePicture(folder / "ziggurat_mask.png", kTempleWidth, kTempleHeight, 1, templeMask);
    ok &= writeAtlas(folder, "hiscore_stats_controls", 2048,
                     {{"stats_frame.png", 900, 700, statsFrame},
                      {"ziggurat_full.png", kTempleWidth, kTempleHeight, temple},
                      {"ziggurat_target.png", 520, 400, zigguratTarget},
                      {"stat_separation_line.png", 760, 12, separationLine},
                      {"ziggurat_progress.png", 52, 440, progressScale},
                      {"ziggurat_bar.png", 60, 40, marker},
                      {"strip_720.png", 300, 16, strip}});
    if (!ok) std::fprintf(stderr, "make_stats_art: can't write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
