// A board played under a fixed seed and drawn for real on the GL device from
// the shipped content at 1280 x 720: every chip's picture sits on the centre
// of its cell, the pointer's glow lights the chip under it, a coin and a
// crystal mark show, the selection cursor frames the selected chip and the
// hint arrow lies across its pair.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. The frame is
// kept as board_frame.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/BoardSimulation.h"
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
constexpr float kFrame = 1.0f / 60.0f;

using testsupport::channel;
int brightness(uint32_t argb) {
    return channel(argb, 16) + channel(argb, 8) + channel(argb, 0);
}
bool isGold(uint32_t argb) {
    return channel(argb, 16) > 150 && channel(argb, 8) > 70 && channel(argb, 0) < channel(argb, 16) - 40;
}

// The chip kind whose colour lies nearest to the pixel's (iron is steel grey).
uint32_t nearestKind(uint32_t argb) {
    uint32_t best = 0;
    long bestDistance = -1;
    for (uint32_t kind : {CHIP_TYPE_RED, CHIP_TYPE_BLUE, CHIP_TYPE_GREEN, CHIP_TYPE_ORANGE, CHIP_TYPE_VIOLET,
                          CHIP_TYPE_YELLOW, CHIP_TYPE_GRAY, CHIP_TYPE_IRON}) {
        const uint32_t rgba = kind == CHIP_TYPE_IRON ? 0x8A949FFFu : getChipColorValue(kind);
        long distance = 0;
        for (int i = 0; i < 3; ++i) {
            const long d = static_cast<long>((rgba >> (24 - 8 * i)) & 0xFF) - channel(argb, 16 - 8 * i);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = kind;
        }
    }
    return best;
}

struct Cell {
    int x = 0, y = 0;
};
float centreX(Cell c) {
    return boardCellToScreenX(static_cast<float>(c.x));
}
float centreY(Cell c) {
    return boardCellToScreenY(static_cast<float>(c.y));
}

using boardtest::Shot;

