#include "game/board/Scorer.h"

#include "game/data/PlayerProfile.h"

void CScorer::AddScore(int32_t points, int32_t source) {
    score_ += points;
    CPlayerProfile::getInstance().statistics.totalScoreCount += static_cast<uint64_t>(points);
}

void CScorer::BeginEvent() {
    doubleMatch = false;
    chips = 0;
    bonuses = 0;
    crystals = 0;
    matchLength = 0;
    sizeAdjust = 0;
    multiplier = 1;
    multiplierShown = false;
    extraScorePerChip = 0;
}

void CScorer::Evaluate(int32_t& points, int32_t& sizeClass, std::u16string& textA, std::u16string& textB,
                       std::u16string& textC, std::u16string& textD) {
    points = (10 + extraScorePerChip) * chips * multiplier;
    sizeClass = 0;
    textA.clear();
    textB.clear();
    textC.clear();
    textD.clear();
}
