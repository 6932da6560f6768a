// The combo list drawn for real on the GL device from the shipped content:
// the current combo in full size with the gold plate under its filled
// colour, the next combo in half size below it. The frame is kept as
// combo_list.png beside the test's output (and in G4_SHOT_DIR when set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/ComboMode.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using modegl::kHeight;
using modegl::kWidth;
constexpr uint32_t kClear = 0xFF203048;

using testsupport::channel;

bool isGold(uint32_t c) {
    return channel(c, 16) > 150 && channel(c, 8) > 90 && channel(c, 0) < channel(c, 16) - 60;
}

TEST(ComboModeOnGl, TheListShowsFilledColoursOnGold) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);
    graphicstest::EngineScope engine;
    std::string errors;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (const char* list : {"params/game.xml", "xml/materials.xml", "xml/chips.xml", "xml/board_elements.xml"})
        ASSERT_TRUE(resources.loadListFile(list, 0, 0, errors, true)) << list << errors;
    CGameSettings::getInstance().Clear();

    modegl::Frame frame;
    std::unique_ptr<CGameController> controller;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int) {
        if (!controller) {
            controller = std::make_unique<CGameController>();
            auto mode = std::make_unique<CComboMode>();
            mode->combos = {{{CHIP_TYPE_RED, true}, {CHIP_TYPE_GREEN, false}, {CHIP_TYPE_BLUE, false}},
                            {{CHIP_TYPE_ORANGE, false}, {CHIP_TYPE_VIOLET, false}}};
            mode->combosLeft = 2;
            controller->SetRoundMode(std::move(mode));
            controller->Start();
        }
        auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(resources.getResource("base_shader_technique"));
        if (technique && technique->technique()) renderer.setTechnique(technique->technique());
        renderer.setOrthoScaled(kWidth, kHeight, -1000.0f, 1000.0f, 1.0f);
        renderer.clear();
        controller->GetCurrentRoundMode()->UpdateElements(controller.get(), 0.0f, false);
        kiln::flushDrawQueue(0, 0, -1);
        frame.read(renderer);
        return true;
    });
    controller.reset();
    ASSERT_TRUE(run.started) << run.log;
    frame.keep("combo_list.png");
    auto pixel = [&](int x, int y) { return frame.at(x, y); };

    // The current row at y 200, 70 pixels apart: the filled red on its gold
    // plate (gold shows at the plate's rim beside the gem), the open green
    // without one; the next row at half size at y 270 from x 970.
    EXPECT_GT(channel(pixel(950, 200), 16), channel(pixel(950, 200), 8) + 60);
    EXPECT_GT(channel(pixel(1020, 200), 8), channel(pixel(1020, 200), 16) + 60);
    for (const auto& [x, y] : {std::pair{920, 200}, {950, 170}, {980, 200}})
        EXPECT_TRUE(isGold(pixel(x, y))) << x << "," << y << " " << std::hex << pixel(x, y);
    for (const auto& [x, y] : {std::pair{1020 - 32, 200}, {1020, 167}})
        EXPECT_FALSE(isGold(pixel(x, y))) << x << "," << y << " " << std::hex << pixel(x, y);
    const uint32_t orange = pixel(970, 270);
    EXPECT_GT(channel(orange, 16), channel(orange, 0) + 80) << std::hex << orange;
    EXPECT_FALSE(isGold(pixel(970 - 20, 270 - 20)));
}

}  // namespace
