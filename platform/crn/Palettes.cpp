#include "platform/crn/Palettes.h"

#include <string>

#include "platform/crn/BitReader.h"
#include "platform/crn/CrnError.h"
#include "platform/crn/PrefixCode.h"

namespace crn {

namespace {

constexpr int kPixels = 16;

// Selectors are coded as positions along the endpoints' line (0 at the
// first endpoint, the last value at the second); these are the codes a DXT
// block gives those positions.
constexpr std::array<uint8_t, 4> kColourCodeOfPosition = {0, 2, 3, 1};
constexpr std::array<uint8_t, 8> kAlphaCodeOfPosition = {0, 2, 3, 4, 5, 6, 7, 1};

// Runs `decode` on a reader of `section`'s bytes and refuses a stream that
// needed more bits than it holds.
template <typename Decode>
void decodeSection(const uint8_t* data, const PaletteSection& section, const char* name, Decode&& decode) {
    withContext(std::string("the ") + name + " palette", [&] {
        BitReader bits(data + section.offset, section.size);
        decode(bits);
        if (bits.overran()) fail("its data ends before its last entry");
    });
}

// Entries are deltas from the entry before, component by component, from
// all zero: red and blue (5 bits) with one model, green (6 bits) another.
void readColourEndpoints(BitReader& bits, uint32_t entries, Palettes& palettes) {
    const PrefixCode redBlue = readPrefixCode(bits, 32, "red and blue model");
    const PrefixCode green = readPrefixCode(bits, 64, "green model");
    uint32_t r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
    palettes.colourEndpoints.resize(entries);
    for (auto& entry : palettes.colourEndpoints) {
        r0 = (r0 + redBlue.decode(bits)) & 31;
        g0 = (g0 + green.decode(bits)) & 63;
        b0 = (b0 + redBlue.decode(bits)) & 31;
        r1 = (r1 + redBlue.decode(bits)) & 31;
        g1 = (g1 + green.decode(bits)) & 63;
        b1 = (b1 + redBlue.decode(bits)) & 31;
        const uint32_t colour0 = (r0 << 11) | (g0 << 5) | b0;
        const uint32_t colour1 = (r1 << 11) | (g1 << 5) | b1;
        entry = {static_cast<uint8_t>(colour0), static_cast<uint8_t>(colour0 >> 8), static_cast<uint8_t>(colour1),
                 static_cast<uint8_t>(colour1 >> 8)};
    }
}

// Each symbol moves two pixels' positions: its low digit (base `radix`)
// the even pixel, its high digit the odd one, both biased to be signed.
// The positions carry on from entry to entry.
template <uint32_t kRadix, uint32_t kPositions>
void advancePositions(BitReader& bits, const PrefixCode& model, std::array<uint32_t, kPixels>& positions) {
    constexpr uint32_t kBias = kRadix / 2;
    for (int pair = 0; pair < kPixels / 2; ++pair) {
        const uint32_t symbol = model.decode(bits);
        uint32_t& even = positions[2 * pair];
        uint32_t& odd = positions[2 * pair + 1];
        even = (even + symbol % kRadix + kPositions - kBias) % kPositions;
        odd = (odd + symbol / kRadix + kPositions - kBias) % kPositions;
    }
}

void readColourSelectors(BitReader& bits, uint32_t entries, Palettes& palettes) {
    const PrefixCode model = readPrefixCode(bits, 49, "selector model");
    std::array<uint32_t, kPixels> positions{};
    palettes.colourSelectors.resize(entries);
    for (auto& entry : palettes.colourSelectors) {
        advancePositions<7, 4>(bits, model, positions);
        uint32_t packed = 0;
        for (int pixel = 0; pixel < kPixels; ++pixel)
            packed |= uint32_t{kColourCodeOfPosition[positions[pixel]]} << (2 * pixel);
        for (int byte = 0; byte < 4; ++byte) entry[byte] = static_cast<uint8_t>(packed >> (8 * byte));
    }
}

void readAlphaEndpoints(BitReader& bits, uint32_t entries, Palettes& palettes) {
    const PrefixCode model = readPrefixCode(bits, 256, "endpoint model");
    uint32_t a0 = 0, a1 = 0;
    palettes.alphaEndpoints.resize(entries);
    for (auto& entry : palettes.alphaEndpoints) {
        a0 = (a0 + model.decode(bits)) & 255;
        a1 = (a1 + model.decode(bits)) & 255;
        entry = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    }
}

void readAlphaSelectors(BitReader& bits, uint32_t entries, Palettes& palettes) {
    const PrefixCode model = readPrefixCode(bits, 225, "selector model");
    std::array<uint32_t, kPixels> positions{};
    palettes.alphaSelectors.resize(entries);
    for (auto& entry : palettes.alphaSelectors) {
        advancePositions<15, 8>(bits, model, positions);
        uint64_t packed = 0;
        for (int pixel = 0; pixel < kPixels; ++pixel)
            packed |= uint64_t{kAlphaCodeOfPosition[positions[pixel]]} << (3 * pixel);
        for (int byte = 0; byte < 6; ++byte) entry[byte] = static_cast<uint8_t>(packed >> (8 * byte));
    }
}

}  // namespace

Palettes readPalettes(const uint8_t* data, const CrnHeader& header) {
    Palettes palettes;
    const uint32_t colourEndpoints = header.colourEndpoints.entries;
    const uint32_t colourSelectors = header.colourSelectors.entries;
    const uint32_t alphaEndpoints = header.alphaEndpoints.entries;
    const uint32_t alphaSelectors = header.alphaSelectors.entries;
    if (colourEndpoints) {
        decodeSection(data, header.colourEndpoints, "colour endpoint",
                      [&](BitReader& bits) { readColourEndpoints(bits, colourEndpoints, palettes); });
    }
    if (colourSelectors) {
        decodeSection(data, header.colourSelectors, "colour selector",
                      [&](BitReader& bits) { readColourSelectors(bits, colourSelectors, palettes); });
    }
    if (alphaEndpoints) {
        decodeSection(data, header.alphaEndpoints, "alpha endpoint",
                      [&](BitReader& bits) { readAlphaEndpoints(bits, alphaEndpoints, palettes); });
    }
    if (alphaSelectors) {
        decodeSection(data, header.alphaSelectors, "alpha selector",
                      [&](BitReader& bits) { readAlphaSelectors(bits, alphaSelectors, palettes); });
    }
    return palettes;
}

}  // namespace crn
