#pragma once
// Fills the hooks through which the screens below this library open its
// screens: the game screen's quest details popup, and the quest map for the
// main menu's quest button, the level results after a quest round and the
// pause screen leaving one. The program calls it once at start-up.

void installQuestScreenHooks();
