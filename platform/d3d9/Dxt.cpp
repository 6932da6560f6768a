/*
 * Turns DXT1, DXT3 and DXT5 blocks into 32-bit texels with alpha in the top byte, then red, green
 * and blue. The level decoder walks the blocks row by row, has each one decoded into a 4×4 scratch
 * array and copies out the texels that lie inside the image. Colour decoding is common to the
 * three formats; DXT3 and DXT5 then overwrite the alpha it wrote. Nothing is kept between calls.
 */
#include "platform/d3d9/Dxt.h"

#include <algorithm>

#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

namespace {

void expand565(uint16_t c, uint32_t* r, uint32_t* g, uint32_t* b) {
    // The top bits are repeated at the bottom so that full scale stays full: 31 becomes 248 | 7 =
    // 255, and 16 becomes 128 | 4 = 132.
    const uint32_t r5 = (c >> 11) & 31, g6 = (c >> 5) & 63, b5 = c & 31;
    *r = (r5 << 3) | (r5 >> 2);
    *g = (g6 << 2) | (g6 >> 4);
    *b = (b5 << 3) | (b5 >> 2);
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

uint16_t word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The four colours of a colour block (alpha 255, or 0 for a transparent fourth).
void colorBlock(const uint8_t* block, bool allowThreeColors, uint32_t texels[16]) {
    const uint16_t c0 = word(block), c1 = word(block + 2);
    uint32_t r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
    expand565(c0, &r[0], &g[0], &b[0]);
    expand565(c1, &r[1], &g[1], &b[1]);
    // The order of the raw 16-bit endpoints selects the palette. Equal endpoints take the
    // three-colour branch too, but only where the caller allows it.
    if (c0 > c1 || !allowThreeColors) {
        r[2] = (2 * r[0] + r[1]) / 3, g[2] = (2 * g[0] + g[1]) / 3, b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3, g[3] = (g[0] + 2 * g[1]) / 3, b[3] = (b[0] + 2 * b[1]) / 3;
    } else {
        r[2] = (r[0] + r[1]) / 2, g[2] = (g[0] + g[1]) / 2, b[2] = (b[0] + b[1]) / 2;
        r[3] = g[3] = b[3] = a[3] = 0;
    }
    const uint32_t indices = static_cast<uint32_t>(block[4]) | static_cast<uint32_t>(block[5]) << 8 |
                             static_cast<uint32_t>(block[6]) << 16 | static_cast<uint32_t>(block[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        const uint32_t k = (indices >> (2 * i)) & 3;
        texels[i] = argb(a[k], r[k], g[k], b[k]);
    }
}

void setAlpha(uint32_t& texel, uint32_t alpha) {
    texel = (texel & 0x00FFFFFFu) | alpha << 24;
}

}  // namespace

void decodeDxtBlock(Format format, const uint8_t* block, uint32_t texels[16]) {
    switch (format) {
        case Format::Dxt1:
            colorBlock(block, true, texels);
            break;
        case Format::Dxt3:
            colorBlock(block + 8, false, texels);
            // Alpha comes after the colours, since colorBlock writes whole texels. Each byte holds
            // two texels, low nibble first; times 17 maps 15 to 255.
            for (int i = 0; i < 16; ++i) {
                const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
                setAlpha(texels[i], nibble * 17);
            }
            break;
        case Format::Dxt5: {
            colorBlock(block + 8, false, texels);
            uint32_t alpha[8];
            alpha[0] = block[0];
            alpha[1] = block[1];
            if (alpha[0] > alpha[1]) {
                // With endpoints 70 and 0 the steps are 60, 50, 40, 30, 20, 10.
                for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * alpha[0] + i * alpha[1]) / 7;
            } else {
                for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * alpha[0] + i * alpha[1]) / 5;
                alpha[6] = 0;
                alpha[7] = 255;
            }
            // Sixteen 3-bit indices fill 48 bits, more than a 32-bit word holds.
            uint64_t bits = 0;
            for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
            for (int i = 0; i < 16; ++i) setAlpha(texels[i], alpha[(bits >> (3 * i)) & 7]);
            break;
        }
        default:
            std::fill(texels, texels + 16, 0u);
            break;
    }
}

bool decodeDxtLevel(Format format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t pitch,
                    uint32_t* out) {
    if (format != Format::Dxt1 && format != Format::Dxt3 && format != Format::Dxt5) return false;
    const uint32_t blockBytes = bytesPerBlock(format);
    uint32_t texels[16];
    // Rounds up to whole blocks: a width of 5 reads two, and the second gives one column.
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            decodeDxtBlock(format, blocks + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes,
                           texels);
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    // Output rows are packed, so `out` needs width × height texels; `pitch`
                    // applies only to rows of blocks.
                    out[static_cast<size_t>(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
                }
            }
        }
    }
    return true;
}

}  // namespace d3d9
