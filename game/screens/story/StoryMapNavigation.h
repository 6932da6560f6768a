#pragma once
// The screens the story map leads to that live in libraries of their own:
// the developer screen launcher, the outro movie and its replay. Each is a
// named hook its owner fills at start-up. An empty hook is told in one log
// line and the map does the nearest sensible thing (see StoryScreen).

#include <functional>

class BaseScreen;

struct StoryMapNavigation {
    // The back button of a map opened from the developer launcher.
    std::function<BaseScreen*()> createDebugLauncher;
    // The outro after the final line; it leads to the credits and the main
    // menu by itself.
    std::function<BaseScreen*()> createOutroMovie;
    // The outro button's replay, which leads back to the story map.
    std::function<BaseScreen*()> createOutroReplay;
};

StoryMapNavigation& storyMapNavigation();
