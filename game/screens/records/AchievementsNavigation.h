#pragma once
// The screen the achievements lead back to that lives in a library of its
// own: the developer screen launcher, for a screen opened from it. Its owner
// fills the hook at start-up; while it is empty the back button, told in one
// log line, leads to the main menu.

#include <functional>

class BaseScreen;

struct AchievementsNavigation {
    std::function<BaseScreen*()> createDebugLauncher;
};

AchievementsNavigation& achievementsNavigation();

// The screen the back button switches to (made with `new`): the developer
// launcher for a screen opened from it, else the main menu.
BaseScreen* achievementsBackTarget(bool fromDebugLauncher);
