// The evaluation of a finished round on small story, quest, puzzle and rank
// documents with the profile saved in a scratch "APPDATA": medals and pay,
// first-reach bonuses, stage completion, unlocks, badges, counters, rank and
// the profile written to the save file.

#include <algorithm>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/results/RoundEvaluation.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Every story level and quest step pays the same: base experience 10, 20, 40
// and rings 1, 2, 4 for bronze, silver, gold; first-reach bonuses of
// experience 1000, 2000, 4000 and rings 100, 200, 400.
const char* const kRewards =
    R"( bronze_base_exp="10" bronze_base_light_rings="1" silver_base_exp="20" silver_base_light_rings="2")"
    R"( gold_base_exp="40" gold_base_light_rings="4" bronze_bonus_exp="1000" bronze_bonus_light_rings="100")"
    R"( silver_bonus_exp="2000" silver_bonus_light_rings="200" gold_bonus_exp="4000")"
    R"( gold_bonus_light_rings="400")";

// Stages purple (0), green (1) and orange (6) of 14 levels: level 1 is a
// spring level that unlocks dynamite 1, level 2 a mosaic level.
std::string storyDocument() {
    std::string doc = "<document><options/>";
    for (const char* stage : {"purple", "green", "orange"}) {
        doc += std::string("<stage name=\"") + stage + "\">";
        for (int n = 1; n <= 14; ++n) {
            const char* mode = n == 1 ? "spring" : n == 2 ? "mosaic" : "common";
            const char* unlock = n == 1 ? "dynamite_1" : "none";
            doc += "<level name=\"" + std::to_string(n) + "\"><params roundmode=\"" + mode + "\" unlock_type=\"" +
                   unlock + "\"" + kRewards + "/></level>";
        }
        doc += "</stage>";
    }
    return doc + "</document>";
}

// Path alpha with three steps.
std::string questDocument() {
    std::string doc = R"(<document><win_prize coins="1" experience="2"/><path name="alpha">)";
    for (int n = 1; n <= 3; ++n)
        doc += "<step name=\"" + std::to_string(n) + "\"><params roundmode=\"quest\"" + kRewards + "/></step>";
    return doc + "</path></document>";
}

const char* const kPuzzleDocument =
    R"(<document><stage name="springs"><level name="1"><params roundmode="spring" unlock_type="hint_2")"
    R"( common_light_rings="30" common_exp="35000"/></level><level name="2"><params roundmode="common")"
    R"( common_light_rings="5" common_exp="6"/></level><reward name="gem" chance="5"/></stage>)"
    R"(<stage name="big_boom"><level name="1"><params roundmode="big_boom" common_light_rings="7")"
    R"( common_exp="8"/></level><reward name="gem" chance="5"/></stage></document>)";

// 100 ranks of 10000 experience; the temple rises every ten ranks.
std::string rankDocument() {
    std::string doc = "<document>";
    for (int n = 1; n <= 100; ++n)
        doc += "<rank idx=\"" + std::to_string(n) + "\" exp=\"10000\" zlevel=\"" + std::to_string(n / 10 + 1) + "\"/>";
    return doc + "</document>";
}

class RoundEvaluationTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // A profile or store an earlier test of this program left would keep
        // the shipped documents: the stores read this test's documents.
        CPlayerProfile::release();
        CStoryStore::release();
        documents["rank_experience"] = rankDocument();
        documents["game_story_mod"] = storyDocument();
        documents["game_story_mod_hard"] = storyDocument();
        documents["game_quest_mod"] = questDocument();
        documents["game_puzzle_mod"] = kPuzzleDocument;
        texts["unlock_dynamite_1"] = "Dynamite";
        const char* colours[] = {"purple", "green", "white", "yellow", "red", "blue", "orange"};
        for (int i = 0; i < 7; ++i) ints[std::string(colours[i]) + "_totem_progress"] = i;
        ASSERT_TRUE(CQuestStore::getInstance().Load("game_quest_mod"));
        ASSERT_TRUE(CPuzzleStore::getInstance().Load("game_puzzle_mod"));
        profile = &CPlayerProfile::getInstance(0);
    }
    void TearDown() override {
        CPlayerProfile::release();
        CStoryStore::release();
        CQuestStore::release();
        CPuzzleStore::release();
        CTutorialFlags::release();
        kiln::FeatureTable::release();
        DataFixture::TearDown();
    }

    StoryLevel& storyLevel(const char* stage, int number) {
        CStoryStore& story = CStoryStore::getInstance();
        return story.FindLevel(story.FindStage(stage), std::to_string(number));
    }
    // Sets the state of every level of a stage.
    void setStage(const char* stage, int state) {
        for (StoryLevel& level : CStoryStore::getInstance().FindStage(stage).levels) level.state = state;
    }
    // The round just played: a story level (stage number, level index 0..13).
    void playStory(int stage, int levelIndex, bool won, int32_t timerMedal) {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyCurrentStage = stage;
        story.currentLevel = levelIndex;
        profile->gameKind = CPlayerProfile::GameStory;
        profile->mechanicsName = storyLevel(getTotemColourForStage(stage).c_str(), levelIndex + 1).roundmode;
        finish(won, timerMedal);
    }
    void finish(bool won, int32_t timerMedal) {
        RoundRecord& record = profile->roundRecord;
        record.won = won;
        record.medal = timerMedal;
        record.score = 5000;
        record.playTime = 83.9f;
        record.roundTime = 61.5f;
        record.crystals = 12;
        record.totems = 3;
    }
    int count(int counter) const { return profile->achievements[static_cast<size_t>(counter)].count; }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
    CPlayerProfile* profile = nullptr;
    RoundEvaluation result;
};

struct StoryCase {
    const char* what;
    int stateBefore;
    bool won;
    int32_t timerMedal;
    int medal;
    uint64_t exp;
    int32_t rings;
    int stateAfter;
    bool improved;
    bool buttonsOpen;  // next and replay offered
};

TEST_F(RoundEvaluationTest, StoryLevelPaysItsMedalAndFirstReachBonuses) {
    const StoryCase cases[] = {
        {"won first time with gold: gold base and all three bonuses", -1, true, 0, 3, 40 + 7000, 4 + 700, 3, true,
         true},
        {"gold again: gold base only", 3, true, 0, 3, 40, 4, 3, false, true},
        {"silver after gold: silver base, the state stays gold", 3, true, 1, 2, 20, 2, 3, false, true},
        {"silver after bronze: silver base and the silver bonus", 1, true, 1, 2, 20 + 2000, 2 + 200, 2, true, true},
        {"first bronze: bronze base and bonus", -1, true, 2, 1, 10 + 1000, 1 + 100, 1, true, true},
        {"won without a timer medal opens the level and pays nothing", -1, true, 5, 0, 0, 0, 0, false, true},
        {"no timer medal on a bronze level keeps bronze", 1, true, 3, 0, 0, 0, 1, false, true},
        {"lost: nothing changes", -1, false, 0, -1, 0, 0, -1, false, false},
    };
    for (const StoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        setStage("green", -1);
        StoryLevel& level = storyLevel("green", 5);
        level.state = c.stateBefore;
        level.stateChanged = false;
        level.bestResult = 100;
        level.bestTime = 0;
        profile->statistics = ProfileStatistics{};
        profile->experience = 0;
        profile->light_rings = 7;
        playStory(1, 4, c.won, c.timerMedal);
        evaluateRound(result);

        EXPECT_EQ(result.medal, c.medal);
        EXPECT_EQ(result.expGained, c.exp);
        EXPECT_EQ(result.ringsGained, c.rings);
        EXPECT_EQ(level.state, c.stateAfter);
        EXPECT_EQ(level.stateChanged, c.improved);
        EXPECT_EQ(profile->experience, c.exp);
        EXPECT_EQ(profile->light_rings, 7u + static_cast<uint64_t>(c.rings));
        EXPECT_EQ(result.nextEnabled, c.buttonsOpen);
        EXPECT_EQ(result.replayEnabled, c.buttonsOpen);
        EXPECT_TRUE(result.shopEnabled);
        EXPECT_FALSE(result.stageCompleted);
        const bool medalWon = c.medal > 0;
        EXPECT_EQ(level.bestResult, medalWon ? 5000u : 100u);
        EXPECT_EQ(level.bestTime, medalWon ? 83 : 0) << "whole seconds of play";
        EXPECT_EQ(result.score, medalWon ? 5000u : 0u);
        EXPECT_EQ(profile->statistics.totalStoryScore, medalWon ? 5000u : 0u);
        EXPECT_EQ(profile->statistics.totalStoryCoins, medalWon ? static_cast<uint64_t>(1 << (c.medal - 1)) : 0u)
            << "base rings only";
        EXPECT_EQ(profile->statistics.levelCrystalCount, medalWon ? 12u : 0u);
        EXPECT_EQ(profile->statistics.levelTotemCount, medalWon ? 3u : 0u);
        EXPECT_EQ(profile->statistics.goldReward + profile->statistics.silverReward + profile->statistics.bronzeReward,
                  medalWon ? 1u : 0u);
        if (c.medal == 3) {
            EXPECT_EQ(level.previousState, c.stateBefore) << "gold writes the previous state";
        }
        EXPECT_EQ(CStoryStore::getInstance().FindStage("green").newUnlockedLevel, c.won && c.stateBefore == -1);
        CStoryStore::getInstance().FindStage("green").newUnlockedLevel = false;
    }
}

