/*
 * Installs the statistics, hiscores and achievements screens' hooks in one call.
 */
#include "game/screens/records/RecordsScreenHooks.h"

void installRecordsScreenHooks() {
    installStatsScreenHook();
    installHiscoresScreenHook();
    installAchievementsScreenHook();
}
