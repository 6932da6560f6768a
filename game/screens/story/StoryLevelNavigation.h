#pragma once
// Where the story's level choice leads that is not built yet. Each hook is
// empty by default; the level choice then writes one log line and leaves the
// player where they are.

#include <functional>

class BaseScreen;

struct StoryLevelNavigation {
    // The shop, pushed over the level choice.
    std::function<BaseScreen*()> shop;
};

StoryLevelNavigation& storyLevelNavigation();
