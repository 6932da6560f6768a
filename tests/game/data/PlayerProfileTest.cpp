// The player profile with its save file in a scratch "APPDATA": defaults,
// the round trip of every field and store, missing members, damaged files,
// the slot rules, the difficulty switch and the loading-screen rule.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/app/SaveFolder.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

namespace {

std::string storyDocument(const char* firstMode) {
    return std::string(R"(<document><options/><stage name="purple">)") + R"(<level name="1"><params roundmode=")" +
           firstMode + R"("/></level><level name="2"><params roundmode="ice"/></level></stage></document>)";
}

class ProfileTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        texts["default_name"] = "Newcomer";
        documents["rank_experience"] = R"(<document><rank idx="1" exp="100" zlevel="3"/></document>)";
        documents["game_story_mod"] = storyDocument("common");
        documents["game_story_mod_hard"] = storyDocument("spring");
        documents["game_quest_mod"] =
            "<document><win_prize coins='1' experience='2'/><path name='alpha'><step name='1'><params "
            "roundmode='quest'/></step>"
            "<step name='2'><params roundmode='quest'/></step></path></document>";
        documents["game_puzzle_mod"] =
            "<document><stage name='s1'><level name='1'/><reward name='gem' chance='5'/></stage></document>";
        ASSERT_TRUE(CQuestStore::getInstance().Load("game_quest_mod"));
        ASSERT_TRUE(CPuzzleStore::getInstance().Load("game_puzzle_mod"));
    }
    void TearDown() override {
        CPlayerProfile::release();
        CStoryStore::release();
        CQuestStore::release();
        CPuzzleStore::release();
        CTutorialFlags::release();
        kiln::FeatureTable::release();
        setLargeMemoryQuery(nullptr);
        DataFixture::TearDown();
    }

    static std::string slotFile(int slot) { return savefile::slotPath(kiln::getSaveFolder(), slot); }

    // The document held by a save file.
    static Json::Value savedDocument(int slot) {
        Json::Value root;
        std::string error;
        EXPECT_TRUE(savefile::decodeDocument(testsupport::readFile(slotFile(slot)), root, error)) << error;
        return root;
    }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
};

void expectDefaults(const CPlayerProfile& p) {
    EXPECT_EQ(p.name, u"Newcomer");
    EXPECT_EQ(p.sound_volume, 1.0f);
    EXPECT_EQ(p.music_volume, 0.7f);
    EXPECT_TRUE(p.fullscreen);
    EXPECT_FALSE(p.systemCursor);
    EXPECT_TRUE(p.questLocked && p.puzzleLocked);
    EXPECT_TRUE(p.storyLockSpring && p.storyLockIce && p.storyLockDudodaruvo && p.storyLockCatchTheFrog &&
                p.storyLockArcheology && p.storyLock3Mechanics && p.storyLockQuest);
    EXPECT_EQ(p.experience, 0u);
    EXPECT_EQ(p.light_rings, 0u);
    EXPECT_EQ(p.zigguratLevel, 2);  // the first rank's, zlevel 3
    EXPECT_EQ(p.gameKind, CPlayerProfile::GameOther);
    EXPECT_EQ(p.statistics.totalScoreCount, 0u);
    EXPECT_EQ(p.itemLevels[CPlayerProfile::BonusHint].max_level, 0);
    for (int i = 0; i < CAchievementCounter::kKindCount; ++i) {
        EXPECT_EQ(p.achievements[static_cast<size_t>(i)].kind, i);
        EXPECT_EQ(p.achievements[static_cast<size_t>(i)].count, 0);
    }
}

// Writes a bad PKCS #7 block (last byte 0) with the current key.
std::string badlyPaddedCiphertext() {
    const savefile::CipherKey k = savefile::deriveCipherKey(savefile::keyWords());
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(k.key.data(), 16, k.iv.data(), 16);
    std::string out;
    CryptoPP::StringSource(std::string("{\"version\":1.1}") + '\0', true,
                           new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(out),
                                                                    CryptoPP::StreamTransformationFilter::NO_PADDING));
    return out;
}

}  // namespace

