#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "game/board/Scorer.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/MissingTexts.h"
#include "game/modes/QuestMode.h"
#include "game/modes/QuestTasks.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using boardtest::TestBoard;

namespace {

void questSettings(const std::vector<std::string>& texts) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 60.0f);
    for (size_t i = 0; i < texts.size(); ++i) settings.SetText("quest_task_" + std::to_string(i + 1), texts[i]);
}

std::unique_ptr<CollectQuestTask> collect(const std::string& words, int32_t slot = 0) {
    return std::make_unique<CollectQuestTask>(slot, words);
}

// A chip of a kind removed by a source, with or without crystals.
struct Removed {
    Removed(TestBoard& t, uint32_t kind, int32_t source, int32_t crystals = 0)
        : chip(&t.board(), kind, crystals, true, 7, 0, 0, 0, 0, 0, 0, 0) {
        chip.markSource = source;
    }
    CChip chip;
};

// Groups of the given sizes, the first `swapped` of them made by the swap.
struct Groups {
    Groups(std::vector<int> sizes, int swapped) : records(32) {
        size_t next = 0;
        for (size_t g = 0; g < sizes.size(); ++g) {
            groups.emplace_back();
            for (int i = 0; i < sizes[g]; ++i) groups.back().push_back(&records[next++]);
            hasSwap.push_back(static_cast<int>(g) < swapped ? 1 : 0);
            order.push_back(0);
        }
    }
    void Tell(QuestTaskBase& task, int32_t callIndex = 0) {
        task.OnMatch(groups.data(), static_cast<int32_t>(groups.size()), callIndex, hasSwap.data(), order.data());
    }
    std::vector<MatchRecord> records;
    std::vector<MatchGroup> groups;
    std::vector<uint8_t> hasSwap;
    std::vector<int32_t> order;
};

RoundRecord& record() {
    return CPlayerProfile::getInstance().roundRecord;
}

}  // namespace

// The shipped English texts for the length of a test, so that only a key
// that no text has is written to the detail files.
class QuestTexts : public testing::Test {
protected:
    void SetUp() override {
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1") && locale.selectLanguage("English"));
    }
    void TearDown() override { kiln::LocaleManager::release(); }
};
using QuestTasks = QuestTexts;
using QuestMode = QuestTexts;

// ---- the task language ---------------------------------------------------------------------------

// Every word of the three tables gives its code and its key part; the keys
// take "collect_1_" below 2 and "collect_N_" from 2 on.
TEST_F(QuestTasks, EveryTargetCauseAndConditionWordIsRead) {
    for (size_t i = 0; i < kQuestTargets.size(); ++i) {
        const auto task = collect(std::string(kQuestTargets[i].word) + " 12");
        EXPECT_EQ(task->target, static_cast<int32_t>(i)) << kQuestTargets[i].word;
        EXPECT_EQ(task->required, 12);
        EXPECT_EQ(task->cause, kQuestCauseAny);
        EXPECT_EQ(task->condition, kQuestConditionNone);
        EXPECT_EQ(task->LongKey(), std::string("collect_N_") + kQuestTargets[i].keyPart);
        EXPECT_EQ(task->ShortKey(), std::string("collect_N_") + kQuestTargets[i].keyPart + "_short");
    }
    for (size_t i = 0; i < kQuestCauses.size(); ++i) {
        const auto task = collect(std::string("chip 1 cause ") + kQuestCauses[i].word);
        EXPECT_EQ(task->cause, static_cast<int32_t>(i)) << kQuestCauses[i].word;
        EXPECT_EQ(task->LongKey(), std::string("collect_1_chipschip_cause_") + kQuestCauses[i].keyPart);
    }
    for (size_t i = 0; i < kQuestConditions.size(); ++i) {
        const auto task = collect(std::string("red 30 nomore ") + kQuestConditions[i].word + " 4");
        EXPECT_EQ(task->condition, static_cast<int32_t>(i)) << kQuestConditions[i].word;
        EXPECT_EQ(task->limit, 4);
        EXPECT_EQ(task->LongKey(), std::string("collect_N_red_chips_nomore_N_") + kQuestConditions[i].keyPart);
    }
}

