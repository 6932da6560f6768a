#pragma once
// Fills the hooks through which the screens below this library open its
// screens: the game screen's quest details popup. The program calls it once
// at start-up.

void installQuestScreenHooks();
