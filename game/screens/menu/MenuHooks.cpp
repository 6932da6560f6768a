#include "game/screens/menu/MenuHooks.h"

#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/RoundNavigation.h"

void installMenuHooks() {
    roundNavigation().mainMenu = [](bool fromDebugLauncher) { return new MainScreen(fromDebugLauncher); };
    resultsNavigation().mainMenu = [] { return new MainScreen(false); };
    menuNavigation().createHelpScreen = [] { return new HelpScreen; };
    roundNavigation().help = [] { return new HelpScreen; };
}
