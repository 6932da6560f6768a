// The quest and puzzle documents that ship with the game: they load clean
// through the resource list, the quest can be played to its end, every round
// mode exists, and every text they lead the screens to ask for is in the
// English locale source.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "tests/game/data/QuestPuzzleTestSupport.h"
#include "tests/game/data/ShippedDocuments.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using questpuzzletest::printedBy;
using questpuzzletest::ShippedDocuments;

namespace {

const std::string kSource = buildpaths::sourceDir();

std::set<std::string> englishKeys() {
    std::set<std::string> keys;
    std::istringstream lines(testsupport::readFile(kSource + "/content/locale/English.txt"));
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        keys.insert(line.substr(0, tab));
    }
    return keys;
}

// The names a level or step may carry as its round mode.
const std::set<std::string> kRoundModes = {
    "dudodaruvo",   "combo",    "memory_game",    "ice",           "gold_rush",    "sacred_fire",
    "get_crystals", "spring",   "get_color",      "mosaic",        "get_scores",   "harvest",
    "common",       "mad_rush", "catch_the_frog", "save_the_frog", "snake_hunter", "dark_mode",
    "archeology",   "puzzle",   "dooms_day",      "quest",         "big_boom"};

}  // namespace

TEST(ShippedQuestPuzzle, DocumentsLoadCleanThroughTheResourceList) {
    ShippedDocuments documents;
    CQuestStore quest;
    CPuzzleStore puzzle;
    EXPECT_EQ(printedBy([&] {
                  EXPECT_TRUE(quest.Load("game_quest_mod"));
                  EXPECT_TRUE(puzzle.Load("game_puzzle_mod"));
              }),
              "");
    EXPECT_GT(quest.GetStepCount(), 0);
    EXPECT_GT(quest.winPrizeCoins, 0);
    EXPECT_GT(quest.winPrizeExperience, 0);
    EXPECT_FALSE(puzzle.GetStages().empty());
}

TEST(ShippedQuestPuzzle, QuestIsPlayableToItsEnd) {
    ShippedDocuments documents;
    CQuestStore quest;
    ASSERT_TRUE(quest.Load("game_quest_mod"));
    const std::set<std::string> keys = englishKeys();

    for (int path = 0; path < CQuestStore::kPathCount; ++path) {
        EXPECT_GE(quest.CountQuestSteps(path), 2) << path;
        for (int number = 1; number <= quest.CountQuestSteps(path); ++number) {
            SCOPED_TRACE(std::string(CQuestStore::PathName(path)) + " " + std::to_string(number));
            const QuestStep* step = quest.FindStep(path, number);
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->roundMode, "quest");
            EXPECT_EQ(step->timerMode, 3);
            EXPECT_GT(step->timerMedalGold, 0.0f);
            EXPECT_GT(step->rewards[QuestStep::GoldBaseExp], step->rewards[QuestStep::BronzeBaseExp]);
            for (int task = 1; task <= 3; ++task) {
                const auto found = step->params.find("quest_task_" + std::to_string(task));
                ASSERT_NE(found, step->params.end());
                // Its texts are checked where the quest round reads it.
                ASSERT_EQ(found->second.type, 2);
            }
        }
    }
    PuzzleLevel questLevel;
    questLevel.roundMode = "quest";
    EXPECT_TRUE(keys.count(CPuzzleStore::GetMechanicLabelKey(questLevel)));

    // Winning gold on every open step, round after round, finishes every path.
    quest.Reset();
    for (int round = 0; round < quest.GetStepCount(); ++round) {
        for (QuestStep& step : quest.GetSteps()) {
            if (step.status == QuestStep::kOpened) step.status = QuestStep::kGold;
        }
        quest.UpdateStepStates();
    }
    EXPECT_EQ(quest.CountCompletedSteps(), quest.GetStepCount());
    EXPECT_EQ(quest.completedPaths, 0x1Fu);
}

TEST(ShippedQuestPuzzle, PuzzleStagesFitTheScreens) {
    ShippedDocuments documents;
    CPuzzleStore puzzle;
    ASSERT_TRUE(puzzle.Load("game_puzzle_mod"));
    const std::set<std::string> keys = englishKeys();
    // The collection items the event plates know.
    const std::set<std::string> items = {
        "amber", "bluecrystall", "brooch",    "coin",  "cup",   "feather", "figurine",  "flower",   "gold",
        "head",  "heads",        "helmet",    "knife", "kokos", "lupa",    "metalhead", "necklace", "plant",
        "pot",   "redcrystall",  "sandglass", "scull", "shell", "snake",   "sword",     "wolf"};

    // Eight stage buttons; the disc has eight pieces, shared out evenly by level.
    ASSERT_LE(puzzle.GetStages().size(), 8u);
    std::set<std::string> stageNames;
    for (const PuzzleStage& stage : puzzle.GetStages()) {
        SCOPED_TRACE(stage.name);
        EXPECT_TRUE(stageNames.insert(stage.name).second);
        ASSERT_FALSE(stage.levels.empty());
        EXPECT_EQ(8 % stage.levels.size(), 0u);
        for (size_t i = 0; i < stage.levels.size(); ++i) {
            const PuzzleLevel& level = stage.levels[i];
            EXPECT_EQ(level.name, std::to_string(i + 1));
            EXPECT_TRUE(kRoundModes.count(level.roundMode)) << level.roundMode;
            EXPECT_EQ(level.roundMode, stage.name);  // the stage button shows the mode's name
            EXPECT_GE(level.roundModeLevel, 1);
            EXPECT_GT(level.commonExp, 0);
            EXPECT_GT(level.commonLightRings, 0);
            EXPECT_TRUE(keys.count(CPuzzleStore::GetMechanicLabelKey(level))) << level.roundMode;
        }
        EXPECT_NE(puzzle.PickReward(stage).name, "");
    }
    EXPECT_TRUE(stageNames.count("get_scores"));  // the stage that is always open

    ASSERT_LE(puzzle.GetRewardList().size(), 24u);  // the collection page's slots
    for (const PuzzleReward& reward : puzzle.GetRewardList()) {
        EXPECT_TRUE(items.count(reward.name)) << reward.name;
        EXPECT_TRUE(keys.count("collection_" + reward.name + "_header")) << reward.name;
        EXPECT_TRUE(keys.count("collection_" + reward.name + "_description")) << reward.name;
    }
}
