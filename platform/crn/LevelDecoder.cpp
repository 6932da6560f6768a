#include "platform/crn/LevelDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/crn/BitReader.h"
#include "platform/crn/CrnError.h"

namespace crn {

namespace {

// A chunk's four blocks, always visited in this order.
constexpr int kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3;
constexpr int kChunkBlocks = 4;

// The eight ways a chunk's blocks share endpoints: how many tiles (endpoint
// pairs) the chunk has, and which tile each block uses.
constexpr std::array<int, 8> kTileCount = {1, 2, 2, 3, 3, 3, 3, 4};
constexpr std::array<std::array<int, kChunkBlocks>, 8> kTileOfBlock = {{
    {0, 0, 0, 0},  // one tile
    {0, 0, 1, 1},  // top row, bottom row
    {0, 1, 0, 1},  // left column, right column
    {0, 0, 1, 2},  // top row, bottom-left, bottom-right
    {1, 2, 0, 0},  // bottom row, top-left, top-right
    {0, 1, 0, 2},  // left column, top-right, bottom-right
    {1, 0, 2, 0},  // right column, top-left, bottom-left
    {0, 1, 2, 3},  // a tile per block
}};

// The chunk encoding symbols hold three chunks' encodings of 3 bits each.
constexpr uint32_t kChunkEncodingSymbols = 512;
constexpr int kEncodingsPerSymbol = 3;

// Where one chunk's blocks go: null for a block beyond the level's edge,
// whose symbols are read all the same.
using ChunkTargets = std::array<uint8_t*, kChunkBlocks>;

// One level's stream: the reader and the running state that carries from
// chunk to chunk, row to row and face to face within the level.
class LevelStream {
public:
    LevelStream(const uint8_t* stream, size_t size, const LevelModels& models, const Palettes& palettes)
        : bits_(stream, size), models_(models), palettes_(palettes) {}

    // The chunk's encoding: the next of the pending three, decoding a new
    // symbol when none is pending.
    int nextEncoding() {
        if (pendingEncodings_ == 0) {
            encodings_ = models_.chunkEncodings->decode(bits_);
            pendingEncodings_ = kEncodingsPerSymbol;
        }
        const int encoding = static_cast<int>(encodings_ & 7);
        encodings_ >>= 3;
        --pendingEncodings_;
        return encoding;
    }

    void decodeDxt1Chunk(int encoding, const ChunkTargets& blocks) {
        std::array<uint32_t, kChunkBlocks> endpoints;
        for (int tile = 0; tile < kTileCount[encoding]; ++tile) endpoints[tile] = colourEndpoint();
        for (int block = 0; block < kChunkBlocks; ++block) {
            const uint32_t selector = colourSelector();
            if (blocks[block]) writeColour(blocks[block], endpoints[kTileOfBlock[encoding][block]], selector);
        }
    }

    // Alpha first, both in the stream and in the block.
    void decodeDxt5Chunk(int encoding, const ChunkTargets& blocks) {
        std::array<uint32_t, kChunkBlocks> alphaEndpoints;
        std::array<uint32_t, kChunkBlocks> colourEndpoints;
        for (int tile = 0; tile < kTileCount[encoding]; ++tile) alphaEndpoints[tile] = alphaEndpoint(0);
        for (int tile = 0; tile < kTileCount[encoding]; ++tile) colourEndpoints[tile] = colourEndpoint();
        for (int block = 0; block < kChunkBlocks; ++block) {
            const uint32_t alphaSelectorIndex = alphaSelector(0);
            const uint32_t colourSelectorIndex = colourSelector();
            if (!blocks[block]) continue;
            const int tile = kTileOfBlock[encoding][block];
            writeAlpha(blocks[block], alphaEndpoints[tile], alphaSelectorIndex);
            writeColour(blocks[block] + 8, colourEndpoints[tile], colourSelectorIndex);
        }
    }

    void decodeDxt5AChunk(int encoding, const ChunkTargets& blocks) {
        std::array<uint32_t, kChunkBlocks> endpoints;
        for (int tile = 0; tile < kTileCount[encoding]; ++tile) endpoints[tile] = alphaEndpoint(0);
        for (int block = 0; block < kChunkBlocks; ++block) {
            const uint32_t selector = alphaSelector(0);
            if (blocks[block]) writeAlpha(blocks[block], endpoints[kTileOfBlock[encoding][block]], selector);
        }
    }

