#pragma once
// The screens the main menu leads to that live in libraries of their own
// (the story map, the quest map, the puzzle screen, the achievements, the
// more menu, the profile screen and the help). Each is a named hook that the owner of
// that screen fills; the program fills them at start-up. An empty hook is
// told in one log line and the player stays on the menu.

#include <functional>

class BaseScreen;

struct MenuNavigation {
    // Switched to after the camera flight into the temple.
    std::function<BaseScreen*()> createStoryScreen;
    std::function<BaseScreen*()> createQuestScreen;
    std::function<BaseScreen*()> createPuzzleScreen;
    // Switched to at the end of the input that clicked it.
    std::function<BaseScreen*()> createAchievementsScreen;
    // Pushed over the menu.
    std::function<BaseScreen*()> createMoreScreen;
    std::function<BaseScreen*()> createProfileScreen;
    // The profile screen with the save of `slot` dropped (a damaged profile
    // the player was told about), pushed over the menu.
    std::function<BaseScreen*(int slot)> createProfileScreenDroppingSlot;
    // The help, pushed over the more menu.
    std::function<BaseScreen*()> createHelpScreen;
};

MenuNavigation& menuNavigation();
