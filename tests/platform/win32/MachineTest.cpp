// The single-instance guard, message boxes in unattended runs, and the
// graphics adapters read from the kernel's device folder.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/win32/MessageBox.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/System.h"
#include "tests/support/TestSupport.h"

using namespace win32;
using State = SingleInstanceLock::State;

namespace {

// Checks the platform layer against real system state: lock files in temporary folders, a forked
// process, environment variables, a made-up adapter tree and the calling thread's affinity. The
// guard tests let several locks acquire one name in one folder; the first holds it, and a later
// one can only leave a raise request, which the holder polls for and uses up. Releasing the holder
// makes the name free again. The affinity test changes its own thread, so it puts the old
// processor set back before it ends or skips.
TEST(SingleInstance, ASecondGuardFindsTheFirstAndAsksItToComeForward) {
    testsupport::TempDir dir;
    SingleInstanceLock first;
    ASSERT_EQ(first.acquire(dir.path(), "GLS4"), State::First);
    EXPECT_FALSE(first.takeRaiseRequest());

    SingleInstanceLock second;
    EXPECT_EQ(second.acquire(dir.path(), "GLS4", 0), State::Second);
    ASSERT_TRUE(second.requestRaise());
    EXPECT_TRUE(first.takeRaiseRequest());
    EXPECT_FALSE(first.takeRaiseRequest());   // once per request
    EXPECT_FALSE(second.takeRaiseRequest());  // only the holder takes requests

    // Once the first instance has gone the next start is the first again,
    // and a request left over from before is dropped.
    ASSERT_TRUE(second.requestRaise());
    // The holder goes without having taken the second request, so the third guard would still find
    // it if acquiring did not drop it.
    first.release();
    SingleInstanceLock third;
    EXPECT_EQ(third.acquire(dir.path(), "GLS4", 0), State::First);
    EXPECT_FALSE(third.takeRaiseRequest());
}

TEST(SingleInstance, AnotherProcessEndsAtOnceAndLeavesOnlyItsRequest) {
    testsupport::TempDir dir;
    SingleInstanceLock first;
    ASSERT_EQ(first.acquire(dir.path(), "GLS4"), State::First);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock mine;
        const State state = mine.acquire(dir.path(), "GLS4");
        if (state == State::Second) mine.requestRaise();
        // _exit skips the destructors and GoogleTest's own shutdown, so the child does not clean
        // up the copies of `first` and `dir` that fork gave it. Code 7 means the holder was found,
        // and 1 means any other state.
        _exit(state == State::Second ? 7 : 1);
    }
    int status = 0;
    // Waiting for the child to end first makes sure its request has been made before the parent
    // looks for it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(first.takeRaiseRequest());
    // Nothing but the lock file remains in the folder.
    EXPECT_TRUE(testsupport::readFile(dir.file("GLS4.lock")).empty());
    // This has to follow takeRaiseRequest above: taking the request is what is expected to remove
    // its file.
    EXPECT_EQ(::access(dir.file("GLS4.raise").c_str(), F_OK), -1);
}

TEST(SingleInstance, AFolderWithoutRoomRunsUnguarded) {
    SingleInstanceLock lock;
    EXPECT_EQ(lock.acquire("/nonexistent-folder-for-g4", "GLS4", 0), State::Unavailable);
    EXPECT_FALSE(lock.takeRaiseRequest());
}

TEST(MessageBoxes, AreSuppressedWhenNobodyCanAnswer) {
    struct Case {
        const char* headless;
        const char* ci;
        const char* driver;
        const char* display;
        bool suppressed;
    };
    // Each row with a display sets at most one other variable, so that one alone decides the
    // outcome. "0" and "false" in CI, and "0" in G4_HEADLESS, count as switched off.
    const Case cases[] = {
        {"1", nullptr, nullptr, ":0", true},         {nullptr, "true", nullptr, ":0", true},
        {nullptr, "0", nullptr, ":0", false},        {nullptr, "false", nullptr, ":0", false},
        {"0", nullptr, nullptr, ":0", false},        {nullptr, nullptr, "dummy", ":0", true},
        {nullptr, nullptr, "offscreen", ":0", true}, {nullptr, nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, "x11", ":1", false},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnv headless("G4_HEADLESS", c.headless);
        testsupport::ScopedEnv ci("CI", c.ci);
        testsupport::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        testsupport::ScopedEnv display("DISPLAY", c.display);
        // Kept null in each case, so that a Wayland session on the machine running the tests
        // cannot stand in for the missing DISPLAY in the row of four nulls.
        testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        EXPECT_EQ(messageBoxesSuppressed(), c.suppressed)
            << (c.headless ? c.headless : "-") << " " << (c.ci ? c.ci : "-") << " " << (c.driver ? c.driver : "-");
    }
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    // A suppressed box answers 0 at once instead of waiting for a button.
    EXPECT_EQ(messageBox(nullptr, u"text", u"caption", MessageBoxIcon::Warning), 0);
}

TEST(DisplayAdapters, ReadsCardsInOrderAndSkipsConnectors) {
    testsupport::TempDir drm;
    // card1 is written before card0, so the expected order cannot come from the order of creation.
    testsupport::writeFile(drm.file("card1/device/vendor"), "0x10de\n");
    testsupport::writeFile(drm.file("card1/device/device"), "0x1c82\n");
    testsupport::writeFile(drm.file("card0/device/vendor"), "0x8086\n");
    // An unreadable id becomes -1, yet the card stays in the list with its vendor.
    testsupport::writeFile(drm.file("card0/device/device"), "garbage\n");
    // The connector and the render node carry a well-formed vendor, so only their names can keep
    // them out.
    testsupport::writeFile(drm.file("card0-HDMI-A-1/device/vendor"), "0x1234\n");
    testsupport::writeFile(drm.file("renderD128/device/vendor"), "0x1234\n");
    const auto adapters = getDisplayAdapters(drm.path());
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].deviceName, "card0");
    EXPECT_EQ(adapters[0].vendorId, 0x8086);
    EXPECT_EQ(adapters[0].deviceId, -1);
    EXPECT_EQ(adapters[1].deviceName, "card1");
    EXPECT_EQ(adapters[1].vendorId, 0x10DE);
    EXPECT_EQ(adapters[1].deviceId, 0x1C82);
    EXPECT_TRUE(getDisplayAdapters(drm.file("missing")).empty());
}

}  // namespace

namespace {

TEST(ThreadAffinity, PinsToTheFirstProcessorAndGivesTheOldSetBack) {
    // Bit 0 of the mask is the first processor. The call answers the mask it replaced, or 0 when
    // it fails.
    const uint64_t previous = setThreadAffinityMask(1);
    if (previous == 0) GTEST_SKIP() << "the thread's affinity cannot be changed here";
    if (!(previous & 1)) {
        // The pin has already succeeded here, so it is undone before the skip.
        setThreadAffinityMask(previous);
        GTEST_SKIP() << "the first processor is not one this thread may use";
    }
    EXPECT_EQ(sched_getcpu(), 0);
    EXPECT_EQ(setThreadAffinityMask(previous), 1u);
    // Setting the same mask again is how it is read back: the answer is the set that the line
    // above restored.
    EXPECT_EQ(setThreadAffinityMask(previous), previous);
    EXPECT_EQ(setThreadAffinityMask(0), 0u);  // an empty set is refused
}

TEST(OsVersion, NamesTheRunningSystem) {
    OsVersion version;
    ASSERT_TRUE(getOsVersion(version));
    EXPECT_FALSE(version.release.empty());
    EXPECT_GT(version.major, 0);
}

}  // namespace