// The order of the clauses, unknown words and odd numbers.
TEST_F(QuestTasks, ClausesAreReadInTheirOrderOnly) {
    const struct {
        const char* words;
        int32_t target, required, cause, condition, limit;
        const char* longKey;
    } cases[] = {
        {"score 8000 cause match nomore totem 3", 8, 8000, 6, 0, 3, "collect_N_scores_cause_match_nomore_N_totems"},
        // "cause" after "nomore" is not read.
        {"red 5 nomore totem 2 cause match", 0, 5, 10, 0, 2, "collect_N_red_chips_nomore_N_totems"},
        // An unknown cause stays "any"; the nomore clause after it still counts.
        {"red 5 cause nobody nomore mix 0", 0, 5, 10, 11, 0, "collect_N_red_chips_nomore_0_mixing"},
        // An unknown condition stays "none", but its limit is read.
        {"chip 50 nomore sneezing 4", 9, 50, 10, 20, 4, "collect_N_chipschip"},
        // An unknown target.
        {"diamonds 3", 18, 3, 10, 20, 0, "collect_N_unknown"},
        // Words are compared exactly.
        {"Red 3 cause Match", 18, 3, 10, 20, 0, "collect_N_unknown"},
        {"match7 1", 16, 1, 10, 20, 0, "collect_1_match_with_7_chips"},
        {"crystal", 7, 0, 10, 20, 0, "collect_1_crystals"},
        {"blue x", 1, 0, 10, 20, 0, "collect_1_blue_chips"},
        {"  white\t 40  nomore bigmatch 3 ", 6, 40, 10, 10, 3, "collect_N_white_chips_nomore_N_match_more_than_3"},
    };
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    for (const auto& c : cases) {
        const auto task = collect(c.words);
        EXPECT_EQ(task->target, c.target) << c.words;
        EXPECT_EQ(task->required, c.required) << c.words;
        EXPECT_EQ(task->cause, c.cause) << c.words;
        EXPECT_EQ(task->condition, c.condition) << c.words;
        EXPECT_EQ(task->limit, c.limit) << c.words;
        EXPECT_EQ(task->LongKey(), c.longKey) << c.words;
    }
}

// The first word picks the task: "collect" a counting task, blanks an empty
// one, anything else an empty one too (with a log line).
TEST_F(QuestTasks, TheFirstWordPicksTheTask) {
    const struct {
        const char* text;
        bool counts;
    } cases[] = {
        {"collect red 10", true}, {"  collect   red 10", true}, {"   ", false},
        {"gather red 10", false}, {"Collect red 10", false},    {"collectred 10", false},
    };
    for (const auto& c : cases) {
        const auto task = CQuestRoundMode::ParseTask(c.text, 2);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->index, 2);
        const auto* counting = dynamic_cast<const CollectQuestTask*>(task.get());
        EXPECT_EQ(counting != nullptr, c.counts) << c.text;
        if (counting) {
            EXPECT_EQ(counting->required, 10);
        } else {
            EXPECT_FALSE(task->IsComplete()) << c.text;
        }
    }
}

// ---- texts ---------------------------------------------------------------------------------------

// A required of 1 keeps "%param%"; from 2 on it is the number, and the limit
// goes into "%param1%" (a limit of 0 takes the "_nomore_0_" text).
TEST_F(QuestTasks, TextsTakeTheNumberAndTheLimit) {
    const modetest::NotesInWorkingFolder here;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    EXPECT_EQ(collect("match5 1")->GetText(), u"Make a match of 5 gems.");
    EXPECT_EQ(collect("match5 1")->GetShortText(), u"Make a match of 5 gems");
    EXPECT_EQ(collect("blue 20")->GetShortText(), u"Collect 20 blue gems");
    EXPECT_EQ(collect("blue 50 nomore red 10")->GetText(),
              u"Collect 50 blue gems. Matching more than 10 red gems starts the count over.");
    EXPECT_EQ(collect("match5 2 nomore mix 0")->GetText(),
              u"Make 2 matches of 5 gems without shuffling the board, or the count starts over.");
    EXPECT_EQ(collect("score 25000")->GetShortText(), u"Score 25k points");
    EXPECT_FALSE(std::filesystem::exists(dir.file(kQuestDetailFile)));
    EXPECT_FALSE(std::filesystem::exists(dir.file(kQuestShortDetailFile)));
}

