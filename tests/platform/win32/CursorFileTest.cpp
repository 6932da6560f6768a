// The cursor file reader: the image kinds it reads, the choice among several
// images, and its refusal of broken files.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "kiln/src/app/ByteOrder.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Window.h"
#include "tests/support/PngEncode.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using namespace win32;
using kiln::appendLE16;
using kiln::appendLE32;

namespace {

// Feeds readCursorFile cursor files put together in memory and compares the pixels, size and
// hotspot, or the refusal, with values worked out by hand. An image comes from dib as a bitmap,
// from pngOf as a PNG, or from blobOf, which cuts it out of a written file; cursorFile then puts
// the directory in front and read hands the bytes over. Pixels are 0xAARRGGBB with the top row
// first. Many of the broken files are one good file with a few bytes changed. The last test needs
// the shipped cursor and splash in the run directory.
struct ImageBlob {
    int width, height, hotX, hotY;
    std::vector<uint8_t> bytes;
};

// A cursor file around the given images, entries first, images in order.
std::vector<uint8_t> cursorFile(const std::vector<ImageBlob>& images) {
    std::vector<uint8_t> out;
    appendLE16(out, 0);
    // Type 2 marks a cursor; 1 would be an icon, which the refusal test patches in here.
    appendLE16(out, 2);
    appendLE16(out, static_cast<uint16_t>(images.size()));
    // The image data begins after the 6-byte header and one 16-byte entry per image: with three
    // images, at 6 + 48 = 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const ImageBlob& img : images) {
        // The entry has one byte for each side, so sizes here must stay below 256.
        out.push_back(static_cast<uint8_t>(img.width));
        out.push_back(static_cast<uint8_t>(img.height));
        out.push_back(0);
        out.push_back(0);
        appendLE16(out, img.hotX);
        appendLE16(out, img.hotY);
        appendLE32(out, static_cast<uint32_t>(img.bytes.size()));
        appendLE32(out, offset);
        // Images are stored back to back, so the next entry points just past this one. The loop
        // below must append them in the same order, or the entries would point at the wrong data.
        offset += static_cast<uint32_t>(img.bytes.size());
    }
    for (const ImageBlob& img : images) out.insert(out.end(), img.bytes.begin(), img.bytes.end());
    return out;
}

// A bitmap image: info header, palette, colour rows and mask rows as given
// (rows bottom-up, already padded).
std::vector<uint8_t> dib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& colourRows, const std::vector<uint8_t>& maskRows) {
    std::vector<uint8_t> out;
    appendLE32(out, 40);
    appendLE32(out, static_cast<uint32_t>(width));
    // The header counts the colour rows and the mask rows together, so an image 2 pixels high
    // states 4.
    appendLE32(out, static_cast<uint32_t>(height * 2));
    appendLE16(out, 1);
    appendLE16(out, static_cast<uint16_t>(bitCount));
    appendLE32(out, 0);                              // compression
    for (int i = 0; i < 3; ++i) appendLE32(out, 0);  // image size, resolutions
    appendLE32(out, static_cast<uint32_t>(palette.size()));
    appendLE32(out, 0);
    // Little-endian order puts blue first: 0x112233 is stored as 33 22 11 00.
    for (uint32_t c : palette) appendLE32(out, c);
    out.insert(out.end(), colourRows.begin(), colourRows.end());
    out.insert(out.end(), maskRows.begin(), maskRows.end());
    return out;
}

CursorImage solid(int width, int height, uint32_t argb, int hotX = 0, int hotY = 0) {
    CursorImage img;
    img.width = width;
    img.height = height;
    img.hotspotX = hotX;
    img.hotspotY = hotY;
    // Widening before the multiplication keeps the pixel count from being computed in int.
    img.pixels.assign(static_cast<size_t>(width) * height, argb);
    return img;
}

ImageBlob blobOf(const CursorImage& img) {
    // A file with one image has 6 + 16 = 22 bytes ahead of the image data. Dropping them lets
    // cursorFile write its own entry for the image.
    const std::vector<uint8_t> file = writeCursorFile(img);
    return {img.width, img.height, img.hotspotX, img.hotspotY, std::vector<uint8_t>(file.begin() + 22, file.end())};
}

bool read(const std::vector<uint8_t>& file, int w, int h, CursorImage& out, std::string& error) {
    return readCursorFile(file.data(), file.size(), w, h, out, error);
}

