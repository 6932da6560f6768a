// The memory cards and the mosaic's tiles drawn for real on the GL device from
// the shipped content, in the game's frame order, before the first chips
// land: card backs and faces lie on their cells, whole tiles cover the
// mosaic and gone tiles uncover it. The frames are kept as memory_cards.png
// and mosaic_tiles.png beside the test's output (and in G4_SHOT_DIR when
// that is set).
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
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/MemoryGameMode.h"
#include "game/modes/MosaicMode.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using testsupport::channel;

// Plays `frames` frames of a round of `mode` and reads the last one back;
// `prepare` sets the mode up before the last frame is drawn.
modegl::Frame drawRound(CRoundMode* mode, int frames, const std::function<void()>& prepare, const char* shotName) {
    modegl::RoundPlay play =
        modegl::playRound([mode] { return mode; },
                          {.frames = frames, .dt = 0.02f, .setUp = {}, .beforeDraw = [&](CGameController&, int index) {
                               if (index == frames - 1) prepare();
                           }});
    play.controller.reset();
    EXPECT_TRUE(play.run.started) << play.run.log;
    EXPECT_EQ(play.run.frames, frames) << play.run.log;
    play.frame.keep(shotName);
    return std::move(play.frame);
}

// The pixel (dx, dy) cells from the middle of cell (cx, cy).
uint32_t cellPixel(const modegl::Frame& frame, int cx, int cy, float dx = 0, float dy = 0) {
    const float cell = boardCellSize();
    const auto x = static_cast<int>(boardCellToScreenX(static_cast<float>(cx)) + dx * cell);
    const auto y = static_cast<int>(boardCellToScreenY(static_cast<float>(cy)) + dy * cell);
    return frame.at(x, y);
}

// Runs `body` in the working folder with the round's resource lists loaded.
void withRoundContent(const std::function<void()>& body) {
    const std::string runDir = buildpaths::runDir();
    {
        testsupport::ScopedEnv headless("G4_HEADLESS", "1");
        testsupport::ScopedCwd cwd(runDir);
        graphicstest::EngineScope engine;
        std::string errors;
        for (const char* list :
             {"params/game.xml", "params/board_effects.xml", "params/bonus_effects.xml", "xml/materials.xml",
              "xml/chips.xml", "xml/board_elements.xml", "xml/fonts_sd.xml", "xml/game_field.xml"})
            ASSERT_TRUE(kiln::ResourceManager::getInstance().loadListFile(list, 0, 0, errors, true)) << list << errors;
        CGameSettings::getInstance().Clear();
        kiln::seedRandom(4);
        body();
    }
    // The other tests read the shipped tuning.
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}

TEST(CoverArtOnGl, CardsLieOnTheirCells) {
    G4_NEEDS_DISPLAY_GL();
    withRoundContent([] {
        // The cards: a back, a face turned up by a wrong hit, a found card.
        auto* memory = new CMemoryGameRoundMode();
        static_cast<void>(memory->DealCards(0, 0));
        const auto lay = [&](int x, int y, int value) -> CMemoryGameRoundMode::Card& {
            auto& card = memory->CardAt(x, y);
            card = {};
            card.value = value;
            return card;
        };
        const modegl::Frame cards = drawRound(
            memory, 3,
            [&] {
                for (int x = 0; x < 8; ++x) lay(x, 7, x % 4);
                for (int x = 0; x < 8; ++x) lay(x, 5, 0);
                for (int x = 0; x < 4; ++x) {
                    auto& card = lay(x * 2, 3, x);
                    card.wrong = true;
                    card.wrongTime = 1.5f;
                }
                auto& found = lay(3, 1, 2);
                found.found = true;
                found.foundTime = 0.2f;
            },
            "memory_cards.png");
        // A back: the dark face inside its gold rim; no card: the field.
        const uint32_t back = cellPixel(cards, 0, 5, -0.3f, -0.3f);
        EXPECT_LT(channel(back, 16), 90) << std::hex << back;
        EXPECT_GT(channel(back, 0), channel(back, 16)) << std::hex << back;
        const uint32_t rim = cellPixel(cards, 0, 5, 0, -0.43f);
        EXPECT_GT(channel(rim, 16), channel(rim, 0) + 40) << std::hex << rim;
        // Faces: the cream card around the emblem of its colour.
        const uint32_t cream = cellPixel(cards, 0, 3, -0.3f, -0.3f);
        EXPECT_GT(channel(cream, 16), 200) << std::hex << cream;
        const uint32_t red = cellPixel(cards, 6, 3, 0, -0.04f);
        EXPECT_GT(channel(red, 16), channel(red, 8) + 60) << std::hex << red;
        const uint32_t blue = cellPixel(cards, 2, 3, 0, 0.08f);
        EXPECT_GT(channel(blue, 0), channel(blue, 16) + 60) << std::hex << blue;
    });
}

TEST(CoverArtOnGl, TilesCoverTheMosaic) {
    G4_NEEDS_DISPLAY_GL();
    withRoundContent([] {
        // The tiles: whole ones, a crumbling row and gone ones.
        auto* mosaic = new CMosaicRoundMode();
        const modegl::Frame tiles = drawRound(
            mosaic, 3,
            [&] {
                for (int x = 0; x < 8; ++x) {
                    mosaic->hitPoints[CMosaicRoundMode::Index(x, 4)] = 0;
                    mosaic->fade[CMosaicRoundMode::Index(x, 4)] = 0.8f - 0.1f * static_cast<float>(x);
                    for (int y = 0; y < 3; ++y) {
                        mosaic->hitPoints[CMosaicRoundMode::Index(x, y)] = 0;
                        mosaic->fade[CMosaicRoundMode::Index(x, y)] = 0;
                    }
                }
            },
            "mosaic_tiles.png");
        // A whole tile is sandy stone; where the tiles are gone the blue sky
        // or the gilded border of the mosaic shows.
        const uint32_t stone = cellPixel(tiles, 3, 6, -0.2f, 0.1f);
        EXPECT_GT(channel(stone, 16), channel(stone, 0) + 40) << std::hex << stone;
        const uint32_t sky = cellPixel(tiles, 2, 2, 0, 0);
        EXPECT_GE(channel(sky, 0), channel(sky, 16)) << std::hex << sky;
    });
}

}  // namespace

// The won mosaic: the finished picture with its gilded joints, and the
// finishing scene's flash over the board's middle half a second in.
TEST(CoverArtOnGl, FinishedMosaicShines) {
    G4_NEEDS_DISPLAY_GL();
    withRoundContent([] {
        auto* mosaic = new CMosaicRoundMode();
        const modegl::Frame finished = drawRound(
            mosaic, 3,
            [&] {
                mosaic->tilesLeft = 0;
                mosaic->OnBoardWon();
                if (auto* field = dynamic_cast<CGameFieldElement*>(mosaic->GetElement("gamefield")))
                    field->SetFieldPicture(mosaic->finishedBackgroundId, 0);
                mosaic->endTimeline.SetTime(2.5f);
                mosaic->effectTime = 0.5f;
            },
            "mosaic_finish.png");
        // The sun in the picture's upper middle shines through the flash.
        const uint32_t sun = cellPixel(finished, 3, 5, 0.5f, 0);
        EXPECT_GT(channel(sun, 16), 200) << std::hex << sun;
        EXPECT_GT(channel(sun, 8), 150) << std::hex << sun;
    });
}
