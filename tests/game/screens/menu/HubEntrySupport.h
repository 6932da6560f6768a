#pragma once
// What the headless tests of the screens the main menu flies to share: the
// screen route hook kept and given back around a test that installs its own,
// and the main menu's button to such a screen, pressed while locked and once
// unlocked, with what the flight leaves cleared after the test.

#include <gtest/gtest.h>

#include "game/screens/menu/MainScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/FeatureTable.h"

namespace hubentry {

// The screen route hook, given back as it was when the scope ends.
class ScopedNavigation {
public:
    ScopedNavigation() = default;
    ~ScopedNavigation() { screenRouteHook() = routes_; }
    ScopedNavigation(const ScopedNavigation&) = delete;
    ScopedNavigation& operator=(const ScopedNavigation&) = delete;

private:
    ScreenRouteHook routes_ = screenRouteHook();
};

// ScopedNavigation for a test that flies from the menu: on leaving, the
// screens, the temple's model and the score the flight set go as well.
class ScopedMenuFlight : ScopedNavigation {
public:
    ScopedMenuFlight() = default;
    ~ScopedMenuFlight() {
        resetScreenManager();
        ZigguratModel::Unload();
        kiln::FeatureTable::getInstance().setScore(0);
    }
    ScopedMenuFlight(const ScopedMenuFlight&) = delete;
    ScopedMenuFlight& operator=(const ScopedMenuFlight&) = delete;
};

// The main menu's button to a screen: the button, the menu's mark of it
// locked, and the flight a click on it starts.
struct MenuButton {
    std::unique_ptr<CGuiButton> MainScreen::*button;
    bool MainScreen::*locked;
    MainScreen::Flight flight;
};

// A fresh main menu on an empty stack, updated once: `locked` as the menu
// reads the profile.
inline MainScreen* ShowMenu(const MenuButton& entry, bool locked) {
    resetScreenManager();
    auto* menu = new MainScreen(false);
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);
    EXPECT_EQ(getTopScreen(), menu);
    EXPECT_EQ(menu->*entry.locked, locked);
    return menu;
}

// With the button locked by the profile: a click starts no flight and shows
// the locked notice.
inline void ExpectLockedNotice(const MenuButton& entry) {
    MainScreen* menu = ShowMenu(entry, true);
    menu->OnEvent((menu->*entry.button).get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    EXPECT_EQ(menu->flightTarget, MainScreen::kNoFlight);
    EXPECT_NE(dynamic_cast<ConfirmationScreen*>(getTopScreen()), nullptr) << "the locked notice";
}

// With the button unlocked by the profile: a click starts the flight; the
// screen on top once it is over.
inline BaseScreen* FlyFromMenu(const MenuButton& entry) {
    MainScreen* menu = ShowMenu(entry, false);
    menu->OnEvent((menu->*entry.button).get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(menu->flightTarget, entry.flight);
    for (float t = 0; t < MainScreen::FlightSeconds(entry.flight) + 0.5f; t += 0.1f) updateScreens(0.1f);
    return getTopScreen();
}

}  // namespace hubentry
