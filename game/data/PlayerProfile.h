#pragma once
// The current player: one of four save slots (0 to 3) with the player's name,
// options, experience and currency, shop levels of totems and bonuses,
// statistics, mode locks, the 32 achievement counters and the rank table.
// Exactly one profile is current at a time. The game reads and writes its
// fields directly; it is a plain record.
//
// The profile is stored with the progress of the story, quest, puzzle and
// tutorial stores in the slot's encrypted save file (SaveFile.h). It saves
// itself when it is released, unless it is corrupted. Main thread only.
//
// A damaged save file (undecryptable, not JSON, a member of the wrong kind)
// loads as defaults with `corrupted` set. The damaged file stays where it is
// until the slot is saved again; that save first moves it aside to
// "save<n>.g4s.bad" (with a log line), so it is never lost silently.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <json/json.h>

#include "game/data/AchievementCounter.h"
#include "game/data/Ranks.h"
#include "game/data/RoundRecord.h"

struct ProfileStatistics {
    float totalGameTime = 0.0f;
    uint64_t totalScoreCount = 0;
    uint64_t totalStoryScore = 0;
    uint64_t totalStoryCoins = 0;
    uint32_t goldReward = 0;
    uint32_t silverReward = 0;
    uint32_t bronzeReward = 0;
    uint64_t levelCrystalCount = 0;
    uint64_t totalCrystalCount = 0;
    uint64_t levelChipsCount = 0;
    uint64_t totalChipsCount = 0;
    uint64_t levelTotemCount = 0;
    uint64_t totalTotemCount = 0;
    uint64_t levelBonusCount = 0;
    uint64_t totalBonusCount = 0;
    uint64_t levelFrenzyCount = 0;
    uint64_t totalFrenzyCount = 0;
};

// The shop level of one totem or bonus.
struct ItemLevel {
    int16_t current_level = 0;
    int16_t max_level = 0;
    bool playUnlockAnimation = false;

    // A level won that opens the item's `level` in the shop: raises
    // max_level to it and marks the new upgrade for the shop; false and
    // nothing changed when max_level is already there. current_level stays.
    bool RaiseMaxLevel(int level);
};

class CPlayerProfile {
public:
    static constexpr int kSlotCount = 4;

    // The 15 shop items, in the order of `itemLevels`.
    enum Item {
        TotemBlue,
        TotemGreen,
        TotemOrange,
        TotemPurple,
        TotemRed,
        TotemWhite,
        TotemYellow,
        BonusDynamite,
        BonusCrystals,
        BonusOnecolor,
        BonusSupermode,
        BonusExtratime,
        BonusLightning,
        BonusMultiplier,
        BonusHint,
        ItemCount
    };
    static constexpr int kTotemCount = 7;
    // The save name of an item ("blue" ... "yellow", "dynamite" ... "hint"); null outside 0..14.
    static const char* ItemName(int item);

    // Kind of the round being started.
    enum GameKind { GameStory = 0, GameQuest = 1, GamePuzzle = 2, GameOther = 3 };

    // The current profile; when none is current, one is constructed for
    // `slot` (a slot outside 0..3 counts as 0) and loaded from its file.
    // While a profile is current the slot is ignored. The singleton idiom of
    // kiln/src/app/Singleton.h, with a slot for the profile it makes.
    static CPlayerProfile& getInstance(int16_t slot = 0);
    // Makes `slot` current: null (nothing changes) outside 0..3; the current
    // profile unchanged when it already has that slot; otherwise the current
    // one is released (saving it unless corrupted) and the slot's profile
    // constructed and loaded.
    static CPlayerProfile* SelectSlot(int slot);
    // Releases the current profile, saving it unless corrupted. None is
    // current afterwards.
    static void release();

    // "save<slot>.g4s" in the save folder, and whether that file exists (the
    // start-up's choice of the profile looks at the four slots).
    static std::string SaveFilePath(int slot);
    static bool SaveFileExists(int slot);

    // Every "reset" field back to its default, and the story, quest, puzzle
    // and tutorial progress with it.
    void ResetToDefaults();

    // Writes the profile and the four stores to the slot's file, replacing it
    // whole or not at all. False (with an error line in the log) when the file
    // could not be written; the previous file then stays as it was.
    bool Save();
    // Resets the profile and the stores and fills them from the slot's file:
    // no file leaves the defaults; a damaged one leaves them and sets corrupted.
    void Load();

