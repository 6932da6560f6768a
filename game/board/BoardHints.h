#pragma once
// The hint arrows over possible moves: the choice of the hinted move (and
// its draw of the generator), the mode and pair bookkeeping, and the arrow
// scene drawn across each shown or fading pair. The fade times are the arrow
// model's when its resource is loaded (headless runs with the shipped lists
// included); without the model the defaults below hold. The scene itself is
// made at the first draw with a renderer.
//
// Update runs from the board's draw, which a headless run plays as well: the
// pairs step there, and only the queueing of arrows needs a renderer.

#include <cstdint>

#include "game/board/BoardDrawing.h"

class CBoard;

class CBoardHints {
public:
    explicit CBoardHints(CBoard* board);
    virtual ~CBoardHints() = default;

    // One hint on a random move for `seconds` (nothing when a hint runs or
    // the board has no move).
    void Show(float seconds);
    // Every move for `seconds`.
    void ShowAll(float seconds);
    void SetActive(bool on);
    // Per frame, from the board's draw: steps the pairs, then queues the arrows.
    void Update();

    enum PairState { kIdle = 0, kShown = 1, kFading = 2 };
    struct Pair {
        int32_t state = kIdle;
        float start = 0;
        bool chosen = false;
    };

    bool active = true;
    float fadeStart = 1.3f;   // scene time at which the arrow's disappearing phase begins
    float fadeLength = 0.5f;  // the arrow model's length after fadeStart
    int32_t mode = 0;         // 0 none, 1 all moves, 2 one chosen move
    float modeEnd = 0;
    int32_t chosenIndex = -1;
    Pair horizontal[7][8];
    Pair vertical[8][7];

private:
    void StepPair(Pair& pair, bool isMove, int32_t number, float now);
    void DrawArrows(float now);
    CBoard* board_;
    BoardScene arrow_{"vta_hint_arrow"};
};
