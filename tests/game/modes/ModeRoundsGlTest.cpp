// Rounds of the specialised modes drawn for real on the GL device from the
// shipped content, in the game's frame order, once the round plays: the gold
// rush board with its plates under the chips, and the sacred fire opening
// board with its fire shards and the fire panel. The frames are kept as
// gold_rush_round.png and sacred_fire_round.png beside the test's output
// (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/GoldRushMode.h"
#include "game/modes/QuestMode.h"
#include "game/modes/SacredFireMode.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using modegl::kClear;

using testsupport::channel;

using Pixel = std::function<uint32_t(float, float)>;

// Plays a round of the mode made by `make` for a second and a half of frames
// and keeps the last frame; `check` then looks at it, with the mode still
// alive, and the frame is written as `shot`. `withElements` sees the mode
// once its standard elements are in place.
void drawRound(const char* shot, const std::function<CRoundMode*()>& make,
               const std::function<void(CRoundMode&, const Pixel&)>& check,
               const std::function<void(CRoundMode&)>& withElements = {}) {
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());

        constexpr int kFrames = 32;
        modegl::RoundPlay play = modegl::playRound(
            [&] {
                CRoundMode* mode = make();
                addStandardElements(*mode);
                if (withElements) withElements(*mode);
                return mode;
            },
            {.frames = kFrames,
             .dt = 0.07f,
             .setUp = [](CGameController& controller) { controller.GetCurrentRoundMode()->OnRoundStarted(); },
             .beforeDraw = {}});
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        CGameController* controller = play.controller.get();
        EXPECT_EQ(controller->levelState, CGameController::kPlaying);
        const modegl::Frame& frame = play.frame;
        frame.keep(shot);
        auto pixel = [&](int x, int y) { return frame.at(x, y); };
        check(*controller->GetCurrentRoundMode(),
              [&](float x, float y) { return pixel(static_cast<int>(x), static_cast<int>(y)); });
        play.controller.reset();
    }
    kiln::LocaleManager::release();
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}

bool golden(uint32_t c) {
    return channel(c, 16) > 150 && channel(c, 8) > 100 && channel(c, 16) > channel(c, 0) + 40;
}

}  // namespace

// The plates show gold round the chips on their cells; bare cells show the
// dark field there.
TEST(ModeRoundsOnGl, GoldPlatesLieUnderTheChipsOfTheirCells) {
    G4_NEEDS_DISPLAY_GL();
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetInt("gold_rush_gold_plates_count", 12);
    drawRound(
        "gold_rush_round.png", [] { return new CGoldRushMode(); },
        [](CRoundMode& round, const Pixel& at) {
            auto& mode = dynamic_cast<CGoldRushMode&>(round);
            const float cell = boardCellToScreenX(1) - boardCellToScreenX(0);
            int plated = 0, bare = 0;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) {
                    // Just inside the cell's top-left corner, where the octagonal chip leaves it free.
                    const uint32_t c = at(boardCellToScreenX(x) - cell * 0.42f, boardCellToScreenY(y) - cell * 0.42f);
                    if (mode.PlateAt(x, y) > 0) {
                        EXPECT_TRUE(golden(c)) << std::hex << c << " plate at " << x << "," << y;
                        ++plated;
                    } else {
                        EXPECT_FALSE(golden(c)) << std::hex << c << " bare cell at " << x << "," << y;
                        ++bare;
                    }
                }
            EXPECT_EQ(plated, 12);
            EXPECT_EQ(bare, 52);
        });
}

