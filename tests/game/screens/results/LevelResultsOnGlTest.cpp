// A round from the program's own start-up to its results on the GL device
// and the shipped content: the first screen is replaced (in this test only)
// by the level start of a developer round, the test wins it through the
// controller once the board has settled, and the round host hands over to
// the level results, whose reveal runs until the buttons are usable. That
// frame is kept as results.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 900;

struct ResultsDriver {
    enum Step { kPlaying, kWaitingForResults, kWaitingForButtons, kDone };
    Step step = kPlaying;
    int frames = 0;
    int settleFrames = 0;
    bool buttonsShown = false;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        switch (step) {
            case kPlaying: {
                GameScreen* screen = roundgl::playingRound();
                if (!screen || !screen->GetController()->GetBoard()->CanMix()) return;
                screen->ForceWinRound();
                step = kWaitingForResults;
                return;
            }
            case kWaitingForResults:
                if (dynamic_cast<LevelResultsScreen*>(getTopScreen())) step = kWaitingForButtons;
                return;
            case kWaitingForButtons: {
                auto* results = dynamic_cast<LevelResultsScreen*>(getTopScreen());
                if (!results || !results->levelsButton || !results->levelsButton->IsEnabled()) return;
                buttonsShown = true;
                // Let the fade-in and the last row's glow end.
                if (++settleFrames < 30) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                step = kDone;
                device.quit();
                return;
            }
            case kDone:
                return;
        }
    }
};

}  // namespace

TEST(LevelResultsOnGl, AWonDeveloperRoundReachesItsResults) {
    G4_NEEDS_DISPLAY_GL();
    ResultsDriver driver;
    std::string log;
    const RunResult result = roundgl::runCommonRound(driver, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, ResultsDriver::kDone) << "frames " << driver.frames << "\n" << log;
    EXPECT_TRUE(driver.buttonsShown);
    EXPECT_NE(log.find("LevelResultsScreen(): music is playing..."), std::string::npos) << log;

    roundgl::keepShot("results.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return roundgl::shotPixel(driver.shot, kWidth, x, y); };

    // The background, panel, bar and buttons: many colours over the window.
    std::set<uint32_t> hues;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8) {
            const uint32_t c = pixel(x, y);
            hues.insert(roundgl::colourBox(c));
        }
    EXPECT_GE(hues.size(), 40u);
    // The result panel's teal stone on the right: green and blue over red.
    const uint32_t panel = pixel(kWidth * 75 / 100, kHeight * 60 / 100);
    EXPECT_GT(panel & 0xFF, (panel >> 16) & 0xFF) << std::hex << panel;
    EXPECT_GT((panel >> 8) & 0xFF, (panel >> 16) & 0xFF) << std::hex << panel;
}
