// The story map on the GL device with the shipped content, from the
// program's own start-up (its first screen replaced by the map in this test
// only): a new story and one three stages in. Each frame after the fade-in
// is kept as story_map_<progress>.png in the test's build folder (and in
// G4_SHOT_DIR when that is set): the landscape covers the window and the
// totems of done stages stand lit in their colours, the others dark stone.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/data/StoryStore.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct MapShot {
    int progress = 0;
    int frames = 0;
    bool shown = false;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    // The centre of each totem's gem, in dialog index order.
    int gemX[storymap::kColourCount] = {}, gemY[storymap::kColourCount] = {};
    bool done[storymap::kColourCount] = {};

    void start() const {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyProgress = progress;
        story.storyUnlockTotem = 0;
        for (int c = 0; c < storymap::kColourCount; ++c)
            if (storymap::totemStageNumber(c) < progress) story.storyUnlockTotem |= storymap::kColours[c].unlockBit;
        // Every conversation told: nothing covers the map.
        story.conversationsShowed = 0x3FFF;
        switchScreen(new StoryScreen(false), true, false, false, 1.0f);
    }

    void frame() {
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        auto* map = dynamic_cast<StoryScreen*>(getTopScreen());
        if (++frames > 200) {
            device.quit();
            return;
        }
        // Past the half-second fade-in.
        if (!map || map->timeSinceLoad < 1.0f) return;
        for (int c = 0; c < storymap::kColourCount; ++c) {
            const GuiRect r = map->totemButtons[c]->GetRect();
            gemX[c] = static_cast<int>((r.left + r.right) / 2);
            // The gem crowns the totem, an eighth of its height from its top.
            gemY[c] = static_cast<int>(r.top + (r.bottom - r.top) * 0.12f);
            done[c] = storymap::totemStageNumber(c) < progress;
        }
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        device.quit();
    }

    // The brightest channel of a pixel: a lit gem glows, a sleeping one is dark.
    int brightness(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * kWidth + x];
        return std::max(
            {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)});
    }
};

}  // namespace

TEST(StoryMapOnGl, TheLandscapeShowsDoneStagesLitAndTheOthersGrey) {
    G4_NEEDS_DISPLAY_GL();
    for (int progress : {0, 3}) {
        SCOPED_TRACE(progress);
        MapShot shot;
        shot.progress = progress;
        std::string log;
        const RunResult result = roundgl::runProgram([&shot] { shot.start(); }, [&shot] { shot.frame(); }, log);
        ASSERT_EQ(result, RunResult::Finished) << log;
        ASSERT_TRUE(shot.shown) << "frames " << shot.frames << "\n" << log;
        roundgl::keepShot("story_map_" + std::to_string(progress) + ".png", kWidth, kHeight, shot.pixels);

        // A painted picture over the whole window: many colours.
        std::set<uint32_t> hues;
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8) {
                const uint32_t c = shot.pixels[static_cast<size_t>(y) * kWidth + x];
                hues.insert((c >> 21 & 0x7) << 6 | (c >> 13 & 0x7) << 3 | (c >> 5 & 0x7));
            }
        EXPECT_GE(hues.size(), 40u);
        // The sky at the top is blue.
        const uint32_t sky = shot.pixels[static_cast<size_t>(8) * kWidth + kWidth * 3 / 4];
        EXPECT_GT(sky & 0xFF, sky >> 16 & 0xFF) << std::hex << sky;
        for (int c = 0; c < storymap::kColourCount; ++c) {
            SCOPED_TRACE(storymap::kColours[c].name);
            const int light = shot.brightness(shot.gemX[c], shot.gemY[c]);
            if (shot.done[c])
                EXPECT_GT(light, 170);
            else
                EXPECT_LT(light, 130);
        }
    }
}
