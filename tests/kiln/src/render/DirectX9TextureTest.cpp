// Textures on the null device: what each loader makes of PNG, JPEG, raw
// rows and DDS files (sizes, levels, texels, refusals), binding, render
// targets and their registry, and the deferred release.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/resource/DecodeAhead.h"
#include "kiln/src/resource/ResourceData.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/kiln/src/render/TextureFixtures.h"
#include "tests/support/JpegEncode.h"
#include "tests/support/TestSupport.h"

using namespace kiln;
using rendertest::Bytes;
using rendertest::DdsLayout;
using rendertest::DeviceRenderer;
using rendertest::makeDds;
using testing::Contains;
using testing::HasSubstr;
using testsupport::CapturedOutput;

namespace {

// A picture whose pixels tell where they come from: red x, green y, blue the high bits.
uint32_t coordinates(int x, int y) {
    // Coordinates above 255 need the blue byte, its low nibble for x and its high nibble for y.
    // Pixel (299, 0) has x = 0x12B, so red is 0x2B, blue is 0x01 and the word is 0xFF2B0001;
    // without blue it would look like pixel (43, 0).
    return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
           static_cast<uint32_t>((x >> 8) | (y >> 8) << 4);
}

// One mid-grey component per pixel, encoded at quality 75. The picture is well formed, so a loader
// that turns it down does so for its pixel format and not for damaged data.
Bytes encodeGreyJpeg(int width, int height) {
    return testsupport::encodeJpeg(width, height, JCS_GRAYSCALE, 1, Bytes(static_cast<size_t>(width) * height, 128),
                                   75);
}

// Each test gets a fresh object, and with it a new null device and a renderer that installs itself
// as the current one; limits and flags set on the renderer therefore end with the test. The
// helpers load through the texture classes and then read back what the device holds, or which
// creations it logged.
class TextureTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone but before the renderer member is destroyed.
    // Textures still listed are thus deleted while their device exists, and the hook, whose
    // lambdas capture local counters by reference, is dropped before anything can call it again.
    void TearDown() override {
        deleteAllDeferred();
        setTextureMemoryProblemHook({});
    }

    d3d9::NullDevice& dev() { return *renderer_.nullDevice(); }

    // The texel words of a level of the texture's 2D device texture.
    std::vector<uint32_t> texels(Texture& t, uint32_t level, uint32_t* width = nullptr) {
        // The cast is unchecked, so the texture must be a flat one, not a cube or volume. A
        // missing handle, a missing level or a refused lock gives an empty vector and leaves the
        // caller's width untouched, which is why callers check the size before indexing.
        auto* handle = static_cast<d3d9::Texture*>(t.getHandle());
        std::vector<uint32_t> out;
        if (!handle) return out;
        d3d9::Surface* s = nullptr;
        if (handle->getSurfaceLevel(level, &s) != d3d9::Result::Ok) return out;
        d3d9::LockedRect r;
        if (handle->lockRect(level, &r, nullptr, d3d9::LockFlag::ReadOnly) != d3d9::Result::Ok) return out;
        for (uint32_t y = 0; y < s->height(); ++y) {
            // The pitch counts bytes, so the row address is worked out on a byte pointer before
            // the cast to 32-bit words. Only the level's width is copied from a row, which puts
            // texel (x, y) at y * width + x in the result whatever the pitch.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.bits) + y * r.pitch);
            out.insert(out.end(), row, row + s->width());
        }
        EXPECT_EQ(handle->unlockRect(level), d3d9::Result::Ok);
        if (width) *width = s->width();
        return out;
    }

    // The bytes of a level as the device holds them.
    std::vector<uint8_t> levelBytes(Texture& t, uint32_t level, int* pitch) {
        // Meant for block-compressed levels, where single texels cannot be addressed. The caller's
        // pitch is written only on success, so callers start it at 0.
        auto* handle = static_cast<d3d9::Texture*>(t.getHandle());
        d3d9::LockedRect r;
        std::vector<uint8_t> out;
        if (!handle || handle->lockRect(level, &r, nullptr, d3d9::LockFlag::ReadOnly) != d3d9::Result::Ok) return out;
        d3d9::Surface* s = nullptr;
        EXPECT_EQ(handle->getSurfaceLevel(level, &s), d3d9::Result::Ok);
        if (!s) return out;
        // A compressed row covers four lines of pixels, rounded up: height 64 gives 16 rows, and
        // height 2 still gives one. The copy takes whole pitches, padding included, so tests can
        // look at the bytes beyond the picture too.
        const size_t rows = (s->height() + 3) / 4;
        const auto* bytes = static_cast<const uint8_t*>(r.bits);
        out.assign(bytes, bytes + rows * r.pitch);
        *pitch = r.pitch;
        EXPECT_EQ(handle->unlockRect(level), d3d9::Result::Ok);
        return out;
    }

    // Filters the device's call log, which grows until clearCalls(). Tests clear it before the
    // load they want to judge, or earlier creations would be counted as well.
    std::vector<std::string> creations() {
        std::vector<std::string> out;
        for (const std::string& c : dev().calls())
            if (c.rfind("create", 0) == 0 && c.find(" failed:") == std::string::npos) out.push_back(c);
        return out;
    }

    // Passes 0 for both sizes, so width and height have to come from the picture. A refusal
    // becomes a null pointer; noMipmaps 1 asks for a single level and 0 for a mipmapped texture.
    std::unique_ptr<Texture> loadPng(const Bytes& png, int noMipmaps) {
        auto t = std::make_unique<DirectX9Texture>();
        ImageInput input(png.data(), png.size());
        if (!t->LoadTexture2D(0, 0, "png", input, noMipmaps, kFormatUnspecified)) return nullptr;
        return t;
    }

