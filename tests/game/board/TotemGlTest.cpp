// A called totem drawn for real on the GL device from the shipped content:
// the stone plate under the totems, the totem's video and its aura. The frame
// is kept as totem_frame.png beside the test program (and in G4_SHOT_DIR).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/TotemManager.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF102030;

using testsupport::channel;

TEST(TotemOnGl, ThePlateAndTheCalledTotemShowBesideTheBoard) {
    G4_NEEDS_DISPLAY_GL();
    const std::filesystem::path outputDir = graphicstest::programFolder();
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"params/game.xml", "params/totems_effects.xml", "xml/materials.xml", "xml/totems.xml"}));
    CPlayerProfile::getInstance().itemLevels[CPlayerProfile::TotemRed].current_level = 2;
    useVideoTotemClips();

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    std::unique_ptr<CGameController> controller;
    float plateX = 0, plateY = 0;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(60, kClear, [&](kiln::Renderer& renderer, int) {
        if (!controller) {
            controller = std::make_unique<CGameController>();
            controller->SetRoundMode(std::make_unique<CRoundMode>());
            controller->Start();
            controller->GetBoard()->totems.OnSwapMatch(CHIP_TYPE_RED, 0);
        }
        CBoard* board = controller->GetBoard();
        // The board's pass: scenes take the technique on the renderer's stack.
        kiln::clearDrawQueue();
        renderer.clear();
        renderer.setOrthoScaled(kWidth, kHeight, -1000.0f, 1000.0f, 1.0f);
        auto* ffp = dynamic_cast<kiln::RenderTechniqueResource*>(
            kiln::ResourceManager::getInstance().getResource("ffp_technique"));
        if (!ffp || !ffp->technique()) return false;
        renderer.pushTechnique(ffp->technique());
        for (int i = 0; i < 4; ++i) board->totems.Update(kBoardStep);
        board->totems.Draw();
        kiln::flushDrawQueue(0, 0, -1);
        renderer.popTechnique();
        plateX = board->totems.baseX;
        plateY = board->totems.baseY;
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                  d3d9::Result::Ok);
        return true;
    });
    const int32_t state = controller ? controller->GetBoard()->totems.current.state : -1;
    controller.reset();
    CPlayerProfile::getInstance().itemLevels[CPlayerProfile::TotemRed].current_level = 0;
    ASSERT_TRUE(run.started) << run.log;
    EXPECT_EQ(state, TotemRecord::kWaiting);
    auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    graphicstest::writePng((outputDir / "totem_frame.png").string(), kWidth, kHeight, pixel);
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/totem_frame.png", kWidth, kHeight, pixel);

    // The plate's gold rim on both sides of its centre, its grey stone inside.
    const float rim = 30 * 2.45f * 0.94f;
    for (float dx : {-rim, rim}) {
        const uint32_t gold = pixel(static_cast<int>(plateX + dx), static_cast<int>(plateY));
        EXPECT_GT(channel(gold, 16), 120) << std::hex << gold;
        EXPECT_GT(channel(gold, 16), channel(gold, 0) + 50) << std::hex << gold;
    }
    const uint32_t stone = pixel(static_cast<int>(plateX), static_cast<int>(plateY + 40));
    EXPECT_NE(stone | 0xFF000000u, kClear) << std::hex << stone;
}

}  // namespace
