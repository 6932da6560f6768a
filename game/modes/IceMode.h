#pragma once
// "ice": new chips are covered by ice at random. Every ice cover that is
// broken through counts towards the goal shown by the ice panel ("ice"); the
// round is won when the panel's counter reaches the goal, also on the frame
// the time runs out, and lost when the round timer runs out first.
//
// One story level (stage 1, level 3, counted from 0) opens with a fixed
// board holding three iced chips; its refills are iced at random as usual.

#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CIceTargetElement;

class CIceRoundMode : public CRoundMode {
public:
    // Reads "ice_chance_of_new_ice" (5.0, percent), "ice_target_value" (10)
    // and "ice_hp" (5), and makes the ice panel.
    CIceRoundMode();

    // A used ice cover adds 1 to the panel's counter over one second.
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) override;
    void Layout() override;
    // The fixed opening on its story level, else the common chip, iced when
    // the ice chance beats a draw of rand() mod 100.
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // True on the story level that opens with the fixed board.
    static bool OnOpeningLevel();
    // The chip kind of the fixed opening at a cell (y 7 is the top row) and
    // whether that cell is iced; 0 outside the board.
    static uint32_t OpeningKind(int32_t x, int32_t y);
    static bool OpeningIced(int32_t x, int32_t y);

    CIceTargetElement* Panel() const;

    float iceChance = 5.0f;
    int32_t iceHitPoints = 5;
    CModeTitle title;
};
