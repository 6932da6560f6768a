#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kiln/src/resource/Image.h"

#include <png.h>

#include "kiln/src/app/ByteOrder.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/JpegEncode.h"
#include "tests/support/TestSupport.h"

using kiln::Image;
using kiln::ImageInput;
using kiln::JPGImage;
using kiln::PNGImage;
using resourcetest::CapturedOutput;
using testsupport::encodeJpeg;

namespace {

using resourcetest::Bytes;
using resourcetest::encodePng;

const char kPngFailure[] = "[FATAL_ERROR] PNGImage::PNGImage() PNG file '' loading error.\n";
const char kJpegFailure[] = "[FATAL_ERROR] JPGImage::JPGImage() Jpeg file '' loading error.\n";

void expectEmpty(const Image& image) {
    EXPECT_FALSE(image.isOk());
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getChannels(), 0);
    EXPECT_EQ(image.getFormat(), 0);
    EXPECT_EQ(image.getByteSize(), 0);
    EXPECT_EQ(image.getPixels(), nullptr);
}

Bytes pixelsOf(const Image& image) {
    return Bytes(image.getPixels(), image.getPixels() + image.getByteSize());
}

bool hasChunk(const Bytes& png, const char* type) {
    for (size_t at = 8; at + 8 <= png.size();) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return true;
        at += 12 + kiln::loadBE32(&png[at]);
    }
    return false;
}

Bytes readBytes(const std::string& path) {
    const std::string text = testsupport::readFile(path);
    return Bytes(text.begin(), text.end());
}

}  // namespace

TEST(PNGImage, RowsAreStoredBottomUp) {
    const Bytes top = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes bottom = {9, 10, 11, 12, 13, 14, 15, 16};
    Bytes pixels = top;
    pixels.insert(pixels.end(), bottom.begin(), bottom.end());
    const Bytes png = encodePng(2, 2, PNG_FORMAT_RGBA, pixels);

    ImageInput input(png.data(), png.size());
    PNGImage image(input);
    ASSERT_TRUE(image.isOk());
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getChannels(), 4);
    EXPECT_EQ(image.getFormat(), kiln::kImageRgba);
    ASSERT_EQ(image.getByteSize(), 16);
    EXPECT_EQ(Bytes(image.getPixels(), image.getPixels() + 8), bottom);
    EXPECT_EQ(Bytes(image.getPixels() + 8, image.getPixels() + 16), top);
    EXPECT_EQ(input.position, static_cast<int>(png.size()));
}

TEST(PNGImage, PalettesExpandToRgbOrRgba) {
    const Bytes indices = {0, 1, 2, 1, 0, 2};  // 3 x 2, top row first
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
    struct Case {
        png_uint_32 format;
        const Bytes& map;
        int channels;
        int format_out;
    };
    for (const Case& c : {Case{PNG_FORMAT_RGB_COLORMAP, rgb, 3, 3}, Case{PNG_FORMAT_RGBA_COLORMAP, rgba, 4, 4}}) {
        const Bytes png = encodePng(3, 2, c.format, indices, c.map, 3);
        ASSERT_TRUE(hasChunk(png, "PLTE"));
        PNGImage image(ImageInput(png.data(), png.size()));
        ASSERT_TRUE(image.isOk());
        EXPECT_EQ(image.getFormat(), c.format_out);
        EXPECT_EQ(image.getChannels(), c.channels);
        Bytes expected;  // bottom row first
        for (int row : {1, 0})
            for (int x = 0; x < 3; ++x) {
                const uint8_t* entry =
                    &c.map[static_cast<size_t>(indices[static_cast<size_t>(row) * 3 + static_cast<size_t>(x)]) *
                           static_cast<size_t>(c.channels)];
                expected.insert(expected.end(), entry, entry + c.channels);
            }
        EXPECT_EQ(pixelsOf(image), expected);
    }
}

