// Draws the shop's animated totem heads into <output folder>/textures: for
// each colour and bought level the atlas shop_<colour>_totem_head_<level>_atlas
// (.png/.txt) of the 39 frames "<colour>01.png" ... "<colour>39.png", one
// loop of the head's idle at 15 frames a second (tools/art/storymap/TotemLevels.h).
// Usage: make_shop_totem_art <output folder>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/storymap/TotemArt.h"
#include "tools/art/storymap/TotemLevels.h"

namespace {

constexpr int kFrames = 39, kLevels = 4, kSheetWidth = 2048;

bool writeHeadAtlas(const std::filesystem::path& folder, int colour, int level) {
    const totemlevels::LevelTotem head(totemlevels::Piece::kHead, colour, level);
    const std::string name = totemart::kColourNames[colour];
    std::vector<artkit::AtlasFrame> frames;
    for (int i = 0; i < kFrames; ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "%s%02d.png", name.c_str(), i + 1);
        artkit::AtlasFrame frame{picture, head.width(), head.height(),
                                 std::vector<uint8_t>(static_cast<size_t>(head.width()) * head.height() * 4)};
        head.draw(totemlevels::idlePose(static_cast<double>(i) / kFrames), frame.rgba.data());
        frames.push_back(std::move(frame));
    }
    return artkit::writeAtlasFrames(folder, "shop_" + name + "_totem_head_" + std::to_string(level) + "_atlas",
                                    kSheetWidth, frames);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shop_totem_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::filesystem::create_directories(folder);
    // The atlases drawn on a few threads, each taking the next one left.
    std::atomic<int> next{0}, failed{0};
    auto work = [&] {
        for (int job; (job = next++) < 7 * kLevels;)
            if (!writeHeadAtlas(folder, job / kLevels, job % kLevels + 1)) ++failed;
    };
    std::vector<std::thread> threads;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < count; ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    return failed == 0 ? 0 : 1;
}
