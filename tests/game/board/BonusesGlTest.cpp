// The bonuses drawn for real on the GL device from the shipped content at
// 1280 x 720: every shop bonus spreads its aura round its chip, the tokens
// show over theirs, and a lightning strike lights its row and column.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. The frame is
// kept as bonuses_frame.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/BonusEffects.h"
#include "game/board/Bonuses.h"
#include "game/board/GameController.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardGlShot.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF1B2440;

using testsupport::channel;

using boardtest::Shot;

int difference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(channel(a, shift) - channel(b, shift));
    return d;
}

}  // namespace

TEST(BonusesOnGl, AurasTokensAndAStrikeShowOnTheirCells) {
    G4_NEEDS_DISPLAY_GL();
    struct TuningBack {
        ~TuningBack() {
            static_cast<void>(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
        }
    } tuningBack;
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(
        graphicstest::loadShippedLists({"xml/materials.xml", "xml/chips.xml", "xml/game_field.xml", "xml/bonuses.xml",
                                        "params/game.xml", "params/bonus_effects.xml"}));

    // Bare cells to compare with, then the same cells carrying bonuses.
    const int auraCells[6][2] = {{1, 6}, {3, 6}, {5, 6}, {1, 4}, {3, 4}, {5, 4}};
    const int tokenCells[3][2] = {{1, 1}, {3, 1}, {5, 1}};
    Shot bare, dressed, struck;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(1, kClear, [&](kiln::Renderer& renderer, int) {
        BoardSimulation simulation(11);
        CBoard& board = simulation.board();
        CRoundMode* mode = simulation.controller().GetCurrentRoundMode();
        while (simulation.time() < 2.5f) {
            simulation.Frame(1.0f / 60.0f);
            kiln::clearDrawQueue();
        }
        boardtest::drawBoardShot(renderer, simulation.controller(), bare);
        for (int kind = 0; kind < BONUS_KIND_COUNT; ++kind)
            board.ChipAt(auraCells[kind][0], auraCells[kind][1])
                ->bonuses.push_back(createShopBonus(kind, &board, mode, 1 + kind % 4));
        auto* frog = boardtest::addBonus<CFrogBonus>(*board.ChipAt(tokenCells[0][0], tokenCells[0][1]), &board, mode);
        frog->state = CFrogBonus::kWaiting;
        board.ChipAt(tokenCells[1][0], tokenCells[1][1])
            ->bonuses.push_back(std::make_unique<CIceBonus>(&board, mode, 3));
        board.ChipAt(tokenCells[2][0], tokenCells[2][1])
            ->bonuses.push_back(std::make_unique<CFireBonus>(&board, mode, 1));
        boardtest::drawBoardShot(renderer, simulation.controller(), dressed);

        CLightningEffect strike(&board, mode, 4, 6, 2);
        strike.elapsed = 0.2f;
        boardtest::drawBoardShot(renderer, simulation.controller(), struck, [&] { strike.Draw(); });
        kiln::clearDrawQueue();
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 1) << run.log;
    graphicstest::keepPng("bonuses_frame.png", kWidth, kHeight,
                          [&](int x, int y) { return struck.at(x, y) | 0xFF000000u; });

    // An aura's ring shows just outside its chip, at the lower right where
    // no gem sits; a bare cell there shows the background.
    const float ring = boardCellSize() * 0.47f;
    for (const auto& c : auraCells) {
        const float x = boardCellToScreenX(static_cast<float>(c[0])) + ring * 0.7f;
        const float y = boardCellToScreenY(static_cast<float>(c[1])) + ring * 0.7f;
        EXPECT_GT(difference(dressed.at(x, y), bare.at(x, y)), 60)
            << c[0] << "," << c[1] << std::hex << " " << dressed.at(x, y) << " " << bare.at(x, y);
    }
    // The frog and the ice sit over their chips; the flames rise above theirs.
    const float rise[3] = {0, 0, 0.5f};
    for (int i = 0; i < 3; ++i) {
        const float x = boardCellToScreenX(static_cast<float>(tokenCells[i][0]));
        const float y = boardCellToScreenY(static_cast<float>(tokenCells[i][1])) - boardCellSize() * rise[i];
        EXPECT_GT(difference(dressed.at(x, y), bare.at(x, y)), 40) << tokenCells[i][0] << "," << tokenCells[i][1];
    }
    // The strike lights its column above the bonus and its row to the left.
    for (const auto& c : {std::pair{6, 5}, std::pair{2, 2}}) {
        const float x = boardCellToScreenX(static_cast<float>(c.first));
        const float y = boardCellToScreenY(static_cast<float>(c.second));
        EXPECT_GT(difference(struck.at(x, y), dressed.at(x, y)), 60) << c.first << "," << c.second;
    }
}
