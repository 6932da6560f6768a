// The game from its own start-up on the GL device and the shipped content,
// with a fresh save folder: past the intro's pages and the trailer (clicked
// through as a player would), the main menu asks the new player for a name,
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
#include "kiln/src/graphics/VTAModel.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 1500;
const std::u16string kTyped = u"Mira 7";

void clickWidget(CGuiContainer* widget) {
    roundgl::clickCentre(widget->GetRect());
}

enum Step { kWaitingForPopup, kTyping, kConfirming, kWaitingForMenu, kShowingMenu, kAsking, kAnswering, kDone };

struct MenuDriver : roundgl::StepMachine<Step> {
    int waitFrames = 0;
    size_t typed = 0;
    std::u16string popupName;
    bool menuAfterName = false;
    std::vector<bool> scenesShipped;
    GuiRect nameRect;
    float leafLength = 0.0f, leafTimelineLength = 0.0f;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> popupShot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (!tick(kMaxFrames)) return;
        BaseScreen* top = getTopScreen();
        switch (step) {
            case kWaitingForPopup: {
                if (roundgl::clickThroughStart()) return;
                auto* popup = dynamic_cast<ProfileCreationScreen*>(top);
                if (!popup || !popup->open || ++waitFrames < 10) return;
                // The popup comes preset with the new profile's default name:
                // backspace clears it, a key a frame.
                if (popup->nameLength > 0) {
                    roundgl::typeKey(u'\b');
                    return;
                }
                waitFrames = 0;
                go(kTyping);
                return;
            }
            case kTyping:
                roundgl::typeKey(kTyped[typed]);
                if (++typed == kTyped.size()) go(kConfirming);
                return;
            case kConfirming: {
                auto* popup = dynamic_cast<ProfileCreationScreen*>(top);
                if (!popup || ++waitFrames < 3) return;
                popupName = popup->GetName();
                nameRect = popup->nameLabel->GetRect();
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, popupShot));
                clickWidget(popup->okButton.get());
                waitFrames = 0;
                go(kWaitingForMenu);
                return;
            }
            case kWaitingForMenu: {
                auto* menu = dynamic_cast<MainScreen*>(top);
                if (!menu) return;
                scenesShipped = {menu->leafScene != nullptr, menu->templeHoverScene != nullptr,
                                 menu->profileHoverScene != nullptr, menu->bigHoverScene != nullptr,
                                 menu->smallHoverScene != nullptr};
                if (menu->leafScene && menu->leafScene->getModel())
                    leafLength = menu->leafScene->getModel()->getLength();
                leafTimelineLength = menu->leafTimeline.GetTotal();
                menuAfterName = !CPlayerProfile::getInstance().nameNotApproved;
                go(kShowingMenu);
                return;
            }
            case kShowingMenu:
                // The panel has slid in and the logo has dropped.
                if (++waitFrames < 60) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                clickWidget(dynamic_cast<MainScreen*>(top)->exitButton.get());
                waitFrames = 0;
                go(kAsking);
                return;
            case kAsking: {
                auto* question = dynamic_cast<ConfirmationScreen*>(top);
                if (!question || ++waitFrames < 15) return;
                clickWidget(question->widgets.left.get());
                go(kAnswering);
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
    const RunResult result = roundgl::runProgram(
        switchToFirstScreen, [&driver] { driver.frame(); }, log,
        [&] {
            saveFound = CPlayerProfile::SaveFileExists(0);
            CPlayerProfile& saved = CPlayerProfile::getInstance();
            savedName = saved.name;
            savedApproved = !saved.nameNotApproved;
            CPlayerProfile::release();
        });
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, kAnswering) << "frames " << driver.frames << "\n" << log;
    EXPECT_EQ(driver.popupName, kTyped);
    EXPECT_TRUE(driver.menuAfterName);
    EXPECT_LT(driver.frames, kMaxFrames) << "the exit question's yes ended the game";
    EXPECT_TRUE(log.find("MainScreen: Music started") != std::string::npos) << log;
    EXPECT_TRUE(saveFound);
    EXPECT_EQ(savedName, kTyped);
    EXPECT_TRUE(savedApproved);

    // Every scene the menu names is shipped, and the falling leaves play
    // their scene's whole length.
    for (bool shipped : driver.scenesShipped) EXPECT_TRUE(shipped);
    EXPECT_GT(driver.leafLength, 2.0f);
    EXPECT_FLOAT_EQ(driver.leafTimelineLength, driver.leafLength);

    roundgl::keepShot("profile_creation.png", kWidth, kHeight, driver.popupShot);
    {
        // The caret (gold) stands on the typed name's line, just after its
        // last glyph (white).
        const GuiRect r = driver.nameRect;
        auto at = [&](int x, int y) { return driver.popupShot[static_cast<size_t>(y) * kWidth + x]; };
        auto gold = [](uint32_t c) {
            return testsupport::channel(c, 16) > 200 && testsupport::channel(c, 8) > 140 &&
                   testsupport::channel(c, 0) < 140;
        };
        auto white = [](uint32_t c) {
            return testsupport::channel(c, 16) > 200 && testsupport::channel(c, 8) > 200 &&
                   testsupport::channel(c, 0) > 200;
        };
        const int top = std::max(0, static_cast<int>(r.top) - 20);
        const int bottom = std::min(kHeight, static_cast<int>(r.bottom) + 20);
        int caretLeft = kWidth, caretTop = kHeight, caretBottom = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = std::max(0, static_cast<int>(r.left)); x < kWidth; ++x)
                if (gold(at(x, y)))
                    caretLeft = std::min(caretLeft, x), caretTop = std::min(caretTop, y),
                    caretBottom = std::max(caretBottom, y);
        ASSERT_LT(caretLeft, kWidth) << "no caret drawn";
        int textRight = -1;
        for (int y = caretTop; y <= caretBottom; ++y)
            for (int x = static_cast<int>(r.left); x < caretLeft; ++x)
                if (white(at(x, y))) textRight = std::max(textRight, x);
        ASSERT_GE(textRight, 0) << "no text beside the caret";
        EXPECT_LT(caretLeft - textRight, 12) << "the caret floats away from the text";
    }
    roundgl::keepShot("menu.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return driver.shot[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    // The temple scene and the frame fill the window with many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 16)
        for (int x = 0; x < kWidth; x += 16) colours.insert(pixel(x, y) & 0xF0F0F0);
    EXPECT_GE(colours.size(), 40u);
}
