#include "platform/win32/Termination.h"

#include <atomic>
#include <csignal>

namespace win32 {
namespace {

// The SIGTERMs and SIGINTs caught so far; hang-ups never count.
std::atomic<int> g_signals{0};
std::atomic<bool> g_requested{false};
std::atomic<bool> g_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read from a signal handler");

// The first caught signal of any kind asks for the shutdown; later ones find
// it under way.
void requestShutdown() {
    if (!g_requested.exchange(true)) g_pending.store(true);
}

extern "C" void onTerminationSignal(int signalNumber) {
    if (g_signals.fetch_add(1) > 0) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    requestShutdown();
}

// Closing a terminal hangs up its jobs twice a few milliseconds apart (the
// shell's SIGHUP, then the kernel's), so a hang-up only asks for the normal
// shutdown and is never the second signal that ends the game at once.
extern "C" void onHangUp(int) {
    requestShutdown();
}

// A SIGHUP or SIGINT the program was started with ignored stays ignored:
// `nohup` ignores hang-ups so that the game outlives its terminal, and a job
// a non-interactive shell starts in the background ignores Ctrl+C.
bool startedIgnoring(int signalNumber) {
    struct sigaction current {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void catchTerminationSignals() {
    install(SIGTERM, onTerminationSignal);
    if (!startedIgnoring(SIGINT)) install(SIGINT, onTerminationSignal);
    if (!startedIgnoring(SIGHUP)) install(SIGHUP, onHangUp);
}

bool takeTerminationRequest() {
    return g_pending.exchange(false);
}

}  // namespace win32
