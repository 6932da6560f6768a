#pragma once
// Fills the hooks that lead to the level results: the round host's
// createLevelResults makes the screen and evaluates the finished round into
// it. The program calls this once at start-up.

void installResultsHooks();
