/*
 * Asks the platform layer for a message box and, on any answer but IDOK, logs the text as UTF-8,
 * leaving the caption out when it is empty.
 */
#include "kiln/src/app/MessageBox.h"

#include "kiln/src/app/Log.h"
#include "platform/win32/Utf.h"

namespace kiln {

int showMessageBox(std::u16string_view text, std::u16string_view caption, win32::MessageBoxIcon icon,
                   win32::WindowHandle owner) {
    if (win32::messageBox(owner, text, caption, icon) == win32::IDOK) return win32::IDOK;
    const std::string body = win32::utf16ToUtf8(text);
    if (caption.empty())
        KILN_WARNING("Message box: %s", body.c_str());
    else
        KILN_WARNING("Message box: %s: %s", win32::utf16ToUtf8(caption).c_str(), body.c_str());
    return win32::IDOK;
}

}  // namespace kiln
