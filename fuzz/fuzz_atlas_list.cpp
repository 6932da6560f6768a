// Texture-atlas lists from anywhere: every record read has a name and nine
// fields' worth of numbers, and nothing is read past the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/resource/TextureAtlasResource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool incomplete = false;
    const std::vector<kiln::AtlasRecord> records = kiln::parseAtlasList(text, incomplete);
    if (records.size() > size / 18 + 1) std::abort();  // a record takes at least nine fields and eight separators
    for (const kiln::AtlasRecord& record : records)
        if (record.name.empty() || record.name.find_first_of(",\n\r") != std::string::npos) std::abort();
    return 0;
}