TEST(BoardOnGl, ChipsCursorGlowAndHintLandOnTheirCells) {
    G4_NEEDS_DISPLAY_GL();
    // The engine scope drops the resource lists; the board tests run after
    // this one in the same program read the tuning again.
    struct TuningBack {
        ~TuningBack() {
            static_cast<void>(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
        }
    } tuningBack;
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"xml/materials.xml", "xml/chips.xml", "xml/game_field.xml", "params/game.xml"}));

    Shot settled, lit;
    std::array<std::array<uint32_t, kBoardSize>, kBoardSize> kinds{};
    Cell selected, glow, recoloured, coin, jewelled;
    uint32_t recolouredKind = 0;
    float hintX = -1, hintY = -1;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(1, kClear, [&](kiln::Renderer& renderer, int) {
        BoardSimulation simulation(11);
        CBoard& board = simulation.board();
        // The first fill lands and settles well before the first hint (3 s).
        while (simulation.time() < 2.5f) {
            simulation.Frame(kFrame);
            kiln::clearDrawQueue();
        }
        EXPECT_TRUE(board.IsSettled());
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize; ++y) kinds[x][y] = board.ChipAt(x, y) ? board.ChipAt(x, y)->kind : 0;
        gamePointerPosition() = {0, 0};  // the glow far away
        boardtest::drawBoardShot(renderer, simulation.controller(), settled);

        // Past the idle time a hint shows. Away from its arrow a chip is
        // selected, the pointer rests on another and a third is recoloured.
        while (simulation.time() < 4.5f) {
            simulation.Frame(kFrame);
            kiln::clearDrawQueue();
        }
        for (int x = 0; x < kBoardSize - 1; ++x)
            for (int y = 0; y < kBoardSize; ++y)
                if (board.hints.horizontal[x][y].state == CBoardHints::kShown) {
                    hintX = static_cast<float>(x) + 0.5f;
                    hintY = static_cast<float>(y);
                }
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize - 1; ++y)
                if (board.hints.vertical[x][y].state == CBoardHints::kShown) {
                    hintX = static_cast<float>(x);
                    hintY = static_cast<float>(y) + 0.5f;
                }
        auto awayFromHint = [&](Cell a, Cell b) {
            return std::abs(static_cast<float>(a.x) - hintX) <= 0.5f &&
                           std::abs(static_cast<float>(a.y) - hintY) <= 0.5f
                       ? b
                       : a;
        };
        selected = awayFromHint({5, 2}, {1, 1});
        glow = awayFromHint({2, 6}, {3, 3});
        recoloured = awayFromHint({6, 7}, {4, 1});
        coin = awayFromHint({3, 1}, {6, 4});
        jewelled = awayFromHint({4, 4}, {2, 1});
        EXPECT_TRUE(board.Select(selected.x, selected.y));
        board.ChipAt(coin.x, coin.y)->SetKind(CHIP_TYPE_COIN);
        board.ChipAt(jewelled.x, jewelled.y)->crystals = 2;
        recolouredKind = kinds[recoloured.x][recoloured.y] == CHIP_TYPE_BLUE ? CHIP_TYPE_RED : CHIP_TYPE_BLUE;
        board.ChipAt(recoloured.x, recoloured.y)->SetKind(recolouredKind);
        gamePointerPosition() = {boardCellToScreenX(static_cast<float>(glow.x)) + 4,
                                 boardCellToScreenY(static_cast<float>(glow.y)) - 4};
        boardtest::drawBoardShot(renderer, simulation.controller(), lit);
        kiln::clearDrawQueue();
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 1) << run.log;
    graphicstest::keepPng("board_frame.png", kWidth, kHeight, [&](int x, int y) { return lit.at(x, y) | 0xFF000000u; });

    // Every chip in the colour of its kind on its cell's centre; between
    // four chips the background shows.
    const float half = boardCellSize() / 2;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const float cx = boardCellToScreenX(static_cast<float>(x)), cy = boardCellToScreenY(static_cast<float>(y));
            EXPECT_EQ(nearestKind(settled.at(cx, cy)), kinds[x][y])
                << x << "," << y << ": " << getChipColorName(kinds[x][y]) << " " << std::hex << settled.at(cx, cy);
            EXPECT_EQ(settled.at(cx + half, cy + half) & 0xFFFFFF, kClear & 0xFFFFFF) << x << "," << y;
        }

    // The glow brightens the chip under the pointer, not a chip far from it.
    EXPECT_GT(brightness(lit.at(centreX(glow), centreY(glow))),
              brightness(settled.at(centreX(glow), centreY(glow))) + 30)
        << std::hex << lit.at(centreX(glow), centreY(glow));
    const Cell far{7, 0};
    EXPECT_LT(
        std::abs(brightness(lit.at(centreX(far), centreY(far))) - brightness(settled.at(centreX(far), centreY(far)))),
        12);

    // A recoloured chip shows its new colour.
    EXPECT_EQ(nearestKind(lit.at(centreX(recoloured), centreY(recoloured))), recolouredKind);

    // A coin in gold; a chip carrying crystals with the crystal at its lower right.
    EXPECT_TRUE(isGold(lit.at(centreX(coin), centreY(coin)))) << std::hex << lit.at(centreX(coin), centreY(coin));
    const float crystalX = centreX(jewelled) + 17, crystalY = centreY(jewelled) + 16;
    const uint32_t crystal = lit.at(crystalX, crystalY);
    EXPECT_NE(crystal, settled.at(crystalX, crystalY));
    EXPECT_GT(channel(crystal, 0), channel(crystal, 16) + 60) << std::hex << crystal;

    // The cursor's gold brackets at the selected cell's corners, the chip between them.
    int gold = 0;
    for (int d = 24; d <= 36; ++d) gold += isGold(lit.at(centreX(selected) - d, centreY(selected) - 31)) ? 1 : 0;
    EXPECT_GT(gold, 0) << "no bracket at the top left of the selected cell";
    EXPECT_EQ(nearestKind(lit.at(centreX(selected), centreY(selected))), kinds[selected.x][selected.y]);

    // The hint arrow across its pair, gold where the two cells meet.
    ASSERT_GE(hintX, 0) << "no hint shown";
    const uint32_t arrow = lit.at(boardCellToScreenX(hintX), boardCellToScreenY(hintY));
    EXPECT_TRUE(isGold(arrow)) << std::hex << arrow;
}

}  // namespace
