/*
 * Fills the round, results and menu hooks with small functions that make a new screen at each
 * call.
 */
#include "game/screens/menu/MenuHooks.h"

#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/RoundNavigation.h"

void installMenuHooks() {
    roundNavigation().mainMenu = [](bool fromDebugLauncher) { return new MainScreen(fromDebugLauncher); };
    roundNavigation().options = [] { return new OptionsScreen(); };
    // The flag is fixed to false here, while the round's hook passes on the value it is given.
    resultsNavigation().mainMenu = [] { return new MainScreen(false); };
    menuNavigation().createMoreScreen = [] { return new MoreScreen(); };
    menuNavigation().createHelpScreen = [] { return new HelpScreen; };
    roundNavigation().help = [] { return new HelpScreen; };
}
