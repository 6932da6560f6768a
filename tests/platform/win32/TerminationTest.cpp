// SIGTERM (the session ends), SIGINT (Ctrl+C) and SIGHUP (the terminal
// closes) become the session-end message the device manager ends the game on,
// unless the program started with SIGINT or SIGHUP ignored.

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

// A child starts from the default actions, whatever the test run inherited
// (`nohup scripts/test` ignores SIGHUP), and then ignores `ignored`, as a
// program started by nohup or as a script's background job does.
void startWith(const std::vector<int>& ignored) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
    for (const int number : ignored) std::signal(number, SIG_IGN);
}

struct SignalCase {
    const char* name;
    std::vector<int> raised;
    std::vector<int> ignored = {};  // before the handlers are installed
    size_t messages = 1;
};

// Each case runs in a child of its own: the handlers and what they counted
// are the process's. The child ends with 0 when it ran on through the
// signals and they became exactly `messages` session-end messages, taken
// once.
TEST(TerminationDeathTest, CaughtSignalsBecomeOneSessionEndMessage) {
    const SignalCase cases[] = {
        {"one SIGTERM", {SIGTERM}},
        {"one SIGINT", {SIGINT}},
        {"one SIGHUP", {SIGHUP}},
        // A closed terminal often hangs up twice within milliseconds: the
        // second is no Ctrl+C pressed again, and the game still shuts down.
        {"two SIGHUPs", {SIGHUP, SIGHUP}},
        {"a SIGHUP, then a SIGTERM", {SIGHUP, SIGTERM}},
        // Started under nohup: the game outlives its terminal.
        {"SIGHUP ignored at start", {SIGHUP, SIGHUP}, {SIGHUP}, 0},
        // A script's background job: Ctrl+C in the terminal is not for it.
        {"SIGINT ignored at start", {SIGINT, SIGINT}, {SIGINT}, 0},
        // The session's end is always the game's to answer.
        {"SIGTERM ignored at start", {SIGTERM}, {SIGTERM}, 1},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                startWith(c.ignored);
                win32::clearMessages();
                win32::catchTerminationSignals();
                if (!drain().empty()) std::_Exit(2);
                for (const int number : c.raised)
                    if (std::raise(number) != 0) std::_Exit(3);
                const std::vector<win32::Message> messages = drain();
                if (messages.size() != c.messages) std::_Exit(4);
                for (const win32::Message& m : messages)
                    if (m.message != win32::WM_ENDSESSION || m.wParam != 1u) std::_Exit(5);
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
                startWith({});
                win32::catchTerminationSignals();
                for (const int number : c.raised) std::raise(number);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(c.raised.back()), "");
    }
}

}  // namespace