// A level's saved best is the best of one round: totems fired in play raise
// the total and the round's count, and the results raise the best to the
// round's count. Two medal rounds of three totems each leave a best of 3.
TEST_F(RoundEvaluationTest, TwoMedalRoundsOfOneLevelLeaveTheBestOfOneRound) {
    setStage("green", -1);
    profile->statistics = ProfileStatistics{};
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        profile->roundRecord = RoundRecord{};
        boardtest::TestBoard board(new boardtest::NoRefillMode);
        CTotemManager& totems = board.board().totems;
        for (int shot = 0; shot < 3; ++shot) {
            totems.stage[4] = 1;
            totems.FireTotem(4);
        }
        ASSERT_EQ(profile->roundRecord.totems, 3u);
        playStory(1, 4, true, 0);
        evaluateRound(result);
        ASSERT_GT(result.medal, 0);
        EXPECT_EQ(profile->statistics.totalTotemCount, 3u * round);
        EXPECT_EQ(profile->statistics.levelTotemCount, 3u);
    }
}

TEST_F(RoundEvaluationTest, StoryUnlockIsGrantedOnEveryWinAndNamedOnTheFirst) {
    StoryLevel& level = storyLevel("purple", 1);
    ASSERT_EQ(level.unlockType, 29);
    playStory(0, 0, true, 5);  // won without a timer medal
    evaluateRound(result);
    EXPECT_EQ(result.unlockType, 29);
    EXPECT_EQ(result.unlockText, u"Dynamite");
    EXPECT_EQ(profile->itemLevels[CPlayerProfile::BonusDynamite].max_level, 1);
    EXPECT_TRUE(profile->itemLevels[CPlayerProfile::BonusDynamite].playUnlockAnimation);
    EXPECT_EQ(count(20), 1) << "a spring level won";

    playStory(0, 0, true, 0);
    evaluateRound(result);
    EXPECT_EQ(result.unlockText, u"") << "the level was won before";

    playStory(0, 0, false, 0);
    evaluateRound(result);
    EXPECT_EQ(result.unlockText, u"none");
    EXPECT_EQ(result.unlockType, 0);
}