TEST_F(ProfileTest, NewSlotHasDefaultsAndIsWrittenOnRelease) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(1);
    EXPECT_EQ(p->slot, 1);
    EXPECT_FALSE(p->corrupted);
    EXPECT_TRUE(p->nameNotApproved);
    EXPECT_EQ(p->fileVersion, 0.0f);
    expectDefaults(*p);
    EXPECT_EQ(CStoryStore::getInstance().FindLevel(CStoryStore::getInstance().FindStage("purple"), "1").roundmode,
              "common");
    EXPECT_EQ(p->FindRank(5).rank, 1);
    EXPECT_FALSE(CPlayerProfile::SaveFileExists(1));

    CPlayerProfile::release();
    EXPECT_TRUE(CPlayerProfile::SaveFileExists(1));
    EXPECT_EQ(CPlayerProfile::SaveFilePath(1), kiln::getSaveFolder() + "/save1.g4s");
    struct stat st {};
    ASSERT_EQ(::stat(slotFile(1).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the player's own
}

TEST_F(ProfileTest, EveryFieldAndStoreSurvivesSaveAndLoad) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(2);
    p->is_default_profile = true;
    p->name = u"Zo\u00eb \U0001F600";
    p->nameNotApproved = false;
    p->timeGPUTest = 321;
    p->launchCount = 15;
    p->quality = "1,1,0,2";
    p->sound_volume = 0.25f;
    p->music_volume = 0.5f;
    p->fullscreen = false;
    p->systemCursor = true;
    p->problemWithMemory = true;
    p->experience = 0xFFFFFFFFFFFFFFF0ull;
    p->light_rings = 5000000000ull;
    p->zigguratLevel = 9;
    p->questLocked = p->puzzleLocked = false;
    p->questUnlockAnimFinished = p->puzzleUnlockAnimFinished = true;
    p->fenceLevel = 1;
    p->decorationsLevel = 2;
    p->auraLevel = 3;
    p->storyLockSpring = p->storyLockIce = p->storyLockDudodaruvo = p->storyLockCatchTheFrog = false;
    p->storyLockArcheology = p->storyLock3Mechanics = p->storyLockQuest = false;
    for (int i = 0; i < CPlayerProfile::ItemCount; ++i)
        p->itemLevels[static_cast<size_t>(i)] = {static_cast<int16_t>(i + 1), static_cast<int16_t>(i + 20), i % 2 == 0};
    for (int i = 0; i < CAchievementCounter::kKindCount; ++i) {
        p->achievements[static_cast<size_t>(i)].count = i * 3;
        p->achievements[static_cast<size_t>(i)].complete = i % 3 == 0;
    }
    p->replayAnimationShown = true;
    ProfileStatistics& s = p->statistics;
    s.totalGameTime = 12.375f;
    uint64_t next = 0x100000000ull;
    for (uint64_t* field :
         {&s.totalScoreCount, &s.totalStoryScore, &s.totalStoryCoins, &s.levelCrystalCount, &s.totalCrystalCount,
          &s.levelChipsCount, &s.totalChipsCount, &s.levelTotemCount, &s.totalTotemCount, &s.levelBonusCount,
          &s.totalBonusCount, &s.levelFrenzyCount, &s.totalFrenzyCount})
        *field = next++;
    s.goldReward = 4000000000u;
    s.silverReward = 7;
    s.bronzeReward = 8;

    CStoryStore* story = &CStoryStore::getInstance();
    story->storyProgress = 3;
    story->FindLevel(story->FindStage("purple"), "2").state = 2;
    CQuestStore::getInstance().FindStep(0, 1)->status = QuestStep::kGold;
    CQuestStore::getInstance().totalTasksDone = 6;
    CQuestStore::getInstance().UpdateStepStates();
    CPuzzleStore::getInstance().FindStage("s1").level = 1;
    CPuzzleStore::getInstance().lastSelectedStage = 4;
    CTutorialFlags::getInstance().parts[5] = true;
    const Json::Value before = p->BuildDocument();
    CPlayerProfile::release();

    // The file: the compact document plus one zero byte, padded to the next block.
    const std::string bytes = testsupport::readFile(slotFile(2));
    std::string plaintext;
    ASSERT_TRUE(savefile::decrypt(bytes, plaintext));
    ASSERT_EQ(plaintext.back(), '\0');
    EXPECT_EQ(bytes.size(), savefile::encryptedSize(plaintext.size() - 1));
    const Json::Value saved = savedDocument(2);
    EXPECT_EQ(savefile::writeDocument(saved), savefile::writeDocument(before));
    EXPECT_EQ(saved["name"].asString(), "5a006f00eb0020003dd800de");
    EXPECT_EQ(saved["version"].asDouble(), static_cast<double>(1.1f));
    EXPECT_TRUE(saved["replayAnimationShown"].asBool());

    // Clobber the stores so that only the file can bring the progress back.
    story->storyProgress = 0;
    CQuestStore::getInstance().totalTasksDone = 0;
    CPuzzleStore::getInstance().lastSelectedStage = 0;
    CTutorialFlags::getInstance().Reset();

    p = &CPlayerProfile::getInstance(2);
    EXPECT_FALSE(p->corrupted);
    EXPECT_FALSE(p->replayAnimationShown);  // cleared by every construction
    p->replayAnimationShown = true;
    EXPECT_EQ(p->BuildDocument(), before);  // everything read back, nothing lost
    EXPECT_EQ(p->fileVersion, 1.1f);
    EXPECT_EQ(p->name, u"Zo\u00eb \U0001F600");
    EXPECT_EQ(p->experience, 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(p->statistics.totalGameTime, 12.375f);
    EXPECT_EQ(p->statistics.goldReward, 4000000000u);
    EXPECT_EQ(p->statistics.totalFrenzyCount, 0x10000000Cull);
    EXPECT_EQ(p->itemLevels[CPlayerProfile::BonusHint].max_level, 34);
    EXPECT_EQ(p->achievements[31].count, 93);
    EXPECT_EQ(story->storyProgress, 3);
    EXPECT_EQ(story->FindLevel(story->FindStage("purple"), "2").state, 2);
    EXPECT_EQ(CQuestStore::getInstance().GetStepStatus(0, 1), QuestStep::kGold);
    EXPECT_EQ(CQuestStore::getInstance().totalTasksDone, 6);
    EXPECT_EQ(CPuzzleStore::getInstance().FindStage("s1").level, 1);
    EXPECT_TRUE(CTutorialFlags::getInstance().parts[5]);
}

TEST_F(ProfileTest, MissingMembersReadAsTheirDefaults) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    ASSERT_TRUE(p->LoadFromFileBytes(savefile::encrypt(R"({"version":1.1,"name":"610062006300"})")));
    EXPECT_EQ(p->name, u"abc");
    EXPECT_EQ(p->fenceLevel, 0);
    EXPECT_TRUE(p->questLocked);  // defaults to locked
    EXPECT_TRUE(p->puzzleLocked);
    EXPECT_FALSE(p->storyLockIce);  // a plain member: missing reads as unlocked
    EXPECT_FALSE(p->fullscreen);
    EXPECT_EQ(p->sound_volume, 0.0f);
    EXPECT_EQ(p->quality, "");
    EXPECT_EQ(p->statistics.totalGameTime, 0.0f);
    EXPECT_EQ(p->itemLevels[CPlayerProfile::TotemRed].current_level, 0);
    EXPECT_EQ(CStoryStore::getInstance().GetStages().size(), 1u);

    const struct {
        const char* json;
        std::u16string name;
        float sound;
    } cases[] = {
        {R"({"version":1.0,"name":"610062006300","sound_volume":0.2})", u"Newcomer", 0.2f},  // old name form
        {R"({"name":"610062006300","sound_volume":1.5})", u"Newcomer", 1.0f},                // no version: 0
        {R"({"version":1.1,"sound_volume":-0.5})", u"Newcomer", 0.0f},                       // no name
        {R"({"version":2,"name":"7a00","sound_volume":1})", u"z", 1.0f},
        {"// a comment\n{\"version\":1.1,\"name\":\"7a00\"}", u"z", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_TRUE(p->LoadFromFileBytes(savefile::encrypt(c.json)));
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(p->sound_volume, c.sound);
        EXPECT_FALSE(p->corrupted);
    }
}

TEST_F(ProfileTest, DamagedFilesLoadAsCorruptedDefaults) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    p->light_rings = 42;
    const std::string sound = savefile::encodeDocument(p->BuildDocument());
    ASSERT_GE(sound.size(), 64u);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"length not a multiple of 16", sound.substr(0, sound.size() - 1)},
        {"one byte more", sound + "x"},
        {"truncated by a block", sound.substr(0, sound.size() - 16)},
        {"bad padding", badlyPaddedCiphertext()},
        {"not JSON", savefile::encrypt(R"({"version":1.1,"name":)")},
        {"root not an object", savefile::encrypt("[1,2]")},
        {"nested too deep", savefile::encrypt(std::string(100000, '['))},
        {"text for a number", savefile::encrypt(R"({"experience":"lots"})")},
        {"negative unsigned", savefile::encrypt(R"({"light_rings":-5})")},
        {"number out of range", savefile::encrypt(R"({"launchCount":1e12})")},
        {"text for a volume", savefile::encrypt(R"({"sound_volume":"loud"})")},
        {"number for an object", savefile::encrypt(R"({"statistics":5})")},
        {"array for an item", savefile::encrypt(R"({"progress":{"totems":{"red":[]}}})")},
        {"text in a counter", savefile::encrypt(R"({"achievement":{"3":{"progress":"x"}}})")},
        {"object for a flag", savefile::encrypt(R"({"storyLockIce":{}})")},
        {"store part not an object", savefile::encrypt(R"({"progress":{"story":true}})")},
        {"quest part not an object", savefile::encrypt(R"({"quest_progress":[]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->corrupted = false;
        p->light_rings = 42;
        p->name = u"Someone";
        const std::string out = printed([&] { EXPECT_FALSE(p->LoadFromFileBytes(c.bytes)); });
        EXPECT_TRUE(p->corrupted);
        EXPECT_NE(out.find("The save file of slot 0 is damaged"), std::string::npos) << out;
        expectDefaults(*p);
        EXPECT_EQ(CStoryStore::getInstance().GetStages().size(), 1u);  // the story still has its levels
    }
}

