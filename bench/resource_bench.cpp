// PNG decoding: our reader (BM_PngReader) against libpng's own simplified
// read of the same picture into memory (BM_LibpngSimplifiedRead, bottom-up
// rows as well, so both do the same work); the two times side by side give
// what our reader adds to the library's own path.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kiln/src/resource/Image.h"

namespace {

// A 1024 x 1024 picture that compresses like art: smooth gradients with a
// little noise. Channels 4 (RGBA) or 3 (RGB).
const std::vector<uint8_t>& picture(int channels) {
    static std::vector<uint8_t> files[5];
    std::vector<uint8_t>& file = files[channels];
    if (!file.empty()) return file;
    const int size = 1024;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * static_cast<size_t>(channels));
    uint32_t noise = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t* p =
                &pixels[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * static_cast<size_t>(channels)];
            p[0] = static_cast<uint8_t>(x / 4 + ((noise >> 16) & 3));
            p[1] = static_cast<uint8_t>(y / 4);
            p[2] = static_cast<uint8_t>((x + y) / 8);
            if (channels == 4) p[3] = static_cast<uint8_t>(255 - y / 8);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size;
    image.height = size;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t bytes = 0;
    png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, nullptr);
    file.resize(bytes);
    png_image_write_to_memory(&image, file.data(), &bytes, 0, pixels.data(), 0, nullptr);
    file.resize(bytes);
    return file;
}

void BM_PngReader(benchmark::State& state) {
    const std::vector<uint8_t>& file = picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kiln::PNGImage image(kiln::ImageInput(file.data(), file.size()));
        if (!image.isOk()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * state.range(0));
}
BENCHMARK(BM_PngReader)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_LibpngSimplifiedRead(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::vector<uint8_t>& file = picture(channels);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) state.SkipWithError("begin failed");
        image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
        // A negative stride stores the rows bottom-up.
        const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.get(), stride, nullptr)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * state.range(0));
}
BENCHMARK(BM_LibpngSimplifiedRead)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