TEST_F(RoundEvaluationTest, FrontierLastLevelCompletesTheStage) {
    struct Case {
        const char* what;
        int progressBefore;
        int stage;
        int progressAfter;
        uint32_t totemBit;
        bool completed;
        bool storyComplete;
        bool replay;
        bool shop;
    };
    const Case cases[] = {
        {"the first stage marks the purple totem", 0, 0, 1, 1, true, false, false, false},
        {"the seventh stage completes the story", 6, 6, 7, 64, true, true, false, false},
        {"the last level of an earlier stage again", 1, 0, 1, 0, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStoryStore& story = CStoryStore::getInstance();
        story.storyProgress = c.progressBefore;
        story.storyNewUnlockTotem = 0;
        story.storyCompleted = story.storyShowCompleteAnimation = false;
        const char* colour = c.stage == 0 ? "purple" : "orange";
        setStage(colour, 3);
        storyLevel(colour, 14).state = c.progressAfter == c.progressBefore ? 3 : -1;
        playStory(c.stage, 13, true, 1);
        evaluateRound(result);
        EXPECT_EQ(story.storyProgress, c.progressAfter);
        EXPECT_EQ(story.storyNewUnlockTotem, c.totemBit);
        EXPECT_EQ(result.stageCompleted, c.completed);
        EXPECT_EQ(story.storyCompleted, c.storyComplete);
        EXPECT_EQ(story.storyShowCompleteAnimation, c.storyComplete);
        EXPECT_TRUE(result.nextEnabled);
        EXPECT_EQ(result.replayEnabled, c.replay);
        EXPECT_EQ(result.shopEnabled, c.shop);
        EXPECT_FALSE(story.FindStage(colour).newUnlockedLevel) << "the last level opens no level";
    }
}

TEST_F(RoundEvaluationTest, MissingTotemProgressNamesNoTotem) {
    ints.clear();  // no "_totem_progress" integer at all
    CStoryStore::getInstance().storyProgress = 0;
    setStage("purple", 3);
    storyLevel("purple", 14).state = -1;
    playStory(0, 13, true, 0);
    evaluateRound(result);
    EXPECT_EQ(CStoryStore::getInstance().storyProgress, 1);
    EXPECT_EQ(CStoryStore::getInstance().storyNewUnlockTotem, 0u);
    EXPECT_TRUE(result.stageCompleted);
}

TEST_F(RoundEvaluationTest, StoryWideAchievementsAndTheLevelCounter) {
    for (const char* stage : {"purple", "green", "orange"}) setStage(stage, 3);
    storyLevel("green", 2).state = 2;  // the last mosaic level short of gold
    profile->achievements[23].count = 2;
    playStory(1, 1, true, 1);  // silver: the mosaic level stays short
    evaluateRound(result);
    EXPECT_EQ(count(18), 0);
    EXPECT_EQ(count(28), 0);
    EXPECT_EQ(count(23), 0) << "a won story level starts the medal run again";

    playStory(1, 1, true, 0);
    evaluateRound(result);
    EXPECT_EQ(count(18), 1);
    EXPECT_EQ(count(28), 1);
}

TEST_F(RoundEvaluationTest, BossFightLeadsToTheStoryMap) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        profile->achievements[23].count = 1;
        profile->gameKind = CPlayerProfile::GameStory;
        profile->mechanicsName = "dooms_day";
        CStoryStore::getInstance().storyCurrentStage = -1;
        finish(won, 0);
        evaluateRound(result);
        EXPECT_TRUE(result.nextEnabled);
        EXPECT_FALSE(result.replayEnabled);
        EXPECT_TRUE(result.shopEnabled);
        EXPECT_EQ(result.medal, -1);
        EXPECT_EQ(count(23), 0);
        EXPECT_EQ(count(24), won ? 1 : 0);
    }
}

