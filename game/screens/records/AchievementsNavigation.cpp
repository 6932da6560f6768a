#include "game/screens/records/AchievementsNavigation.h"

#include <memory>

#include "game/screens/menu/MainScreen.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"

BaseScreen* achievementsBackTarget(bool fromDebugLauncher) {
    if (fromDebugLauncher) {
        if (std::unique_ptr<BaseScreen> launcher = openScreenRoute(ScreenRoute::DebugLauncher))
            return launcher.release();
        KILN_WARNING("AchievementsScreen: no developer screen launcher; back to the main menu\n");
    }
    return new MainScreen(false);
}