// "A member of the wrong kind is converted by the JSON dependency's
// accessors": only what the library cannot convert marks the save damaged.
TEST_F(ProfileTest, MembersOfAnotherKindAreConvertedAsTheJsonLibraryDoes) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    p->corrupted = false;
    const std::string json = R"({"version":1.1,"name":"7a00","quality":5,"fullscreen":1,"systemCursor":0.5,)"
                             R"("experience":true,"zigguratLevel":2.9,"sound_volume":true,)"
                             R"("music_volume":null,"questLocked":null,"fenceLevel":-3.7,)"
                             R"("statistics":{"goldReward":4.0,"totalGameTime":false},)"
                             R"("progress":{"totems":{"red":{"current_level":true}}},)"
                             R"("achievement":{"3":{"progress":7.5,"complete":2}}})";
    EXPECT_TRUE(p->LoadFromFileBytes(savefile::encrypt(json)));
    EXPECT_FALSE(p->corrupted);
    EXPECT_EQ(p->quality, "5");
    EXPECT_TRUE(p->fullscreen);
    EXPECT_TRUE(p->systemCursor);
    EXPECT_EQ(p->experience, 1u);
    EXPECT_EQ(p->zigguratLevel, 2);
    EXPECT_EQ(p->fenceLevel, -3);
    EXPECT_EQ(p->sound_volume, 1.0f);
    EXPECT_EQ(p->music_volume, 0.0f);
    EXPECT_FALSE(p->questLocked);  // a null member is present: it reads as false, not as the default
    EXPECT_EQ(p->statistics.goldReward, 4u);
    EXPECT_EQ(p->statistics.totalGameTime, 0.0f);
    EXPECT_EQ(p->itemLevels[CPlayerProfile::TotemRed].current_level, 1);
    EXPECT_EQ(p->achievements[3].count, 7);
    EXPECT_TRUE(p->achievements[3].complete);
    EXPECT_EQ(p->name, u"z");

    // A name that is not a text keeps the default name; the profile is sound.
    EXPECT_TRUE(p->LoadFromFileBytes(savefile::encrypt(R"({"version":1.1,"name":12})")));
    EXPECT_FALSE(p->corrupted);
    EXPECT_EQ(p->name, u"Newcomer");
}

