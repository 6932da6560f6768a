#pragma once
// The puzzle mode: stages, each a chain of levels (rounds with a round mode
// and parameters) and a set of rewards that finishing the stage hands out at
// random, weighted by chance; the list of every distinct reward with how
// often the player got it; and the player's puzzle progress.
//
// The definitions come from the document "game_puzzle_mod", read once at
// start; the progress is the "puzzle" member of the save document's
// "progress" object. The puzzle screens and the level results read and change
// the records directly. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "game/data/SettingValue.h"
#include "kiln/src/app/Singleton.h"

namespace Json {
class Value;
}

struct PuzzleLevel {
    std::string name;  // the level number in decimal, "1", "2", ...
    std::string roundMode;
    int roundModeLevel = 0;
    int unlockType = 0;  // index into the unlock-type table
    int commonLightRings = 0;
    int commonExp = 0;
    SettingMap params;
};

// A reward of a stage (name, rarity, chance) or an entry of the store's reward
// list (name, rarity and chance of the first stage that lists it, count,
// viewed).
struct PuzzleReward {
    std::string name;
    int rarity = 0;       // 0 rarest chance of its stage, 1 the next, 2 every other
    int chance = 0;       // weight of the reward in its stage's draw
    int count = 0;        // reward list: how often the player got it
    bool viewed = false;  // reward list: false while the player has not seen it
};

struct PuzzleStage {
    std::string name;
    int level = 0;  // levels passed; the next is the level named level + 1
    std::vector<PuzzleLevel> levels;
    std::vector<PuzzleReward> rewards;  // ascending chance, with their rarity
};

class CPuzzleStore : public kiln::Singleton<CPuzzleStore> {
public:
    CPuzzleStore() = default;

    // Appends the stages of the document. Prints what is wrong and answers
    // false on a malformed document; stages read before the fault stay.
    bool Load(const std::string& documentId);

    // The "puzzle" member of the save document's "progress" object.
    void Save(Json::Value& root) const;
    void LoadProgress(const Json::Value& root);

    // Clears the progress: no stage passed, every reward got 0 times and seen.
    void Reset();

    // The name of the stage at `index`; the empty text for a bad index.
    std::string GetStageName(int index) const;
    // The first stage or level with that exact name, else the empty record.
    PuzzleStage& FindStage(const std::string& name);
    PuzzleLevel& FindLevel(PuzzleStage& stage, const std::string& name);

    // One reward of the stage drawn by chance from the engine's generator. A
    // chance of 0 or less never wins; a stage without any positive chance
    // gives the empty reward (empty name) and a log line.
    PuzzleReward PickReward(const PuzzleStage& stage) const;

    // The locale key of the level's round mode: "mech_" and the round-mode
    // name ("ice" gives "mech_ice"); the empty text for a level without one.
    static std::string GetMechanicLabelKey(const PuzzleLevel& level);

    // Puts a stage's rewards in ascending order of chance (ties keep the
    // order of the exchange walk) and gives them their rarity.
    static void SortRewards(std::vector<PuzzleReward>& rewards);

    std::vector<PuzzleStage>& GetStages() { return stages_; }
    const std::vector<PuzzleStage>& GetStages() const { return stages_; }
    std::vector<PuzzleReward>& GetRewardList() { return rewardList_; }
    const std::vector<PuzzleReward>& GetRewardList() const { return rewardList_; }

    int lastSelectedStage = 0;
    int playingStage = 0;  // stage of the round being played; not saved

private:
    std::vector<PuzzleStage> stages_;
    std::vector<PuzzleReward> rewardList_;  // one per distinct name, by first appearance
    PuzzleStage emptyStage_;
    PuzzleLevel emptyLevel_;
};
