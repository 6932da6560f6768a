#pragma once
// "spring": under the chips a channel runs from a spring in the left column
// to a goal cell, and every cell starts under dirt. A destroyed chip digs out
// the cell under it; water runs from the spring into each dug channel cell
// whose upstream neighbour holds water, taking the water run time per cell,
// and dug cells may fill with dirt again after the landfall time. The round
// is won when the goal holds water (the goal needs no digging) and lost when
// the round timer runs out first; after the win the goal grows flowers.
//
// The path comes from "spring_path" (a start row, then R/U/D/L moves, such as
// "2 RRUURRRRDR") or, without one, is drawn at random from the left column to
// the right one. A path text whose start row or moves leave the board, or
// which crosses itself, is refused with a line in the log and a random path is
// drawn instead.
//
// Cells are indexed x * 8 + y, row 0 at the bottom. Times are measured on the
// base's round time, which both passes of a frame advance.

#include <array>
#include <cstdint>
#include <string>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CSpringTargetElement;

class CSpringRoundMode : public CRoundMode {
public:
    // Cell flags.
    enum : uint32_t {
        kChannel = 0x1,
        kSpring = 0x2,
        kGoal = 0x4,
        kDugPlain = 0x8,
        kExitBits = 0xF0,    // 0x10 << direction
        kEntryBits = 0xF00,  // 0x100 << direction
        kCovered = 0x1000,
        kWater = 0x2000,
        kFilling = 0x4000,
        kOpen = 0x8000,
    };
    // Directions: 0 right (x + 1), 1 up (y + 1), 2 down (y - 1), 3 left (x - 1).
    static constexpr uint32_t ExitBit(int32_t direction) { return 0x10u << direction; }
    static constexpr uint32_t EntryBit(int32_t direction) { return 0x100u << direction; }
    // 0, 1 or 3 by the first of those bits set, else 2 (also with none).
    static int32_t ExitDirection(uint32_t flags);
    static int32_t EntryDirection(uint32_t flags);
    static constexpr float kWinAnimation = 1.33f;
    // The dirt frame of an open channel cell `since` seconds after it was dug:
    // frame 1 until one second before the landfall, then crumbling in to the
    // last one (14 straight, 16 bent); without a landfall the last at once.
    static uint32_t DirtFrame(float since, float landfall, bool straight);

    // Reads "spring_time_to_landfall" (0: never), "spring_time_to_water_run"
    // (1.0) and "spring_path" (empty: random), builds the path and makes the
    // spring panel ("target").
    CSpringRoundMode();

    // The random path: from a random row of the left column, right, up or
    // down at random, never back, to the right column.
    void GeneratePath();
    // The path of a text; false (nothing changed) when it leaves the board or
    // crosses itself.
    bool ReadPath(const std::string& text);
    // The water and dirt rules of one cell.
    void UpdateCell(int32_t x, int32_t y);
    // Every cell, then the panel's share of the channel (goal included, the
    // spring not) that holds water.
    void UpdateWater();
    // Layer 0 (dirt, channel, water) of every cell, then layer 1 (the goal's
    // plants and flowers). Without a renderer only the win sound is kept.
    void DrawCells();

    // Digs the cell under a destroyed chip.
    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    void OnBoardWon() override;
    bool HasEndAnimation() override { return true; }
    bool IsEndAnimationDone() override { return winTime >= kWinAnimation || winTime == 0; }

    // x * 8 + y of a cell on the board.
    static size_t Index(int32_t x, int32_t y) { return static_cast<size_t>(x) * 8 + static_cast<size_t>(y); }
    uint32_t& Cell(int32_t x, int32_t y) { return cells[Index(x, y)]; }
    float& Stamp(int32_t x, int32_t y) { return stamps[Index(x, y)]; }
    CSpringTargetElement* Panel() const;

    std::array<uint32_t, 64> cells{};
    std::array<float, 64> stamps{};
    int32_t goalX = 0;
    int32_t goalY = 0;
    float landfallTime = 0.0f;
    float waterRunTime = 1.0f;
    float winTime = 0;
    float clock = 0;
    bool winSoundPlayed = false;
    CModeTitle title;

private:
    // Every cell covered, every stamp 0.
    void ClearCells();
    void DrawCell(int32_t x, int32_t y, int32_t layer, bool draw);
};
