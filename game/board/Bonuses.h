#pragma once
// The bonuses that ride on chips: six shop bonuses with a level (dynamite,
// lightning, extra time, score multiplier, hint, colour discard), each drawn
// as its level's scene, and three tokens the round modes place (fire, frog,
// ice). Each acts when its chip goes (Activate at the chip's cell).

#include <cstdint>
#include <memory>
#include <string>

#include "game/board/BoardDrawing.h"
#include "game/board/Bonus.h"

// What a fire token feeds when its chip goes: the fire target ("fire") adds
// fire, the boss bar ("ddm") takes damage. Those elements implement it.
class CFireTokenReceiver {
public:
    virtual ~CFireTokenReceiver() = default;
    virtual void ReceiveFire(float amount, float delay, float duration) = 0;
};

// The shop bonus of a kind (BonusKind 0..5) at a level; null for another kind.
std::unique_ptr<CBonus> createShopBonus(int32_t kind, CBoard* board, CRoundMode* mode, int32_t level);
// The kind of a shop bonus by its name, -1 for the tokens and anything else.
int32_t shopBonusKind(const CBonus* bonus);

// A shop bonus: draws the scene of its level at its clock.
class CLevelSceneBonus : public CBonus {
public:
    // `sceneFormat` takes the level ("vta_bonus_dynamite_level_%i").
    CLevelSceneBonus(CBoard* board, CRoundMode* mode, int32_t level, const char* name, const char* sceneFormat);
    void DrawAt(float x, float y, float z) override;

    const std::string sceneId;

private:
    BoardScene scene_;
};

class CDynamiteBonus : public CLevelSceneBonus {
public:
    CDynamiteBonus(CBoard* board, CRoundMode* mode, int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
};

class CLightningBonus : public CLevelSceneBonus {
public:
    CLightningBonus(CBoard* board, CRoundMode* mode, int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
};

// Adds time to the timer while the round is played, with a comet flying there.
class CExtraTimeBonus : public CLevelSceneBonus {
public:
    CExtraTimeBonus(CBoard* board, CRoundMode* mode, int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;

    float flyTime = 0;
    float addedTime = 0;
    float arcHeight = 0;
    float arcProjection = 0;
    float arcDispersion = 0;
    bool randomSide = false;
};

// Multiplies the score of the removal that fires it: level 1 3, 2 5, 3 7, 4 10.
class CScoreMultiplierBonus : public CLevelSceneBonus {
public:
    CScoreMultiplierBonus(CBoard* board, CRoundMode* mode, int32_t level);
    static int32_t MultiplierOfLevel(int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
};

// Shows every possible move for a while.
class CHintBonus : public CLevelSceneBonus {
public:
    CHintBonus(CBoard* board, CRoundMode* mode, int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;

    float showTime = 0;
};

// Destroys chips of its chip's colour, one by one.
class CColorDiscardBonus : public CLevelSceneBonus {
public:
    CColorDiscardBonus(CBoard* board, CRoundMode* mode, int32_t level);
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
};

// A fire token: feeds the fire target or the boss bar with its amount.
class CFireBonus : public CBonus {
public:
    CFireBonus(CBoard* board, CRoundMode* mode, float amount);
    void DrawAt(float x, float y, float z) override;
    bool CanBeMarked() const override { return false; }
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
    void Update(float dt, CChip& chip) override { sceneClock += dt; }

    float amount = 0;
    float sceneClock = 0;

private:
    BoardScene scene_{"vta_emitter_chips_fire"};
};

// A frog token: waits 3 s, then hops to the neighbour it faces when that
// chip carries no bonus, else turns to a random direction; caught when its
// chip goes.
class CFrogBonus : public CBonus {
public:
    enum State : int32_t { kWaiting = 0, kJumping = 1, kTurning = 2 };
    // Directions: 0 up (row + 1), 1 right, 2 down, 3 left.
    static constexpr float kJumpTime = 0.5f;
    static constexpr float kTurnTime = 0.5f;
    static constexpr float kWaitTime = 3.0f;

    CFrogBonus(CBoard* board, CRoundMode* mode);
    void DrawAt(float x, float y, float z) override;
    bool CanBeMarked() const override { return false; }
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
    void Update(float dt, CChip& chip) override;

    int32_t state = kTurning;
    int32_t direction = 0;
    int32_t previousDirection = 0;
    float stateStart = 0;
    float turnTime = kTurnTime;

private:
    // A new random direction, turning from the current one.
    void Turn();
};

// Ice layers on a chip: each hitting mark breaks one; the last one frees
// the chip.
class CIceBonus : public CBonus {
public:
    CIceBonus(CBoard* board, CRoundMode* mode, int32_t layers);
    void DrawAt(float x, float y, float z) override;
    bool CanBeMarked() const override { return false; }
    void Activate(int32_t x, int32_t y, uint32_t kind) override;
    void Update(float dt, CChip& chip) override;
    void OnChipDestroyed(CChip& chip) override;

    int32_t shownLayers = 0;
    float hideTimer = 0;
};
