#pragma once
// The rows of the hiscores tables: nine built-in rows per table, a row for
// each save slot merged among them, and the current player's row appended
// under a divider when the player does not reach the table.
//
// The story table ranks by the time spent on the story (fewer seconds first);
// the quest and puzzle tables rank by completed tasks and collected items
// (more first). Plain data and functions, no screen.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum HiscoreCategory : int { kHiscoreStory = 0, kHiscoreQuest = 1, kHiscorePuzzle = 2 };
inline constexpr int kHiscoreCategoryCount = 3;
// The rows a table shows; the tenth is the player's row when it is appended.
inline constexpr size_t kHiscoreShownRows = 10;
inline constexpr size_t kHiscoreBuiltInRows = 9;

struct HiscoreEntry {
    std::u16string name;
    uint64_t value = 0;
    bool builtIn = false;

    bool operator==(const HiscoreEntry&) const = default;
};

struct BuiltInHiscore {
    const char* nameKey;
    uint64_t value;
};

// The nine built-in rows of a category, top row first.
const std::array<BuiltInHiscore, kHiscoreBuiltInRows>& builtInHiscores(int category);

// The built-in rows of `category` with their localized names.
std::vector<HiscoreEntry> builtInHiscoreRows(int category);

// Merges the slot rows, in slot order, into `rows` (ranked): each goes before
// the first row it beats (story: a row of greater value; else a row of smaller
// value), so after rows of equal value; a slot row that beats none is dropped.
void mergeSlotRows(std::vector<HiscoreEntry>& rows, const std::vector<HiscoreEntry>& slotRows, int category);

// Whether the player's row is appended under the table whose last row has
// `lastValue`: on the story table when the story is not completed or the
// player's time is longer; on the others when the player's figure is smaller.
bool playerRowNeeded(int category, uint64_t score, uint64_t lastValue, bool storyCompleted);

// Keeps the first nine rows and appends the player's.
void appendPlayerRow(std::vector<HiscoreEntry>& rows, HiscoreEntry player);

// The figure as shown: the story's seconds as "HH:MM:SS" (a total of a day or
// more shows all its hours, "27:46:40"); the other tables' counts in decimal.
std::string formatHiscoreValue(int category, uint64_t value);

// "<rank>. <name>" for row `rank` (1-based).
std::u16string rankedName(size_t rank, const std::u16string& name);

// The locale key naming the figure of a category's column.
const char* hiscoreColumnKey(int category);
