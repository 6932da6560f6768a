#pragma once
// The base of the bonuses that ride on chips. This is the small part of the
// bonus family that chips, marks and the effect queue use; the nine bonuses,
// their scenes and their actions come with the bonus family's own work, which
// replaces this class's bodies and adds the kinds.

#include <cstdint>

class CBoard;
class CChip;
class CRoundMode;

class CBonus {
public:
    CBonus(CBoard* board, CRoundMode* mode, int32_t level) : board(board), mode(mode), level(level) {}
    virtual ~CBonus() = default;
    CBonus(const CBonus&) = delete;
    CBonus& operator=(const CBonus&) = delete;

    // A sweep mark asks every bonus of its chip; one refusal refuses the mark.
    virtual bool CanBeMarked() const { return true; }
    // The chip carrying the bonus was destroyed by a mark that fired it.
    virtual void OnChipDestroyed() {}
    // Each board step, after the bonus's clock advanced by dt.
    virtual void Update(float dt, CChip& chip) {}
    // A mark took one hit off the bonus.
    virtual void RestartHitAnimation() {}
    // Pass 0 of the chips, at a chip's pixel position.
    virtual void Draw(float x, float y, float z) {}
    // The effect queue runs a fired bonus at the cell it left.
    virtual void Activate(int32_t x, int32_t y, uint32_t kind) {}

    CBoard* board = nullptr;
    CRoundMode* mode = nullptr;
    int32_t level = 0;
    float clock = 0;           // the bonus's own time
    int32_t hits = 0;          // hits left before it fires
    bool letsChipMove = true;  // the chip may move with this bonus on it
    int32_t scoreMultiplier = 1;
};