TEST_F(RoundEvaluationTest, QuestMedalIsTheNumberOfTasksDone) {
    struct Case {
        int done;
        int statusBefore;
        int medal;
        uint64_t exp;
        int32_t rings;
        bool next;
    };
    const Case cases[] = {
        {0, 0, -1, 0, 0, true},
        {1, 0, 1, 10 + 1000, 1 + 100, true},
        {2, 0, 2, 20 + 3000, 2 + 300, true},
        {3, 0, 3, 40 + 7000, 4 + 700, true},
        {3, 3, 3, 40, 4, false},
        {1, 2, 1, 10, 1, false},
    };
    CQuestStore& quests = CQuestStore::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " tasks done, status " << c.statusBefore);
        quests.Reset();
        quests.totalTasksDone = 0;
        QuestStep* step = quests.FindStep(0, 2);
        ASSERT_NE(step, nullptr);
        step->status = c.statusBefore;
        step->unlockType = 59;  // hint 3 (a reset of the quest clears the document's)
        profile->itemLevels = {};
        profile->achievements[23].count = 0;
        quests.currentPath = 0;
        quests.currentStep = 2;
        profile->gameKind = CPlayerProfile::GameQuest;
        profile->mechanicsName = "quest";
        finish(true, 0);
        profile->roundRecord.questTaskDone = {};
        profile->roundRecord.questTaskTexts = {u"red", u"blue", u"score"};
        for (int i = 0; i < c.done; ++i) profile->roundRecord.questTaskDone[static_cast<size_t>(i)] = 1;
        evaluateRound(result);

        EXPECT_EQ(result.medal, c.medal);
        EXPECT_EQ(result.expGained, c.exp);
        EXPECT_EQ(result.ringsGained, c.rings);
        EXPECT_EQ(step->status, std::max(c.statusBefore, c.medal));
        EXPECT_EQ(count(23), std::max(0, c.medal - c.statusBefore)) << "the medal gained";
        EXPECT_EQ(result.nextEnabled, c.next);
        EXPECT_TRUE(result.replayEnabled);
        EXPECT_EQ(profile->itemLevels[CPlayerProfile::BonusHint].max_level, 3) << "granted with or without a medal";
        EXPECT_EQ(quests.totalTasksDone, c.done);
        EXPECT_EQ(step->bestScore, 5000u);
        EXPECT_EQ(quests.GetStepStatus(0, 3), c.medal > 0 ? 0 : -1) << "a medal opens the next step";
        EXPECT_EQ(result.taskTexts[1], u"blue");
        EXPECT_EQ(result.taskDone[0], c.done > 0);
    }
}

TEST_F(RoundEvaluationTest, QuestRoundWithoutItsStepPaysNothingAndSays) {
    CQuestStore::getInstance().currentPath = 0;
    CQuestStore::getInstance().currentStep = 9;
    profile->gameKind = CPlayerProfile::GameQuest;
    finish(true, 0);
    profile->roundRecord.questTaskDone = {1, 1, 1};
    const std::string out = printed([&] { evaluateRound(result); });
    EXPECT_NE(out.find("has no step 9"), std::string::npos) << out;
    EXPECT_EQ(result.medal, -1);
    EXPECT_EQ(result.expGained, 0u);
    EXPECT_FALSE(result.replayEnabled);
    EXPECT_EQ(count(15), 1) << "the round still counts";
}

TEST_F(RoundEvaluationTest, PuzzleRoundPaysTheLevelAndShowsBigBoomTime) {
    struct Case {
        const char* stage;
        int stageIndex;
        bool won;
        uint64_t exp;
        int32_t rings;
        bool next;
        bool replay;
        bool showTime;
    };
    const Case cases[] = {
        {"springs", 0, true, 35000, 30, true, false, false},
        {"springs", 0, false, 0, 0, false, true, false},
        {"big_boom", 1, true, 8, 7, true, false, true},
        {"big_boom", 1, false, 0, 0, false, true, true},
    };
    CPuzzleStore& puzzles = CPuzzleStore::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << (c.won ? " won" : " lost"));
        PuzzleStage& stage = puzzles.FindStage(c.stage);
        stage.level = 0;
        profile->itemLevels = {};
        profile->achievements[20] = CAchievementCounter(20);
        puzzles.playingStage = c.stageIndex;
        profile->gameKind = CPlayerProfile::GamePuzzle;
        finish(c.won, 5);
        evaluateRound(result);
        EXPECT_EQ(result.medal, -1);
        EXPECT_EQ(result.expGained, c.exp);
        EXPECT_EQ(result.ringsGained, c.rings);
        EXPECT_EQ(result.nextEnabled, c.next);
        EXPECT_EQ(result.replayEnabled, c.replay);
        EXPECT_EQ(stage.level, c.won ? 1 : 0);
        EXPECT_EQ(result.showTime, c.showTime);
        EXPECT_EQ(result.timeShown, c.showTime ? 61.5f : 0.0f);
        const bool springWon = c.won && c.stageIndex == 0;
        EXPECT_EQ(profile->itemLevels[CPlayerProfile::BonusHint].max_level, springWon ? 2 : 0);
        EXPECT_EQ(count(20), springWon ? 1 : 0);
    }
}

