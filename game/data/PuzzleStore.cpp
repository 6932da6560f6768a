/*
 * Turns the puzzle document into stage records and keeps the player's progress inside those same
 * records. Load builds each stage, has its rewards sorted and ranked, and then copies rewards with
 * new names into one list shared by all stages. Definitions must be loaded before LoadProgress,
 * because saved values are matched by name against the records already there. Reset and
 * LoadProgress touch only progress and leave names, chances and levels as loaded. PickReward only
 * draws: it changes no count, so recording the win is left to the caller.
 */
#include "game/data/PuzzleStore.h"

#include <json/value.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "game/data/JsonFields.h"
#include "game/data/StoryStore.h"
#include "game/data/XmlDocument.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"

bool CPuzzleStore::Load(const std::string& documentId) {
    TiXmlDocument document;
    const TiXmlElement* root = openDocumentRoot(documentId, document);
    if (!root) return false;
    const TiXmlElement* firstStage = root->FirstChildElement("stage");
    if (!firstStage) {
        std::printf("FAILED: can't find any <stage>\n");
        return false;
    }
    for (const TiXmlElement* element = firstStage; element; element = element->NextSiblingElement("stage")) {
        // The stage stays local until the push at the end of the loop, so a fault in its levels or
        // rewards leaves no half-read stage behind.
        PuzzleStage stage;
        stage.name = textAttribute(element, "name");
        const TiXmlElement* firstLevel = element->FirstChildElement("level");
        if (!firstLevel) {
            std::printf("FAILED: can't find any <level>\n");
            return false;
        }
        for (const TiXmlElement* levelElement = firstLevel; levelElement;
             levelElement = levelElement->NextSiblingElement("level")) {
            PuzzleLevel level;
            level.name = textAttribute(levelElement, "name");
            if (const TiXmlElement* params = levelElement->FirstChildElement("params")) {
                level.roundMode = textAttribute(params, "roundmode");
                // A missing or non-numeric attribute leaves its target alone, so the zeros from
                // the record's initializers stay.
                params->QueryIntAttribute("roundmode_level", &level.roundModeLevel);
                level.unlockType = CStoryStore::FindUnlockType(textAttribute(params, "unlock_type"));
                params->QueryIntAttribute("common_light_rings", &level.commonLightRings);
                params->QueryIntAttribute("common_exp", &level.commonExp);
                applyTypedParams(params, level.params);
            }
            stage.levels.push_back(std::move(level));
        }
        const TiXmlElement* firstReward = element->FirstChildElement("reward");
        if (!firstReward) {
            std::printf("FAILED: can't find any <reward>\n");
            return false;
        }
        for (const TiXmlElement* rewardElement = firstReward; rewardElement;
             rewardElement = rewardElement->NextSiblingElement("reward")) {
            PuzzleReward reward;
            reward.name = textAttribute(rewardElement, "name");
            rewardElement->QueryIntAttribute("chance", &reward.chance);  // missing or not a number: 0
            stage.rewards.push_back(std::move(reward));
        }
        SortRewards(stage.rewards);
        // Must follow SortRewards, because the copy takes the rarity along. The search also sees
        // entries added a moment ago, so a name listed twice in one stage is entered once.
        for (const PuzzleReward& reward : stage.rewards) {
            const bool known = std::any_of(rewardList_.begin(), rewardList_.end(),
                                           [&](const PuzzleReward& entry) { return entry.name == reward.name; });
            if (!known) rewardList_.push_back(reward);
        }
        stages_.push_back(std::move(stage));
    }
    return true;
}

// An exchange sort, then one walk that raises the rarity at each new chance up to 2. Chances 20,
// 5, 10, 5, 40 become 5, 5, 10, 20, 40 with rarities 0, 0, 1, 2, 2.
void CPuzzleStore::SortRewards(std::vector<PuzzleReward>& rewards) {
    for (size_t i = 0; i < rewards.size(); ++i) {
        for (size_t j = i; j < rewards.size(); ++j) {
            if (rewards[i].chance > rewards[j].chance) std::swap(rewards[i], rewards[j]);
        }
    }
    int previousChance = 0;
    int rarity = 0;
    for (PuzzleReward& reward : rewards) {
        // Zero means that no chance has been taken yet. Rewards with chance 0 at the front
        // therefore use up no rarity step: 0, 5, 10 gives 0, 0, 1.
        if (previousChance == 0) previousChance = reward.chance;
        if (reward.chance != previousChance) {
            previousChance = reward.chance;
            rarity = std::min(rarity + 1, 2);
        }
        reward.rarity = rarity;
    }
}

