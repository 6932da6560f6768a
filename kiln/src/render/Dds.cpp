/*
 * Parses block-compressed DDS pictures held in memory. The header is checked first, and its sizes
 * then drive one size formula that both proves the bytes are long enough and cuts them into
 * levels. Nothing is copied until the whole picture is known to fit.
 */
#include "kiln/src/render/Dds.h"

#include <algorithm>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Log.h"
#include "platform/d3d9/TextureLevels.h"

namespace kiln {

namespace {

// Does no bounds check: readDdsHeader tests for 128 bytes first, and its highest index, 28, ends
// at byte 116.
uint32_t word(const uint8_t* bytes, size_t index) {
    return loadLE32(bytes + 4 * index);
}

constexpr uint32_t kCubeMapBit = 0x200;

}  // namespace

FourCCText fourCCText(uint32_t fourCC) {
    FourCCText t{};
    // The lowest byte comes first, so 0x31545844 reads "DXT1". Unprintable bytes become '?' to
    // keep log lines readable.
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((fourCC >> (8 * i)) & 0xFF);
        t.text[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    t.text[4] = 0;
    return t;
}

bool readDdsHeader(const uint8_t* bytes, size_t count, const char* who, DdsHeader* out) {
    if (!bytes || count < kDdsHeaderSize) {
        KILN_ERROR("%s DDS data too short: %zu bytes, the header alone takes %zu\n", who, count, kDdsHeaderSize);
        return false;
    }
    if (word(bytes, 0) != kDdsMagic) {
        KILN_ERROR("%s Not a DDS file (wrong magic)\n", who);
        return false;
    }
    // Filled locally so that *out stays untouched when a check fails.
    DdsHeader h;
    h.height = word(bytes, 3);
    h.width = word(bytes, 4);
    h.mipCount = word(bytes, 7);
    h.fourCC = word(bytes, 21);
    h.cube = (word(bytes, 28) & kCubeMapBit) != 0;
    h.depth = h.cube ? 1 : std::max(1u, word(bytes, 6));
    // With sides capped at 16384, the level sizes and their sums stay far below the 64-bit limit.
    if (h.width == 0 || h.height == 0 || h.width > kDdsMaxDimension || h.height > kDdsMaxDimension ||
        h.depth > kDdsMaxDimension) {
        KILN_ERROR("%s DDS picture of unusable size %ux%ux%u\n", who, h.width, h.height, h.depth);
        return false;
    }
    if (h.mipCount > d3d9::fullChainLevels(h.width, h.height, h.depth)) {
        KILN_ERROR("%s DDS picture of %ux%u claims %u levels\n", who, h.width, h.height, h.mipCount);
        return false;
    }
    // Any other code still returns true, with blockSize left at 0; DdsImage::read refuses it
    // before computing sizes.
    if (h.fourCC == d3d9::makeFourCC('D', 'X', 'T', '1')) {
        h.format = d3d9::Format::Dxt1;
        h.blockSize = 8;
    } else if (h.fourCC == d3d9::makeFourCC('D', 'X', 'T', '3')) {
        h.format = d3d9::Format::Dxt3;
        h.blockSize = 16;
    } else if (h.fourCC == d3d9::makeFourCC('D', 'X', 'T', '5')) {
        h.format = d3d9::Format::Dxt5;
        h.blockSize = 16;
    }
    *out = h;
    return true;
}

uint64_t ddsLevelSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t level, uint32_t blockSize) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the guard.
    const uint64_t w = std::max(1u, level < 32 ? width >> level : 0u);
    const uint64_t h = std::max(1u, level < 32 ? height >> level : 0u);
    const uint64_t d = std::max(1u, level < 32 ? depth >> level : 0u);
    // Partial blocks count whole: 10x6 DXT1 takes 3 x 2 x 8 = 48 bytes, and its level 1 (5x3)
    // takes 2 x 1 x 8 = 16.
    return (w + 3) / 4 * ((h + 3) / 4) * d * blockSize;
}

void DdsImage::clear() {
    levels_.clear();
    ok_ = false;
}

bool DdsImage::read(const uint8_t* bytes, size_t count) {
    static const char kWho[] = "DdsImage::read()";
    // Drops the earlier picture first, so a failed read leaves no levels and isOk() false.
    clear();
    if (!readDdsHeader(bytes, count, kWho, &header_)) return false;
    if (header_.format == d3d9::Format::Unknown) {
        KILN_ERROR("%s Unsupported DDS format '%s'\n", kWho, fourCCText(header_.fourCC).text);
        return false;
    }
    const DdsHeader& h = header_;
    const uint32_t levels = std::max(1u, h.mipCount);
    const uint32_t faces = h.cube ? 6 : 1;
    // Every level of every face must lie inside the bytes.
    uint64_t perFace = 0;
    for (uint32_t k = 0; k < levels; ++k) perFace += ddsLevelSize(h.width, h.height, h.depth, k, h.blockSize);
    // Cannot wrap below zero, since readDdsHeader has refused anything shorter than the header.
    const uint64_t available = count - kDdsHeaderSize;
    // Bytes left over after the last level are accepted and ignored.
    if (perFace * faces > available) {
        KILN_ERROR("%s DDS data too short: %u levels of %ux%ux%u need %llu bytes, %llu are there\n", kWho, levels,
                   h.width, h.height, h.depth * faces, static_cast<unsigned long long>(perFace * faces),
                   static_cast<unsigned long long>(available));
        return false;
    }
    const uint8_t* data = bytes + kDdsHeaderSize;
    levels_.resize(levels);
    if (!h.cube) {
        for (uint32_t k = 0; k < levels; ++k) {
            const auto size = static_cast<size_t>(ddsLevelSize(h.width, h.height, h.depth, k, h.blockSize));
            levels_[k].assign(data, data + size);
            data += size;
        }
    } else {
        // Face after face in the file; level after level here, each with its six faces.
        for (uint32_t k = 0; k < levels; ++k)
            levels_[k].reserve(static_cast<size_t>(ddsLevelSize(h.width, h.height, 1, k, h.blockSize)) * 6);
        // With two levels the file runs f0k0, f0k1, f1k0 and so on; appending by k gathers the six
        // k0 pieces in levels_[0], in face order.
        for (uint32_t f = 0; f < faces; ++f) {
            for (uint32_t k = 0; k < levels; ++k) {
                const auto size = static_cast<size_t>(ddsLevelSize(h.width, h.height, 1, k, h.blockSize));
                levels_[k].insert(levels_[k].end(), data, data + size);
                data += size;
            }
        }
    }
    ok_ = true;
    return true;
}

}  // namespace kiln
