#pragma once
// The score of one board. This is a plain stand-in with the operations the
// board, the marks and the board effects call: points are added at once and
// an event is worth 10 points a chip. The scorer's own work replaces it with
// combos, frenzy and crystal multipliers, praise texts and listeners.

#include <cstdint>
#include <string>

class CBoard;

class CScorer {
public:
    explicit CScorer(CBoard* board) : board_(board) {}

    int32_t GetScore() const { return score_; }
    void AddScore(int32_t points, int32_t source);
    void Update(float dt) {}
    bool IsSettled() const { return true; }
    void ResetScore() { score_ = 0; }
    // Ends the cascade.
    void Reset() { BeginEvent(); }
    void BeginEvent();
    void SetBonusMultiplier(int32_t m) {
        multiplier = m;
        multiplierShown = true;
    }
    void Evaluate(int32_t& points, int32_t& sizeClass, std::u16string& textA, std::u16string& textB,
                  std::u16string& textC, std::u16string& textD);

    // Event fields.
    bool doubleMatch = false;
    int32_t chips = 0;
    int32_t bonuses = 0;
    int32_t crystals = 0;
    int32_t matchLength = 0;
    int32_t sizeAdjust = 0;
    int32_t multiplier = 1;
    bool multiplierShown = false;
    int32_t extraScorePerChip = 0;

private:
    CBoard* board_;
    int32_t score_ = 0;
};
