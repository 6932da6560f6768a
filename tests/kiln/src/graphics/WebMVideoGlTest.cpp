// A video with its alpha twin drawn on the GL device: the first draw decodes
// on the main thread, uploads the colour rows with the twin's green byte as
// alpha, and blends the quad over the clear colour, centred on its origin.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/media/clipgen/ClipEncode.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF000000;

TEST(WebMVideoOnGl, TheTwinsGreenIsTheOpacityOfTheDrawnFrame) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    // Flat frames: colour (200, 120, 40), opacity 160 of 255 in the twin.
    clipgen::ClipShape shape{48, 32, 4, 30};
    ASSERT_TRUE(clipgen::writeClip(
        dir.file("glow.mkv"), shape,
        [](int, uint8_t* rgba) {
            for (int p = 0; p < 48 * 32; ++p) {
                rgba[p * 4 + 0] = 200;
                rgba[p * 4 + 1] = 120;
                rgba[p * 4 + 2] = 40;
                rgba[p * 4 + 3] = 160;
            }
        },
        true));

    graphicstest::EngineScope engine;
    std::string errors;
    ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(
        R"(<document><resource id="ffp_technique" type="render_technique"><params /></resource></document>)", 0, 0,
        errors, true));

    auto* video = new kiln::WebMVideo;
    video->setStreams(dir.file("glow.mkv"), dir.file("glow_alpha.mkv"));
    video->setUnscaled(true);
    video->play();
    std::vector<uint32_t> row(100);
    kiln::Vector3 leftTop{}, rightBottom{};
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int) {
        kiln::Renderer* r = &renderer;
        r->setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        kiln::Matrix4 at = kiln::Matrix4::identity();
        at.m[12] = 300.0f;
        at.m[13] = 200.0f;
        leftTop = r->projectPoint({300.0f - 24, 200.0f - 16, 0});
        rightBottom = r->projectPoint({300.0f + 24, 200.0f + 16, 0});
        video->enqueue(at);
        kiln::flushDrawQueue(0, 0, -1);
        const int y = static_cast<int>(std::lround((leftTop.y + rightBottom.y) / 2));
        const int x = static_cast<int>(std::lround((leftTop.x + rightBottom.x) / 2));
        EXPECT_EQ(r->getDevice()->readRenderTarget(d3d9::Rect{x - 50, y, x + 50, y + 1}, row.data()), d3d9::Result::Ok);
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 2) << run.log;

    EXPECT_EQ(video->frameWidth, 48);
    ASSERT_NE(video->texture, nullptr);
    EXPECT_EQ(video->texture->getWidth(), 64);
    EXPECT_EQ(video->texture->getHeight(), 32);
    // The middle of the quad: the colour blended over black by 160/255.
    const uint32_t middle = row[50];
    const double a = 160.0 / 255.0;
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 200 * a, 10);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 120 * a, 10);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 40 * a, 10);
    // 48 pixels wide around the origin: 50 columns out is the clear colour.
    EXPECT_EQ(row[0], kClear);
    EXPECT_EQ(row[99], kClear);

    video->release();
}

}  // namespace
