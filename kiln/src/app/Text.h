#pragma once
// Text helpers: UTF-8 and UTF-16 conversions, printf into a string and the
// short number format of the score displays. Wide text is UTF-16 throughout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// Decodes one unit of UTF-8 at `bytes` (at most `remaining` bytes) into `out`
// and advances `bytes`. Answers the bytes consumed, 0 for an invalid sequence
// (nothing advanced). Values above 0xFFFF keep only their low 16 bits.
int utf8DecodeUnit(char16_t& out, const unsigned char*& bytes, size_t remaining);

// UTF-8 to UTF-16, unit by unit; the first invalid sequence ends the text.
std::u16string utf8ToWide(std::string_view text);

// Each UTF-16 unit on its own to one, two or three bytes of UTF-8.
std::string wideToUtf8(std::u16string_view text);

// Standard UTF-8 (one to four bytes, no overlong forms, at most 0x10FFFF) to
// UTF-16 with surrogate pairs. Answers the units needed or written, −1 when
// `capacity` units are not enough, −2 for malformed input. With capacity 0 it
// answers utf8ToUtf16Length.
int utf8ToUtf16Length(const char* bytes, size_t length);
int utf8ToUtf16(const char* bytes, size_t length, char16_t* buffer, size_t capacity);

// The text read as hexadecimal ("%x"); −1 when nothing could be read.
int parseHexWide(std::u16string_view text);

// printf into a string of at most 2047 bytes (a longer text is cut). An empty
// format gives an empty string.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Below 10000 the digits; below 10,000,000 thousands with "k"; else millions with "kk".
std::string formatShortNumber(uint64_t n);

}  // namespace kiln
