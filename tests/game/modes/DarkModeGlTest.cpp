// The dark clouds drawn for real on the GL device from the shipped particle
// file: after the fly-in every cell lies under its cloud, and a cleared
// cell's cloud is gone. The frame is kept as dark_clouds.png beside the
// test's output (and in G4_SHOT_DIR when set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/DarkMode.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using modegl::kHeight;
using modegl::kWidth;
constexpr uint32_t kClear = 0xFFB8C4D8;

using testsupport::channel;

int brightness(uint32_t c) {
    return channel(c, 16) + channel(c, 8) + channel(c, 0);
}

TEST(DarkModeOnGl, CloudsCoverTheCellsUntilCleared) {
    G4_NEEDS_DISPLAY_GL();
    graphicstest::ShippedScope shipped;
    const std::vector<char> bytes = particletest::shippedParticleFile();
    ASSERT_FALSE(bytes.empty());
    CGameSettings::getInstance().Clear();
    gamePointerPosition() = {-5000, -5000};

    std::unique_ptr<kiln::MP_Device_WRAP> device;
    kiln::MP_Manager manager;
    std::unique_ptr<CGameController> controller;
    CDarkRoundMode* mode = nullptr;
    modegl::Frame frame;
    float cleared[2] = {0, 0};
    constexpr int kFrames = 200;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(kFrames, kClear, [&](kiln::Renderer& renderer, int n) {
        if (!device) {
            device = std::make_unique<kiln::MP_Device_WRAP>(&renderer, kWidth, kHeight);
            static_cast<void>(device->create());
            particletest::loadStopped(manager, bytes.data(), true);
            // The round lays the board out for the window.
            controller = std::make_unique<CGameController>();
            auto owned = std::make_unique<CDarkRoundMode>();
            mode = owned.get();
            controller->SetRoundMode(std::move(owned));
            controller->Start();
            mode->PlaceClouds();
        }
        mode->MoveClouds(1.0f / 60.0f);
        // Early in the fly-in the top left corner's four clouds are cleared.
        if (n == 30)
            for (const auto& [x, y] : {std::pair{0, 7}, {1, 7}, {0, 6}, {1, 6}}) {
                CChip chip(nullptr, CHIP_TYPE_RED, 0, true, 7u, 0, 0, x, y, 0, 2.0f, 30.0f);
                mode->OnChipDestroyed(&chip);
            }
        kiln::updateEmitterLayer(0, 1.0f / 60.0f);
        renderer.clearBuffers();
        renderer.setOrthoScaled(kWidth, kHeight, -100, 100, 1.0f);
        kiln::Matrix4 view;
        renderer.getTransform(1, &view);
        Magic_SetViewMatrix(view.m);
        static_cast<void>(manager.renderEmitters(0));
        frame.read(renderer);
        if (n + 1 < kFrames) return true;
        // Everything that holds GL objects goes while the device is still there.
        cleared[0] = mode->CloudAt(0, 7).homeX;
        cleared[1] = mode->CloudAt(0, 7).homeY;
        controller.reset();
        kiln::forgetEmitterLayers();
        manager.destroy();
        device->destroy();
        device.reset();
        return false;
    });
    ASSERT_TRUE(run.started) << run.log;
    frame.keep("dark_clouds.png");
    auto pixel = [&](int x, int y) { return frame.at(x, y); };

    // Cells away from the cleared corner lie in shadow; the cleared corner's
    // clouds have played out.
    int dark = 0;
    for (int x = 2; x < 8; ++x)
        for (int y = 0; y < 6; ++y) {
            const uint32_t c = pixel(static_cast<int>(boardCellToScreenX(static_cast<float>(x))),
                                     static_cast<int>(boardCellToScreenY(static_cast<float>(y))));
            dark += brightness(c) < brightness(kClear) - 90 ? 1 : 0;
        }
    EXPECT_GT(dark, 30);
    EXPECT_GT(brightness(pixel(static_cast<int>(cleared[0]), static_cast<int>(cleared[1]))), brightness(kClear) - 90);
}

}  // namespace