TEST_F(ProfileTest, DamagedFileIsKeptOnReleaseAndMovedAsideBeforeTheSlotIsSaved) {
    const std::string damaged = "not a save file at all, 37 bytes....";
    testsupport::writeFile(slotFile(3), damaged);
    testsupport::writeFile(slotFile(3) + ".bad", "an older damaged file");

    CPlayerProfile* p = CPlayerProfile::SelectSlot(3);
    EXPECT_TRUE(p->corrupted);
    CPlayerProfile::release();  // a corrupted profile is not saved
    EXPECT_EQ(testsupport::readFile(slotFile(3)), damaged);

    p = CPlayerProfile::SelectSlot(3);
    ASSERT_TRUE(p->corrupted);
    p->light_rings = 5;
    const std::string out = printed([&] { EXPECT_TRUE(p->Save()); });
    EXPECT_NE(out.find("Damaged save file '" + slotFile(3) + "' moved to '" + slotFile(3) + ".bad1'"),
              std::string::npos)
        << out;
    EXPECT_EQ(testsupport::readFile(slotFile(3) + ".bad1"), damaged);
    EXPECT_EQ(testsupport::readFile(slotFile(3) + ".bad"), "an older damaged file");
    EXPECT_EQ(savedDocument(3)["light_rings"].asUInt64(), 5u);

    // The next save replaces the sound file in place.
    p->light_rings = 6;
    EXPECT_EQ(printed([&] { EXPECT_TRUE(p->Save()); }), "");
    EXPECT_EQ(savedDocument(3)["light_rings"].asUInt64(), 6u);
    EXPECT_FALSE(kiln::fileExists(slotFile(3) + ".bad2"));
}

