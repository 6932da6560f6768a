#pragma once
// Fills the hooks through which the round's pause and loss screens and the
// level results lead back to the main menu, and those through which the more
// menu and the pause screen open the help. The program calls it once at
// start-up.

void installMenuHooks();
