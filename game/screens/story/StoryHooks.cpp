/*
 * Fills the factory hooks of the main menu, the level results, the round and the story map. Each
 * hook makes a new screen at the moment it is called, so the modules that use them need not name
 * the story screens or the movie screen themselves.
 */
#include "game/screens/story/StoryHooks.h"

#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/RoundNavigation.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryMapNavigation.h"
#include "game/screens/story/StoryScreen.h"

void installStoryHooks() {
    menuNavigation().createStoryScreen = [] { return new StoryScreen(false); };
    ResultsNavigation& results = resultsNavigation();
    results.storyMap = [](bool fromDebug) { return new StoryScreen(fromDebug); };
    // A true from the results starts the level choice's automatic run; the round's hook below
    // passes false.
    results.storyLevels = [](bool fromNext) { return new StoryLevelScreen(fromNext); };
    RoundNavigation& round = roundNavigation();
    round.storyMap = [] { return new StoryScreen(false); };
    round.storyLevels = [] { return new StoryLevelScreen(false); };
    StoryMapNavigation& map = storyMapNavigation();
    map.createOutroMovie = [] { return new MoveScreen(1); };
    map.createOutroReplay = [] { return new MoveScreen(2); };
}