    // The counterpart of loadPng for the DDS reader. Mipmaps are wanted unless the caller says
    // otherwise, so how many levels result depends on the file and on the renderer's autoMipmaps
    // answer.
    std::unique_ptr<Texture> loadDds(const Bytes& dds, int noMipmaps = 0) {
        auto t = std::make_unique<DirectX9Texture>();
        ImageInput input(dds.data(), dds.size());
        if (!t->loadDds(0, 0, "dds", input, noMipmaps, kFormatUnspecified)) return nullptr;
        return t;
    }

    // A member, so it outlives every texture a test body holds in a local; those can still give up
    // their device textures when they are destroyed.
    DeviceRenderer renderer_;
};

}  // namespace

TEST_F(TextureTest, PicturesGetTheirChainWhenMipmappedAndOneLevelOtherwise) {
    // The width is above 255, so the blue bits count, and neither side is a power of two: a PNG
    // keeps its own size on the device, where a DDS picture is padded.
    const Bytes png = rendertest::encodePng(300, 200, 3, coordinates);

    // Plain: one level holding the picture top row first.
    auto plain = loadPng(png, 1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 300u);
    EXPECT_EQ(plain->height, 200u);
    EXPECT_EQ(plain->kind, kTexture2D);
    EXPECT_THAT(creations(), testing::ElementsAre("createTexture 300x200 levels=1 usage=0x0 format=21 pool=1"));
    uint32_t w = 0;
    std::vector<uint32_t> level0 = texels(*plain, 0, &w);
    ASSERT_EQ(level0.size(), 300u * 200u);
    EXPECT_EQ(level0[0], coordinates(0, 0));
    EXPECT_EQ(level0[299], coordinates(299, 0));
    // Pixel 5 of the last row. Together with the two ends of row 0 this fixes the order of rows
    // and columns; a picture stored bottom row first would have it at index 5.
    EXPECT_EQ(level0[199 * 300 + 5], coordinates(5, 199));

    // Mipmapped on a plain device: the whole chain, each level sampling every
    // (2^i)-th pixel; level 1 (150 × 100) takes pixels 2k of rows 2j + 1.
    dev().clearCalls();
    auto mipmapped = loadPng(png, 0);
    ASSERT_TRUE(mipmapped);
    // Halving 300 and rounding down gives 300, 150, 75, 37, 18, 9, 4, 2, 1, which is nine levels.
    // The height gets to 1 one step earlier and stays there.
    EXPECT_EQ(static_cast<DirectX9Texture&>(*mipmapped).getLevelCount(), 9);
    std::vector<uint32_t> level1 = texels(*mipmapped, 1, &w);
    ASSERT_EQ(w, 150u);
    ASSERT_EQ(level1.size(), 150u * 100u);
    EXPECT_EQ(level1[0], coordinates(0, 1));
    // Texel (7, 10) of level 1 comes from x = 2 * 7 = 14 and y = 2 * 10 + 1 = 21. The value must
    // match exactly, so a filter that averaged neighbours would fail here.
    EXPECT_EQ(level1[10 * 150 + 7], coordinates(14, 21));
    std::vector<uint32_t> last = texels(*mipmapped, 8, &w);
    ASSERT_EQ(last.size(), 1u);

    // On an extended device a mipmapped picture lets the device make its
    // levels; both kinds live in the default pool with dynamic usage.
    renderer_.deviceEx = true;
    dev().clearCalls();
    ASSERT_TRUE(loadPng(png, 0));
    ASSERT_TRUE(loadPng(png, 1));
    // Usage 0x600 is the dynamic bit 0x200 plus 0x400, which has the device make the levels; the
    // plain picture has 0x200 alone. Both ask for one level, so the level count does not tell them
    // apart. The textures are gone by now, but the log keeps their creation.
    EXPECT_THAT(creations(), testing::ElementsAre("createTexture 300x200 levels=1 usage=0x600 format=21 pool=0",
                                                  "createTexture 300x200 levels=1 usage=0x200 format=21 pool=0"));
}

