#include "game/screens/story/StoryScreen.h"

StoryScreen::StoryScreen(bool fromDebugValue) : fromDebug(fromDebugValue) {
    opaque = true;
}
