#pragma once
// Message boxes that never hold up an unattended run.

#include <string_view>

#include "platform/win32/MessageBox.h"

namespace kiln {

// Shows the box and waits for its answer. When boxes are suppressed (see
// win32::messageBoxesSuppressed) or the box cannot be shown, writes one
// warning line "Message box: <caption>: <text>" to the log (which echoes it
// to the standard output) instead. Either way answers win32::IDOK, so the
// caller goes on as if the box had been answered.
int showMessageBox(std::u16string_view text, std::u16string_view caption, win32::MessageBoxIcon icon,
                   win32::WindowHandle owner = nullptr);

}  // namespace kiln
