// One game per user: the engine's check in the save folder.

#include <gtest/gtest.h>

#include "kiln/src/app/InstanceGuard.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/app/SaveFolder.h"
#include "platform/win32/SingleInstance.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InstanceGuard, ASecondStartAsksTheFirstForwardAndWritesNothingElse) {
    testsupport::TempDir appData;
    testsupport::ScopedEnv env("APPDATA", appData.path().c_str());
    const std::string saves = kiln::getSaveFolder();

    win32::SingleInstanceLock running;  // the game already running
    ASSERT_EQ(running.acquire(saves, "GLS4"), win32::SingleInstanceLock::State::First);
    EXPECT_FALSE(kiln::acquireSingleInstance());
    EXPECT_TRUE(running.takeRaiseRequest());
    EXPECT_FALSE(kiln::fileExists(saves + "/game.html"));  // no log page was opened or emptied

    running.release();
    EXPECT_TRUE(kiln::acquireSingleInstance());
    EXPECT_TRUE(kiln::acquireSingleInstance());  // asking again keeps the guard
    win32::SingleInstanceLock later;
    EXPECT_EQ(later.acquire(saves, "GLS4", 0), win32::SingleInstanceLock::State::Second);
    win32::processInstanceLock().release();
}

}  // namespace
