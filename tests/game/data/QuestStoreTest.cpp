#include <gtest/gtest.h>
#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

#include "game/data/QuestStore.h"
#include "tests/game/data/QuestPuzzleTestSupport.h"

using questpuzzletest::printedBy;
using questpuzzletest::ScopedDocuments;

namespace {

constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2, kDelta = 3, kEcho = 4;

// A quest document with `count` plain steps for each named path, in order.
std::string questDocument(const std::vector<std::pair<std::string, int>>& paths) {
    std::string text = "<document><win_prize coins='100' experience='200'/>";
    for (const auto& [name, count] : paths) {
        text += "<path name='" + name + "'>";
        for (int number = 1; number <= count; ++number)
            text += "<step name='" + std::to_string(number) + "'><params roundmode='quest'/></step>";
        text += "</path>";
    }
    return text + "</document>";
}

// A store loaded from `text`, reset as a new profile resets it.
void loadAndReset(CQuestStore& store, const std::string& text) {
    ScopedDocuments documents("quest", text);
    ASSERT_TRUE(store.Load("quest"));
    store.Reset();
}

const std::string kOpeningDocument =
    questDocument({{"alpha", 3}, {"bravo", 3}, {"charlie", 2}, {"delta", 2}, {"echo", 1}});

}  // namespace

TEST(QuestStore, OpeningScenarioStepByStep) {
    CQuestStore store;
    loadAndReset(store, kOpeningDocument);
    ASSERT_EQ(store.GetStepCount(), 11);
    EXPECT_EQ(store.CountQuestSteps(kAlpha), 3);
    EXPECT_EQ(store.CountQuestSteps(kEcho), 1);

    // A new quest: the first steps of alpha, charlie and delta are open; bravo
    // and echo wait for their gate steps.
    EXPECT_EQ(store.GetStepStatus(kAlpha, 1), QuestStep::kOpened);
    EXPECT_TRUE(store.FindStep(kAlpha, 1)->newOpen);
    EXPECT_EQ(store.GetStepStatus(kAlpha, 2), QuestStep::kClosed);
    EXPECT_EQ(store.GetStepStatus(kBravo, 1), QuestStep::kClosed);
    EXPECT_EQ(store.GetStepStatus(kCharlie, 1), QuestStep::kOpened);
    EXPECT_EQ(store.GetStepStatus(kDelta, 1), QuestStep::kOpened);
    EXPECT_EQ(store.GetStepStatus(kEcho, 1), QuestStep::kClosed);
    EXPECT_EQ(store.completedPaths, 0u);
    EXPECT_EQ(store.CountCompletedSteps(), 0);

    // One medal opens exactly the next step of its path.
    store.FindStep(kAlpha, 1)->status = QuestStep::kBronze;
    store.UpdateStepStates();
    EXPECT_EQ(store.GetStepStatus(kAlpha, 2), QuestStep::kOpened);
    EXPECT_TRUE(store.FindStep(kAlpha, 2)->newOpen);
    EXPECT_EQ(store.GetStepStatus(kAlpha, 3), QuestStep::kClosed);
    EXPECT_EQ(store.GetStepStatus(kBravo, 1), QuestStep::kClosed);

    // A medal on alpha 2 opens alpha 3 and the gate of bravo.
    store.FindStep(kAlpha, 2)->status = QuestStep::kGold;
    store.UpdateStepStates();
    EXPECT_EQ(store.GetStepStatus(kAlpha, 3), QuestStep::kOpened);
    EXPECT_EQ(store.GetStepStatus(kBravo, 1), QuestStep::kOpened);
    EXPECT_EQ(store.GetStepStatus(kBravo, 2), QuestStep::kClosed);

    // A medal on delta 1 opens delta 2 and the gate of echo.
    store.FindStep(kDelta, 1)->status = QuestStep::kSilver;
    store.UpdateStepStates();
    EXPECT_EQ(store.GetStepStatus(kDelta, 2), QuestStep::kOpened);
    EXPECT_EQ(store.GetStepStatus(kEcho, 1), QuestStep::kOpened);

    // Medals on the last step of charlie and of echo (the last step of the
    // whole list) finish those paths.
    store.FindStep(kCharlie, 1)->status = QuestStep::kGold;
    store.UpdateStepStates();
    store.FindStep(kCharlie, 2)->status = QuestStep::kBronze;
    store.FindStep(kEcho, 1)->status = QuestStep::kGold;
    store.UpdateStepStates();
    EXPECT_EQ(store.completedPaths, (1u << kCharlie) | (1u << kEcho));
    EXPECT_EQ(store.CountCompletedSteps(), 6);

    // Taking a medal back keeps the path finished until the next reset.
    store.FindStep(kCharlie, 2)->status = QuestStep::kOpened;
    store.UpdateStepStates();
    EXPECT_EQ(store.completedPaths, (1u << kCharlie) | (1u << kEcho));
    store.Reset();
    EXPECT_EQ(store.completedPaths, 0u);
    EXPECT_EQ(store.GetStepStatus(kCharlie, 2), QuestStep::kClosed);
    EXPECT_EQ(store.GetStepStatus(kAlpha, 1), QuestStep::kOpened);
}

