#include "game/data/PlayerProfile.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "game/data/JsonFields.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "game/data/Services.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/app/SaveFolder.h"

namespace {

CPlayerProfile* g_current = nullptr;
LargeMemoryQuery g_largeMemory;

constexpr std::array<const char*, CPlayerProfile::ItemCount> kItemNames = {
    "blue",     "green",    "orange",    "purple",    "red",       "white",      "yellow", "dynamite",
    "crystals", "onecolor", "supermode", "extratime", "lightning", "multiplier", "hint"};

// The plain members of the document, each with the value a missing member reads as.
struct BoolMember {
    const char* key;
    bool CPlayerProfile::*field;
    bool missing;
};
constexpr BoolMember kBoolMembers[] = {
    {"is_default_profile", &CPlayerProfile::is_default_profile, false},
    {"nameNotApproved", &CPlayerProfile::nameNotApproved, false},
    {"difficultuHard", &CPlayerProfile::difficultuHard, false},
    {"fullscreen", &CPlayerProfile::fullscreen, false},
    {"systemCursor", &CPlayerProfile::systemCursor, false},
    {"questLocked", &CPlayerProfile::questLocked, true},
    {"puzzleLocked", &CPlayerProfile::puzzleLocked, true},
    {"questUnlockAnimFinished", &CPlayerProfile::questUnlockAnimFinished, false},
    {"puzzleUnlockAnimFinished", &CPlayerProfile::puzzleUnlockAnimFinished, false},
    {"replayAnimationShown", &CPlayerProfile::replayAnimationShown, false},
    {"problemWithMemory", &CPlayerProfile::problemWithMemory, false},
    {"storyLockSpring", &CPlayerProfile::storyLockSpring, false},
    {"storyLockIce", &CPlayerProfile::storyLockIce, false},
    {"storyLockDudodaruvo", &CPlayerProfile::storyLockDudodaruvo, false},
    {"storyLockCatchTheFrog", &CPlayerProfile::storyLockCatchTheFrog, false},
    {"storyLockArcheology", &CPlayerProfile::storyLockArcheology, false},
    {"storyLock3Mechanics", &CPlayerProfile::storyLock3Mechanics, false},
    {"storyLockQuest", &CPlayerProfile::storyLockQuest, false},
};

struct IntMember {
    const char* key;
    int32_t CPlayerProfile::*field;
};
constexpr IntMember kIntMembers[] = {
    {"zigguratLevel", &CPlayerProfile::zigguratLevel},       {"fenceLevel", &CPlayerProfile::fenceLevel},
    {"decorationsLevel", &CPlayerProfile::decorationsLevel}, {"auraLevel", &CPlayerProfile::auraLevel},
    {"launchCount", &CPlayerProfile::launchCount},           {"timeGPUTest", &CPlayerProfile::timeGPUTest},
};

struct UInt64Member {
    const char* key;
    uint64_t CPlayerProfile::*field;
};
constexpr UInt64Member kUInt64Members[] = {
    {"experience", &CPlayerProfile::experience},
    {"light_rings", &CPlayerProfile::light_rings},
};

struct StatUInt32 {
    const char* key;
    uint32_t ProfileStatistics::*field;
};
constexpr StatUInt32 kStatUInt32[] = {
    {"goldReward", &ProfileStatistics::goldReward},
    {"silverReward", &ProfileStatistics::silverReward},
    {"bronzeReward", &ProfileStatistics::bronzeReward},
};

struct StatUInt64 {
    const char* key;
    uint64_t ProfileStatistics::*field;
};
constexpr StatUInt64 kStatUInt64[] = {
    {"totalScoreCount", &ProfileStatistics::totalScoreCount},
    {"totalStoryScore", &ProfileStatistics::totalStoryScore},
    {"totalStoryCoins", &ProfileStatistics::totalStoryCoins},
    {"levelCrystalCount", &ProfileStatistics::levelCrystalCount},
    {"totalCrystalCount", &ProfileStatistics::totalCrystalCount},
    {"levelChipsCount", &ProfileStatistics::levelChipsCount},
    {"totalChipsCount", &ProfileStatistics::totalChipsCount},
    {"levelTotemCount", &ProfileStatistics::levelTotemCount},
    {"totalTotemCount", &ProfileStatistics::totalTotemCount},
    {"levelBonusCount", &ProfileStatistics::levelBonusCount},
    {"totalBonusCount", &ProfileStatistics::totalBonusCount},
    {"levelFrenzyCount", &ProfileStatistics::levelFrenzyCount},
    {"totalFrenzyCount", &ProfileStatistics::totalFrenzyCount},
};

// The members the stores own; the profile only checks that each is an object.
struct StorePart {
    const char* parent;  // null: the root
    const char* key;
};
constexpr StorePart kStoreParts[] = {
    {"progress", "story"}, {nullptr, "quest_progress"}, {"progress", "puzzle"}, {"progress", "tutorial"}};

// Reads members through the never-throwing readers and notes the first one
// present with a kind that does not convert (a text where a number belongs, a
// negative experience, an array where an object belongs). Each reader is asked
// with two different fallbacks: answers that differ mean it fell back.
// Reads members as the JSON library converts them; the first member it
// cannot convert is kept, and the load then counts the document as damaged.
class CheckedReader {
public:
    bool failed() const { return !wrongMember_.empty(); }
    const std::string& wrongMember() const { return wrongMember_; }

