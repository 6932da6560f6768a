#include <gtest/gtest.h>

#include <string>

#include "kiln/src/app/Text.h"

using namespace kiln;

TEST(Utf8DecodeUnit, AcceptsAndRejects) {
    const struct {
        const char* name;
        std::string bytes;
        int consumed;
        char16_t unit;
    } cases[] = {
        {"ascii", "A", 1, u'A'},
        {"two bytes", "\xC3\xA9", 2, u'\u00E9'},
        {"three bytes", "\xE2\x82\xAC", 3, u'\u20AC'},
        {"four bytes keep the low 16 bits", "\xF0\x9F\x98\x80", 4, static_cast<char16_t>(0xF600)},
        {"lone continuation", "\x80", 0, 0},
        {"overlong C0", "\xC0\xAF", 0, 0},
        {"overlong C1", "\xC1\xBF", 0, 0},
        {"overlong E0", "\xE0\x80\xAF", 0, 0},
        {"overlong F0", "\xF0\x80\x80\xAF", 0, 0},
        {"overlong F8", "\xF8\x80\x80\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"FFFE", "\xEF\xBF\xBE", 0, 0},
        {"FFFF", "\xEF\xBF\xBF", 0, 0},
        {"truncated", "\xE2\x82", 0, 0},
        {"bad continuation", "\xE2\x28\xA1", 0, 0},
        {"lead above five bytes", "\xFC\x80\x80\x80\x80\x80", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char16_t unit = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const auto* start = p;
        EXPECT_EQ(utf8DecodeUnit(unit, p, c.bytes.size()), c.consumed);
        EXPECT_EQ(p - start, c.consumed);
        if (c.consumed) {
            EXPECT_EQ(unit, c.unit);
        }
    }
}

TEST(Utf8Conversions, WideRoundTripAndStopAtInvalid) {
    EXPECT_EQ(utf8ToWide("ab\xFF"
                         "cd"),
              u"ab");
    EXPECT_EQ(utf8ToWide(""), u"");
    const std::u16string text = u"Gl\u00E4nz \u20AC 5";
    EXPECT_EQ(utf8ToWide(wideToUtf8(text)), text);
    EXPECT_EQ(wideToUtf8(u"\u00E9"), "\xC3\xA9");
    // Surrogate units are written one by one (three bytes each).
    EXPECT_EQ(wideToUtf8(std::u16string(1, static_cast<char16_t>(0xD83D))), "\xED\xA0\xBD");
}

TEST(Utf8ToUtf16, LengthsPairsAndErrors) {
    const std::string emoji = "a\xF0\x9F\x98\x80";
    EXPECT_EQ(utf8ToUtf16Length(emoji.data(), emoji.size()), 3);
    char16_t buffer[4] = {};
    EXPECT_EQ(utf8ToUtf16(emoji.data(), emoji.size(), buffer, 4), 3);
    EXPECT_EQ(buffer[0], u'a');
    EXPECT_EQ(buffer[1], 0xD83D);
    EXPECT_EQ(buffer[2], 0xDE00);
    EXPECT_EQ(utf8ToUtf16(emoji.data(), emoji.size(), buffer, 2), -1);  // the pair does not fit
    EXPECT_EQ(utf8ToUtf16(emoji.data(), emoji.size(), buffer, 0), 3);   // capacity 0 asks the length
    const std::string bad[] = {"\xC0\x80", "\xF4\x90\x80\x80", "\xED\xA0\x80", "\xE2\x82", "\xF8\x88\x80\x80\x80"};
    for (const auto& b : bad) {
        EXPECT_EQ(utf8ToUtf16Length(b.data(), b.size()), -2);
        EXPECT_EQ(utf8ToUtf16(b.data(), b.size(), buffer, 4), -2);
    }
}

TEST(ParseHexWide, Table) {
    EXPECT_EQ(parseHexWide(u"ff"), 255);
    EXPECT_EQ(parseHexWide(u"0041"), 0x41);
    EXPECT_EQ(parseHexWide(u"zz"), -1);
    EXPECT_EQ(parseHexWide(u""), -1);
}

TEST(FormatString, FormatsAndCutsLongText) {
    EXPECT_EQ(formatString("%s-%d", "a", 7), "a-7");
    const char* empty = "";
    EXPECT_EQ(formatString(empty), "");
    const std::string longText(4000, 'y');
    const std::string cut = formatString("%s", longText.c_str());
    EXPECT_EQ(cut.size(), 2047u);
    EXPECT_EQ(cut, longText.substr(0, 2047));
}

TEST(FormatShortNumber, Table) {
    const struct {
        uint64_t n;
        const char* text;
    } cases[] = {{0, "0"},           {9999, "9999"},     {10000, "10k"},
                 {9999999, "9999k"}, {10000000, "10kk"}, {1234567890ull, "1234kk"}};
    for (auto c : cases) EXPECT_EQ(formatShortNumber(c.n), c.text) << c.n;
}