// A missing short text's key is written every time the caption is built, a
// missing long text's key once per task.
TEST_F(QuestTasks, MissingKeysGoToTheDetailFiles) {
    const modetest::NotesInWorkingFolder here;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    const auto task = collect("diamonds 3");
    EXPECT_EQ(task->GetText().rfind(u"Not_Found:", 0), 0u);
    static_cast<void>(task->GetText());
    static_cast<void>(task->GetShortText());
    EXPECT_EQ(testsupport::readFile(dir.file(kQuestDetailFile)), "collect_N_unknown\n");
    EXPECT_EQ(testsupport::readFile(dir.file(kQuestShortDetailFile)),
              "collect_N_unknown_short\ncollect_N_unknown_short\n");
    // Another task logs its long key again.
    static_cast<void>(collect("diamonds 3")->GetText());
    EXPECT_EQ(testsupport::readFile(dir.file(kQuestDetailFile)), "collect_N_unknown\ncollect_N_unknown\n");
    // Without a text set every key is missing, and noted all the same.
    kiln::LocaleManager::release();
    static_cast<void>(collect("score 25000")->GetShortText());
    EXPECT_NE(testsupport::readFile(dir.file(kQuestShortDetailFile)).find("collect_N_scores_short\n"),
              std::string::npos);
}

// Where the file cannot be written (here a folder stands in its place) the
// key goes to the log.
TEST_F(QuestTasks, AnUnwritableFileLogsTheKey) {
    const modetest::NotesInWorkingFolder here;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    std::filesystem::create_directory(kQuestDetailFile);
    testsupport::CapturedOutput output;
    noteMissingText(kQuestDetailFile, "collect_N_unknown");
    EXPECT_NE(output.text().find("collect_N_unknown"), std::string::npos) << output.text();
    // A tool sends the notes to a folder of its own.
    std::filesystem::create_directory("notes");
    setMissingTextFolder(dir.file("notes"));
    noteMissingText(kQuestDetailFile, "collect_N_unknown");
    EXPECT_EQ(testsupport::readFile(dir.file(std::string("notes/") + kQuestDetailFile)), "collect_N_unknown\n");
}

// Every task of the shipped quest finds its caption and its long text.
TEST_F(QuestTasks, ShippedQuestTasksHaveTheirTexts) {
    const std::string document = testsupport::readFile(buildpaths::contentDir() + "/files/store/game_quest_mod.xml");
    const std::regex task("quest_task_[123]=\"([^\"]*)\"");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    int tasks = 0;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), task); it != std::sregex_iterator(); ++it) {
        const auto made = CQuestRoundMode::ParseTask((*it)[1].str(), 0);
        auto* counting = dynamic_cast<CollectQuestTask*>(made.get());
        ASSERT_NE(counting, nullptr) << (*it)[1].str();
        EXPECT_NE(counting->target, kQuestTargetUnknown) << (*it)[1].str();
        EXPECT_NE(counting->GetText().rfind(u"Not_Found:", 0), 0u) << counting->LongKey();
        EXPECT_NE(kiln::LocaleManager::getInstance().getText(counting->ShortKey()).rfind(u"Not_Found:", 0), 0u)
            << counting->ShortKey();
        EXPECT_EQ(counting->GetText().find(u"%param"), std::u16string::npos) << counting->LongKey();
        ++tasks;
    }
    EXPECT_GT(tasks, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file(kQuestShortDetailFile)));
}

