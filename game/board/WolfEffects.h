#pragma once
// The boss's two attacks in the fight for the doomsday machine. The field
// attack breathes ice comets at a few cells and leaves ice on their chips
// when it finishes; the bar attack only shows the blizzard (the mode takes
// from the bar itself).

#include <cstdint>
#include <vector>

#include "game/board/GameEffect.h"

class CWolfGFAttackEffect : public CGameEffect {
public:
    struct Target {
        int32_t x = 0, y = 0;
        float startX = 0, startY = 0;
        float controlX = 0, controlY = 0;
        float endX = 0, endY = 0;
    };

    // Picks "dooms_day_ice_per_attack" (3) cells of columns and rows 0 to 6
    // that are empty or hold a chip without bonuses (a cell may be picked
    // twice); none when no such cell is left. The ice gets
    // "dooms_day_ice_hits" (3) layers.
    CWolfGFAttackEffect(CBoard* board, CRoundMode* mode);

    // The breath and a comet to every target; the machine shows its ice mask.
    void Start() override;
    // Ice on every target's chip that still carries no bonus.
    void Finish() override;
    void Draw() override {}
    void Update(float) override {}

    // A cell of columns and rows 0 to 6 an ice piece may go to.
    static bool Eligible(const CBoard& board, int32_t x, int32_t y);

    std::vector<Target> targets;
    float z = 100.0f;
    float cometDelay = 0.8f;
    int32_t icePieces = 3;
    int32_t iceHits = 3;
};

class CWolfPBAttackEffect : public CGameEffect {
public:
    // Lasts the blizzard's length and its 0.6 s delay.
    CWolfPBAttackEffect(CBoard* board, CRoundMode* mode);
    void Start() override;
    void Finish() override {}
    void Draw() override {}
    void Update(float) override {}

    float z = 10.0f;
    float sceneDelay = 0.6f;
};
