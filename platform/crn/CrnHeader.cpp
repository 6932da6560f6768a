/*
 * Parses a CRN header from raw bytes and refuses it at the first rule it breaks, by throwing
 * through fail. readHeader copies the fixed fields, then runs the checks in an order where later
 * ones rely on earlier ones: sizes, checksums, texture facts, and last the palettes, tables and
 * levels. A header that is returned therefore has section ranges that stay inside the data.
 */
#include "platform/crn/CrnHeader.h"

#include <string>

#include "platform/crn/CrnError.h"

namespace crn {

namespace {

// The header with one level; every valid file is at least this long.
constexpr uint32_t kMinHeaderSize = 74;
// The fixed fields before the level offsets.
constexpr uint32_t kFixedHeaderSize = 70;
// The checksums: the header's from the data size field on, the data's from
// the end of the header.
constexpr uint32_t kHeaderChecksumStart = 6;

// Field positions (all big-endian).
constexpr size_t kSignature = 0;
constexpr size_t kHeaderSize = 2;
constexpr size_t kHeaderChecksum = 4;
constexpr size_t kDataSize = 6;
constexpr size_t kDataChecksum = 10;
constexpr size_t kWidth = 12;
constexpr size_t kHeight = 14;
constexpr size_t kLevels = 16;
constexpr size_t kFaces = 17;
constexpr size_t kFormat = 18;
constexpr size_t kFlags = 19;
// Each palette section takes 8 bytes, an offset (3), a size (3) and an entry count (2), so the
// next one starts 8 further on.
constexpr size_t kColourEndpoints = 33;
constexpr size_t kColourSelectors = 41;
constexpr size_t kAlphaEndpoints = 49;
constexpr size_t kAlphaSelectors = 57;
constexpr size_t kTablesSize = 65;
constexpr size_t kTablesOffset = 67;
constexpr size_t kLevelOffsets = 70;

constexpr uint32_t kSegmentedFlag = 1;

// Each byte pushes the earlier ones up by 8 bits, so 0x01 0x2C gives 300. At most 4 bytes fit, and
// the caller must know that they exist.
uint32_t readBigEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | at[i];
    return value;
}

// Entry n is what eight shift steps make of n placed in the top byte of a 16-bit register. Bits
// pushed above bit 15 stay in the wider variable but don't affect the 0x8000 test, and the cast
// drops them. Entry 1 goes from 0x0100 to 0x8000 in seven shifts, and the eighth leaves 0x1021.
constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[byte] = static_cast<uint16_t>(crc);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

PaletteSection readPaletteSection(const uint8_t* at) {
    return PaletteSection{readBigEndian(at, 3), readBigEndian(at + 3, 3), readBigEndian(at + 6, 2)};
}

// Names only the known formats that are refused; null means the code is not one of those, not that
// it is valid.
const char* formatName(uint32_t code) {
    switch (code) {
        case 1:
            return "DXT3";
        case 10:
            return "ETC1";
        default:
            return nullptr;
    }
}

// floor(log2(max(width, height))) + 1: the levels down to 1×1.
uint32_t fullChainLength(uint32_t width, uint32_t height) {
    // Only the longer side counts: 256x64 takes 8 halvings to reach 1, so it has 9 levels.
    uint32_t side = width > height ? width : height;
    uint32_t levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// Runs before the checksums, because they use these sizes as lengths. Afterwards the level count
// fits levelOffsets, the offsets lie inside the header, and the header lies inside the data and
// the file.
void checkStructure(const CrnHeader& header, size_t fileSize) {
    if (header.levels == 0) fail("the header says the texture has no mip levels");
    if (header.levels > kMaxLevels) {
        fail("the header says the texture has " + std::to_string(header.levels) + " mip levels, more than 16");
    }
    if (header.headerSize < kFixedHeaderSize + 4 * header.levels) {
        fail("the header's size, " + std::to_string(header.headerSize) + " bytes, is too small for its " +
             std::to_string(header.levels) + " level offsets");
    }
    if (header.dataSize > fileSize) {
        fail("the file is truncated: its header says " + std::to_string(header.dataSize) + " bytes, it has " +
             std::to_string(fileSize));
    }
    if (header.headerSize > header.dataSize) {
        fail("the header's size, " + std::to_string(header.headerSize) + " bytes, is more than the file's data size " +
             std::to_string(header.dataSize));
    }
}

// The header's range starts after its own checksum field and takes in the stored data checksum, so
// that value is verified before it is used.
void checkChecksums(const uint8_t* data, const CrnHeader& header) {
    const uint32_t headerChecksum = readBigEndian(data + kHeaderChecksum, 2);
    if (crc16(data + kHeaderChecksumStart, header.headerSize - kHeaderChecksumStart) != headerChecksum) {
        fail("the header's checksum does not match");
    }
    const uint32_t dataChecksum = readBigEndian(data + kDataChecksum, 2);
    if (crc16(data + header.headerSize, header.dataSize - header.headerSize) != dataChecksum) {
        fail("the data's checksum does not match");
    }
}

// Takes the raw format code, since header.format is not set until the code has passed.
void checkTexture(const CrnHeader& header, uint32_t formatCode, uint32_t flags) {
    if (header.width < 1 || header.width > kMaxSide || header.height < 1 || header.height > kMaxSide) {
        fail("the texture's size " + std::to_string(header.width) + "x" + std::to_string(header.height) +
             " is outside 1 to 4096 pixels a side");
    }
    // At the largest side, 4096, the chain is 13 levels, so this limit is tighter than kMaxLevels.
    const uint32_t chain = fullChainLength(header.width, header.height);
    if (header.levels > chain) {
        fail("the header says " + std::to_string(header.levels) + " mip levels, but a " + std::to_string(header.width) +
             "x" + std::to_string(header.height) + " texture has at most " + std::to_string(chain));
    }
    if (header.faces != 1 && header.faces != 6) {
        fail("the header says " + std::to_string(header.faces) + " faces; a texture has 1, a cube map 6");
    }
    if (const char* name = formatName(formatCode)) {
        fail(std::string("the texture format ") + name + " is not decodable from a CRN file");
    }
    // Etc1 has the highest known code. With Dxt3 and Etc1 refused above, only 0 and 2 to 9 get
    // through.
    if (formatCode > static_cast<uint32_t>(CrnFormat::Etc1)) {
        fail("the texture format code " + std::to_string(formatCode) + " is unknown");
    }
    if (flags & kSegmentedFlag) fail("the file is segmented: its mip levels are stored elsewhere");
}

// The palettes each block kind reads, as a mask of colour endpoints (1),
// colour selectors (2), alpha endpoints (4) and alpha selectors (8).
uint32_t palettesOfKind(BlockKind kind) {
    switch (kind) {
        case BlockKind::Dxt1:
            return 1 | 2;
        case BlockKind::Dxt5:
            return 1 | 2 | 4 | 8;
        case BlockKind::Dxt5A:
        case BlockKind::Dxn:
            // A DXN block is two alpha-style blocks, so it uses no colour palette.
            return 4 | 8;
    }
    return 0;
}

void checkPalette(const CrnHeader& header, const PaletteSection& palette, bool needed, const char* name) {
    if (!needed) {
        // An absent palette must be zero in all three fields, not just have no entries.
        if (palette.entries || palette.size || palette.offset) {
            fail(std::string("the file has a ") + name + " palette its format does not use");
        }
        return;
    }
    if (palette.entries == 0) fail(std::string("the ") + name + " palette its format needs is missing");
    if (palette.entries > kMaxPaletteEntries) {
        fail(std::string("the ") + name + " palette has " + std::to_string(palette.entries) +
             " entries, more than 8192");
    }
    if (palette.size == 0) fail(std::string("the ") + name + " palette's data is empty");
    // A palette may end exactly at dataSize: with 1000 bytes of data, offset 900 and size 100
    // pass, size 101 doesn't.
    if (palette.offset < header.headerSize || uint64_t{palette.offset} + palette.size > header.dataSize) {
        fail(std::string("the ") + name + " palette's data lies outside the file's data");
    }
}

void checkSections(const CrnHeader& header) {
    const uint32_t needed = palettesOfKind(blockKindOf(header.format));
    checkPalette(header, header.colourEndpoints, needed & 1, "colour endpoint");
    checkPalette(header, header.colourSelectors, needed & 2, "colour selector");
    checkPalette(header, header.alphaEndpoints, needed & 4, "alpha endpoint");
    checkPalette(header, header.alphaSelectors, needed & 8, "alpha selector");

    if (header.tablesSize == 0) fail("the tables section is empty");
    if (header.tablesOffset < header.headerSize ||
        uint64_t{header.tablesOffset} + header.tablesSize > header.dataSize) {
        fail("the tables section lies outside the file's data");
    }
    // levelEnd takes a level's end from the next level's start, so strictly rising offsets below
    // dataSize give each level at least one byte. Offsets 500 and 900 with a dataSize of 1000 give
    // 400 and 100 bytes.
    for (uint32_t level = 0; level < header.levels; ++level) {
        const uint32_t begin = header.levelOffsets[level];
        const std::string name = "level " + std::to_string(level);
        if (begin < header.headerSize) fail(name + "'s data starts inside the header");
        if (begin >= header.dataSize) fail(name + "'s data starts at or past the end of the file");
        if (level > 0 && begin <= header.levelOffsets[level - 1]) {
            fail(name + "'s data does not start after level " + std::to_string(level - 1) + "'s");
        }
    }
}

}  // namespace

BlockKind blockKindOf(CrnFormat format) {
    switch (format) {
        case CrnFormat::Dxt1:
            return BlockKind::Dxt1;
        case CrnFormat::Dxt5A:
            return BlockKind::Dxt5A;
        case CrnFormat::DxnXY:
        case CrnFormat::DxnYX:
            return BlockKind::Dxn;
        // Dxt5 and its four variants. Dxt3 and Etc1 would land here too, but readHeader refuses
        // them first.
        default:
            return BlockKind::Dxt5;
    }
}

uint32_t blockSizeOf(CrnFormat format) {
    const BlockKind kind = blockKindOf(format);
    return kind == BlockKind::Dxt1 || kind == BlockKind::Dxt5A ? 8 : 16;
}

uint16_t crc16(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFF;
    // The table is indexed by the register's top byte mixed with the next data byte; the mask
    // ignores what has been shifted above bit 15. No data at all gives the inverse of 0xFFFF,
    // which is 0.
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF];
    return static_cast<uint16_t>(~crc);
}

