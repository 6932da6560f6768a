#pragma once
// Fills the hooks through which the main menu, the round's pause and loss
// screens and the level results open the story map and the level choice,
// and those through which the story map opens the outro movie and its replay.
// The program calls it once at start-up.

void installStoryHooks();
