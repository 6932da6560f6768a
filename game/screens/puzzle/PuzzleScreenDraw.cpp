#include "game/screens/puzzle/PuzzleScreen.h"

// Stub: filled by the drawing's task.
void PuzzleScreen::Draw() {}
