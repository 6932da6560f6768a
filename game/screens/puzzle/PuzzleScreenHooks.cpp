#include "game/screens/puzzle/PuzzleScreenHooks.h"

#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/RoundNavigation.h"

void installPuzzleScreenHooks() {
    // The main menu plays the goddess intro; the results and the pause menu
    // say whether to play it, whether to open the pieces just won, and where
    // back leads.
    menuNavigation().createPuzzleScreen = []() -> BaseScreen* { return new PuzzleScreen(true, false, false); };
    const auto openHub = [](bool playIntro, bool playOpening, bool returnToDebug) -> BaseScreen* {
        return new PuzzleScreen(playIntro, playOpening, returnToDebug);
    };
    resultsNavigation().puzzleScreen = openHub;
    roundNavigation().puzzles = openHub;
}
