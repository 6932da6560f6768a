#pragma once
// "sacred_fire": a fire burns in the "fire" panel, a counter from 0 to 100
// that starts at a set value and sinks by a fixed amount once a second.
// Fire shards ride on a share of the new chips; a used shard feeds the fire
// by its value. The round is won when the fire reaches its maximum, also on
// the frame the time runs out, and lost when the round timer runs out first.
// The fire stops sinking while the timer shows no medal (state 3).
//
// One story level (stage 2, level 0, counted from 0) opens with a fixed
// board holding eight shards; its refills get shards at random as usual.

#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CFireTargetElement;

class CSacredFireRoundMode : public CRoundMode {
public:
    static constexpr float kFireMaximum = 100.0f;

    // Reads the floats "sacred_fire_chance_of_new_fire" (10, percent),
    // "sacred_fire_drop_per_second" (2), "sacred_fire_shard_value" (10) and
    // "sacred_fire_start_value" (50), and makes the "fire" panel.
    CSacredFireRoundMode();

    void Layout() override;
    // The fixed opening on its story level, else the common chip with a
    // shard when the shard chance beats a draw of rand() mod 100.
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // True on the story level that opens with the fixed board.
    static bool OnOpeningLevel();
    // The chip kind of the fixed opening at a cell (y 7 is the top row), 0
    // outside the board, and whether that cell carries a shard.
    static uint32_t OpeningKind(int32_t x, int32_t y);
    static bool OpeningShard(int32_t x, int32_t y);

    CFireTargetElement* Fire() const;

    float shardChance = 10.0f;
    float dropPerSecond = 2.0f;
    float shardValue = 10.0f;
    float dropClock = 0;
    float lastFire = 0;
    bool rising = false;
    CModeTitle title;

private:
    void PlaceTitle();
};
