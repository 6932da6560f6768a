#pragma once
// PNG files made in memory for the picture tests (libpng's simplified API).

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

// A PNG of `width` × `height` pixels in libpng's simplified `format`, rows
// top-down in `pixels` (with a colour map of `colormapEntries` when one is
// given).
inline std::vector<uint8_t> encodePng(int width, int height, png_uint_32 format, const void* pixels,
                                      const void* colormap = nullptr, int colormapEntries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
    out.resize(size);
    return out;
}

}  // namespace testsupport
