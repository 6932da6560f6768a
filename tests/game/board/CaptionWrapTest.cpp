#include <gtest/gtest.h>

#include <string>

#include "game/board/CaptionWrap.h"
#include "kiln/src/app/Text.h"

// Every character 10 wide; the first line fits below 95, the second below 55.
TEST(CaptionWrap, SplitsOnWordsAndEndsAnOverflowWithDots) {
    const auto measure = [](const std::u16string& text) { return 10.0f * static_cast<float>(text.size()); };
    const struct {
        const char* caption;
        const char* first;
        const char* second;
    } cases[] = {
        // Fits on the first line: the second stays empty, no dots.
        {"hello abc", "hello abc", ""},
        {"", "", ""},
        // The overflowing word goes to the second line; the space stays on the first.
        {"hello abcd", "hello ", "abcd"},
        {"go to the ice", "go to the ", "ice"},
        // The second line overflows: the last whole word that fits, without its space, then dots.
        {"hello world again", "hello ", "world..."},
        {"hello ab cd efgh", "hello ab ", "cd..."},
        // The remainder's first word alone overflows the second line: only dots.
        {"hello wonderful", "hello ", "..."},
        // A first word wider than the first line stays whole there, with its space.
        {"extraordinarily long", "extraordinarily ", "long"},
        {"abcdefghijklmnop", "abcdefghijklmnop", ""},
    };
    for (const auto& c : cases) {
        const CaptionLines lines = wrapCaption(kiln::utf8ToWide(c.caption), 95, 55, measure);
        EXPECT_EQ(kiln::wideToUtf8(lines.first), c.first) << c.caption;
        EXPECT_EQ(kiln::wideToUtf8(lines.second), c.second) << c.caption;
    }
}

// A line exactly as wide as its width takes no character more and gives none back.
TEST(CaptionWrap, ALineAsWideAsItsWidthKeepsItsText) {
    const CaptionLines lines = wrapCaption(
        u"Collect 20", 100, 140, [](const std::u16string& text) { return 10.0f * static_cast<float>(text.size()); });
    EXPECT_EQ(lines.first, u"Collect 20");
    EXPECT_TRUE(lines.second.empty());
}

// Without a font every text measures 0: the whole caption stays on the first line.
TEST(CaptionWrap, UnmeasuredTextStaysOnTheFirstLine) {
    const CaptionLines lines =
        wrapCaption(u"collect ten red chips in one move", 95, 55, [](const std::u16string&) { return 0.0f; });
    EXPECT_EQ(lines.first, u"collect ten red chips in one move");
    EXPECT_TRUE(lines.second.empty());
}
