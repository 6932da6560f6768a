#pragma once
// Pictures the texture tests decode: PNG and JPEG encoded here, and DDS files
// written byte by byte (little-endian words).

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kiln/src/app/ByteOrder.h"

namespace rendertest {

using Bytes = std::vector<uint8_t>;

// A PNG of `channels` 3 (RGB) or 4 (RGBA) whose pixel (x, y), counted from
// the top, is pixelAt(x, y).
template <class PixelAt>
Bytes encodePng(int width, int height, int channels, PixelAt pixelAt) {
    Bytes pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = pixelAt(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
            p[0] = static_cast<uint8_t>(argb >> 16);
            p[1] = static_cast<uint8_t>(argb >> 8);
            p[2] = static_cast<uint8_t>(argb);
            if (channels == 4) p[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

inline void putWord(Bytes& b, size_t word, uint32_t value) {
    kiln::storeLE32(&b[4 * word], value);
}

struct DdsLayout {
    uint32_t width = 4, height = 4;
    uint32_t mips = 1;
    const char* fourCC = "DXT1";
    uint32_t depth = 0;  // a volume picture when above 0
    bool cube = false;
    uint32_t magic = 0x20534444;
};

inline uint32_t blockBytesOf(const char* fourCC) {
    return std::strcmp(fourCC, "DXT1") == 0 ? 8u : 16u;
}

// Bytes of one level of one face.
inline size_t ddsLevelBytes(const DdsLayout& s, uint32_t level) {
    auto half = [&](uint32_t v) { return std::max(1u, v >> level); };
    const size_t d = s.depth ? half(s.depth) : 1;
    return (half(s.width) + 3) / 4 * ((half(s.height) + 3) / 4) * d * blockBytesOf(s.fourCC);
}

// The header and every level (of every face); byte i of the data is
// (i × 7 + 3) mod 251, so each level's bytes can be told apart. `cut` bytes
// are taken off the end.
inline Bytes makeDds(const DdsLayout& s, size_t cut = 0) {
    Bytes b(128, 0);
    putWord(b, 0, s.magic);
    putWord(b, 1, 124);
    putWord(b, 2, 0x1007 | (s.mips > 1 ? 0x20000 : 0) | (s.depth ? 0x800000 : 0));
    putWord(b, 3, s.height);
    putWord(b, 4, s.width);
    putWord(b, 6, s.depth);
    putWord(b, 7, s.mips);
    putWord(b, 19, 32);
    putWord(b, 20, 0x4);
    putWord(b, 21, kiln::loadLE32(reinterpret_cast<const uint8_t*>(s.fourCC)));
    putWord(b, 27, 0x1000);
    putWord(b, 28, (s.cube ? 0x200 | 0xFC00 : 0) | (s.depth ? 0x200000 : 0));
    size_t data = 0;
    for (uint32_t k = 0; k < std::max(1u, s.mips); ++k) data += ddsLevelBytes(s, k);
    data *= s.cube ? 6 : 1;
    for (size_t i = 0; i < data; ++i) b.push_back(static_cast<uint8_t>((i * 7 + 3) % 251));
    b.resize(b.size() - std::min(cut, b.size()));
    return b;
}

}  // namespace rendertest