TEST(QuestStore, PathFinishesOnlyWhenItsLastStepIsNumberedByTheCount) {
    // Alpha's steps are named 1 and 3: its last step is not step 2 of 2.
    CQuestStore store;
    loadAndReset(store,
                 "<document><win_prize/><path name='alpha'>"
                 "<step name='1'><params/></step><step name='3'><params/></step></path>"
                 "<path name='charlie'><step name='1'><params/></step></path></document>");
    for (QuestStep& step : store.GetSteps()) step.status = QuestStep::kGold;
    store.UpdateStepStates();
    EXPECT_EQ(store.completedPaths, 1u << kCharlie);
}

TEST(QuestStore, LoadReadsStepsPrizeAndTypedParameters) {
    ScopedDocuments documents("quest", R"(<?xml version="1.0"?>
        <document>
          <win_prize coins="1500" experience="2500"/>
          <path name="alpha">
            <step name="1">
              <params roundmode="quest" unlock_type="hint_4" timer_medal_gold="90.5" timer_mode="3"
                bronze_bonus_light_rings="1" bronze_bonus_exp="2" bronze_base_light_rings="3" bronze_base_exp="4"
                silver_bonus_light_rings="5" silver_bonus_exp="6" silver_base_light_rings="7" silver_base_exp="8"
                gold_bonus_light_rings="9" gold_bonus_exp="10" gold_base_light_rings="11" gold_base_exp="12"/>
              <text both="words"/><int both="5"/><float both="2.5"/>
              <int n=" -7x"/><float f="abc"/><int/><text first="a" second="b"/>
            </step>
            <step name="2"><params roundmode="ice" unlock_type="unlock_hint_4" timer_medal_gold="fast"/></step>
          </path>
          <path name="Alpha"><step name="1"><params unlock_type="lighting_1"/></step></path>
        </document>)");
    CQuestStore store;
    ASSERT_EQ(printedBy([&] { EXPECT_TRUE(store.Load("quest")); }), "");
    EXPECT_EQ(store.winPrizeCoins, 1500);
    EXPECT_EQ(store.winPrizeExperience, 2500);
    ASSERT_EQ(store.GetStepCount(), 3);

    const QuestStep& first = store.GetSteps()[0];
    EXPECT_EQ(first.path, kAlpha);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.status, QuestStep::kClosed);
    EXPECT_EQ(first.roundMode, "quest");
    EXPECT_EQ(first.unlockType, 60);
    EXPECT_FLOAT_EQ(first.timerMedalGold, 90.5f);
    EXPECT_EQ(first.timerMode, 3);
    for (int reward = 0; reward < QuestStep::RewardCount; ++reward) EXPECT_EQ(first.rewards[reward], reward + 1);
    // Typed children of the step: text beats float beats int; the first attribute
    // only; an element without attributes adds nothing; atoi and atof rules.
    EXPECT_EQ(first.params.size(), 4u);
    EXPECT_EQ(first.params.at("both").type, 2);
    EXPECT_EQ(first.params.at("both").text, "words");
    EXPECT_EQ(first.params.at("both").intValue, 0);
    EXPECT_EQ(first.params.at("n").type, 1);
    EXPECT_EQ(first.params.at("n").intValue, -7);
    EXPECT_EQ(first.params.at("f").type, 0);
    EXPECT_EQ(first.params.at("f").floatValue, 0.0f);
    EXPECT_EQ(first.params.at("first").text, "a");

    // Unknown unlock names give "none"; a timer value that is not a number
    // leaves the default.
    const QuestStep& second = store.GetSteps()[1];
    EXPECT_EQ(second.roundMode, "ice");
    EXPECT_EQ(second.unlockType, 0);
    EXPECT_FLOAT_EQ(second.timerMedalGold, 60.0f);
    EXPECT_EQ(second.timerMode, 0);
    EXPECT_EQ(second.rewards[QuestStep::GoldBaseExp], 0);

    // Path names are exact: any other name is echo.
    EXPECT_EQ(store.GetSteps()[2].path, kEcho);
    EXPECT_EQ(store.GetSteps()[2].unlockType, 49);
    EXPECT_EQ(CQuestStore::QuestIndexFromName("delta"), kDelta);
    EXPECT_EQ(CQuestStore::QuestIndexFromName(""), kEcho);
}

