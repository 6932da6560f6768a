#pragma once
// "mad_rush": enter the board's frenzy a number of times. Every start of a
// frenzy (the frenzy level going from 0 to above 0) counts once; a frenzy
// that steps up to a higher level without ending first does not count
// again. The round is won when the count reaches the goal, also on the
// frame the time runs out, and lost when the round timer runs out first.
// The goal shows as a plain working text, like get_color's.

#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

namespace kiln {
class TextObject;
}

class CMadRushRoundMode : public CRoundMode {
public:
    // Reads "mad_rush_target_value" (4).
    CMadRushRoundMode();
    ~CMadRushRoundMode() override;
    CMadRushRoundMode(const CMadRushRoundMode&) = delete;
    CMadRushRoundMode& operator=(const CMadRushRoundMode&) = delete;

    int32_t GetResult() override;
    // Counts frenzy starts in the back pass, then shows the count.
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    kiln::TextObject* targetText = nullptr;
    int32_t lastFrenzyLevel = 0;
    int32_t frenzyStarts = 0;
    int32_t targetStarts = 4;
    CModeTitle title;
};
