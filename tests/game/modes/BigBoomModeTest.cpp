#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/BigBoomPanel.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "game/board/Scorer.h"
#include "game/data/GameSettings.h"
#include "game/modes/BigBoomMode.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/LocaleSet.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"
#include "tests/support/TestSupport.h"

using boardtest::TestBoard;

namespace {

constexpr uint32_t R = CHIP_TYPE_RED, B = CHIP_TYPE_BLUE, G = CHIP_TYPE_GREEN;

// The level's tasks; every other setting at its default.
void taskSettings(std::initializer_list<const char*> texts) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    int i = 0;
    for (const char* text : texts) settings.SetText("task_" + std::to_string(++i), text);
    settings.SetInt("big_boom_task_count", i);
}

BigBoomTask parsed(const std::string& text) {
    BigBoomTask task;
    EXPECT_TRUE(task.Parse(text)) << text;
    return task;
}

// Missing task texts are written into the working folder: the tests that
// load a text set change to a scratch folder for it.
class BigBoomModeTest : public testing::Test {
protected:
    void SetUp() override { kiln::seedRandom(3); }
    void TearDown() override { kiln::LocaleManager::release(); }

    std::string read(const char* name) const {
        std::ifstream in(dir.file(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir dir;
};

// A match group of chips (all made by the player's swap unless told).
struct Groups {
    std::vector<std::unique_ptr<MatchRecord>> records;
    std::vector<MatchGroup> groups;
    std::vector<uint8_t> swapped;
    void add(std::initializer_list<CChip*> chips, bool bySwap = true) {
        groups.emplace_back();
        for (CChip* chip : chips) {
            records.push_back(std::make_unique<MatchRecord>());
            records.back()->chip = chip;
            groups.back().push_back(records.back().get());
        }
        swapped.push_back(bySwap ? 1 : 0);
    }
    // The board's notification of a pass: once per group, the work at the first.
    void notify(CRoundMode& mode) {
        const auto n = static_cast<int32_t>(groups.size());
        std::vector<int32_t> order(groups.size(), 0);
        for (int32_t i = 0; i < n; ++i) mode.OnMatch(groups.data(), n, i, swapped.data(), order.data());
    }
};

// A text set with a single text, for the length of the test.
void loadOneText(const std::string& key, const std::string& text) {
    kiln::LocaleSetData set;
    set.languages = {"English"};
    set.keys = {key};
    set.blocks = {{"English", {{0, text}}}};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(kiln::writeLocaleSet(set, bytes, error)) << error;
    ASSERT_TRUE(kiln::LocaleManager::getInstance().loadFromMemory(bytes.data(), bytes.size()));
}

}  // namespace

// The task language: clauses only in their order, unknown clause words left
// at none, any blanks between words, exact case-sensitive words.
TEST_F(BigBoomModeTest, ParsesTheTaskLanguage) {
    const struct {
        const char* text;
        int32_t target, count, during, restriction, cause;
    } cases[] = {
        {"collect redchip 7", 2, 7, 0, 0, 0},
        {"collect chip 60 during turn", 1, 60, 3, 0, 0},
        {"collect match 3 during move restrict nobonus cause dynamite", 14, 3, 2, 2, 1},
        {"collect score 500 restrict startnobonus", 0, 500, 0, 1, 0},
        {"collect chip 10 cause colordiscard", 1, 10, 0, 0, 3},
        {"  collect\tscoremultiplier\n2   during\tmatch ", 13, 2, 1, 0, 0},
        // A clause out of order and every word after it are ignored.
        {"collect chip 9 restrict nobonus during turn", 1, 9, 0, 2, 0},
        {"collect chip 9 cause lighting during match", 1, 9, 0, 0, 2},
        // Words not in their table leave the field at none; case counts.
        {"collect bluechip 4 during Turn restrict no cause fire", 3, 4, 0, 0, 0},
        {"collect whitechip 5 during", 7, 5, 0, 0, 0},
        {"collect purplechip 5", 6, 5, 0, 0, 0},
        {"collect yellowchip 5", 8, 5, 0, 0, 0},
        {"collect crystal 5", 9, 5, 0, 0, 0},
        {"collect lighting 1 cause lighting", 11, 1, 0, 0, 2},
    };
    for (const auto& c : cases) {
        const BigBoomTask task = parsed(c.text);
        EXPECT_EQ(task.target, c.target) << c.text;
        EXPECT_EQ(task.count, c.count) << c.text;
        EXPECT_EQ(task.during, c.during) << c.text;
        EXPECT_EQ(task.restriction, c.restriction) << c.text;
        EXPECT_EQ(task.cause, c.cause) << c.text;
        EXPECT_EQ(task.progress, 0);
        EXPECT_FALSE(task.done);
    }
    // Not a collect task, or an unknown target: no task at all, with a line in the log.
    for (const char* bad : {"", "gather chip 4", "Collect chip 4", "collect chips 4", "collect"}) {
        BigBoomTask task;
        EXPECT_FALSE(task.Parse(bad)) << bad;
    }
    taskSettings({"collect chip 4", "collect Chip 4", "", "collect redchip 2"});
    testsupport::CapturedOutput log;
    CBigBoomMode mode;
    EXPECT_NE(log.text().find("big_boom: task_2 is no task: collect Chip 4"), std::string::npos) << log.text();
    EXPECT_EQ(mode.tasks.size(), 2u);
}

// The text keys and their parameter, the leave form included; the progress
// text counts the chips left in the leave form.
TEST_F(BigBoomModeTest, TextKeysAndProgressTexts) {
    const struct {
        const char* text;
        const char* key;
        int32_t progress;
        const char* progressText;
    } cases[] = {
        {"collect chip 60 during turn", "bb_leave_N_chips", 10, "54/4"},
        {"collect chip 64 during turn", "bb_leave_no_chips", 0, "64/0"},
        {"collect chip 50 during turn", "bb_collect_N_chips_during_turn", 3, "3/50"},
        {"collect chip 60 during move", "bb_collect_N_chips_during_move", 0, "0/60"},
        {"collect chip 60", "bb_collect_N_chips", 0, "0/60"},
        {"collect redchip 1", "bb_collect_1_red_chips", 1, "1/1"},
        {"collect redchip 2 during match", "bb_collect_N_red_chips_during_match", 0, "0/2"},
        {"collect score 20000", "bb_collect_N_scores", 12500, "12k/20k"},
        {"collect colordiscard 2 restrict startnobonus cause colordiscard",
         "bb_collect_N_color_discard_start_no_bonus_using_color_dicard", 0, "0/2"},
        {"collect chip 61 during turn restrict nobonus cause dynamite",
         "bb_leave_N_chips_in_row_no_bonuses_using_dynamite", 0, "64/3"},
        {"collect match 3 cause lighting", "bb_collect_N_match_using_lighting", 0, "0/3"},
    };
    for (const auto& c : cases) {
        BigBoomTask task = parsed(c.text);
        task.progress = c.progress;
        EXPECT_EQ(task.TextKey(false), c.key) << c.text;
        EXPECT_EQ(task.TextKey(true), std::string(c.key) + "_short") << c.text;
        EXPECT_EQ(task.GetProgressText(), c.progressText) << c.text;
    }

    // "%param%": the count, or the chips to leave; not replaced when that is 0.
    testsupport::ScopedCwd cwd(dir.path());
    kiln::LocaleSetData set;
    set.languages = {"English"};
    set.keys = {"bb_leave_N_chips_short", "bb_leave_no_chips", "bb_collect_1_red_chips", "big_boom_task_button"};
    set.blocks = {{"English",
                   {{0, "Leave %param% chips (%param%)"},
                    {1, "Leave %param% chips"},
                    {2, "One red %param%"},
                    {3, "Tasks %param% of %param1%"}}}};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(kiln::writeLocaleSet(set, bytes, error)) << error;
    ASSERT_TRUE(kiln::LocaleManager::getInstance().loadFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(parsed("collect chip 60 during turn").GetShortText(), u"Leave 4 chips (%param%)");
    EXPECT_EQ(parsed("collect chip 64 during turn").GetText(), u"Leave %param% chips");
    EXPECT_EQ(parsed("collect redchip 1").GetText(), u"One red 1");

    taskSettings({"collect redchip 1", "collect chip 60 during turn", "collect chip 64 during turn"});
    CBigBoomMode mode;
    EXPECT_EQ(mode.GetTaskText(), u"Tasks 0 of 3");
    mode.tasks[1].done = true;
    mode.UpdateTaskButton();
    EXPECT_EQ(mode.GetTaskText(), u"Tasks 1 of 3");
}

// A text missing from the loaded set stays the locale's "Not_Found:" text
// and its key is added, one line per miss, to the file of its kind in the
// working folder, with or without a text set loaded; where that file cannot
// be written the key goes to the log.
TEST_F(BigBoomModeTest, MissingTextsAreNotedInFilesOrTheLog) {
    const modetest::NotesInWorkingFolder here;
    testsupport::ScopedCwd cwd(dir.path());
    const BigBoomTask task = parsed("collect greenchip 5 during move");
    static_cast<void>(task.GetShortText());
    static_cast<void>(task.GetText());
    EXPECT_EQ(read("big_boom_detail_short.txt"), "bb_collect_N_green_chips_during_move_short\n") << "no set loaded";
    EXPECT_EQ(read("big_boom_detail.txt"), "bb_collect_N_green_chips_during_move\n");

    loadOneText("mech_big_boom", "Big Boom");
    EXPECT_EQ(task.GetShortText(), u"Not_Found:bb_collect_N_green_chips_during_move_short");
    static_cast<void>(task.GetText());
    EXPECT_EQ(read("big_boom_detail_short.txt"),
              "bb_collect_N_green_chips_during_move_short\nbb_collect_N_green_chips_during_move_short\n");
    EXPECT_EQ(read("big_boom_detail.txt"),
              "bb_collect_N_green_chips_during_move\nbb_collect_N_green_chips_during_move\n");

    ASSERT_EQ(::mkdir(dir.file("blocked").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("blocked/big_boom_detail.txt").c_str(), 0755), 0);
    testsupport::ScopedCwd blocked(dir.file("blocked"));
    testsupport::CapturedOutput log;
    static_cast<void>(task.GetText());
    EXPECT_NE(log.text().find("Missing text \"bb_collect_N_green_chips_during_move\""), std::string::npos)
        << log.text();
}

// The stock of one board: lightning, dynamite, colour discard and
// multiplier codes, padded to 64 with plain chips; a larger stock is kept.
TEST_F(BigBoomModeTest, StockHoldsTheBonusesOfOneBoard) {
    taskSettings({});
    {
        CBigBoomMode mode;
        ASSERT_EQ(mode.bonusStock.size(), 64u);
        const std::map<int32_t, long> expected = {{-1, 50}, {0, 4}, {1, 4}, {3, 2}, {5, 4}};
        for (const auto& [code, n] : expected)
            EXPECT_EQ(std::count(mode.bonusStock.begin(), mode.bonusStock.end(), code), n) << code;
        EXPECT_EQ(mode.bonusStock[0], BONUS_LIGHTNING);
        EXPECT_EQ(mode.bonusQueue, mode.bonusStock);
        EXPECT_FALSE(mode.fireBonusesAtEnd);
        // No task: won at the first check.
        EXPECT_EQ(mode.GetResult(), 1);
    }
    CGameSettings::getInstance().SetInt("big_boom_dynamite", 60);
    CGameSettings::getInstance().SetInt("big_boom_lighting", 0);
    CBigBoomMode mode;
    EXPECT_EQ(mode.bonusStock.size(), 66u);
    EXPECT_EQ(std::count(mode.bonusStock.begin(), mode.bonusStock.end(), -1), 0);
}

// New chips never complete a line; each chip of a first fill takes one
// queue entry and carries its bonus; an empty queue gives plain chips and
// stops the refill; a colour mask that cannot avoid a line still gives a chip.
TEST_F(BigBoomModeTest, ChipCreationAvoidsLinesAndDealsTheQueue) {
    taskSettings({"collect chip 100"});
    CGameSettings::getInstance().SetInt("iron_max", 0);
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    t.board().cells[3][0].chip = nullptr;
    for (int y : {1, 2}) t.Place(3, y, R);
    for (int x : {4, 5}) t.Place(x, 0, G);
    t.board().firstFill = true;
    mode->bonusQueue = {-1, BONUS_DYNAMITE};
    int bonuses = 0;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CChip> chip(mode->CreateChip(&t.board(), 3, 10, 3, 0, 0, 2.0f, 30.0f));
        ASSERT_NE(chip, nullptr);
        EXPECT_FALSE(t.board().WouldMatchAt(3, 0, chip->kind)) << chip->kind;
        bonuses += static_cast<int>(chip->bonuses.size());
        if (!chip->bonuses.empty()) {
            EXPECT_EQ(chip->bonuses[0]->name, "bonus_dynamite");
        }
    }
    EXPECT_EQ(bonuses, 1);
    EXPECT_TRUE(mode->bonusQueue.empty());
    EXPECT_FALSE(mode->RefillsBoard());
    std::unique_ptr<CChip> plain(mode->CreateChip(&t.board(), 3, 10, 3, 0, 0, 2.0f, 30.0f));
    EXPECT_TRUE(plain->bonuses.empty());
    // Outside a first fill the queue is left alone.
    t.board().firstFill = false;
    mode->bonusQueue = {BONUS_LIGHTNING};
    std::unique_ptr<CChip> later(mode->CreateChip(&t.board(), 3, 10, 3, 0, 0, 2.0f, 30.0f));
    EXPECT_TRUE(later->bonuses.empty());
    EXPECT_EQ(mode->bonusQueue.size(), 1u);
    // Only red chips: every try would complete the red line; the last one stays.
    mode->colorsMask = R;
    std::unique_ptr<CChip> forced(mode->CreateChip(&t.board(), 3, 10, 3, 0, 0, 2.0f, 30.0f));
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->kind, R);
}

// The turn end rebuilds the queue from the stock less what the board still
// holds: one entry per bonus of the four kinds, one plain entry per other
// chip; kinds already used up take nothing.
TEST_F(BigBoomModeTest, QueueRebuildTakesWhatTheBoardHolds) {
    taskSettings({"collect chip 100"});
    CGameSettings::getInstance().SetInt("big_boom_multiplier", 1);
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    t.Fill({"rgbrgbrg", "........", "........", "........", "........", "........", "........", "........"});
    auto attach = [&](int x, int kind) { mode->AttachBonus(&t.board(), t.board().ChipAt(x, 7), kind, 4); };
    attach(0, BONUS_DYNAMITE);
    attach(1, BONUS_SCORE_MULTIPLIER);
    attach(2, BONUS_SCORE_MULTIPLIER);  // the stock holds only one
    attach(3, BONUS_HINT);              // not stocked: a plain entry
    attach(4, BONUS_LIGHTNING);
    attach(4, BONUS_COLOR_DISCARD);  // two on one chip: both taken
    mode->RebuildQueue(t.board());
    const std::map<int32_t, long> expected = {{-1, 51 - 4}, {0, 3}, {1, 3}, {3, 0}, {5, 3}};
    for (const auto& [code, n] : expected)
        EXPECT_EQ(std::count(mode->bonusQueue.begin(), mode->bonusQueue.end(), code), n) << code;
    // One entry per hole: 64 cells, 8 chips.
    EXPECT_EQ(mode->bonusQueue.size(), 56u);
}

// The player's groups count through the match notification, once per pass:
// two groups count once each, a during-match task counts each group from 0,
// cascade groups count for no task there; destroyed chips count for tasks
// without during or with during turn only, a caused task only the chips of
// its cause; two matching bonuses on one chip count twice, and a bonus the
// chip fired counts when it is used.
TEST_F(BigBoomModeTest, CountsMatchesAndDestroyedChips) {
    taskSettings({"collect match 5", "collect redchip 4 during match", "collect bluechip 9 during move"});
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    ASSERT_EQ(mode->activeTasks.size(), 3u);
    auto progressOf = [&](int task) { return mode->tasks[static_cast<size_t>(task)].progress; };
    std::vector<CChip*> reds, blues;
    for (int x = 0; x < 3; ++x) {
        reds.push_back(t.Place(x, 0, R));
        blues.push_back(t.Place(x, 1, B));
    }
    Groups pass;
    pass.add({reds[0], reds[1], reds[2]});
    pass.add({blues[0], blues[1], blues[2]});
    pass.add({reds[0], reds[1], blues[2]}, false);  // a cascade group
    pass.notify(*mode);
    EXPECT_EQ(progressOf(0), 2);
    EXPECT_EQ(progressOf(1), 0);  // the blue group started it again from 0
    EXPECT_EQ(progressOf(2), 3);
    EXPECT_TRUE(mode->matchedThisTurn);
    Groups four;
    four.add({reds[0], reds[1], reds[2], t.Place(3, 0, R)});
    four.notify(*mode);
    EXPECT_EQ(progressOf(1), 4);
    EXPECT_TRUE(mode->tasks[1].done);
    for (const auto& e : mode->activeTasks) {
        EXPECT_EQ(e.row->done, e.task == &mode->tasks[1]);
        EXPECT_EQ(e.row->countText, kiln::utf8ToWide(e.task->GetProgressText()));
    }

    taskSettings({"collect chip 100", "collect chip 100 during move", "collect dynamite 3 cause lighting"});
    auto* destroyed = new CBigBoomMode();
    TestBoard d(destroyed);
    CChip* chip = d.Place(0, 0, G);
    destroyed->AttachBonus(&d.board(), chip, BONUS_DYNAMITE, 4);
    destroyed->AttachBonus(&d.board(), chip, BONUS_DYNAMITE, 4);
    chip->markSource = 3;
    destroyed->OnChipDestroyed(chip);
    chip->markSource = 4;
    destroyed->OnChipDestroyed(chip);
    EXPECT_EQ(destroyed->tasks[0].progress, 2);
    EXPECT_EQ(destroyed->tasks[1].progress, 0);
    EXPECT_EQ(destroyed->tasks[2].progress, 2);

    // A bonus the chip fired as it went is no longer on it: it counts when
    // used, with the mark source of the chip removed on its cell.
    auto firedBonus = [&](int x, int32_t source) {
        CChip* gone = d.Place(x, 2, G);
        destroyed->AttachBonus(&d.board(), gone, BONUS_DYNAMITE, 4);
        std::unique_ptr<CBonus> bonus = std::move(gone->bonuses.back());
        gone->bonuses.pop_back();
        gone->markSource = source;
        destroyed->OnChipDestroyed(gone);
        destroyed->OnBonusUsed(x, 2, G, bonus.get());
    };
    firedBonus(1, 3);  // by dynamite: not the task's cause
    EXPECT_EQ(destroyed->tasks[2].progress, 2);
    firedBonus(2, 4);
    EXPECT_EQ(destroyed->tasks[2].progress, 3);
    EXPECT_TRUE(destroyed->tasks[2].done);
    EXPECT_EQ(destroyed->tasks[0].progress, 4);
}

// A restricted task whose matched group holds a bonus chip drops to 0 and
// counts nothing more until the panel is refreshed; a during-match task
// counts the group all the same.
TEST_F(BigBoomModeTest, RestrictedTasksSpoilOnBonusChips) {
    taskSettings({"collect chip 20 restrict nobonus", "collect chip 5 during match restrict startnobonus"});
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    std::vector<CChip*> plain, withBonus;
    for (int x = 0; x < 3; ++x) {
        plain.push_back(t.Place(x, 0, R));
        withBonus.push_back(t.Place(x, 1, B));
    }
    mode->AttachBonus(&t.board(), withBonus[1], BONUS_LIGHTNING, 4);
    for (CChip* c : plain) mode->OnChipDestroyed(c);
    EXPECT_EQ(mode->tasks[0].progress, 3);
    Groups pass;
    pass.add({withBonus[0], withBonus[1], withBonus[2]});
    pass.notify(*mode);
    EXPECT_EQ(mode->tasks[0].progress, 0);
    EXPECT_TRUE(mode->tasks[0].spoiled);
    EXPECT_EQ(mode->tasks[1].progress, 3);
    for (CChip* c : plain) mode->OnChipDestroyed(c);
    EXPECT_EQ(mode->tasks[0].progress, 0);
    mode->RefreshTasks();
    EXPECT_FALSE(mode->tasks[0].spoiled);
    for (CChip* c : plain) mode->OnChipDestroyed(c);
    EXPECT_EQ(mode->tasks[0].progress, 3);
}

// A turn: after a match the board goes idle, input is refused for 0.1 s,
// then the turn ends: scores back to 0, per-turn tasks from 0, the queue
// rebuilt and the board set for a new first fill that fills every hole.
// Four tasks: three are shown and the fourth takes the place of the first
// one done at the turn end; the done row is let go.
TEST_F(BigBoomModeTest, TurnEndRefreshesTasksAndRefillsTheBoard) {
    taskSettings({"collect chip 30", "collect chip 200", "collect chip 7 during turn", "collect score 100000"});
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    ASSERT_EQ(mode->activeTasks.size(), 3u);
    const CBigBoomMode::ActiveTask first = mode->activeTasks[0];
    std::vector<BigBoomTask*> shown;
    for (const auto& e : mode->activeTasks) shown.push_back(e.task);
    const auto hidden = std::find_if(mode->tasks.begin(), mode->tasks.end(), [&](BigBoomTask& task) {
        return std::find(shown.begin(), shown.end(), &task) == shown.end();
    });
    ASSERT_NE(hidden, mode->tasks.end());

    CChip* chip = t.Place(0, 0, R);
    for (int i = 0; i < 3; ++i) mode->OnChipDestroyed(chip);
    first.task->done = true;
    first.row->SetDone(true);
    t.board().scorer->score.value = 500;
    mode->matchedThisTurn = true;
    ASSERT_TRUE(t.board().IsIdle());
    EXPECT_TRUE(mode->AcceptsInput());
    mode->UpdateElements(t.controller.get(), 0.02f, false);
    EXPECT_TRUE(mode->turnEnding);
    EXPECT_FALSE(mode->AcceptsInput());
    mode->UpdateElements(t.controller.get(), 0.05f, false);
    EXPECT_TRUE(mode->turnEnding);
    mode->bonusQueue.clear();
    mode->UpdateElements(t.controller.get(), 0.06f, false);
    EXPECT_FALSE(mode->turnEnding);
    EXPECT_TRUE(mode->AcceptsInput());
    EXPECT_FALSE(mode->matchedThisTurn);
    EXPECT_EQ(t.board().scorer->GetScore(), 0);
    EXPECT_TRUE(t.board().firstFill);
    EXPECT_EQ(mode->bonusQueue.size(), 63u);  // every cell but one is a hole
    // The fourth task took the done one's place on a new row; the old row is let go.
    EXPECT_FALSE(first.row->held);
    EXPECT_EQ(mode->activeTasks[0].task, &*hidden);
    EXPECT_NE(mode->activeTasks[0].row, first.row);
    EXPECT_EQ(mode->activeTasks[0].task->progress, 0);
    for (const auto& e : mode->activeTasks) {
        if (e.task != &*hidden) {
            EXPECT_EQ(e.task->progress, e.task->during || e.task->target == 0 ? 0 : 3) << e.task->count;
        }
        EXPECT_EQ(e.row->countText, kiln::utf8ToWide(e.task->GetProgressText()));
    }
    // The refill fills the 63 holes, each new chip taking a queue entry.
    t.Steps(1);
    int chips = 0, bonuses = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (const CChip* c = t.board().ChipAt(x, y)) {
                ++chips;
                bonuses += static_cast<int>(c->bonuses.size());
            }
    EXPECT_EQ(chips, 64);
    EXPECT_EQ(bonuses, 14);
    EXPECT_TRUE(mode->bonusQueue.empty());
    EXPECT_FALSE(t.board().firstFill);
    // No task left to replace the next done one: it stays shown.
    mode->activeTasks[1].task->done = true;
    mode->RefreshTasks();
    EXPECT_TRUE(mode->activeTasks[1].row->held);
}

// Score tasks follow the scorer's score of the current turn, held at the
// count; the round is won once every task is done and never lost.
TEST_F(BigBoomModeTest, ScoreTasksAndTheResult) {
    taskSettings({"collect score 300", "collect chip 2"});
    auto* mode = new CBigBoomMode();
    TestBoard t(mode);
    BigBoomTask& score = mode->tasks[0];
    t.board().scorer->score.value = 120;
    mode->matchedThisTurn = true;
    mode->turnEnding = true;  // keep the turn going
    mode->UpdateElements(t.controller.get(), 0.01f, false);
    EXPECT_EQ(score.progress, 120);
    EXPECT_EQ(mode->GetResult(), 0);
    t.board().scorer->score.value = 1120;
    mode->UpdateElements(t.controller.get(), 0.01f, false);
    EXPECT_EQ(score.progress, 300);
    EXPECT_TRUE(score.done);
    EXPECT_EQ(mode->GetResult(), 0);
    CChip* chip = t.Place(0, 0, R);
    mode->OnChipDestroyed(chip);
    mode->OnChipDestroyed(chip);
    EXPECT_EQ(mode->GetResult(), 1);
}
