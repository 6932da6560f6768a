#include "game/screens/debug/DebugScreens.h"

BaseScreen* createCheatingScreen() {
    return nullptr;
}

void installCheatingScreenHook() {}
