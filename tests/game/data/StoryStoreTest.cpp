#include "game/data/StoryStore.h"
#include "tests/game/data/DataFixture.h"

namespace {

const char* const kStory = R"(<document>
  <options unlockall="true"/>
  <stage name="purple">
    <level name="1">
      <params roundmode="common" roundmode_level="2" unlock_type="hint_4"
              bronze_bonus_light_rings="1" bronze_bonus_exp="2" bronze_base_light_rings="3" bronze_base_exp="4"
              silver_bonus_light_rings="5" silver_bonus_exp="6" silver_base_light_rings="7" silver_base_exp="8"
              gold_bonus_light_rings="9" gold_bonus_exp="10" gold_base_light_rings="11" gold_base_exp="12">
        <float timer_medal_gold="50"/><int timer_medal_gold="40"/><int target="30"/>
      </params>
    </level>
    <level name="2"><params roundmode="ice" unlock_type="unlock_hint_4"/></level>
    <level name="3"/>
  </stage>
  <stage name="green">
    <level name="1"><params roundmode="spring" unlock_type="lighting_1"/></level>
  </stage>
</document>)";

class StoryStoreTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        store = &CStoryStore::getInstance();
        documents["game_story_mod"] = kStory;
    }
    void TearDown() override {
        CStoryStore::release();
        DataFixture::TearDown();
    }

    CStoryStore* store = nullptr;
};

}  // namespace

TEST(UnlockTypes, TableOfSixtyOneNames) {
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(0), "none");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(1), "unlock_green_1");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(8), "unlock_purple_4");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(17), "unlock_red_1");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(29), "unlock_dynamite_1");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(49), "unlock_lighting_1");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(60), "unlock_hint_4");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(61), "");
    EXPECT_EQ(CStoryStore::GetUnlockTypeName(-1), "");
    for (int i = 1; i <= 60; ++i) {
        const std::string name = CStoryStore::GetUnlockTypeName(i);
        EXPECT_EQ(CStoryStore::FindUnlockType(name.substr(7)), i) << name;
    }
    for (const char* other : {"none", "unlock_hint_4", "lightning_1", "Green_1", "green_5", "green_0", "", "hint"})
        EXPECT_EQ(CStoryStore::FindUnlockType(other), 0) << other;
}

TEST_F(StoryStoreTest, ReadsStagesLevelsRewardsAndTypedParameters) {
    EXPECT_EQ(printed([&] { EXPECT_TRUE(store->Load("game_story_mod")); }), "");
    ASSERT_EQ(store->GetStages().size(), 2u);
    StoryStage& purple = store->FindStage("purple");
    ASSERT_EQ(purple.levels.size(), 3u);
    const StoryLevel& first = store->FindLevel(purple, "1");
    EXPECT_EQ(first.roundmode, "common");
    EXPECT_EQ(first.roundmode_level, 2);
    EXPECT_EQ(first.unlockType, 60);
    const int rewards[] = {
        first.bronze_bonus_light_rings, first.bronze_bonus_exp, first.bronze_base_light_rings, first.bronze_base_exp,
        first.silver_bonus_light_rings, first.silver_bonus_exp, first.silver_base_light_rings, first.silver_base_exp,
        first.gold_bonus_light_rings,   first.gold_bonus_exp,   first.gold_base_light_rings,   first.gold_base_exp};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rewards[i], i + 1);
    EXPECT_EQ(first.params.at("timer_medal_gold"), SettingValue::fromFloat(50.0f));
    EXPECT_EQ(first.params.at("target"), SettingValue::fromInt(30));
    EXPECT_EQ(first.state, -1);

    EXPECT_EQ(store->FindLevel(purple, "2").unlockType, 0);  // the long form is not a short name
    const StoryLevel& bare = store->FindLevel(purple, "3");  // no params: defaults
    EXPECT_EQ(bare.roundmode, "");
    EXPECT_TRUE(bare.params.empty());
    EXPECT_EQ(store->FindLevel(store->FindStage("green"), "1").unlockType, 49);
    EXPECT_FALSE(purple.AllLevelsOpen());
}

TEST_F(StoryStoreTest, MissesAnswerFreshEmptyRecords) {
    store->Load("game_story_mod");
    StoryStage& none = store->FindStage("Purple");
    EXPECT_TRUE(none.name.empty());
    EXPECT_TRUE(none.levels.empty());
    StoryLevel& missing = store->FindLevel(store->FindStage("purple"), "4");
    EXPECT_EQ(missing.state, -1);
    EXPECT_EQ(missing.previousState, -1);
    missing.state = 3;
    missing.roundmode = "written";
    EXPECT_EQ(store->FindLevel(none, "1").state, -1);
    EXPECT_EQ(store->FindLevel(none, "1").roundmode, "");
}