// Every file of the PNG suite: the valid ones decode to the size and format
// their header and chunks call for, and each interlaced file to the same
// pixels as its plain twin; the broken ones ("x...") give empty images.
TEST(PNGImage, SuiteDecodesAndBrokenFilesAreRefused) {
    const std::filesystem::path folder = testsupport::testDataFolder() + "/pngsuite/png";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int valid = 0, broken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const Bytes png = readBytes(entry.path().string());
        CapturedOutput out;
        PNGImage image(ImageInput(png.data(), png.size()));
        if (name[0] == 'x') {
            ++broken;
            expectEmpty(image);
            EXPECT_EQ(out.text(), kPngFailure);
            continue;
        }
        ++valid;
        ASSERT_TRUE(image.isOk());
        EXPECT_EQ(out.count("[FATAL_ERROR]"), 0);
        const int colorType = png[25];
        const bool transparency = hasChunk(png, "tRNS");
        const int format = colorType == 0   ? (transparency ? 2 : 1)
                           : colorType == 4 ? 2
                           : colorType == 6 ? 4
                                            : (transparency ? 4 : 3);
        EXPECT_EQ(image.getWidth(), static_cast<int>(kiln::loadBE32(&png[16])));
        EXPECT_EQ(image.getHeight(), static_cast<int>(kiln::loadBE32(&png[20])));
        EXPECT_EQ(image.getFormat(), format);
        EXPECT_EQ(image.getChannels(), format);
        EXPECT_EQ(image.getByteSize(), image.getWidth() * image.getHeight() * format);

        if (name.compare(0, 4, "basi") == 0) {
            const Bytes plain = readBytes((folder / ("basn" + name.substr(4))).string());
            PNGImage twin(ImageInput(plain.data(), plain.size()));
            EXPECT_EQ(pixelsOf(image), pixelsOf(twin));
        }
    }
    EXPECT_GT(valid, 150);
    EXPECT_EQ(broken, 14);
}

TEST(PNGImage, TruncatedDataGivesAnEmptyImage) {
    const Bytes png = readBytes(testsupport::testDataFolder() + "/pngsuite/png/basn6a08.png");
    ASSERT_GT(png.size(), 100u);
    for (size_t keep : {size_t{0}, size_t{8}, size_t{30}, png.size() / 2, png.size() - 12, png.size() - 1}) {
        SCOPED_TRACE(keep);
        CapturedOutput out;
        ImageInput input(png.data(), keep);
        PNGImage image(input);
        expectEmpty(image);
        EXPECT_EQ(out.text(), kPngFailure);
        EXPECT_LE(input.position, input.count);
    }
}

TEST(JPGImage, GreyAndColourKeepTheirChannelsBottomUp) {
    // 16 x 16: the top half white, the bottom half black.
    struct Case {
        J_COLOR_SPACE space;
        int components;
        int format;
    };
    for (const Case& c : {Case{JCS_GRAYSCALE, 1, 1}, Case{JCS_RGB, 3, 3}}) {
        SCOPED_TRACE(c.components);
        Bytes pixels(16 * 16 * static_cast<size_t>(c.components), 0);
        std::fill(pixels.begin(), pixels.begin() + static_cast<long>(pixels.size() / 2), 255);
        const Bytes jpeg = encodeJpeg(16, 16, c.space, c.components, pixels);
        CapturedOutput out;
        JPGImage image(ImageInput(jpeg.data(), jpeg.size()));
        ASSERT_TRUE(image.isOk());
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(image.getWidth(), 16);
        EXPECT_EQ(image.getHeight(), 16);
        EXPECT_EQ(image.getChannels(), c.components);
        EXPECT_EQ(image.getFormat(), c.format);
        ASSERT_EQ(image.getByteSize(), 16 * 16 * c.components);
        EXPECT_LT(image.getPixels()[0], 16);                         // bottom row first: black
        EXPECT_GT(image.getPixels()[image.getByteSize() - 1], 239);  // top row last: white
    }
}

