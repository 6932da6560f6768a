// A spring round drawn for real on the GL device from the shipped content:
// the channel under a board with some chips taken away, watered from the
// spring, filling, dug and dry, still under soil, and the goal in flower.
// The frame is kept as spring_round.png beside the test's output (and in
// G4_SHOT_DIR when that is set).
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
#include "game/modes/SpringMode.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFFFF00FF;

using testsupport::channel;
using M = CSpringRoundMode;

TEST(SpringModeOnGl, DrawsTheChannelUnderTheBoard) {
    G4_NEEDS_DISPLAY_GL();
    const std::filesystem::path outputDir = graphicstest::programFolder();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
            {"params/game.xml", "params/board_effects.xml", "xml/materials.xml", "xml/chips.xml",
             "xml/board_elements.xml", "xml/fonts_sd.xml", "xml/game_field.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetText("spring_path", "2 RRUURRRRDR");

        // The cells left without a chip, where the channel shows.
        const std::set<std::pair<int, int>> open = {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4},
                                                    {3, 4}, {7, 3}, {5, 0}, {6, 3}, {5, 6}};
        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
        std::unique_ptr<CGameController> controller;
        M* mode = nullptr;
        std::vector<std::pair<int, int>> centres;  // spring, watered middle, covered cell, dry middle
        constexpr int kFrames = 4;
        const testsupport::GlFrameRun run =
            testsupport::runGlFrames(kFrames, kClear, [&](kiln::Renderer& renderer, int index) {
                if (!controller) {
                    controller = std::make_unique<CGameController>();
                    mode = new M();
                    controller->SetRoundModes({mode});
                    controller->Start();
                    controller->SetState(CGameController::kPlaying);
                    CBoard& board = *controller->GetBoard();
                    constexpr uint32_t kKinds[] = {CHIP_TYPE_RED, CHIP_TYPE_BLUE, CHIP_TYPE_GREEN, CHIP_TYPE_YELLOW};
                    for (int x = 0; x < 8; ++x)
                        for (int y = 0; y < 8; ++y) {
                            if (open.count({x, y})) continue;
                            boardtest::placeRestingChip(board, x, y, kKinds[(x + 2 * y) % 4]);
                        }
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
                }
                boardtest::drawRoundFrame(renderer, *controller, 0.02f, false);
                if (index == kFrames - 1) {
                    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                              d3d9::Result::Ok);
                    for (const auto& [x, y] : {std::pair{0, 2}, {1, 2}, {5, 0}, {3, 4}})
                        centres.emplace_back(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                             static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
                }
                return true;
            });
        controller.reset();
        ASSERT_TRUE(run.started) << run.log;
        ASSERT_EQ(run.frames, kFrames) << run.log;
        auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
        graphicstest::writePng((outputDir / "spring_round.png").string(), kWidth, kHeight, pixel);
        if (const char* shots = std::getenv("G4_SHOT_DIR"))
            graphicstest::writePng(std::string(shots) + "/spring_round.png", kWidth, kHeight, pixel);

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
