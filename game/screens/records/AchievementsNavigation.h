#pragma once
// Where the achievements' back button leads: for a screen opened from the
// developer screen launcher, the launcher (a library above this one, reached
// through the screen routes); while no route answers, told in one log line,
// and for every other screen, the main menu.

#include <memory>

class BaseScreen;

// The screen the back button switches to: the developer launcher for a
// screen opened from it, else the main menu.
std::unique_ptr<BaseScreen> achievementsBackTarget(bool fromDebugLauncher);
