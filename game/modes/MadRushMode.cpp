/*
 * Counts how often the board goes from calm into frenzy and compares that with a goal.
 * UpdateElements samples the frenzy level in the back pass and keeps the last sample, so a start
 * shows as a change between two samples; GetResult only reads the count.
 */
#include "game/modes/MadRushMode.h"

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"

CMadRushRoundMode::CMadRushRoundMode() {
    targetStarts = CGameSettings::getInstance().GetInt("mad_rush_target_value", 4);
    // %param% goes in as an argument so that its percent signs are not read as format codes and it
    // stays in the text as a placeholder.
    targetText = goalText(kiln::formatString("Target: %i frenzy mode enters @newline now: %s", targetStarts, "%param%"),
                          kiln::kAlignLeft);
    title.Make(u"Mad Rush");
}

CMadRushRoundMode::~CMadRushRoundMode() {
    if (targetText) targetText->release();
}

int32_t CMadRushRoundMode::GetResult() {
    if (frenzyStarts >= targetStarts) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CMadRushRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    const CBoard* board = owner ? owner->GetBoard() : nullptr;
    const int32_t level = board ? board->sand.GetFrenzyLevel() : 0;
    // Levels 0, 1, 2, 0, 1 in turn count as two starts.
    if (lastFrenzyLevel == 0 && level > 0) ++frenzyStarts;
    lastFrenzyLevel = level;
    showCount(targetText, frenzyStarts);
    title.Queue();
}
