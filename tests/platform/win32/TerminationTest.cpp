// SIGTERM (the session ends), SIGINT (Ctrl+C) and SIGHUP (the terminal
// closes) become the session-end message the device manager ends the game on.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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

struct SignalCase {
    const char* name;
    std::vector<int> raised;
};

// Each case runs in a child of its own: the handlers and what they counted
// are the process's. The child ends with 0 when the signals, all caught,
// became exactly one session-end message, taken once.
TEST(TerminationDeathTest, CaughtSignalsBecomeOneSessionEndMessage) {
    const SignalCase cases[] = {
        {"one SIGTERM", {SIGTERM}},
        {"one SIGINT", {SIGINT}},
        {"one SIGHUP", {SIGHUP}},
        // A closed terminal often hangs up twice within milliseconds: the
        // second is no Ctrl+C pressed again, and the game still shuts down.
        {"two SIGHUPs", {SIGHUP, SIGHUP}},
        {"a SIGHUP, then a SIGTERM", {SIGHUP, SIGTERM}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                win32::clearMessages();
                win32::catchTerminationSignals();
                if (!drain().empty()) std::_Exit(2);
                for (const int number : c.raised)
                    if (std::raise(number) != 0) std::_Exit(3);
                const std::vector<win32::Message> messages = drain();
                if (messages.size() != 1) std::_Exit(4);
                if (messages[0].message != win32::WM_ENDSESSION || messages[0].wParam != 1u) std::_Exit(5);
                if (!drain().empty()) std::_Exit(6);  // taken once
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A second SIGTERM or SIGINT takes its default action: a game that does not
// end by itself still ends on a second Ctrl+C, also after a hang-up.
TEST(TerminationDeathTest, ASecondInterruptEndsTheProgramAtOnce) {
    const SignalCase cases[] = {
        {"two SIGINTs", {SIGINT, SIGINT}},
        {"a SIGTERM, then a SIGINT", {SIGTERM, SIGINT}},
        {"a SIGHUP, then two SIGINTs", {SIGHUP, SIGINT, SIGINT}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                win32::catchTerminationSignals();
                for (const int number : c.raised) std::raise(number);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(c.raised.back()), "");
    }
}

}  // namespace
