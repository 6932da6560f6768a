// A whole round from the program's own start-up on the GL device and the
// shipped content: the start-up's first screen is replaced (in this test
// only) by the level start of a "common" round; once the board has settled
// the test finds two neighbouring chips whose swap makes a line and clicks
// them one after the other through the device manager's button events, as
// the window would. The frame after the match is kept as
// round_after_match.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/AppListeners.h"
#include "app/AppSeams.h"
#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/Scorer.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/Renderer.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 900;

struct Move {
    int ax = -1, ay = -1, bx = -1, by = -1;
};

// A swap of neighbours that makes a line, or none.
Move findMove(CBoard& board) {
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            if (x + 1 < kBoardSize && board.IsSwapRightMove(x, y, false)) return Move{x, y, x + 1, y};
            if (y + 1 < kBoardSize && board.IsSwapUpMove(x, y, false)) return Move{x, y, x, y + 1};
        }
    return Move{};
}

void click(kiln::DeviceManager& device, int cellX, int cellY) {
    const int x = static_cast<int>(boardCellToScreenX(static_cast<float>(cellX)));
    const int y = static_cast<int>(boardCellToScreenY(static_cast<float>(cellY)));
    device.firePointerMoveEvent(x, y);
    device.fireButtonEvent(false, 1, x, y);
    device.fireButtonEvent(true, 1, x, y);
}

// The round as the test sees it after each drawn frame.
struct RoundDriver {
    enum Step { kWaitingForPlay, kFirstClick, kSecondClick, kWaitingForMatch, kDone };
    Step step = kWaitingForPlay;
    int frames = 0;
    int lastState = -1;
    int waitFrames = 0;
    Move move;
    uint32_t kindA = 0, kindB = 0;
    bool swapped = false;
    int scoreAfter = 0;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        if (++frames >= kMaxFrames) {
            device.quit();
            return;
        }
        auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
        CGameController* controller = screen ? screen->GetController() : nullptr;
        CBoard* board = controller ? controller->GetBoard() : nullptr;
        lastState = controller ? controller->levelState : -1;
        if (!board || controller->levelState != CGameController::kPlaying) return;
        switch (step) {
            case kWaitingForPlay:
                if (!board->CanMix()) return;
                move = findMove(*board);
                if (move.ax < 0) return;
                kindA = board->cells[move.ax][move.ay].chip->kind;
                kindB = board->cells[move.bx][move.by].chip->kind;
                step = kFirstClick;
                return;
            case kFirstClick:
                click(device, move.ax, move.ay);
                step = kSecondClick;
                return;
            case kSecondClick:
                if (++waitFrames < 3) return;
                // The first click selected the chip.
                swapped = board->selected == board->cells[move.ax][move.ay].chip;
                click(device, move.bx, move.by);
                waitFrames = 0;
                step = kWaitingForMatch;
                return;
            case kWaitingForMatch:
                if (++waitFrames < 5 || !board->CanMix()) return;
                scoreAfter = board->scorer->GetScore();
                if (renderer())
                    static_cast<void>(
                        renderer()->getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, shot.data()));
                step = kDone;
                device.quit();
                return;
            case kDone:
                return;
        }
    }
    static kiln::Renderer* renderer() { return kiln::DeviceManager::getInstance().getRenderer(); }
};

}  // namespace

TEST(RoundOnGl, ALevelStartedRoundTakesTwoClicksThatSwapAndMatch) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData("APPDATA", saves.path().c_str());
    testsupport::ScopedEnv windowed("G4_WINDOWED", "1");
    testsupport::ScopedCwd cwd(G4_RUN_FOLDER);
    uint64_t clock = 0;
    appHooks().nowMs = [&clock] { return clock += 40; };

    // Other windows on the shared display may take the focus; the round
    // would then wait behind its pause (which is tested on its own).
    appSeams().screenManagerWindowEvent = [](int event) {
        if (event != kiln::kWindowActivated && event != kiln::kWindowDeactivated) screenManagerWindowEvent(event);
    };
    RoundDriver driver;
    appSeams().showFirstScreen = [&driver] {
        LevelStart level;
        level.mechanics = "common";
        level.gameKind = 3;
        ASSERT_TRUE(startLevel(level));
        kiln::DeviceManager::getInstance().registerListener(kiln::PlainListenerFn([&driver] { driver.frame(); }),
                                                            kiln::kFrameEvent, false);
    };
    testsupport::CapturedOutput out;
    const RunResult result = runApplication();
    appSeams() = AppSeams{};
    appHooks() = AppHooks{};
    ASSERT_EQ(result, RunResult::Finished) << out.text();
    ASSERT_EQ(driver.step, RoundDriver::kDone)
        << "frames " << driver.frames << ", level state " << driver.lastState << "\n"
        << out.text();
    EXPECT_TRUE(driver.swapped);
    EXPECT_GT(driver.scoreAfter, 0);
    EXPECT_TRUE(out.contains("Music started")) << out.text();

    auto pixel = [&](int x, int y) { return driver.shot[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    const std::string name = "round_after_match.png";
    graphicstest::writePng(std::string(G4_TEST_OUTPUT_DIR) + "/" + name, kWidth, kHeight, pixel);
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/" + name, kWidth, kHeight, pixel);

    // The chips: the centres of the cells show several colours, none of them the clear colour.
    std::set<uint32_t> hues;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const uint32_t c = pixel(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                     static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
            hues.insert((c >> 21 & 0x7) << 6 | (c >> 13 & 0x7) << 3 | (c >> 5 & 0x7));
        }
    EXPECT_GE(hues.size(), 5u);
}
