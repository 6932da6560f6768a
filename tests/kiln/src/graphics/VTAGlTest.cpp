// The shipped scenes drawn by the scene manager on the GL device: the board
// cursor's frame and the hint arrow in pixel space and the temple through a
// perspective camera land where their geometry says, with the textures'
// transparent parts showing what lies behind.
//
// Needs a display (scripts/test runs the tests under Xvfb); without one the
// test skips, or fails when G4_REQUIRE_GL=1. With G4_VTA_SNAPSHOTS naming a
// folder, the frame is also written there as a PNG to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // device scale 2/3: one scene unit is one pixel
constexpr uint32_t kClear = 0xFF203040;

int red(uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xFF);
}
int green(uint32_t argb) {
    return static_cast<int>((argb >> 8) & 0xFF);
}
int blue(uint32_t argb) {
    return static_cast<int>(argb & 0xFF);
}
bool isGold(uint32_t argb) {
    return red(argb) > 150 && green(argb) > 70 && blue(argb) < red(argb) - 40;
}

kiln::Matrix4 at(float x, float y, float z) {
    return kiln::Matrix4::translation(x, y, z);
}

kiln::VTAModel* modelOf(const char* id) {
    auto* r = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return r ? r->model() : nullptr;
}

struct Frame {
    std::vector<uint32_t> cursorTopRow, cursorMiddleRow, arrowRow, pixels;
    kiln::Vector3 templeTop, templeBase, sky;
};

