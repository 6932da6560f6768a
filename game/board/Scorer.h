#pragma once
// The score of one board. Each scoring event (a matched group, reported by
// its match effect, or a single removed chip) is turned into points by
// Evaluate: the resource lists' score tuning, the combo of the current
// cascade, crystals, bonus multipliers, the sand's frenzy and the crystal
// multiplier of the "jewels" element, with a praise for remarkable events.
// Evaluate also writes the parts of the score into the round record. The
// points reach the score through AddScore (the flying score text calls it
// when it is made); the displayed score then counts up over one second and
// the listeners hear of every addition.
//
// Tuning (resource-list values, read once per process; reloadScoreTuning
// reads them again): "ScoreForMatch3", "ScoreForChip", "ScoreForJewel",
// "ScoreForBonus" (ints), "ComboWeight" (float). Read at every event:
// "UseCrystalMultiplierForAllScore" and "score_value_for_" + a praise key.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/board/DeferredValue.h"

class CBoard;

// Reads the scorer's per-process tuning from the resource lists again.
void reloadScoreTuning();

class CScorerListener {
public:
    virtual ~CScorerListener() = default;
    virtual void OnScore(int32_t points, int32_t source) = 0;
};

class CScorer {
public:
    explicit CScorer(CBoard* board);
    ~CScorer() = default;
    CScorer(const CScorer&) = delete;
    CScorer& operator=(const CScorer&) = delete;

    // The displayed score now.
    int32_t GetScore() const { return score.value; }
    // Spreads the points over 1 s, tells the listeners in order and counts
    // them in the profile's total.
    void AddScore(int32_t points, int32_t source);
    void Update(float dt) { static_cast<void>(score.Update(dt)); }
    // No addition is still counting up.
    bool IsSettled() const { return score.Pending() == 0; }
    // Drops pending additions; the score becomes 0.
    void ResetScore();
    // Ends the cascade: event fields cleared, combo and streak 0, history
    // emptied; the score stays.
    void Reset();
    // Clears the event fields (doubleMatch, chips, bonuses, crystals,
    // matchLength, multiplier, multiplierShown, extraScorePerChip).
    void BeginEvent();
    void SetBonusMultiplier(int32_t m) {
        multiplier = m;
        multiplierShown = true;
    }
    // Scores the event the fields describe. textA: the score ("%i", "+%i"
    // with a praise, "%ix%i=%i" with a shown multiplier); textB: the praise;
    // textC: the combo count of a match, or "0" beside a shown multiplier;
    // textD: the multiplier.
    void Evaluate(int32_t& points, int32_t& sizeClass, std::u16string& textA, std::u16string& textB,
                  std::u16string& textC, std::u16string& textD);

    // The history of match events on the board clock.
    void PushEventTime(float t);
    int32_t CountEventsWithin(float t, float window) const;
    int32_t CountRecentEvents(float window) const;

    void AddListener(CScorerListener* listener) { listeners.push_back(listener); }
    void RemoveListener(CScorerListener* listener);

    std::vector<CScorerListener*> listeners;  // not owned
    DeferredIntValue score;
    // The current event.
    int32_t extraScorePerChip = 0;
    int32_t comboCount = 0;
    bool doubleMatch = false;
    bool multiplierShown = false;
    std::deque<float> eventTimes;
    int32_t chips = 0;
    int32_t bonuses = 0;
    int32_t multiplier = 1;
    int32_t crystals = 0;
    int32_t sizeAdjust = 0;
    int32_t bonusStreak = 0;
    int32_t matchLength = 0;

private:
    CBoard* board_;
};
