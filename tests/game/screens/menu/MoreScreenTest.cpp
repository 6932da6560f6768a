// The more menu without a window: where each of its buttons leads, what an
// empty navigation hook does, and the back button returning to the menu
// below.

#include <gtest/gtest.h>

#include <string>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/support/TestSupport.h"

namespace {

using screentest::Marker;

// The main menu stand-in with the more menu pushed over it, on a fresh
// profile in a save folder of its own.
class MoreScreenTest : public ::testing::Test {
protected:
    // The fixture's members are built before this runs, so APPDATA already points at the temporary
    // folder when the old profile is released, and a profile created from here on starts under
    // that folder.
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        // With the hook null no route answers; a test that wants the markers installs its own
        // routes after this.
        screenRouteHook() = nullptr;
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        switchScreen(new Marker("main menu"), true, false, false, 1.0f);
        pushScreen(more = new MoreScreen(), true, false, false, 1.0f);
        updateScreens(0.01f);
    }
    void TearDown() override {
        // The stack is reset before the profile and the device manager are released, so the
        // screens are not left running over released singletons. All of this happens while APPDATA
        // still names the temporary folder, since members are destroyed only after TearDown.
        resetScreenManager();
        screenRouteHook() = nullptr;
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }
    // Clicks `button` and lets the stack change run.
    void click(CGuiContainer* button) {
        // The event goes straight to the screen's handler, so no pointer position or button
        // rectangle is involved.
        more->OnEvent(button, IEventCallback::kClicked, 0);
        updateScreens(0.01f);
    }

    MoreScreen* more = nullptr;
    testsupport::CapturedOutput log;
    testsupport::TempDir saves;
    // Declared after `saves` because its initialiser reads that folder's path; destruction runs in
    // reverse, so the variable's scope ends before the folder's.
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

// Gives an empty string for null or for a screen that is not a Marker, so a wrong screen shows up
// as a failed comparison, not a crash.
std::string markerName(BaseScreen* screen) {
    const auto* marker = dynamic_cast<Marker*>(screen);
    return marker ? marker->name : std::string();
}

TEST_F(MoreScreenTest, EachButtonPushesItsScreenOverTheMenu) {
    // The records' screens live above the menu: their routes answer markers.
    const screentest::ScopedRoutes routes;
    struct Row {
        MoreScreen::Button button;
        const char* marker;  // null: a screen of this library
    };
    for (const Row row : {Row{MoreScreen::kProfiles, nullptr}, Row{MoreScreen::kHiscores, "hiscores"},
                          Row{MoreScreen::kStatistics, "statistics"}, Row{MoreScreen::kHelp, nullptr},
                          Row{MoreScreen::kOptions, nullptr}, Row{MoreScreen::kCredits, nullptr}}) {
        SCOPED_TRACE(row.button);
        click(more->buttons[row.button].get());
        // The more menu directly below the top shows that the click pushed a screen and did not
        // replace the menu.
        ASSERT_EQ(getScreenBelowTop(), more);
        BaseScreen* top = getTopScreen();
        if (row.marker) {
            EXPECT_EQ(markerName(top), row.marker);
        } else if (row.button == MoreScreen::kOptions) {
            EXPECT_NE(dynamic_cast<OptionsScreen*>(top), nullptr);
        } else if (row.button == MoreScreen::kProfiles) {
            EXPECT_NE(dynamic_cast<ProfileScreen*>(top), nullptr);
        } else if (row.button == MoreScreen::kHelp) {
            EXPECT_NE(dynamic_cast<HelpScreen*>(top), nullptr);
        }
        // Credits matches none of the branches above; it is checked here because the cast pointer
        // is needed again for `afterOutro`.
        if (row.button == MoreScreen::kCredits) {
            const auto* credits = dynamic_cast<CreditsScreen*>(top);
            ASSERT_NE(credits, nullptr);
            EXPECT_EQ(credits->afterOutro, 0) << "the credits pop back to the more menu";
        }
        popScreen(false, false);
        updateScreens(0.01f);
        // Fatal on purpose: the next row clicks the same menu, which has to be back on top.
        ASSERT_EQ(getTopScreen(), more);
    }
}

// No ScopedRoutes here, so the hook is still the null one from SetUp.
TEST_F(MoreScreenTest, AButtonWhoseRouteAnswersNothingLogsAndStays) {
    for (MoreScreen::Button button : {MoreScreen::kHiscores, MoreScreen::kStatistics}) {
        SCOPED_TRACE(button);
        click(more->buttons[button].get());
        EXPECT_EQ(getTopScreen(), more);
    }
    const std::string& text = log.text();
    for (const char* what : {"hiscores", "statistics"})
        EXPECT_NE(text.find(std::string("MoreScreen: no ") + what + " screen yet; the menu stays"), std::string::npos)
            << what;
}

TEST_F(MoreScreenTest, BackReturnsToTheMenuBelow) {
    click(more->back.button.get());
    EXPECT_EQ(markerName(getTopScreen()), "main menu");
    // The stack held two screens, so a size of one means the menu was popped, not covered by a
    // second main menu.
    EXPECT_EQ(screenStackSize(), 1);
}

}  // namespace
