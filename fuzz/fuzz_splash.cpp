// "splash.ini" from anywhere: every page line read from it names an image
// that is a part of the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/screens/menu/IntroScreen.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const SplashLine& line : parseSplashLines(text)) {
        if (line.image.size() > size) std::abort();
        if (text.find(line.image) == std::string_view::npos) std::abort();
    }
    return 0;
}