TEST(VTAOnGl, ShippedScenesLandWhereTheirGeometrySays) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);
    vtatest::EngineScope engine;
    vtatest::loadShippedLists({"xml/materials.xml", "xml/game_field.xml", "xml/ziggurat.xml"});

    const float cursorX = 300, cursorY = 200, arrowX = 300, arrowY = 450;
    kiln::Camera camera(kWidth, kHeight);
    camera.setPosition({1300, -1500, 900});
    camera.setTarget({0, 0, 200});
    camera.setUp({0, 0, 1});
    camera.setFieldOfView(50);
    camera.setNear(10);
    camera.setFar(10000);
    std::vector<Frame> frames;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int) {
        kiln::Renderer* r = &renderer;
        auto* ffp = dynamic_cast<kiln::RenderTechniqueResource*>(
            kiln::ResourceManager::getInstance().getResource("ffp_technique"));
        kiln::VTAModel *cursor = modelOf("vta_board_cursor_corner_border"), *arrow = modelOf("vta_hint_arrow"),
                       *temple = modelOf("vta_ziggurat");
        if (!ffp || !ffp->technique() || !cursor || !arrow || !temple) return false;
        r->pushTechnique(ffp->technique());
        Frame f;
        // The temple in the right half of the window, through the camera.
        r->setCamera(&camera);
        r->applyCamera();
        kiln::VTAScene(temple, 0).drawNow(kiln::Matrix4::identity(), 0, 0, false, 0xFFFFFFFF);
        kiln::flushDrawQueue(0, 0, -1);
        // The shrine's front and the lowest terrace's front, in scene units.
        f.templeTop = r->projectPoint({-20, 146.3f, 244});
        f.templeBase = r->projectPoint({-20, 81.6f, 122});
        f.sky = r->projectPoint({0, 0, 800});
        // The cursor at the start of its pulse and the arrow in its common phase, in pixels.
        r->clearDepth();
        r->setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        kiln::VTAScene(cursor, 0).enqueue(at(cursorX, cursorY, 0), 0, 0, false, 0xFFFFFFFF);
        kiln::VTAScene(arrow, 0).enqueue(at(arrowX, arrowY, 0), 0.8f, 0, false, 0xFFFFFFFF);
        kiln::flushDrawQueue(0, 0, -1);
        r->popTechnique();

        d3d9::Device* device = r->getDevice();
        const int x0 = static_cast<int>(cursorX) - 50;
        f.cursorTopRow.resize(100);
        f.cursorMiddleRow.resize(100);
        f.arrowRow.resize(100);
        const int top = static_cast<int>(cursorY) - 38 + 6;
        EXPECT_EQ(device->readRenderTarget(d3d9::Rect{x0, top, x0 + 100, top + 1}, f.cursorTopRow.data()),
                  d3d9::Result::Ok);
        EXPECT_EQ(
            device->readRenderTarget(d3d9::Rect{x0, static_cast<int>(cursorY), x0 + 100, static_cast<int>(cursorY) + 1},
                                     f.cursorMiddleRow.data()),
            d3d9::Result::Ok);
        EXPECT_EQ(
            device->readRenderTarget(d3d9::Rect{x0, static_cast<int>(arrowY), x0 + 100, static_cast<int>(arrowY) + 1},
                                     f.arrowRow.data()),
            d3d9::Result::Ok);
        f.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_EQ(device->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, f.pixels.data()), d3d9::Result::Ok);
        frames.push_back(std::move(f));
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(frames.size(), 2u) << run.log;
    const Frame& f = frames.back();
    if (const char* folder = std::getenv("G4_VTA_SNAPSHOTS"))
        graphicstest::writePng(std::string(folder) + "/vta_scenes.png", kWidth, kHeight,
                               [&](int x, int y) { return f.pixels[static_cast<size_t>(y) * kWidth + x]; });

    // The cursor: a 76-pixel frame centred on its position. Six pixels below
    // its top edge the row crosses the top brackets (from the frame's left
    // edge + 5 to a third of the way in, and the same from the right) and
    // nothing between them.
    auto cursorColumn = [](float offset) { return static_cast<size_t>(50 + offset); };
    EXPECT_EQ(f.cursorTopRow[cursorColumn(-45)], kClear) << "left of the frame";
    for (float x : {-31.0f, -25.0f, -15.0f, 15.0f, 25.0f, 31.0f})
        EXPECT_TRUE(isGold(f.cursorTopRow[cursorColumn(x)]))
            << "bracket at " << x << ": " << std::hex << f.cursorTopRow[cursorColumn(x)];
    EXPECT_EQ(f.cursorTopRow[cursorColumn(0)], kClear) << "between the brackets";
    EXPECT_EQ(f.cursorTopRow[cursorColumn(45)], kClear) << "right of the frame";
    // Its middle is transparent: the chip under it shows.
    for (float x : {-20.0f, 0.0f, 20.0f}) EXPECT_EQ(f.cursorMiddleRow[cursorColumn(x)], kClear) << x;

    // The arrow: 92 x 46 pixels, gold along its shaft, nothing beyond its tips.
    EXPECT_TRUE(isGold(f.arrowRow[50])) << std::hex << f.arrowRow[50];
    EXPECT_TRUE(isGold(f.arrowRow[50 - 30]));
    EXPECT_EQ(f.arrowRow[50 - 49], kClear);
    EXPECT_EQ(f.arrowRow[50 + 49], kClear);

    // The temple: stone at its shrine and its base, sky above it.
    for (const kiln::Vector3& p : {f.templeTop, f.templeBase, f.sky})
        ASSERT_TRUE(p.x >= 0 && p.x < kWidth - 1 && p.y >= 0 && p.y < kHeight - 1) << p.x << ", " << p.y;
    auto pixel = [&](const kiln::Vector3& p) {
        return f.pixels[static_cast<size_t>(std::lround(p.y)) * kWidth + static_cast<size_t>(std::lround(p.x))];
    };
    EXPECT_NE(pixel(f.templeTop), kClear);
    EXPECT_GT(green(pixel(f.templeTop)), red(pixel(f.templeTop))) << "the turquoise shrine";
    EXPECT_NE(pixel(f.templeBase), kClear);
    EXPECT_GT(red(pixel(f.templeBase)), blue(pixel(f.templeBase))) << "sandstone";
    EXPECT_EQ(pixel(f.sky), kClear);
}

}  // namespace
