/*
 * Holds the game's one generator and an optional fixed seed for it. Setting or clearing the
 * override leaves the generator's state alone; it matters only at the next clock seeding.
 * seedRandom ignores the override and restarts the sequence in any case.
 */
#include "kiln/src/app/Random.h"

namespace kiln {
namespace {
constinit Random15 g_random;
constinit bool g_overridden = false;
constinit uint32_t g_override = 0;
}  // namespace

Random15& processRandom() {
    return g_random;
}

int randomInt() {
    return g_random.next();
}

void seedRandom(uint32_t seed) {
    g_random.seed(seed);
}

void setRandomSeedOverride(uint32_t seed) {
    g_overridden = true;
    g_override = seed;
}

void clearRandomSeedOverride() {
    g_overridden = false;
    g_override = 0;
}

bool randomSeedOverridden() {
    return g_overridden;
}

void seedRandomFromClock(uint32_t clockSeed) {
    g_random.seed(g_overridden ? g_override : clockSeed);
}

void reseedRandomFromClock(uint32_t clockSeed) {
    if (!g_overridden) g_random.seed(clockSeed);
}

}  // namespace kiln
