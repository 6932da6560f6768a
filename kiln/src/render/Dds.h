#pragma once
// DDS files: a 4-byte magic "DDS " and a 124-byte header, then the picture's
// levels, largest first. Every integer is a little-endian 32-bit word; word i
// of the 128 bytes lies at byte 4 × i: 3 height, 4 width, 6 depth (volume
// pictures), 7 mipmap count, 21 four-character code of the format, 28 the
// second capability word (bit 0x200: a cube picture). Only the block formats
// "DXT1" (8 bytes a block), "DXT3" and "DXT5" (16 bytes) are read.
//
// A level of w × h × d texels takes ((w + 3) / 4) × ((h + 3) / 4) × d blocks,
// each dimension halved per level and never below 1. Cube pictures store face
// after face (+x, -x, +y, -y, +z, -z), each face with all its levels.
//
// The readers check the magic, the sizes and every level against the bytes
// they are given, and refuse (with one log line) a file that is short,
// malformed or in another format.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/Types.h"

namespace kiln {

constexpr size_t kDdsHeaderSize = 128;
constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
// Largest side (and depth) a file may give.
constexpr uint32_t kDdsMaxDimension = 16384;

struct DdsHeader {
    uint32_t width = 0, height = 0;
    uint32_t depth = 1;     // 1 for flat and cube pictures
    uint32_t mipCount = 0;  // as written (0 and 1 both mean one level)
    uint32_t fourCC = 0;
    bool cube = false;
    d3d9::Format format = d3d9::Format::Unknown;  // Unknown for formats not read
    uint32_t blockSize = 0;
};

// The header of the bytes (the magic first). False, with a log line naming
// `who`, when the bytes are too short, the magic or the sizes are wrong;
// a format not read gives format Unknown (the caller refuses it).
bool readDdsHeader(const uint8_t* bytes, size_t count, const char* who, DdsHeader* out);

// Bytes of level k of a picture of that size (one face, one level).
uint64_t ddsLevelSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t level, uint32_t blockSize);

// The four characters of a format code, for log lines.
struct FourCCText {
    char text[5];
};
FourCCText fourCCText(uint32_t fourCC);

// A volume or cube picture read whole: its levels, each holding the level's
// bytes (of every face, in face order, for a cube picture).
class DdsImage {
public:
    // Reads the bytes; false (with a log line) when they are not a complete
    // DDS picture in a block format.
    bool read(const uint8_t* bytes, size_t count);

    bool isOk() const { return ok_; }
    const DdsHeader& header() const { return header_; }
    uint32_t width() const { return header_.width; }
    uint32_t height() const { return header_.height; }
    // 0 for a cube picture.
    uint32_t depth() const { return header_.cube ? 0 : header_.depth; }
    bool isCube() const { return header_.cube; }
    uint32_t levelCount() const { return static_cast<uint32_t>(levels_.size()); }
    const std::vector<uint8_t>& level(uint32_t i) const { return levels_[i]; }
    // Frees the level data.
    void clear();

private:
    DdsHeader header_;
    std::vector<std::vector<uint8_t>> levels_;
    bool ok_ = false;
};

}  // namespace kiln
