#pragma once
// Fills the game screen's hooks that open this library's own screens: the
// pause screen and the boss-fight loss screen. The program calls it once at
// start-up; a hook already set is left as it is.

void installRoundScreenHooks();
