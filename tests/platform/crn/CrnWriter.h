#pragma once
// A small CRN writer for the decoder's tests: files for the cases the
// known-answer set lacks (cube maps, the DXT5 variants, DXN in YX order)
// and sound files to damage in chosen places. It makes valid files for tiny
// textures with the simplest choices the format allows: every model is a
// fixed-length code and every code length is sent as a literal.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace crntest {

// The format codes of the CRN header.
enum Format : uint8_t {
    kDxt1 = 0,
    kDxt3 = 1,
    kDxt5 = 2,
    kDxt5CCxY = 3,
    kDxt5xGxR = 4,
    kDxt5xGBR = 5,
    kDxt5AGBR = 6,
    kDxnXY = 7,
    kDxnYX = 8,
    kDxt5A = 9,
};

// Header field positions, for tests that edit a file.
namespace field {
constexpr size_t kHeaderSize = 2, kHeaderChecksum = 4, kDataSize = 6, kDataChecksum = 10, kWidth = 12, kHeight = 14,
                 kLevels = 16, kFaces = 17, kFormat = 18, kFlags = 19, kColourEndpoints = 33, kColourSelectors = 41,
                 kAlphaEndpoints = 49, kAlphaSelectors = 57, kTablesSize = 65, kTablesOffset = 67, kLevelOffsets = 70;
// Within a palette descriptor.
constexpr size_t kPaletteOffset = 0, kPaletteSize = 3, kPaletteEntries = 6;
}  // namespace field

