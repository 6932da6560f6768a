#pragma once
// Helpers shared by the resource tests.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/TestSupport.h"

namespace resourcetest {
using testsupport::CapturedOutput;
using testsupport::ScopedCwd;

using Bytes = std::vector<uint8_t>;

// A PNG file of `pixels` in libpng's simplified `format` (with a colour map
// when one is given).
inline Bytes encodePng(int width, int height, png_uint_32 format, const Bytes& pixels, const Bytes& colormap = {},
                       int colormapEntries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
    out.resize(size);
    return out;
}

}  // namespace resourcetest
