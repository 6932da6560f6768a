#include "game/screens/debug/DebugScreens.h"

BaseScreen* createDebugInterfacesScreen() {
    return nullptr;
}

void installDebugInterfacesHooks() {}
