#pragma once
// Lays a caption out on two lines of a task row by measured width.
//
// The first line takes characters while its text is narrower than the first
// width; when the text overflowed it gives back the characters after the
// last space (the space stays on the line). A first word wider than the
// line has no space to give back to: it stays whole on the first line,
// together with the space after it. The second line takes the rest the same
// way; when it overflows it ends after the last whole word that fits,
// without its space, followed by "..." (only "..." when its first word alone
// overflows). A caption that fits on the first line leaves the second empty.

#include <functional>
#include <string>

struct CaptionLines {
    std::u16string first;
    std::u16string second;
};

// `measure` answers the drawn width of a text, in the unit of the widths.
CaptionLines wrapCaption(const std::u16string& caption, float firstWidth, float secondWidth,
                         const std::function<float(const std::u16string&)>& measure);
