// The cheat popup on the GL device with the shipped content, from the
// program's own start-up with the developer marker file: F1 typed into the
// window over the main menu opens it, its rings button adds 100,000 rings,
// and Esc closes it back to the menu, clearing the mark. The open popup is
// kept as cheating_screen.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/debug/CheatingScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/ui/GuiButton.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 40;
constexpr uint64_t kRingsBefore = 250;

void openMenu() {
    roundgl::namedPlayer().light_rings = kRingsBefore;
    roundgl::showFirst(new MainScreen(false));
}

enum Step { kMenu, kOpening, kRings, kClosing, kDone };

struct Driver : roundgl::StepMachine<Step> {
    std::vector<uint32_t> menuShot, shot;
    int optionsShown = 0;
    uint64_t ringsPaid = 0;

    void frame() {
        if (!tick(900)) return;
        switch (step) {
            case kMenu:
                if (top<MainScreen>() && stepFrames > kSettleFrames) {
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, menuShot));
                    windowinput::pressF1();
                    go(kOpening);
                }
                return;
            case kOpening:
                if (auto* cheat = top<CheatingScreen>(); cheat && stepFrames > 10) {
                    for (const CGuiButton* button : cheat->buttons) optionsShown += button->IsVisible() ? 1 : 0;
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                    windowinput::clickCentre(cheat->buttons[CheatingScreen::kRings]->GetRect());
                    go(kRings);
                }
                return;
            case kRings:
                if (const uint64_t rings = CPlayerProfile::getInstance().light_rings; rings != kRingsBefore) {
                    ringsPaid = rings - kRingsBefore;
                    windowinput::pressEscape();
                    go(kClosing);
                }
                return;
            case kClosing:
                if (top<MainScreen>() && !cheatScreenOpened()) finish(kDone);
                return;
            case kDone:
                return;
        }
    }
};

// The mean of the red, green and blue of the window's left strip, beside the panel.
double stripBrightness(const std::vector<uint32_t>& shot) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < 300; x += 4, ++count) {
            const uint32_t p = shot[static_cast<size_t>(y) * kWidth + x];
            sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
        }
    return sum / count;
}

}  // namespace

TEST(CheatingScreenOnGl, F1OverTheMenuOpensThePopupWhoseRingsButtonPaysAndEscClosesIt) {
    G4_NEEDS_DISPLAY_GL();
    kiln::setMarkerFilePresent(true);
    Driver driver;
    std::string log;
    const testing::AssertionResult ran = roundgl::runsToStep(openMenu, driver, kDone, log);
    kiln::setMarkerFilePresent(false);
    ASSERT_TRUE(ran);
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});
    EXPECT_EQ(driver.optionsShown, 4) << "over the menu only the general options";
    EXPECT_EQ(driver.ringsPaid, 100000u);

    ASSERT_EQ(driver.shot.size(), static_cast<size_t>(kWidth * kHeight));
    ASSERT_EQ(driver.menuShot.size(), driver.shot.size());
    // Black at alpha 77 over the menu leaves about 70 % of its brightness.
    EXPECT_NEAR(stripBrightness(driver.shot) / stripBrightness(driver.menuShot), 0.7, 0.08) << "the menu is dimmed";
    roundgl::keepShot("cheating_screen.png", kWidth, kHeight, driver.shot);
}