// Lays the chances end to end and returns the reward whose stretch contains the draw. Chances 1,
// 3, 6 sum to 10: draw 0 gives the first, 1 to 3 the second, 4 to 9 the third. The 64-bit sum
// cannot overflow from adding int chances.
PuzzleReward CPuzzleStore::PickReward(const PuzzleStage& stage) const {
    int64_t sum = 0;
    for (const PuzzleReward& reward : stage.rewards) sum += std::max(reward.chance, 0);
    if (sum <= 0) {
        KILN_WARNING("CPuzzleStore::PickReward(): stage '%s' has no reward with a chance above 0\n",
                     stage.name.c_str());
        return PuzzleReward();
    }
    const int64_t draw = kiln::randomInt() % sum;
    int64_t total = 0;
    for (const PuzzleReward& reward : stage.rewards) {
        // Clamped exactly as in the sum above; otherwise the stretches would not add up to the
        // range of the draw. A clamped chance has an empty stretch and cannot match.
        const int chance = std::max(reward.chance, 0);
        if (total <= draw && draw < total + chance) return reward;
        total += chance;
    }
    return stage.rewards.back();
}

std::string CPuzzleStore::GetMechanicLabelKey(const PuzzleLevel& level) {
    return level.roundMode.empty() ? std::string() : "mech_" + level.roundMode;
}

std::string CPuzzleStore::GetStageName(int index) const {
    return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[static_cast<size_t>(index)].name
                                                                  : std::string();
}

// The reference points into stages_, so a later Load, which may move the vector, can invalidate
// it.
PuzzleStage& CPuzzleStore::FindStage(const std::string& name) {
    for (PuzzleStage& stage : stages_) {
        if (stage.name == name) return stage;
    }
    // Cleared on every miss, since callers get a writable reference and an earlier one may have
    // left values in it.
    emptyStage_ = PuzzleStage();
    return emptyStage_;
}

PuzzleLevel& CPuzzleStore::FindLevel(PuzzleStage& stage, const std::string& name) {
    for (PuzzleLevel& level : stage.levels) {
        if (level.name == name) return level;
    }
    emptyLevel_ = PuzzleLevel();
    return emptyLevel_;
}

void CPuzzleStore::Reset() {
    lastSelectedStage = 0;
    playingStage = 0;
    for (PuzzleStage& stage : stages_) stage.level = 0;
    for (PuzzleReward& reward : rewardList_) {
        reward.count = 0;
        // With nothing won yet, no reward may count as unseen.
        reward.viewed = true;
    }
}

void CPuzzleStore::Save(Json::Value& root) const {
    Json::Value puzzle(Json::objectValue);
    puzzle["lastSelectedStage"] = lastSelectedStage;
    // Stage and reward names share this one object.
    for (const PuzzleStage& stage : stages_) jsonfield::objectMember(puzzle, stage.name)["level"] = stage.level;
    for (const PuzzleReward& reward : rewardList_) {
        Json::Value& entry = jsonfield::objectMember(puzzle, reward.name);
        entry["count"] = reward.count;
        entry["viewed"] = reward.viewed;
    }
    // Assigned as a whole, so an older "puzzle" member is replaced and entries of names no longer
    // defined disappear.
    jsonfield::objectMember(root, "progress")["puzzle"] = std::move(puzzle);
}

// Looks up each known stage and reward by name, so the order in the document may change between
// saves. Saved names without a record are ignored, and playingStage keeps its value.
void CPuzzleStore::LoadProgress(const Json::Value& root) {
    const Json::Value& puzzle = jsonfield::member(jsonfield::member(root, "progress"), "puzzle");
    lastSelectedStage = jsonfield::readInt(puzzle, "lastSelectedStage", 0);
    for (PuzzleStage& stage : stages_)
        stage.level = jsonfield::readInt(jsonfield::member(puzzle, stage.name), "level", 0);
    for (PuzzleReward& reward : rewardList_) {
        const Json::Value& entry = jsonfield::member(puzzle, reward.name);
        reward.count = jsonfield::readInt(entry, "count", 0);
        reward.viewed = jsonfield::readBool(entry, "viewed", false);
    }
}
