#pragma once
// "catch_the_frog": frogs ride on new chips and hop about the board; each
// frog whose chip is destroyed counts as caught on the frog panel ("frog").
// The round is won when the shown caught count reaches the panel's frog
// count and lost when the round timer runs out first.
//
// A new chip gets a frog whenever no frog is on the board, and otherwise by
// chance while fewer frogs than the limit are on it.

#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CFrogTargetElement;

class CCatchTheFrogRoundMode : public CRoundMode {
public:
    // The achievement counter a caught frog adds to.
    static constexpr int32_t kFrogAchievement = 19;

    // Reads "catch_the_frog_chance_of_new_frog" (10.0, percent),
    // "catch_the_frog_max_frog" (7) and "catch_the_frog_frog_count" (100)
    // and makes the frog panel.
    CCatchTheFrogRoundMode();

    // A caught frog adds to the achievement and, over one second, to the panel.
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) override;
    void Layout() override;
    // The common chip, then a frog on it when the board has none, or when it
    // has fewer than the limit and the chance beats a draw of rand() mod 100.
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    // Won once the caught count is within half a frog of the frog count.
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // Frogs riding on the board's chips.
    static int32_t FrogsOn(const CBoard& board);
    CFrogTargetElement* Panel() const;

    float frogChance = 10.0f;
    int32_t maxFrogs = 7;
    CModeTitle title;
};