TEST_F(StoryStoreTest, UnlockAllNeedsTheExactWordAndTheMarkerFile) {
    struct Case {
        const char* value;
        bool marker;
        bool expected;
    };
    for (const Case& c : {Case{"true", false, false}, Case{"true", true, true}, Case{"TRUE", true, false},
                          Case{"True", true, false}, Case{"1", true, false}}) {
        SCOPED_TRACE(c.value);
        documents["doc"] = std::string("<document><options unlockall='") + c.value +
                           "'/><stage name='a'><level name='1'/></stage></document>";
        kiln::setMarkerFilePresent(c.marker);
        EXPECT_TRUE(store->Load("doc"));
        EXPECT_EQ(store->unlockall, c.expected);
    }
}

TEST_F(StoryStoreTest, BrokenDocumentsReportWhatIsMissingAndKeepEarlierStages) {
    struct Case {
        const char* text;
        const char* message;
        size_t stages;
    };
    const Case cases[] = {
        {"<document", "error: can't parse params document\n", 0},
        {"<story/>", "FAILED: can't find <document>\n", 0},
        {"<document><stage name='a'><level name='1'/></stage></document>", "FAILED: can't find <options>\n", 0},
        {"<document><options/></document>", "FAILED: can't find any <stage>\n", 0},
        {"<document><options/><stage name='a'><level/></stage><stage name='b'/><stage name='c'><level/></stage>"
         "</document>",
         "FAILED: can't find any <level>\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->stages.clear();
        documents["doc"] = c.text;
        EXPECT_EQ(printed([&] { EXPECT_FALSE(store->Load("doc")); }), c.message);
        EXPECT_EQ(store->GetStages().size(), c.stages);
    }
    // Load appends; LoadDefinitions replaces.
    store->stages.clear();
    store->Load("game_story_mod");
    store->Load("game_story_mod");
    EXPECT_EQ(store->GetStages().size(), 4u);
    EXPECT_TRUE(store->LoadDefinitions(false));
    EXPECT_EQ(store->GetStages().size(), 2u);
}

TEST_F(StoryStoreTest, DefinitionsFollowTheDifficulty) {
    documents["game_story_mod_hard"] = "<document><options/><stage name='hard'><level name='1'/></stage></document>";
    store->LoadProgress(Json::Value(), true);
    ASSERT_EQ(store->GetStages().size(), 1u);
    EXPECT_EQ(store->GetStages()[0].name, "hard");
    EXPECT_TRUE(store->LoadDefinitions(false));
    EXPECT_EQ(store->GetStages()[0].name, "purple");
}

TEST_F(StoryStoreTest, ProgressRoundTripsThroughTheSaveText) {
    store->LoadDefinitions(false);
    store->bossFightComplete = true;
    store->storyShowCompleteAnimation = true;
    store->storyProgress = 3;
    store->storyCurrentStage = -1;
    store->conversationsShowed = 0xF0000001u;  // above the signed range
    store->storyNewUnlockTotem = 64;
    store->storyUnlockTotem = 0x80000000u;
    StoryStage& purple = store->FindStage("purple");
    purple.lastSelectedLevel = 2;
    purple.newUnlockedLevel = true;
    StoryLevel& first = store->FindLevel(purple, "1");
    first.bestResult = 0xFFFFFFFFFFFFFFF0ull;
    first.bestTime = 77;
    first.state = 3;
    store->FindLevel(purple, "2").state = 0;

    Json::Value root(Json::objectValue);
    root["progress"]["puzzle"] = "other stores keep their members";
    store->Save(root);
    EXPECT_TRUE(root["progress"].isMember("puzzle"));
    const std::string text = Json::FastWriter().write(root);

    store->Reset();
    EXPECT_EQ(store->FindLevel(store->FindStage("purple"), "1").state, -1);
    EXPECT_EQ(store->conversationsShowed, 0u);

    Json::Value reread;
    ASSERT_TRUE(Json::Reader().parse(text, reread));
    store->LoadProgress(reread, false);
    EXPECT_TRUE(store->bossFightComplete);
    EXPECT_FALSE(store->storyCompleted);
    EXPECT_TRUE(store->storyShowCompleteAnimation);
    EXPECT_EQ(store->storyProgress, 3);
    EXPECT_EQ(store->storyCurrentStage, -1);
    EXPECT_EQ(store->conversationsShowed, 0xF0000001u);
    EXPECT_EQ(store->storyNewUnlockTotem, 64u);
    EXPECT_EQ(store->storyUnlockTotem, 0x80000000u);
    StoryStage& again = store->FindStage("purple");
    EXPECT_EQ(again.lastSelectedLevel, 2);
    EXPECT_TRUE(again.newUnlockedLevel);
    EXPECT_EQ(store->FindLevel(again, "1").bestResult, 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(store->FindLevel(again, "1").bestTime, 77);
    EXPECT_EQ(store->FindLevel(again, "1").state, 3);
    EXPECT_EQ(store->FindLevel(again, "2").state, 0);
    EXPECT_EQ(store->FindLevel(again, "3").state, -1);
    EXPECT_FALSE(store->FindStage("green").newUnlockedLevel);
}

TEST_F(StoryStoreTest, MissingOrMistypedProgressReadsAsDefaults) {
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(R"({"progress": {"story": {
        "storyProgress": "three", "storyCurrentStage": 2.0, "conversationsShowed": -5,
        "storyUnlockTotem": 1e20, "bossFightComplete": 1,
        "purple": {"lastSelectedLevel": [1], "1": {"bestResult": -1, "bestTime": "x"}, "2": {"state": 2},
                   "3": 7},
        "green": "not an object"}}})",
                                     root));
    store->LoadProgress(root, false);
    EXPECT_EQ(store->storyProgress, 0);
    EXPECT_EQ(store->storyCurrentStage, 2);
    EXPECT_EQ(store->conversationsShowed, 0u);
    EXPECT_EQ(store->storyUnlockTotem, 0u);
    EXPECT_TRUE(store->bossFightComplete);
    StoryStage& purple = store->FindStage("purple");
    EXPECT_EQ(purple.lastSelectedLevel, 0);
    EXPECT_EQ(store->FindLevel(purple, "1").bestResult, 0u);
    EXPECT_EQ(store->FindLevel(purple, "1").state, -1);  // no "state": stays locked
    EXPECT_EQ(store->FindLevel(purple, "2").state, 2);
    EXPECT_EQ(store->FindLevel(purple, "3").state, -1);

    for (const char* text : {"[]", "5", R"({"progress": 3})", R"({"progress": {"story": []}})"}) {
        ASSERT_TRUE(Json::Reader().parse(text, root));
        store->LoadProgress(root, false);
        EXPECT_EQ(store->GetStages().size(), 2u);
        EXPECT_EQ(store->storyProgress, 0);
    }
}

