#pragma once
// Message boxes. A box must never hold up a run nobody watches: without a
// display that can show it, or when the environment says the run is
// unattended, the box is not shown and the caller goes on as if it had been
// answered.

#include <string_view>

#include "platform/win32/Window.h"

namespace win32 {

enum class MessageBoxIcon { None, Information, Warning, Error };

// Answers of messageBox.
inline constexpr int IDOK = 1;

// True when boxes cannot or must not be shown: G4_HEADLESS is "1", CI is set
// (to anything but "" , "0" or "false"), SDL_VIDEODRIVER names a driver
// without windows ("dummy", "offscreen"), or neither DISPLAY nor
// WAYLAND_DISPLAY is set.
bool messageBoxesSuppressed();

// Shows a box with an OK button over the window (or alone) and waits for the
// answer. Answers IDOK; answers 0 at once when the box is suppressed or could
// not be shown, so the caller can report the text some other way.
int messageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, MessageBoxIcon icon);

}  // namespace win32