// Bits, most significant first, the last byte padded with zero bits.
class BitWriter {
public:
    void put(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// A canonical prefix code from its code lengths, for writing symbols.
class Code {
public:
    explicit Code(std::vector<uint8_t> lengths) : lengths_(std::move(lengths)), codes_(lengths_.size()) {
        std::array<uint32_t, 17> count{};
        for (uint8_t length : lengths_) count[length] += length ? 1 : 0;
        std::array<uint32_t, 17> next{};
        uint32_t code = 0;
        for (int length = 1; length <= 16; ++length) {
            next[length] = code;
            code = (code + count[length]) << 1;
        }
        for (size_t symbol = 0; symbol < lengths_.size(); ++symbol) {
            if (lengths_[symbol]) codes_[symbol] = next[lengths_[symbol]]++;
        }
    }

    // The same length for all `symbols` (1 for a single symbol).
    static Code fixed(uint32_t symbols) {
        uint8_t length = 1;
        while ((1u << length) < symbols) ++length;
        return Code(std::vector<uint8_t>(symbols, length));
    }

    void put(BitWriter& bits, uint32_t symbol) const { bits.put(codes_.at(symbol), lengths_.at(symbol)); }
    const std::vector<uint8_t>& lengths() const { return lengths_; }

private:
    std::vector<uint8_t> lengths_;
    std::vector<uint32_t> codes_;
};

// Sends a model: its symbol count, then a code-length code giving the
// literal lengths 0 … 16 five bits each (the run symbols 17 … 20, which
// come first in the sending order, unused), then every length as a literal.
inline void putModel(BitWriter& bits, const Code& model) {
    bits.put(static_cast<uint32_t>(model.lengths().size()), 14);
    bits.put(21, 5);
    for (int position = 0; position < 21; ++position) bits.put(position < 4 ? 0 : 5, 3);
    // With seventeen codes of length five the code of literal s is s.
    for (uint8_t length : model.lengths()) bits.put(length, 5);
}

// The parts of a file; assemble() lays them out after the header and fills
// in the offsets, sizes and checksums.
struct CrnParts {
    uint8_t format = kDxt1;
    uint16_t width = 4;
    uint16_t height = 4;
    uint8_t faces = 1;
    uint16_t flags = 0;
    // Colour endpoints, colour selectors, alpha endpoints, alpha selectors.
    std::array<uint32_t, 4> paletteEntries{};
    std::array<std::vector<uint8_t>, 4> palettes;
    std::vector<uint8_t> tables;
    std::vector<std::vector<uint8_t>> levels;
};

inline void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

inline uint32_t getBigEndian(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

// CRC-16, polynomial 0x1021, most significant bit first, from 0xFFFF,
// inverted at the end: bit by bit.
inline uint16_t checksum(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t{data[i]} << 8;
        for (int bit = 0; bit < 8; ++bit) crc = ((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc ^ 0xFFFF);
}

// Recomputes both checksums from the header's own sizes, so that an edited
// field reaches the check meant for it rather than the checksum's.
inline void reseal(std::vector<uint8_t>& file) {
    const uint32_t headerSize = getBigEndian(file, field::kHeaderSize, 2);
    const uint32_t dataSize = getBigEndian(file, field::kDataSize, 4);
    if (headerSize < 6 || headerSize > dataSize || dataSize > file.size()) return;
    putBigEndian(file, field::kDataChecksum, checksum(file.data() + headerSize, dataSize - headerSize), 2);
    putBigEndian(file, field::kHeaderChecksum, checksum(file.data() + 6, headerSize - 6), 2);
}

inline std::vector<uint8_t> assemble(const CrnParts& parts) {
    const uint32_t levels = static_cast<uint32_t>(parts.levels.size());
    const uint32_t headerSize = 70 + 4 * levels;
    std::vector<uint8_t> file(headerSize, 0);
    file[0] = 'H';
    file[1] = 'x';
    putBigEndian(file, field::kHeaderSize, headerSize, 2);
    putBigEndian(file, field::kWidth, parts.width, 2);
    putBigEndian(file, field::kHeight, parts.height, 2);
    file[field::kLevels] = static_cast<uint8_t>(levels);
    file[field::kFaces] = parts.faces;
    file[field::kFormat] = parts.format;
    putBigEndian(file, field::kFlags, parts.flags, 2);
    const auto append = [&file](const std::vector<uint8_t>& section) {
        const uint32_t offset = static_cast<uint32_t>(file.size());
        file.insert(file.end(), section.begin(), section.end());
        return offset;
    };
    for (int palette = 0; palette < 4; ++palette) {
        if (!parts.paletteEntries[palette]) continue;
        const size_t descriptor = field::kColourEndpoints + 8 * palette;
        putBigEndian(file, descriptor + field::kPaletteOffset, append(parts.palettes[palette]), 3);
        putBigEndian(file, descriptor + field::kPaletteSize, static_cast<uint32_t>(parts.palettes[palette].size()), 3);
        putBigEndian(file, descriptor + field::kPaletteEntries, parts.paletteEntries[palette], 2);
    }
    putBigEndian(file, field::kTablesSize, static_cast<uint32_t>(parts.tables.size()), 2);
    putBigEndian(file, field::kTablesOffset, append(parts.tables), 3);
    for (uint32_t level = 0; level < levels; ++level) {
        putBigEndian(file, field::kLevelOffsets + 4 * level, append(parts.levels[level]), 4);
    }
    putBigEndian(file, field::kDataSize, static_cast<uint32_t>(file.size()), 4);
    reseal(file);
    return file;
}

// One chunk (2×2 blocks) of a level: how its blocks share endpoints and the
// palette indices. Channel 1 of the alpha indices is DXN's second channel.
struct Chunk {
    uint32_t encoding = 0;
    std::array<uint32_t, 4> colourEndpoints{};  // per tile
    std::array<uint32_t, 4> colourSelectors{};  // per block: TL, TR, BL, BR
    std::array<std::array<uint32_t, 4>, 2> alphaEndpoints{};
    std::array<std::array<uint32_t, 4>, 2> alphaSelectors{};
};

// A texture as palettes and the chunks that index them.
struct Texture {
    uint8_t format = kDxt1;
    uint16_t width = 4;
    uint16_t height = 4;
    uint32_t levels = 1;
    uint8_t faces = 1;
    // (color0, color1) in RGB 5:6:5.
    std::vector<std::array<uint16_t, 2>> colourEndpoints;
    // The DXT1 selector code (0 … 3) of each pixel, raster order.
    std::vector<std::array<uint8_t, 16>> colourSelectors;
    // (a0, a1).
    std::vector<std::array<uint8_t, 2>> alphaEndpoints;
    // The DXT5 alpha selector code (0 … 7) of each pixel, raster order.
    std::vector<std::array<uint8_t, 16>> alphaSelectors;
    // The chunk at (x, y) of a level's face.
    std::function<Chunk(uint32_t level, uint32_t face, uint32_t x, uint32_t y)> chunk;
};

constexpr std::array<int, 8> kTileCount = {1, 2, 2, 3, 3, 3, 3, 4};

namespace detail {

inline std::vector<uint8_t> colourEndpointPalette(const Texture& texture) {
    BitWriter bits;
    const Code redBlue = Code::fixed(32), green = Code::fixed(64);
    putModel(bits, redBlue);
    putModel(bits, green);
    std::array<uint32_t, 6> previous{};
    for (const auto& entry : texture.colourEndpoints) {
        const std::array<uint32_t, 6> components = {
            uint32_t(entry[0] >> 11), uint32_t(entry[0] >> 5) & 63u, entry[0] & 31u,
            uint32_t(entry[1] >> 11), uint32_t(entry[1] >> 5) & 63u, entry[1] & 31u};
        for (int c = 0; c < 6; ++c) {
            const bool isGreen = c % 3 == 1;
            const uint32_t modulus = isGreen ? 64 : 32;
            (isGreen ? green : redBlue).put(bits, (components[c] - previous[c] + modulus) % modulus);
            previous[c] = components[c];
        }
    }
    return bits.bytes();
}

// Selectors are sent as positions along the endpoint line; `positionOfCode`
// maps a block's selector code to its position.
template <size_t kCodes>
std::vector<uint8_t> selectorPalette(const std::vector<std::array<uint8_t, 16>>& entries,
                                     const std::array<uint8_t, kCodes>& positionOfCode) {
    constexpr uint32_t kRadix = kCodes == 4 ? 7 : 15;
    constexpr uint32_t kBias = kRadix / 2;
    BitWriter bits;
    const Code model = Code::fixed(kRadix * kRadix);
    putModel(bits, model);
    std::array<uint32_t, 16> previous{};
    for (const auto& entry : entries) {
        for (int pair = 0; pair < 8; ++pair) {
            std::array<uint32_t, 2> digits{};
            for (int half = 0; half < 2; ++half) {
                const int pixel = 2 * pair + half;
                const uint32_t position = positionOfCode[entry[pixel]];
                // Deltas 0 … kCodes-1, all within the bias.
                digits[half] = (position - previous[pixel] + kCodes) % kCodes + kBias;
                previous[pixel] = position;
            }
            model.put(bits, digits[0] + kRadix * digits[1]);
        }
    }
    return bits.bytes();
}

inline std::vector<uint8_t> alphaEndpointPalette(const Texture& texture) {
    BitWriter bits;
    const Code model = Code::fixed(256);
    putModel(bits, model);
    std::array<uint32_t, 2> previous{};
    for (const auto& entry : texture.alphaEndpoints) {
        for (int i = 0; i < 2; ++i) {
            model.put(bits, (entry[i] - previous[i] + 256) % 256);
            previous[i] = entry[i];
        }
    }
    return bits.bytes();
}

}  // namespace detail

// The whole file of `texture`.
inline CrnParts encode(const Texture& texture) {
    CrnParts parts;
    parts.format = texture.format;
    parts.width = texture.width;
    parts.height = texture.height;
    parts.faces = texture.faces;
    const uint32_t ce = static_cast<uint32_t>(texture.colourEndpoints.size());
    const uint32_t cs = static_cast<uint32_t>(texture.colourSelectors.size());
    const uint32_t ae = static_cast<uint32_t>(texture.alphaEndpoints.size());
    const uint32_t as = static_cast<uint32_t>(texture.alphaSelectors.size());
    parts.paletteEntries = {ce, cs, ae, as};
    if (ce) parts.palettes[0] = detail::colourEndpointPalette(texture);
    if (cs) parts.palettes[1] = detail::selectorPalette<4>(texture.colourSelectors, std::array<uint8_t, 4>{0, 3, 1, 2});
    if (ae) parts.palettes[2] = detail::alphaEndpointPalette(texture);
    if (as) {
        parts.palettes[3] =
            detail::selectorPalette<8>(texture.alphaSelectors, std::array<uint8_t, 8>{0, 7, 1, 2, 3, 4, 5, 6});
    }

    const Code encodings = Code::fixed(512);
    const Code ceDeltas = Code::fixed(ce ? ce : 1), csDeltas = Code::fixed(cs ? cs : 1);
    const Code aeDeltas = Code::fixed(ae ? ae : 1), asDeltas = Code::fixed(as ? as : 1);
    BitWriter tables;
    putModel(tables, encodings);
    if (ce) {
        putModel(tables, ceDeltas);
        putModel(tables, csDeltas);
    }
    if (ae) {
        putModel(tables, aeDeltas);
        putModel(tables, asDeltas);
    }
    parts.tables = tables.bytes();

    const bool colour = ce > 0;
    const bool alpha = ae > 0;
    const int channels = texture.format == kDxnXY || texture.format == kDxnYX ? 2 : 1;
    for (uint32_t level = 0; level < texture.levels; ++level) {
        const uint32_t w = std::max(1, texture.width >> level), h = std::max(1, texture.height >> level);
        const uint32_t chunksX = ((w + 3) / 4 + 1) / 2, chunksY = ((h + 3) / 4 + 1) / 2;
        // The chunks in stream order: faces, rows, rows running left to
        // right and right to left by turns.
        std::vector<Chunk> order;
        for (uint32_t face = 0; face < texture.faces; ++face) {
            for (uint32_t y = 0; y < chunksY; ++y) {
                for (uint32_t step = 0; step < chunksX; ++step) {
                    order.push_back(texture.chunk(level, face, y % 2 ? chunksX - 1 - step : step, y));
                }
            }
        }
        BitWriter bits;
        uint32_t previousCe = 0, previousCs = 0;
        std::array<uint32_t, 2> previousAe{}, previousAs{};
        const auto delta = [](const Code& code, BitWriter& out, uint32_t& previous, uint32_t index, uint32_t n) {
            code.put(out, (index + n - previous) % n);
            previous = index;
        };
        for (size_t i = 0; i < order.size(); ++i) {
            if (i % 3 == 0) {
                uint32_t group = 0;
                for (size_t j = 0; j < 3 && i + j < order.size(); ++j) group |= order[i + j].encoding << (3 * j);
                encodings.put(bits, group);
            }
            const Chunk& chunk = order[i];
            const int tiles = kTileCount[chunk.encoding];
            if (alpha) {
                for (int channel = 0; channel < channels; ++channel) {
                    for (int t = 0; t < tiles; ++t) {
                        delta(aeDeltas, bits, previousAe[channel], chunk.alphaEndpoints[channel][t], ae);
                    }
                }
            }
            if (colour) {
                for (int t = 0; t < tiles; ++t) delta(ceDeltas, bits, previousCe, chunk.colourEndpoints[t], ce);
            }
            for (int block = 0; block < 4; ++block) {
                if (alpha) {
                    for (int channel = 0; channel < channels; ++channel) {
                        delta(asDeltas, bits, previousAs[channel], chunk.alphaSelectors[channel][block], as);
                    }
                }
                if (colour) delta(csDeltas, bits, previousCs, chunk.colourSelectors[block], cs);
            }
        }
        parts.levels.push_back(bits.bytes());
    }
    return parts;
}

inline std::vector<uint8_t> write(const Texture& texture) {
    return assemble(encode(texture));
}

}  // namespace crntest
