#pragma once
// The story map: the seven totem stages, opened as the story goes on.

#include "game/ui/BaseScreen.h"

class StoryScreen : public BaseScreen {
public:
    // `fromDebug`: opened from the developer launcher.
    explicit StoryScreen(bool fromDebug);

    bool fromDebug = false;
};
