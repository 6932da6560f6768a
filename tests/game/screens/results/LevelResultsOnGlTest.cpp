// A round from the program's own start-up to its results on the GL device
// and the shipped content: the first screen is replaced (in this test only)
// by the level start of a developer round, the test wins it through the
// controller once the board has settled, and the round host hands over to
// the level results, whose reveal runs until the buttons are usable. The
// developer's new level then gives the player a rank's worth of experience,
// and the level-up badge shows. The frames are kept as results.png and
// results_level_up.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 900;

enum Step { kPlaying, kWaitingForResults, kWaitingForButtons, kLevelingUp, kDone };

struct ResultsDriver : roundgl::StepMachine<Step> {
    int settleFrames = 0;
    bool buttonsShown = false;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> levelUp = shot;

    void frame() {
        if (!tick(kMaxFrames)) return;
        switch (step) {
            case kPlaying: {
                GameScreen* screen = roundgl::playingRound();
                if (!screen || !screen->GetController()->GetBoard()->CanMix()) return;
                screen->ForceWinRound();
                go(kWaitingForResults);
                return;
            }
            case kWaitingForResults:
                if (dynamic_cast<LevelResultsScreen*>(getTopScreen())) go(kWaitingForButtons);
                return;
            case kWaitingForButtons: {
                auto* results = dynamic_cast<LevelResultsScreen*>(getTopScreen());
                if (!results || !results->levelsButton || !results->levelsButton->IsEnabled()) return;
                buttonsShown = true;
                // Let the fade-in and the last row's glow end.
                if (++settleFrames < 30) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                results->ApplyExperience();
                go(kLevelingUp);
                return;
            }
            case kLevelingUp: {
                // Halfway through the badge's hold.
                auto* results = dynamic_cast<LevelResultsScreen*>(getTopScreen());
                if (!results || !results->result.rankChanged || results->levelUpTimeline.GetTimeInSegment(1) < 1.5f)
                    return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, levelUp));
                finish(kDone);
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
    ASSERT_TRUE(roundgl::runsToStep(roundgl::startCommonRound, driver, kDone, log));
    EXPECT_TRUE(driver.buttonsShown);
    EXPECT_NE(log.find("LevelResultsScreen(): music is playing..."), std::string::npos) << log;

    roundgl::keepShot("results.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return roundgl::shotPixel(driver.shot, kWidth, x, y); };

    // The background, panel, bar and buttons: many colours over the window.
    EXPECT_GE(roundgl::colourBoxCount(driver.shot, kWidth, kHeight), 40u);
    // The result panel's teal stone on the right: green and blue over red.
    const uint32_t panel = pixel(kWidth * 75 / 100, kHeight * 60 / 100);
    EXPECT_GT(panel & 0xFF, (panel >> 16) & 0xFF) << std::hex << panel;
    EXPECT_GT((panel >> 8) & 0xFF, (panel >> 16) & 0xFF) << std::hex << panel;
    // The stone frame round the window, seen through the scenery camera: its
    // green corner gem at the top left.
    const uint32_t gem = pixel(14, 14);
    EXPECT_GT((gem >> 8) & 0xFF, ((gem >> 16) & 0xFF) + 30) << std::hex << gem;

    // The new rank's badge over the shaded screen, ringed by the bronze light
    // of its scene: warm, bright pixels round the badge's rim.
    roundgl::keepShot("results_level_up.png", kWidth, kHeight, driver.levelUp);
    int ring = 0, lit = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const double r = std::hypot(x - kWidth / 2, y - kHeight / 2);
            if (r < 150 || r > 200) continue;
            const uint32_t c = roundgl::shotPixel(driver.levelUp, kWidth, x, y);
            const int red = (c >> 16) & 0xFF, blue = c & 0xFF;
            ++ring;
            lit += red > 200 && red > blue;
        }
    EXPECT_GT(lit, ring / 20) << lit << " of " << ring;

    // Every scene and picture the results name is shipped.
    for (const char* id : {"pause_more_hover_vta", "level_results_frame_vta", "text_glow_vta", "lvl_up_vta",
                           "lvl_up_bronze_vta", "level_results_atlas", "exp_bar_atlas", "lvl_up_atlas"})
        EXPECT_EQ(log.find(std::string("Resource '") + id + "' Not found"), std::string::npos) << id;
    EXPECT_EQ(log.find("has no picture"), std::string::npos) << log;
    EXPECT_EQ(log.find("'emitter_scene_particles' is missing"), std::string::npos);
}