TEST_F(RoundEvaluationTest, DeveloperRoundCountsAndSaves) {
    profile->gameKind = CPlayerProfile::GameOther;
    profile->mechanicsName = "common";
    finish(true, 0);
    profile->achievements[5].count = 3;
    evaluateRound(result);
    EXPECT_EQ(count(5), 3) << "no rings";
    EXPECT_EQ(count(15), 1);
    EXPECT_FALSE(result.nextEnabled || result.replayEnabled);
    EXPECT_TRUE(result.shopEnabled);
    EXPECT_EQ(result.medal, -1);
    EXPECT_TRUE(CPlayerProfile::SaveFileExists(0));
    EXPECT_EQ(result.debugLabels, nullptr) << "no \"DebugStatistics\" integer";
}

TEST_F(RoundEvaluationTest, DeveloperOverlayNeedsTheSwitchAndTheMarkerFile) {
    profile->gameKind = CPlayerProfile::GameOther;
    finish(true, 0);
    profile->roundRecord.matchScore = 1234;
    profile->roundRecord.playTime = 12.3f;
    for (int marker = 0; marker <= 1; ++marker) {
        for (int statistics : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "marker " << marker << ", switch " << statistics);
            kiln::setMarkerFilePresent(marker != 0);
            ints["DebugStatistics"] = statistics;
            evaluateRound(result);
            const bool shown = marker != 0 && statistics > 0;
            ASSERT_EQ(result.debugLabels != nullptr, shown);
            ASSERT_EQ(result.debugValues != nullptr, shown);
            if (!shown) continue;
            const std::string labels = kiln::wideToUtf8(result.debugLabels->text);
            const std::string values = kiln::wideToUtf8(result.debugValues->text);
            EXPECT_EQ(labels.rfind("Debug Statistics @newline Match: @newline", 0), 0u) << labels;
            EXPECT_NE(labels.find("@newline Time:"), std::string::npos);
            EXPECT_EQ(values.rfind("Value @newline 1234 @newline", 0), 0u) << values;
            EXPECT_NE(values.find("@newline 5000 @newline 12.3"), std::string::npos) << values;
            EXPECT_EQ(result.debugLabels->horizontalAlign, kiln::kAlignLeft);
            EXPECT_EQ(result.debugValues->horizontalAlign, kiln::kAlignRight);
            EXPECT_EQ(result.debugLabels->y, result.debugValues->y);
        }
    }
}

TEST_F(RoundEvaluationTest, BadgesFollowTheMechanicsByName) {
    struct Case {
        const char* mechanics;
        std::vector<MechanicBadge> badges;
    };
    const Case cases[] = {
        {"dudodaruvo", {BadgeDudodaruvo}},
        {"spring", {BadgeSpring}},
        {"ice", {BadgeIce}},
        {"catch_the_frog", {BadgeCatchTheFrog}},
        {"archeology", {BadgeArcheology}},
        {"dooms_day", {BadgeThreeMechanics, BadgeQuest}},
        {"slotomania", {}},
    };
    bool CPlayerProfile::*const locks[kMechanicBadgeCount] = {
        &CPlayerProfile::storyLockDudodaruvo, &CPlayerProfile::storyLockSpring,
        &CPlayerProfile::storyLockIce,        &CPlayerProfile::storyLockCatchTheFrog,
        &CPlayerProfile::storyLockArcheology, &CPlayerProfile::storyLock3Mechanics,
        &CPlayerProfile::storyLockQuest};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mechanics);
        for (auto lock : locks) profile->*lock = true;
        profile->gameKind = CPlayerProfile::GameOther;
        profile->mechanicsName = c.mechanics;
        finish(false, 5);  // lost rounds meet their mechanics too
        evaluateRound(result);
        EXPECT_TRUE(result.evaluated);
        for (int b = 0; b < kMechanicBadgeCount; ++b) {
            const bool expected = std::find(c.badges.begin(), c.badges.end(), b) != c.badges.end();
            EXPECT_EQ(result.badgePending[static_cast<size_t>(b)], expected) << "badge " << b;
            EXPECT_EQ(profile->*locks[b], !expected) << "lock " << b;
        }
        evaluateRound(result);
        for (bool pending : result.badgePending) EXPECT_FALSE(pending) << "a badge shows once";
    }
}

