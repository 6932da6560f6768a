// The hiscores tables without a screen: merging the slot rows among the
// built-in rows, the player's row, the forms of the figures, and the figures
// taken from the progress stores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryStore.h"
#include "game/screens/records/HiscoresSlots.h"
#include "game/screens/records/HiscoresTable.h"
#include "tests/game/data/DataFixture.h"

namespace {

HiscoreEntry slot(const char16_t* name, uint64_t value) {
    return {name, value, false};
}

// The names of the rows, built-in rows by their value.
std::vector<std::u16string> order(const std::vector<HiscoreEntry>& rows) {
    std::vector<std::u16string> names;
    for (const HiscoreEntry& row : rows) {
        const std::string value = std::to_string(row.value);
        names.push_back(row.builtIn ? std::u16string(value.begin(), value.end()) : row.name);
    }
    return names;
}

class HiscoresTable : public DataFixture {};

}  // namespace

TEST_F(HiscoresTable, SlotRowsGoBeforeTheFirstRowTheyBeatAndAfterEqualOnes) {
    struct Case {
        const char* what;
        int category;
        std::vector<HiscoreEntry> slots;
        std::vector<std::u16string> expected;
    };
    const std::vector<Case> cases = {
        {"a quicker story ranks first; an equal time after the built-in row; a slower one than all is dropped",
         kHiscoreStory,
         {slot(u"Quick", 5000), slot(u"Tie", 6000), slot(u"Slow", 30000)},
         {u"Quick", u"6000", u"Tie", u"9000", u"10800", u"11400", u"13800", u"14400", u"18000", u"21600", u"25200"}},
        {"more tasks rank higher; equal figures keep slot order after the built-in row; too few are dropped",
         kHiscoreQuest,
         {slot(u"Tie", 80), slot(u"Tie2", 80), slot(u"Few", 15), slot(u"Mid", 46)},
         {u"80", u"Tie", u"Tie2", u"70", u"69", u"50", u"Mid", u"45", u"38", u"29", u"21", u"15"}},
        {"the puzzle table ranks by items",
         kHiscorePuzzle,
         {slot(u"Top", 39), slot(u"Low", 6)},
         {u"Top", u"38", u"32", u"24", u"21", u"20", u"18", u"10", u"8", u"Low", u"5"}},
    };
    for (const Case& c : cases) {
        std::vector<HiscoreEntry> rows = builtInHiscoreRows(c.category);
        mergeSlotRows(rows, c.slots, c.category);
        EXPECT_EQ(order(rows), c.expected) << c.what;
    }
}

TEST_F(HiscoresTable, BuiltInRowsCarryTheirLocalizedNames) {
    texts["hiscore_name6"] = "Fen";
    const std::vector<HiscoreEntry> puzzle = builtInHiscoreRows(kHiscorePuzzle);
    ASSERT_EQ(puzzle.size(), kHiscoreBuiltInRows);
    EXPECT_EQ(puzzle[0], (HiscoreEntry{u"Fen", 38, true}));
    EXPECT_EQ(puzzle[4], (HiscoreEntry{u"Fen", 20, true}));
    EXPECT_EQ(puzzle[7].name, u"?hiscore_name4");
}

TEST_F(HiscoresTable, ThePlayersRowIsAppendedOnlyBelowTheTable) {
    struct Case {
        int category;
        uint64_t score, last;
        bool storyCompleted, appended;
    };
    const Case cases[] = {
        {kHiscoreStory, 0, 25200, false, true},      // story not completed: always under the table
        {kHiscoreStory, 30000, 25200, true, true},   // slower than the last row
        {kHiscoreStory, 25200, 25200, true, false},  // as quick as the last row: it is in the table
        {kHiscoreQuest, 0, 15, false, true},
        {kHiscoreQuest, 15, 15, false, false},  // equal to the last row: neither merged nor appended
        {kHiscorePuzzle, 4, 5, true, true},
        {kHiscorePuzzle, 6, 5, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerRowNeeded(c.category, c.score, c.last, c.storyCompleted), c.appended)
            << "category " << c.category << " score " << c.score;

    std::vector<HiscoreEntry> rows = builtInHiscoreRows(kHiscoreQuest);
    mergeSlotRows(rows, {slot(u"A", 90), slot(u"B", 90), slot(u"C", 90), slot(u"D", 90)}, kHiscoreQuest);
    ASSERT_EQ(rows.size(), 13u);
    appendPlayerRow(rows, slot(u"Me", 1));
    ASSERT_EQ(rows.size(), kHiscoreShownRows);
    EXPECT_EQ(rows[8].value, 45u);
    EXPECT_EQ(rows[9], slot(u"Me", 1));
}

TEST(HiscoresTableForms, StoryTimesShowAllTheirHoursAndCountsTheirDigits) {
    struct Case {
        int category;
        uint64_t value;
        const char* shown;
    };
    const Case cases[] = {
        {kHiscoreStory, 0, "00:00:00"},
        {kHiscoreStory, 3661, "01:01:01"},
        {kHiscoreStory, 86399, "23:59:59"},
        {kHiscoreStory, 86400, "24:00:00"},
        {kHiscoreStory, 100000, "27:46:40"},
        {kHiscoreStory, 3600ull * 1000 + 59, "1000:00:59"},
        {kHiscoreQuest, 0, "0"},
        {kHiscorePuzzle, 18446744073709551615ull, "18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatHiscoreValue(c.category, c.value), c.shown) << c.value;
    EXPECT_EQ(rankedName(10, u"Ayla"), u"10. Ayla");
}

TEST(HiscoresScores, FiguresComeFromTheStores) {
    CStoryStore& story = CStoryStore::getInstance();
    story.GetStages().resize(2);
    story.GetStages()[0].levels.resize(2);
    story.GetStages()[1].levels.resize(1);
    story.GetStages()[0].levels[0].bestTime = 100;
    story.GetStages()[0].levels[1].bestTime = 250;
    story.GetStages()[1].levels[0].bestTime = 4000;
    CQuestStore::getInstance().totalTasksDone = 42;
    // 25 records: the first counts 120 (capped at 99), the next 23 count 2,
    // the 25th is past the counted 24.
    std::vector<PuzzleReward>& records = CPuzzleStore::getInstance().GetRewardList();
    records.assign(25, PuzzleReward{"item", 0, 0, 2, false});
    records[0].count = 120;
    records[24].count = 50;

    EXPECT_EQ(hiscoreCategoryScore(kHiscoreStory), 4350u);
    EXPECT_EQ(hiscoreCategoryScore(kHiscoreQuest), 42u);
    EXPECT_EQ(hiscoreCategoryScore(kHiscorePuzzle), 99u + 23u * 2u);

    CStoryStore::release();
    CQuestStore::release();
    CPuzzleStore::release();
}
