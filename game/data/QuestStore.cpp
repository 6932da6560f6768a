/*
 * Holds the steps of all quest paths in one flat list and works out from the medals which steps
 * are open and which paths are finished. Load appends the definitions; Reset or LoadProgress then
 * sets the statuses, and both end in UpdateStepStates, which opens what has become reachable. That
 * pass compares neighbours, so the steps of a path must lie together in the list and in playing
 * order. Throughout, a status above 0 means a medal, while opened and closed do not count as done.
 */
#include "game/data/QuestStore.h"

#include <json/value.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/data/JsonFields.h"
#include "game/data/StoryStore.h"
#include "game/data/XmlDocument.h"
#include "kiln/src/app/Random.h"

// Attribute names in the order of QuestStep::rewards: Load stores the value of name i in
// rewards[i], so the two orders must change together.
const char* const QuestStep::kRewardNames[QuestStep::RewardCount] = {
    "bronze_bonus_light_rings", "bronze_bonus_exp", "bronze_base_light_rings", "bronze_base_exp",
    "silver_bonus_light_rings", "silver_bonus_exp", "silver_base_light_rings", "silver_base_exp",
    "gold_bonus_light_rings",   "gold_bonus_exp",   "gold_base_light_rings",   "gold_base_exp"};

namespace {

// The index is the path number used in steps, medallion positions and the bits of completedPaths;
// the names are also keys in the save.
constexpr const char* kPathNames[CQuestStore::kPathCount] = {"alpha", "bravo", "charlie", "delta", "echo"};
// Shifted by one against the status values: closed is -1 and reads entry 0, gold is 3 and reads
// entry 4.
constexpr const char* kStatusNames[] = {"closed", "opened", "bronze", "silver", "gold"};

}  // namespace

// Only the first four names are compared. "echo" is 4 because everything unmatched is, including
// an empty or unknown name.
int CQuestStore::QuestIndexFromName(const std::string& name) {
    for (int path = 0; path < 4; ++path) {
        if (name == kPathNames[path]) return path;
    }
    return 4;
}

const char* CQuestStore::PathName(int path) {
    return path >= 0 && path < kPathCount ? kPathNames[path] : kPathNames[4];
}

const char* CQuestStore::StatusName(int status) {
    return status >= QuestStep::kClosed && status <= QuestStep::kGold ? kStatusNames[status + 1] : kStatusNames[0];
}

int CQuestStore::StatusFromName(const std::string& name) {
    for (int status = QuestStep::kClosed; status <= QuestStep::kGold; ++status) {
        if (name == kStatusNames[status + 1]) return status;
    }
    // Every other text, and a missing one, is a gold medal.
    return QuestStep::kGold;
}

bool CQuestStore::Load(const std::string& documentId) {
    TiXmlDocument document;
    const TiXmlElement* root = openDocumentRoot(documentId, document);
    if (!root) return false;
    const TiXmlElement* prize = root->FirstChildElement("win_prize");
    if (!prize) {
        std::printf("FAILED: can't find any <win_prize>\n");
        return false;
    }
    // A missing attribute leaves the prize at the value it had before.
    prize->QueryIntAttribute("coins", &winPrizeCoins);
    prize->QueryIntAttribute("experience", &winPrizeExperience);

    const TiXmlElement* firstPath = root->FirstChildElement("path");
    if (!firstPath) {
        std::printf("FAILED: can't find any <path>\n");
        return false;
    }
    // Every element from the first path on is a path, and every element from
    // a path's first step on is a step.
    for (const TiXmlElement* path = firstPath; path; path = path->NextSiblingElement()) {
        const int pathIndex = QuestIndexFromName(textAttribute(path, "name"));
        const TiXmlElement* firstStep = path->FirstChildElement("step");
        if (!firstStep) {
            std::printf("FAILED: can't find any <level>\n");
            return false;
        }
        for (const TiXmlElement* element = firstStep; element; element = element->NextSiblingElement()) {
            QuestStep step;
            step.path = pathIndex;
            // A name without leading digits gives step number 0.
            step.number = static_cast<int16_t>(std::strtol(textAttribute(element, "name").c_str(), nullptr, 10));
            const TiXmlElement* params = element->FirstChildElement("params");
            if (!params) {
                std::printf("FAILED: can't find any <params>\n");
                return false;
            }
            step.roundMode = textAttribute(params, "roundmode");
            step.unlockType = CStoryStore::FindUnlockType(textAttribute(params, "unlock_type"));
            // The double only serves to test that the attribute exists and is numeric. The value
            // itself is parsed from the text straight to float and so is rounded once.
            double gold = 0.0;
            if (params->QueryDoubleAttribute("timer_medal_gold", &gold) == TIXML_SUCCESS)
                step.timerMedalGold = std::strtof(params->Attribute("timer_medal_gold"), nullptr);
            params->QueryIntAttribute("timer_mode", &step.timerMode);
            for (int reward = 0; reward < QuestStep::RewardCount; ++reward)
                params->QueryIntAttribute(QuestStep::kRewardNames[reward], &step.rewards[reward]);
            // The typed parameters of a step sit beside its params element.
            applyTypedParams(element, step.params);
            steps_.push_back(std::move(step));
        }
    }
    return true;
}

