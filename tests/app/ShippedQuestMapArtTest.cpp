// The quest map's shipped pictures and sounds: every picture and animation
// frame the map names is in its atlas, the amulet's looks line up with the
// medallions' flights, and the map's sounds decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "kiln/src/sound/al/WavDecoder.h"
#include "tests/app/ShippedArtFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using ShippedQuestMapArt = ShippedArt;

std::string frameName(const char* stem, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.png", stem, frame);
    return name;
}

// The completion frame's sheet, as the map picks it.
const char* completionAtlas(int frame) {
    return frame < 25   ? "quest_medallion_completed_1_atlas"
           : frame < 50 ? "quest_medallion_completed_2_atlas"
                        : "quest_medallion_completed_3_atlas";
}

TEST_F(ShippedQuestMapArt, TheAtlasesHoldEveryPictureTheMapNames) {
    const struct {
        const char* atlas;
        std::vector<std::string> names;
    } kPictures[] = {
        {"quest_atlas",
         {"left.png", "right.png", "screen_name_plate.png", "empty_slot.png", "only_green.png", "only_red.png",
          "red_green.png"}},
        {"achievements_controls_atlas", {"achievments_stone.png"}},
        {"back_button_atlas", {"back_active.png", "back_inactive.png", "back_pressed.png", "back_hover.png"}},
        {"main_buttons_atlas",
         {"buttons_active_05.png", "buttons_inactive_05.png", "buttons_pressed_05.png", "buttons_hover_05.png",
          "profile_button_frame.png", "profile_button_active.png", "profile_button_inactive.png",
          "profile_button_pressed.png", "profile_button_hover.png"}},
        {"level_results_atlas", {"update_notification.png"}},
    };
    for (const auto& entry : kPictures)
        for (const std::string& name : entry.names)
            EXPECT_NE(picture(entry.atlas, name), nullptr) << entry.atlas << " " << name;

    const struct {
        const char* atlas;
        const char* stem;
    } kFlights[] = {{"quest_medallion_good_spawn_atlas", "good"},
                    {"quest_medallion_evil_spawn_atlas", "spawn"},
                    {"quest_medallion_good_fly_atlas", "b"},
                    {"quest_medallion_evil_fly_atlas", "a"}};
    for (int frame = 0; frame <= 60; ++frame) {
        for (const auto& flight : kFlights)
            EXPECT_NE(picture(flight.atlas, frameName(flight.stem, frame)), nullptr) << flight.atlas << " " << frame;
        EXPECT_NE(picture(completionAtlas(frame), frameName("two", frame)), nullptr) << frame;
    }
}

// The slot pictures and the completion frames are drawn centred on the
// slot, so they must share one size; the medallions fly to 35 left and
// 2 down (good) and 50 right and 4 up (evil) of the slot's centre, so the
// sockets must be there: green or red where a medallion is set, dark and
// opaque where the socket is empty.
TEST_F(ShippedQuestMapArt, TheAmuletsSocketsWaitWhereTheMedallionsLand) {
    kiln::Picture* empty = picture("quest_atlas", "empty_slot.png");
    ASSERT_NE(empty, nullptr);
    for (int frame = 0; frame <= 60; ++frame) {
        kiln::Picture* two = picture(completionAtlas(frame), frameName("two", frame));
        ASSERT_NE(two, nullptr) << frame;
        EXPECT_EQ(two->pixelWidth, empty->pixelWidth) << frame;
        EXPECT_EQ(two->pixelHeight, empty->pixelHeight) << frame;
    }

    enum Look { kDark, kGreen, kRed };
    const struct {
        const char* name;
        Look good, evil;
    } kLooks[] = {{"empty_slot.png", kDark, kDark},
                  {"only_green.png", kGreen, kDark},
                  {"only_red.png", kDark, kRed},
                  {"red_green.png", kGreen, kRed}};
    Sheet sheet("textures/quest_atlas.png");
    ASSERT_TRUE(sheet.ok());
    for (const auto& look : kLooks) {
        SCOPED_TRACE(look.name);
        kiln::Picture* slot = picture("quest_atlas", look.name);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->pixelWidth, empty->pixelWidth);
        ASSERT_EQ(slot->pixelHeight, empty->pixelHeight);
        const int cx = static_cast<int>(slot->pixelWidth) / 2, cy = static_cast<int>(slot->pixelHeight) / 2;
        const struct {
            int x, y;
            Look expected;
        } kSockets[] = {{cx - 35, cy + 2, look.good}, {cx + 50, cy - 4, look.evil}};
        for (const auto& socket : kSockets) {
            // Below right of the medallion's middle: its enamel, off its emblem.
            const uint8_t* p = sheet.at(*slot, socket.x + 14, socket.y + 12);
            EXPECT_EQ(p[3], 255) << socket.x;
            switch (socket.expected) {
                case kDark:
                    EXPECT_LT(p[0] + p[1] + p[2], 3 * 80) << socket.x;
                    break;
                case kGreen:
                    EXPECT_GT(p[1], p[0] + 40) << socket.x;
                    break;
                case kRed:
                    EXPECT_GT(p[0], p[1] + 40) << socket.x;
                    break;
            }
        }
    }
}

// The map's sound bank loads these by file: each decodes, lasts a moment
// and is loud enough to be heard.
TEST(ShippedQuestMapSounds, TheMapsSoundsDecode) {
    kiln::OpenALSoundManager manager(/*runWorker=*/false);
    ASSERT_TRUE(manager.isInitialized());
    for (const char* file :
         {"store/sfx/quest_artefect.wav", "store/sfx/quest_full.wav", "store/sfx/quest_failed.wav"}) {
        SCOPED_TRACE(file);
        const std::string bytes = testsupport::readFile(buildpaths::runDir() + "/" + file);
        kiln::WavPcm pcm;
        std::string error;
        ASSERT_TRUE(kiln::decodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, error)) << error;
        const double seconds = static_cast<double>(pcm.size) / kiln::bytesPerFrame(pcm.format) / pcm.frequency;
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 5.0);
        const int frameBytes = kiln::bytesPerFrame(pcm.format);
        ASSERT_TRUE(frameBytes == 2 || frameBytes == 4) << "16-bit samples";
        const auto* samples = reinterpret_cast<const int16_t*>(pcm.data.get());
        int peak = 0;
        for (int i = 0; i < pcm.size / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_GT(peak, 8000) << "heard";
    }
}

}  // namespace
