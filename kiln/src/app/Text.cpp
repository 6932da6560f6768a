/*
 * Converts between UTF-8 and UTF-16 and formats short texts. Two separate decoders serve two
 * families: utf8ToWide uses utf8DecodeUnit, which yields one 16-bit unit per sequence, while
 * utf8ToUtf16 and its length count use decodeCodePoint, which yields full code points that become
 * surrogate pairs where needed. They also differ on bad input: the first keeps the text decoded so
 * far, the second answers a negative code.
 */
#include "kiln/src/app/Text.h"

#include <cstdarg>
#include <cstdio>

namespace kiln {

// Answers the number of bytes used and moves `bytes` past them. On 0 both `out` and `bytes` stay
// as they were, so the caller must stop or skip by itself.
int utf8DecodeUnit(char16_t& out, const unsigned char*& bytes, size_t remaining) {
    if (remaining == 0) return 0;
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        out = lead;
        ++bytes;
        return 1;
    }
    int continuations;
    uint32_t value;
    if (lead < 0xC0) return 0;  // a continuation byte cannot start a unit
    if (lead < 0xE0) {
        continuations = 1;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        continuations = 2;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        continuations = 3;
        value = lead & 0x07;
    } else if (lead < 0xFC) {
        continuations = 4;
        value = lead & 0x03;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (remaining < static_cast<size_t>(continuations) + 1) return 0;
    for (int i = 1; i <= continuations; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80 || c > 0xBF) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms.
    const unsigned char second = bytes[1];
    // The second byte shows whether a shorter form would do: E0 9F BF would give 0x7FF, which fits
    // in two bytes.
    if ((lead == 0xC0 || lead == 0xC1) || (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF8 && second < 0x88))
        return 0;
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) return 0;
    out = static_cast<char16_t>(value & 0xFFFF);
    bytes += continuations + 1;
    return continuations + 1;
}

std::u16string utf8ToWide(std::string_view text) {
    std::u16string out;
    // No sequence yields more units than it has bytes, so this one reservation is enough.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    char16_t unit;
    while (p < end) {
        if (utf8DecodeUnit(unit, p, static_cast<size_t>(end - p)) == 0) break;
        out.push_back(unit);
    }
    return out;
}

std::string wideToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // Every unit is encoded alone in one to three bytes, so the halves of a surrogate pair are not
    // joined.
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

namespace {

// One standard UTF-8 code point; 0 on malformed input.
int decodeCodePoint(const unsigned char* p, size_t remaining, uint32_t& cp) {
    const unsigned char lead = p[0];
    int length;
    uint32_t min;
    if (lead < 0x80) {
        cp = lead;
        // Stands for one byte used, also for a NUL character, so 0 remains free to mean malformed.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // `min` is the smallest value that needs this length; the check at the end uses it to
        // refuse overlong forms.
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (remaining < static_cast<size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 passes the byte checks but gives 0, below 0x800, and is refused here along with
    // surrogates and values past 0x10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

int utf8ToUtf16Length(const char* bytes, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int units = 0;
    for (size_t i = 0; i < length;) {
        uint32_t cp;
        const int n = decodeCodePoint(p + i, length - i, cp);
        if (n == 0) return -2;
        // Code points past 0xFFFF count as two units, matching the pairs utf8ToUtf16 writes, so
        // the result can size its buffer.
        units += cp > 0xFFFF ? 2 : 1;
        i += static_cast<size_t>(n);
    }
    return units;
}

int utf8ToUtf16(const char* bytes, size_t length, char16_t* buffer, size_t capacity) {
    // A capacity of 0 only measures; `buffer` is not touched then and may be null.
    if (capacity == 0) return utf8ToUtf16Length(bytes, length);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        uint32_t cp;
        const int n = decodeCodePoint(p + i, length - i, cp);
        if (n == 0) return -2;
        if (cp > 0xFFFF) {
            // A pair is written whole or not at all. On -1 the units already written stay in the
            // buffer.
            if (written + 2 > capacity) return -1;
            // For 0x1F600 this leaves 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            buffer[written++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            buffer[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            if (written + 1 > capacity) return -1;
            buffer[written++] = static_cast<char16_t>(cp);
        }
        i += static_cast<size_t>(n);
    }
    // Counts units only; no terminating zero is added.
    return static_cast<int>(written);
}

int parseHexWide(std::u16string_view text) {
    const std::string narrow = wideToUtf8(text);
    unsigned int value = 0;
    // Reads the leading hex digits and ignores what follows: "1Fz" gives 31. Text that does not
    // start with a number gives -1.
    if (std::sscanf(narrow.c_str(), "%x", &value) != 1) return -1;
    return static_cast<int>(value);
}

std::string formatString(const char* format, ...) {
    if (!format || !*format) return {};
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n <= 0) return {};
    // vsnprintf reports the uncut length, so longer text is limited to the 2047 bytes the buffer
    // holds before its terminator.
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

std::string formatShortNumber(uint64_t n) {
    // Division drops the remainder: 9999 stays "9999", 19999 becomes "19k", 9999999 "9999k" and
    // 10000000 "10kk".
    if (n < 10000) return std::to_string(n);
    if (n < 10000000) return std::to_string(n / 1000) + "k";
    return std::to_string(n / 1000000) + "kk";
}

}  // namespace kiln
