#pragma once
// The hint arrows over possible moves. The choice of the hinted move (and
// its draw of the generator) and the mode and pair bookkeeping are here; the
// arrow scene is not drawn yet (that comes with the hints' own work).

#include <cstdint>

class CBoard;

class CBoardHints {
public:
    explicit CBoardHints(CBoard* board) : board_(board) {}
    virtual ~CBoardHints() = default;

    // One hint on a random move for `seconds` (nothing when a hint runs or
    // the board has no move).
    void Show(float seconds);
    // Every move for `seconds`.
    void ShowAll(float seconds);
    void SetActive(bool on);
    // Per frame, from the board's draw.
    void Update();

    enum PairState { kIdle = 0, kShown = 1, kFading = 2 };
    struct Pair {
        int32_t state = kIdle;
        float start = 0;
        bool chosen = false;
    };

    bool active = true;
    float fadeLength = 0.5f;
    int32_t mode = 0;  // 0 none, 1 all moves, 2 one chosen move
    float modeEnd = 0;
    int32_t chosenIndex = -1;
    Pair horizontal[7][8];
    Pair vertical[8][7];

private:
    void StepPair(Pair& pair, bool isMove, int32_t number, float now);
    CBoard* board_;
};
