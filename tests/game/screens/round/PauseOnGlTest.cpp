// The pause of a round from the program's own start-up on the GL device and
// the shipped content: a developer round starts through the level start;
// once it plays, Esc (through the device manager's key event, as the window
// sends it) puts the pause menu on top and freezes the round; the frame is
// kept as pause.png in the test's build folder (and in G4_SHOT_DIR when that
// is set). A click on the resume button brings the round back, and a swap
// that makes a line then scores.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/Scorer.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 1200;
constexpr uint16_t kEscape = 0x1B;

struct PauseDriver {
    enum Step { kWaitingForPlay, kPaused, kResumed, kSecondClick, kWaitingForMatch, kDone };
    Step step = kWaitingForPlay;
    int frames = 0, waitFrames = 0;
    GameScreen* round = nullptr;
    bool pauseOnTop = false, roundFrozen = false, buttonsShown = false, resumedUnfrozen = false;
    float pausedFor = 0;
    roundgl::Move move;
    int scoreAfter = 0;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        switch (step) {
            case kWaitingForPlay: {
                round = roundgl::playingRound();
                if (!round || !round->GetController()->GetBoard()->CanMix()) return;
                device.fireKeyEvent(KeyEventData{0, 0, kEscape, 0, 0, 0});
                device.fireKeyEvent(KeyEventData{1, 0, kEscape, 0, 0, 0});
                step = kPaused;
                return;
            }
            case kPaused: {
                auto* pause = dynamic_cast<PauseScreen*>(getTopScreen());
                if (!pause) return;
                // Let the screen come up and its clock run a little.
                if (++waitFrames < 12) return;
                pauseOnTop = true;
                pausedFor = pause->clock;
                roundFrozen = round->GetController()->paused;
                buttonsShown =
                    pause->buttons[PauseScreen::kResume] && pause->background && pause->background->GetPicture();
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                roundgl::clickCentre(pause->buttons[PauseScreen::kResume]->GetRect());
                waitFrames = 0;
                step = kResumed;
                return;
            }
            case kResumed: {
                if (getTopScreen() != round || ++waitFrames < 3) return;
                CGameController* controller = round->GetController();
                resumedUnfrozen = !controller->paused;
                if (controller->levelState != CGameController::kPlaying || !controller->GetBoard()->CanMix()) return;
                move = roundgl::findMove(*controller->GetBoard());
                if (move.ax < 0) return;
                roundgl::clickCell(move.ax, move.ay);
                waitFrames = 0;
                step = kSecondClick;
                return;
            }
            case kSecondClick:
                if (++waitFrames < 3) return;
                roundgl::clickCell(move.bx, move.by);
                waitFrames = 0;
                step = kWaitingForMatch;
                return;
            case kWaitingForMatch: {
                CBoard* board = round->GetController()->GetBoard();
                if (++waitFrames < 5 || !board->CanMix()) return;
                scoreAfter = board->scorer->GetScore();
                step = kDone;
                device.quit();
                return;
            }
            case kDone:
                return;
        }
    }
};

TEST(PauseOnGl, EscPausesTheRoundAndTheResumeButtonBringsItBack) {
    G4_NEEDS_DISPLAY_GL();
    PauseDriver driver;
    std::string log;
    const RunResult result = roundgl::runCommonRound(driver, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(driver.pauseOnTop) << "frames " << driver.frames << "\n" << log;

    roundgl::keepShot("pause.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return roundgl::shotPixel(driver.shot, kWidth, x, y); };

    EXPECT_TRUE(driver.roundFrozen);
    EXPECT_TRUE(driver.buttonsShown);
    EXPECT_GT(driver.pausedFor, 0.0f);
    // The relief covers the window: warm stone at the corners' inside and at the middle's sides.
    for (const auto& [x, y] : {std::pair{60, 360}, std::pair{1220, 360}, std::pair{640, 700}}) {
        const uint32_t c = pixel(x, y);
        EXPECT_GT(testsupport::channel(c, 16), testsupport::channel(c, 0)) << std::hex << c << " at " << x;
    }
    ASSERT_EQ(driver.step, PauseDriver::kDone) << "frames " << driver.frames << "\n" << log;
    EXPECT_TRUE(driver.resumedUnfrozen);
    EXPECT_GT(driver.scoreAfter, 0);
}

}  // namespace