CrnHeader readHeader(const uint8_t* data, size_t size) {
    if (size < kMinHeaderSize) {
        fail("the file is too short for a CRN header: " + std::to_string(size) + " bytes");
    }
    if (data[kSignature] != 'H' || data[kSignature + 1] != 'x') fail("the file does not start with a CRN signature");

    CrnHeader header;
    header.headerSize = readBigEndian(data + kHeaderSize, 2);
    header.dataSize = readBigEndian(data + kDataSize, 4);
    header.width = readBigEndian(data + kWidth, 2);
    header.height = readBigEndian(data + kHeight, 2);
    header.levels = data[kLevels];
    header.faces = data[kFaces];
    header.colourEndpoints = readPaletteSection(data + kColourEndpoints);
    header.colourSelectors = readPaletteSection(data + kColourSelectors);
    header.alphaEndpoints = readPaletteSection(data + kAlphaEndpoints);
    header.alphaSelectors = readPaletteSection(data + kAlphaSelectors);
    header.tablesSize = readBigEndian(data + kTablesSize, 2);
    header.tablesOffset = readBigEndian(data + kTablesOffset, 3);

    checkStructure(header, size);
    checkChecksums(data, header);
    const uint32_t formatCode = data[kFormat];
    checkTexture(header, formatCode, readBigEndian(data + kFlags, 2));
    header.format = static_cast<CrnFormat>(formatCode);
    // The level offsets lie inside the header, whose size was checked
    // against the level count and the data.
    for (uint32_t level = 0; level < header.levels; ++level) {
        header.levelOffsets[level] = readBigEndian(data + kLevelOffsets + 4 * level, 4);
    }
    // Last, because it needs both the format, which decides the palettes, and the level offsets.
    checkSections(header);
    return header;
}

}  // namespace crn
