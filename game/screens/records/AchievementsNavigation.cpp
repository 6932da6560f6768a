/*
 * Picks the back button's target and hands its ownership to the caller; a null launcher falls
 * through to the main menu, so the result is never null.
 */
#include "game/screens/records/AchievementsNavigation.h"

#include <memory>

#include "game/screens/menu/MainScreen.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"

std::unique_ptr<BaseScreen> achievementsBackTarget(bool fromDebugLauncher) {
    if (fromDebugLauncher) {
        if (std::unique_ptr<BaseScreen> launcher = openScreenRoute(ScreenRoute::DebugLauncher)) return launcher;
        KILN_WARNING("AchievementsScreen: no developer screen launcher; back to the main menu\n");
    }
    return std::make_unique<MainScreen>(false);
}
