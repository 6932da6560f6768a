#include "game/screens/debug/DebugScreens.h"

void installDebugScreenHooks() {
    installDebugStartHooks();
    installDebugInterfacesHooks();
    installCheatingScreenHook();
}
