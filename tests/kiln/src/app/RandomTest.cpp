#include <gtest/gtest.h>

#include "kiln/src/app/Random.h"

using namespace kiln;

TEST(Random, ClassicSequence) {
    seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(randomInt(), e);
    seedRandom(1);
    EXPECT_EQ(randomInt(), 41);  // reseeding restarts the sequence
    seedRandom(12345);
    for (int i = 0; i < 10000; ++i) {
        const int v = randomInt();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
    }
}

TEST(Random, FarValueOfSeedOne) {
    // Any change to the constants, the shift or the width of the state shows
    // here even where the first few values happen to agree.
    Random15 r(1);
    int value = 0;
    for (int i = 0; i < 1000000; ++i) value = r.next();
    EXPECT_EQ(value, 12679);
    EXPECT_EQ(r.state(), 0xB1877941u);
}

TEST(Random, InstancesAreIndependentOfTheProcessWideOne) {
    seedRandom(1);
    Random15 own;  // starts as an unseeded generator does: state 1
    EXPECT_EQ(own.next(), 41);
    EXPECT_EQ(own.next(), 18467);
    EXPECT_EQ(randomInt(), 41);  // the process-wide sequence took no draw from it

    // The state carries the whole sequence: a copy, or a generator seeded
    // with it, goes on with the same values.
    Random15 copy = own;
    Random15 resumed(own.state());
    const int next = own.next();
    EXPECT_EQ(copy.next(), next);
    EXPECT_EQ(resumed.next(), next);

    // The process-wide calls act on processRandom().
    processRandom().seed(1);
    EXPECT_EQ(randomInt(), 41);
    EXPECT_EQ(processRandom().state(), 0x0029E2C0u);
}

TEST(Random, SeedOverrideReplacesTheClockSeed) {
    const struct {
        bool overridden;
        uint32_t clock;
        int first;  // first draw after seedRandomFromClock
    } cases[] = {
        {false, 1, 41},   // no override: the clock's seed
        {true, 1, 41},    // override 1 whatever the clock
        {true, 999, 41},  // ... also for another clock value
    };
    for (const auto& c : cases) {
        if (c.overridden) setRandomSeedOverride(1);
        seedRandomFromClock(c.clock);
        EXPECT_EQ(randomInt(), c.first) << c.clock;
        EXPECT_EQ(randomSeedOverridden(), c.overridden);
        clearRandomSeedOverride();
    }
    EXPECT_FALSE(randomSeedOverridden());
    seedRandomFromClock(12345);
    EXPECT_NE(randomInt(), 41);  // back to the clock once cleared

    // Other clock reseeds leave the sequence alone under the override.
    setRandomSeedOverride(1);
    seedRandomFromClock(999);
    EXPECT_EQ(randomInt(), 41);
    reseedRandomFromClock(999);
    EXPECT_EQ(randomInt(), 18467);
    clearRandomSeedOverride();
    reseedRandomFromClock(1);
    EXPECT_EQ(randomInt(), 41);
}
