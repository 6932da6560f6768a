#pragma once
// The process-wide random generator of the game logic: the classic 15-bit
// linear congruential generator (named apart from the C library's rand so
// that no call reaches the wrong one). Game rules rely on its exact sequence
// and on the order of draws, so every random choice goes through it.
// Main thread only.

#include <cstdint>

namespace kiln {

constexpr int kRandMax = 0x7FFF;

// Next value in 0..32767: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
int randomInt();

// Restarts the sequence. The state before the first seed is 1.
void seedRandom(uint32_t seed);

}  // namespace kiln
