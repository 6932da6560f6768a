// An archeology round drawn for real on the GL device from the shipped
// content: the land over the board with a found statue dug out, a hidden one
// still under the land, a plain dug cell showing the floor, and chips taken
// off those cells so that the field shows. The frame is kept as
// archeology_round.png beside the test's output (and in G4_SHOT_DIR when that
// is set).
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
#include "game/modes/ArcheologyMode.h"
#include "kiln/src/app/Random.h"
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
using M = CArcheologyRoundMode;

int brightness(uint32_t c) {
    return (static_cast<int>(channel(c, 0)) + channel(c, 8) + channel(c, 16)) / 3;
}

TEST(ArcheologyModeOnGl, DrawsLandStatuesAndTheFloor) {
    G4_NEEDS_DISPLAY_GL();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetInt("archeology_artifacts_on_level", 2);
        settings.SetFloat("archeology_time_to_landfall", 100.0f);
        settings.SetInt("archeology_artifact_id_1", 4);
        settings.SetInt("archeology_artifact_hsize_1", 2);
        settings.SetInt("archeology_artifact_vsize_1", 2);
        kiln::seedRandom(12);

        M* mode = nullptr;
        std::pair<int, int> floorCell, earthCell;
        // Centres of the found statue, the hidden statue's cell, a dug plain
        // cell and a covered plain cell.
        std::vector<std::pair<int, int>> centres;
        constexpr int kFrames = 4;
        modegl::RoundPlay play = modegl::playRound(
            [&] { return mode = new M(); },
            // Long frames: the tiles' cross-fades are over by the last one.
            {.frames = kFrames,
             .dt = 0.3f,
             .update = false,
             .setUp =
                 [&](CGameController& controller) {
                     controller.SetState(CGameController::kPlaying);
                     CBoard& board = *controller.GetBoard();
                     const auto& found = mode->artifacts[0];
                     const auto& hidden = mode->artifacts[1];
                     std::set<std::pair<int, int>> bare = {{hidden.left, hidden.bottom}};
                     for (int x = found.left; x <= found.right; ++x)
                         for (int y = found.bottom; y <= found.top; ++y) bare.insert({x, y});
                     // Two plain cells side by side, apart from the statues.
                     for (int x = 0; x < 7 && floorCell == earthCell; ++x)
                         for (int y = 0; y < 8 && floorCell == earthCell; ++y)
                             if (mode->cells[x][y].artifact < 0 && mode->cells[x + 1][y].artifact < 0 &&
                                 (x < found.left - 2 || x > found.right + 1)) {
                                 floorCell = {x, y};
                                 earthCell = {x + 1, y};
                             }
                     bare.insert(floorCell);
                     bare.insert(earthCell);
                     modegl::fillRestingChips(board, bare);
                     for (int x = found.left; x <= found.right; ++x)
                         for (int y = found.bottom; y <= found.top; ++y) {
                             CChip digger(&board, CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(x),
                                          static_cast<float>(y), x, y, 0, 0, 0);
                             mode->OnChipDestroyed(&digger);
                         }
                     CChip digger(&board, CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(floorCell.first),
                                  static_cast<float>(floorCell.second), floorCell.first, floorCell.second, 0, 0, 0);
                     mode->OnChipDestroyed(&digger);
                 },
             .beforeDraw =
                 [&](CGameController&, int index) {
                     if (index != kFrames - 1) return;
                     const auto& found = mode->artifacts[0];
                     const auto& hidden = mode->artifacts[1];
                     centres.emplace_back(
                         static_cast<int>(boardCellToScreenX(static_cast<float>(found.left + found.right) / 2)),
                         static_cast<int>(boardCellToScreenY(static_cast<float>(found.bottom + found.top) / 2)));
                     for (const auto& [x, y] : {std::pair{hidden.left, hidden.bottom}, floorCell, earthCell})
                         centres.emplace_back(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                              static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
                 }});
        const bool found = mode && mode->artifacts[0].found;
        play.controller.reset();
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        const modegl::Frame& frame = play.frame;
        frame.keep("archeology_round.png");
        auto pixel = [&](int x, int y) { return frame.at(x, y); };

        EXPECT_TRUE(found);
        ASSERT_EQ(centres.size(), 4u);
        const uint32_t statue = pixel(centres[0].first, centres[0].second);
        const uint32_t hidden = pixel(centres[1].first, centres[1].second);
        const uint32_t floor = pixel(centres[2].first, centres[2].second);
        const uint32_t earth = pixel(centres[3].first, centres[3].second);
        // The floor is light sand; the land over a plain cell and over a hidden
        // statue is dark earth; the found statue is pale stone, greyer than sand.
        EXPECT_GT(channel(floor, 16), channel(floor, 0) + 50) << std::hex << floor;
        EXPECT_GT(brightness(floor), brightness(earth) + 50) << std::hex << floor << " " << earth;
        EXPECT_GT(brightness(floor), brightness(hidden) + 50) << std::hex << floor << " " << hidden;
        EXPECT_GT(channel(earth, 16), channel(earth, 0) + 20) << std::hex << earth;
        EXPECT_GT(brightness(statue), brightness(earth) + 40) << std::hex << statue;
        EXPECT_LT(channel(statue, 16) - channel(statue, 0), channel(floor, 16) - channel(floor, 0) - 20)
            << std::hex << statue << " " << floor;
    }
    kiln::LocaleManager::release();
    CGameSettings::getInstance().Clear();
}

}  // namespace
