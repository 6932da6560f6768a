#include "platform/crn/CrnToDds.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#include "platform/crn/CrnError.h"
#include "platform/crn/CrnHeader.h"
#include "platform/crn/LevelDecoder.h"
#include "platform/crn/Palettes.h"

namespace crn {

namespace {

// The DDS file header: "DDS " and the 124-byte surface description, with
// the values the crunch tool writes when it unpacks a CRN file.
constexpr size_t kDdsHeaderSize = 128;
constexpr uint32_t kDdsDescriptionSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;

constexpr uint32_t kDdsdCaps = 0x1, kDdsdHeight = 0x2, kDdsdWidth = 0x4, kDdsdPixelFormat = 0x1000,
                   kDdsdMipMapCount = 0x20000, kDdsdLinearSize = 0x80000;
constexpr uint32_t kDdpfFourCc = 0x4;
constexpr uint32_t kDdsCapsComplex = 0x8, kDdsCapsTexture = 0x1000, kDdsCapsMipMap = 0x400000;
constexpr uint32_t kDdsCaps2CubeMap = 0x200, kDdsCaps2AllFaces = 0xFC00;

// Field positions in the file (after the 4-byte magic).
constexpr size_t kFieldSize = 4, kFieldFlags = 8, kFieldHeight = 12, kFieldWidth = 16, kFieldLinearSize = 20,
                 kFieldMipMapCount = 28, kFieldPixelFormat = 76, kFieldCaps = 108, kFieldCaps2 = 112;
// Within the pixel format.
constexpr size_t kPixelFormatFlags = 4, kPixelFormatFourCc = 8, kPixelFormatRgbBitCount = 12;

constexpr uint32_t fourCc(const char (&code)[5]) {
    return uint32_t{static_cast<uint8_t>(code[0])} | uint32_t{static_cast<uint8_t>(code[1])} << 8 |
           uint32_t{static_cast<uint8_t>(code[2])} << 16 | uint32_t{static_cast<uint8_t>(code[3])} << 24;
}

// The FourCC of a format's blocks, and the tool's mark of what the channels
// hold, which it puts in the otherwise unused RGB bit count (0: none).
struct DdsFormat {
    uint32_t fourCc;
    uint32_t channelMark;
};

DdsFormat ddsFormatOf(CrnFormat format) {
    switch (format) {
        case CrnFormat::Dxt1:
            return {fourCc("DXT1"), 0};
        case CrnFormat::Dxt5CCxY:
            return {fourCc("DXT5"), fourCc("CCxY")};
        case CrnFormat::Dxt5xGxR:
            return {fourCc("DXT5"), fourCc("xGxR")};
        case CrnFormat::Dxt5xGBR:
            return {fourCc("DXT5"), fourCc("xGBR")};
        case CrnFormat::Dxt5AGBR:
            return {fourCc("DXT5"), fourCc("AGBR")};
        case CrnFormat::DxnXY:
            return {fourCc("ATI2"), fourCc("A2XY")};
        case CrnFormat::DxnYX:
            return {fourCc("ATI2"), 0};
        case CrnFormat::Dxt5A:
            return {fourCc("ATI1"), 0};
        default:
            return {fourCc("DXT5"), 0};
    }
}

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t faceLevelBytes(const CrnHeader& header, uint32_t level) {
    const LevelGeometry geometry = levelGeometry(header, level);
    return size_t{geometry.blocksX} * geometry.blocksY * blockSizeOf(header.format);
}

void writeDdsHeader(const CrnHeader& header, uint8_t* out) {
    const bool mipMapped = header.levels > 1;
    const bool cube = header.faces == 6;
    std::fill(out, out + kDdsHeaderSize, uint8_t{0});
    out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
    put32(out + kFieldSize, kDdsDescriptionSize);
    put32(out + kFieldFlags, kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat | kDdsdLinearSize |
                                 (mipMapped ? kDdsdMipMapCount : 0));
    put32(out + kFieldHeight, header.height);
    put32(out + kFieldWidth, header.width);
    put32(out + kFieldLinearSize, static_cast<uint32_t>(faceLevelBytes(header, 0)));
    // The tool writes 0 here for a single level.
    put32(out + kFieldMipMapCount, mipMapped ? header.levels : 0);
    const DdsFormat format = ddsFormatOf(header.format);
    uint8_t* pixelFormat = out + kFieldPixelFormat;
    put32(pixelFormat, kDdsPixelFormatSize);
    put32(pixelFormat + kPixelFormatFlags, kDdpfFourCc);
    put32(pixelFormat + kPixelFormatFourCc, format.fourCc);
    put32(pixelFormat + kPixelFormatRgbBitCount, format.channelMark);
    put32(out + kFieldCaps,
          kDdsCapsTexture | (mipMapped || cube ? kDdsCapsComplex : 0) | (mipMapped ? kDdsCapsMipMap : 0));
    put32(out + kFieldCaps2, cube ? kDdsCaps2CubeMap | kDdsCaps2AllFaces : 0);
}

// Refuses a level stream too short to hold its chunks before the output,
// which can be a hundred times larger than the file, is allocated.
void checkLevelLengths(const CrnHeader& header) {
    for (uint32_t level = 0; level < header.levels; ++level) {
        const uint64_t length = header.levelEnd(level) - header.levelBegin(level);
        if (length < minimumLevelBytes(header, level)) {
            fail("level " + std::to_string(level) + "'s data, " + std::to_string(length) +
                 " bytes, is too short for its blocks");
        }
    }
}

struct DdsBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

DdsBuffer convert(const uint8_t* data, size_t size) {
    const CrnHeader header = readHeader(data, size);
    checkLevelLengths(header);
    const Palettes palettes = readPalettes(data, header);
    const LevelModels models = readLevelModels(data, header);

    // The DDS order: each face's levels, largest first, tightly packed.
    // Width, height, levels and faces are bounded (4096, 16, 6), so these
    // sums stay far inside size_t.
    std::vector<size_t> levelBytes(header.levels);
    size_t faceBytes = 0;
    for (uint32_t level = 0; level < header.levels; ++level) {
        levelBytes[level] = faceLevelBytes(header, level);
        faceBytes += levelBytes[level];
    }
    DdsBuffer dds;
    dds.size = kDdsHeaderSize + faceBytes * header.faces;
    dds.bytes.reset(new (std::nothrow) uint8_t[dds.size]);
    if (!dds.bytes) fail("there is no memory for the " + std::to_string(dds.size) + "-byte DDS file");
    writeDdsHeader(header, dds.bytes.get());

    size_t levelStart = kDdsHeaderSize;
    for (uint32_t level = 0; level < header.levels; ++level) {
        std::array<uint8_t*, 6> faces{};
        for (uint32_t face = 0; face < header.faces; ++face) {
            faces[face] = dds.bytes.get() + levelStart + face * faceBytes;
        }
        decodeLevel(data, header, models, palettes, level, faces.data());
        levelStart += levelBytes[level];
    }
    return dds;
}

}  // namespace

uint8_t* convertToDds(const uint8_t* data, size_t size, size_t* ddsSize, std::string* error) {
    if (ddsSize) *ddsSize = 0;
    if (!data) size = 0;
    try {
        DdsBuffer dds = convert(data, size);
        if (ddsSize) *ddsSize = dds.size;
        return dds.bytes.release();
    } catch (const CrnError& failure) {
        if (error) *error = failure.what();
    } catch (const std::bad_alloc&) {
        if (error) *error = "there is not enough memory to decode the file";
    }
    return nullptr;
}

void releaseDds(uint8_t* dds) {
    delete[] dds;
}

}  // namespace crn
