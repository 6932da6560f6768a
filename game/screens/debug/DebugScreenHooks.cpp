/*
 * Passes the start-up call on to the cheat screen's own installer.
 */
#include "game/screens/debug/DebugScreens.h"

void installDebugScreenHooks() {
    installCheatingScreenHook();
}
