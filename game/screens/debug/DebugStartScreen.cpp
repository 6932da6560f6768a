#include "game/screens/debug/DebugScreens.h"

BaseScreen* createDebugStartScreen() {
    return nullptr;
}

void installDebugStartHooks() {}
