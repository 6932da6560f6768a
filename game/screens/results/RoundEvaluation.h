#pragma once
// What the evaluation of a finished round decided: the medal, the pay, the
// unlock, which buttons the level results offer, the badges of newly met
// mechanics and the quest tasks to show. `evaluateRound` writes the round
// into the profile and the stores and saves the profile; the level results
// screen only shows what it decided.

#include <array>
#include <cstdint>
#include <string>

namespace kiln {
class TextObject;
}

// The seven mechanic badges, in the order of `RoundEvaluation::badgePending`.
enum MechanicBadge {
    BadgeDudodaruvo = 0,
    BadgeSpring = 1,
    BadgeIce = 2,
    BadgeCatchTheFrog = 3,
    BadgeArcheology = 4,
    BadgeThreeMechanics = 5,  // the boss fight opens three mechanics
    BadgeQuest = 6,           // the boss fight opens the quests
    kMechanicBadgeCount = 7
};

struct RoundEvaluation {
    RoundEvaluation() = default;
    // Releases the overlay texts.
    ~RoundEvaluation();
    RoundEvaluation(const RoundEvaluation&) = delete;
    RoundEvaluation& operator=(const RoundEvaluation&) = delete;

    // True from the evaluation until the results have pushed the badges.
    bool evaluated = false;
    // The round completed its story stage.
    bool stageCompleted = false;
    // 3 gold, 2 silver, 1 bronze, 0 won without a medal, -1 none decided.
    int32_t medal = 0;
    uint64_t expBefore = 0;  // the profile's experience before the round
    int64_t expGained = 0;   // a negative reward lowers the experience
    // The experience after the round's reward.
    uint64_t expAfter() const { return expBefore + static_cast<uint64_t>(expGained); }
    int32_t ringsGained = 0;
    uint64_t score = 0;
    float timeShown = 0;  // the round time shown when `showTime`
    bool showTime = false;
    std::u16string unlockText;  // "none" until decided; empty: no unlock row
    int32_t unlockType = 0;     // 0 none, 1..60 a shop upgrade level
    bool nextEnabled = false;
    bool replayEnabled = false;
    bool shopEnabled = false;
    bool rankChanged = false;
    std::array<bool, kMechanicBadgeCount> badgePending{};
    // Quest rounds: the three tasks and whether each was done.
    std::array<std::u16string, 3> taskTexts;
    std::array<bool, 3> taskDone{};
    // The developer statistics overlay (owned references); null unless it is
    // turned on.
    kiln::TextObject* debugLabels = nullptr;
    kiln::TextObject* debugValues = nullptr;
};

// Evaluates the round held in the profile's round record for the profile's
// game kind and mechanics name: writes medals, pay, progress, unlocks,
// statistics and achievement counters, then saves the profile.
void evaluateRound(RoundEvaluation& result);

// Raises the shop upgrade that unlock type 1..60 names to its level; any
// other type does nothing.
void grantUnlock(int32_t unlockType);

// The developer "new level": adds the span of the player's current rank to
// the experience and sets the temple level; the profile is not saved.
void applyExperience(RoundEvaluation& result);

// The shop item (CPlayerProfile::Item) and level that unlock type 1..60
// opens; false for any other type.
bool unlockTypeTarget(int32_t unlockType, int& item, int& level);