TEST_F(TextureTest, PictureAlphaAndRefusedPictures) {
    // Only pixel (1, 0) is half transparent. Its word must come back unchanged, so colour is
    // neither multiplied by alpha nor reordered.
    auto t = loadPng(
        rendertest::encodePng(2, 2, 4, [](int x, int y) { return x == 1 && y == 0 ? 0x80112233u : 0xFF000000u; }), 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(texels(*t, 0)[1], 0x80112233u);

    // Grey pictures and bytes that decode to nothing are refused without a device texture.
    dev().clearCalls();
    CapturedOutput out;
    EXPECT_FALSE(loadPng(encodeGreyJpeg(8, 8), 1));
    const Bytes junk = {'x', 'y', 'z', 0, 1, 2};
    EXPECT_FALSE(loadPng(junk, 1));
    EXPECT_TRUE(out.contains("DirectX9Texture::LoadTexture2D() Image format '1' not supported"));
    EXPECT_TRUE(out.contains("DirectX9Texture::LoadTexture2D() Image format '0' not supported"));
    // An empty log shows that the format is judged before the device is asked for a texture, so a
    // refused picture leaves nothing to release.
    EXPECT_TRUE(creations().empty());

    // The factory hands back nothing when the loader fails.
    EXPECT_EQ(loadTextureFromImageData(0, 0, junk.data(), static_cast<int>(junk.size())), nullptr);
    EXPECT_EQ(loadTextureFromImageData(0, 0, nullptr, 0), nullptr);
}

TEST_F(TextureTest, RawRowsKeepTheirOrderAndFormat) {
    DirectX9Texture t;
    // Two pixels of three bytes in each of two rows, with no padding between rows. The first pixel
    // 10, 20, 30 becomes 0xFF0A141E: red comes first in memory, and alpha is full when no alpha
    // picture is given.
    const uint8_t rgb[2 * 3 * 2] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // The alpha picture has three bytes per pixel as well, and the middle one is used: 7, 8, 9 and
    // 10 turn up as the top bytes 07, 08, 09 and 0A below.
    const uint8_t alpha[2 * 3 * 2] = {0, 7, 0, 0, 8, 0, 0, 9, 0, 0, 10, 0};
    ASSERT_TRUE(t.LoadTexture2D(2, 2, kRawRgb, rgb, 0, nullptr));
    EXPECT_THAT(texels(t, 0), testing::ElementsAre(0xFF0A141Eu, 0xFF28323Cu, 0xFF46505Au, 0xFF646E78u));
    ASSERT_TRUE(t.LoadTexture2D(2, 2, kRawRgb, rgb, kAlphaFromPixels, alpha));
    EXPECT_THAT(texels(t, 0), testing::ElementsAre(0x070A141Eu, 0x0828323Cu, 0x0946505Au, 0x0A646E78u));
    // With four bytes per pixel the last is alpha, so 1, 2, 3, 4 becomes 0x04010203.
    const uint8_t rgba[4] = {1, 2, 3, 4};
    ASSERT_TRUE(t.LoadTexture2D(1, 1, kRawRgba, rgba, 0, nullptr));
    EXPECT_THAT(texels(t, 0), testing::ElementsAre(0x04010203u));
    // Alpha-only rows give white texels with the byte as their alpha, so what is drawn with them
    // can take its colour from elsewhere.
    const uint8_t a8[2] = {0x00, 0xC0};
    ASSERT_TRUE(t.LoadTexture2D(2, 1, kRawAlpha, a8, 0, nullptr));
    EXPECT_THAT(texels(t, 0), testing::ElementsAre(0x00FFFFFFu, 0xC0FFFFFFu));
    CapturedOutput out;
    EXPECT_FALSE(t.LoadTexture2D(2, 1, 5, a8, 0, nullptr));
    EXPECT_TRUE(out.contains("Image format '5' not supported"));

    // Same size: the device texture is reused; a new size replaces it.
    // A mipmapped texture lets the device make its levels.
    dev().clearCalls();
    // The 2 x 1 device texture made before the refused format 5 is still in place, so this load
    // creates nothing. The single creation expected below belongs to the 1 x 1 load.
    ASSERT_TRUE(t.LoadTexture2D(2, 1, kRawAlpha, a8, 0, nullptr));
    t.mipmapped = 1;
    ASSERT_TRUE(t.LoadTexture2D(1, 1, kRawRgba, rgba, 0, nullptr));
    EXPECT_THAT(creations(), testing::ElementsAre("createTexture 1x1 levels=1 usage=0x400 format=21 pool=1"));
}

TEST_F(TextureTest, DdsPicturesArePaddedToPowersOfTwo) {
    // 100 × 60 DXT5, one level: a 128 × 64 device texture, pads 28 and 4.
    const Bytes file = makeDds({.width = 100, .height = 60, .mips = 1, .fourCC = "DXT5"});
    auto t = loadDds(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 100u);
    EXPECT_EQ(t->height, 60u);
    EXPECT_EQ(t->padX, 28);
    EXPECT_EQ(t->padY, 4);
    EXPECT_EQ(t->reductionFactor, 0.0f);
    // The format number is the four characters DXT5 read as a little-endian word: 0x35545844 is
    // 894720068.
    EXPECT_THAT(creations(), Contains(HasSubstr("createTexture 128x64 levels=1 usage=0x0 format=894720068 pool=1")));
    // 25 blocks of 16 bytes a row from the file, the rest of the pitch and the last block rows zero.
    int pitch = 0;
    const std::vector<uint8_t> bytes = levelBytes(*t, 0, &pitch);
    // The padded width of 128 makes 32 blocks of 16 bytes, 512 bytes a row, while the file's rows
    // have 25 blocks, 400 bytes. Rows must therefore be copied one by one; a single copy of the
    // whole level would shift each row after the first.
    ASSERT_EQ(pitch, 32 * 16);
    ASSERT_EQ(bytes.size(), 16u * pitch);
    const size_t rowBytes = 25 * 16;
    // File data begin at byte 128, after the 4 bytes of the magic and the 124 of the header.
    EXPECT_EQ(std::memcmp(bytes.data(), file.data() + 128, rowBytes), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + pitch, file.data() + 128 + rowBytes, rowBytes), 0);
    EXPECT_EQ(bytes[rowBytes], 0);
    // A height of 60 fills block rows 0 to 14, so row 15 is padding. The next check takes row 14,
    // the last one with data, at 14 * 512 in the level and 14 * 400 in the file's data.
    EXPECT_EQ(bytes[15 * pitch], 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 14 * pitch, file.data() + 128 + 14 * rowBytes, rowBytes), 0);
}