    template <typename T>
    T read(const Json::Value& object, const char* key, T missing, std::optional<T> (*converter)(const Json::Value&)) {
        const Json::Value* value = jsonfield::find(object, key);
        if (!value) return missing;
        if (std::optional<T> converted = converter(*value)) return *converted;
        note(key);
        return missing;
    }

    bool readBool(const Json::Value& o, const char* key, bool missing) {
        return read(o, key, missing, jsonfield::convertBool);
    }
    int32_t readInt(const Json::Value& o, const char* key, int32_t missing) {
        return read(o, key, missing, jsonfield::convertInt);
    }
    uint32_t readUInt(const Json::Value& o, const char* key, uint32_t missing) {
        return read(o, key, missing, jsonfield::convertUInt);
    }
    uint64_t readUInt64(const Json::Value& o, const char* key, uint64_t missing) {
        return read(o, key, missing, jsonfield::convertUInt64);
    }
    double readDouble(const Json::Value& o, const char* key, double missing) {
        return read(o, key, missing, jsonfield::convertDouble);
    }
    std::string readString(const Json::Value& o, const char* key, const std::string& missing) {
        return read(o, key, missing, jsonfield::convertString);
    }
    int16_t readShort(const Json::Value& o, const char* key) {
        const int32_t v = readInt(o, key, 0);
        return static_cast<int16_t>(
            std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    }
    // An object member; a null value when missing. The library cannot look
    // members up in any other kind.
    const Json::Value& object(const Json::Value& o, const char* key) {
        const Json::Value& v = jsonfield::member(o, key);
        if (!v.isNull() && !v.isObject()) note(key);
        return v;
    }

private:
    void note(const char* key) {
        if (wrongMember_.empty()) wrongMember_ = key;
    }
    std::string wrongMember_;
};

float clampVolume(double volume) {
    if (!(volume > 0.0)) return 0.0f;
    if (volume > 1.0) return 1.0f;
    return static_cast<float>(volume);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const char* CPlayerProfile::ItemName(int item) {
    return item >= 0 && item < ItemCount ? kItemNames[static_cast<size_t>(item)] : nullptr;
}

CPlayerProfile::CPlayerProfile(int16_t slotNumber) {
    // Current before anything loads: the stores may ask for the profile.
    g_current = this;
    corrupted = false;
    is_default_profile = false;
    fileVersion = 0.0f;
    slot = slotNumber;
    name = localeText("default_name");
    nameNotApproved = true;
    difficultuHard = false;
    saveFolder = kiln::getSaveFolder();
    timeGPUTest = 0;
    launchCount = 0;
    quality.clear();
    mechanicsName.clear();
    ReadRankTable();
    for (int i = 0; i < CAchievementCounter::kKindCount; ++i) achievements[static_cast<size_t>(i)].kind = i;
    ResetToDefaults();
    Load();
    replayAnimationShown = false;
}

CPlayerProfile::~CPlayerProfile() {
    if (!corrupted && !saveFileDeleted) Save();
    if (g_current == this) g_current = nullptr;
}

CPlayerProfile& CPlayerProfile::getInstance(int16_t slotNumber) {
    if (!g_current) {
        if (slotNumber < 0 || slotNumber >= kSlotCount) {
            KILN_WARNING("CPlayerProfile::getInstance() No slot %d; using slot 0\n", slotNumber);
            slotNumber = 0;
        }
        // Registers itself as the current profile, which owns it from then on (freed by release()).
        new CPlayerProfile(slotNumber);
    }
    return *g_current;
}

CPlayerProfile* CPlayerProfile::SelectSlot(int slotNumber) {
    if (slotNumber < 0 || slotNumber >= kSlotCount) return nullptr;
    if (g_current && g_current->slot == slotNumber) return g_current;
    release();
    return &getInstance(static_cast<int16_t>(slotNumber));
}

void CPlayerProfile::release() {
    delete g_current;
    g_current = nullptr;
}

std::string CPlayerProfile::SaveFilePath(int slotNumber) {
    return savefile::slotPath(kiln::getSaveFolder(), slotNumber);
}

bool CPlayerProfile::SaveFileExists(int slotNumber) {
    return slotNumber >= 0 && slotNumber < kSlotCount && kiln::fileExists(SaveFilePath(slotNumber));
}

void CPlayerProfile::ResetToDefaults() {
    statistics = ProfileStatistics();
    gameKind = GameOther;
    name = localeText("default_name");
    sound_volume = 1.0f;
    music_volume = 0.7f;
    fullscreen = true;
    systemCursor = false;
    problemWithMemory = false;
    experience = 0;
    light_rings = 0;
    zigguratLevel = rankTable.empty() ? 0 : rankTable.front().zigguratLevel;
    questLocked = true;
    puzzleLocked = true;
    questUnlockAnimFinished = false;
    puzzleUnlockAnimFinished = false;
    fenceLevel = 0;
    decorationsLevel = 0;
    auraLevel = 0;
    storyLockSpring = storyLockIce = storyLockDudodaruvo = storyLockCatchTheFrog = true;
    storyLockArcheology = storyLock3Mechanics = storyLockQuest = true;
    itemLevels.fill(ItemLevel());
    for (CAchievementCounter& counter : achievements) counter.Reset();

    CStoryStore::getInstance().Reset();
    CQuestStore::getInstance().Reset();
    CPuzzleStore::getInstance().Reset();
    CTutorialFlags::getInstance().Reset();
}

Json::Value CPlayerProfile::BuildDocument() const {
    Json::Value root(Json::objectValue);
    root["version"] = static_cast<double>(savefile::kVersion);
    root["name"] = EncodeName(name);
    root["quality"] = quality;
    root["sound_volume"] = static_cast<double>(sound_volume);
    root["music_volume"] = static_cast<double>(music_volume);
    for (const BoolMember& m : kBoolMembers) root[m.key] = this->*m.field;
    for (const IntMember& m : kIntMembers) root[m.key] = this->*m.field;
    for (const UInt64Member& m : kUInt64Members) root[m.key] = Json::UInt64(this->*m.field);

    Json::Value& stats = root["statistics"] = Json::Value(Json::objectValue);
    stats["totalGameTime"] = static_cast<double>(statistics.totalGameTime);
    for (const StatUInt32& m : kStatUInt32) stats[m.key] = Json::UInt(statistics.*m.field);
    for (const StatUInt64& m : kStatUInt64) stats[m.key] = Json::UInt64(statistics.*m.field);

    Json::Value& progress = root["progress"] = Json::Value(Json::objectValue);
    for (int i = 0; i < ItemCount; ++i) {
        const ItemLevel& level = itemLevels[static_cast<size_t>(i)];
        Json::Value& saved = progress[i < kTotemCount ? "totems" : "bonuses"][kItemNames[static_cast<size_t>(i)]];
        saved["current_level"] = level.current_level;
        saved["max_level"] = level.max_level;
        saved["playUnlockAnimation"] = level.playUnlockAnimation;
    }

    Json::Value& counters = root["achievement"] = Json::Value(Json::objectValue);
    for (size_t i = 0; i < achievements.size(); ++i) {
        Json::Value& saved = counters[std::to_string(i)];
        saved["progress"] = achievements[i].count;
        saved["complete"] = achievements[i].complete;
    }

    CStoryStore::getInstance().Save(root);
    CQuestStore::getInstance().Save(root);
    CPuzzleStore::getInstance().Save(root);
    CTutorialFlags::getInstance().Save(root);
    return root;
}

bool CPlayerProfile::LoadDocument(const Json::Value& root) {
    ResetToDefaults();
    CheckedReader in;
    for (const StorePart& part : kStoreParts) in.object(part.parent ? in.object(root, part.parent) : root, part.key);

    is_default_profile = in.readBool(root, "is_default_profile", false);
    fileVersion = static_cast<float>(in.readDouble(root, "version", 0.0));
    const Json::Value& savedName = jsonfield::member(root, "name");
    const std::string hexName = in.readString(root, "name", std::string());
    // Documents before the current version held the name in another form.
    if (fileVersion >= savefile::kVersion && savedName.isString()) name = DecodeName(hexName);
    quality = in.readString(root, "quality", std::string());
    sound_volume = clampVolume(in.readDouble(root, "sound_volume", 0.0));
    music_volume = clampVolume(in.readDouble(root, "music_volume", 0.0));
    for (const BoolMember& m : kBoolMembers) this->*m.field = in.readBool(root, m.key, m.missing);
    for (const IntMember& m : kIntMembers) this->*m.field = in.readInt(root, m.key, 0);
    for (const UInt64Member& m : kUInt64Members) this->*m.field = in.readUInt64(root, m.key, 0);

    const Json::Value& stats = in.object(root, "statistics");
    statistics.totalGameTime = static_cast<float>(in.readDouble(stats, "totalGameTime", 0.0));
    for (const StatUInt32& m : kStatUInt32) statistics.*m.field = in.readUInt(stats, m.key, 0);
    for (const StatUInt64& m : kStatUInt64) statistics.*m.field = in.readUInt64(stats, m.key, 0);

    const Json::Value& progress = in.object(root, "progress");
    const Json::Value& totems = in.object(progress, "totems");
    const Json::Value& bonuses = in.object(progress, "bonuses");
    for (int i = 0; i < ItemCount; ++i) {
        const Json::Value& saved = in.object(i < kTotemCount ? totems : bonuses, kItemNames[static_cast<size_t>(i)]);
        ItemLevel& level = itemLevels[static_cast<size_t>(i)];
        level.current_level = in.readShort(saved, "current_level");
        level.max_level = in.readShort(saved, "max_level");
        level.playUnlockAnimation = in.readBool(saved, "playUnlockAnimation", false);
    }

    const Json::Value& counters = in.object(root, "achievement");
    for (size_t i = 0; i < achievements.size(); ++i) {
        const Json::Value& saved = in.object(counters, std::to_string(i).c_str());
        achievements[i].count = in.readInt(saved, "progress", 0);
        achievements[i].complete = in.readBool(saved, "complete", false);
    }

    if (in.failed()) {
        MarkCorrupted("member \"" + in.wrongMember() + "\" has the wrong kind");
        return false;
    }
    CStoryStore::getInstance().LoadProgress(root, difficultuHard);
    CQuestStore::getInstance().LoadProgress(root);
    CPuzzleStore::getInstance().LoadProgress(root);
    CTutorialFlags::getInstance().Load(root);
    return true;
}

void CPlayerProfile::MarkCorrupted(const std::string& reason) {
    KILN_WARNING("CPlayerProfile::Load() The save file of slot %d is damaged (%s); the profile starts from defaults\n",
                 slot, reason.c_str());
    corrupted = true;
    ResetToDefaults();
    CStoryStore::getInstance().LoadDefinitions(difficultuHard);
}

bool CPlayerProfile::LoadFromFileBytes(std::string_view bytes) {
    try {
        Json::Value root;
        std::string error;
        if (!savefile::decodeDocument(bytes, root, error)) {
            MarkCorrupted(error);
            return false;
        }
        return LoadDocument(root);
    } catch (const std::exception& e) {  // allocation, or the JSON library on a document it cannot convert
        MarkCorrupted(e.what());
        return false;
    }
}

void CPlayerProfile::Load() {
    std::string bytes;
    std::string error;
    const std::string path = savefile::slotPath(saveFolder, slot);
    switch (savefile::readFile(path, bytes, error)) {
        case savefile::ReadResult::Missing:
            ResetToDefaults();
            CStoryStore::getInstance().LoadDefinitions(difficultuHard);
            damagedFileOnDisk_ = false;
            break;
        case savefile::ReadResult::Failed:
            MarkCorrupted(error);
            damagedFileOnDisk_ = true;
            break;
        case savefile::ReadResult::Ok:
            damagedFileOnDisk_ = !LoadFromFileBytes(bytes);
            break;
    }
}

bool CPlayerProfile::Save() {
    const std::string path = savefile::slotPath(saveFolder, slot);
    std::string bytes;
    try {
        bytes = savefile::encodeDocument(BuildDocument());
    } catch (const std::exception& e) {
        KILN_ERROR("CPlayerProfile::Save() Can't build the save of slot %d: %s\n", slot, e.what());
        return false;
    }
    std::string error;
    if (damagedFileOnDisk_) {
        std::string movedTo;
        if (!savefile::moveAside(path, movedTo, error)) {
            KILN_ERROR("CPlayerProfile::Save() Not saved: the damaged save file must stay (%s)\n", error.c_str());
            return false;
        }
        if (!movedTo.empty())
            KILN_WARNING("CPlayerProfile::Save() Damaged save file '%s' moved to '%s'\n", path.c_str(),
                         movedTo.c_str());
        damagedFileOnDisk_ = false;
    }
    if (!savefile::replaceFile(path, bytes, error)) {
        KILN_ERROR("CPlayerProfile::Save() Can't save slot %d: %s\n", slot, error.c_str());
        return false;
    }
    saveFileDeleted = false;
    return true;
}

void CPlayerProfile::SetHardDifficulty(bool hard) {
    difficultuHard = hard;
    const Json::Value saved = BuildDocument();
    Save();
    LoadDocument(saved);
}

void CPlayerProfile::ReadRankTable() {
    ::ReadRankTable(rankTable);
}

const RankRecord& CPlayerProfile::FindRank(uint64_t experienceValue) const {
    return ::FindRank(rankTable, experienceValue);
}

std::string CPlayerProfile::EncodeName(std::u16string_view text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 4);
    for (const char16_t unit : text) {
        for (const unsigned byte : {unit & 0xFFu, (unit >> 8) & 0xFFu}) {
            hex.push_back(kDigits[byte >> 4]);
            hex.push_back(kDigits[byte & 0xF]);
        }
    }
    return hex;
}

std::u16string CPlayerProfile::DecodeName(std::string_view hex) {
    std::u16string text;
    text.reserve(hex.size() / 4);
    int low = -1;  // the low byte of the unit being read
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int lowDigit = hexDigit(hex[i + 1]);
        if (high < 0 || lowDigit < 0) break;
        const int byte = high * 16 + lowDigit;
        if (low < 0) {
            low = byte;
            continue;
        }
        const char16_t unit = static_cast<char16_t>(low | (byte << 8));
        if (unit == 0) break;
        text.push_back(unit);
        low = -1;
    }
    return text;
}

std::string CPlayerProfile::Encrypt(std::string_view text) {
    return savefile::encrypt(text);
}

bool CPlayerProfile::Decrypt(std::string_view ciphertext, std::string& plaintext) {
    return savefile::decrypt(ciphertext, plaintext);
}

void setLargeMemoryQuery(LargeMemoryQuery query) {
    g_largeMemory = std::move(query);
}

bool shouldUseLoadingScreen() {
    bool use = false;
    const bool largeMemory = g_largeMemory ? g_largeMemory() : kiln::DeviceManager::getInstance().hasLargeMemory();
    if (!largeMemory) {
        KILN_WARNING("Loading enable cause low memory\n");
        use = true;
    }
    if (CPlayerProfile::getInstance(0).problemWithMemory) {
        KILN_WARNING("Loading enable cause memory problem\n");
        use = true;
    }
    if (kiln::FeatureTable::getInstance().getScore() > 1200) {
        KILN_WARNING("Loading enable cause performance\n");
        use = true;
    }
    return use;
}

bool ItemLevel::RaiseMaxLevel(int level) {
    if (max_level >= level) return false;
    max_level = static_cast<int16_t>(level);
    playUnlockAnimation = true;
    return true;
}
