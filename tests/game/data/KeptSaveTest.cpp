// A save file written by an earlier build of the game, kept in
// tests/testdata/saves: every later build must still read it, field by field,
// against the shipped story, quest and puzzle documents. None of its values is
// a default, so a member read into the wrong field, or not read at all, shows.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/data/ShippedDocuments.h"
#include "tests/support/TestSupport.h"

namespace {

// The slot the kept file was written for; it is loaded into the same slot.
constexpr int kSlot = 2;

// The shop levels, in the order of CPlayerProfile::Item: no two items alike.
struct Shop {
    int current;
    int max;
    bool unlockAnimation;
};
constexpr std::array<Shop, CPlayerProfile::ItemCount> kShop = {{
    {3, 5, false},  // blue
    {1, 4, true},   // green
    {2, 2, false},  // orange
    {5, 5, false},  // purple
    {4, 5, true},   // red
    {0, 3, true},   // white
    {2, 3, false},  // yellow
    {1, 1, false},  // dynamite
    {3, 4, false},  // crystals
    {0, 2, true},   // onecolor
    {4, 4, false},  // supermode
    {2, 5, true},   // extratime
    {1, 3, false},  // lightning
    {3, 3, true},   // multiplier
    {0, 1, true},   // hint
}};

// Achievement counter i holds 3 + 5 i and is complete when i % 4 == 1.
int keptAchievementCount(int i) {
    return 3 + 5 * i;
}
bool keptAchievementComplete(int i) {
    return i % 4 == 1;
}

struct StoryLevelKept {
    const char* stage;
    const char* level;
    int state;  // 1 bronze, 2 silver, 3 gold, 0 open
    uint64_t bestResult;
    int bestTime;
};
constexpr StoryLevelKept kStoryLevels[] = {
    {"purple", "1", 3, 15420, 83}, {"purple", "2", 2, 22875, 141}, {"purple", "14", 1, 30110, 256},
    {"green", "1", 3, 18230, 95},  {"green", "5", 2, 26000, 178},  {"green", "6", 0, 0, 0},
};

struct QuestStepKept {
    int path;  // 0 alpha ... 4 echo
    int number;
    int status;
};
constexpr QuestStepKept kQuestMedals[] = {
    {0, 1, QuestStep::kGold}, {0, 2, QuestStep::kSilver}, {0, 3, QuestStep::kBronze},
    {1, 1, QuestStep::kGold}, {2, 1, QuestStep::kSilver},
};

struct PuzzleRewardKept {
    const char* name;
    int count;
    bool viewed;
};
constexpr PuzzleRewardKept kPuzzleRewards[] = {{"coin", 2, true}, {"shell", 1, false}, {"amber", 3, true}};

// The tutorial hints shown: "story", "level", "match", "crystal", "quest1", "achievement".
constexpr int kTutorialPartsShown[] = {0, 1, 2, 3, 32, 37};

class KeptSaveTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        texts["default_name"] = "Newcomer";
        shipped.emplace();  // replaces the fixture's own documents
        ASSERT_TRUE(CQuestStore::getInstance().Load("game_quest_mod"));
        ASSERT_TRUE(CPuzzleStore::getInstance().Load("game_puzzle_mod"));
    }
    void TearDown() override {
        CPlayerProfile::release();
        CStoryStore::release();
        CQuestStore::release();
        CPuzzleStore::release();
        CTutorialFlags::release();
        shipped.reset();
        DataFixture::TearDown();
    }

    std::optional<questpuzzletest::ShippedDocuments> shipped;
    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
};

}  // namespace