TEST_F(RoundEvaluationTest, UnlockTypesRaiseOneShopItem) {
    struct Case {
        int32_t type;
        int item;  // -1: nothing changes
        int level;
    };
    const Case cases[] = {
        {0, -1, 0},
        {61, -1, 0},
        {-3, -1, 0},
        {1, CPlayerProfile::TotemGreen, 1},
        {4, CPlayerProfile::TotemGreen, 4},
        {5, CPlayerProfile::TotemPurple, 1},
        {12, CPlayerProfile::TotemWhite, 4},
        {14, CPlayerProfile::TotemYellow, 2},
        {19, CPlayerProfile::TotemRed, 3},
        {21, CPlayerProfile::TotemBlue, 1},
        {28, CPlayerProfile::TotemOrange, 4},
        {29, CPlayerProfile::BonusDynamite, 1},
        {34, CPlayerProfile::BonusCrystals, 2},
        {39, CPlayerProfile::BonusOnecolor, 3},
        {44, CPlayerProfile::BonusSupermode, 4},
        {45, CPlayerProfile::BonusExtratime, 1},
        {50, CPlayerProfile::BonusLightning, 2},
        {55, CPlayerProfile::BonusMultiplier, 3},
        {60, CPlayerProfile::BonusHint, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlock type " << c.type);
        profile->itemLevels = {};
        for (ItemLevel& item : profile->itemLevels) item.current_level = 1;
        grantUnlock(c.type);
        for (int i = 0; i < CPlayerProfile::ItemCount; ++i) {
            const ItemLevel& item = profile->itemLevels[static_cast<size_t>(i)];
            EXPECT_EQ(item.max_level, i == c.item ? c.level : 0) << CPlayerProfile::ItemName(i);
            EXPECT_EQ(item.playUnlockAnimation, i == c.item) << CPlayerProfile::ItemName(i);
            EXPECT_EQ(item.current_level, 1) << "the bought level stays";
        }
    }

    // A level at or below the record's limit changes nothing.
    for (int16_t max : {2, 3}) {
        ItemLevel& green = profile->itemLevels[CPlayerProfile::TotemGreen];
        green = ItemLevel{};
        green.max_level = max;
        grantUnlock(2);
        EXPECT_EQ(green.max_level, max);
        EXPECT_FALSE(green.playUnlockAnimation);
    }
}

TEST_F(RoundEvaluationTest, RankFollowsTheNewExperience) {
    struct Case {
        const char* what;
        uint64_t before;
        int stage;  // the puzzle stage won: 0 pays 35000 experience, 1 pays 8
        bool changed;
        int32_t temple;
        int rank50;
        int rank100;
    };
    const Case cases[] = {
        {"several ranks at once", 9990, 0, true, 0, 0, 0},
        {"within one rank", 20000, 1, false, 0, 0, 0},
        {"into rank 10 raises the temple", 89995, 1, true, 1, 0, 0},
        {"rank 50", 489995, 1, true, 5, 1, 0},
        {"rank 100", 989995, 1, true, 10, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i : {21, 22}) profile->achievements[static_cast<size_t>(i)] = CAchievementCounter(i);
        profile->experience = c.before;
        CPuzzleStore::getInstance().FindStage(c.stage == 0 ? "springs" : "big_boom").level = 0;
        CPuzzleStore::getInstance().playingStage = c.stage;
        profile->gameKind = CPlayerProfile::GamePuzzle;
        finish(true, 5);
        evaluateRound(result);
        EXPECT_EQ(result.expBefore, c.before);
        EXPECT_EQ(result.rankChanged, c.changed);
        EXPECT_EQ(profile->zigguratLevel, c.temple);
        EXPECT_EQ(profile->experience, c.before + result.expGained);
        const auto reached = [&](int i) {
            const CAchievementCounter& a = profile->achievements[static_cast<size_t>(i)];
            return a.complete || a.count > 0 ? 1 : 0;
        };
        EXPECT_EQ(reached(22), c.rank50);
        EXPECT_EQ(reached(21), c.rank100);
    }
}

// A negative reward lowers the experience and the light rings, by at most
// what the player has: the totals stop at 0 rather than wrapping round to a
// huge figure with the top rank and its achievements.
TEST_F(RoundEvaluationTest, ANegativeRewardLowersTheTotalsDownToZeroAndNoFurther) {
    struct Case {
        const char* what;
        uint64_t expBefore, ringsBefore;
        int32_t exp, rings;
        int64_t expGained;
        int32_t ringsGained;
        bool rankChanged;
    };
    const Case cases[] = {
        {"a loss within the totals", 30000, 50, -20000, -30, -20000, -30, true},
        {"a loss within one rank", 25000, 50, -1000, 0, -1000, 0, false},
        {"a loss larger than the totals", 5000, 10, -2000000000, -2000000000, -5000, -10, false},
        {"the top rank loses everything", 989995, 0, -2000000000, -1, -989995, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i : {21, 22}) profile->achievements[static_cast<size_t>(i)] = CAchievementCounter(i);
        profile->experience = c.expBefore;
        profile->light_rings = c.ringsBefore;
        CPuzzleStore& puzzles = CPuzzleStore::getInstance();
        PuzzleStage& stage = puzzles.FindStage("springs");
        stage.level = 1;
        PuzzleLevel& level = puzzles.FindLevel(stage, "2");
        level.commonExp = c.exp;
        level.commonLightRings = c.rings;
        puzzles.playingStage = 0;
        profile->gameKind = CPlayerProfile::GamePuzzle;
        finish(true, 5);
        evaluateRound(result);
        EXPECT_EQ(result.expGained, c.expGained);
        EXPECT_EQ(result.ringsGained, c.ringsGained);
        EXPECT_EQ(result.expAfter(), c.expBefore + static_cast<uint64_t>(c.expGained));
        EXPECT_EQ(profile->experience, result.expAfter());
        EXPECT_EQ(profile->light_rings, c.ringsBefore - static_cast<uint64_t>(-static_cast<int64_t>(c.ringsGained)));
        EXPECT_EQ(result.rankChanged, c.rankChanged);
        for (int i : {21, 22}) {
            const CAchievementCounter& a = profile->achievements[static_cast<size_t>(i)];
            EXPECT_FALSE(a.complete || a.count > 0) << "rank achievement " << i;
        }
    }
}

TEST_F(RoundEvaluationTest, DeveloperNewLevelAddsOneRankSpan) {
    profile->experience = 15000;
    applyExperience(result);
    EXPECT_EQ(result.expBefore, 15000u);
    EXPECT_EQ(result.expGained, 10000u);
    EXPECT_EQ(profile->experience, 25000u);
    EXPECT_TRUE(result.rankChanged);
    EXPECT_FALSE(CPlayerProfile::SaveFileExists(0)) << "not saved";
}

TEST_F(RoundEvaluationTest, SaveFileHoldsTheEvaluatedRound) {
    profile->experience = 100;
    profile->light_rings = 50;
    playStory(0, 0, true, 0);  // purple 1: a spring level, first gold
    evaluateRound(result);
    // Keep only what the evaluation saved: the release saves nothing now.
    profile->corrupted = true;
    CPlayerProfile::release();
    CStoryStore::getInstance().FindStage("purple").levels.clear();

    CPlayerProfile& saved = CPlayerProfile::getInstance(0);
    ASSERT_FALSE(saved.corrupted);
    EXPECT_EQ(saved.experience, 100u + 40 + 7000);
    EXPECT_EQ(saved.light_rings, 50u + 4 + 700);
    EXPECT_EQ(saved.statistics.goldReward, 1u);
    EXPECT_EQ(saved.statistics.totalStoryScore, 5000u);
    EXPECT_EQ(saved.itemLevels[CPlayerProfile::BonusDynamite].max_level, 1);
    EXPECT_TRUE(saved.itemLevels[CPlayerProfile::BonusDynamite].playUnlockAnimation);
    EXPECT_FALSE(saved.storyLockSpring);
    EXPECT_EQ(saved.achievements[15].count + (saved.achievements[15].complete ? 1 : 0), 1);
    const StoryLevel& level = storyLevel("purple", 1);
    EXPECT_EQ(level.state, 3);
    EXPECT_EQ(level.bestResult, 5000u);
    EXPECT_EQ(level.bestTime, 83);
    EXPECT_TRUE(CStoryStore::getInstance().FindStage("purple").newUnlockedLevel);
}

}  // namespace
