#pragma once
// The board's own effects: the glow of a matched group (which scores the
// group), a chip bursting and the flying score text. For now each is a plain
// stand-in that does its bookkeeping at once and draws nothing: the game
// effects' own work replaces them with the timed, drawn effects.

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/GameEffect.h"

struct MatchRecord;

// Scores one matched group through the board's scorer (10 points a chip for now).
class CMatch3Effect : public CGameEffect {
public:
    CMatch3Effect(CBoard* board, CRoundMode* mode, const std::vector<MatchRecord*>& group, bool doubleMatch);
    // Scores the group when the effect starts.
    void Start() override;
    int32_t size = 0;
    bool doubleMatch = false;
};

class CChipExplodeEffect : public CGameEffect {
public:
    CChipExplodeEffect(CBoard* board, CRoundMode* mode, float x, float y, uint32_t kind)
        : CGameEffect(board, mode), x(x), y(y), kind(kind) {}
    float x = 0;
    float y = 0;
    uint32_t kind = 0;
};

// Adds its points to the score when it is made.
class CFlyingScoresTextEffect : public CGameEffect {
public:
    CFlyingScoresTextEffect(CBoard* board, CRoundMode* mode, float x, float y, int32_t points, int32_t sizeClass,
                            uint32_t kind, int32_t source);
    int32_t points = 0;
};
