// Decoding pictures ahead: a picture decoded on a worker holds the texels
// the main thread's read would have written; what cannot be read comes back
// empty (the step then reads the file itself); keys are started once, taken
// once, and the oldest give way to new ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/src/resource/DecodeAhead.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using kiln::DecodeAhead;
using kiln::DecodedPicture;
using resourcetest::Bytes;
using resourcetest::encodePng;
using testsupport::TempDir;
using testsupport::writeFile;

void writeBytes(const std::string& path, const Bytes& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Distinct pixels, `channels` bytes each.
Bytes rampPixels(int width, int height, int channels) {
    Bytes pixels(static_cast<size_t>(width) * height * channels);
    // 37 is odd, so the byte values repeat only after 256 steps. The largest picture here has 5 ×
    // 3 × 4 = 60 bytes, all different, and a misplaced texel cannot go unnoticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    return pixels;
}

// The texels readPngTexels writes for the file's bytes.
std::vector<uint8_t> readOnTheMainThread(const Bytes& file, int* width, int* height) {
    std::vector<uint8_t> texels;
    kiln::ImageInput input(file.data(), file.size());
    const bool read = kiln::readPngTexels(input, [&](int w, int h, int) -> kiln::TexelRows {
        *width = w;
        *height = h;
        // The buffer gets its full size before its address is handed out; resizing it later would
        // leave the reader writing through a stale pointer.
        texels.assign(static_cast<size_t>(w) * h * 4, 0);
        return {texels.data(), static_cast<size_t>(w) * 4};
    });
    EXPECT_TRUE(read);
    return texels;
}

TEST(DecodeAhead, APictureHoldsTheTexelsTheMainThreadWouldHaveRead) {
    TempDir dir;
    struct Case {
        const char* name;
        png_uint_32 format;
        int channels;
        int imageFormat;
    } cases[] = {{"rgba.png", PNG_FORMAT_RGBA, 4, kiln::kImageRgba}, {"rgb.png", PNG_FORMAT_RGB, 3, kiln::kImageRgb}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodePng(5, 3, c.format, rampPixels(5, 3, c.channels));
        writeBytes(dir.file(c.name), file);
        int width = 0, height = 0;
        const std::vector<uint8_t> expected = readOnTheMainThread(file, &width, &height);

        DecodeAhead ahead(2);
        ASSERT_TRUE(ahead.start(c.name, dir.file(c.name)));
        // Taken right after the start, so take() has to wait for a decode still under way and not
        // answer null.
        const auto picture = ahead.take(c.name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 5);
        EXPECT_EQ(picture->height, 3);
        // The format still tells what the file held, although the texels are four bytes wide in
        // both cases.
        EXPECT_EQ(picture->format, c.imageFormat);
        EXPECT_EQ(picture->texels, expected);

        // Copied into rows of a wider pitch, as a texture's staging level has.
        std::vector<uint8_t> staged(static_cast<size_t>(8) * 4 * 3, 0xEE);
        EXPECT_EQ(picture->copyInto([&](int, int, int) -> kiln::TexelRows {
            return {staged.data(), 8 * 4};
        }),
                  kiln::PngTexelRead::kDone);
        // For y = 1, picture bytes 20 to 39 must land at 32 to 51 of the staging buffer, and byte
        // 52 must still be filler.
        for (int y = 0; y < 3; ++y) {
            EXPECT_TRUE(
                std::equal(expected.begin() + y * 20, expected.begin() + (y + 1) * 20, staged.begin() + y * 32));
            EXPECT_EQ(staged[static_cast<size_t>(y) * 32 + 20], 0xEE);  // past the row: untouched
        }
        // Empty rows from the callback mean there is nowhere to write, and the copy reports that
        // it stopped.
        EXPECT_EQ(picture->copyInto([](int, int, int) { return kiln::TexelRows{}; }), kiln::PngTexelRead::kStopped);
    }
}

TEST(DecodeAhead, WhatCannotBeReadComesBackEmptyAndSilent) {
    TempDir dir;
    const Bytes whole = encodePng(4, 4, PNG_FORMAT_RGBA, rampPixels(4, 4, 4));
    // Half a file begins like a real PNG and then ends early, unlike the text file, which fails
    // from its first bytes.
    writeBytes(dir.file("cut.png"), Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    writeFile(dir.file("text.png"), "not a picture");
    writeFile(dir.file("empty.png"), "");
    // A valid PNG, but of a layout the decoder does not take, so it comes back empty like the
    // damaged ones.
    writeBytes(dir.file("grey.png"), encodePng(4, 4, PNG_FORMAT_GRAY, rampPixels(4, 4, 1)));
    resourcetest::CapturedOutput output;
    DecodeAhead ahead(1);
    for (const char* name : {"cut.png", "text.png", "empty.png", "grey.png", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kiln::decodePngFile(dir.file(name)), nullptr);
        // start() accepts a path even when the file is missing or unreadable; the failure only
        // shows as a null from take().
        ASSERT_TRUE(ahead.start(name, dir.file(name)));
        EXPECT_EQ(ahead.take(name), nullptr);
    }
    // The log is the main thread's: the worker wrote nothing to it.
    EXPECT_EQ(output.text().find("PNGImage"), std::string::npos) << output.text();
}

TEST(DecodeAhead, KeysAreStartedOnceTakenOnceAndTheOldestGiveWay) {
    TempDir dir;
    writeBytes(dir.file("a.png"), encodePng(2, 2, PNG_FORMAT_RGBA, rampPixels(2, 2, 4)));
    DecodeAhead ahead(1);
    EXPECT_EQ(ahead.take("never started"), nullptr);
    EXPECT_TRUE(ahead.start("a", dir.file("a.png")));
    // The key is still held from the line before, so the second start is refused, whether or not
    // its decode has finished.
    EXPECT_FALSE(ahead.start("a", dir.file("a.png")));
    EXPECT_TRUE(ahead.pending("a"));
    EXPECT_NE(ahead.take("a"), nullptr);
    EXPECT_FALSE(ahead.pending("a"));
    // The first take removed the entry, so a key yields its picture once.
    EXPECT_EQ(ahead.take("a"), nullptr);

    std::vector<std::string> keys;
    // The bound is inclusive, so one key more than kMaxPending is started. No start is refused for
    // lack of room; the last one pushes out "k0", and the count stays at the limit.
    for (size_t i = 0; i <= DecodeAhead::kMaxPending; ++i) {
        keys.push_back("k" + std::to_string(i));
        EXPECT_TRUE(ahead.start(keys.back(), dir.file("a.png")));
    }
    EXPECT_EQ(ahead.pendingCount(), DecodeAhead::kMaxPending);
    EXPECT_FALSE(ahead.pending(keys.front()));
    EXPECT_TRUE(ahead.pending(keys.back()));
    EXPECT_NE(ahead.take(keys.back()), nullptr);
    ahead.clear();
    EXPECT_EQ(ahead.pendingCount(), 0u);
    // "k1" was not among the keys pushed out or taken, so its null here is the work of clear().
    EXPECT_EQ(ahead.take(keys[1]), nullptr);
}

}  // namespace
