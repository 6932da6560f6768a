// The credits on the GL device with the shipped content: the text, scrolled
// into the window, is drawn over the temple. The frame is kept as
// credits.png in the test's build folder (and in G4_SHOT_DIR when that is
// set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menu/CreditsScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Pixels of the window's middle third that are near white (the credits' letters).
int whitePixelsInTheMiddle(const std::vector<uint32_t>& shot) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = kWidth / 3; x < 2 * kWidth / 3; ++x) {
            const uint32_t p = roundgl::shotPixel(shot, kWidth, x, y);
            if ((p & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0 && ((p >> 16) & 0xFF) > 0xF0) ++count;
        }
    return count;
}

}  // namespace

TEST(CreditsOnGl, TheCreditsTextIsDrawnOverTheTemple) {
    G4_NEEDS_DISPLAY_GL();
    std::vector<uint32_t> shot(static_cast<size_t>(kWidth) * kHeight);
    int frames = 0;
    bool read = false;
    auto frame = [&] {
        auto* credits = dynamic_cast<CreditsScreen*>(getTopScreen());
        if (!credits || roundgl::frameLimitReached(frames, 200)) return;
        // Half a window into the scroll: the first lines sit in the upper half.
        if (frames == 5) credits->scrollOffset = -static_cast<float>(kHeight) / 2;
        if (frames < 10) return;
        read = roundgl::readWindow(kWidth, kHeight, shot);
        roundgl::endRun();
    };
    std::string log;
    const RunResult result = roundgl::runProgram([] { roundgl::showFirst(new CreditsScreen(0)); }, frame, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(read);
    roundgl::keepShot("credits.png", kWidth, kHeight, shot);
    EXPECT_NE(log.find("CreditsScreen(): music init finished"), std::string::npos) << log;
    EXPECT_GT(whitePixelsInTheMiddle(shot), 500) << "no credits text drawn";
}
