#include <gtest/gtest.h>
#include <json/value.h>

#include <climits>
#include <string>
#include <vector>

#include "game/data/PuzzleStore.h"
#include "kiln/src/app/Random.h"
#include "tests/game/data/QuestPuzzleTestSupport.h"

using questpuzzletest::printedBy;
using questpuzzletest::ScopedDocuments;

namespace {

std::vector<PuzzleReward> rewardsOf(const std::vector<std::pair<std::string, int>>& chances) {
    std::vector<PuzzleReward> rewards;
    for (const auto& [name, chance] : chances) {
        PuzzleReward reward;
        reward.name = name;
        reward.chance = chance;
        rewards.push_back(reward);
    }
    return rewards;
}

std::string names(const std::vector<PuzzleReward>& rewards) {
    std::string text;
    for (const PuzzleReward& reward : rewards) text += reward.name + " ";
    return text;
}

std::vector<int> rarities(const std::vector<PuzzleReward>& rewards) {
    std::vector<int> values;
    for (const PuzzleReward& reward : rewards) values.push_back(reward.rarity);
    return values;
}

// A seed whose first draw gives `wanted` modulo `modulus`.
uint32_t seedDrawing(int modulus, int wanted) {
    for (uint32_t seed = 0;; ++seed) {
        kiln::Random15 trial(seed);
        if (trial.next() % modulus == wanted) return seed;
    }
}

const char* const kTwoStages = R"(<document>
  <stage name="s1">
    <level name="1">
      <params roundmode="ice" roundmode_level="3" unlock_type="dynamite_2" common_light_rings="40" common_exp="75">
        <int ice_hits="2"/><float ice_hits="1.5"/><text mood="calm"/>
      </params>
    </level>
    <level name="2"/>
    <reward name="x" chance="50"/><reward name="y" chance="10"/><reward name="v" chance="30"/>
  </stage>
  <stage name="s2">
    <level name="1"><params roundmode="spring"/></level>
    <reward name="y" chance="5"/><reward name="s1" chance="20"/><reward name="z"/>
  </stage>
</document>)";

}  // namespace