TEST_F(ProfileTest, UnreadableSaveFileCountsAsDamaged) {
    ASSERT_EQ(::mkdir(slotFile(0).c_str(), 0700), 0);  // opens, but cannot be read
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    EXPECT_TRUE(p->corrupted);
    EXPECT_TRUE(p->Save());
    EXPECT_TRUE(kiln::fileExists(slotFile(0) + ".bad"));
    EXPECT_FALSE(savedDocument(0).isNull());
}

TEST_F(ProfileTest, SaveReplacesTheFileWholeOrNotAtAll) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    p->light_rings = 10;
    ASSERT_TRUE(p->Save());
    const std::string first = testsupport::readFile(slotFile(0));

    // A save cut off before its rename leaves the old file as it was.
    p->light_rings = 20;
    std::string temp, error;
    ASSERT_TRUE(savefile::writeTemporary(slotFile(0), savefile::encodeDocument(p->BuildDocument()), temp, error));
    EXPECT_EQ(testsupport::readFile(slotFile(0)), first);
    p->Load();
    EXPECT_EQ(p->light_rings, 10u);
    EXPECT_FALSE(p->corrupted);

    // A save that fails answers false, says why, and keeps the old file.
    ASSERT_EQ(kiln::removeFile(temp), true);
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);  // the temporary file cannot be created
    p->light_rings = 30;
    const std::string out = printed([&] { EXPECT_FALSE(p->Save()); });
    EXPECT_NE(out.find("[FATAL_ERROR] CPlayerProfile::Save() Can't save slot 0"), std::string::npos) << out;
    EXPECT_EQ(testsupport::readFile(slotFile(0)), first);

    ASSERT_EQ(::rmdir(temp.c_str()), 0);
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(savedDocument(0)["light_rings"].asUInt64(), 30u);
    EXPECT_FALSE(kiln::fileExists(temp));
}