// Closes every step and lets UpdateStepStates open the first ones again, which also marks them as
// newly opened. completedPaths has to be cleared before that call, because the update only adds
// bits.
void CQuestStore::Reset() {
    for (QuestStep& step : steps_) {
        step.status = QuestStep::kClosed;
        step.newOpen = false;
        // The unlock types come from the document once: after the first
        // reset every step unlocks nothing.
        step.unlockType = 0;
        step.bestScore = 0;
    }
    totalTasksDone = 0;
    completedPaths = 0;
    finishAnimationsPlayed = 0;
    goodMedallionDiscovered = false;
    evilMedallionDiscovered = false;
    completedMedallionAnimationShowed = false;
    restartConfirmationShown = false;
    kiln::reseedRandomFromClock(static_cast<uint32_t>(std::time(nullptr)));
    // Medallion positions are path numbers. An even draw puts the good one on path 0, an odd one
    // on path 2; the evil one starts on path 1.
    goodMedallionPos = kiln::randomInt() % 2 == 0 ? 0 : 2;
    evilMedallionPos = 1;
    UpdateStepStates();
}

// One walk over the list, comparing each step with the one before it. A step opened here has
// status 0, not a medal, so the step after it stays closed: a medal on step 1 opens step 2 but not
// step 3.
void CQuestStore::UpdateStepStates() {
    if (steps_.empty()) return;
    // A path is finished when its last step has a medal and its number equals the path's step
    // count, which needs numbering from 1 without gaps. With 7 steps, a medal on step 7 of path 2
    // sets bit 2, value 4. The range test keeps the shift defined.
    const auto closesPath = [this](const QuestStep& last) {
        if (last.status > 0 && last.number == CountQuestSteps(last.path) && last.path >= 0 && last.path < 32)
            completedPaths |= 1u << last.path;
    };
    const auto hasMedal = [this](int path, int number) { return GetStepStatus(path, number) > 0; };

    for (size_t i = 0; i < steps_.size(); ++i) {
        QuestStep& step = steps_[i];
        size_t previous = i == 0 ? 0 : i - 1;
        // A new path begins here: the step before was the last of its path. Pointing previous at
        // the step itself makes the number comparison below recognise a first step, as it does for
        // index 0.
        if (steps_[previous].path != step.path) {
            closesPath(steps_[previous]);
            previous = i;
        }
        // Steps already opened or won are left alone, so newOpen is not raised again. This stands
        // after the path change so that finished paths are still noticed.
        if (step.status != QuestStep::kClosed) continue;
        bool open;
        if (step.number == steps_[previous].number) {
            // The first step of its path.
            if (step.path == 1)
                open = hasMedal(0, 2);
            else if (step.path == 4)
                open = hasMedal(3, 1);
            else
                open = true;
        } else {
            open = steps_[previous].status > 0;
        }
        if (open) {
            step.status = QuestStep::kOpened;
            step.newOpen = true;
        }
    }
    // No later step follows to reveal the end of the final path, so it is checked here.
    closesPath(steps_.back());
}

// Null when there is no such step. The pointer goes into steps_ and may dangle after another Load.
QuestStep* CQuestStore::FindStep(int path, int number) {
    for (QuestStep& step : steps_) {
        if (step.path == path && step.number == number) return &step;
    }
    return nullptr;
}