TEST(JPGImage, TruncatedBrokenOrCmykDataGivesAnEmptyImage) {
    Bytes pixels(32 * 32 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    const Bytes jpeg = encodeJpeg(32, 32, JCS_RGB, 3, pixels);
    Bytes flipped = jpeg;
    flipped[1] ^= 0xFF;  // no start-of-image marker
    const Bytes cmyk = encodeJpeg(8, 8, JCS_CMYK, 4, Bytes(8 * 8 * 4, 100));
    const Bytes cases[] = {
        Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)),  // ends inside the scan
        Bytes(jpeg.begin(), jpeg.begin() + 20),                                  // ends inside the header
        Bytes(jpeg.end() - 2, jpeg.end()),
        Bytes{},
        flipped,
        cmyk,
    };
    for (const Bytes& data : cases) {
        SCOPED_TRACE(data.size());
        CapturedOutput out;
        JPGImage image(ImageInput(data.data(), data.size()));
        expectEmpty(image);
        EXPECT_EQ(out.count(kJpegFailure), 1) << out.text();
    }
}

// The texture loader's reader: every colour file of the PNG suite gives the
// texels its decoded picture makes (0xAARRGGBB, opaque without alpha, top
// row first) into rows of the pitch asked for; grey files are asked about
// but not read; broken and cut files are refused with the picture's error
// line (a grey one from its header, before its broken data is read).
TEST(PNGTexels, SuiteFilesGiveTheirPicturesTexels) {
    const std::filesystem::path folder = testsupport::testDataFolder() + "/pngsuite/png";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const Bytes cut = readBytes((folder / "basn6a08.png").string());
    std::vector<std::pair<std::string, Bytes>> files = {{"cut", Bytes(cut.begin(), cut.begin() + cut.size() / 2)}};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), readBytes(entry.path().string()));
    for (const auto& [name, png] : files) {
        SCOPED_TRACE(name);
        PNGImage picture(ImageInput(png.data(), png.size()));
        const bool colour = picture.getFormat() == kiln::kImageRgb || picture.getFormat() == kiln::kImageRgba;
        constexpr size_t kSpare = 3;  // texels past each row, left as they were
        std::vector<uint32_t> texels;
        size_t pitch = 0;
        int askedFormat = kiln::kImageNone;
        CapturedOutput out;
        ImageInput input(png.data(), png.size());
        const bool read = kiln::readPngTexels(input, [&](int width, int height, int format) {
            askedFormat = format;
            pitch = static_cast<size_t>(width) + kSpare;
            texels.assign(pitch * static_cast<size_t>(height), 0x5A5A5A5Au);
            return kiln::TexelRows{reinterpret_cast<uint8_t*>(texels.data()), pitch * 4};
        });
        EXPECT_EQ(read, colour);
        if (!picture.isOk()) {
            // A grey file is refused from its header, before its broken data.
            const bool grey = askedFormat == kiln::kImageGrey || askedFormat == kiln::kImageGreyAlpha;
            EXPECT_EQ(out.text(), grey ? "" : kPngFailure);
            continue;
        }
        EXPECT_EQ(out.count("[FATAL_ERROR]"), 0);
        EXPECT_EQ(askedFormat, picture.getFormat());
        if (!colour) continue;
        const int w = picture.getWidth(), h = picture.getHeight(), channels = picture.getChannels();
        for (int y = 0; y < h; ++y) {
            const uint8_t* row =
                picture.getPixels() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * channels;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * channels;
                const uint32_t alpha = channels == 4 ? p[3] : 0xFFu;
                const uint32_t want = alpha << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                ASSERT_EQ(texels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)], want) << x << "," << y;
            }
            for (size_t k = static_cast<size_t>(w); k < pitch; ++k)
                ASSERT_EQ(texels[static_cast<size_t>(y) * pitch + k], 0x5A5A5A5Au);
        }
    }
}
