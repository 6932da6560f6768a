#include "game/modes/QuestCaption.h"

namespace {

// Moves characters from the front of `rest` to the end of `line` while the
// line is narrower than `width`; true when it ended wider.
bool fillLine(std::u16string& line, std::u16string& rest, float width, const CaptionMeasure& measure) {
    size_t taken = 0;
    while (taken < rest.size() && measure(line) < width) line.push_back(rest[taken++]);
    rest.erase(0, taken);
    return measure(line) > width;
}

}  // namespace

CaptionLines wrapCaption(const std::u16string& text, float firstWidth, float secondWidth,
                         const CaptionMeasure& measure) {
    CaptionLines lines;
    std::u16string rest = text;
    if (fillLine(lines.first, rest, firstWidth, measure)) {
        const size_t blank = lines.first.find_last_of(u' ');
        if (blank != std::u16string::npos) {
            rest.insert(0, lines.first, blank + 1);
            lines.first.erase(blank + 1);
        }
    }
    if (fillLine(lines.second, rest, secondWidth, measure)) {
        const size_t blank = lines.second.find_last_of(u' ');
        lines.second.erase(blank == std::u16string::npos ? 0 : blank);
        lines.second += u"...";
    } else if (lines.second.empty() && !rest.empty()) {
        lines.second = u"...";
    }
    return lines;
}
