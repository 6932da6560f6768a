#include "kiln/src/app/Random.h"

namespace kiln {
namespace {
constinit Random15 g_random;
}

Random15& processRandom() {
    return g_random;
}

int randomInt() {
    return g_random.next();
}

void seedRandom(uint32_t seed) {
    g_random.seed(seed);
}

}  // namespace kiln
