// A big-boom round drawn for real on the GL device from the shipped content,
// in the game's frame order: the task panel beside the board with three
// task rows on their plates, the lowest one done with its check in its box.
// The frame is kept as big_boom_round.png beside the test's output (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BigBoomPanel.h"
#include "game/board/BoardSimulation.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/BigBoomMode.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using modegl::kClear;

using testsupport::channel;

bool leafGreen(uint32_t c) {
    return channel(c, 8) > 120 && channel(c, 8) > channel(c, 16) + 40 && channel(c, 8) > channel(c, 0) + 40;
}

}  // namespace

TEST(BigBoomModeOnGl, PanelShowsTheTaskRowsAndTheCheckOfADoneTask) {
    G4_NEEDS_DISPLAY_GL();
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("big_boom_task_count", 3);
    settings.SetText("task_1", "collect redchip 12 during match");
    settings.SetText("task_2", "collect chip 60 during turn");
    settings.SetText("task_3", "collect scoremultiplier 2 restrict nobonus");
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());

        CBigBoomMode* mode = nullptr;
        modegl::RoundPlay play = modegl::playRound([&] { return mode = new CBigBoomMode(); },
                                                   {.setUp = [&](CGameController&) { mode->OnRoundStarted(); },
                                                    .beforeDraw =
                                                        [&](CGameController&, int index) {
                                                            if (index != 10) return;
                                                            CBigBoomMode::ActiveTask& lowest = mode->activeTasks[0];
                                                            lowest.task->progress = lowest.task->count;
                                                            lowest.task->done = true;
                                                            lowest.row->SetDone(true);
                                                            lowest.row->SetText(lowest.task->GetProgressText());
                                                        }});
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, 40) << play.run.log;
        const modegl::Frame& frame = play.frame;
        frame.keep("big_boom_round.png");
        auto pixel = [&](int x, int y) { return frame.at(x, y); };

        // The check of the lowest row sits in the socket of its plate; the
        // rows above, not done, show an empty socket.
        const CBigBoomElement* panel = mode->Panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->rows.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const BigBoomTaskRow& row = *panel->rows[i];
            if (i > 0) {
                EXPECT_LT(row.yOffset, panel->rows[i - 1]->yOffset) << i;
            }
            const auto x = static_cast<int>(panel->x + layoutUnits(116) - 3);
            const auto y = static_cast<int>(panel->y + layoutUnits(4) + row.yOffset + 3);
            EXPECT_EQ(leafGreen(pixel(x, y)), i == 0) << i << std::hex << " " << pixel(x, y);
        }
        play.controller.reset();
        kiln::LocaleManager::release();
    }
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}
