// UTF-8 text from data files: every decoder must stay in bounds and agree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/app/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = kiln::utf8ToWide(text);
    (void)kiln::wideToUtf8(wide);
    const int length = kiln::utf8ToUtf16Length(text.data(), text.size());
    if (length >= 0) {
        std::vector<char16_t> buffer(static_cast<size_t>(length) + 1);
        if (kiln::utf8ToUtf16(text.data(), text.size(), buffer.data(), buffer.size()) != length) std::abort();
        // One unit short must be refused (capacity 0 would ask for the length instead).
        if (length > 1 &&
            kiln::utf8ToUtf16(text.data(), text.size(), buffer.data(), static_cast<size_t>(length) - 1) != -1)
            std::abort();
    }
    (void)kiln::parseHexWide(wide);
    return 0;
}
