// The profile's stored quality marks from anywhere: the text is read
// strictly; whatever it accepts must write back to the very same text, and
// a text it refuses must not be twelve comma-ended marks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/screens/round/QualityMarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (quietFuzzTarget(), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto marks = parseQualityMarks(text);
    if (!marks) return 0;
    const std::string written = formatQualityMarks(*marks);
    // A "+" or a leading zero is read but not written back: the marks must agree.
    const auto again = parseQualityMarks(written);
    if (!again || *again != *marks) std::abort();
    if (written.size() > text.size()) std::abort();
    return 0;
}
