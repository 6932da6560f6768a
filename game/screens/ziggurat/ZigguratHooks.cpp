/*
 * Stores a factory in the results navigation that makes the popup with new and returns the raw
 * pointer.
 */
#include "game/screens/ziggurat/ZigguratHooks.h"

#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"

void installZigguratHooks() {
    resultsNavigation().templeGrowth = [](int kind, bool offerReplay) {
        return new ZigguratGrowthPopupScreen(kind, offerReplay);
    };
}
