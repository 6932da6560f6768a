#include "platform/win32/DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

namespace win32 {
namespace {

std::atomic<DisplayLostHandler> g_handler{nullptr};
std::atomic<bool> g_lost{false};

// Xlib calls this once the connection is gone; it must not return (Xlib then
// exits on its own).
int onConnectionLost(Display* display) {
    // A second loss (another connection, or the handler's own work) while
    // the first is answered ends the process as it stands.
    if (!g_lost.exchange(true)) {
        if (const DisplayLostHandler handler = g_handler.load()) {
            const char* name = display ? DisplayString(display) : nullptr;
            handler(name ? name : "");
        }
    }
    std::_Exit(kDisplayLostExitCode);
}

}  // namespace

void setDisplayLostHandler(DisplayLostHandler handler) {
    g_handler.store(handler);
    // The process's one I/O error handler serves every connection, also
    // those the video layer opens later through the same Xlib.
    XSetIOErrorHandler(handler ? onConnectionLost : nullptr);
}

}  // namespace win32
