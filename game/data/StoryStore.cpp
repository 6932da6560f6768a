#include "game/data/StoryStore.h"

#include <array>
#include <cstdio>

#include <tinyxml.h>

#include "game/data/JsonFields.h"
#include "game/data/Services.h"
#include "game/data/XmlDocument.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/Text.h"

namespace {

// The upgrade items of the unlock types, four levels each; "lighting" is the
// table's own spelling.
constexpr std::array<const char*, 15> kUnlockItems = {"green",     "purple",    "white",    "yellow",     "red",
                                                      "blue",      "orange",    "dynamite", "crystal",    "onecolor",
                                                      "supermode", "extratime", "lighting", "multiplier", "hint"};

std::string shortUnlockName(int index) {
    const int item = (index - 1) / 4;
    const int level = (index - 1) % 4 + 1;
    return std::string(kUnlockItems[item]) + "_" + std::to_string(level);
}

struct RewardField {
    const char* name;
    int32_t StoryLevel::*field;
};

constexpr std::array<RewardField, 12> kRewards = {{
    {"bronze_bonus_light_rings", &StoryLevel::bronze_bonus_light_rings},
    {"bronze_bonus_exp", &StoryLevel::bronze_bonus_exp},
    {"bronze_base_light_rings", &StoryLevel::bronze_base_light_rings},
    {"bronze_base_exp", &StoryLevel::bronze_base_exp},
    {"silver_bonus_light_rings", &StoryLevel::silver_bonus_light_rings},
    {"silver_bonus_exp", &StoryLevel::silver_bonus_exp},
    {"silver_base_light_rings", &StoryLevel::silver_base_light_rings},
    {"silver_base_exp", &StoryLevel::silver_base_exp},
    {"gold_bonus_light_rings", &StoryLevel::gold_bonus_light_rings},
    {"gold_bonus_exp", &StoryLevel::gold_bonus_exp},
    {"gold_base_light_rings", &StoryLevel::gold_base_light_rings},
    {"gold_base_exp", &StoryLevel::gold_base_exp},
}};

void readLevelParams(const TiXmlElement* params, StoryLevel& level) {
    level.roundmode = textAttribute(params, "roundmode");
    level.roundmode_level = intAttribute(params, "roundmode_level", 0);
    for (const RewardField& reward : kRewards) level.*reward.field = intAttribute(params, reward.name, 0);
    const char* unlock = params->Attribute("unlock_type");
    level.unlockType = unlock ? CStoryStore::FindUnlockType(unlock) : 0;
    applyTypedParams(params, level.params);
}

// Replaces the first `tag` in `text` by `value`.
void replaceFirst(std::u16string& text, std::u16string_view tag, long long value) {
    const size_t at = text.find(tag);
    if (at != std::u16string::npos) text.replace(at, tag.size(), kiln::utf8ToWide(std::to_string(value)));
}

}  // namespace

bool StoryStage::AllLevelsOpen() const {
    for (const StoryLevel& level : levels)
        if (level.state == -1) return false;
    return true;
}

std::string CStoryStore::GetUnlockTypeName(int index) {
    if (index == 0) return "none";
    if (index < 0 || index >= kUnlockTypeCount) return std::string();
    return "unlock_" + shortUnlockName(index);
}

int CStoryStore::FindUnlockType(const std::string& shortName) {
    for (int index = 1; index < kUnlockTypeCount; ++index)
        if (shortUnlockName(index) == shortName) return index;
    return 0;
}

bool CStoryStore::Load(const std::string& documentId) {
    TiXmlDocument doc;
    const TiXmlElement* root = openDocumentRoot(documentId, doc);
    if (!root) return false;

    const TiXmlElement* options = root->FirstChildElement("options");
    if (!options) {
        std::fputs("FAILED: can't find <options>\n", stdout);
        return false;
    }
    const char* unlockAllText = options->Attribute("unlockall");
    unlockall = unlockAllText && std::string(unlockAllText) == "true" && kiln::isMarkerFilePresent();

    const TiXmlElement* stageElement = root->FirstChildElement("stage");
    if (!stageElement) {
        std::fputs("FAILED: can't find any <stage>\n", stdout);
        return false;
    }
    for (; stageElement; stageElement = stageElement->NextSiblingElement("stage")) {
        StoryStage stage;
        stage.name = textAttribute(stageElement, "name");
        const TiXmlElement* levelElement = stageElement->FirstChildElement("level");
        if (!levelElement) {
            std::fputs("FAILED: can't find any <level>\n", stdout);
            return false;
        }
        for (; levelElement; levelElement = levelElement->NextSiblingElement("level")) {
            StoryLevel level;
            level.name = textAttribute(levelElement, "name");
            if (const TiXmlElement* params = levelElement->FirstChildElement("params")) readLevelParams(params, level);
            stage.levels.push_back(std::move(level));
        }
        stages.push_back(std::move(stage));
    }
    return true;
}

bool CStoryStore::LoadDefinitions(bool hardDifficulty) {
    stages.clear();
    return Load(hardDifficulty ? "game_story_mod_hard" : "game_story_mod");
}

