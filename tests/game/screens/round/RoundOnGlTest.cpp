// A whole round from the program's own start-up on the GL device and the
// shipped content: the start-up's first screen is replaced (in this test
// only) by the level start of a "common" round; once the board has settled
// the test finds two neighbouring chips whose swap makes a line and clicks
// them one after the other through the device manager's button events, as
// the window would. The board's own trace tells that the two chips traded
// cells, were not sent back, and went in the line the swap made. The frame
// after the match is kept as
// round_after_match.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).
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
#include "game/board/Scorer.h"
#include "game/screens/round/GameScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 900;

// The round as the test sees it after each drawn frame.
struct RoundDriver {
    enum Step { kWaitingForPlay, kFirstClick, kSecondClick, kWaitingForMatch, kDone };
    Step step = kWaitingForPlay;
    int frames = 0;
    int lastState = -1;
    int waitFrames = 0;
    roundgl::Move move;
    uint32_t kindA = 0, kindB = 0;
    bool selected = false;
    std::vector<BoardEvent> events;  // what the board did from the first click on
    int scoreAfter = 0;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
        CGameController* controller = screen ? screen->GetController() : nullptr;
        CBoard* board = controller ? controller->GetBoard() : nullptr;
        lastState = controller ? controller->levelState : -1;
        if (!board || controller->levelState != CGameController::kPlaying) return;
        switch (step) {
            case kWaitingForPlay:
                if (!board->CanMix()) return;
                move = roundgl::findMove(*board);
                if (move.ax < 0) return;
                kindA = board->cells[move.ax][move.ay].chip->kind;
                kindB = board->cells[move.bx][move.by].chip->kind;
                board->SetEventSink(
                    [](void* user, const BoardEvent& event) {
                        static_cast<RoundDriver*>(user)->events.push_back(event);
                    },
                    this);
                step = kFirstClick;
                return;
            case kFirstClick:
                roundgl::clickCell(move.ax, move.ay);
                step = kSecondClick;
                return;
            case kSecondClick:
                if (++waitFrames < 3) return;
                // The first click selected the chip.
                selected = board->selected == board->cells[move.ax][move.ay].chip;
                roundgl::clickCell(move.bx, move.by);
                waitFrames = 0;
                step = kWaitingForMatch;
                return;
            case kWaitingForMatch:
                if (++waitFrames < 5 || !board->CanMix()) return;
                scoreAfter = board->scorer->GetScore();
                board->SetEventSink(nullptr, nullptr);
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                step = kDone;
                device.quit();
                return;
            case kDone:
                return;
        }
    }
};

}  // namespace

TEST(RoundOnGl, ALevelStartedRoundTakesTwoClicksThatSwapAndMatch) {
    G4_NEEDS_DISPLAY_GL();
    RoundDriver driver;
    std::string log;
    const RunResult result = roundgl::runCommonRound(driver, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, RoundDriver::kDone)
        << "frames " << driver.frames << ", level state " << driver.lastState << "\n"
        << log;
    EXPECT_TRUE(driver.selected) << "the first click did not select its chip";

    // The second click swapped the clicked chips, the first one leading; the
    // swap made a line, so it was not sent back, and the line took a chip that
    // had moved: the first chip's kind from the second cell or the second's
    // from the first.
    const roundgl::Move& m = driver.move;
    const int cellA = m.ax + 8 * m.ay, cellB = m.bx + 8 * m.by;
    int swaps = 0, swapsBack = 0;
    bool movedChipMatched = false;
    for (const BoardEvent& e : driver.events) {
        if (e.kind == BoardEvent::kSwap) {
            ++swaps;
            EXPECT_EQ(e.a, cellA) << "a swap that the first clicked cell did not lead";
            EXPECT_EQ(e.b, cellB) << "a swap with a cell other than the second clicked one";
        }
        if (e.kind == BoardEvent::kSwapBack) ++swapsBack;
        if (e.kind == BoardEvent::kChipRemoved && ((e.a == cellB && static_cast<uint32_t>(e.b) == driver.kindA) ||
                                                   (e.a == cellA && static_cast<uint32_t>(e.b) == driver.kindB)))
            movedChipMatched = true;
    }
    EXPECT_EQ(swaps, 1) << "swaps after the clicks on cells " << m.ax << "," << m.ay << " and " << m.bx << "," << m.by;
    EXPECT_EQ(swapsBack, 0) << "a swap that makes a line was sent back";
    EXPECT_TRUE(movedChipMatched) << "no swapped chip went in a line from its new cell";
    EXPECT_GT(driver.scoreAfter, 0);
    EXPECT_TRUE(log.find("Music started") != std::string::npos) << log;

    roundgl::keepShot("round_after_match.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return roundgl::shotPixel(driver.shot, kWidth, x, y); };

    // The chips: the centres of the cells show several colours, none of them the clear colour.
    std::set<uint32_t> hues;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const uint32_t c = pixel(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                     static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
            hues.insert(roundgl::colourBox(c));
        }
    EXPECT_GE(hues.size(), 5u);
}
