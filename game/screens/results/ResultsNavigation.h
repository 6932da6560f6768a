#pragma once
// Where the level results lead that lives in screens of their own: the story
// map and level choice, the quest map, the puzzle screen, the developer start
// screen, the shop, the temple growth popup and the main menu. Each is a
// named hook the owner of that screen fills; an empty hook is told in one log
// line and the player stays on the results.

#include <functional>

class BaseScreen;

struct ResultsNavigation {
    // The story map (`fromDebug`: opened from the developer launcher).
    std::function<BaseScreen*(bool fromDebug)> storyMap;
    // The level choice of the story stage (`fromNext`: opened by the
    // results' next button).
    std::function<BaseScreen*(bool fromNext)> storyLevels;
    std::function<BaseScreen*()> questMap;
    std::function<BaseScreen*(bool playIntro, bool playOpening, bool returnToDebug)> puzzleScreen;
    std::function<BaseScreen*()> debugStart;
    // Pushed over the results, which stay below it.
    std::function<BaseScreen*()> shop;
    // The temple growth popup of `kind` (5: the temple rises), pushed over the
    // results.
    std::function<BaseScreen*(int kind, bool offerReplay)> templeGrowth;
    // Where the levels button leads while the level choice of the game kind
    // has no screen yet.
    std::function<BaseScreen*()> mainMenu;
};

ResultsNavigation& resultsNavigation();
