// The help book's "help_pages" document from anywhere: counting and reading
// every page never faults, and every image kept names a picture.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/screens/menu/HelpPages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    const unsigned pages = countHelpPages(document);
    // One page past the count as well: the book asks for it at its end.
    for (unsigned number = 0; number <= pages + 1 && number < 64; ++number) {
        const HelpPage page = readHelpPage(document, number);
        for (const HelpImage& image : page.images)
            if (image.file.empty()) std::abort();
        for (const HelpText& text : page.texts)
            if (text.scale == 0.0f) std::abort();
    }
    return 0;
}
