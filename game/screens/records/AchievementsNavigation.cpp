#include "game/screens/records/AchievementsNavigation.h"

#include "game/screens/menu/MainScreen.h"
#include "kiln/src/app/Log.h"

AchievementsNavigation& achievementsNavigation() {
    static AchievementsNavigation navigation;
    return navigation;
}

BaseScreen* achievementsBackTarget(bool fromDebugLauncher) {
    if (fromDebugLauncher) {
        if (const AchievementsNavigation& navigation = achievementsNavigation(); navigation.createDebugLauncher)
            return navigation.createDebugLauncher();
        KILN_WARNING("AchievementsScreen: no developer screen launcher; back to the main menu\n");
    }
    return new MainScreen(false);
}
