// Cursor files ("store/cursor.cur"): the reader must stay inside the buffer
// and give a consistent image or a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the wanted size, the rest is the file.
    if (size < 1) return 0;
    const int wanted = 1 + data[0] % 64;
    win32::CursorImage image;
    std::string error;
    if (win32::readCursorFile(data + 1, size - 1, wanted, wanted, image, error)) {
        if (image.width != wanted || image.height != wanted ||
            image.pixels.size() != static_cast<size_t>(wanted) * static_cast<size_t>(wanted) || image.hotspotX < 0 ||
            image.hotspotX >= wanted || image.hotspotY < 0 || image.hotspotY >= wanted)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
