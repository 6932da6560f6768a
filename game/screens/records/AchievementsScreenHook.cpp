/*
 * Gives the menu navigation a factory for the achievements screen, built with fromDebugLauncher
 * false.
 */
#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/RecordsScreenHooks.h"

void installAchievementsScreenHook() {
    menuNavigation().createAchievementsScreen = [] { return new AchievementsScreen(false); };
}