TEST_F(TextureTest, DdsPicturesTooLargeForTheDeviceStartAtALowerLevel) {
    // The device takes 64 × 64: a 128 × 128 DXT1 file with two levels skips
    // the first and reads the second (its data follow the first's 8192 bytes).
    renderer_.maxTextureWidth = renderer_.maxTextureHeight = 64;
    const Bytes file = makeDds({.width = 128, .height = 128, .mips = 2, .fourCC = "DXT1"});
    CapturedOutput out;
    auto t = loadDds(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 64u);
    // One skipped level halves each side, hence 2; a picture loaded at its full size reports 0,
    // not 1. Width and height give the reduced size.
    EXPECT_EQ(t->reductionFactor, 2.0f);
    EXPECT_TRUE(out.contains("corrected texture size, skip 1 level surface, now size is 64x64"));
    int pitch = 0;
    const std::vector<uint8_t> bytes = levelBytes(*t, 0, &pitch);
    ASSERT_EQ(pitch, 16 * 8);
    // The level is 16 block rows of 128 bytes, 2048 in all, with no padding because 64 is already
    // a power of two. The comparison so covers the file's whole second level.
    EXPECT_EQ(std::memcmp(bytes.data(), file.data() + 128 + 8192, bytes.size()), 0);

    // With one level in the file there is nothing to read at the second: refused.
    EXPECT_FALSE(loadDds(makeDds({.width = 128, .height = 128, .mips = 1, .fourCC = "DXT1"})));
}

TEST_F(TextureTest, DdsLevelsFollowTheMipmapWish) {
    // Five levels are the full chain for 16 x 8: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The file
    // thus has one more level than the loader will take.
    const Bytes file = makeDds({.width = 16, .height = 8, .mips = 5, .fourCC = "DXT3"});
    struct Case {
        int noMipmaps;
        bool autoMipmaps;
        const char* creation;
    };
    const Case cases[] = {
        {0, false, "createTexture 16x8 levels=4 usage=0x0"},   // at most four of the file's levels
        {1, false, "createTexture 16x8 levels=1 usage=0x0"},   // a plain texture keeps one
        {0, true, "createTexture 16x8 levels=1 usage=0x400"},  // the device makes the levels
        {1, true, "createTexture 16x8 levels=1 usage=0x0"},    // ... only for a mipmapped one
    };
    for (const Case& c : cases) {
        renderer_.autoMipmaps = c.autoMipmaps;
        dev().clearCalls();
        auto t = loadDds(file, c.noMipmaps);
        ASSERT_TRUE(t);
        ASSERT_EQ(creations().size(), 1u);
        EXPECT_THAT(creations()[0], HasSubstr(c.creation)) << c.noMipmaps << c.autoMipmaps;
    }
    // Level 2 (4 × 2) holds the file's third level.
    renderer_.autoMipmaps = false;
    // Needs the device's own level making switched off, as the last case left it on; with it on,
    // the texture would have one level and there would be no level 2 to read.
    auto t = loadDds(file);
    int pitch = 0;
    const std::vector<uint8_t> level2 = levelBytes(*t, 2, &pitch);
    ASSERT_EQ(level2.size(), 16u);
    // Level 0 is 4 x 2 blocks and level 1 is 2 x 1, each block 16 bytes, so the third level starts
    // 128 + 32 bytes into the data. Its 4 x 2 pixels fill only half a block but still take all 16
    // bytes.
    EXPECT_EQ(std::memcmp(level2.data(), file.data() + 128 + 8 * 16 + 2 * 16, 16), 0);
}

TEST_F(TextureTest, BrokenOrForeignDdsFilesAreRefusedAtOnce) {
    int memoryProblems = 0;
    // Counts calls of the out-of-memory hook. A bad file has to fail without any, since a memory
    // problem leads to further attempts that could not help here.
    setTextureMemoryProblemHook([&] { ++memoryProblems; });
    struct Case {
        const char* what;
        Bytes bytes;
        const char* line;
    };
    DdsLayout wrongMagic;
    // Changes only the first character of the magic, from D to E; the rest of the layout stays as
    // it was, so the magic alone causes the refusal.
    wrongMagic.magic = 0x20534444 + 1;
    // Each row has one defect and a part of the line it must log. In the row with nine levels, a 4
    // x 4 picture can have only three: 4, 2 and 1.
    const Case cases[] = {
        {"short data", makeDds({.width = 64, .height = 64, .mips = 3, .fourCC = "DXT5"}, 1), "DDS data too short"},
        {"short header", makeDds({}, makeDds({}).size() - 100), "DDS data too short"},
        {"wrong magic", makeDds(wrongMagic), "Not a DDS file"},
        {"unknown format", makeDds({.fourCC = "BC5U"}), "Unsupported DDS format 'BC5U'"},
        {"zero size", makeDds({.width = 0}), "unusable size"},
        {"more levels than the chain", makeDds({.width = 4, .height = 4, .mips = 9}), "claims 9 levels"},
        {"a cube picture", makeDds({.width = 4, .height = 4, .cube = true}), "not a flat texture"},
    };
    for (const Case& c : cases) {
        dev().clearCalls();
        CapturedOutput out;
        EXPECT_EQ(loadTextureFromDdsData(0, 0, c.bytes.data(), static_cast<int>(c.bytes.size())), nullptr) << c.what;
        EXPECT_TRUE(out.contains(c.line)) << c.what << ": " << out.text();
        EXPECT_TRUE(creations().empty()) << c.what;
    }
    EXPECT_EQ(memoryProblems, 0);
}

TEST_F(TextureTest, DdsCreationRetriesWhileDeviceMemoryRunsOut) {
    int memoryProblems = 0;
    setTextureMemoryProblemHook([&] { ++memoryProblems; });
    const Bytes file = makeDds({.width = 8, .height = 8, .mips = 1, .fourCC = "DXT1"});
    renderer_.script()->failingCreations = 2;
    EXPECT_TRUE(loadDds(file));
    // Attempts that the script fails are in this count too: two failures and the success make
    // three. The hook runs once per failure, so it counts two.
    EXPECT_EQ(creations().size(), 3u);
    EXPECT_EQ(memoryProblems, 2);

    // After the 51st failure the load gives up.
    dev().clearCalls();
    memoryProblems = 0;
    // More failures than the loader will sit through, so it is the loader's own limit that ends
    // the attempts and not the script running out.
    renderer_.script()->failingCreations = 100;
    EXPECT_FALSE(loadDds(file));
    EXPECT_EQ(creations().size(), 51u);
    EXPECT_EQ(memoryProblems, 51);
    renderer_.script()->failingCreations = 0;
}

