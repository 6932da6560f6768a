#pragma once
// Fills the hooks through which the menus open the records' screens: the
// main menu's achievements button and the more menu's hiscores and
// statistics. The program calls it once at start-up.

void installRecordsScreenHooks();

// One per screen, each beside its screen.
void installStatsScreenHook();
void installHiscoresScreenHook();
void installAchievementsScreenHook();
