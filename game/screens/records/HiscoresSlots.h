#pragma once
// The figures of the hiscores tables taken from the progress stores, and the
// rows of the four save slots.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/records/HiscoresTable.h"

// Per category, the rows of the slots whose save file exists, in slot order.
using SlotHiscores = std::array<std::vector<HiscoreEntry>, kHiscoreCategoryCount>;

// The figure of a category from the stores of the profile loaded now: the
// story's best times summed (seconds), the quest's completed tasks, or the
// counts of the first 24 collection items, each capped at 99.
uint64_t hiscoreCategoryScore(int category);
bool hiscoreStoryCompleted();

// Reads every slot's save file into the current profile in turn, takes its
// rows (the story row only when its story is completed), then gives the
// current profile back its own state. Nothing is written: no save file
// changes, whatever state a slot's file is in.
SlotHiscores gatherSlotHiscores();
