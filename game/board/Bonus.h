#pragma once
// The base of the bonuses that ride on chips. A bonus is made and appended to
// a chip's bonus list, which owns it; every chip step adds dt to its clock
// and updates it, every chip draw draws it at the chip's place. When a mark
// removes the chip or takes the bonus's last hit point, the chip tells the
// bonus and hands it to the effect queue, which lets it act at the chip's
// cell (Activate) and deletes it. The kinds are in Bonuses.h.

#include <cstdint>
#include <string>

class CBoard;
class CChip;
class CRoundMode;

class CBonus {
public:
    CBonus(CBoard* board, CRoundMode* mode, int32_t level, std::string name = std::string())
        : name(std::move(name)), mode(mode), board(board), level(level) {}
    virtual ~CBonus() = default;
    CBonus(const CBonus&) = delete;
    CBonus& operator=(const CBonus&) = delete;

    // Draws the bonus at a window position (the chip's drawn position, or the
    // cell of a fired bonus waiting in the queue).
    virtual void DrawAt(float x, float y, float z) {}
    // A sweep mark asks every bonus of its chip; one refusal refuses the mark.
    virtual bool CanBeMarked() const { return true; }
    // The bonus's action at the cell its chip left, with the chip's kind.
    virtual void Activate(int32_t x, int32_t y, uint32_t kind) {}
    // Each chip step, after the bonus's clock advanced by dt.
    virtual void Update(float dt, CChip& chip) {}
    // The chip is about to hand the bonus to the effect queue.
    virtual void OnChipDestroyed(CChip& chip) {}

    std::string name;  // "bonus_dynamite", "bonus_ice", ...: tells the kinds apart
    CRoundMode* mode = nullptr;
    CBoard* board = nullptr;
    float clock = 0;        // seconds since creation
    float lastHitTime = 0;  // the clock when a mark last took a hit point
    int32_t level = 0;      // of a shop bonus; 0 for the tokens
    int32_t scoreMultiplier = 1;
    int32_t hits = 0;          // hits left before it fires
    bool letsChipMove = true;  // the chip may move with this bonus on it
    float arrivedAt = -1;      // the board clock when it last moved to another chip
};
