#pragma once
// Helpers shared by the resource tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/PngEncode.h"
#include "tests/support/TestSupport.h"

namespace resourcetest {
using testsupport::CapturedOutput;
using testsupport::ScopedCwd;

using Bytes = std::vector<uint8_t>;

// A PNG file of `pixels` in libpng's simplified `format` (with a colour map
// when one is given).
inline Bytes encodePng(int width, int height, png_uint_32 format, const Bytes& pixels, const Bytes& colormap = {},
                       int colormapEntries = 0) {
    return testsupport::encodePng(width, height, format, pixels.data(), colormap.empty() ? nullptr : colormap.data(),
                                  colormapEntries);
}

}  // namespace resourcetest