    // Two alpha-style channels sharing the alpha palettes and models, each
    // with its own running indices; channel 0 fills the block's first half.
    void decodeDxnChunk(int encoding, const ChunkTargets& blocks) {
        std::array<std::array<uint32_t, kChunkBlocks>, 2> endpoints;
        for (int channel = 0; channel < 2; ++channel) {
            for (int tile = 0; tile < kTileCount[encoding]; ++tile) endpoints[channel][tile] = alphaEndpoint(channel);
        }
        for (int block = 0; block < kChunkBlocks; ++block) {
            const uint32_t selector0 = alphaSelector(0);
            const uint32_t selector1 = alphaSelector(1);
            if (!blocks[block]) continue;
            const int tile = kTileOfBlock[encoding][block];
            writeAlpha(blocks[block], endpoints[0][tile], selector0);
            writeAlpha(blocks[block] + 8, endpoints[1][tile], selector1);
        }
    }

    bool overran() const { return bits_.overran(); }

private:
    // The next palette index of one kind: the symbol is the forward
    // distance from the previous index of that kind, around the palette.
    // The model has no more symbols than the palette entries, so a single
    // wrap brings every index into the palette.
    uint32_t nextIndex(const PrefixCode& model, uint32_t& previous, size_t entries) {
        uint32_t index = previous + model.decode(bits_);
        if (index >= entries) index -= static_cast<uint32_t>(entries);
        if (index >= entries) fail("a palette index is out of range");
        previous = index;
        return index;
    }

    uint32_t colourEndpoint() {
        return nextIndex(*models_.colourEndpointDeltas, colourEndpoint_, palettes_.colourEndpoints.size());
    }
    uint32_t colourSelector() {
        return nextIndex(*models_.colourSelectorDeltas, colourSelector_, palettes_.colourSelectors.size());
    }
    uint32_t alphaEndpoint(int channel) {
        return nextIndex(*models_.alphaEndpointDeltas, alphaEndpoint_[channel], palettes_.alphaEndpoints.size());
    }
    uint32_t alphaSelector(int channel) {
        return nextIndex(*models_.alphaSelectorDeltas, alphaSelector_[channel], palettes_.alphaSelectors.size());
    }

    // An 8-byte DXT1 colour block (also the second half of a DXT5 block).
    void writeColour(uint8_t* block, uint32_t endpoint, uint32_t selector) const {
        std::memcpy(block, palettes_.colourEndpoints[endpoint].data(), 4);
        std::memcpy(block + 4, palettes_.colourSelectors[selector].data(), 4);
    }

    // An 8-byte alpha-style block: BC4, half of a DXN block, the first
    // half of a DXT5 block.
    void writeAlpha(uint8_t* block, uint32_t endpoint, uint32_t selector) const {
        std::memcpy(block, palettes_.alphaEndpoints[endpoint].data(), 2);
        std::memcpy(block + 2, palettes_.alphaSelectors[selector].data(), 6);
    }

