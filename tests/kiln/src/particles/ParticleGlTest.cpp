// An emitter drawn by the particle device on the GL device in pixel space:
// its particles show on screen around the emitter, and nowhere else.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Renderer.h"
#include "tests/platform/particles/ParticleFixtures.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace particletest;

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF000000;

TEST(ParticlesOnGl, AnEmittersParticlesShowAroundIt) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    EngineReset reset;
    // A white, fully opaque atlas: the particles show their vertex colour.
    std::filesystem::create_directories(dir.file("particles"));
    {
        std::vector<uint8_t> rgba(64 * 32 * 4, 0xFF);
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = 64;
        image.height = 32;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(
            png_image_write_to_file(&image, dir.file("particles/atlas.png").c_str(), 0, rgba.data(), 0, nullptr));
    }
    // Red particles of edge 30 that stay where they are born, within 20 pixels of the emitter.
    auto e = emitter("red");
    e.rate = 2000;
    e.lifeMin = e.lifeMax = 10000;
    e.areaX = e.areaY = 20;
    e.sizeStart = e.sizeEnd = 30;
    e.colourStart = e.colourEnd = 0xFFFF0000;
    const auto bytes = file({e});

    std::unique_ptr<kiln::MP_Device_WRAP> device;
    kiln::MP_Manager manager;
    kiln::MP_Emitter* emitter = nullptr;
    int drawn = 0;
    std::vector<uint32_t> row(kWidth), column(kHeight);
    const testsupport::GlFrameRun run = testsupport::runGlFrames(3, kClear, [&](kiln::Renderer& renderer, int) {
        kiln::Renderer* r = &renderer;
        if (!device) {
            device = std::make_unique<kiln::MP_Device_WRAP>(r, kWidth, kHeight);
            (void)device->create();
            manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
            manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0);
            manager.closeFiles();
            manager.stopAll();
            emitter = manager.getEmitter(manager.duplicateEmitter(manager.findEmitter("red")->id, 4));
            emitter->setState(1);
            emitter->setPosition(400, 300, 0);
        }
        emitter->update(20);
        r->clearBuffers();
        r->setOrthoScaled(kWidth, kHeight, -100, 100, 1.0f);
        kiln::Matrix4 view;
        r->getTransform(1, &view);
        Magic_SetViewMatrix(view.m);
        drawn = manager.renderEmitters(4);
        d3d9::Device* d = r->getDevice();
        EXPECT_EQ(d->readRenderTarget(d3d9::Rect{0, 300, kWidth, 301}, row.data()), d3d9::Result::Ok);
        EXPECT_EQ(d->readRenderTarget(d3d9::Rect{400, 0, 401, kHeight}, column.data()), d3d9::Result::Ok);
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 3) << run.log;
    EXPECT_GT(drawn, 50);

    auto isRed = [](uint32_t argb) { return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 40; };
    // Particles cover the emitter's place and reach no further than the birth
    // area (20) and half a turned quad's diagonal (21.2).
    EXPECT_TRUE(isRed(row[400])) << std::hex << row[400];
    EXPECT_TRUE(isRed(column[300])) << std::hex << column[300];
    int redInRow = 0;
    for (int x = 0; x < kWidth; ++x) {
        if (!isRed(row[static_cast<size_t>(x)])) continue;
        ++redInRow;
        EXPECT_NEAR(x, 400, 42) << "a particle far from its emitter";
    }
    EXPECT_GT(redInRow, 30);
    for (int y = 0; y < kHeight; ++y) {
        if (!isRed(column[static_cast<size_t>(y)])) continue;
        EXPECT_NEAR(y, 300, 42) << "a particle far from its emitter";
    }
    EXPECT_EQ(row[100], kClear);

    manager.destroy();
    device->destroy();
    device.reset();
    kiln::deleteAllDeferred();
    kiln::DeviceManager::release();
}

}  // namespace
