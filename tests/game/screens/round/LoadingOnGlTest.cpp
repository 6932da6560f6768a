// A round started from the program's own start-up behind the loading screen,
// on the GL device and the shipped content: the loading policy is forced on
// (the machine is said to have little memory), so the level start switches
// to a loading screen of the round start, which shows its background and
// bar, loads the round's lists one step a frame and then switches to the
// game screen, where the round begins. A frame while loading is kept as
// loading.png in the test's build folder (and in G4_SHOT_DIR when that is
// set). That frame is drawn twice more: over the screen's still (the
// background and bar frame it keeps from its first frame), and afresh once
// the still is forgotten; both must give the frame's picture, pixel for
// pixel.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 3000;
constexpr uint32_t kClearColour = 0x2BC1FF;

struct LoadingDriver {
    int frames = 0;
    int loadingFrames = 0;
    bool sawLoading = false;
    int loadingMode = -1;
    float shotProgress = -1;
    float lastProgress = 0;
    bool reachedPlay = false;
    std::vector<uint32_t> shot, overStill, afresh;

    // The loading screen drawn again on a cleared window, as read back.
    static std::vector<uint32_t> redraw(LoadingScreen& loading) {
        kiln::DeviceManager::getInstance().getRenderer()->clear();
        loading.Draw();
        kiln::flushDrawQueue(0, 0, -1);
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        if (!roundgl::readWindow(kWidth, kHeight, pixels)) pixels.clear();
        return pixels;
    }

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        if (auto* loading = dynamic_cast<LoadingScreen*>(getTopScreen())) {
            sawLoading = true;
            loadingMode = loading->GetMode();
            ++loadingFrames;
            lastProgress = loading->GetProgress();
            // A frame part-way through, once the bar shows a good part of its liquid.
            if (shot.empty() && lastProgress > 0.4f && lastProgress < 0.9f) {
                shot.resize(static_cast<size_t>(kWidth) * kHeight);
                if (roundgl::readWindow(kWidth, kHeight, shot)) shotProgress = lastProgress;
                overStill = redraw(*loading);
                loading->Reload();
                afresh = redraw(*loading);
            }
            return;
        }
        if (roundgl::playingRound()) {
            reachedPlay = true;
            device.quit();
        }
    }
};

}  // namespace

TEST(LoadingOnGl, ARoundStartedUnderTheLoadingPolicyGoesThroughTheLoadingScreen) {
    G4_NEEDS_DISPLAY_GL();
    setLargeMemoryQuery([] { return false; });
    LoadingDriver driver;
    std::string log;
    const RunResult result = roundgl::runCommonRound(driver, log);
    setLargeMemoryQuery(nullptr);
    ASSERT_EQ(result, RunResult::Finished) << log;
    EXPECT_TRUE(log.find("Loading enable cause low memory") != std::string::npos);
    ASSERT_TRUE(driver.sawLoading) << log;
    EXPECT_EQ(driver.loadingMode, kLoadingStartRound);
    // The round's lists take many frames, one resource a frame.
    EXPECT_GT(driver.loadingFrames, 50);
    EXPECT_FLOAT_EQ(driver.lastProgress, 1.0f);
    EXPECT_TRUE(driver.reachedPlay) << "frames " << driver.frames << "\n" << log;
    ASSERT_GT(driver.shotProgress, 0.0f);

    roundgl::keepShot("loading.png", kWidth, kHeight, driver.shot);
    auto differing = [&](const std::vector<uint32_t>& other) {
        if (other.size() != driver.shot.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < other.size(); ++i) n += ((other[i] ^ driver.shot[i]) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(differing(driver.overStill), 0);
    EXPECT_EQ(differing(driver.afresh), 0);
    auto pixel = [&](int x, int y) { return driver.shot[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };

    // The background covers the window: no clear colour in its corners or centre.
    for (const auto& [x, y] : {std::pair{4, 4}, {kWidth - 5, 4}, {kWidth / 2, kHeight / 3}, {4, kHeight - 5}})
        EXPECT_NE(pixel(x, y) & 0xFFFFFF, kClearColour) << x << "," << y;
    // The bar sits at 918 / 1080 of the height: its liquid glows to the left
    // of the progress, its channel stays dark to the right.
    const int barY = 918 * kHeight / 1080 - 3;
    auto brightness = [&](int x) {
        const uint32_t c = pixel(x, barY);
        return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    };
    const int barLeft = kWidth / 2 - 300, barRight = kWidth / 2 + 300;
    const int filledX = barLeft + static_cast<int>(static_cast<float>(barRight - barLeft) * 0.1f);
    EXPECT_GT(brightness(filledX), brightness(barRight) + 120)
        << std::hex << pixel(filledX, barY) << " " << pixel(barRight, barY);
}
