#pragma once
// "gold_rush": at the start a number of board cells get a gold plate with
// hit points. Every chip destroyed on a plate's cell takes one hit point
// off, and a plate at 0 is gone. The plates belong to the cells: they stay
// while chips fall through and refill. The round is won when no plate is
// left and lost when the round timer runs out first.
//
// The plate count is kept between 0 and the 64 cells and the hit points at 1
// or more (a line in the log says when a setting was clamped), so the
// placement always ends and every plate can be cleared.

#include <array>
#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CGoldRushMode : public CRoundMode {
public:
    static constexpr int32_t kCells = 64;

    // Reads the ints "gold_rush_gold_plates_count" (4) and
    // "gold_rush_gold_plate_hp" (1) and places the plates.
    CGoldRushMode();

    // One hit on the plate of the chip's cell.
    void OnChipDestroyed(CChip* chip) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // Clears every cell, then puts `count` plates of `hitPoints` on cells
    // drawn at random (x first), drawing again on a cell that has one.
    void PlacePlates(int32_t count, int32_t hitPoints);
    // The plate's hit points at a cell, 0 for none or off the board.
    int32_t PlateAt(int32_t x, int32_t y) const;

    // Hit points a cell, column by column: cell (x, y) is entry 8 x + y.
    std::array<int32_t, kCells> plates{};
    int32_t platesLeft = 4;
    int32_t plateHitPoints = 1;
    CModeTitle title;

private:
    void DrawPlates();
};