TEST(QuestStore, MalformedDocumentsReportAndKeepWhatWasRead) {
    const struct {
        std::string text;
        std::string printed;
        int steps;
    } cases[] = {
        {"<document><path", "error: can't parse params document\n", 0},
        {"<quests/>", "FAILED: can't find <document>\n", 0},
        {"<document><path name='alpha'/></document>", "FAILED: can't find any <win_prize>\n", 0},
        {"<document><win_prize/></document>", "FAILED: can't find any <path>\n", 0},
        {"<document><win_prize/><path name='alpha'><step name='1'><params/></step><step name='2'><params/></step>"
         "</path><path name='bravo'/></document>",
         "FAILED: can't find any <level>\n", 2},
        {"<document><win_prize/><path name='alpha'><step name='1'><params/></step><step name='2'/></path></document>",
         "FAILED: can't find any <params>\n", 1},
        // Every element after the first path is read as a path.
        {"<document><win_prize/><path name='alpha'><step name='1'><params/></step></path><note/></document>",
         "FAILED: can't find any <level>\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedDocuments documents("quest", c.text);
        CQuestStore store;
        EXPECT_EQ(printedBy([&] { EXPECT_FALSE(store.Load("quest")); }), c.printed);
        EXPECT_EQ(store.GetStepCount(), c.steps);
    }
    ScopedDocuments none(std::map<std::string, std::string>{});
    CQuestStore store;
    // A document that cannot be read is reported by whoever provides documents, not twice here.
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(store.Load("game_quest_mod")); }), "");
}

TEST(QuestStore, StatusNames) {
    const std::pair<int, const char*> names[] = {{QuestStep::kClosed, "closed"},
                                                 {QuestStep::kOpened, "opened"},
                                                 {QuestStep::kBronze, "bronze"},
                                                 {QuestStep::kSilver, "silver"},
                                                 {QuestStep::kGold, "gold"}};
    for (const auto& [status, name] : names) {
        EXPECT_STREQ(CQuestStore::StatusName(status), name);
        EXPECT_EQ(CQuestStore::StatusFromName(name), status);
    }
    // "A saved status text other than "closed", "opened", "bronze" and
    // "silver", or a missing one, loads as gold."
    for (const char* unknown : {"", "Gold", "platinum", "3"}) EXPECT_EQ(CQuestStore::StatusFromName(unknown), 3);
    EXPECT_STREQ(CQuestStore::StatusName(7), "closed");
}

