#pragma once
// The screen the puzzle hub leads to that lives in a library of its own: the
// developer screen launcher, for a hub opened from it. Its owner fills the
// hook at start-up; while it is empty the back button, told in one log line,
// leads to the main menu.

#include <functional>

class BaseScreen;

struct PuzzleNavigation {
    std::function<BaseScreen*()> createDebugLauncher;
};

PuzzleNavigation& puzzleNavigation();
