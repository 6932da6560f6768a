/*
 * Gives the menu navigation a factory that returns a new StatsScreen.
 */
#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/records/RecordsScreenHooks.h"
#include "game/screens/records/StatsScreen.h"

void installStatsScreenHook() {
    menuNavigation().createStatsScreen = [] { return new StatsScreen; };
}
