#pragma once
// The header of a CRN file: where the palettes, the tables and the mip
// levels lie, and what the texture is. Read and checked in full before
// anything else of the file is touched.

#include <array>
#include <cstddef>
#include <cstdint>

namespace crn {

// The texture formats a CRN file can hold, by their code in the header.
enum class CrnFormat : uint8_t {
    Dxt1 = 0,
    Dxt3 = 1,  // never written by crunch 1.04; refused
    Dxt5 = 2,
    Dxt5CCxY = 3,
    Dxt5xGxR = 4,
    Dxt5xGBR = 5,
    Dxt5AGBR = 6,
    DxnXY = 7,
    DxnYX = 8,
    Dxt5A = 9,
    Etc1 = 10,  // named but not decodable in crunch 1.04; refused
};

// How a format's blocks are coded: the four DXT5 variants are plain DXT5
// blocks of transformed channels, and the two DXN orders differ only in
// what the channels mean.
enum class BlockKind { Dxt1, Dxt5, Dxt5A, Dxn };

BlockKind blockKindOf(CrnFormat format);
// Bytes per 4×4 block: 8 or 16.
uint32_t blockSizeOf(CrnFormat format);

constexpr int kMaxLevels = 16;
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxPaletteEntries = 8192;

// A palette's bit stream and its entry count (0: the palette is absent).
struct PaletteSection {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t entries = 0;
};

struct CrnHeader {
    uint32_t headerSize = 0;
    uint32_t dataSize = 0;  // the file's end; bytes after it are ignored
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t faces = 0;
    CrnFormat format = CrnFormat::Dxt1;
    PaletteSection colourEndpoints;
    PaletteSection colourSelectors;
    PaletteSection alphaEndpoints;
    PaletteSection alphaSelectors;
    uint32_t tablesOffset = 0;
    uint32_t tablesSize = 0;
    std::array<uint32_t, kMaxLevels> levelOffsets{};

    // The byte range of level `level`'s stream: up to the next level's
    // start, the last level up to the end of the data.
    uint32_t levelBegin(uint32_t level) const { return levelOffsets[level]; }
    uint32_t levelEnd(uint32_t level) const { return level + 1 < levels ? levelOffsets[level + 1] : dataSize; }
};

// Reads the header of the `size` bytes at `data` and checks it against
// itself and the file: signature, sizes, both checksums, the texture's
// dimensions, format and faces, and that every section lies inside the
// data. Refuses (CrnError) what fails any check.
CrnHeader readHeader(const uint8_t* data, size_t size);

// The CRC-16 both checksums of a CRN file use (polynomial 0x1021, most
// significant bit first, starting at 0xFFFF, the result inverted).
uint16_t crc16(const uint8_t* data, size_t size);

}  // namespace crn