    // The save document of the current state, and filling the profile and the
    // stores from one (after a reset). A member of the wrong kind answers
    // false, leaves the defaults and sets corrupted.
    Json::Value BuildDocument() const;
    bool LoadDocument(const Json::Value& root);
    // Load from the bytes of a save file instead of the slot's file; false
    // (defaults, corrupted set) when they are damaged.
    bool LoadFromFileBytes(std::string_view bytes);

    // Sets the difficulty, saves, and loads the saved state again so that the
    // story follows the difficulty's document. The reload works from the
    // document just built, so a failed save loses nothing.
    void SetHardDifficulty(bool hard);

    void ReadRankTable();
    const RankRecord& FindRank(uint64_t experience) const;

    // The name in its save form: the UTF-16 units as little-endian bytes,
    // each byte two lowercase hexadecimal digits. Decoding takes the digits in
    // pairs (an odd last digit is ignored) and ends at a zero unit or at the
    // first pair that is not hexadecimal; an odd last byte is dropped.
    static std::string EncodeName(std::u16string_view name);
    static std::u16string DecodeName(std::string_view hex);

    // The save file's cipher (SaveFile.h): the ciphertext of `text` plus one
    // zero byte, and the plaintext of a ciphertext (false when not valid).
    static std::string Encrypt(std::string_view text);
    static bool Decrypt(std::string_view ciphertext, std::string& plaintext);

    // Fields. "reset" notes the value ResetToDefaults gives; the others keep
    // what construction gave them until a load.
    std::string saveFolder;
    float fileVersion = 0.0f;  // "version" of the document read last
    bool corrupted = false;    // the save file was damaged; suppresses the save on release
    // The slot's file was deleted while this profile was still held: the
    // release does not write it back. The next Save clears it.
    bool saveFileDeleted = false;
    int16_t slot = 0;
    bool is_default_profile = false;  // the profile start-up selects
    ProfileStatistics statistics;     // reset 0
    int32_t gameKind = GameOther;     // reset GameOther
    std::string mechanicsName;        // round mode of the round being started
    std::u16string name;              // reset: locale text "default_name"
    bool nameNotApproved = true;
    bool difficultuHard = false;
    int32_t timeGPUTest = 0;
    int32_t launchCount = 0;
    std::string quality;             // the feature marks, comma-separated
    float sound_volume = 1.0f;       // reset 1.0; 0..1
    float music_volume = 0.7f;       // reset 0.7; 0..1
    bool fullscreen = true;          // reset true
    bool systemCursor = false;       // reset false
    bool problemWithMemory = false;  // reset false; forces the loading screen
    RankTable rankTable;
    uint64_t experience = 0;    // reset 0
    uint64_t light_rings = 0;   // reset 0
    int32_t zigguratLevel = 0;  // reset: the first rank's ziggurat level
    bool questLocked = true;    // reset true
    bool puzzleLocked = true;   // reset true
    bool questUnlockAnimFinished = false;
    bool puzzleUnlockAnimFinished = false;
    int32_t fenceLevel = 0;
    int32_t decorationsLevel = 0;
    int32_t auraLevel = 0;
    bool storyLockSpring = true;  // story locks: reset true
    bool storyLockIce = true;
    bool storyLockDudodaruvo = true;
    bool storyLockCatchTheFrog = true;
    bool storyLockArcheology = true;
    bool storyLock3Mechanics = true;
    bool storyLockQuest = true;
    std::array<ItemLevel, ItemCount> itemLevels{};                                  // reset all 0
    std::array<CAchievementCounter, CAchievementCounter::kKindCount> achievements;  // kind = index
    bool replayAnimationShown = false;                                              // cleared after every construction
    // The last round; not saved.
    RoundRecord roundRecord;

private:
    explicit CPlayerProfile(int16_t slot);
    ~CPlayerProfile();
    CPlayerProfile(const CPlayerProfile&) = delete;
    CPlayerProfile& operator=(const CPlayerProfile&) = delete;

    // Defaults, with the story following the difficulty, and corrupted set.
    void MarkCorrupted(const std::string& reason);

    // The slot's file failed to load and still lies there: the next save moves it aside.
    bool damagedFileOnDisk_ = false;
};

// Whether a round should start behind the loading screen: on a machine
// without large memory, after a memory problem, or with a benchmark score
// above 1200. Every cause found is logged, in that order, on every call.
bool shouldUseLoadingScreen();

// Replaces the device manager's answer to whether the machine has large
// memory (tests); an empty query restores the device manager's.
using LargeMemoryQuery = std::function<bool()>;
void setLargeMemoryQuery(LargeMemoryQuery query);
