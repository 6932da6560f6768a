// Resource-list text from anywhere: the reader must keep what it can, refuse
// the rest with a line, and answer every id it defined.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/resource/ResourceManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();
    std::string errors;
    // Read twice, so that every entry is also redefined by itself.
    for (int language : {0, static_cast<int>(size % 13)}) manager.loadList(text.c_str(), language, 0, errors, true);
    for (const std::string& id : manager.getIds()) {
        const kiln::ResourceValue* entry = manager.findEntry(id);
        if (!entry) std::abort();
        switch (entry->kind()) {
            case kiln::ResourceValue::kString:
                (void)manager.getString(id);
                break;
            case kiln::ResourceValue::kInt:
                (void)manager.getInt(id);
                break;
            case kiln::ResourceValue::kFloat:
                (void)manager.getFloat(id);
                break;
            case kiln::ResourceValue::kResource:
                if (!entry->resource() || entry->resource()->isLoaded()) std::abort();
                break;
        }
    }
    kiln::ResourceManager::release();
    return 0;
}
