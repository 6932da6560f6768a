#pragma once
// Fills the hooks through which other screens open the puzzle hub: the main
// menu's puzzle button, the level results and the pause screen. The program
// calls it once at start-up.

void installPuzzleScreenHooks();
