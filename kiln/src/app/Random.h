#pragma once
// The random generator of the game logic: the classic 15-bit linear
// congruential generator (named apart from the C library's rand so that no
// call reaches the wrong one). Game rules rely on its exact sequence and on
// the order of draws, so every random choice of the game goes through the one
// process-wide instance (randomInt / seedRandom). Tests and tools that want a
// sequence of their own own a Random15 instead.

#include <cstdint>

namespace kiln {

constexpr int kRandMax = 0x7FFF;

class Random15 {
public:
    static constexpr uint32_t kMultiplier = 214013u;
    static constexpr uint32_t kIncrement = 2531011u;

    // The state before the first seed is 1.
    constexpr Random15() = default;
    constexpr explicit Random15(uint32_t seed) : state_(seed) {}

    // Restarts the sequence.
    constexpr void seed(uint32_t seed) { state_ = seed; }

    // Next value in 0..kRandMax: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
    constexpr int next() {
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

    // The whole state: seeding with it later goes on from here.
    constexpr uint32_t state() const { return state_; }

private:
    uint32_t state_ = 1;
};

// The process-wide generator. Main thread only.
Random15& processRandom();

// processRandom().next(): the next value in 0..kRandMax.
int randomInt();

// processRandom().seed(seed).
void seedRandom(uint32_t seed);

// A process-wide seed override for runs that must repeat exactly (tests, the
// board simulator, replays). While it is set, seedRandomFromClock seeds with
// the override instead of the clock, and code that would reseed the generator
// from a clock in the middle of a round leaves it alone (randomSeedOverridden).
void setRandomSeedOverride(uint32_t seed);
void clearRandomSeedOverride();
bool randomSeedOverridden();

// Seeds the process-wide generator with `clockSeed` (the caller's clock,
// usually the time in seconds), or with the override when one is set. The
// start of a round seeds this way.
void seedRandomFromClock(uint32_t clockSeed);

// Seeds the process-wide generator with `clockSeed` unless the override is
// set, in which case the generator is left alone: for code that reseeds from
// a clock at any moment (a store reset while a round runs must not restart
// the round's sequence).
void reseedRandomFromClock(uint32_t clockSeed);

}  // namespace kiln
