// An achievement plate drawn for real on the GL device from the shipped
// content: at rest it lies across the top of the window with its icon on its
// left, over the screens below.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. With
// G4_SHOT_DIR set the frame is also written there as event_plate.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/ui/EventNotifier.h"
#include "game/ui/GuiImage.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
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

TEST(EventPlateOnGl, AnAchievementPlateRestsAtTheTopWithItsIcon) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);

    vtatest::EngineScope engine;
    std::string errors;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    ASSERT_TRUE(resources.loadListFile("xml/materials.xml", 0, 0, errors, true)) << errors;
    ASSERT_TRUE(resources.loadListFile("xml/events.xml", 0, 0, errors, true)) << errors;
    ASSERT_TRUE(resources.loadListFile("xml/fonts_sd.xml", 0, 0, errors, true)) << errors;
    ASSERT_TRUE(kiln::LocaleManager::getInstance().load("locales/QLX_2.1"));

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    GuiRect plate, icon;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int index) {
        CEventNotifier& notifier = CEventNotifier::getInstance();
        if (index == 0) {
            notifier.PushEvent(16, 1);
            for (int i = 0; i < 150; ++i) notifier.Update(0.01f);  // at rest
        }
        renderer.clear();
        notifier.Draw();
        kiln::flushDrawQueue(0, 0, -1);
        plate = notifier.plate->GetRect();
        icon = notifier.icon->GetRect();
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                  d3d9::Result::Ok);
        return true;
    });
    CEventNotifier::release();
    kiln::LocaleManager::release();
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 2) << run.log;
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/event_plate.png", kWidth, kHeight,
                               [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });

    auto at = [&](float x, float y) { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
    // The plate rests with its centre at 15 % of the height, across the middle.
    ASSERT_GT(plate.right - plate.left, 200.0f);
    EXPECT_NEAR((plate.top + plate.bottom) / 2, 0.15f * kHeight, 1.5f);
    EXPECT_NEAR((plate.left + plate.right) / 2, kWidth / 2.0f, 1.0f);
    // Its deep blue body right of the icon, below the texts' middle.
    const uint32_t body =
        at(plate.left + (plate.right - plate.left) * 0.9f, plate.top + (plate.bottom - plate.top) * 0.8f);
    EXPECT_GT(channel(body, 0), channel(body, 16) + 40) << std::hex << body;
    EXPECT_LT(channel(body, 8), 120) << std::hex << body;
    // The icon at 23 % of its width: the adventurer's green medallion.
    EXPECT_NEAR((icon.left + icon.right) / 2, plate.left + 0.23f * (plate.right - plate.left), 1.0f);
    const uint32_t medallion = at((icon.left + icon.right) / 2, icon.top + (icon.bottom - icon.top) * 0.8f);
    EXPECT_GT(channel(medallion, 8), channel(medallion, 16)) << std::hex << medallion;
    // Outside the plate the window keeps its clear colour.
    EXPECT_EQ(at(10, kHeight - 10) & 0xFFFFFF, kClear & 0xFFFFFF);
}

}  // namespace
