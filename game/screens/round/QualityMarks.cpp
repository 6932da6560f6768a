/*
 * Turns the stored quality text into marks and back, and picks the launches that measure the
 * machine. The parser walks the text once, and one bad mark rejects the whole text, so a caller
 * sees a full set or nothing.
 */
#include "game/screens/round/QualityMarks.h"

#include <charconv>
#include <system_error>

std::optional<QualityMarks> parseQualityMarks(std::string_view text) {
    QualityMarks marks{};
    size_t at = 0;
    for (int8_t& mark : marks) {
        const char* begin = text.data() + at;
        // A text with too few marks leaves begin equal to end here, which std::from_chars reports
        // as an error.
        const char* end = text.data() + text.size();
        // An explicit plus sign is accepted as "%i" reads it.
        if (begin != end && *begin == '+' && begin + 1 != end && *(begin + 1) != '-') ++begin;
        // Reading into an int lets 200 be rejected by the range test instead of wrapping to -56 in
        // a mark byte.
        int value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop == end || *stop != ',' || value < INT8_MIN || value > INT8_MAX)
            return std::nullopt;
        mark = static_cast<int8_t>(value);
        at = static_cast<size_t>(stop - text.data()) + 1;
    }
    // After the twelfth comma the position must be the text's end, so a thirteenth mark or a
    // trailing space fails.
    if (at != text.size()) return std::nullopt;
    return marks;
}

std::string formatQualityMarks(std::span<const int8_t> marks) {
    std::string text;
    // The last mark gets its comma too, as the parser demands; std::to_string takes the byte as a
    // number, so 5 gives "5,".
    for (int8_t mark : marks) text += std::to_string(mark) + ",";
    return text;
}

bool isHardwareTestLaunch(int previousLaunches) {
    return previousLaunches % 15 == 0;
}
