#pragma once
// UTF-8 and UTF-16 conversions at the edge of SDL, which speaks UTF-8.

#include <string>
#include <string_view>

namespace win32 {

// Standard UTF-8 to UTF-16 with surrogate pairs; a malformed sequence ends
// the text.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace win32