TEST(PuzzleStore, RewardsSortByChanceAndTakeTheirRarity) {
    const struct {
        std::vector<std::pair<std::string, int>> chances;
        std::string order;
        std::vector<int> rarity;
    } cases[] = {
        {{{"a", 50}, {"b", 10}, {"c", 30}, {"d", 10}}, "b d c a ", {0, 0, 1, 2}},
        {{{"a", 20}, {"b", 20}, {"c", 20}}, "a b c ", {0, 0, 0}},
        {{{"a", 12}, {"b", 9}, {"c", 5}, {"d", 7}, {"e", 9}}, "c d b e a ", {0, 1, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        std::vector<PuzzleReward> rewards = rewardsOf(c.chances);
        CPuzzleStore::SortRewards(rewards);
        EXPECT_EQ(names(rewards), c.order);
        EXPECT_EQ(rarities(rewards), c.rarity) << c.order;
    }
}

TEST(PuzzleStore, PickRewardDrawsByChanceFromTheSeededGenerator) {
    CPuzzleStore store;
    PuzzleStage stage;
    stage.rewards = rewardsOf({{"first", 10}, {"second", 30}});
    const struct {
        int draw;
        const char* name;
    } bounds[] = {{0, "first"}, {9, "first"}, {10, "second"}, {39, "second"}};
    for (const auto& b : bounds) {
        kiln::seedRandom(seedDrawing(40, b.draw));
        EXPECT_EQ(store.PickReward(stage).name, b.name) << b.draw;
    }

    // A run of picks follows the generator's sequence draw by draw.
    kiln::seedRandom(1234);
    std::vector<int> draws;
    for (int i = 0; i < 200; ++i) draws.push_back(kiln::randomInt() % 40);
    kiln::seedRandom(1234);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(store.PickReward(stage).name, draws[i] < 10 ? "first" : "second") << i;
}

TEST(PuzzleStore, PickRewardIgnoresChancesOfZeroOrLess) {
    CPuzzleStore store;
    PuzzleStage stage;
    stage.name = "odd";
    // Draws 0..9 give "a" and 10..19 "b"; counting the negative chance would
    // shift both ranges.
    stage.rewards = rewardsOf({{"never", -10}, {"a", 10}, {"zero", 0}, {"b", 10}});
    kiln::seedRandom(seedDrawing(20, 5));
    EXPECT_EQ(store.PickReward(stage).name, "a");
    kiln::seedRandom(seedDrawing(20, 15));
    EXPECT_EQ(store.PickReward(stage).name, "b");

    stage.rewards = rewardsOf({{"huge", INT_MAX}, {"other", INT_MAX}});
    EXPECT_EQ(store.PickReward(stage).name, "huge");

    // No positive chance: no reward and a log line, not a division by zero.
    stage.rewards = rewardsOf({{"zero", 0}, {"never", -3}});
    PuzzleReward picked;
    const std::string printed = printedBy([&] { picked = store.PickReward(stage); });
    EXPECT_EQ(picked.name, "");
    EXPECT_NE(printed.find("PickReward"), std::string::npos) << printed;
    EXPECT_NE(printed.find("'odd'"), std::string::npos) << printed;
    EXPECT_EQ(store.PickReward(PuzzleStage()).name, "");
}

TEST(PuzzleStore, LoadReadsStagesLevelsAndDistinctRewards) {
    ScopedDocuments documents("puzzle", kTwoStages);
    CPuzzleStore store;
    ASSERT_EQ(printedBy([&] { EXPECT_TRUE(store.Load("puzzle")); }), "");
    ASSERT_EQ(store.GetStages().size(), 2u);

    PuzzleStage& first = store.FindStage("s1");
    EXPECT_EQ(first.level, 0);
    ASSERT_EQ(first.levels.size(), 2u);
    const PuzzleLevel& level = store.FindLevel(first, "1");
    EXPECT_EQ(level.roundMode, "ice");
    EXPECT_EQ(level.roundModeLevel, 3);
    EXPECT_EQ(level.unlockType, 30);
    EXPECT_EQ(level.commonLightRings, 40);
    EXPECT_EQ(level.commonExp, 75);
    ASSERT_EQ(level.params.size(), 2u);
    EXPECT_EQ(level.params.at("ice_hits").type, 0);  // the float pass comes after the int pass
    EXPECT_FLOAT_EQ(level.params.at("ice_hits").floatValue, 1.5f);
    EXPECT_EQ(level.params.at("mood").text, "calm");
    // A level without params is kept with empty values.
    const PuzzleLevel& bare = store.FindLevel(first, "2");
    EXPECT_EQ(bare.name, "2");
    EXPECT_EQ(bare.roundMode, "");
    EXPECT_EQ(bare.roundModeLevel, 0);
    EXPECT_TRUE(bare.params.empty());

    EXPECT_EQ(names(first.rewards), "y v x ");
    EXPECT_EQ(rarities(first.rewards), (std::vector<int>{0, 1, 2}));
    // A reward without a chance has chance 0; the rarity walk starts at the
    // first chance above 0.
    EXPECT_EQ(names(store.FindStage("s2").rewards), "z y s1 ");
    EXPECT_EQ(rarities(store.FindStage("s2").rewards), (std::vector<int>{0, 0, 1}));

    // One list entry per name, at its first appearance, with that stage's rarity.
    const std::vector<PuzzleReward>& list = store.GetRewardList();
    EXPECT_EQ(names(list), "y v x z s1 ");
    EXPECT_EQ(list[0].chance, 10);
    EXPECT_EQ(list[0].rarity, 0);
    EXPECT_EQ(list[2].rarity, 2);
    for (const PuzzleReward& entry : list) EXPECT_EQ(entry.count, 0) << entry.name;
}

TEST(PuzzleStore, MalformedDocumentsReportAndKeepEarlierStages) {
    const std::string good = "<stage name='a'><level name='1'/><reward name='r' chance='1'/></stage>";
    const struct {
        std::string text;
        std::string printed;
        size_t stages;
        size_t rewards;
    } cases[] = {
        {"<document><stage", "error: can't parse params document\n", 0, 0},
        {"<stages/>", "FAILED: can't find <document>\n", 0, 0},
        {"<document><level/></document>", "FAILED: can't find any <stage>\n", 0, 0},
        {"<document>" + good + "<stage name='b'><reward name='q' chance='1'/></stage></document>",
         "FAILED: can't find any <level>\n", 1, 1},
        {"<document>" + good + "<stage name='b'><level name='1'/></stage>" + good + "</document>",
         "FAILED: can't find any <reward>\n", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedDocuments documents("puzzle", c.text);
        CPuzzleStore store;
        EXPECT_EQ(printedBy([&] { EXPECT_FALSE(store.Load("puzzle")); }), c.printed);
        EXPECT_EQ(store.GetStages().size(), c.stages);
        EXPECT_EQ(store.GetRewardList().size(), c.rewards);
    }
}

TEST(PuzzleStore, LookupsAnswerEmptyRecords) {
    ScopedDocuments documents("puzzle", kTwoStages);
    CPuzzleStore store;
    ASSERT_TRUE(store.Load("puzzle"));
    EXPECT_EQ(store.GetStageName(0), "s1");
    EXPECT_EQ(store.GetStageName(1), "s2");
    EXPECT_EQ(store.GetStageName(2), "");
    EXPECT_EQ(store.GetStageName(-1), "");

    PuzzleStage& missing = store.FindStage("S1");
    EXPECT_EQ(missing.name, "");
    EXPECT_TRUE(missing.levels.empty());
    missing.level = 5;  // a caller's change does not stick to the empty record
    EXPECT_EQ(store.FindStage("nope").level, 0);
    EXPECT_EQ(store.FindLevel(store.FindStage("s1"), "3").roundMode, "");
    EXPECT_EQ(store.FindLevel(missing, "1").name, "");

    EXPECT_EQ(CPuzzleStore::GetMechanicLabelKey(store.FindLevel(store.FindStage("s1"), "1")), "mech_ice");
    EXPECT_EQ(CPuzzleStore::GetMechanicLabelKey(store.FindLevel(store.FindStage("s2"), "1")), "mech_spring");
    EXPECT_EQ(CPuzzleStore::GetMechanicLabelKey(store.FindLevel(store.FindStage("s1"), "2")), "");
}

TEST(PuzzleStore, ProgressRoundTripsAndResets) {
    ScopedDocuments documents("puzzle", kTwoStages);
    CPuzzleStore saved;
    ASSERT_TRUE(saved.Load("puzzle"));
    saved.Reset();
    saved.lastSelectedStage = 1;
    saved.playingStage = 1;
    saved.FindStage("s1").level = 2;
    saved.FindStage("s2").level = 1;
    saved.GetRewardList()[1].count = 3;  // v
    saved.GetRewardList()[1].viewed = false;
    saved.GetRewardList()[4].count = 2;  // s1, named like a stage

    Json::Value root(Json::objectValue);
    root["progress"]["totems"]["blue"]["current_level"] = 2;
    saved.Save(root);
    EXPECT_EQ(root["progress"]["totems"]["blue"]["current_level"].asInt(), 2);
    const Json::Value& puzzle = root["progress"]["puzzle"];
    EXPECT_EQ(puzzle["lastSelectedStage"].asInt(), 1);
    EXPECT_EQ(puzzle["v"]["count"].asInt(), 3);
    EXPECT_FALSE(puzzle["v"]["viewed"].asBool());
    // The stage and the reward of one name share an object.
    EXPECT_EQ(puzzle["s1"]["level"].asInt(), 2);
    EXPECT_EQ(puzzle["s1"]["count"].asInt(), 2);
    EXPECT_TRUE(puzzle["s1"]["viewed"].asBool());

    CPuzzleStore loaded;
    ASSERT_TRUE(loaded.Load("puzzle"));
    loaded.Reset();
    loaded.LoadProgress(root);
    EXPECT_EQ(loaded.lastSelectedStage, 1);
    EXPECT_EQ(loaded.playingStage, 0);  // not saved
    EXPECT_EQ(loaded.FindStage("s1").level, 2);
    EXPECT_EQ(loaded.FindStage("s2").level, 1);
    for (size_t i = 0; i < saved.GetRewardList().size(); ++i) {
        EXPECT_EQ(loaded.GetRewardList()[i].count, saved.GetRewardList()[i].count) << i;
        EXPECT_EQ(loaded.GetRewardList()[i].viewed, saved.GetRewardList()[i].viewed) << i;
    }

    // Reset clears the progress and keeps the definitions.
    loaded.Reset();
    EXPECT_EQ(loaded.lastSelectedStage, 0);
    EXPECT_EQ(loaded.FindStage("s1").level, 0);
    EXPECT_EQ(loaded.FindStage("s1").levels.size(), 2u);
    for (const PuzzleReward& entry : loaded.GetRewardList()) {
        EXPECT_EQ(entry.count, 0);
        EXPECT_TRUE(entry.viewed);
    }

    // Missing members read as 0 or false, members of the wrong kind too.
    Json::Value odd(Json::objectValue);
    odd["progress"]["puzzle"]["lastSelectedStage"] = "two";
    odd["progress"]["puzzle"]["s1"] = Json::Value(Json::arrayValue);
    loaded.LoadProgress(odd);
    EXPECT_EQ(loaded.lastSelectedStage, 0);
    EXPECT_EQ(loaded.FindStage("s1").level, 0);
    EXPECT_FALSE(loaded.GetRewardList()[0].viewed);
    loaded.LoadProgress(Json::Value(Json::arrayValue));
    EXPECT_EQ(loaded.GetRewardList()[0].count, 0);
}
