// A spiral snake round drawn for real on the GL device from the shipped
// content: the swamp field, the snake on the outer ring where chips are
// missing, and the stone frog between the four middle cells. The frame is
// kept as snake_round.png beside the test's output (and in G4_SHOT_DIR when
// that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/SnakeMode.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using modegl::kClear;

using testsupport::channel;

TEST(SnakeModeOnGl, DrawsTheSnakeAndTheFrog) {
    G4_NEEDS_DISPLAY_GL();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetInt("snake_round_mode", 2);

        // Cells without a chip: snake cells on the ring (straight, turning,
        // the head), an inner cell off the snake, and the middle.
        const std::set<std::pair<int, int>> open = {{4, 0}, {0, 4}, {7, 0}, {0, 1}, {0, 2},
                                                    {5, 5}, {3, 3}, {4, 3}, {3, 4}, {4, 4}};
        std::vector<std::pair<int, int>> centres;  // two straight pieces, the inner cell, the frog
        constexpr int kFrames = 4;
        modegl::RoundPlay play = modegl::playRound(
            [] { return new CDisconnectRoundMode(); },
            {.frames = kFrames,
             .dt = 0.02f,
             .update = false,
             .setUp =
                 [&](CGameController& controller) {
                     controller.SetState(CGameController::kPlaying);
                     modegl::fillRestingChips(*controller.GetBoard(), open);
                 },
             .beforeDraw =
                 [&](CGameController&, int index) {
                     if (index != kFrames - 1) return;
                     for (const auto& [x, y] : {std::pair{4.0f, 0.0f}, {0.0f, 4.0f}, {5.0f, 5.0f}, {3.5f, 3.5f}})
                         centres.emplace_back(static_cast<int>(boardCellToScreenX(x)),
                                              static_cast<int>(boardCellToScreenY(y)));
                 }});
        play.controller.reset();
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        const modegl::Frame& frame = play.frame;
        frame.keep("snake_round.png");
        auto pixel = [&](int x, int y) { return frame.at(x, y); };

        ASSERT_EQ(centres.size(), 4u);
        // The snake's spine is a bright green, the swamp under an empty cell a dull one.
        for (size_t i : {0u, 1u}) {
            const uint32_t c = pixel(centres[i].first, centres[i].second);
            EXPECT_GT(channel(c, 8), 150) << i << " " << std::hex << c;
            EXPECT_GT(channel(c, 8), channel(c, 16) + 40) << i << " " << std::hex << c;
        }
        const uint32_t swamp = pixel(centres[2].first, centres[2].second);
        EXPECT_LT(channel(swamp, 8), 140) << std::hex << swamp;
        // The frog is grey stone.
        const uint32_t frog = pixel(centres[3].first, centres[3].second);
        EXPECT_GT(channel(frog, 16), 90) << std::hex << frog;
        EXPECT_LT(std::abs(channel(frog, 16) - channel(frog, 8)), 30) << std::hex << frog;
        EXPECT_LT(std::abs(channel(frog, 8) - channel(frog, 0)), 30) << std::hex << frog;
    }
    kiln::LocaleManager::release();
    CGameSettings::getInstance().Clear();
}

}  // namespace
