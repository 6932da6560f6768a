// "locale.ini" from anywhere: whatever it holds, the language name taken from
// it must be a plain folder name, safe to join to the resource root.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/resource/LocaleManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = kiln::languageFromLocaleIni(std::string_view(reinterpret_cast<const char*>(data), size));
    if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string::npos) std::abort();
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    // A plain name is kept as it is.
    if (kiln::languageFromLocaleIni(name) != name) std::abort();
    return 0;
}
