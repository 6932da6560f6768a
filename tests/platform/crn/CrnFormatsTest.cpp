// The cases the known-answer set has no file for, made with the test
// writer: cube maps, the four DXT5 variants, DXN in both channel orders.
// Each checks the DDS header marks the crunch tool gives the format and
// that every block is the palette entries its chunk picks, laid out as the
// format's blocks are.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/crn/CrnToDds.h"
#include "tests/platform/crn/CrnWriter.h"

namespace {

using crntest::Chunk;
using crntest::Texture;
using Bytes = std::vector<uint8_t>;

constexpr size_t kDdsHeader = 128;

// Which tile (endpoint pair) each block of a chunk uses, TL, TR, BL, BR,
// for each of the eight chunk encodings.
constexpr std::array<std::array<int, 4>, 8> kTileOfBlock = {{
    {0, 0, 0, 0},
    {0, 0, 1, 1},
    {0, 1, 0, 1},
    {0, 0, 1, 2},
    {1, 2, 0, 0},
    {0, 1, 0, 2},
    {1, 0, 2, 0},
    {0, 1, 2, 3},
}};

Bytes convert(const Bytes& crn, std::string* error = nullptr) {
    size_t size = 0;
    std::string ignored;
    uint8_t* dds = crn::convertToDds(crn.data(), crn.size(), &size, error ? error : &ignored);
    Bytes result(dds, dds + size);
    crn::releaseDds(dds);
    return result;
}

uint32_t le32(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

uint32_t fourCc(const char* code) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// DXT1 colour block: color0, color1 little-endian, 2-bit codes pixel 0 lowest.
Bytes colourBlock(const std::array<uint16_t, 2>& endpoints, const std::array<uint8_t, 16>& codes) {
    uint32_t packed = 0;
    for (int pixel = 0; pixel < 16; ++pixel) packed |= uint32_t{codes[pixel]} << (2 * pixel);
    return {uint8_t(endpoints[0]), uint8_t(endpoints[0] >> 8), uint8_t(endpoints[1]), uint8_t(endpoints[1] >> 8),
            uint8_t(packed),       uint8_t(packed >> 8),       uint8_t(packed >> 16), uint8_t(packed >> 24)};
}

// Alpha block: a0, a1, 3-bit codes pixel 0 lowest in 6 bytes.
Bytes alphaBlock(const std::array<uint8_t, 2>& endpoints, const std::array<uint8_t, 16>& codes) {
    uint64_t packed = 0;
    for (int pixel = 0; pixel < 16; ++pixel) packed |= uint64_t{codes[pixel]} << (3 * pixel);
    Bytes block = {endpoints[0], endpoints[1]};
    for (int byte = 0; byte < 6; ++byte) block.push_back(uint8_t(packed >> (8 * byte)));
    return block;
}

// Palettes whose entries all differ, so that a block shows which it got.
void fillPalettes(Texture& texture, bool colour, bool alpha) {
    for (uint16_t i = 0; colour && i < 8; ++i) {
        texture.colourEndpoints.push_back({uint16_t(0x0841 * (i + 1)), uint16_t(0xF800 - 0x0020 * i)});
    }
    for (uint8_t i = 0; colour && i < 6; ++i) {
        std::array<uint8_t, 16> codes{};
        for (int pixel = 0; pixel < 16; ++pixel) codes[pixel] = uint8_t((pixel * (i + 1) + i) % 4);
        texture.colourSelectors.push_back(codes);
    }
    for (uint8_t i = 0; alpha && i < 7; ++i) texture.alphaEndpoints.push_back({uint8_t(200 - 20 * i), uint8_t(9 * i)});
    for (uint8_t i = 0; alpha && i < 5; ++i) {
        std::array<uint8_t, 16> codes{};
        for (int pixel = 0; pixel < 16; ++pixel) codes[pixel] = uint8_t((pixel * (i + 3) + 2 * i) % 8);
        texture.alphaSelectors.push_back(codes);
    }
}

TEST(CrnCubeMapTest, FacesFollowEachOtherEachWithAllItsLevels) {
    // 8×8 (one chunk of four blocks) and its 4×4 level (one block; the
    // chunk's other three lie beyond the edge). All six faces share one
    // stream per level, with the running indices and the chunk encoding
    // groups (three chunks a symbol) carried from face to face.
    Texture texture;
    texture.format = crntest::kDxt1;
    texture.width = texture.height = 8;
    texture.levels = 2;
    texture.faces = 6;
    fillPalettes(texture, true, false);
    texture.chunk = [](uint32_t level, uint32_t face, uint32_t, uint32_t) {
        Chunk chunk;
        chunk.encoding = (face * 3 + level * 5 + 1) % 8;
        for (uint32_t tile = 0; tile < 4; ++tile) chunk.colourEndpoints[tile] = (face + 3 * tile + level) % 8;
        for (uint32_t block = 0; block < 4; ++block) chunk.colourSelectors[block] = (2 * face + block + level) % 6;
        return chunk;
    };
    const Bytes dds = convert(crntest::write(texture));
    const size_t level0 = 4 * 8, level1 = 8;
    ASSERT_EQ(dds.size(), kDdsHeader + 6 * (level0 + level1));
    EXPECT_EQ(le32(dds, 28), 2u) << "mip-map count";
    EXPECT_EQ(le32(dds, 108), 0x401008u) << "caps: texture, complex, mip-map";
    EXPECT_EQ(le32(dds, 112), 0xFE00u) << "caps2: cube map with all six faces";

    for (uint32_t face = 0; face < 6; ++face) {
        const size_t faceStart = kDdsHeader + face * (level0 + level1);
        for (uint32_t level = 0; level < 2; ++level) {
            const Chunk chunk = texture.chunk(level, face, 0, 0);
            const int visibleBlocks = level == 0 ? 4 : 1;
            for (int block = 0; block < visibleBlocks; ++block) {
                const int tile = kTileOfBlock[chunk.encoding][block];
                const Bytes expected = colourBlock(texture.colourEndpoints[chunk.colourEndpoints[tile]],
                                                   texture.colourSelectors[chunk.colourSelectors[block]]);
                const size_t at = faceStart + (level == 0 ? 0 : level0) + 8 * block;
                EXPECT_EQ(Bytes(dds.begin() + at, dds.begin() + at + 8), expected)
                    << "face " << face << " level " << level << " block " << block;
            }
        }
    }
}

struct FormatCase {
    uint8_t format;
    const char* fourCc;
    const char* mark;  // in the RGB bit count; "" for none
    const char* name;
};

class CrnFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(CrnFormatTest, WritesTheToolsMarksAndTheBlocksItsChunksPick) {
    const FormatCase& format = GetParam();
    const bool dxt1 = format.format == crntest::kDxt1;
    const bool dxt5a = format.format == crntest::kDxt5A;
    const bool dxn = format.format == crntest::kDxnXY || format.format == crntest::kDxnYX;
    const bool colour = !dxt5a && !dxn;
    const bool alpha = !dxt1;
    const size_t blockSize = dxt1 || dxt5a ? 8 : 16;

    // 16×8: 4×2 blocks, two chunks side by side on one row.
    Texture texture;
    texture.format = format.format;
    texture.width = 16;
    texture.height = 8;
    fillPalettes(texture, colour, alpha);
    texture.chunk = [](uint32_t, uint32_t, uint32_t x, uint32_t) {
        Chunk chunk;
        chunk.encoding = x == 0 ? 7 : 3;
        for (uint32_t i = 0; i < 4; ++i) {
            chunk.colourEndpoints[i] = (5 * x + i + 1) % 8;
            chunk.colourSelectors[i] = (3 * x + 2 * i) % 6;
            chunk.alphaEndpoints[0][i] = (x + 2 * i) % 7;
            chunk.alphaEndpoints[1][i] = (4 + x + i) % 7;
            chunk.alphaSelectors[0][i] = (x + i) % 5;
            chunk.alphaSelectors[1][i] = (3 + 2 * x + i) % 5;
        }
        return chunk;
    };
    std::string error;
    const Bytes dds = convert(crntest::write(texture), &error);
    ASSERT_EQ(dds.size(), kDdsHeader + 8 * blockSize) << error;
    EXPECT_EQ(le32(dds, 84), fourCc(format.fourCc));
    EXPECT_EQ(le32(dds, 88), *format.mark ? fourCc(format.mark) : 0u);
    EXPECT_EQ(le32(dds, 20), 8 * blockSize) << "linear size";
    EXPECT_EQ(le32(dds, 28), 0u) << "a single level has mip-map count 0";

    for (uint32_t by = 0; by < 2; ++by) {
        for (uint32_t bx = 0; bx < 4; ++bx) {
            const Chunk chunk = texture.chunk(0, 0, bx / 2, 0);
            const int block = int(by * 2 + bx % 2);
            const int tile = kTileOfBlock[chunk.encoding][block];
            Bytes expected;
            const auto append = [&expected](const Bytes& half) {
                expected.insert(expected.end(), half.begin(), half.end());
            };
            // Alpha (DXN's channel 0) fills the first half, colour (DXN's
            // channel 1) the second.
            for (int channel = 0; alpha && channel < (dxn ? 2 : 1); ++channel) {
                append(alphaBlock(texture.alphaEndpoints[chunk.alphaEndpoints[channel][tile]],
                                  texture.alphaSelectors[chunk.alphaSelectors[channel][block]]));
            }
            if (colour) {
                append(colourBlock(texture.colourEndpoints[chunk.colourEndpoints[tile]],
                                   texture.colourSelectors[chunk.colourSelectors[block]]));
            }
            const size_t at = kDdsHeader + (by * 4 + bx) * blockSize;
            EXPECT_EQ(Bytes(dds.begin() + at, dds.begin() + at + blockSize), expected) << "block " << bx << "," << by;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CrnFormatTest,
                         testing::Values(FormatCase{crntest::kDxt1, "DXT1", "", "Dxt1"},
                                         FormatCase{crntest::kDxt5, "DXT5", "", "Dxt5"},
                                         FormatCase{crntest::kDxt5CCxY, "DXT5", "CCxY", "Dxt5CCxY"},
                                         FormatCase{crntest::kDxt5xGxR, "DXT5", "xGxR", "Dxt5xGxR"},
                                         FormatCase{crntest::kDxt5xGBR, "DXT5", "xGBR", "Dxt5xGBR"},
                                         FormatCase{crntest::kDxt5AGBR, "DXT5", "AGBR", "Dxt5AGBR"},
                                         FormatCase{crntest::kDxnXY, "ATI2", "A2XY", "DxnXY"},
                                         FormatCase{crntest::kDxnYX, "ATI2", "", "DxnYX"},
                                         FormatCase{crntest::kDxt5A, "ATI1", "", "Dxt5A"}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
