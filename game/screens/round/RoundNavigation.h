#pragma once
// Where the pause screen and the boss-fight loss screen lead outside the
// round library: the main menu and the level maps of each game kind, all of
// libraries above this one, reached through the screen routes
// (game/ui/ScreenRoutes.h). A route that answers nothing is told in one log
// line and the player stays where they are.

#include <memory>
#include <string>

class BaseScreen;

// The level map a round of that game kind leaves for (0 story, 1 quest, 2
// puzzle, any other the developer's start); in a story round the boss fight
// ("dooms_day") leads to the story map, any other level to the level choice.
// Null, with a log line, when the route answers none.
std::unique_ptr<BaseScreen> createLevelMapScreen(int gameKind, const std::string& mechanics);
// The main menu (not from the debug launcher), or null with a log line.
std::unique_ptr<BaseScreen> createMainMenuScreen();
