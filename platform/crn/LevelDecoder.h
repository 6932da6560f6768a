#pragma once
// The mip levels of a CRN file: the tables section's models, and the
// decoding of one level's stream (every face of it) into DXT blocks.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/crn/CrnHeader.h"
#include "platform/crn/Palettes.h"
#include "platform/crn/PrefixCode.h"

namespace crn {

// The models every level's stream is coded with, from the tables section.
struct LevelModels {
    std::optional<PrefixCode> chunkEncodings;
    // Present when the format has colour (alpha) palettes.
    std::optional<PrefixCode> colourEndpointDeltas;
    std::optional<PrefixCode> colourSelectorDeltas;
    std::optional<PrefixCode> alphaEndpointDeltas;
    std::optional<PrefixCode> alphaSelectorDeltas;
};

LevelModels readLevelModels(const uint8_t* data, const CrnHeader& header);

// The size of one mip level in blocks and in the chunks (2×2 blocks) it is
// coded in.
struct LevelGeometry {
    uint32_t blocksX = 0;
    uint32_t blocksY = 0;
    uint32_t chunksX = 0;
    uint32_t chunksY = 0;
};

LevelGeometry levelGeometry(const CrnHeader& header, uint32_t level);

// The fewest bytes that can hold level `level`'s stream: every chunk takes
// at least one bit per endpoint tile and per selector set. A shorter stream
// cannot be sound, and is refused before anything is allocated for it.
uint64_t minimumLevelBytes(const CrnHeader& header, uint32_t level);

// Decodes level `level` of the file at `data` into `faces[f]` (tightly
// packed rows of blocks, one grid per face). Refuses a damaged stream.
void decodeLevel(const uint8_t* data, const CrnHeader& header, const LevelModels& models, const Palettes& palettes,
                 uint32_t level, uint8_t* const* faces);

}  // namespace crn