void CStoryStore::LoadProgress(const Json::Value& root, bool hardDifficulty) {
    LoadDefinitions(hardDifficulty);

    using namespace jsonfield;
    const Json::Value& story = member(member(root, "progress"), "story");
    bossFightComplete = readBool(story, "bossFightComplete", false);
    storyCompleted = readBool(story, "storyCompleted", false);
    storyShowCompleteAnimation = readBool(story, "storyShowCompleteAnimation", false);
    storyProgress = readInt(story, "storyProgress", 0);
    storyCurrentStage = readInt(story, "storyCurrentStage", 0);
    storyNewUnlockTotem = readUInt(story, "storyNewUnlockTotem", 0);
    storyUnlockTotem = readUInt(story, "storyUnlockTotem", 0);
    conversationsShowed = readUInt(story, "conversationsShowed", 0);

    for (StoryStage& stage : stages) {
        const Json::Value& savedStage = member(story, stage.name.c_str());
        stage.lastSelectedLevel = readInt(savedStage, "lastSelectedLevel", 0);
        stage.newUnlockedLevel = readBool(savedStage, "newUnlockedLevel", false);
        for (StoryLevel& level : stage.levels) {
            const Json::Value& savedLevel = member(savedStage, level.name.c_str());
            level.bestResult = readUInt64(savedLevel, "bestResult", 0);
            level.bestTime = readInt(savedLevel, "bestTime", 0);
            level.state = readInt(savedLevel, "state", level.state);
        }
    }
}

void CStoryStore::Save(Json::Value& root) const {
    Json::Value story(Json::objectValue);
    story["bossFightComplete"] = bossFightComplete;
    story["storyCompleted"] = storyCompleted;
    story["storyShowCompleteAnimation"] = storyShowCompleteAnimation;
    story["storyProgress"] = storyProgress;
    story["storyCurrentStage"] = storyCurrentStage;
    story["storyNewUnlockTotem"] = Json::UInt(storyNewUnlockTotem);
    story["storyUnlockTotem"] = Json::UInt(storyUnlockTotem);
    story["conversationsShowed"] = Json::UInt(conversationsShowed);
    for (const StoryStage& stage : stages) {
        Json::Value& savedStage = jsonfield::objectMember(story, stage.name.c_str());
        savedStage["lastSelectedLevel"] = stage.lastSelectedLevel;
        savedStage["newUnlockedLevel"] = stage.newUnlockedLevel;
        for (const StoryLevel& level : stage.levels) {
            Json::Value& savedLevel = jsonfield::objectMember(savedStage, level.name.c_str());
            savedLevel["bestResult"] = Json::UInt64(level.bestResult);
            savedLevel["bestTime"] = level.bestTime;
            savedLevel["state"] = level.state;
        }
    }
    jsonfield::objectMember(root, "progress")["story"] = std::move(story);
}

void CStoryStore::Reset() {
    bossFightComplete = false;
    storyCompleted = false;
    storyShowCompleteAnimation = false;
    storyProgress = 0;
    storyCurrentStage = 0;
    conversationsShowed = 0;
    storyNewUnlockTotem = 0;
    storyUnlockTotem = 0;
    for (StoryStage& stage : stages) {
        stage.lastSelectedLevel = 0;
        stage.newUnlockedLevel = false;
        for (StoryLevel& level : stage.levels) {
            level.bestResult = 0;
            level.bestTime = 0;
            level.state = -1;
            level.previousState = -1;
            level.stateChanged = false;
        }
    }
}

StoryStage& CStoryStore::FindStage(const std::string& name) {
    for (StoryStage& stage : stages)
        if (stage.name == name) return stage;
    emptyStage_ = StoryStage();
    return emptyStage_;
}

StoryLevel& CStoryStore::FindLevel(StoryStage& stage, const std::string& name) {
    for (StoryLevel& level : stage.levels)
        if (level.name == name) return level;
    emptyLevel_ = StoryLevel();
    return emptyLevel_;
}

std::u16string CStoryStore::GetCurrentLevelLabel() const {
    if (storyCurrentStage < 0) return localeText("mech_boss_fight");
    std::u16string label = localeText("story_level_label");
    replaceFirst(label, u"%param%", static_cast<long long>(storyCurrentStage) + 1);
    replaceFirst(label, u"%param1%", static_cast<long long>(currentLevel) + 1);
    return label;
}

std::u16string CStoryStore::GetLevelLabel() {
    std::u16string label = localeText("story_level_label");
    replaceFirst(label, u"%param%", static_cast<long long>(storyCurrentStage) + 1);
    replaceFirst(label, u"%param1%", static_cast<long long>(currentLevel) + 1);
    StoryStage& stage = FindStage(getTotemColourForStage(storyCurrentStage));
    const StoryLevel& level = FindLevel(stage, std::to_string(static_cast<long long>(currentLevel) + 1));
    return label + u". " + localeText("mech_" + level.roundmode);
}

std::string getTotemColourForStage(int stage) {
    static const char* const kColours[] = {"green", "white", "yellow", "red", "blue", "orange"};
    for (const char* colour : kColours)
        if (resourceInt(std::string(colour) + "_totem_progress") == stage) return colour;
    return "purple";
}