// Shares the search of the other overload; the cast is harmless because that search modifies
// nothing.
const QuestStep* CQuestStore::FindStep(int path, int number) const {
    return const_cast<CQuestStore*>(this)->FindStep(path, number);
}

int CQuestStore::GetStepStatus(int path, int number) const {
    const QuestStep* step = FindStep(path, number);
    return step ? step->status : QuestStep::kClosed;
}

int CQuestStore::CountQuestSteps(int path) const {
    int count = 0;
    for (const QuestStep& step : steps_) count += step.path == path;
    return count;
}

int CQuestStore::CountCompletedSteps() const {
    int count = 0;
    for (const QuestStep& step : steps_) count += step.status > 0;
    return count;
}

// Writes each step under its path name and number, for example quest_progress, "alpha", "2".
// bestScore and completedPaths are not written; the latter is rebuilt from the statuses on
// loading.
void CQuestStore::Save(Json::Value& root) const {
    Json::Value progress(Json::objectValue);
    for (const QuestStep& step : steps_) {
        Json::Value& entry = jsonfield::objectMember(jsonfield::objectMember(progress, PathName(step.path)),
                                                     std::to_string(step.number));
        entry["status"] = StatusName(step.status);
        entry["newOpen"] = step.newOpen;
    }
    // Any other position is left out, and LoadProgress then keeps the position it already has.
    if (goodMedallionPos == 0 || goodMedallionPos == 2 || goodMedallionPos == 4)
        progress["good_medallion_pos"] = PathName(goodMedallionPos);
    progress["evil_medallion_pos"] = evilMedallionPos == 1 ? "bravo" : "delta";
    progress["totalTasksDone"] = totalTasksDone;
    progress["goodMedallionDiscovered"] = goodMedallionDiscovered;
    progress["evilMedallionDiscovered"] = evilMedallionDiscovered;
    progress["finishAnimationsPlayed"] = finishAnimationsPlayed;
    progress["completedMedallionAnimationShowed"] = completedMedallionAnimationShowed;
    progress["restartConfirmationShown"] = restartConfirmationShown;
    // JsonCpp allows access by key only on an object or a null value, so a root of another kind is
    // replaced first.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root["quest_progress"] = std::move(progress);
}

// Lays saved progress over the loaded steps and expects a Reset before it: without a
// "quest_progress" member the current state simply stays, and old completedPaths bits are not
// cleared here.
void CQuestStore::LoadProgress(const Json::Value& root) {
    if (!root.isObject() || !root.isMember("quest_progress")) return;
    const Json::Value& progress = jsonfield::member(root, "quest_progress");
    for (QuestStep& step : steps_) {
        const Json::Value& entry =
            jsonfield::member(jsonfield::member(progress, PathName(step.path)), std::to_string(step.number));
        // A step with no saved status becomes gold through StatusFromName, which also applies to
        // steps added to the document after the save was made.
        step.status = StatusFromName(jsonfield::readString(entry, "status", ""));
        step.newOpen = jsonfield::readBool(entry, "newOpen", false);
    }
    const std::string good = jsonfield::readString(progress, "good_medallion_pos", "");
    if (good == "alpha")
        goodMedallionPos = 0;
    else if (good == "charlie")
        goodMedallionPos = 2;
    else if (good == "echo")
        goodMedallionPos = 4;
    // Every text but "bravo" means path 3, the counterpart of the two names Save writes.
    evilMedallionPos = jsonfield::readString(progress, "evil_medallion_pos", "") == "bravo" ? 1 : 3;
    totalTasksDone = jsonfield::readInt(progress, "totalTasksDone", 0);
    goodMedallionDiscovered = jsonfield::readBool(progress, "goodMedallionDiscovered", false);
    evilMedallionDiscovered = jsonfield::readBool(progress, "evilMedallionDiscovered", false);
    finishAnimationsPlayed = jsonfield::readInt(progress, "finishAnimationsPlayed", 0);
    completedMedallionAnimationShowed = jsonfield::readBool(progress, "completedMedallionAnimationShowed", false);
    restartConfirmationShown = jsonfield::readBool(progress, "restartConfirmationShown", false);
    // Runs last because it needs all statuses: it restores completedPaths and opens a step saved
    // as closed whose predecessor has a medal.
    UpdateStepStates();
}