// Every word of every shipped task is understood (an unknown cause or
// condition would silently count everything), and every step has a task a
// player without bonuses or totems can finish: one done task wins the step
// and opens the next, so no path can dead-end for them.
TEST_F(QuestTasks, EveryShippedStepCanBeWonFromTheBoardAlone) {
    const std::string document = testsupport::readFile(buildpaths::contentDir() + "/files/store/game_quest_mod.xml");
    const std::regex step("<step name=\"(\\d+)\">([\\s\\S]*?)</step>");
    const std::regex task("quest_task_[123]=\"([^\"]*)\"");
    constexpr int32_t kFirstBonusTarget = 10, kLastBonusTarget = 12, kLastTotemOrBonusCause = 5;
    int steps = 0;
    for (auto s = std::sregex_iterator(document.begin(), document.end(), step); s != std::sregex_iterator(); ++s) {
        const std::string body = (*s)[2].str();
        SCOPED_TRACE("step " + (*s)[1].str() + " #" + std::to_string(++steps));
        bool boardAlone = false;
        for (auto t = std::sregex_iterator(body.begin(), body.end(), task); t != std::sregex_iterator(); ++t) {
            const std::string words = (*t)[1].str();
            const auto made = CQuestRoundMode::ParseTask(words, 0);
            auto* counting = dynamic_cast<CollectQuestTask*>(made.get());
            ASSERT_NE(counting, nullptr) << words;
            EXPECT_GT(counting->required, 0) << words;
            const bool causeGiven = words.find(" cause ") != std::string::npos;
            const bool conditionGiven = words.find(" nomore ") != std::string::npos;
            EXPECT_EQ(counting->cause != kQuestCauseAny, causeGiven) << words;
            EXPECT_EQ(counting->condition != kQuestConditionNone, conditionGiven) << words;
            const bool bonusTarget = counting->target >= kFirstBonusTarget && counting->target <= kLastBonusTarget;
            const bool helperCause = counting->cause <= kLastTotemOrBonusCause;
            boardAlone = boardAlone || (!bonusTarget && !helperCause);
        }
        EXPECT_TRUE(boardAlone);
    }
    EXPECT_GT(steps, 0);
}

// ---- counting ------------------------------------------------------------------------------------

