/*
 * Builds the level results screen when a round ends: the hook allocates it, evaluates the round
 * into it, then hands the caller a raw pointer.
 */
#include "game/screens/results/ResultsHooks.h"

#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/GameScreenHooks.h"

ResultsNavigation& resultsNavigation() {
    static ResultsNavigation navigation;
    return navigation;
}

void installResultsHooks() {
    gameScreenHooks().createLevelResults = [](CGameController& controller) -> BaseScreen* {
        auto* screen = new LevelResultsScreen();
        screen->EvaluateRound(controller);
        return screen;
    };
}
