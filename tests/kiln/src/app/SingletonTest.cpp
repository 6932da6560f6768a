// The process-wide services: made on first use, released and made afresh,
// and destroyed at exit in an order that lets one service release another.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "kiln/src/app/Singleton.h"

namespace {

int liveClocks = 0;

class Clock : public kiln::Singleton<Clock> {
public:
    Clock() { ++liveClocks; }
    ~Clock() {
        --liveClocks;
        std::fputs("clock gone\n", stderr);
    }
};

// Like the device manager: makes the clock while being made and releases it
// when it goes.
class Device : public kiln::Singleton<Device> {
public:
    Device() { static_cast<void>(Clock::getInstance()); }
    ~Device() {
        std::fputs("device gone\n", stderr);
        Clock::release();
    }
};

TEST(Singleton, MadeOnFirstUseAndAfreshAfterRelease) {
    EXPECT_FALSE(Clock::exists());
    Clock& first = Clock::getInstance();
    EXPECT_EQ(&first, &Clock::getInstance());
    EXPECT_EQ(liveClocks, 1);
    Clock::release();
    EXPECT_FALSE(Clock::exists());
    EXPECT_EQ(liveClocks, 0);
    Clock::release();  // releasing nothing is fine
    static_cast<void>(Clock::getInstance());
    EXPECT_EQ(liveClocks, 1);
    Clock::release();
}

// The device is made first but its constructor makes the clock: at exit the
// device goes first and its release of the clock destroys the live clock
// once, not a clock already destroyed.
TEST(SingletonDeathTest, AtExitAServiceGoesBeforeTheServicesItMade) {
    EXPECT_EXIT(
        {
            static_cast<void>(Device::getInstance());
            std::exit(liveClocks == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "device gone\nclock gone\n$");
}

}  // namespace