TEST(CursorFile, ReadsA32BitImageWithItsAlphaAndScalesIt) {
    CursorImage img = solid(4, 4, 0x00000000, 1, 2);
    img.pixels[0] = 0xFF102030;   // top-left
    img.pixels[15] = 0x80FFFFFF;  // bottom-right, half transparent
    const std::vector<uint8_t> file = writeCursorFile(img);
    CursorImage out;
    std::string error;
    ASSERT_TRUE(read(file, 4, 4, out, error)) << error;
    // At the stored size nothing is resampled, so the whole buffer must match, the half
    // transparent pixel included.
    EXPECT_EQ(out.pixels, img.pixels);
    EXPECT_EQ(out.hotspotX, 1);
    EXPECT_EQ(out.hotspotY, 2);

    // Doubling the size doubles the hotspot, (1, 2) to (2, 4), and turns each pixel into a 2 x 2
    // block. Index 63 is (7, 7) and comes from (3, 3); index 2 is (2, 0) and comes from the clear
    // pixel (1, 0).
    ASSERT_TRUE(read(file, 8, 8, out, error)) << error;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.hotspotX, 2);
    EXPECT_EQ(out.hotspotY, 4);
    EXPECT_EQ(out.pixels[0], 0xFF102030u);
    EXPECT_EQ(out.pixels[9], 0xFF102030u);  // (1, 1) comes from (0, 0)
    EXPECT_EQ(out.pixels[63], 0x80FFFFFFu);
    EXPECT_EQ(out.pixels[2], 0u);
}

TEST(CursorFile, ReadsPaletteImagesBottomUpWithTheirMask) {
    // 8 x 2 at 1 bit: bottom row white where the bits are set, top row the
    // other way round; the mask makes the last pixel of each row transparent.
    const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF};
    // Eight pixels fill one byte, and three more pad the row to a multiple of four.
    const std::vector<uint8_t> colour = {0xF0, 0, 0, 0,   // bottom row: 11110000
                                         0x0F, 0, 0, 0};  // top row:    00001111
    // A set mask bit means transparent. 0x01 is the lowest bit and so the rightmost pixel, x 7, in
    // both rows.
    const std::vector<uint8_t> mask = {0x01, 0, 0, 0, 0x01, 0, 0, 0};
    CursorImage out;
    std::string error;
    ASSERT_TRUE(read(cursorFile({{8, 2, 0, 0, dib(8, 2, 1, palette, colour, mask)}}), 8, 2, out, error)) << error;
    EXPECT_EQ(out.pixels[0], 0xFF000000u);  // top row, x 0: black
    EXPECT_EQ(out.pixels[4], 0xFFFFFFFFu);  // top row, x 4: white
    // The colour bit here is white, yet a masked pixel comes out as 0 and not as 0x00FFFFFF.
    EXPECT_EQ(out.pixels[7], 0u);           // masked
    EXPECT_EQ(out.pixels[8], 0xFFFFFFFFu);  // bottom row, x 0: white
    EXPECT_EQ(out.pixels[15], 0u);

    // 4 bits: two pixels a byte, high nibble first; 8 bits; 24 bits blue-green-red.
    ASSERT_TRUE(read(cursorFile({{2, 1, 0, 0, dib(2, 1, 4, {0x112233, 0x445566}, {0x10, 0, 0, 0}, {0, 0, 0, 0})}}), 2,
                     1, out, error))
        << error;
    // Byte 0x10 holds index 1 in its high nibble and 0 in its low one, so the second palette
    // colour comes first. The clear mask bits give alpha 0xFF.
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0xFF445566u, 0xFF112233u}));
    ASSERT_TRUE(
        read(cursorFile({{1, 1, 0, 0, dib(1, 1, 8, {0, 0, 0xABCDEF}, {2, 0, 0, 0}, {0, 0, 0, 0})}}), 1, 1, out, error))
        << error;
    EXPECT_EQ(out.pixels[0], 0xFFABCDEFu);
    ASSERT_TRUE(
        read(cursorFile({{1, 1, 0, 0, dib(1, 1, 24, {}, {0x33, 0x22, 0x11, 0}, {0, 0, 0, 0})}}), 1, 1, out, error))
        << error;
    EXPECT_EQ(out.pixels[0], 0xFF112233u);
}

std::vector<uint8_t> pngOf(int width, int height, uint32_t argb) {
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
    // On a little-endian machine a 0xAARRGGBB value lies in memory as blue, green, red, alpha,
    // which is the BGRA layout named here.
    return testsupport::encodePng(width, height, PNG_FORMAT_BGRA, pixels.data());
}

TEST(CursorFile, ReadsPngImages) {
    CursorImage out;
    std::string error;
    ASSERT_TRUE(read(cursorFile({{3, 3, 1, 1, pngOf(3, 3, 0xC0123456)}}), 3, 3, out, error)) << error;
    // The colour must come back as stored, not multiplied by its alpha of 0xC0.
    EXPECT_EQ(out.pixels, std::vector<uint32_t>(9, 0xC0123456u));
    EXPECT_EQ(out.hotspotX, 1);
}