TEST_F(ProfileTest, SlotSelection) {
    CPlayerProfile* first = &CPlayerProfile::getInstance(0);
    EXPECT_EQ(CPlayerProfile::SelectSlot(0), first);
    EXPECT_FALSE(CPlayerProfile::SaveFileExists(0));  // the same slot neither saves nor loads
    EXPECT_EQ(CPlayerProfile::SelectSlot(4), nullptr);
    EXPECT_EQ(CPlayerProfile::SelectSlot(-1), nullptr);
    EXPECT_EQ(&CPlayerProfile::getInstance(2), first);
    EXPECT_EQ(first->slot, 0);
    EXPECT_FALSE(CPlayerProfile::SaveFileExists(4));

    first->light_rings = 11;
    CPlayerProfile* second = CPlayerProfile::SelectSlot(2);
    EXPECT_EQ(second->slot, 2);
    EXPECT_EQ(second->light_rings, 0u);
    EXPECT_EQ(savedDocument(0)["light_rings"].asUInt64(), 11u);  // the old one saved itself
    EXPECT_FALSE(CPlayerProfile::SaveFileExists(2));
    EXPECT_EQ(CPlayerProfile::SelectSlot(0)->light_rings, 11u);
}

TEST_F(ProfileTest, HardDifficultyReloadsTheStoryAndKeepsProgress) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    CStoryStore* story = &CStoryStore::getInstance();
    auto firstMode = [&] { return story->FindLevel(story->FindStage("purple"), "1").roundmode; };
    EXPECT_EQ(firstMode(), "common");
    p->light_rings = 9;
    p->replayAnimationShown = true;
    story->storyProgress = 4;

    p->SetHardDifficulty(true);
    EXPECT_EQ(firstMode(), "spring");
    EXPECT_EQ(story->storyProgress, 4);
    EXPECT_EQ(p->light_rings, 9u);
    EXPECT_TRUE(p->replayAnimationShown);
    EXPECT_TRUE(savedDocument(0)["difficultuHard"].asBool());

    // With the save failing the switch still happens and nothing is lost.
    ASSERT_EQ(::mkdir((slotFile(0) + ".tmp").c_str(), 0700), 0);
    p->light_rings = 10;
    printed([&] { p->SetHardDifficulty(false); });
    EXPECT_EQ(firstMode(), "common");
    EXPECT_EQ(p->light_rings, 10u);
    EXPECT_EQ(story->storyProgress, 4);
    EXPECT_TRUE(savedDocument(0)["difficultuHard"].asBool());
}

TEST_F(ProfileTest, LoadingScreenCauses) {
    const struct {
        int memory;  // -1 the device manager answers for this machine, 0 small, 1 large
        bool problem;
        int score;
        bool expected;
        std::string log;
    } cases[] = {
        {1, false, 1200, false, ""},
        {-1, false, 0, false, ""},
        {0, false, 0, true, "[WARNING] Loading enable cause low memory\n"},
        {1, true, 0, true, "[WARNING] Loading enable cause memory problem\n"},
        {1, false, 1201, true, "[WARNING] Loading enable cause performance\n"},
        {0, true, 5000, true,
         "[WARNING] Loading enable cause low memory\n[WARNING] Loading enable cause memory problem\n"
         "[WARNING] Loading enable cause performance\n"},
    };
    const bool machineHasLargeMemory = kiln::DeviceManager::getInstance().hasLargeMemory();
    kiln::DeviceManager::release();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memory << " " << c.problem << " " << c.score);
        if (c.memory < 0)
            setLargeMemoryQuery(nullptr);
        else
            setLargeMemoryQuery([&c] { return c.memory == 1; });
        CPlayerProfile::getInstance(0).problemWithMemory = c.problem;
        kiln::FeatureTable::getInstance().setScore(c.score);
        bool result = false;
        std::string out = printed([&] { result = shouldUseLoadingScreen(); });
        for (size_t blank; (blank = out.find("\n\n")) != std::string::npos;) out.erase(blank, 1);
        if (c.memory < 0 && !machineHasLargeMemory) {
            EXPECT_EQ(out, "[WARNING] Loading enable cause low memory\n");
            EXPECT_TRUE(result);
            continue;
        }
        EXPECT_EQ(out, c.log);
        EXPECT_EQ(result, c.expected);
    }
    kiln::DeviceManager::release();
}