// The opening board of its story level: the fire panel beside the board and
// the eight shards on their chips.
TEST(ModeRoundsOnGl, SacredFireOpeningShowsItsShardsAndThePanel) {
    G4_NEEDS_DISPLAY_GL();
    CGameSettings::getInstance().Clear();
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
    CStoryStore::getInstance().storyCurrentStage = 2;
    CStoryStore::getInstance().currentLevel = 0;
    drawRound(
        "sacred_fire_round.png", [] { return new CSacredFireRoundMode(); },
        [](CRoundMode& round, const Pixel& at) {
            auto& mode = dynamic_cast<CSacredFireRoundMode&>(round);
            ASSERT_NE(mode.Fire(), nullptr);
            // A shard's flame rises out of the gap above its chip.
            const float cell = boardCellToScreenX(1) - boardCellToScreenX(0);
            auto flame = [&](int x, int y) {
                int n = 0;
                for (float dy = 0.44f; dy <= 0.56f; dy += 0.02f) {
                    const uint32_t c = at(boardCellToScreenX(x), boardCellToScreenY(y) - cell * dy);
                    n += channel(c, 16) > 150 && channel(c, 16) > channel(c, 0) + 40 ? 1 : 0;
                }
                return n > 2;
            };
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    EXPECT_EQ(flame(x, y), CSacredFireRoundMode::OpeningShard(x, y)) << x << "," << y;
            // The fire panel: the flame's orange inside its jar, about half full.
            const CFireTargetElement& fire = *mode.Fire();
            EXPECT_GT(fire.counter.value, 40.0f);
            // The title's box is 400 by 200 layout units, wider than the other modes' titles.
            ASSERT_NE(mode.title.text, nullptr);
            EXPECT_EQ(mode.title.text->boxWidth, layoutUnits(400));
            EXPECT_EQ(mode.title.text->boxHeight, layoutUnits(200));
            const uint32_t inside = at(fire.x, fire.y + cell * 0.45f);
            EXPECT_GT(channel(inside, 16), channel(inside, 0) + 60) << std::hex << inside;
        });
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
    CStoryStore::getInstance().storyCurrentStage = 0;
}

// A quest round: the task panel beside the board with its three rows, the
// first task done (its tick green in its socket), the others still open with
// their captions in light letters on the dark rows.
TEST(ModeRoundsOnGl, QuestRowsShowTheirCaptionsAndTheCheckOfADoneTask) {
    G4_NEEDS_DISPLAY_GL();
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetText("quest_task_1", "collect red 1");
    settings.SetText("quest_task_2", "collect white 40 nomore bigmatch 3");
    settings.SetText("quest_task_3", "collect score 25000");
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameQuest;
    drawRound(
        "quest_round.png",
        [] {
            kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
            if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
            auto* mode = new CQuestRoundMode();
            dynamic_cast<CollectQuestTask&>(*mode->tasks[0]).progress = 1;
            return mode;
        },
        [](CRoundMode& round, const Pixel& at) {
            auto& mode = dynamic_cast<CQuestRoundMode&>(round);
            EXPECT_EQ(mode.TasksDone(), 1);
            const CRoundElement& anchor = *mode.GetElement("target");
            auto rowY = [&](int row) {
                return anchor.y - layoutUnits(40) + static_cast<float>(row - 1) * layoutUnits(75);
            };
            auto green = [](uint32_t c) { return channel(c, 8) > 120 && channel(c, 8) > channel(c, 16) + 40; };
            auto light = [](uint32_t c) { return channel(c, 16) > 170 && channel(c, 8) > 170 && channel(c, 0) > 170; };
            // The tick of the done task, and none in the open rows' sockets.
            for (int row = 0; row < 3; ++row) {
                int ticked = 0;
                for (float dx = -12; dx <= 12; dx += 3)
                    for (float dy = -12; dy <= 12; dy += 3)
                        ticked += green(at(anchor.x + layoutUnits(112) + dx, rowY(row) + layoutUnits(28) + dy)) ? 1 : 0;
                EXPECT_EQ(ticked > 3, row == 0) << "row " << row << ": " << ticked;
            }
            // The panel's teal stone between the caption and the socket of each row.
            for (int row = 0; row < 3; ++row) {
                const uint32_t c = at(anchor.x + layoutUnits(60), rowY(row) + layoutUnits(12));
                EXPECT_GT(channel(c, 8), channel(c, 16) + 8) << std::hex << c << " row " << row;
            }
            // Light letters on each row's first caption line.
            for (int row = 0; row < 3; ++row) {
                int letters = 0;
                for (float dx = 0; dx < layoutUnits(180); dx += 1)
                    for (float dy = 6; dy < layoutUnits(22); dy += 2)
                        letters += light(at(anchor.x - layoutUnits(150) + dx, rowY(row) + dy)) ? 1 : 0;
                EXPECT_GT(letters, 20) << "row " << row;
            }
            kiln::LocaleManager::release();
        },
        // The field's scores plate shows the task panel.
        [](CRoundMode& mode) { dynamic_cast<CGameFieldElement&>(*mode.GetElement("gamefield")).questPlate = true; });
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
}
