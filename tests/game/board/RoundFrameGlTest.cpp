// A round frame drawn for real on the GL device from the shipped content, in
// the game's frame order (the renderer's clear, then the round's passes):
// background, field and frame, the totem heads, the timer and the scores,
// the sand bar (half full) and the crystal tube (twelve crystals, x3) around
// the board and its chips, once the round plays; the elements stand where
// the layout puts them. The frame is kept as round_frame.png beside the
// test's output (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFFFF00FF;  // magenta: nothing of the round is drawn in it

using testsupport::channel;

TEST(RoundFrameOnGl, ElementsStandWhereTheLayoutPutsThem) {
    G4_NEEDS_DISPLAY_GL();
    // Beside the test program (the board tests run in the content folder).
    const std::filesystem::path outputDir = graphicstest::programFolder();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
            {"params/game.xml", "params/board_effects.xml", "params/bonus_effects.xml", "xml/materials.xml",
             "xml/chips.xml", "xml/board_elements.xml", "xml/fonts_sd.xml", "xml/game_field.xml"}));

        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
        std::unique_ptr<CGameController> controller;
        float sandX = 0, sandY = 0, tubeX = 0;
        const CJewelsElement* tube = nullptr;
        int multiplier = 0;
        float thirdMark = 0;
        float timerX = 0, timerY = 0, scoresX = 0, scoresY = 0, headX = 0, headY = 0, fieldX = 0, fieldY = 0;
        // Frames of 0.07 s: the intro and the start sequence play out and the
        // board is filled when the last frame is read back.
        constexpr int kFrames = 32;
        constexpr float kDt = 0.07f;
        int32_t levelState = -1;
        const testsupport::GlFrameRun run =
            testsupport::runGlFrames(kFrames, kClear, [&](kiln::Renderer& renderer, int index) {
                if (!controller) {
                    controller = std::make_unique<CGameController>();
                    auto owned = std::make_unique<CRoundMode>();
                    CRoundMode* mode = owned.get();
                    addStandardElements(*mode);
                    controller->SetRoundMode(std::move(owned));
                    controller->Start();
                    controller->GetBoard()->scorer->AddScore(1234, 7);
                    timerX = mode->GetElement("timer")->x, timerY = mode->GetElement("timer")->y;
                    scoresX = mode->GetElement("scores")->x, scoresY = mode->GetElement("scores")->y;
                    headX = mode->GetElement("head")->x, headY = mode->GetElement("head")->y;
                    fieldX = mode->GetElement("gamefield")->x + layoutUnits(201);
                    fieldY = mode->GetElement("gamefield")->y + layoutUnits(4);
                    // The sand bar a little more than half full, its surface settled.
                    CBoardSand& sand = controller->GetBoard()->sand;
                    sand.sandLevel.value = 0.55f;
                    for (int i = 0; i < 80; ++i) sand.Update(0.03f);
                    sandX = mode->GetElement("sand")->x, sandY = mode->GetElement("sand")->y;
                    // Twelve crystals landed in the tube: the multiplier shows x3.
                    auto* jewels = dynamic_cast<CJewelsElement*>(mode->GetElement("jewels"));
                    EXPECT_NE(jewels, nullptr);
                    if (jewels) {
                        constexpr uint32_t kKinds[3] = {CHIP_TYPE_RED, CHIP_TYPE_BLUE, CHIP_TYPE_GREEN};
                        for (int i = 0; i < 12; ++i) jewels->LaunchCrystal(i % 8, i / 8, kKinds[i % 3]);
                        for (int i = 0; i < 150; ++i) jewels->Advance(0.02f);
                        tube = jewels;
                        tubeX = jewels->x;
                    }
                }
                boardtest::drawRoundFrame(renderer, *controller, kDt);
                if (tube) multiplier = tube->Multiplier(), thirdMark = tube->marks[2];
                levelState = controller->levelState;
                if (index == kFrames - 1) {
                    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                              d3d9::Result::Ok);
                }
                return true;
            });
        controller.reset();
        ASSERT_TRUE(run.started) << run.log;
        ASSERT_EQ(run.frames, kFrames) << run.log;
        EXPECT_EQ(levelState, CGameController::kPlaying);
        auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
        graphicstest::writePng((outputDir / "round_frame.png").string(), kWidth, kHeight, pixel);
        if (const char* shots = std::getenv("G4_SHOT_DIR"))
            graphicstest::writePng(std::string(shots) + "/round_frame.png", kWidth, kHeight, pixel);

        auto at = [&](float x, float y) { return pixel(static_cast<int>(x), static_cast<int>(y)); };
        auto drawn = [&](uint32_t c) { return (c & 0xFFFFFF) != (kClear & 0xFFFFFF); };
        auto brightest = [](uint32_t c) { return std::max({channel(c, 16), channel(c, 8), channel(c, 0)}); };
        // The background fills the window around the field: its corners and
        // the strip left of the medallion.
        for (const auto& [x, y] :
             {std::pair{4, 4}, {kWidth - 5, 4}, {4, kHeight - 5}, {kWidth - 5, kHeight - 5}, {40, 300}})
            EXPECT_TRUE(drawn(pixel(x, y))) << "background at " << x << "," << y;
        // The frame's gold rim around the board, half a cell outside its corner cells.
        const float cell = boardCellToScreenX(1) - boardCellToScreenX(0);
        const uint32_t rim =
            at(boardCellToScreenX(0) - cell * 0.62f, (boardCellToScreenY(0) + boardCellToScreenY(7)) / 2);
        EXPECT_GT(channel(rim, 16), channel(rim, 0) + 40) << std::hex << rim;
        // The field shows where the corners of four chips meet (chips are octagons).
        for (const auto& [cx, cy] : {std::pair{0, 0}, {3, 4}, {6, 6}}) {
            const uint32_t c = at(boardCellToScreenX(cx) + cell / 2, boardCellToScreenY(cy) - cell / 2);
            EXPECT_TRUE(drawn(c) && brightest(c) < 120) << std::hex << c << " between chips at " << cx << "," << cy;
        }
        // A chip on every cell: the dark field shows through none of their middles.
        int chips = 0;
        for (int cx = 0; cx < 8; ++cx)
            for (int cy = 0; cy < 8; ++cy)
                chips += brightest(at(boardCellToScreenX(cx), boardCellToScreenY(cy))) > 120 ? 1 : 0;
        EXPECT_EQ(chips, 64) << "chips on the board";
        // The field picture is centred on the board (layout: the field at
        // (201, 4) units from the window's centre, the board's cells around it).
        EXPECT_NEAR(fieldX, (boardCellToScreenX(0) + boardCellToScreenX(7)) / 2, 1.0f);
        EXPECT_NEAR(fieldY, (boardCellToScreenY(0) + boardCellToScreenY(7)) / 2, 1.0f);
        // The timer's gold bar, full at the start of the round, left of its text.
        const uint32_t bar = at(timerX - layoutUnits(130), timerY);
        EXPECT_GT(channel(bar, 16), 150) << std::hex << bar;
        EXPECT_GT(channel(bar, 8), channel(bar, 0) + 40) << std::hex << bar;
        // The score's light digits near its place (right-aligned on it), and
        // none in the board's area.
        auto lightPixels = [&](float left, float top, float right, float bottom) {
            int n = 0;
            for (int y = std::max(0, static_cast<int>(top)); y < std::min<float>(kHeight, bottom); ++y)
                for (int x = std::max(0, static_cast<int>(left)); x < std::min<float>(kWidth, right); ++x) {
                    const uint32_t c = pixel(x, y);
                    if (channel(c, 16) > 220 && channel(c, 8) > 220 && channel(c, 0) > 220) ++n;
                }
            return n;
        };
        EXPECT_GT(lightPixels(scoresX - layoutUnits(300), scoresY - layoutUnits(40), scoresX + layoutUnits(300),
                              scoresY + layoutUnits(40)),
                  40)
            << "the score's digits";
        // The seven totem heads on the medallion left of the board.
        int heads = 0;
        for (const CHeadElement::SlotInfo& slot : CHeadElement::kSlotInfo) {
            const uint32_t c = at(headX + layoutUnits(slot.dx), headY + layoutUnits(slot.dy));
            heads += (c & 0xFFFFFF) != (kClear & 0xFFFFFF) ? 1 : 0;
        }
        EXPECT_EQ(heads, 7);
        // The sand bar: sand on its left part, the empty trough on its right.
        const uint32_t sandPixel = at(sandX - layoutUnits(300), sandY);
        EXPECT_GT(channel(sandPixel, 16), channel(sandPixel, 0) + 60) << std::hex << sandPixel;
        const uint32_t empty = at(sandX + layoutUnits(250), sandY);
        EXPECT_LT(channel(empty, 16), 90) << std::hex << empty;
        EXPECT_GT(channel(empty, 0), channel(empty, 16)) << std::hex << empty;
        // The tube: the lit multiplier beside its third mark, gold.
        EXPECT_EQ(multiplier, 3);
        const float litX = tubeX + layoutUnits(39), litY = thirdMark - layoutUnits(10);
        int gold = 0;
        for (int y = static_cast<int>(litY - layoutUnits(15)); y < litY + layoutUnits(15); ++y)
            for (int x = static_cast<int>(litX - layoutUnits(30)); x < litX + layoutUnits(30); ++x) {
                const uint32_t c = pixel(x, y);
                gold += channel(c, 16) > 200 && channel(c, 8) > 120 && channel(c, 0) < 120 ? 1 : 0;
            }
        EXPECT_GT(gold, 30) << "the lit x3";
    }
    // The other board tests read the shipped tuning.
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}

}  // namespace
