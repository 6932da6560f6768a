#pragma once
// Fills the hooks through which the round's pause and loss screens and the
// level results lead back to the main menu, the pause screen opens the
// options and the help, the main menu opens the more menu and the more menu
// the help. The program calls it once at start-up.

void installMenuHooks();
