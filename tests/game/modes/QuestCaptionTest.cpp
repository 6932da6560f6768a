#include <gtest/gtest.h>

#include <string>

#include "game/modes/QuestCaption.h"

namespace {

// Every character is 10 units wide.
float tenEach(const std::u16string& text) {
    return 10.0f * static_cast<float>(text.size());
}

}  // namespace

// The first line breaks after its last blank, the second ends with "..." after
// its last whole word when the text runs over; short texts stay on line one.
TEST(QuestCaption, WrapsOnBlanksAndEndsAnOverlongSecondLineWithDots) {
    const struct {
        const char* text;
        float first, second;
        const char* line1;
        const char* line2;
    } cases[] = {
        // Fits on line one: the line takes every character.
        {"Collect 20 red gems", 240, 140, "Collect 20 red gems", ""},
        // The character that makes the line wider than 95 goes back with its
        // word; the blank stays on line one.
        {"Collect 20 red gems", 95, 140, "Collect ", "20 red gems"},
        // Exactly as wide as the line: no character more is taken, none goes back.
        {"Collect 20", 100, 140, "Collect 20", ""},
        // Line two runs over: cut after its last blank, the blank dropped, "..." added.
        {"Make matches of five gems in a row", 95, 95, "Make ", "matches..."},
        // A second line without a blank becomes "..." alone.
        {"Score points quickly_and_well", 75, 55, "Score ", "..."},
        // A first line without a blank keeps its characters where it broke.
        {"Extraordinarily long", 95, 140, "Extraordin", "arily long"},
        {"", 100, 100, "", ""},
    };
    for (const auto& c : cases) {
        const std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
        const CaptionLines lines = wrapCaption(text, c.first, c.second, tenEach);
        EXPECT_EQ(std::string(lines.first.begin(), lines.first.end()), c.line1) << c.text;
        EXPECT_EQ(std::string(lines.second.begin(), lines.second.end()), c.line2) << c.text;
    }
}

// Without a font to measure with every width is 0: the whole caption stays on
// line one (a round without a renderer).
TEST(QuestCaption, NothingToMeasureKeepsOneLine) {
    const CaptionLines lines = wrapCaption(u"Collect 20 red gems", 120, 70, [](const std::u16string&) { return 0.0f; });
    EXPECT_EQ(lines.first, u"Collect 20 red gems");
    EXPECT_EQ(lines.second, u"");
}
