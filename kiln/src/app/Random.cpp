#include "kiln/src/app/Random.h"

namespace kiln {
namespace {
uint32_t g_randState = 1;
}

int randomInt() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

void seedRandom(uint32_t seed) { g_randState = seed; }

}  // namespace kiln
