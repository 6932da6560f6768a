// The goal panels drawn for real on the GL device from the shipped content,
// half full and full, with their captions. The frame is kept as
// target_panels.png beside the test's output (and in G4_SHOT_DIR when that
// is set). The mask must reveal a bar's fill from the bottom up: half full,
// the lower part of the vessel shows its contents and the upper part is
// still empty.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardSimulation.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/TargetElements.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF203048;

using testsupport::channel;

int brightness(uint32_t c) {
    return channel(c, 16) + channel(c, 8) + channel(c, 0);
}

TEST(TargetPanelsOnGl, BarsFillFromTheBottomUp) {
    G4_NEEDS_DISPLAY_GL();
    const std::filesystem::path outputDir = graphicstest::programFolder();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
            {"params/game.xml", "xml/materials.xml", "xml/board_elements.xml", "xml/fonts_sd.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));

        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
        std::vector<std::unique_ptr<CRoundElement>> panels;
        std::unique_ptr<CGameController> controller;
        CIceTargetElement* halfIce = nullptr;
        const testsupport::GlFrameRun run = testsupport::runGlFrames(3, kClear, [&](kiln::Renderer& renderer, int) {
            if (!controller) {
                controller = std::make_unique<CGameController>();
                controller->SetRoundMode(std::make_unique<CRoundMode>());
                controller->Start();
            }
            if (panels.empty()) {
                const float top = 150, low = 470;
                auto column = [](int i) { return 90.0f + 150.0f * static_cast<float>(i); };
                auto* ice = new CIceTargetElement(10, column(0), top, 0);
                ice->counter.value = 5;
                halfIce = ice;
                auto* archeology = new CArcheologyTargetElement(6, column(1), top, 0);
                archeology->fillValue.value = 3;
                archeology->foundCount.value = 3;
                auto* mosaic = new CMosaicTargetElement(column(2), top, 0);
                mosaic->fillValue.value = 0.5f;
                auto* spring = new CSpringTargetElement(column(3), top, 0);
                spring->fillValue.value = 0.5f;
                auto* frog = new CFrogTargetElement(8, column(4), top, 0);
                frog->caughtCount.value = 4;
                auto* score = new CGetScoreTargetElement(column(5), top, 0);
                score->goalValue = 40000;
                score->progress = 0.5f;
                auto* coins = new CDudodaruvoTargetElement(50, column(6), top, 0);
                coins->counter.value = 25;
                auto* fire = new CFireTargetElement(50, 100, column(7), top, 0);
                auto* fullIce = new CIceTargetElement(10, column(0), low, 0);
                fullIce->counter.value = 10;
                auto* emptyScore = new CGetScoreTargetElement(column(1), low, 0);
                emptyScore->goalValue = 20000;
                auto* pairs = new CGetpairTargetElement(6, column(2) + 60, low, 0);
                pairs->NextCard(1);
                pairs->NextCard(3);
                auto* snake = new CDisconnectTargetElement(column(4) + 30, low, 0);
                snake->progress = 0.4f;
                auto* harvest = new CHarvestTargetElement(6, 1, column(6), low, 0);
                for (int piece : {1, 2, 4}) harvest->collected.push_back({piece, 0.0f});
                for (CRoundElement* e :
                     std::initializer_list<CRoundElement*>{ice, archeology, mosaic, spring, frog, score, coins, fire,
                                                           fullIce, emptyScore, pairs, snake, harvest})
                    panels.emplace_back(e);
            }
            auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
                kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
            if (technique && technique->technique()) renderer.setTechnique(technique->technique());
            renderer.setOrthoScaled(kWidth, kHeight, -1000.0f, 1000.0f, 1.0f);
            renderer.clear();
            // The round behind the panels, drawn as the game draws it.
            controller->Update(0.02f);
            controller->DrawBack(0.02f);
            for (auto& panel : panels) panel->Update(nullptr, 0.0f);
            kiln::flushDrawQueue(0, 0, -1);
            EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                      d3d9::Result::Ok);
            return true;
        });
        const float iceX = halfIce ? halfIce->x : 0, iceY = halfIce ? halfIce->y + layoutUnits(4) : 0;
        panels.clear();
        controller.reset();
        ASSERT_TRUE(run.started) << run.log;
        ASSERT_EQ(run.frames, 3) << run.log;
        auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
        graphicstest::writePng((outputDir / "target_panels.png").string(), kWidth, kHeight, pixel);
        if (const char* shots = std::getenv("G4_SHOT_DIR"))
            graphicstest::writePng(std::string(shots) + "/target_panels.png", kWidth, kHeight, pixel);

        // The half-full ice vial: its light blue contents below the middle,
        // its dark empty inside above (a quarter of the vial from the centre).
        const float quarter = layoutUnits(180) / 4;
        const uint32_t lower = pixel(static_cast<int>(iceX + layoutUnits(20)), static_cast<int>(iceY + quarter));
        const uint32_t upper = pixel(static_cast<int>(iceX + layoutUnits(20)), static_cast<int>(iceY - quarter));
        EXPECT_GT(brightness(lower), brightness(upper) + 200) << std::hex << lower << " over " << upper;
        EXPECT_GT(channel(lower, 0), channel(lower, 16)) << std::hex << lower;
    }
    kiln::LocaleManager::release();
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}

}  // namespace
