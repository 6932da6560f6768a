#pragma once
// The quest mode: five paths ("alpha" ... "echo") of numbered steps, each step
// a round with its round mode, parameters and medal rewards; the prize for
// the whole quest; the temples where the good and the evil medallion hide;
// and the player's quest progress, which decides which steps are open.
//
// The definitions come from the document "game_quest_mod", read once at start;
// the progress is the "quest_progress" member of the profile's save document.
// The quest screens and the level results read and change the records
// directly. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/SettingValue.h"
#include "kiln/src/app/Singleton.h"

namespace Json {
class Value;
}

struct QuestStep {
    // Step status: closed (not playable), opened (playable, no medal), or a medal.
    static constexpr int kClosed = -1;
    static constexpr int kOpened = 0;
    static constexpr int kBronze = 1;
    static constexpr int kSilver = 2;
    static constexpr int kGold = 3;

    // The twelve medal rewards, in the order of their `params` attributes. The
    // base pair of a medal is paid on every win with it, the bonus pair once.
    enum Reward {
        BronzeBonusLightRings,
        BronzeBonusExp,
        BronzeBaseLightRings,
        BronzeBaseExp,
        SilverBonusLightRings,
        SilverBonusExp,
        SilverBaseLightRings,
        SilverBaseExp,
        GoldBonusLightRings,
        GoldBonusExp,
        GoldBaseLightRings,
        GoldBaseExp,
        RewardCount
    };
    static const char* const kRewardNames[RewardCount];

    int16_t number = 0;  // 1..n within its path
    int path = 0;        // 0 alpha .. 4 echo
    int status = kClosed;
    bool newOpen = false;  // just opened; the map consumes it
    std::string roundMode;
    int unlockType = 0;  // index into the unlock-type table
    float timerMedalGold = 60.0f;
    int timerMode = 0;
    uint64_t bestScore = 0;  // kept by the level results; cleared by a reset, not saved
    std::array<int, RewardCount> rewards{};
    SettingMap params;
};

class CQuestStore : public kiln::Singleton<CQuestStore> {
public:
    static constexpr int kPathCount = 5;

    CQuestStore() = default;

    // Appends the steps of the document and reads its win prize. Prints what
    // is wrong and answers false on a malformed document; steps read before
    // the fault stay.
    bool Load(const std::string& documentId);

    // The "quest_progress" member of the save document.
    void Save(Json::Value& root) const;
    void LoadProgress(const Json::Value& root);

    // Closes every step and clears the progress, places the medallions anew
    // and opens the first steps. The definitions (round modes, unlock types,
    // rewards, parameters), the current step and the win prize stay.
    void Reset();

    // Opens each closed step that may open (one step past each medalled
    // step; the first step of every path, bravo's only once alpha's step 2
    // has a medal and echo's only once delta's step 1 has one) and sets the
    // bit of every path whose last step has a medal in `completedPaths`.
    void UpdateStepStates();

    // "alpha" 0, "bravo" 1, "charlie" 2, "delta" 3, any other text 4.
    static int QuestIndexFromName(const std::string& name);
    // The name of a path index 0..4; "echo" for any other index.
    static const char* PathName(int path);
    // "closed", "opened", "bronze", "silver", "gold"; "closed" for any other status.
    static const char* StatusName(int status);
    // The status of a saved name; a missing or unknown name is a closed step.
    static int StatusFromName(const std::string& name);

    std::vector<QuestStep>& GetSteps() { return steps_; }
    const std::vector<QuestStep>& GetSteps() const { return steps_; }
    int GetStepCount() const { return static_cast<int>(steps_.size()); }
    QuestStep* FindStep(int path, int number);
    const QuestStep* FindStep(int path, int number) const;
    // The status of a step; -1 when there is no such step.
    int GetStepStatus(int path, int number) const;
    int CountQuestSteps(int path) const;
    // Steps with a medal.
    int CountCompletedSteps() const;
    int GetEvilMedallionPos() const { return evilMedallionPos; }

    int currentPath = 0;      // path of the step being played
    int16_t currentStep = 0;  // number of the step being played
    int totalTasksDone = 0;
    bool goodMedallionDiscovered = false;
    bool evilMedallionDiscovered = false;
    bool completedMedallionAnimationShowed = false;
    bool restartConfirmationShown = false;
    int finishAnimationsPlayed = 0;  // bit per path whose reveal was played
    int winPrizeCoins = 0;
    int winPrizeExperience = 0;
    int goodMedallionPos = 0;     // path 0, 2 or 4
    int evilMedallionPos = 1;     // path 1 or 3
    uint32_t completedPaths = 0;  // bit (1 << path) per finished path

private:
    std::vector<QuestStep> steps_;
};