TEST_F(TextureTest, CubeAndVolumeFilesFillEveryFaceAndSlice) {
    // Cube: 8 × 8 DXT1 with two levels, stored face after face.
    const DdsLayout cubeLayout{.width = 8, .height = 8, .mips = 2, .fourCC = "DXT1", .cube = true};
    const Bytes cubeFile = makeDds(cubeLayout);
    // Gets a copy of the bytes, because the original is compared with the device's contents below
    // and used again for the refusals.
    ResourceData cubeData("sky.dds", Bytes(cubeFile), kContentDds);
    DirectX9Texture cube;
    ASSERT_TRUE(cube.LoadCubeMap(cubeData));
    EXPECT_EQ(cube.kind, kTextureCube);
    auto* handle = static_cast<d3d9::CubeTexture*>(cube.getHandle());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->levelCount(), 2u);
    // A face of 8 x 8 has 2 x 2 blocks of 8 bytes, 32 in all; its 4 x 4 level is a single block.
    const size_t face0 = 32, face1 = 8;  // bytes of levels 0 and 1 of one face
    for (uint32_t f = 0; f < 6; ++f) {
        for (uint32_t level = 0; level < 2; ++level) {
            d3d9::LockedRect r;
            ASSERT_EQ(handle->lockRect(static_cast<d3d9::CubeFace>(f), level, &r, nullptr, 0), d3d9::Result::Ok);
            // All levels of a face come before the next face. Face 2, level 1 is at 128 + 2 * 40 +
            // 32 = 240; a file read level by level across the faces would not match.
            const size_t at = 128 + f * (face0 + face1) + (level ? face0 : 0);
            EXPECT_EQ(std::memcmp(r.bits, cubeFile.data() + at, level ? face1 : face0), 0) << f << " " << level;
            EXPECT_EQ(handle->unlockRect(static_cast<d3d9::CubeFace>(f), level), d3d9::Result::Ok);
        }
    }

    // Volume: 8 × 4 × 4 DXT5, two levels (the second 4 × 2 × 2).
    const Bytes volumeFile = makeDds({.width = 8, .height = 4, .mips = 2, .fourCC = "DXT5", .depth = 4});
    ResourceData volumeData("fog.dds", Bytes(volumeFile), kContentDds);
    DirectX9Texture volume;
    ASSERT_TRUE(volume.loadVolumeTexture(volumeData));
    auto* v = static_cast<d3d9::VolumeTexture*>(volume.getHandle());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->depth(), 4u);
    d3d9::LockedBox box;
    ASSERT_EQ(v->lockBox(1, &box, nullptr, 0), d3d9::Result::Ok);
    // Level 0 has 2 blocks of 16 bytes in each of 4 slices, 128 bytes, and level 1 follows it with
    // one block in each of 2 slices. Comparing 32 bytes at once relies on the device keeping these
    // slices next to each other.
    EXPECT_EQ(std::memcmp(box.bits, volumeFile.data() + 128 + 2 * 16 * 4, 16 * 2), 0);
    EXPECT_EQ(v->unlockBox(1), d3d9::Result::Ok);

    // Wrong kinds and short files are refused.
    CapturedOutput out;
    ResourceData shortCube("sky.dds", makeDds(cubeLayout, 1), kContentDds);
    // Holds sound cube data but is marked as PNG, so the refusal rests on the content kind and not
    // on the bytes.
    ResourceData notDds("sky.png", Bytes(cubeFile), kContentPng);
    ResourceData cubeAgain("sky.dds", Bytes(cubeFile), kContentDds);
    ResourceData volumeAgain("fog.dds", Bytes(volumeFile), kContentDds);
    DirectX9Texture refused;
    EXPECT_FALSE(refused.LoadCubeMap(shortCube));
    EXPECT_FALSE(refused.LoadCubeMap(notDds));
    EXPECT_FALSE(refused.loadVolumeTexture(cubeAgain));
    EXPECT_FALSE(refused.LoadCubeMap(volumeAgain));
    EXPECT_EQ(out.count("DirectX9Texture::LoadCubeMap()"), 4);
}

