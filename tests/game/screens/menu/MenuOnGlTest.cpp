// The game from its own start-up on the GL device and the shipped content,
// with a fresh save folder: the main menu asks the new player for a name,
// the test types one through the device manager's key events and clicks OK,
// the menu shows, the exit button asks and yes ends the game. The popup with
// the typed name and the menu are kept as profile_creation.png and menu.png
// in the test's build folder (and in G4_SHOT_DIR when that is set).
// The save the game leaves holds the typed name.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/Startup.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 1500;
const std::u16string kTyped = u"Mira 7";

void clickWidget(CGuiContainer* widget) {
    roundgl::clickCentre(widget->GetRect());
}

struct MenuDriver {
    enum Step { kWaitingForPopup, kTyping, kConfirming, kWaitingForMenu, kShowingMenu, kAsking, kAnswering, kDone };
    Step step = kWaitingForPopup;
    int frames = 0, waitFrames = 0;
    size_t typed = 0;
    std::u16string popupName;
    bool menuAfterName = false;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> popupShot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        BaseScreen* top = getTopScreen();
        switch (step) {
            case kWaitingForPopup: {
                auto* popup = dynamic_cast<ProfileCreationScreen*>(top);
                if (!popup || !popup->open || ++waitFrames < 10) return;
                // The popup comes preset with the new profile's default name:
                // backspace clears it, a key a frame.
                if (popup->nameLength > 0) {
                    roundgl::typeKey(u'\b');
                    return;
                }
                waitFrames = 0;
                step = kTyping;
                return;
            }
            case kTyping:
                roundgl::typeKey(kTyped[typed]);
                if (++typed == kTyped.size()) step = kConfirming;
                return;
            case kConfirming: {
                auto* popup = dynamic_cast<ProfileCreationScreen*>(top);
                if (!popup || ++waitFrames < 3) return;
                popupName = popup->GetName();
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, popupShot));
                clickWidget(popup->okButton);
                waitFrames = 0;
                step = kWaitingForMenu;
                return;
            }
            case kWaitingForMenu:
                if (!dynamic_cast<MainScreen*>(top)) return;
                menuAfterName = !CPlayerProfile::getInstance().nameNotApproved;
                step = kShowingMenu;
                return;
            case kShowingMenu:
                // The panel has slid in and the logo has dropped.
                if (++waitFrames < 60) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                clickWidget(dynamic_cast<MainScreen*>(top)->exitButton);
                waitFrames = 0;
                step = kAsking;
                return;
            case kAsking: {
                auto* question = dynamic_cast<ConfirmationScreen*>(top);
                if (!question || ++waitFrames < 15) return;
                clickWidget(question->widgets.left);
                step = kAnswering;
                return;
            }
            case kAnswering:
            case kDone:
                return;
        }
    }
};

}  // namespace

TEST(MenuOnGl, ANewPlayerNamesTheProfileOnTheMenuAndLeavesThroughTheExitQuestion) {
    G4_NEEDS_DISPLAY_GL();
    MenuDriver driver;
    std::string log;
    std::u16string savedName;
    bool savedApproved = false, saveFound = false;
    const RunResult result = roundgl::runProgram([] { switchToFirstScreen(); }, [&driver] { driver.frame(); }, log,
                                                 [&] {
                                                     saveFound = CPlayerProfile::SaveFileExists(0);
                                                     CPlayerProfile& saved = CPlayerProfile::getInstance();
                                                     savedName = saved.name;
                                                     savedApproved = !saved.nameNotApproved;
                                                     CPlayerProfile::release();
                                                 });
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, MenuDriver::kAnswering) << "frames " << driver.frames << "\n" << log;
    EXPECT_EQ(driver.popupName, kTyped);
    EXPECT_TRUE(driver.menuAfterName);
    EXPECT_LT(driver.frames, kMaxFrames) << "the exit question's yes ended the game";
    EXPECT_TRUE(log.find("MainScreen: Music started") != std::string::npos) << log;
    EXPECT_TRUE(saveFound);
    EXPECT_EQ(savedName, kTyped);
    EXPECT_TRUE(savedApproved);

    roundgl::keepShot("profile_creation.png", kWidth, kHeight, driver.popupShot);
    roundgl::keepShot("menu.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return driver.shot[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    // The temple scene and the frame fill the window with many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 16)
        for (int x = 0; x < kWidth; x += 16) colours.insert(pixel(x, y) & 0xF0F0F0);
    EXPECT_GE(colours.size(), 40u);
}
