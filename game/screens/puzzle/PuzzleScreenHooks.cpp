#include "game/screens/puzzle/PuzzleScreenHooks.h"

// Stub: filled by the screen's task.
void installPuzzleScreenHooks() {}
