#pragma once
// The sand overlay of the board and its frenzy levels. A stand-in: it counts
// the chips that burst and never reaches a frenzy. The sand and frenzy work
// replaces it with the sand, the frenzy bar and its scenes.

#include <cstdint>

class CBoard;

class CBoardSand {
public:
    explicit CBoardSand(CBoard* board) : board_(board) {}
    void Relayout() {}
    void Update(float dt) {}
    void OnChipExploded(int32_t x, int32_t y) { ++explodedChips; }
    // 0 none, 1 frenzy, 2 x3 frenzy.
    int32_t GetFrenzyLevel() const { return frenzyLevel; }
    // One frenzy step up.
    void RaiseFrenzy() {
        if (frenzyLevel < 2) ++frenzyLevel;
    }

    int32_t frenzyLevel = 0;
    int32_t explodedChips = 0;

private:
    CBoard* board_;
};