TEST(ProfileName, HexFormOfUtf16LittleEndian) {
    const struct {
        std::u16string name;
        std::string hex;
    } cases[] = {
        {u"", ""},
        {u"abc", "610062006300"},
        {u"\u00e9\u00df", "e900df00"},
        {u"\u03a9\u4e2d", "a9032d4e"},
        {u"\U0001F600", "3dd800de"},  // a surrogate pair, low unit second
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPlayerProfile::EncodeName(c.name), c.hex);
        EXPECT_EQ(CPlayerProfile::DecodeName(c.hex), c.name);
    }
    const struct {
        std::string hex;
        std::u16string name;
    } decoded[] = {
        {"610062000", u"ab"},      // an odd last digit is ignored
        {"610062", u"a"},          // so is an odd last byte
        {"610000006200", u"a"},    // a zero unit ends the name
        {"4A00fF00", u"J\u00ff"},  // either letter case
        {"6100zz006200", u"a"},    // a pair that is not hexadecimal ends it
        {"6100-1006200", u"a"},
    };
    for (const auto& c : decoded) EXPECT_EQ(CPlayerProfile::DecodeName(c.hex), c.name) << c.hex;

    std::u16string longName;
    for (int i = 0; i < 5000; ++i) longName.push_back(static_cast<char16_t>(0x20 + i % 0xD700));
    EXPECT_EQ(CPlayerProfile::EncodeName(longName).size(), 20000u);
    EXPECT_EQ(CPlayerProfile::DecodeName(CPlayerProfile::EncodeName(longName)), longName);
}

// ---------------------------------------------------------------- saves under faults

namespace {

// The save file writer's fault seam for one scope.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(savefile::WriteFault fault) { savefile::setWriteFault(std::move(fault)); }
    ~ScopedWriteFault() { savefile::setWriteFault(nullptr); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// Runs `action` in a child process, which ends with its answer as exit code
// (or by a signal), and answers the child's wait status.
int statusOfChild(const std::function<int()>& action) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(action());
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 ? status : -1;
}

}  // namespace

