// PNG bytes from anywhere: the reader must refuse what it cannot decode and
// hand back a buffer that holds exactly what it says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/resource/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::ImageInput input(data, size);
    kiln::PNGImage image(input);
    if (input.position < 0 || input.position > input.count) std::abort();
    if (!image.isOk()) {
        if (image.getPixels() || image.getWidth() || image.getByteSize()) std::abort();
        return 0;
    }
    const int expected = image.getWidth() * image.getHeight() * image.getChannels();
    if (image.getByteSize() != expected || image.getChannels() != image.getFormat()) std::abort();
    // Every pixel byte must be there.
    unsigned sum = 0;
    for (int i = 0; i < image.getByteSize(); i += 61) sum += image.getPixels()[i];
    sum += image.getPixels()[image.getByteSize() - 1];
    return static_cast<int>(sum & 0);
}
