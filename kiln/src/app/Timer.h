#pragma once

#include <cstdint>
#include "kiln/src/app/Singleton.h"

namespace kiln {

// Milliseconds since the timer's creation, from the monotonic clock. The
// device manager creates it and destroys it.
class Timer : public Singleton<Timer> {
public:
    // Wraps like a 32-bit tick count.
    uint32_t getElapsedMs() const;

    // The monotonic tick count of the system in milliseconds.
    static uint32_t systemTicks();

private:
    friend class Singleton<Timer>;
    Timer();
    uint32_t startTicks_;
};

}  // namespace kiln