TEST(CursorFile, ChoosesTheImageThatFitsTheWantedSize) {
    // The sizes are out of order, so taking the first or last image cannot pass every case. The
    // low byte of each colour spells the size of its image.
    const std::vector<uint8_t> file = cursorFile(
        {blobOf(solid(16, 16, 0xFF000016)), blobOf(solid(48, 48, 0xFF000048)), blobOf(solid(32, 32, 0xFF000032))});
    struct Case {
        int wanted;
        uint32_t colour;
    };
    // Size 24 lies 8 away from both 16 and 32 and takes the larger, so the image is shrunk.
    // Nothing covers 64, so the largest, 48, is enlarged.
    for (const Case& c : {Case{48, 0xFF000048}, Case{16, 0xFF000016}, Case{24, 0xFF000032}, Case{64, 0xFF000048}}) {
        CursorImage out;
        std::string error;
        ASSERT_TRUE(read(file, c.wanted, c.wanted, out, error)) << error;
        EXPECT_EQ(out.pixels.front(), c.colour) << c.wanted;
        EXPECT_EQ(out.width, c.wanted);
    }
}

TEST(CursorFile, RefusesBrokenFilesWithAReason) {
    const std::vector<uint8_t> good = writeCursorFile(solid(2, 2, 0xFFFFFFFF));
    // Overwrites bytes in a copy of the good file without changing its length. The entry starts at
    // 6, which puts the hotspot at 10, the data size at 14 and the data offset at 18. In the info
    // header the width is at 26, the doubled height at 30, the bit count at 36 and the compression
    // at 38.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
        return f;
    };
    // Image data starts at 22; its info header fields at 22 + offset.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"short header", {0, 0, 2, 0}},
        {"icon, not cursor", patched(2, {1, 0})},
        {"no images", patched(4, {0, 0})},
        {"more entries than bytes", patched(4, {0xFF, 0xFF})},
        {"offset past the end", patched(18, {0xFF, 0xFF, 0, 0})},
        {"size past the end", patched(14, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"offset near the top of the range", patched(14, {0x20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF})},
        {"info header too small", patched(22, {12, 0, 0, 0})},
        {"info header larger than image", patched(22, {0xFF, 0xFF, 0, 0})},
        {"zero width", patched(26, {0, 0, 0, 0})},
        {"width too large", patched(26, {0x2C, 0x01, 0, 0})},
        {"odd doubled height", patched(30, {3, 0, 0, 0})},
        {"negative height", patched(30, {0xFC, 0xFF, 0xFF, 0xFF})},
        {"16 bits per pixel", patched(36, {16, 0})},
        {"compressed", patched(38, {1, 0, 0, 0})},
        {"hotspot outside", patched(10, {2, 0})},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 70)},
        {"bad png", cursorFile({{2, 2, 0, 0, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4}}})},
        {"palette too large", cursorFile({{1, 1, 0, 0, dib(1, 1, 1, {0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0})}})},
        {"palette index outside", cursorFile({{1, 1, 0, 0, dib(1, 1, 8, {0x112233}, {5, 0, 0, 0}, {0, 0, 0, 0})}})},
        {"8 bits without mask", cursorFile({{1, 1, 0, 0, dib(1, 1, 8, {0x112233}, {0, 0, 0, 0}, {})}})},
    };
    // The offset near the top of the range guards against wrapping: 0xFFFFFFF0 + 0x20 is 0x10 in
    // 32 bits, which would look like a valid end. The hotspot case sets x to 2 in an image 2 wide,
    // where 1 is the last column.
    for (const auto& [name, file] : cases) {
        CursorImage out;
        std::string error;
        EXPECT_FALSE(read(file, 2, 2, out, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    CursorImage out;
    std::string error;
    // The file is good here; the wanted width of 0 alone must cause the refusal.
    EXPECT_FALSE(readCursorFile(good.data(), good.size(), 0, 48, out, error));
    EXPECT_FALSE(readCursorFile(nullptr, 0, 48, 48, out, error));
}

TEST(CursorFile, ShippedCursorAndSplashAreSound) {
    const std::string runDir = buildpaths::runDir();
    const std::string bytes = testsupport::readFile(runDir + "/store/cursor.cur");
    CursorImage cursor;
    std::string error;
    ASSERT_TRUE(readCursorFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 48, 48, cursor, error))
        << error;
    EXPECT_EQ(cursor.hotspotX, 3);
    EXPECT_EQ(cursor.hotspotY, 3);
    // Index 47 * 48 + 47 is the bottom right pixel, and the shift by 24 leaves its alpha.
    EXPECT_EQ(cursor.pixels[47 * 48 + 47] >> 24, 0u);                                  // clear corner
    EXPECT_EQ(cursor.pixels[cursor.hotspotY * 48 + cursor.hotspotX + 1] >> 24, 255u);  // the tip is drawn

    BitmapHandle splash = loadBitmapFile(runDir + "/store/back.bmp");
    // Stops the test on a failed load, before the handle is used. The size checks below do not
    // stop it, so the bitmap is still freed when one fails.
    ASSERT_NE(splash, nullptr) << lastError();
    EXPECT_EQ(bitmapSize(splash).width, 1280);
    EXPECT_EQ(bitmapSize(splash).height, 720);
    freeBitmap(splash);
}

}  // namespace