// Destroyed chips by target and cause, and what they bump.
TEST_F(QuestTasks, DestroyedChipsCountByTargetAndCause) {
    TestBoard t;
    const struct {
        const char* words;
        uint32_t kind;
        int32_t source, crystals;
        int32_t progress, conditionCount;
    } cases[] = {
        {"red 10", CHIP_TYPE_RED, 7, 0, 1, 0},
        {"red 10", CHIP_TYPE_BLUE, 6, 0, 0, 0},
        {"white 10", CHIP_TYPE_GRAY, 3, 0, 1, 0},
        {"purple 10", CHIP_TYPE_VIOLET, 8, 0, 1, 0},
        {"red 10 cause match", CHIP_TYPE_RED, 7, 0, 0, 0},
        {"red 10 cause match", CHIP_TYPE_RED, 6, 0, 1, 0},
        {"chip 10", CHIP_TYPE_IRON, 3, 0, 1, 0},
        {"chip 10 cause lighting", CHIP_TYPE_GREEN, 4, 0, 1, 0},
        {"chip 10 cause lighting", CHIP_TYPE_GREEN, 3, 0, 0, 0},
        {"crystal 10", CHIP_TYPE_GREEN, 6, 1, 1, 0},
        {"crystal 10", CHIP_TYPE_GREEN, 6, 0, 0, 0},
        {"crystal 10 cause dynamite", CHIP_TYPE_GREEN, 3, 2, 1, 0},
        {"score 10", CHIP_TYPE_RED, 6, 1, 0, 0},
        {"dynamite 10", CHIP_TYPE_RED, 3, 0, 0, 0},
        // Conditions on destroyed chips.
        {"chip 10 nomore crystal 5", CHIP_TYPE_RED, 7, 1, 1, 1},
        {"chip 10 nomore red 5", CHIP_TYPE_RED, 6, 0, 1, 1},
        {"chip 10 nomore red 5", CHIP_TYPE_RED, 7, 0, 1, 0},
        {"chip 10 nomore white 5", CHIP_TYPE_GRAY, 6, 0, 1, 1},
        {"chip 10 nomore blue 5", CHIP_TYPE_RED, 6, 0, 1, 0},
        {"chip 10 nomore redtotem 5", CHIP_TYPE_BLUE, 0, 0, 1, 1},
        {"chip 10 nomore bluetotem 5", CHIP_TYPE_BLUE, 1, 0, 1, 1},
        {"chip 10 nomore greentotem 5", CHIP_TYPE_BLUE, 2, 0, 1, 1},
        {"chip 10 nomore greentotem 5", CHIP_TYPE_BLUE, 1, 0, 1, 0},
        {"chip 10 nomore totem 5", CHIP_TYPE_BLUE, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const auto task = collect(c.words);
        Removed removed(t, c.kind, c.source, c.crystals);
        task->OnChipDestroyed(&removed.chip);
        EXPECT_EQ(task->progress, c.progress) << c.words << " kind " << c.kind << " source " << c.source;
        EXPECT_EQ(task->conditionCount, c.conditionCount) << c.words << " kind " << c.kind << " source " << c.source;
    }
}

// Totems, bonuses and shuffles: which count and which bump.
TEST_F(QuestTasks, TotemsBonusesAndShufflesCountAndBump) {
    // Each totem condition bumps for its own colour; "totem" for every one.
    const char* const totemWords[] = {"redtotem",    "bluetotem",   "greentotem", "orangetotem",
                                      "purpletotem", "yellowtotem", "whitetotem"};
    const int32_t totemColour[] = {0, 1, 2, 3, 6, 4, 5};
    for (int w = 0; w < 7; ++w)
        for (int32_t colour = 0; colour < 7; ++colour) {
            const auto task = collect(std::string("red 10 nomore ") + totemWords[w] + " 5");
            EXPECT_TRUE(task->OnTotemActivated(nullptr, colour, 1));
            EXPECT_EQ(task->conditionCount, colour == totemColour[w] ? 1 : 0) << totemWords[w] << " colour " << colour;
        }
    const auto anyTotem = collect("red 10 nomore totem 9");
    for (int32_t colour = 0; colour < 7; ++colour) static_cast<void>(anyTotem->OnTotemActivated(nullptr, colour, 2));
    EXPECT_EQ(anyTotem->conditionCount, 7);

    // Bonus usage by name; "nomore bonus" bumps for any bonus.
    CBonus dynamite(nullptr, nullptr, 1, "bonus_dynamite");
    CBonus lightning(nullptr, nullptr, 1, "bonus_lightning");
    CBonus discard(nullptr, nullptr, 1, "bonus_color_discard");
    CBonus frog(nullptr, nullptr, 0, "bonus_frog");
    const struct {
        const char* words;
        CBonus* bonus;
        int32_t progress, conditionCount;
    } bonusCases[] = {
        {"dynamite 3", &dynamite, 1, 0},       {"dynamite 3", &lightning, 0, 0},
        {"lighting 3", &lightning, 1, 0},      {"colordiscard 3", &discard, 1, 0},
        {"colordiscard 3", &frog, 0, 0},       {"chip 3", &dynamite, 0, 0},
        {"red 3 nomore bonus 2", &frog, 0, 1}, {"lighting 3 nomore bonus 2", &lightning, 1, 1},
    };
    for (const auto& c : bonusCases) {
        const auto task = collect(c.words);
        task->OnBonusUsed(1, 2, CHIP_TYPE_RED, c.bonus);
        EXPECT_EQ(task->progress, c.progress) << c.words << " " << c.bonus->name;
        EXPECT_EQ(task->conditionCount, c.conditionCount) << c.words << " " << c.bonus->name;
    }

    // Only the shuffle the player asked for bumps "mix".
    const auto mix = collect("chip 10 nomore mix 3");
    mix->OnShuffle(true);
    EXPECT_EQ(mix->conditionCount, 0);
    mix->OnShuffle(false);
    EXPECT_EQ(mix->conditionCount, 1);
}

// Long matches count only for the groups the swap made, walked from the first
// until one the swap did not make, and only at the first call of a pass.
TEST_F(QuestTasks, LongMatchesOfTheSwapCount) {
    const struct {
        const char* words;
        std::vector<int> sizes;
        int swapped;
        int32_t callIndex;
        int32_t progress, conditionCount;
    } cases[] = {
        // Two matches of 4 made by one swap.
        {"match4 5", {4, 4}, 2, 0, 2, 0},
        // A cascade match of 4.
        {"match4 5", {4}, 0, 0, 0, 0},
        // The walk stops at the first group the swap did not make.
        {"match4 5", {3, 4}, 0, 0, 0, 0},
        {"match4 5", {4, 3, 4}, 1, 0, 1, 0},
        // Every call but the first of a pass is ignored.
        {"match4 5", {4, 4}, 2, 1, 0, 0},
        {"match5 5", {5, 4}, 2, 0, 1, 0},
        {"match6 5", {6}, 1, 0, 1, 0},
        {"match7 5", {7, 8}, 2, 0, 1, 0},
        {"chip 5 nomore bigmatch 9", {3, 4, 8}, 3, 0, 0, 2},
        {"chip 5 nomore bigmatch 9", {4, 5}, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const auto task = collect(c.words);
        Groups groups(c.sizes, c.swapped);
        groups.Tell(*task, c.callIndex);
        EXPECT_EQ(task->progress, c.progress) << c.words << " groups " << c.sizes.size() << " swapped " << c.swapped;
        EXPECT_EQ(task->conditionCount, c.conditionCount) << c.words;
    }
}

// "collect red 10 nomore totem 2": the third totem before ten red chips sets
// the progress back to 0; once the task is done, totems no longer reset it.
TEST_F(QuestTasks, AConditionPastItsLimitResetsTheProgressUntilDone) {
    TestBoard t;
    const auto task = collect("red 10 nomore totem 2");
    Removed red(t, CHIP_TYPE_RED, 6);
    for (int i = 0; i < 6; ++i) task->OnChipDestroyed(&red.chip);
    static_cast<void>(task->OnTotemActivated(nullptr, 1, 1));
    static_cast<void>(task->OnTotemActivated(nullptr, 4, 1));
    EXPECT_EQ(task->progress, 6) << "two totems are allowed";
    static_cast<void>(task->OnTotemActivated(nullptr, 0, 1));
    EXPECT_EQ(task->progress, 0);
    EXPECT_EQ(task->conditionCount, 0);
    EXPECT_TRUE(task->resetPending);
    for (int i = 0; i < 10; ++i) task->OnChipDestroyed(&red.chip);
    task->Update(t.controller.get(), 0.1f, false);
    EXPECT_TRUE(task->IsComplete());
    for (int i = 0; i < 5; ++i) static_cast<void>(task->OnTotemActivated(nullptr, 0, 1));
    EXPECT_EQ(task->progress, 10);
    EXPECT_TRUE(task->IsComplete());

    // The red totem with "redtotem" bumps once when it fires and once for
    // every chip it destroys.
    const auto redTotem = collect("blue 10 nomore redtotem 3");
    static_cast<void>(redTotem->OnTotemActivated(nullptr, 0, 1));
    Removed byTotem(t, CHIP_TYPE_GREEN, 0);
    redTotem->OnChipDestroyed(&byTotem.chip);
    redTotem->OnChipDestroyed(&byTotem.chip);
    EXPECT_EQ(redTotem->conditionCount, 3);
    Removed blue(t, CHIP_TYPE_BLUE, 0);
    redTotem->OnChipDestroyed(&blue.chip);
    EXPECT_EQ(redTotem->progress, 0) << "the fourth bump reset the blue chip's count";
}

// Score tasks count the points of their cause; a score right after a reset
// adds nothing, as the reset is applied again after the points.
TEST_F(QuestTasks, ScoreTasksCountThePointsOfTheirCause) {
    const auto own = collect("score 1000 cause match");
    own->OnScore(120, 6);
    own->OnScore(300, 7);
    own->OnScore(80, 8);
    EXPECT_EQ(own->progress, 120);
    const auto any = collect("score 1000");
    for (int32_t source = 0; source <= 8; ++source) any->OnScore(10, source);
    EXPECT_EQ(any->progress, 90);
    const auto chips = collect("chip 1000");
    chips->OnScore(500, 6);
    EXPECT_EQ(chips->progress, 0);

    const auto reset = collect("score 1000 nomore bonus 0");
    reset->OnScore(200, 6);
    CBonus bonus(nullptr, nullptr, 1, "bonus_hint");
    reset->OnBonusUsed(0, 0, 0, &bonus);
    EXPECT_EQ(reset->progress, 0);
    EXPECT_TRUE(reset->resetPending);
    reset->OnScore(150, 6);
    EXPECT_EQ(reset->progress, 0) << "the points after the reset are dropped too";
    EXPECT_FALSE(reset->resetPending);
    reset->OnScore(40, 6);
    EXPECT_EQ(reset->progress, 40);
}

// ---- the mode ------------------------------------------------------------------------------------

// The tasks come from the three settings; an absent or empty text makes no
// task, blanks an empty task; the target anchors the rows and the field
// shows the quest plate.
TEST_F(QuestMode, ReadsItsTasksAndPlacesItsTarget) {
    questSettings({"collect red 20", "", "   "});
    TestBoard t(new CQuestRoundMode());
    auto& mode = dynamic_cast<CQuestRoundMode&>(t.mode());
    ASSERT_EQ(mode.tasks.size(), 2u);
    EXPECT_NE(dynamic_cast<CollectQuestTask*>(mode.tasks[0].get()), nullptr);
    EXPECT_EQ(mode.tasks[0]->index, 0);
    EXPECT_NE(dynamic_cast<EmptyQuestTask*>(mode.tasks[1].get()), nullptr);
    EXPECT_EQ(mode.tasks[1]->index, 2);
    EXPECT_NE(dynamic_cast<CQuestTargetElement*>(mode.GetElement("target")), nullptr);
    EXPECT_TRUE(dynamic_cast<CGameFieldElement&>(*mode.GetElement("gamefield")).questPlate);
}

// Won at once when every task is done; when time runs out, won with at least
// one done and lost with none. A level without tasks is decided by the timer
// and lost; the texts go into the round record when the round ends.
TEST_F(QuestMode, WinAndLossRules) {
    const struct {
        std::vector<std::string> texts;
        std::vector<int> done;
        bool timeOver;
        int32_t result;
    } cases[] = {
        {{"collect red 1", "collect blue 1", "collect green 1"}, {0, 1, 2}, false, 1},
        {{"collect red 1", "collect blue 1", "collect green 1"}, {0, 1}, false, 0},
        {{"collect red 1", "collect blue 1", "collect green 1"}, {1}, true, 1},
        {{"collect red 1", "collect blue 1", "collect green 1"}, {}, true, -1},
        {{"collect red 1", "collect blue 1", "  "}, {0, 1}, false, 0},
        {{"collect red 1", "collect blue 1", "  "}, {0, 1}, true, 1},
        {{"collect red 1"}, {0}, false, 1},
        {{}, {}, false, 0},
        {{}, {}, true, -1},
    };
    for (const auto& c : cases) {
        questSettings(c.texts);
        TestBoard t(new CQuestRoundMode());
        auto& mode = dynamic_cast<CQuestRoundMode&>(t.mode());
        for (int slot : c.done) record().questTaskDone[static_cast<size_t>(slot)] = 1;
        if (c.timeOver) modetest::timerOf(mode).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.texts.size() << " tasks, " << c.done.size() << " done";
        const bool ended = c.result != 0;
        EXPECT_EQ(record().questTaskTexts[0].empty(), !ended || c.texts.empty()) << c.done.size() << " done";
    }
}

// The board's events reach the tasks only while the round is played; a task
// becomes done at the next back pass, which sets its record flag, and the
// win scene counts the tasks done.
TEST_F(QuestMode, EventsCountWhilePlayingAndDoneTasksAreRecorded) {
    questSettings({"collect red 2", "collect blue 1", "collect match4 1"});
    TestBoard t(new CQuestRoundMode());
    auto& mode = dynamic_cast<CQuestRoundMode&>(t.mode());
    Removed red(t, CHIP_TYPE_RED, 6);
    t.controller->SetState(CGameController::kStartSequence);
    mode.OnChipDestroyed(&red.chip);
    Groups four({4}, 1);
    mode.OnMatch(four.groups.data(), 1, 0, four.hasSwap.data(), four.order.data());
    auto& first = dynamic_cast<CollectQuestTask&>(*mode.tasks[0]);
    auto& third = dynamic_cast<CollectQuestTask&>(*mode.tasks[2]);
    EXPECT_EQ(first.progress, 0);
    EXPECT_EQ(third.progress, 0);

    t.controller->SetState(CGameController::kPlaying);
    for (int i = 0; i < 3; ++i) mode.OnChipDestroyed(&red.chip);
    mode.OnMatch(four.groups.data(), 1, 0, four.hasSwap.data(), four.order.data());
    EXPECT_EQ(first.progress, 3);
    EXPECT_FALSE(first.IsComplete()) << "done only at the next back pass";
    mode.UpdateElements(t.controller.get(), 0.02f, true);
    EXPECT_EQ(mode.TasksDone(), 0);
    mode.UpdateElements(t.controller.get(), 0.02f, false);
    EXPECT_EQ(first.progress, 2) << "clamped to the number to reach";
    EXPECT_EQ(record().questTaskDone[0], 1);
    EXPECT_EQ(record().questTaskDone[1], 0);
    EXPECT_EQ(record().questTaskDone[2], 1);
    EXPECT_EQ(mode.TasksDone(), 2);
    auto& win = dynamic_cast<CWinSequenceElement&>(*mode.GetElement("win_sequence"));
    EXPECT_EQ(win.questTasksDone, 2);
    EXPECT_EQ(CWinSequenceElement::SceneFor(CPlayerProfile::GameQuest, "quest", 5, win.questTasksDone),
              "finish_completed_2_3_vta");
}

// A score task joins the board's scorer at its first back pass and hears
// every score from then on; a mode replaced under a living board leaves it.
TEST_F(QuestMode, AScoreTaskListensToTheScorer) {
    questSettings({"collect score 500", "collect red 3", "collect score 900 cause match"});
    TestBoard t(new CQuestRoundMode());
    auto& mode = dynamic_cast<CQuestRoundMode&>(t.mode());
    CScorer& scorer = *t.board().scorer;
    const size_t before = scorer.listeners.size();
    mode.UpdateElements(t.controller.get(), 0.01f, false);
    mode.UpdateElements(t.controller.get(), 0.01f, false);
    EXPECT_EQ(scorer.listeners.size(), before + 2) << "once per score task";
    scorer.AddScore(300, 6);
    scorer.AddScore(250, 7);
    auto& points = dynamic_cast<CollectQuestTask&>(*mode.tasks[0]);
    auto& own = dynamic_cast<CollectQuestTask&>(*mode.tasks[2]);
    EXPECT_EQ(points.progress, 550);
    EXPECT_EQ(own.progress, 300);
    mode.UpdateElements(t.controller.get(), 0.01f, false);
    EXPECT_EQ(record().questTaskDone[0], 1);
    EXPECT_EQ(points.progress, 500);

    t.controller->SetRoundMode(std::make_unique<CRoundMode>());
    EXPECT_EQ(scorer.listeners.size(), before);
    scorer.AddScore(10, 6);
}

// A forced win copies the texts into the round record, by slot.
TEST_F(QuestMode, AForcedWinKeepsTheTexts) {
    questSettings({"collect red 20", "", "collect match5 1"});
    TestBoard t(new CQuestRoundMode());
    t.mode().ForceWin();
    EXPECT_EQ(record().questTaskTexts[0], u"Collect 20 red gems.");
    EXPECT_EQ(record().questTaskTexts[1], u"");
    EXPECT_EQ(record().questTaskTexts[2], u"Make a match of 5 gems.");
    EXPECT_TRUE(t.mode().finished);
}
