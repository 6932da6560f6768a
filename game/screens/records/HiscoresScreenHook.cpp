#include "game/screens/records/RecordsScreenHooks.h"

// Stub: filled by the screen's task.
void installHiscoresScreenHook() {}
