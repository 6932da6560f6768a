/*
 * Turns a scoring event into points and keeps the running score. Callers clear the event with
 * BeginEvent, fill in its fields and call Evaluate, which computes points and texts but does not
 * add them to the score; AddScore does that separately. Evaluate is not a pure calculation: it
 * writes the round record, the bonus streak and the event history, and uses up sizeAdjust. It
 * should therefore run once per event.
 */
#include "game/board/Scorer.h"

#include <algorithm>
#include <cstdio>

#include "game/board/Board.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/board/SandElements.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

struct ScoreTuning {
    bool loaded = false;
    int32_t match3 = 0;
    int32_t chip = 0;
    int32_t jewel = 0;
    int32_t bonus = 0;
    float comboWeight = 0;
};
// Shared by every scorer in the process and filled on first use through tuning().
ScoreTuning g_tuning;

const ScoreTuning& tuning() {
    if (!g_tuning.loaded) reloadScoreTuning();
    return g_tuning;
}

// The pattern may use fewer than three numbers, as surplus arguments are ignored. The widening
// copies char by char, which suits the ASCII patterns used here.
std::u16string format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

void reloadScoreTuning() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    g_tuning.match3 = resources.getInt("ScoreForMatch3");
    g_tuning.chip = resources.getInt("ScoreForChip");
    g_tuning.jewel = resources.getInt("ScoreForJewel");
    g_tuning.bonus = resources.getInt("ScoreForBonus");
    g_tuning.comboWeight = resources.getFloat("ComboWeight");
    g_tuning.loaded = true;
}

CScorer::CScorer(CBoard* board) : board_(board) {
    BeginEvent();
}

// Only the displayed value takes a second to rise; the listeners and the profile get the full
// points at once. A listener must not add or remove listeners inside OnScore, because the loop
// walks the vector itself.
void CScorer::AddScore(int32_t points, int32_t source) {
    score.Add(points, 0, 1.0f);
    for (CScorerListener* listener : listeners) listener->OnScore(points, source);
    CPlayerProfile::getInstance().statistics.totalScoreCount += static_cast<uint64_t>(points);
}

void CScorer::RemoveListener(CScorerListener* listener) {
    std::erase(listeners, listener);
}

void CScorer::ResetScore() {
    score.ClearPending();
    score.value = 0;
}

void CScorer::Reset() {
    BeginEvent();
    extraScorePerChip = 0;
    comboCount = 0;
    bonusStreak = 0;
    eventTimes.clear();
}

// comboCount, bonusStreak, eventTimes and sizeAdjust are left alone because they reach across
// events.
void CScorer::BeginEvent() {
    doubleMatch = false;
    chips = 0;
    bonuses = 0;
    crystals = 0;
    matchLength = 0;
    multiplier = 1;
    multiplierShown = false;
    extraScorePerChip = 0;
}

void CScorer::PushEventTime(float t) {
    eventTimes.push_back(t);
    // Bounds the history: at 1001 entries the oldest 500 go and 501 remain.
    if (eventTimes.size() >= 1001) eventTimes.erase(eventTimes.begin(), eventTimes.begin() + eventTimes.size() / 2);
}

// Walks back from the newest time and stops at the first one outside the window, so times must be
// pushed in rising order. For 1, 3, 4, 5 with t = 5 and a window of 2, the result is 3.
int32_t CScorer::CountEventsWithin(float t, float window) const {
    int32_t n = 0;
    for (auto it = eventTimes.rbegin(); it != eventTimes.rend() && t - *it <= window; ++it) ++n;
    return n;
}

// Measures from the newest event, not from the board's present clock.
int32_t CScorer::CountRecentEvents(float window) const {
    return eventTimes.empty() ? 0 : CountEventsWithin(eventTimes.back(), window);
}