TEST_F(TextureTest, DescriptionsPickTheReaderByTheFileExtension) {
    const Bytes png = rendertest::encodePng(4, 4, 3, coordinates);
    const Bytes dds = makeDds({.width = 4, .height = 4, .mips = 3, .fourCC = "DXT1"});
    // The loader hands over a raw pointer that the caller owns, hence the unique_ptr. The mip
    // value is given in capitals and still has to switch mipmaps off.
    std::unique_ptr<Texture> t(loadTextureFromXml({{"file", "a/b.png"}, {"mip", "FALSE"}}, png.data(), png.size()));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mipmapped, 0);
    EXPECT_EQ(static_cast<DirectX9Texture&>(*t).getLevelCount(), 1);
    // Without a mip entry the texture is mipmapped: 4 x 4 gives levels of 4, 2 and 1.
    t.reset(loadTextureFromXml({{"file", "a/b.png"}}, png.data(), png.size()));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mipmapped, 1);
    EXPECT_EQ(static_cast<DirectX9Texture&>(*t).getLevelCount(), 3);
    // Extension and format names are matched without regard to case. Three levels are all the file
    // has, below the loader's limit of four.
    t.reset(loadTextureFromXml({{"file", "a/b.DDS"}, {"format", "dxt1"}}, dds.data(), dds.size()));
    ASSERT_TRUE(t);
    EXPECT_EQ(static_cast<DirectX9Texture&>(*t).getLevelCount(), 3);
    // PNG bytes under a ".dds" name go to the DDS reader, which refuses them.
    EXPECT_EQ(loadTextureFromXml({{"file", "b.dds"}}, png.data(), png.size()), nullptr);

    // PNG bytes under a ".crn" name go to the CRN conversion, which refuses
    // them: no texture, one line with the conversion's reason.
    dev().clearCalls();
    // Starts after the DDS refusal above, so that the newline count below covers only what the CRN
    // load prints.
    CapturedOutput out;
    EXPECT_EQ(loadTextureFromXml({{"file", "b.crn"}}, png.data(), png.size()), nullptr);
    EXPECT_EQ(out.count("DirectX9Texture::loadCrn() cannot convert the CRN file: "), 1) << out.text();
    EXPECT_EQ(out.count("\n"), 1) << out.text();
    EXPECT_TRUE(creations().empty());
}

// A texture entry whose picture was decoded ahead makes the texture its
// file's bytes make: the same device texture, levels and texels.
TEST_F(TextureTest, APictureDecodedAheadMakesTheTextureItsFileMakes) {
    testsupport::TempDir dir;
    for (const char* mip : {"false", "true"}) {
        for (const int channels : {3, 4}) {
            SCOPED_TRACE(std::string(mip) + " " + std::to_string(channels));
            // Sides of 37 and 20 round down on the way to 1 (37, 18, 9, 4, 2, 1), so the two
            // routes must agree on six levels when mipmapped. Three and four channels are both
            // tried, as only the latter carries alpha.
            const Bytes png = rendertest::encodePng(37, 20, channels, coordinates);
            testsupport::writeFile(dir.file("p.png"), std::string(png.begin(), png.end()));
            const auto picture = decodePngFile(dir.file("p.png"));
            ASSERT_NE(picture, nullptr);
            const ParamMap params{{"file", "p.png"}, {"mip", mip}};
            dev().clearCalls();
            std::unique_ptr<Texture> fromFile(loadTextureFromXml(params, png.data(), png.size()));
            // Kept aside because the log is cleared before the second load, whose creations are
            // compared with these.
            const std::vector<std::string> fileCreations = creations();
            dev().clearCalls();
            std::unique_ptr<Texture> ahead(loadTextureFromPicture(params, *picture));
            ASSERT_TRUE(fromFile && ahead);
            EXPECT_EQ(creations(), fileCreations);
            EXPECT_EQ(ahead->kind, fromFile->kind);
            EXPECT_EQ(ahead->mipmapped, fromFile->mipmapped);
            const int levels = static_cast<DirectX9Texture&>(*fromFile).getLevelCount();
            ASSERT_EQ(static_cast<DirectX9Texture&>(*ahead).getLevelCount(), levels);
            for (int level = 0; level < levels; ++level)
                EXPECT_EQ(texels(*ahead, static_cast<uint32_t>(level)), texels(*fromFile, static_cast<uint32_t>(level)))
                    << "level " << level;
        }
    }
}