// Whatever stops a save part way (a failing call, a full disk, the process
// killed), the previous save is still there and loads as it was.
TEST_F(ProfileTest, AnInterruptedSaveKeepsThePreviousSave) {
    CPlayerProfile* p = &CPlayerProfile::getInstance(0);
    p->light_rings = 10;
    ASSERT_TRUE(p->Save());
    const std::string previous = testsupport::readFile(slotFile(0));
    const std::string temp = slotFile(0) + ".tmp";

    std::vector<savefile::WriteStep> steps;
    {
        ScopedWriteFault record([&](savefile::WriteStep step, size_t&) {
            steps.push_back(step);
            return 0;
        });
        ASSERT_TRUE(p->Save());
    }
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front(), savefile::WriteStep::Create);
    EXPECT_EQ(steps.back(), savefile::WriteStep::Rename);

    const auto expectPreviousLoads = [&] {
        EXPECT_EQ(testsupport::readFile(slotFile(0)), previous);
        p->Load();
        EXPECT_FALSE(p->corrupted);
        EXPECT_EQ(p->light_rings, 10u);
    };

    // A failing call at every step: the save says so and leaves nothing behind.
    for (size_t failAt = 0; failAt < steps.size(); ++failAt) {
        for (const int failure : {EIO, ENOSPC, EDQUOT}) {
            SCOPED_TRACE(testing::Message() << "step " << failAt << ", " << std::strerror(failure));
            size_t seen = 0;
            ScopedWriteFault fault([&](savefile::WriteStep, size_t&) { return seen++ == failAt ? failure : 0; });
            p->light_rings = 20;
            const std::string out = printed([&] { EXPECT_FALSE(p->Save()); });
            EXPECT_NE(out.find(std::string("Can't save slot 0: ")), std::string::npos) << out;
            EXPECT_NE(out.find(std::strerror(failure)), std::string::npos) << out;
            EXPECT_FALSE(kiln::fileExists(temp));
            expectPreviousLoads();
        }
    }

    // A disk that fills up: the writes take what room there is, then fail.
    for (const size_t room : {size_t{0}, size_t{1}, size_t{16}, previous.size() / 2, previous.size() - 1}) {
        SCOPED_TRACE(testing::Message() << room << " bytes of room");
        size_t left = room;
        ScopedWriteFault fault([&](savefile::WriteStep step, size_t& length) {
            if (step != savefile::WriteStep::Write) return 0;
            if (left == 0) return ENOSPC;
            length = std::min(length, left);
            left -= length;
            return 0;
        });
        p->light_rings = 20;
        printed([&] { EXPECT_FALSE(p->Save()); });
        EXPECT_FALSE(kiln::fileExists(temp));
        expectPreviousLoads();
    }

    // The same against the system's own limit on the size of a file, in a
    // child process.
    for (const rlim_t room : {rlim_t{0}, rlim_t{16}, rlim_t{previous.size() - 1}}) {
        SCOPED_TRACE(testing::Message() << "file size limit " << room);
        const int status = statusOfChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            p->light_rings = 20;
            return p->Save() ? 0 : 1;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_FALSE(kiln::fileExists(temp));
        expectPreviousLoads();
    }

    // Killed before each step, up to the rename: the new bytes never count.
    for (size_t killAt = 0; killAt < steps.size(); ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed before step " << killAt);
        const int status = statusOfChild([&] {
            size_t seen = 0;
            savefile::setWriteFault([&](savefile::WriteStep, size_t&) {
                if (seen++ == killAt) ::raise(SIGKILL);
                return 0;
            });
            p->light_rings = 20;
            return p->Save() ? 0 : 1;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        expectPreviousLoads();
    }

    // What a killed save left behind does not stand in the way of the next.
    p->light_rings = 50;
    EXPECT_TRUE(p->Save());
    EXPECT_FALSE(kiln::fileExists(temp));
    EXPECT_EQ(savedDocument(0)["light_rings"].asUInt64(), 50u);
}

// A save of a damaged slot that fails after the damaged file was moved aside
// keeps that file, and the slot then starts afresh.
TEST_F(ProfileTest, AFailedSaveOfADamagedSlotKeepsTheDamagedFile) {
    const std::string damaged = "damaged save bytes";
    testsupport::writeFile(slotFile(1), damaged);
    CPlayerProfile* p = CPlayerProfile::SelectSlot(1);
    ASSERT_TRUE(p->corrupted);
    {
        ScopedWriteFault fault(
            [](savefile::WriteStep step, size_t&) { return step == savefile::WriteStep::Rename ? EIO : 0; });
        printed([&] { EXPECT_FALSE(p->Save()); });
    }
    EXPECT_EQ(testsupport::readFile(slotFile(1) + ".bad"), damaged);
    EXPECT_FALSE(kiln::fileExists(slotFile(1)));
    p->light_rings = 7;
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(savedDocument(1)["light_rings"].asUInt64(), 7u);
    EXPECT_EQ(testsupport::readFile(slotFile(1) + ".bad"), damaged);
}
