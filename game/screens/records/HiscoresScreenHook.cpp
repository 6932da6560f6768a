/*
 * Gives the menu navigation a factory that makes a new hiscores screen per call.
 */
#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/RecordsScreenHooks.h"

void installHiscoresScreenHook() {
    menuNavigation().createHiscoresScreen = [] { return new HiscoresScreen(); };
}
