#include "game/board/CaptionWrap.h"

namespace {

// Moves the first character of `rest` to the end of `line`.
void takeFirst(std::u16string& rest, std::u16string& line) {
    line.push_back(rest.front());
    rest.erase(0, 1);
}

// Moves the last character of `line` back to the front of `rest`.
void giveLast(std::u16string& line, std::u16string& rest) {
    rest.insert(rest.begin(), line.back());
    line.pop_back();
}

}  // namespace

CaptionLines wrapCaption(const std::u16string& caption, float firstWidth, float secondWidth,
                         const std::function<float(const std::u16string&)>& measure) {
    CaptionLines out;
    std::u16string rest = caption;
    std::u16string& first = out.first;
    float w = 0;
    while (!rest.empty()) {
        takeFirst(rest, first);
        w = measure(first);
        if (!(firstWidth > w)) break;
    }
    if (firstWidth < w) {
        if (first.find(u' ') != std::u16string::npos) {
            while (first.back() != u' ') giveLast(first, rest);
        } else {
            // No space to go back to: the word stays whole, with its space.
            while (!rest.empty()) {
                const bool space = rest.front() == u' ';
                takeFirst(rest, first);
                if (space) break;
            }
        }
    }

    std::u16string& second = out.second;
    w = 0;
    while (!rest.empty()) {
        takeFirst(rest, second);
        w = measure(second);
        if (!(secondWidth > w)) break;
    }
    if (secondWidth < w) {
        while (!second.empty() && second.back() != u' ') giveLast(second, rest);
        if (!second.empty()) second.pop_back();
        second += u"...";
    }
    return out;
}
