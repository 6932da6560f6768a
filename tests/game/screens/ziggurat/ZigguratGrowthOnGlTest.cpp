// The temple growth card on the GL device with the shipped content, through
// the program's own start-up: the cinematic of a temple level-up between
// its letterbox bars, skipped with a key once the temple rises, then the
// card with the painting of the new level, its title, replay and OK. The
// frames are kept as temple_growth_cinematic.png and temple_growth_card.png
// in the test's build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRisingFrame = 100;  // 4 s at 40 ms a frame: the temple rises

using testsupport::channel;

uint32_t pixelAt(const std::vector<uint32_t>& shot, float x, float y) {
    return roundgl::shotPixel(shot, kWidth, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

TEST(ZigguratGrowthOnGl, TheCardFollowsTheCinematicOfATempleLevelUp) {
    G4_NEEDS_DISPLAY_GL();
    std::vector<uint32_t> cinematic, card;
    GuiRect picture, ok, replay;
    int frames = 0, cardFrames = 0;
    auto frame = [&] {
        if (roundgl::frameLimitReached(frames, 400)) return;
        if (frames == kRisingFrame && dynamic_cast<ZigguratGrowthScreen*>(getTopScreen())) {
            ASSERT_TRUE(roundgl::readWindow(kWidth, kHeight, cinematic));
            roundgl::typeKey(u' ');
        }
        auto* popup = dynamic_cast<ZigguratGrowthPopupScreen*>(getTopScreen());
        if (!popup || !popup->shown || ++cardFrames < 15) return;  // out of black after 0.3 s
        picture = popup->pictureImage->GetRect();
        ok = popup->okButton->GetRect();
        replay = popup->replayButton->GetRect();
        ASSERT_TRUE(roundgl::readWindow(kWidth, kHeight, card));
        roundgl::endRun();
    };
    std::string log;
    const RunResult result = roundgl::runProgram(
        [] {
            CPlayerProfile::getInstance().zigguratLevel = 6;
            roundgl::showFirst(new BaseScreen());
            pushScreen(new ZigguratGrowthPopupScreen(5, true), true, true, false, 1.0f);
        },
        frame, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_FALSE(cinematic.empty()) << "the cinematic was not on top at frame " << kRisingFrame;
    ASSERT_FALSE(card.empty()) << "the card never showed";
    roundgl::keepShot("temple_growth_cinematic.png", kWidth, kHeight, cinematic);
    roundgl::keepShot("temple_growth_card.png", kWidth, kHeight, card);

    // The letterbox bars, 72 pixels high in a 720 window.
    for (int y : {5, 60, kHeight - 60, kHeight - 5})
        EXPECT_EQ(pixelAt(cinematic, 300, static_cast<float>(y)) & 0xFFFFFF, 0u) << y;
    // The painting: blue sky over green hills over the blue lake.
    const auto painted = [&](float u, float v) {
        return pixelAt(card, picture.left + u * (picture.right - picture.left),
                       picture.top + v * (picture.bottom - picture.top));
    };
    const uint32_t sky = painted(0.4f, 0.2f), hills = painted(0.3f, 0.68f), lake = painted(0.5f, 0.93f);
    EXPECT_GT(channel(sky, 0), channel(sky, 16)) << std::hex << sky;
    EXPECT_GT(channel(hills, 8), channel(hills, 16)) << std::hex << hills;
    EXPECT_GT(channel(lake, 0), channel(lake, 16)) << std::hex << lake;
    // Replay on the left in blue, OK on the right in green.
    EXPECT_LT(replay.right, ok.left);
    const uint32_t blue = pixelAt(card, replay.left + 20, (replay.top + replay.bottom) / 2);
    EXPECT_GT(channel(blue, 0), channel(blue, 16)) << std::hex << blue;
    const uint32_t green = pixelAt(card, ok.left + 20, (ok.top + ok.bottom) / 2);
    EXPECT_GT(channel(green, 8), channel(green, 16)) << std::hex << green;
}