    BitReader bits_;
    const LevelModels& models_;
    const Palettes& palettes_;
    uint32_t encodings_ = 0;
    int pendingEncodings_ = 0;
    uint32_t colourEndpoint_ = 0;
    uint32_t colourSelector_ = 0;
    std::array<uint32_t, 2> alphaEndpoint_{};
    std::array<uint32_t, 2> alphaSelector_{};
};

// The chunk's block targets in a face's tightly packed block grid.
ChunkTargets chunkTargets(uint8_t* face, const LevelGeometry& geometry, uint32_t blockSize, uint32_t chunkX,
                          uint32_t chunkY) {
    const uint32_t blockX = 2 * chunkX;
    const uint32_t blockY = 2 * chunkY;
    const size_t rowPitch = size_t{geometry.blocksX} * blockSize;
    uint8_t* topLeft = face + blockY * rowPitch + size_t{blockX} * blockSize;
    const bool rightInside = blockX + 1 < geometry.blocksX;
    const bool bottomInside = blockY + 1 < geometry.blocksY;
    ChunkTargets targets;
    targets[kTopLeft] = topLeft;
    targets[kTopRight] = rightInside ? topLeft + blockSize : nullptr;
    targets[kBottomLeft] = bottomInside ? topLeft + rowPitch : nullptr;
    targets[kBottomRight] = rightInside && bottomInside ? topLeft + rowPitch + blockSize : nullptr;
    return targets;
}

// The fewest symbols (each at least one bit) a chunk of `kind` is coded in:
// one endpoint index per channel and four selector indices per channel.
uint32_t minimumChunkSymbols(BlockKind kind) {
    switch (kind) {
        case BlockKind::Dxt1:
        case BlockKind::Dxt5A:
            return 1 + 4;
        case BlockKind::Dxt5:
        case BlockKind::Dxn:
            return 2 + 8;
    }
    return 0;
}

}  // namespace

LevelModels readLevelModels(const uint8_t* data, const CrnHeader& header) {
    return withContext("the tables", [&] {
        BitReader bits(data + header.tablesOffset, header.tablesSize);
        LevelModels models;
        models.chunkEncodings = readPrefixCode(bits, kChunkEncodingSymbols, "chunk encoding model");
        // The header was checked to name exactly the palettes the format
        // uses, so the endpoint counts say which model pairs follow.
        if (header.colourEndpoints.entries) {
            models.colourEndpointDeltas =
                readPrefixCode(bits, header.colourEndpoints.entries, "colour endpoint index model");
            models.colourSelectorDeltas =
                readPrefixCode(bits, header.colourSelectors.entries, "colour selector index model");
        }
        if (header.alphaEndpoints.entries) {
            models.alphaEndpointDeltas =
                readPrefixCode(bits, header.alphaEndpoints.entries, "alpha endpoint index model");
            models.alphaSelectorDeltas =
                readPrefixCode(bits, header.alphaSelectors.entries, "alpha selector index model");
        }
        if (bits.overran()) fail("they end before their last model");
        return models;
    });
}

LevelGeometry levelGeometry(const CrnHeader& header, uint32_t level) {
    const uint32_t width = std::max(1u, header.width >> level);
    const uint32_t height = std::max(1u, header.height >> level);
    LevelGeometry geometry;
    geometry.blocksX = (width + 3) / 4;
    geometry.blocksY = (height + 3) / 4;
    geometry.chunksX = (geometry.blocksX + 1) / 2;
    geometry.chunksY = (geometry.blocksY + 1) / 2;
    return geometry;
}

uint64_t minimumLevelBytes(const CrnHeader& header, uint32_t level) {
    const LevelGeometry geometry = levelGeometry(header, level);
    const uint64_t chunks = uint64_t{geometry.chunksX} * geometry.chunksY * header.faces;
    const uint64_t groups = (chunks + kEncodingsPerSymbol - 1) / kEncodingsPerSymbol;
    const uint64_t bits = chunks * minimumChunkSymbols(blockKindOf(header.format)) + groups;
    return (bits + 7) / 8;
}

void decodeLevel(const uint8_t* data, const CrnHeader& header, const LevelModels& models, const Palettes& palettes,
                 uint32_t level, uint8_t* const* faces) {
    const LevelGeometry geometry = levelGeometry(header, level);
    const uint32_t blockSize = blockSizeOf(header.format);
    const BlockKind kind = blockKindOf(header.format);
    const uint32_t begin = header.levelBegin(level);
    LevelStream stream(data + begin, header.levelEnd(level) - begin, models, palettes);
    withContext("level " + std::to_string(level), [&] {
        for (uint32_t face = 0; face < header.faces; ++face) {
            for (uint32_t row = 0; row < geometry.chunksY; ++row) {
                // Rows run left to right and right to left by turns.
                const bool leftToRight = row % 2 == 0;
                for (uint32_t step = 0; step < geometry.chunksX; ++step) {
                    const uint32_t column = leftToRight ? step : geometry.chunksX - 1 - step;
                    const ChunkTargets blocks = chunkTargets(faces[face], geometry, blockSize, column, row);
                    const int encoding = stream.nextEncoding();
                    switch (kind) {
                        case BlockKind::Dxt1:
                            stream.decodeDxt1Chunk(encoding, blocks);
                            break;
                        case BlockKind::Dxt5:
                            stream.decodeDxt5Chunk(encoding, blocks);
                            break;
                        case BlockKind::Dxt5A:
                            stream.decodeDxt5AChunk(encoding, blocks);
                            break;
                        case BlockKind::Dxn:
                            stream.decodeDxnChunk(encoding, blocks);
                            break;
                    }
                }
                if (stream.overran()) fail("its data ends before its last block");
            }
        }
    });
}

}  // namespace crn
