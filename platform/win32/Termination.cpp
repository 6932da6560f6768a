#include "platform/win32/Termination.h"

#include <atomic>
#include <csignal>

namespace win32 {
namespace {

std::atomic<int> g_signals{0};
std::atomic<bool> g_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read from a signal handler");

extern "C" void onTerminationSignal(int signalNumber) {
    if (g_signals.fetch_add(1) > 0) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    g_pending.store(true);
}

}  // namespace

void catchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool takeTerminationRequest() {
    return g_pending.exchange(false);
}

}  // namespace win32