void CScorer::Evaluate(int32_t& points, int32_t& sizeClass, std::u16string& textA, std::u16string& textB,
                       std::u16string& textC, std::u16string& textD) {
    const ScoreTuning& tune = tuning();
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    textA.clear();
    textB.clear();
    textC.clear();
    textD.clear();
    points = 0;
    sizeClass = 0;
    // Without a board there is no frenzy, the event time is 0 and the crystal multiplier stays 1.
    const int32_t frenzyLevel = board_ ? board_->sand.GetFrenzyLevel() : 0;
    const float frenzy = frenzyLevel == 1 ? 2.0f : frenzyLevel == 2 ? 3.0f : 1.0f;

    int64_t base = 0;
    // Stays 0 for a single chip, so only matches earn a combo.
    float comboFactor = 0;
    if (matchLength != 0) {
        // Three chips count as one match, five as three, and fewer than three still as one.
        const int32_t f = std::max(1, chips - 2);
        base = int64_t{bonuses} * tune.bonus + int64_t{f} * tune.match3;
        record.matchScore += int64_t{f} * tune.match3;
        record.bonusScore += int64_t{bonuses} * tune.bonus;
        // The first match of a cascade adds nothing, so comboCount must already be at least 1
        // here; 0 would make the factor negative.
        comboFactor = static_cast<float>(comboCount - 1) * tune.comboWeight;
        bonusStreak = bonuses != 0 ? bonusStreak + 1 : 0;
        PushEventTime(board_ ? board_->clock : 0.0f);
    } else {
        base = int64_t{bonuses} * tune.bonus + tune.chip;
        base += int64_t{extraScorePerChip} * chips;
        record.chipScore += int64_t{chips} * tune.chip;
        record.bonusScore += int64_t{bonuses} * tune.bonus;
    }

    const char* praise = nullptr;
    // The first case that fits wins, so the order is the priority. Clearing the history, like
    // zeroing the streak below, keeps the same events from being praised twice.
    if (CountRecentEvents(2.0f) >= 5) {
        praise = "enjoy_five_match3_two_seconds";
        eventTimes.clear();
    } else if (bonusStreak >= 3) {
        bonusStreak = 0;
        praise = "enjoy_three_bonuses";
    } else if (matchLength == 7) {
        praise = "enjoy_seven";
    } else if (matchLength == 5) {
        praise = "enjoy_five";
    } else if (doubleMatch) {
        praise = "enjoy_double_match3";
    } else if (crystals == 2) {
        praise = "enjoy_two_crystals";
    } else if (crystals == 3) {
        praise = "enjoy_three_crystals";
    }
    int64_t praiseValue = 0;
    if (praise) {
        praiseValue = resources.getInt(std::string("score_value_for_") + praise);
        textB = kiln::LocaleManager::getInstance().getText(praise);
    }
    record.praiseScore += praiseValue;

    int64_t s = base + praiseValue;
    // The combo also covers the praise: base 100, praise 50 and a factor of 0.5 add 75, giving
    // 225.
    const auto combo = static_cast<int64_t>(static_cast<float>(s) * comboFactor);
    record.comboScore += combo;
    s += combo;

    int64_t crystalMultiplier = 1;
    // Uses the arrived count rather than the tube's step, which may lag by some frames. Twelve
    // crystals give 3, and from 35 on it stays at 8.
    if (CRoundMode* mode = board_ ? board_->GetRoundMode() : nullptr)
        if (const auto* jewels = dynamic_cast<const CJewelsElement*>(mode->GetElement("jewels")))
            crystalMultiplier = std::min(jewels->crystalCount.value / 5 + 1, 8);
    const bool forAll = resources.getInt("UseCrystalMultiplierForAllScore") != 0;

    const int64_t crystalPoints = int64_t{crystals} * tune.jewel;
    record.crystalScore += crystalPoints;
    // Either the whole score or only the crystal points get the crystal multiplier. Take s = 200,
    // crystal points 50, crystal multiplier 3, frenzy 2 and bonus multiplier 2: the first way
    // gives 250 * 2 * 2 * 3 = 3000, the second (200 + 150) * 2 * 2 = 1400.
    if (forAll) {
        s += crystalPoints;
    } else {
        s += crystalPoints * crystalMultiplier;
        record.crystalMultiplierExtra += (crystalMultiplier - 1) * crystalPoints;
    }

    const auto v = static_cast<int64_t>(static_cast<float>(s) * frenzy);
    const auto frenzyPart = static_cast<int64_t>((frenzy - 1.0f) * static_cast<float>(s));
    int64_t total = 0;
    if (forAll) {
        // Each extra is what its own factor gained with the others applied, so they overlap. In
        // the example above they are 2000, 1500 and 1500 for a total of 3000, and must not be
        // summed.
        record.crystalMultiplierExtra += (crystalMultiplier - 1) * multiplier * v;
        record.bonusMultiplierExtra += (multiplier - 1) * v * crystalMultiplier;
        record.frenzyExtra += frenzyPart * multiplier * crystalMultiplier;
        total = multiplier * v * crystalMultiplier;
    } else {
        record.bonusMultiplierExtra += (multiplier - 1) * v;
        record.frenzyExtra += frenzyPart * multiplier;
        total = multiplier * v;
    }
    points = static_cast<int32_t>(total);

    // The limits are exclusive: 1050 is still class 0. The adjustment can push the class above 2
    // but not below 0.
    sizeClass = points > 5050 ? 2 : points > 1050 ? 1 : 0;
    sizeClass = std::max(0, sizeClass + sizeAdjust);

    textA = format(praiseValue != 0 ? "+%i" : "%i", points);
    if (multiplierShown) {
        textC = format("%i", 0);
        textD = format("%i", multiplier);
        // Replaces the plain text, including the praise's plus sign; 1400 points with a multiplier
        // of 2 read "700x2=1400".
        textA = format("%ix%i=%i", multiplier != 0 ? points / multiplier : 0, multiplier, points);
    }
    // The adjustment holds for one event only.
    sizeAdjust = 0;
    // Comes last so that a match's combo count replaces the "0" set beside a shown multiplier.
    if (matchLength != 0) textC = format("%i", comboCount);
}
