// Stand-ins for the round evaluation until it is built: weak, so that the
// evaluation's own definitions take their place when they are linked in.
// Each tells the log that nothing was written; the results then show the
// defaults of a round that earned nothing.
#include "game/data/PlayerProfile.h"
#include "game/screens/results/RoundEvaluation.h"
#include "kiln/src/app/Log.h"

__attribute__((weak)) void evaluateRound(RoundEvaluation& result) {
    KILN_WARNING("RoundEvaluation: the round was not evaluated; nothing was written to the profile\n");
    result.evaluated = true;
    result.shopEnabled = true;
    result.expBefore = CPlayerProfile::getInstance().experience;
}

__attribute__((weak)) void grantUnlock(int32_t unlockType) {
    KILN_WARNING("RoundEvaluation: unlock type %d was not granted\n", unlockType);
}

__attribute__((weak)) void applyExperience(RoundEvaluation&) {
    KILN_WARNING("RoundEvaluation: no experience was applied\n");
}
