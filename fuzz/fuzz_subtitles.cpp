// The films' "subtitles" document from anywhere: read for each film, every
// subtitle kept has a text and the display's rule answers for it at any
// clock.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/screens/menu/MoveScreen.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 3; ++mode) {
        const SubtitleTable table = readSubtitles(document, mode);
        for (const auto& [start, subtitle] : table) {
            if (start != subtitle.start) std::abort();
            for (float clock : {-1.0f, start, subtitle.end, subtitle.end + 1.0f})
                for (bool shown : {false, true}) static_cast<void>(subtitleAction(subtitle, clock, shown));
        }
    }
    return 0;
}
