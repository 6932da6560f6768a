// The pause overlay drawn for real on the GL device: the shipped
// "pause_picture" at the window centre over the dimmed screens.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. With
// G4_SHOT_DIR set the frame is also written there as pause_overlay.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF2BC1FF;

using testsupport::channel;

TEST(PauseOverlayOnGl, ThePlateShowsAtTheCentreOverTheDimmedWindow) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);

    vtatest::EngineScope engine;
    std::string errors;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    ASSERT_TRUE(resources.loadList(
        R"(<document><resource id="ffp_technique" type="render_technique"><params /></resource></document>)", 0, 0,
        errors, true));
    ASSERT_TRUE(resources.loadListFile("xml/screen_common.xml", 0, 0, errors, true)) << errors;

    resetScreenManager();
    switchScreen(new BaseScreen(), true, false, false, 1.0f);
    screenManagerWindowEvent(4);  // the window went to the background
    for (int i = 0; i < 4; ++i) updateScreens(0.1f);
    ASSERT_FLOAT_EQ(getPauseLevel(), 1.0f);

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int) {
        kiln::Renderer* r = &renderer;
        r->clear();
        drawScreens();
        kiln::flushDrawQueue(0, 0, -1);
        EXPECT_EQ(r->getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()), d3d9::Result::Ok);
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 2) << run.log;
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/pause_overlay.png", kWidth, kHeight,
                               [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });

    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x]; };
    // Outside the plate: the clear colour under black at 0xBF.
    const uint32_t corner = at(10, 10);
    const double keep = 1.0 - 0xBF / 255.0;
    EXPECT_NEAR(channel(corner, 16), channel(kClear, 16) * keep, 3);
    EXPECT_NEAR(channel(corner, 8), channel(kClear, 8) * keep, 3);
    EXPECT_NEAR(channel(corner, 0), channel(kClear, 0) * keep, 3);
    // The plate's blue body beside the pause sign, and a cream bar at the centre left.
    const uint32_t body = at(kWidth / 2 - 120, kHeight / 2);
    EXPECT_GT(channel(body, 0), channel(body, 16) + 40) << std::hex << body;
    const uint32_t bar = at(kWidth / 2 - 22, kHeight / 2);
    EXPECT_GT(channel(bar, 16), 200) << std::hex << bar;
    EXPECT_GT(channel(bar, 8), 180) << std::hex << bar;

    resetScreenManager();
}

}  // namespace
