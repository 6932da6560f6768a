#pragma once
// The level choice of one story stage: a wheel of its fourteen levels.

#include "game/ui/BaseScreen.h"

class StoryLevelScreen : public BaseScreen {
public:
    // `fromNext`: opened by the level results' next button, so the next
    // level starts by itself.
    explicit StoryLevelScreen(bool fromNext);

    bool fromNext = false;
};
