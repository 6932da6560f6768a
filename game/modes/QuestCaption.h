#pragma once
// A caption on two lines of a panel row: the first line takes characters
// while it is narrower than its width and breaks after its last blank; the
// second line takes the rest the same way and, when it still runs over, ends
// after its last whole word with "...".

#include <functional>
#include <string>

struct CaptionLines {
    std::u16string first;
    std::u16string second;
};

// The drawn width of a text (in the units of the widths below).
using CaptionMeasure = std::function<float(const std::u16string&)>;

// Moves the characters of `text` one by one onto the first line while the
// line measures less than `firstWidth` and text remains; a first line that
// ended wider than `firstWidth` gives back its characters after its last
// blank (the blank stays; a line without a blank keeps its characters).
// The rest fills the second line against `secondWidth`; a second line that
// ended wider loses its characters after its last blank, and that blank,
// and gets "..." (a second line without a blank, or one that runs empty,
// is "..." alone).
CaptionLines wrapCaption(const std::u16string& text, float firstWidth, float secondWidth,
                         const CaptionMeasure& measure);
