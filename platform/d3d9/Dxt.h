#pragma once
// Decoding of the block-compressed formats Dxt1, Dxt3 and Dxt5 into 32-bit
// texels, for devices (or texture kinds) that cannot sample them directly.
//
// A block covers 4 × 4 texels. Dxt1: two RGB 5:6:5 colours (little-endian
// words) and 2-bit indices; when the first colour is not greater than the
// second, index 3 is transparent black. Dxt3: 4-bit alpha per texel, then a
// colour block. Dxt5: two 8-bit alphas and 3-bit indices, then a colour
// block. The colour blocks of Dxt3 and Dxt5 always use four colours.

#include <cstdint>

#include "platform/d3d9/Types.h"

namespace d3d9 {

// Decodes one block into 16 texels 0xAARRGGBB, row by row.
void decodeDxtBlock(Format format, const uint8_t* block, uint32_t texels[16]);

// Decodes a level of `width` × `height` texels whose block rows lie `pitch`
// bytes apart into `out` (width × height texels, rows top-down). Formats
// other than Dxt1, Dxt3 and Dxt5 leave `out` untouched and answer false.
bool decodeDxtLevel(Format format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t pitch,
                    uint32_t* out);

}  // namespace d3d9
