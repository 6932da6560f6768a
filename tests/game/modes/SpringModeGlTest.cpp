// A spring round drawn for real on the GL device from the shipped content:
// the channel under a board with some chips taken away, watered from the
// spring, filling, dug and dry, still under soil, and the goal in flower.
// The frame is kept as spring_round.png beside the test's output (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/SpringMode.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::channel;
using M = CSpringRoundMode;

TEST(SpringModeOnGl, DrawsTheChannelUnderTheBoard) {
    G4_NEEDS_DISPLAY_GL();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetText("spring_path", "2 RRUURRRRDR");

        // The cells left without a chip, where the channel shows.
        const std::set<std::pair<int, int>> open = {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4},
                                                    {3, 4}, {7, 3}, {5, 0}, {6, 3}, {5, 6}};
        M* mode = nullptr;
        std::vector<std::pair<int, int>> centres;  // spring, watered middle, covered cell, dry middle
        constexpr int kFrames = 4;
        modegl::RoundPlay play = modegl::playRound(
            [&] { return mode = new M(); },
            {.frames = kFrames,
             .dt = 0.02f,
             .update = false,
             .setUp =
                 [&](CGameController& controller) {
                     controller.SetState(CGameController::kPlaying);
                     CBoard& board = *controller.GetBoard();
                     modegl::fillRestingChips(board, open);
                     // Water from the spring through the first bend, running into
                     // the next cell; two cells dug and dry; a plain cell dug.
                     for (const auto& [x, y] : {std::pair{1, 2}, {2, 2}})
                         mode->Cell(x, y) = (mode->Cell(x, y) & ~M::kCovered) | M::kWater;
                     mode->Cell(2, 3) = (mode->Cell(2, 3) & ~M::kCovered) | M::kFilling;
                     for (const auto& [x, y] : {std::pair{2, 4}, {3, 4}, {5, 6}}) {
                         CChip digger(&board, CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(x), static_cast<float>(y),
                                      x, y, 0, 0, 0);
                         mode->OnChipDestroyed(&digger);
                     }
                     mode->Cell(7, 3) |= M::kWater;
                     mode->winTime = 0.9f;
                     mode->waterRunTime = 1000.0f;  // the filling cell stays half faded in
                     mode->Stamp(2, 3) = mode->roundTime - 500.0f;
                 },
             .beforeDraw =
                 [&](CGameController&, int index) {
                     if (index != kFrames - 1) return;
                     for (const auto& [x, y] : {std::pair{0, 2}, {1, 2}, {5, 0}, {3, 4}})
                         centres.emplace_back(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                              static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
                 }});
        play.controller.reset();
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        play.frame.keep("spring_round.png");
        auto pixel = [&](int x, int y) { return play.frame.at(x, y); };

        ASSERT_EQ(centres.size(), 4u);
        // Water is blue, soil and a dry bed are brown.
        for (size_t i : {0u, 1u}) {
            const uint32_t c = pixel(centres[i].first, centres[i].second);
            EXPECT_GT(channel(c, 0), channel(c, 16) + 40) << i << " " << std::hex << c;
        }
        for (size_t i : {2u, 3u}) {
            const uint32_t c = pixel(centres[i].first, centres[i].second);
            EXPECT_GT(channel(c, 16), channel(c, 0) + 30) << i << " " << std::hex << c;
        }
    }
    kiln::LocaleManager::release();
    CGameSettings::getInstance().Clear();
}

}  // namespace
