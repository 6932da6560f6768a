#pragma once
// The story mode: seven stages (one per totem colour), each with its levels,
// their round mode, parameters and medal rewards, and the player's progress
// through them.
//
// The definitions come from the story document of the profile's difficulty
// ("game_story_mod" or "game_story_mod_hard"):
//   <document>
//     <options unlockall="false"/>
//     <stage name="purple">
//       <level name="1">
//         <params roundmode="common" roundmode_level="1" unlock_type="dynamite_1"
//                 bronze_base_exp="60" ... gold_bonus_light_rings="40">
//           typed parameters of the level
//         </params>
//       </level>
//     </stage>
//   </document>
// The progress is the "story" member of the save document's "progress".

#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

#include "game/data/SettingValue.h"
#include "kiln/src/app/Singleton.h"

struct StoryLevel {
    std::string name;  // the level number in decimal, "1" to "14"
    std::string roundmode;
    int32_t roundmode_level = 0;
    int32_t unlockType = 0;  // index into the unlock-type table
    uint64_t bestResult = 0;
    int32_t bestTime = 0;
    int32_t state = -1;  // -1 never won, 0 won without a medal, 1 bronze, 2 silver, 3 gold
    int32_t previousState = -1;
    bool stateChanged = false;
    int32_t bronze_bonus_light_rings = 0;
    int32_t bronze_bonus_exp = 0;
    int32_t bronze_base_light_rings = 0;
    int32_t bronze_base_exp = 0;
    int32_t silver_bonus_light_rings = 0;
    int32_t silver_bonus_exp = 0;
    int32_t silver_base_light_rings = 0;
    int32_t silver_base_exp = 0;
    int32_t gold_bonus_light_rings = 0;
    int32_t gold_bonus_exp = 0;
    int32_t gold_base_light_rings = 0;
    int32_t gold_base_exp = 0;
    SettingMap params;
};

struct StoryStage {
    std::string name;  // a totem colour
    int32_t lastSelectedLevel = 0;
    bool newUnlockedLevel = false;
    std::vector<StoryLevel> levels;

    // No level of the stage is still locked (state -1).
    bool AllLevelsOpen() const;
};

class CStoryStore : public kiln::Singleton<CStoryStore> {
public:
    static constexpr int kUnlockTypeCount = 61;

    // Appends the stages of story document `documentId`; false (with a line on
    // the standard output) when the document is unusable or a stage has no
    // levels, keeping the stages read before.
    bool Load(const std::string& documentId);

    // Replaces the definitions with the story document of the difficulty. The
    // profile calls it whenever it is built or reloaded, with or without a
    // save file, so the stages always follow the current difficulty.
    bool LoadDefinitions(bool hardDifficulty);

    // Reloads the definitions of the difficulty, then reads the progress from
    // the save document's root object. Save writes it there.
    void LoadProgress(const Json::Value& root, bool hardDifficulty);
    void Save(Json::Value& root) const;

    // Progress back to a new player's; the definitions, the current level and
    // the unlock-all option stay.
    void Reset();

    std::vector<StoryStage>& GetStages() { return stages; }

    // The first stage or level of that exact name, else an empty record
    // (emptied again at every miss, so nothing written into it sticks).
    StoryStage& FindStage(const std::string& name);
    StoryLevel& FindLevel(StoryStage& stage, const std::string& name);

    // "unlock_green_1" ... "unlock_hint_4"; "none" for 0; empty outside 0..60.
    static std::string GetUnlockTypeName(int index);
    // The index of a short name ("green_1" is 1, "hint_4" is 60); 0 ("none")
    // for any other text.
    static int FindUnlockType(const std::string& shortName);

    // "story_level_label" with the stage and level numbers; the boss-fight
    // title while storyCurrentStage is below 0.
    std::u16string GetCurrentLevelLabel() const;
    // "story_level_label" with the numbers, then ". " and the title of the
    // current level's round mode.
    std::u16string GetLevelLabel();

    bool bossFightComplete = false;
    bool storyCompleted = false;
    bool storyShowCompleteAnimation = false;
    int32_t storyProgress = 0;      // stages completed, 0..7
    int32_t storyCurrentStage = 0;  // below 0: the boss fight
    int32_t currentLevel = 0;       // 0-based level index within the current stage
    uint32_t conversationsShowed = 0;
    uint32_t storyNewUnlockTotem = 0;
    uint32_t storyUnlockTotem = 0;
    bool unlockall = false;  // honoured only with the developer marker file
    std::vector<StoryStage> stages;

private:
    friend class kiln::Singleton<CStoryStore>;
    CStoryStore() = default;

    StoryStage emptyStage_;
    StoryLevel emptyLevel_;
};

// The colour of the stage numbered `stage`, from the resource ints
// "green_totem_progress", "white_totem_progress", "yellow_totem_progress",
// "red_totem_progress", "blue_totem_progress", "orange_totem_progress" in that
// order; "purple" when none of them holds the number.
std::string getTotemColourForStage(int stage);
