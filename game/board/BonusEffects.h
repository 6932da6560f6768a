#pragma once
// What a fired bonus does to the board: ice breaking off a chip, a caught
// frog carried to the frog target, a colour discard's beam from chip to chip
// of one colour, a dynamite's blast pattern and a lightning's strikes along
// the row and column of its cell. Each is a game effect the bonus queues on
// the board's effect queue; they remove chips only by marking them
// (explosion, all bonuses) with their score source.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/BoardDrawing.h"
#include "game/board/ChipHandle.h"
#include "game/board/GameEffect.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

class CChip;

// Marks a cell for a bonus effect: explosion and all bonuses, no budget,
// crystals or extra score, executed after `delay`. False when refused.
bool markCellForBonus(CBoard* board, int32_t x, int32_t y, float delay, int32_t source);

// Ice breaking off a chip: a flipbook over the chip (following it while it
// lives) and the break scene at the effect's own place.
class CIceBreakEffect : public CGameEffect {
public:
    // Follows `chip` (its drawn position, by a handle that answers null once
    // the chip is gone); the effect's own position starts where it is drawn.
    CIceBreakEffect(CBoard* board, CRoundMode* mode, int32_t iceLevel, CChip* chip);
    // At a fixed cell.
    CIceBreakEffect(CBoard* board, CRoundMode* mode, int32_t iceLevel, float cellX, float cellY);

    // The flipbook's length: frames 1 to 23 over this many seconds.
    static float FlipbookLength() { return 0.604f; }
    // The flipbook frame at time t of the effect (1 ... 23), 0 once it is over.
    static int32_t FlipbookFrame(float t);

    void Start() override {}
    void Finish() override {}
    void Draw() override;
    void Update(float dt) override { timeline.Advance(dt); }

    // Where the flipbook stands, in cell units: the followed chip's drawn
    // position while it lives, else the effect's own.
    void FlipbookPosition(float& x, float& y) const;

    float posX = 0, posY = 0;  // cell units
    ChipHandle chip;
    kiln::CSegmentTimeline timeline;

private:
    void Init(int32_t iceLevel);
    std::string sceneId_;
    std::string atlasId_;
    BoardScene scene_;
};

// A caught frog spinning and shrinking on its way to the frog target.
class CFrogCatchEffect : public CGameEffect {
public:
    CFrogCatchEffect(CBoard* board, CRoundMode* mode, int32_t level, int32_t cellX, int32_t cellY, float startAngle);

    void Start() override {}
    void Finish() override;
    void Draw() override;
    void Update(float dt) override;

    int32_t cellX = 0, cellY = 0;
    float pixelX = 0, pixelY = 0;
    float targetX = 0, targetY = 0;
    float startAngle = 0;
    kiln::CSegmentTimeline pictureTimeline;
    kiln::CSegmentTimeline flightTimeline;
    float blockTimeLeft = 0;
};

// A beam that jumps from chip to chip of one colour (levels 3 and 4 iron
// too), destroying one chip per step; level 1 takes two thirds of them, and
// levels 3 and 4 end with a dynamite on the last chip.
class CColorDiscardEffect : public CGameEffect {
public:
    CColorDiscardEffect(CBoard* board, CRoundMode* mode, int32_t level, int32_t cellX, int32_t cellY, uint32_t colour);

    void Start() override;
    void Finish() override {}
    void Draw() override {}
    void Update(float dt) override;

    // One jump of the beam: picks, marks and plays the beam to the chip.
    void Step();

    // The beam from a pixel offset: its scene, its stretch and its turn.
    struct Beam {
        const char* scene = nullptr;
        float scale = 1;
        float rotation = 0;
    };
    static Beam BeamFor(float dx, float dy);

    int32_t cellX = 0, cellY = 0;
    int32_t nextX = 0, nextY = 0;
    uint32_t mask = 0;
    uint32_t tint = 0xFFFFFFFF;
    int32_t targetsLeft = 0;
    int32_t targetsDone = 0;
    float stepTime = 0;
};

// Blows up the cells around its cell; the pattern grows with the level.
class CDynamiteEffect : public CGameEffect {
public:
    CDynamiteEffect(CBoard* board, CRoundMode* mode, int32_t level, int32_t cellX, int32_t cellY);

    // The cells a dynamite of that level blows up, relative to its cell, each
    // with its delay.
    struct Blast {
        int32_t dx, dy;
        float delay;
    };
    static std::vector<Blast> Pattern(int32_t level);

    void Start() override;
    void Finish() override {}
    void Draw() override {}
    void Update(float dt) override;

    int32_t cellX = 0, cellY = 0;
    float stopBlockingTime = 0;
};

// Strikes out from its cell along its arms: level 1 up, level 2 left and
// right, level 3 up, left and right, level 4 all four ways.
class CLightningEffect : public CGameEffect {
public:
    struct Arm {
        bool active = false;
        const char* scene = nullptr;
        kiln::Matrix4 matrix;
        float angle = 0;
        int32_t length = 0;
        int32_t dx = 0, dy = 0;
    };

    CLightningEffect(CBoard* board, CRoundMode* mode, int32_t level, int32_t cellX, int32_t cellY);

    void SetupArm(int32_t index, int32_t length);

    void Start() override {}
    void Finish() override {}
    void Draw() override;
    void Update(float dt) override;

    int32_t cellX = 0, cellY = 0;
    std::array<Arm, 4> arms{};
    float stopBlockingTime = 0;
    float firstStepDelay = 0;
    float stepDelay = 0;

private:
    BoardScene flash_{"vta_bonus_effect_lightning_flash"};
    std::array<std::unique_ptr<BoardScene>, 4> armScenes_;
};
