#include "game/screens/story/StoryLevelScreen.h"

StoryLevelScreen::StoryLevelScreen(bool fromNextValue) : fromNext(fromNextValue) {
    opaque = true;
}
