/*
 * Turns a caption and text into a blocking SDL message box, unless the environment rules boxes
 * out. messageBox asks messageBoxesSuppressed first, so an unattended run returns before any text
 * is converted or SDL is called.
 */
#include "platform/win32/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Utf.h"

namespace win32 {
namespace {

// Folds an unset variable into an empty string, so the callers need no null check and treat both
// alike.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool messageBoxesSuppressed() {
    if (env("G4_HEADLESS") == "1") return true;
    const std::string ci = env("CI");
    if (!ci.empty() && ci != "0" && ci != "false") return true;
    if (isDriverWithoutDisplay(env("SDL_VIDEODRIVER"))) return true;
    return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
}

int messageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, MessageBoxIcon icon) {
    if (messageBoxesSuppressed()) return 0;
    Uint32 flags = 0;
    switch (icon) {
        case MessageBoxIcon::Information:
            flags = SDL_MESSAGEBOX_INFORMATION;
            break;
        case MessageBoxIcon::Warning:
            flags = SDL_MESSAGEBOX_WARNING;
            break;
        case MessageBoxIcon::Error:
            flags = SDL_MESSAGEBOX_ERROR;
            break;
        case MessageBoxIcon::None:
            break;
    }
    const std::string body = utf16ToUtf8(text);
    const std::string title = utf16ToUtf8(caption);
    // SDL returns 0 once the box was shown and closed, so closing it without pressing OK also
    // gives IDOK.
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), owner) == 0 ? IDOK : 0;
}

}  // namespace win32