// A CRN file loads as the DDS file it converts to would: the known-answer
// files of tests/testdata/crn, each beside the decoding the crunch tool wrote.
TEST_F(TextureTest, CrnFilesLoadAsTheirDdsDecodings) {
    const std::string folder = testsupport::testDataFolder() + "/crn/";
    // The kind serves as both folder and extension, as in dds/tiny13x7_dxt1.dds. The check is an
    // EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
    // lambda that returns bytes.
    const auto read = [&](const std::string& name, const char* kind) {
        const std::string bytes = testsupport::readFile(folder + kind + "/" + name + "." + kind);
        EXPECT_FALSE(bytes.empty()) << name << "." << kind;
        return Bytes(bytes.begin(), bytes.end());
    };
    const auto levelCount = [](Texture& t) { return static_cast<DirectX9Texture&>(t).getLevelCount(); };
    struct Case {
        const char* name;
        const char* mip;
        int maxSize;
    };
    // Each row loads the CRN file and its DDS twin under the same mip wish and device limit, so
    // only agreement between the two is tested and no sizes are written out here.
    const Case cases[] = {
        {"p128_dxt1_mips", "true", 4096},        // four of the file's eight levels
        {"a64_dxt5_mips", "true", 4096},         //
        {"g100x60_dxt1_mips", "true", 4096},     // padded to 128 x 64
        {"tiny13x7_dxt1", "false", 4096},        // one level, padded to 16 x 8
        {"p128x64_dxt5_q255_mips", "true", 64},  // its first level too large for the device
        {"p128_dxt1_mips", "false", 4096},       //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mip=" + c.mip);
        renderer_.maxTextureWidth = renderer_.maxTextureHeight = c.maxSize;
        const Bytes crnFile = read(c.name, "crn"), ddsFile = read(c.name, "dds");
        dev().clearCalls();
        std::unique_ptr<Texture> fromCrn(loadTextureFromXml({{"file", std::string(c.name) + ".crn"}, {"mip", c.mip}},
                                                            crnFile.data(), crnFile.size()));
        const std::vector<std::string> crnCreations = creations();
        dev().clearCalls();
        std::unique_ptr<Texture> fromDds(loadTextureFromXml({{"file", std::string(c.name) + ".dds"}, {"mip", c.mip}},
                                                            ddsFile.data(), ddsFile.size()));
        ASSERT_TRUE(fromCrn);
        ASSERT_TRUE(fromDds);
        EXPECT_EQ(crnCreations, creations());
        EXPECT_EQ(fromCrn->width, fromDds->width);
        EXPECT_EQ(fromCrn->height, fromDds->height);
        EXPECT_EQ(fromCrn->padX, fromDds->padX);
        EXPECT_EQ(fromCrn->padY, fromDds->padY);
        EXPECT_EQ(fromCrn->reductionFactor, fromDds->reductionFactor);
        ASSERT_EQ(levelCount(*fromCrn), levelCount(*fromDds));
        for (int level = 0; level < levelCount(*fromCrn); ++level) {
            int pitch = 0, ddsPitch = 0;
            const std::vector<uint8_t> bytes = levelBytes(*fromCrn, static_cast<uint32_t>(level), &pitch);
            // levelBytes answers a failed read with an empty vector, and two failed reads would
            // compare equal; this check rules that out.
            EXPECT_FALSE(bytes.empty()) << level;
            EXPECT_EQ(bytes, levelBytes(*fromDds, static_cast<uint32_t>(level), &ddsPitch)) << "level " << level;
        }
    }
    renderer_.maxTextureWidth = renderer_.maxTextureHeight = 4096;

    // The reader takes DXT1, DXT3 and DXT5 only: other kinds convert but end
    // in its own refusal. A file damaged on the way ends in the conversion's.
    Bytes damaged = read("p128_dxt1_mips", "crn");
    // Flips a single bit in the last byte, leaving length and header as they were. The conversion
    // must notice it, so that no texture is made from altered data.
    damaged.back() ^= 0x10;
    const struct {
        const char* what;
        Bytes file;
        const char* line;
    } refusals[] = {
        {"DXT5A", read("a64_dxt5a", "crn"), "DirectX9Texture::loadDds() Unsupported DDS format 'ATI1'"},
        {"DXN", read("p128_dxn", "crn"), "DirectX9Texture::loadDds() Unsupported DDS format 'ATI2'"},
        {"damaged", damaged, "DirectX9Texture::loadCrn() cannot convert the CRN file: "},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        dev().clearCalls();
        CapturedOutput out;
        EXPECT_EQ(loadTextureFromXml({{"file", "r.crn"}}, r.file.data(), r.file.size()), nullptr);
        EXPECT_EQ(out.count(r.line), 1) << out.text();
        EXPECT_TRUE(creations().empty());
    }
}

TEST_F(TextureTest, SizesAsDrawnFollowTheScale) {
    DirectX9Texture t;
    // The fields are set by hand, with no device texture behind them. 301 * 0.5 = 150.5 and 99 *
    // 0.5 = 49.5 are cut to 150 and 49, not rounded.
    t.width = 301;
    t.height = 99;
    t.scale = 0.5f;
    EXPECT_EQ(t.getWidth(), 150);
    EXPECT_EQ(t.getHeight(), 49);
}

TEST_F(TextureTest, BindSetsFilterAddressAndTextureUnlessTexturingIsOff) {
    namespace Filter = d3d9::Filter;
    using d3d9::SamplerState;
    auto t = loadPng(rendertest::encodePng(4, 4, 3, coordinates), 1);
    ASSERT_TRUE(t);
    struct Case {
        int filter;
        bool mipmapped;
        uint32_t mag, mip;
    };
    // The mag value is expected for minification too. The mip filter follows it only for a
    // mipmapped texture and is None otherwise.
    const Case cases[] = {
        {kFilterNone, true, Filter::None, Filter::None},
        {kFilterLinear, false, Filter::Linear, Filter::None},
        {kFilterLinear, true, Filter::Linear, Filter::Linear},
        {kFilterPoint, true, Filter::Point, Filter::Point},
        {kFilterAnisotropic, false, Filter::Anisotropic, Filter::None},
    };
    for (const Case& c : cases) {
        t->filter = c.filter;
        // Only the flag changes; the texture keeps its single level throughout. Binding so goes by
        // the flag and not by the levels that exist.
        t->mipmapped = c.mipmapped;
        t->bind(2);
        EXPECT_EQ(dev().getSamplerState(2, SamplerState::MagFilter), c.mag) << c.filter;
        EXPECT_EQ(dev().getSamplerState(2, SamplerState::MinFilter), c.mag) << c.filter;
        EXPECT_EQ(dev().getSamplerState(2, SamplerState::MipFilter), c.mip) << c.filter;
    }
    // Holds because the anisotropic case is the last in the table and its stage has not been bound
    // since.
    EXPECT_EQ(dev().getSamplerState(2, SamplerState::MaxAnisotropy), 16u);
    EXPECT_EQ(dev().getTexture(2), t->getHandle());
    EXPECT_EQ(dev().getSamplerState(2, SamplerState::AddressV), d3d9::Address::Clamp);
    t->addressMode = kAddressWrap;
    t->bind(2);
    EXPECT_EQ(dev().getSamplerState(2, SamplerState::AddressW), d3d9::Address::Wrap);

    // Texturing off: the stage is emptied instead.
    renderer_.setState(kStateTexturing, 0);
    const uint32_t before = t->getLastUse();
    t->bind(2);
    EXPECT_EQ(dev().getTexture(2), nullptr);
    // Not less, rather than greater, because two binds may fall in the same tick of the clock.
    EXPECT_GE(t->getLastUse(), before);
    renderer_.setState(kStateTexturing, 1);
    t->bindFirstStage();
    EXPECT_EQ(dev().getTexture(0), t->getHandle());
    t->unbindFirstStage();
    EXPECT_EQ(dev().getTexture(0), nullptr);
}

