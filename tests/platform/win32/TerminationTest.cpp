// SIGTERM (the session ends) and SIGINT (Ctrl+C) become the session-end
// message the device manager ends the game on.

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/win32/Messages.h"
#include "platform/win32/Termination.h"

namespace {

std::vector<win32::Message> drain() {
    std::vector<win32::Message> out;
    win32::fetchMessages();
    win32::Message m;
    while (win32::peekMessage(m)) out.push_back(m);
    return out;
}

TEST(Termination, ASignalBecomesOneSessionEndMessage) {
    win32::clearMessages();
    win32::catchTerminationSignals();
    EXPECT_TRUE(drain().empty());

    ASSERT_EQ(std::raise(SIGTERM), 0);  // caught: the process goes on
    const std::vector<win32::Message> messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, win32::WM_ENDSESSION);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_TRUE(drain().empty());  // taken once
}

// A second signal takes its default action: a game that does not end by
// itself still ends on a second Ctrl+C.
TEST(TerminationDeathTest, ASecondSignalEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            win32::catchTerminationSignals();
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