TEST_F(StoryStoreTest, ResetClearsProgressButKeepsDefinitionsAndChoices) {
    kiln::setMarkerFilePresent(true);
    store->LoadDefinitions(false);
    store->storyCompleted = true;
    store->storyCurrentStage = 4;
    store->currentLevel = 6;
    store->storyUnlockTotem = 5;
    StoryLevel& level = store->FindLevel(store->FindStage("green"), "1");
    level.bestResult = 10;
    level.state = 2;
    level.previousState = 1;
    level.stateChanged = true;
    store->FindStage("green").lastSelectedLevel = 3;
    store->Reset();
    EXPECT_FALSE(store->storyCompleted);
    EXPECT_EQ(store->storyCurrentStage, 0);
    EXPECT_EQ(store->storyUnlockTotem, 0u);
    EXPECT_EQ(store->currentLevel, 6);
    EXPECT_TRUE(store->unlockall);
    EXPECT_EQ(store->GetStages().size(), 2u);
    EXPECT_EQ(level.bestResult, 0u);
    EXPECT_EQ(level.state, -1);
    EXPECT_EQ(level.previousState, -1);
    EXPECT_FALSE(level.stateChanged);
    EXPECT_EQ(level.roundmode, "spring");
    EXPECT_EQ(store->FindStage("green").lastSelectedLevel, 0);
}

TEST_F(StoryStoreTest, TotemColourOfAStageComesFromTheResourceInts) {
    ints = {{"purple_totem_progress", 0}, {"green_totem_progress", 1}, {"white_totem_progress", 2},
            {"yellow_totem_progress", 3}, {"red_totem_progress", 4},   {"blue_totem_progress", 5},
            {"orange_totem_progress", 6}};
    const char* expected[] = {"purple", "green", "white", "yellow", "red", "blue", "orange"};
    for (int stage = 0; stage < 7; ++stage) EXPECT_EQ(getTotemColourForStage(stage), expected[stage]);
    EXPECT_EQ(getTotemColourForStage(7), "purple");
    EXPECT_EQ(getTotemColourForStage(-1), "purple");
    ints["red_totem_progress"] = 1;  // the earlier colour in the comparison order wins
    EXPECT_EQ(getTotemColourForStage(1), "green");
}

TEST_F(StoryStoreTest, LevelLabels) {
    texts = {{"story_level_label", "Stage %param%, level %param1% (%param%)"},
             {"mech_boss_fight", "The last stand"},
             {"mech_ice", "Frozen"}};
    ints = {{"purple_totem_progress", 0}, {"green_totem_progress", 1}};
    store->LoadDefinitions(false);
    store->storyCurrentStage = 2;
    store->currentLevel = 0;
    EXPECT_EQ(kiln::wideToUtf8(store->GetCurrentLevelLabel()), "Stage 3, level 1 (%param%)");
    store->storyCurrentStage = -1;
    EXPECT_EQ(kiln::wideToUtf8(store->GetCurrentLevelLabel()), "The last stand");

    store->storyCurrentStage = 0;  // purple, by the fallback colour
    store->currentLevel = 1;
    EXPECT_EQ(kiln::wideToUtf8(store->GetLevelLabel()), "Stage 1, level 2 (%param%). Frozen");
    store->currentLevel = 2;  // a level without a round mode
    EXPECT_EQ(kiln::wideToUtf8(store->GetLevelLabel()), "Stage 1, level 3 (%param%). ?mech_");
}
