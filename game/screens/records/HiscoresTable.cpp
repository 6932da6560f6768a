/*
 * Supplies, ranks and formats the hiscore rows. A table starts as the built-in rows, already
 * sorted best first; mergeSlotRows inserts the slot rows that beat one of them, and
 * appendPlayerRow closes the table with the player's own row when playerRowNeeded asks for it.
 * Story values are seconds, where less is better; the other two categories are counts, where more
 * is better.
 */
#include "game/screens/records/HiscoresTable.h"

#include <algorithm>
#include <cstdio>

#include "game/data/Services.h"

namespace {

using Table = std::array<BuiltInHiscore, kHiscoreBuiltInRows>;

// Seconds in ascending order, from 6000 (01:40:00) to 25200 (07:00:00). The merge searches from
// the top and relies on best-first order.
constexpr Table kStory = {{{"hiscore_name1", 6000},
                           {"hiscore_name2", 9000},
                           {"hiscore_name3", 10800},
                           {"hiscore_name4", 11400},
                           {"hiscore_name5", 13800},
                           {"hiscore_name6", 14400},
                           {"hiscore_name7", 18000},
                           {"hiscore_name8", 21600},
                           {"hiscore_name9", 25200}}};
// Counts run in descending order here and in kPuzzle, for the same reason.
constexpr Table kQuest = {{{"hiscore_name1", 80},
                           {"hiscore_name2", 70},
                           {"hiscore_name3", 69},
                           {"hiscore_name4", 50},
                           {"hiscore_name5", 45},
                           {"hiscore_name6", 38},
                           {"hiscore_name7", 29},
                           {"hiscore_name8", 21},
                           {"hiscore_name9", 15}}};
constexpr Table kPuzzle = {{{"hiscore_name6", 38},
                            {"hiscore_name2", 32},
                            {"hiscore_name1", 24},
                            {"hiscore_name5", 21},
                            {"hiscore_name6", 20},
                            {"hiscore_name7", 18},
                            {"hiscore_name3", 10},
                            {"hiscore_name4", 8},
                            {"hiscore_name9", 5}}};

// Whether a row of value `a` ranks above a row of value `b`.
bool beats(int category, uint64_t a, uint64_t b) {
    // Strict on purpose of order: an equal value does not beat, so the row already in the table
    // stays ahead.
    return category == kHiscoreStory ? a < b : a > b;
}

}  // namespace

const Table& builtInHiscores(int category) {
    switch (category) {
        case kHiscoreStory:
            return kStory;
        case kHiscoreQuest:
            return kQuest;
        default:
            return kPuzzle;
    }
}

std::vector<HiscoreEntry> builtInHiscoreRows(int category) {
    std::vector<HiscoreEntry> rows;
    for (const BuiltInHiscore& row : builtInHiscores(category))
        rows.push_back({localeText(row.nameKey), row.value, true});
    return rows;
}

void mergeSlotRows(std::vector<HiscoreEntry>& rows, const std::vector<HiscoreEntry>& slotRows, int category) {
    for (const HiscoreEntry& slotRow : slotRows) {
        const auto place = std::find_if(rows.begin(), rows.end(), [&](const HiscoreEntry& row) {
            return beats(category, slotRow.value, row.value);
        });
        // A quest score of 50 goes below the built-in 50 and above 45. A row that beats nothing is
        // left out, so the last built-in row stays last.
        if (place != rows.end()) rows.insert(place, slotRow);
    }
}

bool playerRowNeeded(int category, uint64_t score, uint64_t lastValue, bool storyCompleted) {
    // An unfinished story has no slot row, so the player is appended whatever the time. A finished
    // one is appended only when slower than the last row, where the merge left it out.
    if (category == kHiscoreStory) return !storyCompleted || score > lastValue;
    return score < lastValue;
}

void appendPlayerRow(std::vector<HiscoreEntry>& rows, HiscoreEntry player) {
    // Cuts the table to leave one shown line free, so the player's row is always within the
    // labels.
    if (rows.size() > kHiscoreShownRows - 1) rows.resize(kHiscoreShownRows - 1);
    rows.push_back(std::move(player));
}

std::string formatHiscoreValue(int category, uint64_t value) {
    // Room enough for the 20 digits of the largest uint64_t. Hours are not wrapped: 3661 gives
    // 01:01:01 and 360000 gives 100:00:00.
    char text[32];
    if (category == kHiscoreStory)
        std::snprintf(text, sizeof text, "%02llu:%02u:%02u", static_cast<unsigned long long>(value / 3600),
                      static_cast<unsigned>(value / 60 % 60), static_cast<unsigned>(value % 60));
    else
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::u16string rankedName(size_t rank, const std::u16string& name) {
    const std::string number = std::to_string(rank) + ". ";
    return std::u16string(number.begin(), number.end()) + name;
}

const char* hiscoreColumnKey(int category) {
    switch (category) {
        case kHiscoreStory:
            return "story_time_spent";
        case kHiscoreQuest:
            return "quest_tasks_completed";
        default:
            return "puzzle_items_collected";
    }
}