TEST(QuestStore, ProgressRoundTripsThroughTheSaveDocument) {
    const std::string text = questDocument({{"alpha", 3}, {"bravo", 2}});
    CQuestStore saved;
    loadAndReset(saved, text);
    saved.FindStep(kAlpha, 1)->status = QuestStep::kGold;
    saved.FindStep(kAlpha, 2)->status = QuestStep::kSilver;
    saved.UpdateStepStates();
    saved.FindStep(kAlpha, 2)->newOpen = false;
    saved.goodMedallionPos = kEcho;
    saved.evilMedallionPos = kDelta;
    saved.totalTasksDone = 7;
    saved.goodMedallionDiscovered = true;
    saved.evilMedallionDiscovered = true;
    saved.completedMedallionAnimationShowed = true;
    saved.restartConfirmationShown = true;
    saved.finishAnimationsPlayed = 5;

    Json::Value root(Json::objectValue);
    root["name"] = "kept";
    saved.Save(root);
    EXPECT_EQ(root["name"].asString(), "kept");
    const Json::Value& progress = root["quest_progress"];
    EXPECT_EQ(progress["alpha"]["1"]["status"].asString(), "gold");
    EXPECT_EQ(progress["alpha"]["3"]["status"].asString(), "opened");
    EXPECT_TRUE(progress["alpha"]["3"]["newOpen"].asBool());
    EXPECT_EQ(progress["bravo"]["2"]["status"].asString(), "closed");
    EXPECT_EQ(progress["good_medallion_pos"].asString(), "echo");
    EXPECT_EQ(progress["evil_medallion_pos"].asString(), "delta");

    CQuestStore loaded;
    loadAndReset(loaded, text);
    loaded.LoadProgress(root);
    for (int i = 0; i < saved.GetStepCount(); ++i) {
        EXPECT_EQ(loaded.GetSteps()[i].status, saved.GetSteps()[i].status) << i;
        EXPECT_EQ(loaded.GetSteps()[i].newOpen, saved.GetSteps()[i].newOpen) << i;
    }
    EXPECT_EQ(loaded.goodMedallionPos, kEcho);
    EXPECT_EQ(loaded.evilMedallionPos, kDelta);
    EXPECT_EQ(loaded.totalTasksDone, 7);
    EXPECT_TRUE(loaded.goodMedallionDiscovered);
    EXPECT_TRUE(loaded.evilMedallionDiscovered);
    EXPECT_TRUE(loaded.completedMedallionAnimationShowed);
    EXPECT_TRUE(loaded.restartConfirmationShown);
    EXPECT_EQ(loaded.finishAnimationsPlayed, 5);

    // A good medallion outside alpha, charlie and echo is not written.
    saved.goodMedallionPos = kBravo;
    saved.Save(root);
    EXPECT_FALSE(root["quest_progress"].isMember("good_medallion_pos"));
}

// "A saved status text other than "closed", "opened", "bronze" and "silver",
// or a missing one, loads as gold."
TEST(QuestStore, MissingOrUnknownSavedStatusLoadsAsGold) {
    CQuestStore store;
    loadAndReset(store, questDocument({{"alpha", 4}, {"bravo", 2}}));
    Json::Value root(Json::objectValue);
    Json::Value& alpha = root["quest_progress"]["alpha"];
    alpha["1"]["status"] = "platinum";
    alpha["2"]["newOpen"] = false;  // no status
    alpha["3"]["status"] = 3;       // read as the text "3"
    alpha["4"]["status"] = "Gold";
    Json::Value& bravo = root["quest_progress"]["bravo"];
    bravo["1"]["status"] = "bronze";
    bravo["2"]["status"] = "closed";
    store.LoadProgress(root);
    for (int step = 1; step <= 4; ++step) EXPECT_EQ(store.GetStepStatus(kAlpha, step), QuestStep::kGold) << step;
    EXPECT_EQ(store.GetStepStatus(kBravo, 1), QuestStep::kBronze);
    // A closed step after a medal opens by the rules.
    EXPECT_EQ(store.GetStepStatus(kBravo, 2), QuestStep::kOpened);
    EXPECT_TRUE(store.FindStep(kBravo, 2)->newOpen);
}

