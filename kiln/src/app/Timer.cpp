/*
 * Milliseconds come from CLOCK_MONOTONIC cut to 32 bits; unsigned subtraction keeps the elapsed
 * time right when the count wraps past zero.
 */
#include "kiln/src/app/Timer.h"

#include <ctime>

namespace kiln {
Timer::Timer() : startTicks_(systemTicks()) {}

uint32_t Timer::getElapsedMs() const {
    return systemTicks() - startTicks_;
}

uint32_t Timer::systemTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

}  // namespace kiln
