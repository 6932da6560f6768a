#pragma once
// The fixed opening boards some story levels start from, written as eight
// rows of eight letters, top row (y 7) first: the letters of a board layout
// (chipKindOfLetter: r red, g green, b blue, v violet, o orange, y yellow,
// w gray ...); a capital marks a cell that gets the mode's own extra (ice, a
// fire shard ...).

#include <array>
#include <cstdint>

using OpeningRows = std::array<const char*, 8>;

// The chip kind at a cell, 0 off the board or for another letter.
uint32_t openingKind(const OpeningRows& rows, int32_t x, int32_t y);
// True when the cell's letter is a capital.
bool openingMarked(const OpeningRows& rows, int32_t x, int32_t y);
// True in a story game on that stage and level (both counted from 0).
bool onStoryLevel(int32_t stage, int32_t level);