TEST(QuestStore, LoadProgressMedallionsDefaultsAndOddMembers) {
    CQuestStore store;
    loadAndReset(store, questDocument({{"alpha", 2}, {"bravo", 1}}));
    const int placed = store.goodMedallionPos;
    store.totalTasksDone = 9;

    // No "quest_progress": nothing changes.
    store.LoadProgress(Json::Value(Json::objectValue));
    store.LoadProgress(Json::Value(Json::arrayValue));
    EXPECT_EQ(store.totalTasksDone, 9);

    // A good medallion outside alpha, charlie and echo keeps the position;
    // an evil one other than bravo is delta; members of the wrong kind read
    // as their defaults.
    Json::Value root(Json::objectValue);
    Json::Value& progress = root["quest_progress"];
    progress["good_medallion_pos"] = "bravo";
    progress["alpha"] = Json::Value(Json::arrayValue);
    progress["totalTasksDone"] = "many";
    progress["goodMedallionDiscovered"] = "yes";
    progress["finishAnimationsPlayed"] = 2.9;
    store.LoadProgress(root);
    EXPECT_EQ(store.goodMedallionPos, placed);
    EXPECT_EQ(store.evilMedallionPos, kDelta);
    EXPECT_EQ(store.totalTasksDone, 0);
    EXPECT_FALSE(store.goodMedallionDiscovered);
    EXPECT_EQ(store.finishAnimationsPlayed, 2);
    EXPECT_EQ(store.GetStepStatus(kAlpha, 1), QuestStep::kGold);  // no saved status

    progress["good_medallion_pos"] = "charlie";
    progress["evil_medallion_pos"] = "bravo";
    store.LoadProgress(root);
    EXPECT_EQ(store.goodMedallionPos, kCharlie);
    EXPECT_EQ(store.evilMedallionPos, kBravo);

    root["quest_progress"] = 12;
    store.LoadProgress(root);  // every member missing: nothing throws
    EXPECT_EQ(store.totalTasksDone, 0);
}

TEST(QuestStore, ResetClearsProgressAndKeepsDefinitions) {
    ScopedDocuments documents("quest",
                              "<document><win_prize coins='10' experience='20'/><path name='alpha'>"
                              "<step name='1'><params roundmode='quest' unlock_type='red_2' gold_base_exp='40'/>"
                              "<int limit='3'/></step><step name='2'><params unlock_type='hint_1'/></step>"
                              "</path></document>");
    CQuestStore store;
    ASSERT_TRUE(store.Load("quest"));
    store.currentPath = kAlpha;
    store.currentStep = 2;
    for (QuestStep& step : store.GetSteps()) {
        step.status = QuestStep::kGold;
        step.bestScore = 1000;
    }
    store.totalTasksDone = 6;
    store.finishAnimationsPlayed = 1;
    store.goodMedallionDiscovered = store.evilMedallionDiscovered = true;
    store.completedMedallionAnimationShowed = store.restartConfirmationShown = true;
    store.UpdateStepStates();
    ASSERT_EQ(store.completedPaths, 1u);

    store.Reset();
    const QuestStep& first = store.GetSteps()[0];
    EXPECT_EQ(first.status, QuestStep::kOpened);
    EXPECT_EQ(first.bestScore, 0u);
    // "after the first reset every step's unlock type is "none""
    EXPECT_EQ(first.unlockType, 0);
    EXPECT_EQ(first.roundMode, "quest");
    EXPECT_EQ(first.rewards[QuestStep::GoldBaseExp], 40);
    EXPECT_EQ(first.params.at("limit").intValue, 3);
    EXPECT_EQ(store.GetSteps()[1].status, QuestStep::kClosed);
    EXPECT_EQ(store.GetSteps()[1].unlockType, 0);
    EXPECT_EQ(store.totalTasksDone, 0);
    EXPECT_EQ(store.finishAnimationsPlayed, 0);
    EXPECT_FALSE(store.goodMedallionDiscovered || store.evilMedallionDiscovered ||
                 store.completedMedallionAnimationShowed || store.restartConfirmationShown);
    EXPECT_EQ(store.completedPaths, 0u);
    EXPECT_TRUE(store.goodMedallionPos == kAlpha || store.goodMedallionPos == kCharlie);
    EXPECT_EQ(store.GetEvilMedallionPos(), kBravo);
    EXPECT_EQ(store.currentPath, kAlpha);
    EXPECT_EQ(store.currentStep, 2);
    EXPECT_EQ(store.winPrizeCoins, 10);
    EXPECT_EQ(store.FindStep(kBravo, 1), nullptr);
    EXPECT_EQ(store.GetStepStatus(kBravo, 1), -1);
}
