// An atlas picture and a colour rectangle drawn by the scene manager on the GL
// device in pixel space: the pixels they cover and the texels they show are
// those their vertices put there, half-texel offset included.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // a display mode the device manager keeps
constexpr uint32_t kClear = 0xFF000000, kGreen = 0xFF00FF00;

int red(uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xFF);
}
int green(uint32_t argb) {
    return static_cast<int>((argb >> 8) & 0xFF);
}
int blue(uint32_t argb) {
    return static_cast<int>(argb & 0xFF);
}

// What one frame read back: a row and a column through each object, and the
// window positions of their corners.
struct Frame {
    std::vector<uint32_t> pictureRow, rectRow, rectColumn;
    kiln::Vector3 pictureLeftTop, pictureRightBottom, rectLeftTop, rectRightBottom;
};

TEST(PictureOnGl, AtlasPictureAndColourRectangleLandWhereTheirVerticesSay) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    // A 64 x 32 sheet: the picture "ramp" is the top-left 32 x 16 texels, red
    // rising by 8 per texel column; the rest of the sheet is blue.
    graphicstest::writePng(dir.file("sheet.png"), 64, 32, [](int x, int y) {
        return x < 32 && y < 16 ? 0xFF00FF00u | (static_cast<uint32_t>(8 * x) << 16) : 0xFF0000FFu;
    });
    testsupport::writeFile(dir.file("sheet.txt"), "ramp,0,0,32,16,0,0,0,0\n");

    graphicstest::EngineScope engine;
    std::string errors;
    ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(
        R"(<document>
          <resource id="ffp_technique" type="render_technique"><params /></resource>
          <resource id="sheet" type="texture"><params file="sheet.png" mip="false" /></resource>
          <resource id="sheet_atlas" type="texture_atlas"><params textureId="sheet" file="sheet.txt" /></resource>
        </document>)",
        0, 0, errors, true));

    kiln::ColorRect* rect = new kiln::ColorRect(40, 20);
    rect->setColor(kGreen);
    kiln::Picture* ramp = nullptr;
    std::vector<Frame> frames;
    const kiln::Vector3 picturePos{200.0f, 100.0f, 0.0f}, rectPos{400.0f, 300.0f, 0.0f};
    auto at = [](const kiln::Vector3& p) {
        kiln::Matrix4 m = kiln::Matrix4::identity();
        m.m[12] = p.x;
        m.m[13] = p.y;
        return m;
    };
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int) {
        kiln::Renderer* r = &renderer;
        r->setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        if (!ramp) {
            auto* atlas = dynamic_cast<kiln::TextureAtlasResource*>(
                kiln::ResourceManager::getInstance().getResource("sheet_atlas"));
            ramp = atlas ? atlas->getPicture("ramp") : nullptr;
            if (!ramp) return false;
            ramp->scale = 1920.0f / kWidth;  // screen scale 1 on this window
        }
        Frame f;
        const float hw = ramp->getImageWidth() / 2, hh = ramp->getImageHeight() / 2;
        f.pictureLeftTop = r->projectPoint({picturePos.x - hw, picturePos.y - hh, 0});
        f.pictureRightBottom = r->projectPoint({picturePos.x + hw, picturePos.y + hh, 0});
        f.rectLeftTop = r->projectPoint({rectPos.x - 20, rectPos.y - 10, 0});
        f.rectRightBottom = r->projectPoint({rectPos.x + 20, rectPos.y + 10, 0});
        ramp->enqueue(at(picturePos));
        rect->enqueue(at(rectPos));
        kiln::flushDrawQueue(0, 0, -1);
        d3d9::Device* device = r->getDevice();
        const int py = static_cast<int>(std::lround((f.pictureLeftTop.y + f.pictureRightBottom.y) / 2));
        const int ry = static_cast<int>(std::lround((f.rectLeftTop.y + f.rectRightBottom.y) / 2));
        const int rx = static_cast<int>(std::lround((f.rectLeftTop.x + f.rectRightBottom.x) / 2));
        f.pictureRow.resize(100);
        f.rectRow.resize(100);
        f.rectColumn.resize(60);
        EXPECT_EQ(device->readRenderTarget(d3d9::Rect{150, py, 250, py + 1}, f.pictureRow.data()), d3d9::Result::Ok);
        EXPECT_EQ(device->readRenderTarget(d3d9::Rect{350, ry, 450, ry + 1}, f.rectRow.data()), d3d9::Result::Ok);
        EXPECT_EQ(device->readRenderTarget(d3d9::Rect{rx, 270, rx + 1, 330}, f.rectColumn.data()), d3d9::Result::Ok);
        frames.push_back(std::move(f));
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(frames.size(), 2u) << run.log;

    const Frame& f = frames.back();
    // Pixel centres are whole window coordinates; a pixel is covered from the
    // first centre at or right of the left edge to the last one left of the right edge.
    auto firstInside = [](float edge) { return static_cast<int>(std::ceil(edge)); };

    // The colour rectangle: x -20..20, y -10..10 around its origin.
    const int rl = firstInside(f.rectLeftTop.x) - 350, rr = firstInside(f.rectRightBottom.x) - 350;
    EXPECT_EQ(f.rectRow[static_cast<size_t>(rl - 1)], kClear) << "left of the rectangle";
    EXPECT_EQ(f.rectRow[static_cast<size_t>(rl)] & 0xFFFFFF, kGreen & 0xFFFFFF) << "its first column";
    EXPECT_EQ(f.rectRow[static_cast<size_t>(rr - 1)] & 0xFFFFFF, kGreen & 0xFFFFFF) << "its last column";
    EXPECT_EQ(f.rectRow[static_cast<size_t>(rr)], kClear) << "right of the rectangle";
    const int rt = firstInside(f.rectLeftTop.y) - 270, rb = firstInside(f.rectRightBottom.y) - 270;
    EXPECT_EQ(f.rectColumn[static_cast<size_t>(rt - 1)], kClear);
    EXPECT_EQ(f.rectColumn[static_cast<size_t>(rt)] & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(f.rectColumn[static_cast<size_t>(rb - 1)] & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(f.rectColumn[static_cast<size_t>(rb)], kClear);

    // The picture: 32 x 16 pixels showing the ramp; every covered pixel shows
    // the texel coordinate its vertices give it, shifted by half a texel.
    const float left = f.pictureLeftTop.x, right = f.pictureRightBottom.x;
    const int first = firstInside(left), last = firstInside(right) - 1;
    EXPECT_EQ(f.pictureRow[static_cast<size_t>(first - 1 - 150)], kClear);
    EXPECT_EQ(f.pictureRow[static_cast<size_t>(last + 1 - 150)], kClear);
    const float u1 = ramp->u1, u2 = ramp->u2;
    for (int x = first + 1; x < last; ++x) {
        const uint32_t seen = f.pictureRow[static_cast<size_t>(x - 150)];
        const float t = (static_cast<float>(x) - left) / (right - left);
        const float texel = (u1 + (u2 - u1) * t - 0.5f / 64) * 64;  // linear filtering between texel centres
        const float expected = 8 * (texel - 0.5f);
        EXPECT_NEAR(red(seen), expected, 1.5) << "column " << x;
        EXPECT_EQ(green(seen), 255) << "column " << x;
        EXPECT_EQ(blue(seen), 0) << "column " << x << ": the sheet's other pictures must not show";
    }

    rect->release();
}

}  // namespace
