// The menu backdrop drawn for real on the GL device from the shipped content,
// over the more menu's relief panel, in the more menu's drawing order, at
// 1280 x 720 and 1024 x 768 for a few seconds of clock. Two frames of each
// run are kept as menu_backdrop_<size>_<clock>.png beside the test program
// (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/menu/MenuBackdrop.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::channel;

constexpr uint32_t kClear = 0xFFFF00FF;  // magenta: the panel covers it all

kiln::Picture* shippedPicture(const char* id) {
    auto* resource = dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->picture() : nullptr;
}

struct Shot {
    float clock = 0;
    std::vector<uint32_t> pixels;
};

// Runs the backdrop for `frames` frames of `dt` seconds at width x height and
// reads back the frames at the clocks in `keep`.
void runBackdrop(int width, int height, int frames, float dt, const std::vector<int>& keep, std::vector<Shot>& shots,
                 bool& emitterMade) {
    const std::vector<char> bytes = particletest::shippedParticleFile();
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<kiln::MP_Device_WRAP> device;
    kiln::MP_Manager manager;
    std::unique_ptr<MenuBackdrop> backdrop;
    float clock = 0;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(
        frames, kClear,
        [&](kiln::Renderer& renderer, int n) {
            if (!device) {
                device = std::make_unique<kiln::MP_Device_WRAP>(&renderer, width, height);
                static_cast<void>(device->create());
                particletest::loadStopped(manager, bytes.data(), true);
                backdrop = std::make_unique<MenuBackdrop>(MenuBackdropVariant::moreMenu());
                backdrop->create();
                emitterMade = backdrop->emitter() != nullptr;
            }
            clock += dt;  // the screen's Update runs before its Draw
            auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
                kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
            if (technique && technique->technique()) renderer.setTechnique(technique->technique());
            renderer.clearBuffers();
            auto ortho = [&] { renderer.setOrthoScaled(width, height, -100, 100, 1.0f); };
            // The more menu's order: camera, background, insects, flames,
            // (widgets), scenes, emitter, (tooltips), particles.
            backdrop->makeCamera();
            ortho();
            const bool narrow = height * 4 >= width * 3 - 1 && width * 10 < height * 15;
            if (kiln::Picture* back = shippedPicture(narrow ? "menu_relief_bg_5x4" : "menu_relief_bg_8x5")) {
                // Stretched over the window as the screen's background image would be.
                const float sx = static_cast<float>(width) / back->getWidth();
                const float sy = static_cast<float>(height) / back->getHeight();
                kiln::Matrix4 m = kiln::Matrix4::translation(width / 2.0f, height / 2.0f, 0);
                m.m[0] = sx;
                m.m[5] = sy;
                back->enqueue(m);
            }
            kiln::flushDrawQueue(0, 0, -1);
            backdrop->applyCamera(false);
            backdrop->drawInsects(clock);
            ortho();
            renderer.clearDepth();
            backdrop->drawFlames(clock);
            ortho();
            kiln::flushDrawQueue(0, 0, -1);
            backdrop->applyCamera(true);
            backdrop->queueScenes(clock);
            backdrop->flushScenes();
            backdrop->stepEmitter(dt);
            backdrop->setTooltipProjection();
            kiln::flushDrawQueue(0, 0, -1);
            backdrop->drawParticles(dt);
            for (int k : keep)
                if (n == k) {
                    Shot shot;
                    shot.clock = clock;
                    shot.pixels.resize(static_cast<size_t>(width) * height);
                    EXPECT_EQ(
                        renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, width, height}, shot.pixels.data()),
                        d3d9::Result::Ok);
                    shots.push_back(std::move(shot));
                }
            if (n + 1 < frames) return true;
            backdrop.reset();
            kiln::forgetEmitterLayers();
            manager.destroy();
            device->destroy();
            device.reset();
            return false;
        },
        width, height);
    ASSERT_TRUE(run.started) << run.log;
}

TEST(MenuBackdropOnGl, SceneryLivesAroundTheWindow) {
    G4_NEEDS_DISPLAY_GL();
    const std::filesystem::path outputDir = graphicstest::programFolder();
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Each run has its own window, device and resources.
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
            {"gls4.xml", "xml/materials.xml", "xml/menu.xml", "xml/pause_more_screen.xml", "xml/help_screen.xml"}));
        // Frames of 0.1 s from clock 0: kept at 6.0 s (butterflies and leaves
        // on their way) and 22.0 s (both insects out as well).
        std::vector<Shot> shots;
        bool emitterMade = false;
        ASSERT_NO_FATAL_FAILURE(runBackdrop(size.width, size.height, 221, 0.1f, {59, 219}, shots, emitterMade));
        EXPECT_TRUE(emitterMade);
        ASSERT_EQ(shots.size(), 2u);
        for (const Shot& shot : shots) {
            auto pixel = [&](int x, int y) {
                return shot.pixels[static_cast<size_t>(y) * size.width + x] | 0xFF000000u;
            };
            const std::string name = "menu_backdrop_" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     "_" + std::to_string(std::lround(shot.clock * 10)) + ".png";
            graphicstest::writePng((outputDir / name).string(), size.width, size.height, pixel);
            if (const char* dir = std::getenv("G4_SHOT_DIR"))
                graphicstest::writePng(std::string(dir) + "/" + name, size.width, size.height, pixel);
            // The panel covers the window: no magenta anywhere on a coarse grid.
            int clear = 0;
            for (int y = 0; y < size.height; y += 16)
                for (int x = 0; x < size.width; x += 16) clear += (pixel(x, y) & 0xFFFFFF) == (kClear & 0xFFFFFF);
            EXPECT_EQ(clear, 0);
            // Foliage borders the window: leaves at the left and right edges
            // between the corners, low ferns along the bottom inside the
            // corners; the corners inside the frame's gems, where the screens
            // keep their controls, and the middle stay clear.
            auto greenShare = [&](int x0, int y0, int x1, int y1) {
                int green = 0, all = 0;
                for (int y = y0; y < y1; y += 2)
                    for (int x = x0; x < x1; x += 2) {
                        const uint32_t c = pixel(x, y);
                        green += channel(c, 8) > channel(c, 16) + 12 && channel(c, 8) > channel(c, 0) ? 1 : 0;
                        ++all;
                    }
                return static_cast<float>(green) / static_cast<float>(all);
            };
            const int w = size.width, h = size.height;
            EXPECT_GT(greenShare(0, h / 2, w / 40, 7 * h / 10), 0.3f) << name << " left edge";
            EXPECT_GT(greenShare(w - w / 40, h / 2, w, 7 * h / 10), 0.3f) << name << " right edge";
            EXPECT_GT(greenShare(w / 6, h - h / 10, w / 3, h), 0.1f) << name << " bottom left";
            EXPECT_GT(greenShare(2 * w / 3, h - h / 10, 5 * w / 6, h), 0.1f) << name << " bottom right";
            EXPECT_LT(greenShare(w / 20, h / 12, w / 6, h / 5), 0.05f) << name << " top left corner";
            EXPECT_LT(greenShare(w - w / 6, h / 12, w - w / 20, h / 5), 0.05f) << name << " top right corner";
            EXPECT_LT(greenShare(w / 3, h / 3, 2 * w / 3, 2 * h / 3), 0.05f) << name << " middle";
        }
        // Between the two kept frames the scenery moves.
        int changed = 0;
        for (size_t i = 0; i < shots[0].pixels.size(); i += 7)
            changed += (shots[0].pixels[i] & 0xFFFFFF) != (shots[1].pixels[i] & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(changed, 200);
    }
}

}  // namespace