TEST_F(TextureTest, LocksAreOneAtATimeAndFailuresAnswerFalse) {
    auto t = loadPng(rendertest::encodePng(4, 4, 3, coordinates), 1);
    ASSERT_TRUE(t);
    int pitch = 0;
    void* bits = nullptr;
    ASSERT_TRUE(t->lockLevel(&pitch, &bits, 0));
    // The pitch is given in texels: a row of four 32-bit texels takes 16 bytes, yet the answer is
    // 4. Code that steps through the bits as bytes has to multiply it.
    EXPECT_EQ(pitch, 4);
    EXPECT_FALSE(t->lockLevel(&pitch, &bits, 0));
    t->unlockLevel(0);
    EXPECT_FALSE(t->lockLevel(&pitch, &bits, 3));  // no such level
    // Locking works again straight after the failed attempt on level 3, so a failure must not
    // leave the texture marked as locked.
    ASSERT_TRUE(t->lockLevel(&pitch, &bits, 0));
    t->unlockLevel(0);
    // A render target's contents live on the device.
    std::unique_ptr<Texture> target(createTexture(16, 16, kTextureRenderTarget));
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->lockLevel(&pitch, &bits, 0));
}

TEST_F(TextureTest, GeneratedTexturesAndTheRenderTargetRegistry) {
    CapturedOutput out;
    EXPECT_EQ(createTexture(4, 4, kTexture2D), nullptr);
    EXPECT_EQ(createTexture(4, 4, 9), nullptr);
    EXPECT_TRUE(out.contains("DirectX9Texture::GenTexture() Unknown texture format"));
    // Asking for the cube kind here gives an ordinary flat texture, in its kind field as well as
    // on the device; cubes with six faces come from LoadCubeMap.
    std::unique_ptr<Texture> plain(createTexture(4, 4, kTextureCube));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->kind, kTexture2D);
    EXPECT_EQ(plain->getHandle()->type(), d3d9::ResourceType::Texture);

    std::unique_ptr<Texture> target(createTexture(64, 32, kTextureRenderTarget));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->renderTarget, 1);
    EXPECT_EQ(target->kind, kTextureRenderTarget);
    EXPECT_EQ(target->getHandle()->usage(), d3d9::Usage::RenderTarget);
    // Only the render target is registered; the plain texture made just before it is not.
    EXPECT_THAT(DirectX9Texture::renderTargets(), testing::ElementsAre(target.get()));

    // Around a device reset: released, then made again at the same size.
    target->bind(0);
    // Frees the device texture and empties the stage it was bound to, but the object stays
    // registered with its width and height, from which recreateRenderTargets() makes it again.
    DirectX9Texture::releaseRenderTargets();
    EXPECT_EQ(target->getHandle(), nullptr);
    EXPECT_EQ(dev().getTexture(0), nullptr);
    DirectX9Texture::recreateRenderTargets();
    auto* handle = static_cast<d3d9::Texture*>(target->getHandle());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->width(), 64u);
    // Making the target again must not list it twice; destroying the object then takes out its one
    // entry.
    EXPECT_EQ(DirectX9Texture::renderTargets().size(), 1u);
    target.reset();
    EXPECT_TRUE(DirectX9Texture::renderTargets().empty());
}

TEST_F(TextureTest, DeferredTexturesGoAtTheEndOfTheFrameTheyWereListedIn) {
    // A render target and a picture, bound, listed during a frame.
    Texture* target = createTexture(16, 16, kTextureRenderTarget);
    Texture* picture = loadTextureFromImageData(0, 0, nullptr, 0);
    EXPECT_EQ(picture, nullptr);
    const Bytes png = rendertest::encodePng(4, 4, 3, coordinates);
    picture = loadTextureFromImageData(0, 0, png.data(), static_cast<int>(png.size()));
    ASSERT_TRUE(target && picture);
    picture->bind(1);
    // From here on the list owns both objects; the test must neither delete them nor use them
    // after the frame's end.
    deferDelete(target);
    deferDelete(picture);
    EXPECT_EQ(deferredTextureCount(), 2u);
    // Still alive until the frame ends: the registry and the stage keep them.
    EXPECT_EQ(DirectX9Texture::renderTargets().size(), 1u);
    EXPECT_NE(dev().getTexture(1), nullptr);
    // Deleting the textures also takes the target out of the registry and the picture off stage 1,
    // so the device is left with no pointer to a freed texture.
    processDeferredDeletes();
    EXPECT_EQ(deferredTextureCount(), 0u);
    EXPECT_TRUE(DirectX9Texture::renderTargets().empty());
    EXPECT_EQ(dev().getTexture(1), nullptr);

    // Reclaiming memory frees the device textures at once; the objects go at the frame's end.
    picture = loadTextureFromImageData(0, 0, png.data(), static_cast<int>(png.size()));
    picture->bind(1);
    deferDelete(picture);
    // Only the device side goes now, stage binding included. The count stays 1 because the object
    // is still listed, and the call at the frame's end has to cope with a texture that has no
    // handle left.
    releaseDeferredTextures();
    EXPECT_EQ(dev().getTexture(1), nullptr);
    EXPECT_EQ(deferredTextureCount(), 1u);
    processDeferredDeletes();
    EXPECT_EQ(deferredTextureCount(), 0u);

    // At shutdown every listed texture goes.
    deferDelete(createTexture(8, 8, kTextureRenderTarget));
    deleteAllDeferred();
    EXPECT_EQ(deferredTextureCount(), 0u);
    EXPECT_TRUE(DirectX9Texture::renderTargets().empty());
}
