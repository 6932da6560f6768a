// The main menu's decoration on the GL device with the shipped content, in
// a wide (1920 x 1080) and a narrow (1024 x 768) window: a named player's
// menu settles (the profile panel has slid in and its falling leaves are
// gone), and three frames are read one after another: the whole decoration
// (kept as main_menu_decoration.png / main_menu_decoration_4x3.png), the
// framing leaves alone, and no decoration at all. The leaves' still scene
// lays a big leaf over the top-left corner and one under the profile panel;
// their points are carried to window pixels through the decoration's camera.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/screens/menu/MainScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kMaxFrames = 600;
constexpr int kSettleFrames = 40;

// Points of the leaves' still scene (x right, y up, in the scene's units):
// inside the big leaf over the top-left corner and inside the leaf under the
// profile panel, for wide and for narrow windows.
struct Probes {
    float cornerX, cornerY, panelX, panelY;
};
constexpr Probes kWideProbes{-406, 205, 405, 30};
constexpr Probes kNarrowProbes{-414, 388, 405, 110};

struct Pixel {
    int x, y;
};

// A point of the leaf scenes as the decoration's camera shows it: the
// scene placed for the window's shape, seen from 1024 units away through a
// vertical field of view of 26.3 degrees.
Pixel leafPointOnWindow(float x, float y, int width, int height) {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const MainScreen::DecorationPlacement place =
        MainScreen::DecorationPlacementFor(device.isAspect4x3(), device.isAspect5x4(), device.isAspect16x10());
    const float halfView = 1024.0f * std::tan(26.3f / 2 * 3.14159265f / 180.0f);
    const float pixelsPerUnit = static_cast<float>(height) / 2 / halfView;
    const float wx = x * place.leafScale, wy = y * place.leafScale + place.leafLift;
    return {static_cast<int>(std::lround(static_cast<float>(width) / 2 + wx * pixelsPerUnit)),
            static_cast<int>(std::lround(static_cast<float>(height) / 2 - wy * pixelsPerUnit))};
}

enum Step { kSettling, kAllShown, kLeavesShown, kNoneShown, kDone };

struct DecorationDriver : roundgl::StepMachine<Step> {
    int width, height;
    bool panelResting = false;
    std::vector<uint32_t> full, leavesOnly, bare;
    Pixel corner{}, underPanel{};
    GuiRect panel{};
    std::vector<std::pair<std::string, Pixel>> buttons;

    DecorationDriver(int w, int h) : width(w), height(h) {}

    static void hide(kiln::VTAScene* scene) {
        if (scene) scene->setAlpha(0.0f);
    }

    void frame() {
        if (!tick(kMaxFrames)) return;
        auto* menu = roundgl::top<MainScreen>();
        if (!menu) return;
        switch (step) {
            case kSettling:
                if (menu->slideDirection != 0 || !menu->leafTimeline.IsFinished() || stepFrames < kSettleFrames) return;
                go(kAllShown);
                return;
            case kAllShown:
                static_cast<void>(roundgl::readWindow(width, height, full));
                for (kiln::VTAScene* scene :
                     {menu->fallingLeavesScene.get(), menu->godraysScene.get(), menu->sparksScene.get(),
                      menu->sparks2Scene.get(), menu->dustScene.get(), menu->causticScene.get()})
                    hide(scene);
                go(kLeavesShown);
                return;
            case kLeavesShown:
                static_cast<void>(roundgl::readWindow(width, height, leavesOnly));
                hide(menu->leavesStaticScene.get());
                hide(menu->leavesAnimScene.get());
                go(kNoneShown);
                return;
            case kNoneShown: {
                static_cast<void>(roundgl::readWindow(width, height, bare));
                const bool narrow = width * 3 <= height * 4 + 8;
                const Probes& p = narrow ? kNarrowProbes : kWideProbes;
                corner = leafPointOnWindow(p.cornerX, p.cornerY, width, height);
                underPanel = leafPointOnWindow(p.panelX, p.panelY, width, height);
                panel = menu->profileFrameImage->GetRect();
                const std::pair<const char*, CGuiButton*> named[] = {{"achievements", menu->achievementsButton.get()},
                                                                     {"more", menu->moreButton.get()},
                                                                     {"story", menu->storyButton.get()},
                                                                     {"exit", menu->exitButton.get()}};
                for (const auto& [name, button] : named) {
                    const GuiRect r = button->GetRect();
                    buttons.emplace_back(name, Pixel{static_cast<int>((r.left + r.right) / 2),
                                                     static_cast<int>((r.top + r.bottom) / 2)});
                }
                finish(kDone);
                return;
            }
            case kDone:
                return;
        }
    }
};

