#pragma once
// The screens the pause screen and the boss-fight loss screen lead to that
// live outside the round library: help, options, the main menu and the level
// maps of each game kind. Each is a named hook the owner of that screen fills
// (installed once by the program); an empty hook, or one that answers none,
// is told in one log line and the player stays where they are.

#include <functional>
#include <string>

class BaseScreen;

struct RoundNavigation {
    // The help screen, pushed over the pause screen.
    std::function<BaseScreen*()> help;
    // The options screen, pushed over the pause screen.
    std::function<BaseScreen*()> options;
    // The main menu; `fromDebugLauncher` false from a round.
    std::function<BaseScreen*(bool fromDebugLauncher)> mainMenu;
    // The story map (after the boss fight) and the story level choice.
    std::function<BaseScreen*()> storyMap;
    std::function<BaseScreen*()> storyLevels;
    // The quest map.
    std::function<BaseScreen*()> questMap;
    // The puzzle screen: with its intro, with its opening, back to the debug launcher.
    std::function<BaseScreen*(bool intro, bool opening, bool backToDebugLauncher)> puzzles;
    // The developer's start screen.
    std::function<BaseScreen*()> debugStart;
};

RoundNavigation& roundNavigation();

// The level map a round of that game kind leaves for (0 story, 1 quest, 2
// puzzle, any other the developer's start); in a story round the boss fight
// ("dooms_day") leads to the story map, any other level to the level choice.
// Null, with a log line, when the hook is empty or answers none.
BaseScreen* createLevelMapScreen(int gameKind, const std::string& mechanics);
// The main menu (not from the debug launcher), or null with a log line.
BaseScreen* createMainMenuScreen();
