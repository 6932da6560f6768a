#pragma once
// The four palettes of a CRN file: the endpoint pairs and selector sets the
// blocks of every level pick by index. Each entry is kept as the bytes it
// becomes in a DXT block, so that forming a block is copying.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/crn/CrnHeader.h"

namespace crn {

struct Palettes {
    // color0 and color1 (RGB 5:6:5), little-endian: bytes 0–3 of a DXT1 block.
    std::vector<std::array<uint8_t, 4>> colourEndpoints;
    // Sixteen 2-bit selector codes, pixel 0 lowest: bytes 4–7 of a DXT1 block.
    std::vector<std::array<uint8_t, 4>> colourSelectors;
    // a0 and a1: bytes 0–1 of a DXT5 alpha or BC4 block.
    std::vector<std::array<uint8_t, 2>> alphaEndpoints;
    // Sixteen 3-bit selector codes, pixel 0 lowest: bytes 2–7 of that block.
    std::vector<std::array<uint8_t, 6>> alphaSelectors;
};

// Decodes the palettes `header` names from the file at `data` (the header
// has checked that each lies inside it). Refuses a damaged stream.
Palettes readPalettes(const uint8_t* data, const CrnHeader& header);

}  // namespace crn