void openMenu() {
    roundgl::namedPlayer();
    roundgl::showFirst(new MainScreen(false));
}

int channel(uint32_t c, int shift) {
    return testsupport::channel(c, shift);
}

// Green above red and blue: the leaves' colour, never the sky's or the
// stone's.
bool leafGreen(uint32_t c) {
    return channel(c, 8) >= channel(c, 16) + 8 && channel(c, 8) >= channel(c, 0) + 8;
}

int difference(uint32_t a, uint32_t b) {
    return std::abs(channel(a, 16) - channel(b, 16)) + std::abs(channel(a, 8) - channel(b, 8)) +
           std::abs(channel(a, 0) - channel(b, 0));
}

std::string hex(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", c & 0xFFFFFFu);
    return text;
}

class MenuDecorationOnGl : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MenuDecorationOnGl, LeavesFrameTheCornerUnderThePanelAndClearOfTheButtons) {
    G4_NEEDS_DISPLAY_GL();
    const int width = GetParam().first, height = GetParam().second;
    roundgl::windowOfSize(width, height);
    DecorationDriver driver(width, height);
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMenu, driver, kDone, log));
    EXPECT_EQ(roundgl::missingResources(log), std::vector<std::string>{});
    roundgl::keepShot(width * 3 <= height * 4 + 8 ? "main_menu_decoration_4x3.png" : "main_menu_decoration.png", width,
                      height, driver.full);

    auto at = [&](const std::vector<uint32_t>& shot, Pixel p) { return roundgl::shotPixel(shot, width, p.x, p.y); };
    // The corner leaf lies over the temple's sky and the frame.
    const uint32_t leaf = at(driver.leavesOnly, driver.corner), behind = at(driver.bare, driver.corner);
    EXPECT_TRUE(leafGreen(leaf)) << hex(leaf) << " at " << driver.corner.x << ", " << driver.corner.y;
    EXPECT_GT(difference(leaf, behind), 60) << hex(leaf) << " over " << hex(behind);

    // The panel is drawn over the leaf under it.
    const GuiRect& panel = driver.panel;
    const Pixel under = driver.underPanel;
    ASSERT_TRUE(under.x > panel.left + 12 && under.x < panel.right - 12 && under.y > panel.top + 12 &&
                under.y < panel.bottom - 12)
        << "the leaf's point " << under.x << ", " << under.y << " off the panel " << roundgl::describe(panel);
    EXPECT_LE(difference(at(driver.leavesOnly, under), at(driver.bare, under)), 6)
        << hex(at(driver.leavesOnly, under)) << " with the leaves, " << hex(at(driver.bare, under)) << " without";

    // The buttons keep their own faces under the leaves.
    for (const auto& [name, centre] : driver.buttons)
        EXPECT_LE(difference(at(driver.leavesOnly, centre), at(driver.bare, centre)), 6)
            << name << ": " << hex(at(driver.leavesOnly, centre)) << " with the leaves, "
            << hex(at(driver.bare, centre)) << " without";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MenuDecorationOnGl, testing::Values(std::pair{1920, 1080}, std::pair{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& size) {
                             return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