TEST_F(KeptSaveTest, ASaveOfAnEarlierBuildLoadsToItsValues) {
    const std::string kept = testsupport::testDataFolder() + "/saves/save2.g4s";
    const std::string bytes = testsupport::readFile(kept);
    ASSERT_FALSE(bytes.empty()) << "no kept save at " << kept;
    testsupport::writeFile(CPlayerProfile::SaveFilePath(kSlot), bytes);

    const CPlayerProfile& p = CPlayerProfile::getInstance(kSlot);
    ASSERT_FALSE(p.corrupted) << "the kept save no longer loads: read as damaged";
    EXPECT_EQ(p.fileVersion, 1.1f);

    // Who the player is.
    EXPECT_EQ(p.name, u"\u0141ucja \u00d8deg\u00e5rd");
    EXPECT_FALSE(p.nameNotApproved);
    EXPECT_TRUE(p.is_default_profile);
    EXPECT_EQ(p.experience, 48213u);
    EXPECT_EQ(p.light_rings, 7391u);
    EXPECT_EQ(p.zigguratLevel, 4);
    EXPECT_EQ(p.fenceLevel, 2);
    EXPECT_EQ(p.decorationsLevel, 3);
    EXPECT_EQ(p.auraLevel, 1);

    // Volumes and options.
    EXPECT_EQ(p.sound_volume, 0.35f);
    EXPECT_EQ(p.music_volume, 0.55f);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_TRUE(p.systemCursor);
    EXPECT_TRUE(p.difficultuHard);
    EXPECT_TRUE(p.problemWithMemory);
    EXPECT_EQ(p.quality, "2,1,0,1");
    EXPECT_EQ(p.timeGPUTest, 137);
    EXPECT_EQ(p.launchCount, 23);
    EXPECT_FALSE(p.replayAnimationShown);  // saved set; every construction clears it

    // Mode locks: the quest and puzzle open, the story's first four modes and its quest.
    EXPECT_FALSE(p.questLocked);
    EXPECT_FALSE(p.puzzleLocked);
    EXPECT_TRUE(p.questUnlockAnimFinished);
    EXPECT_TRUE(p.puzzleUnlockAnimFinished);
    EXPECT_FALSE(p.storyLockSpring);
    EXPECT_FALSE(p.storyLockIce);
    EXPECT_FALSE(p.storyLockDudodaruvo);
    EXPECT_FALSE(p.storyLockCatchTheFrog);
    EXPECT_TRUE(p.storyLockArcheology);
    EXPECT_TRUE(p.storyLock3Mechanics);
    EXPECT_FALSE(p.storyLockQuest);

    // Shop levels.
    for (int i = 0; i < CPlayerProfile::ItemCount; ++i) {
        const ItemLevel& level = p.itemLevels[static_cast<size_t>(i)];
        const Shop& want = kShop[static_cast<size_t>(i)];
        SCOPED_TRACE(CPlayerProfile::ItemName(i));
        EXPECT_EQ(level.current_level, want.current);
        EXPECT_EQ(level.max_level, want.max);
        EXPECT_EQ(level.playUnlockAnimation, want.unlockAnimation);
    }

    // Medals won, and the rest of the statistics.
    const ProfileStatistics& s = p.statistics;
    EXPECT_EQ(s.goldReward, 17u);
    EXPECT_EQ(s.silverReward, 9u);
    EXPECT_EQ(s.bronzeReward, 4u);
    EXPECT_EQ(s.totalGameTime, 20543.5f);
    EXPECT_EQ(s.totalScoreCount, 5000001234u);  // beyond 32 bits
    EXPECT_EQ(s.totalStoryScore, 1204410u);
    EXPECT_EQ(s.totalStoryCoins, 3120u);
    EXPECT_EQ(s.levelCrystalCount, 12u);
    EXPECT_EQ(s.totalCrystalCount, 845u);
    EXPECT_EQ(s.levelChipsCount, 211u);
    EXPECT_EQ(s.totalChipsCount, 38721u);
    EXPECT_EQ(s.levelTotemCount, 3u);
    EXPECT_EQ(s.totalTotemCount, 162u);
    EXPECT_EQ(s.levelBonusCount, 5u);
    EXPECT_EQ(s.totalBonusCount, 297u);
    EXPECT_EQ(s.levelFrenzyCount, 2u);
    EXPECT_EQ(s.totalFrenzyCount, 61u);

    for (int i = 0; i < CAchievementCounter::kKindCount; ++i) {
        SCOPED_TRACE("achievement " + std::to_string(i));
        EXPECT_EQ(p.achievements[static_cast<size_t>(i)].count, keptAchievementCount(i));
        EXPECT_EQ(p.achievements[static_cast<size_t>(i)].complete, keptAchievementComplete(i));
    }

    // The story's medals, under the hard story document the difficulty chose.
    CStoryStore& story = CStoryStore::getInstance();
    EXPECT_EQ(story.storyProgress, 2);
    EXPECT_EQ(story.storyCurrentStage, 2);
    EXPECT_EQ(story.storyNewUnlockTotem, 4u);
    EXPECT_EQ(story.storyUnlockTotem, 6u);
    EXPECT_EQ(story.conversationsShowed, 11u);
    EXPECT_TRUE(story.storyShowCompleteAnimation);
    EXPECT_EQ(story.FindStage("purple").lastSelectedLevel, 13);
    EXPECT_EQ(story.FindStage("green").lastSelectedLevel, 5);
    EXPECT_TRUE(story.FindStage("green").newUnlockedLevel);
    for (const StoryLevelKept& want : kStoryLevels) {
        SCOPED_TRACE(std::string(want.stage) + " " + want.level);
        const StoryLevel& level = story.FindLevel(story.FindStage(want.stage), want.level);
        EXPECT_EQ(level.state, want.state);
        EXPECT_EQ(level.bestResult, want.bestResult);
        EXPECT_EQ(level.bestTime, want.bestTime);
    }

    // The quest's medals and medallions.
    const CQuestStore& quest = CQuestStore::getInstance();
    for (const QuestStepKept& want : kQuestMedals)
        EXPECT_EQ(quest.GetStepStatus(want.path, want.number), want.status)
            << CQuestStore::PathName(want.path) << " " << want.number;
    EXPECT_EQ(quest.CountCompletedSteps(), 5);
    EXPECT_EQ(quest.totalTasksDone, 7);
    EXPECT_EQ(quest.goodMedallionPos, 4);  // echo, which a new quest never picks
    EXPECT_EQ(quest.GetEvilMedallionPos(), 3);
    EXPECT_TRUE(quest.goodMedallionDiscovered);
    EXPECT_FALSE(quest.evilMedallionDiscovered);
    EXPECT_EQ(quest.finishAnimationsPlayed, 1);
    EXPECT_TRUE(quest.restartConfirmationShown);

    // The puzzle's levels and rewards.
    CPuzzleStore& puzzle = CPuzzleStore::getInstance();
    EXPECT_EQ(puzzle.lastSelectedStage, 3);
    EXPECT_EQ(puzzle.FindStage("get_scores").level, 4);
    EXPECT_EQ(puzzle.FindStage("spring").level, 2);
    EXPECT_EQ(puzzle.FindStage("ice").level, 1);
    for (const PuzzleRewardKept& want : kPuzzleRewards) {
        SCOPED_TRACE(want.name);
        int count = -1;
        bool viewed = false;
        for (const PuzzleReward& reward : puzzle.GetRewardList()) {
            if (reward.name != want.name) continue;
            count = reward.count;
            viewed = reward.viewed;
        }
        EXPECT_EQ(count, want.count);
        EXPECT_EQ(viewed, want.viewed);
    }

    // Tutorials off, and the hints seen before they were turned off.
    const CTutorialFlags& tutorial = CTutorialFlags::getInstance();
    EXPECT_FALSE(tutorial.enableFlag);
    std::array<bool, CTutorialFlags::kPartCount> shown{};
    for (const int part : kTutorialPartsShown) shown[static_cast<size_t>(part)] = true;
    for (int i = 0; i < CTutorialFlags::kPartCount; ++i)
        EXPECT_EQ(tutorial.parts[static_cast<size_t>(i)], shown[static_cast<size_t>(i)]) << CTutorialFlags::PartName(i);
}
