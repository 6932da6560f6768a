// GL device: block-compressed, volume and cube textures, automatic mipmaps,
// render targets with their own depth buffer, and stretches between the back
// buffer and textures. Pictures are read back and checked where a fault in
// orientation, format or binding would change them.

#include <cstring>
#include <vector>

#include "kiln/src/app/ByteOrder.h"
#include "tests/platform/d3d9/GlFixture.h"

using namespace d3d9;
using namespace gltest;

namespace {

struct UvVertex {
    float x, y, z;
    float u, v;
};
struct UvwVertex {
    float x, y, z;
    float u, v, w;
};
constexpr uint32_t kUvFvf = Fvf::Xyz | Fvf::Tex1;
constexpr uint32_t kUvwFvf = Fvf::Xyz | Fvf::Tex1 | Fvf::texCoordSize3(0);

// A Dxt1 block of one 5:6:5 colour.
void solidDxt1(uint8_t* block, uint16_t color) {
    kiln::storeLE16(block, color);
    kiln::storeLE16(block + 2, color);
    block[4] = block[5] = block[6] = block[7] = 0;
}

constexpr uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kWhite565 = 0xFFFF;

}  // namespace

class GlTextureTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Stage 0 shows its texture as it is.
        EXPECT_EQ(dev().setTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1), Result::Ok);
        EXPECT_EQ(dev().setSamplerState(0, SamplerState::MinFilter, Filter::Point), Result::Ok);
        EXPECT_EQ(dev().setSamplerState(0, SamplerState::MagFilter, Filter::Point), Result::Ok);
    }

    // A quad over (x0, y0)-(x1, y1) whose texture spans u, v 0..1.
    void uvQuad(float x0, float y0, float x1, float y1) {
        EXPECT_EQ(dev().setFVF(kUvFvf), Result::Ok);
        const UvVertex v[4] = {{x0, y0, 0.5f, 0, 0}, {x1, y0, 0.5f, 1, 0}, {x0, y1, 0.5f, 0, 1}, {x1, y1, 0.5f, 1, 1}};
        ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(UvVertex)), Result::Ok);
    }

    // A small quad at (x, y) sampling every texel at the coordinates (u, v, w).
    void uvwSpot(float x, float y, float u, float v, float w) {
        EXPECT_EQ(dev().setFVF(kUvwFvf), Result::Ok);
        const UvwVertex q[4] = {
            {x, y, 0.5f, u, v, w}, {x + 4, y, 0.5f, u, v, w}, {x, y + 4, 0.5f, u, v, w}, {x + 4, y + 4, 0.5f, u, v, w}};
        ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, q, sizeof(UvwVertex)), Result::Ok);
    }
};

TEST_F(GlTextureTest, BlockCompressedTexturesSampleTheirBlocks) {
    // 8 × 8 Dxt1: four blocks, red, green, blue and white, left to right, top to bottom.
    std::unique_ptr<Texture> t;
    ASSERT_EQ(dev().createTexture(8, 8, 1, 0, Format::Dxt1, Pool::Default, &t), Result::Ok);
    LockedRect r;
    ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
    ASSERT_EQ(r.pitch, 16);
    auto* bytes = static_cast<uint8_t*>(r.bits);
    solidDxt1(bytes, kRed565);
    solidDxt1(bytes + 8, kGreen565);
    solidDxt1(bytes + 16, kBlue565);
    solidDxt1(bytes + 24, kWhite565);
    ASSERT_EQ(t->unlockRect(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, t.get()), Result::Ok);
    uvQuad(0, 0, 32, 32);
    EXPECT_EQ(pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(28, 4), 0xFF00FF00u);
    EXPECT_EQ(pixel(4, 28), 0xFF0000FFu);
    EXPECT_EQ(pixel(28, 28), 0xFFFFFFFFu);

    // Dxt5 keeps its alpha: alpha 0 in the left half of the block, 255 on the right.
    std::unique_ptr<Texture> a;
    ASSERT_EQ(dev().createTexture(4, 4, 1, 0, Format::Dxt5, Pool::Default, &a), Result::Ok);
    ASSERT_EQ(a->lockRect(0, &r, nullptr, 0), Result::Ok);
    uint8_t block[16] = {0, 255};
    // 3-bit indices per texel, row by row: 0 (alpha 0) for columns 0, 1 and 1 (alpha 255) for 2, 3.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint64_t>((i % 4) >= 2 ? 1 : 0) << (3 * i);
    for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    solidDxt1(block + 8, kWhite565);
    std::memcpy(r.bits, block, sizeof block);
    ASSERT_EQ(a->unlockRect(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, a.get()), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::SrcBlend, Blend::SrcAlpha), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);
    clear(0xFF000000);
    uvQuad(0, 0, 32, 32);
    EXPECT_EQ(pixel(4, 16), 0xFF000000u);
    EXPECT_EQ(pixel(28, 16), 0xFFFFFFFFu);
}

TEST_F(GlTextureTest, CubeFacesAreSampledByDirectionInTheirOwnOrientation) {
    std::unique_ptr<CubeTexture> cube;
    ASSERT_EQ(dev().createCubeTexture(2, 1, 0, Format::A8R8G8B8, Pool::Default, &cube), Result::Ok);
    const uint32_t faceColor[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (uint32_t f = 0; f < kCubeFaces; ++f) {
        LockedRect r;
        ASSERT_EQ(cube->lockRect(static_cast<CubeFace>(f), 0, &r, nullptr, 0), Result::Ok);
        auto* row0 = static_cast<uint32_t*>(r.bits);
        auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + r.pitch);
        row0[0] = row0[1] = row1[0] = row1[1] = faceColor[f];
        if (f == 4) row1[1] = 0xFFFFFFFF;  // the bottom right texel of the +z face is white
        ASSERT_EQ(cube->unlockRect(static_cast<CubeFace>(f), 0), Result::Ok);
    }
    EXPECT_EQ(dev().setTexture(0, cube.get()), Result::Ok);
    const float dir[6][3] = {{1, 0.1f, 0.1f},  {-1, 0.1f, 0.1f}, {0.1f, 1, 0.1f},
                             {0.1f, -1, 0.1f}, {-0.1f, 0.1f, 1}, {0.1f, 0.1f, -1}};
    for (int f = 0; f < 6; ++f) uvwSpot(static_cast<float>(f * 8), 0, dir[f][0], dir[f][1], dir[f][2]);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(pixel(f * 8 + 2, 2), faceColor[f]) << "face " << f;

    // On the +z face u grows with x and v grows downward (with -y): the
    // bottom right texel is seen towards (+x, -y).
    uvwSpot(0, 16, 0.5f, -0.5f, 1);
    uvwSpot(8, 16, -0.5f, 0.5f, 1);
    EXPECT_EQ(pixel(2, 18), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(10, 18), faceColor[4]);
}

TEST_F(GlTextureTest, VolumeTexturesSampleTheirSlicesAndDecodeBlocks) {
    // Two slices of 4 × 4: red in front, blue behind.
    std::unique_ptr<VolumeTexture> plain;
    ASSERT_EQ(dev().createVolumeTexture(4, 4, 2, 1, 0, Format::A8R8G8B8, Pool::Default, &plain), Result::Ok);
    LockedBox box;
    ASSERT_EQ(plain->lockBox(0, &box, nullptr, 0), Result::Ok);
    for (int z = 0; z < 2; ++z) {
        for (int y = 0; y < 4; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + z * box.slicePitch + y * box.rowPitch);
            for (int x = 0; x < 4; ++x) row[x] = z == 0 ? 0xFFFF0000u : 0xFF0000FFu;
        }
    }
    ASSERT_EQ(plain->unlockBox(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, plain.get()), Result::Ok);
    uvwSpot(0, 0, 0.5f, 0.5f, 0.25f);
    uvwSpot(8, 0, 0.5f, 0.5f, 0.75f);
    EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(10, 2), 0xFF0000FFu);

    // Blocks in a volume are decoded (GL takes none there): green, then white.
    std::unique_ptr<VolumeTexture> blocks;
    ASSERT_EQ(dev().createVolumeTexture(4, 4, 2, 1, 0, Format::Dxt1, Pool::Default, &blocks), Result::Ok);
    ASSERT_EQ(blocks->lockBox(0, &box, nullptr, 0), Result::Ok);
    ASSERT_EQ(box.slicePitch, 8);
    solidDxt1(static_cast<uint8_t*>(box.bits), kGreen565);
    solidDxt1(static_cast<uint8_t*>(box.bits) + 8, kWhite565);
    ASSERT_EQ(blocks->unlockBox(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, blocks.get()), Result::Ok);
    uvwSpot(0, 8, 0.5f, 0.5f, 0.25f);
    uvwSpot(8, 8, 0.5f, 0.5f, 0.75f);
    EXPECT_EQ(pixel(2, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(GlTextureTest, AutomaticMipmapsAverageLevelZero) {
    // A 4 × 4 black and white checker drawn 2 × 2 samples its 2 × 2 level: mid grey.
    std::unique_ptr<Texture> t;
    ASSERT_EQ(dev().createTexture(4, 4, 0, Usage::AutoGenMipmap, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
    EXPECT_EQ(t->levelCount(), 1u);
    LockedRect r;
    ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
        for (int x = 0; x < 4; ++x) row[x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    ASSERT_EQ(t->unlockRect(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, t.get()), Result::Ok);
    EXPECT_EQ(dev().setSamplerState(0, SamplerState::MipFilter, Filter::Point), Result::Ok);
    uvQuad(10, 10, 12, 12);
    EXPECT_NEAR(red(pixel(11, 11)), 128, 8);
    // Without a mip filter level 0 is sampled: black or white, never grey.
    EXPECT_EQ(dev().setSamplerState(0, SamplerState::MipFilter, Filter::None), Result::Ok);
    uvQuad(10, 10, 12, 12);
    const int level0 = red(pixel(11, 11));
    EXPECT_TRUE(level0 == 0 || level0 == 255) << level0;
}

TEST_F(GlTextureTest, RenderTargetsAreDrawnIntoWithTheirOwnDepthAndSampledUpright) {
    constexpr int kW = 32, kH = 16;
    std::unique_ptr<Texture> target;
    ASSERT_EQ(dev().createTexture(kW, kH, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &target),
              Result::Ok);
    std::unique_ptr<Surface> depth;
    ASSERT_EQ(dev().createDepthStencilSurface(kW, kH, Format::D24X8, 0, 0, true, &depth), Result::Ok);
    Surface *level = nullptr, *backBuffer = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    ASSERT_EQ(dev().getRenderTarget(0, &backBuffer), Result::Ok);

    ASSERT_EQ(dev().setRenderTarget(0, level), Result::Ok);
    ASSERT_EQ(dev().setDepthStencilSurface(depth.get()), Result::Ok);
    EXPECT_EQ(dev().getViewport().width, static_cast<uint32_t>(kW));
    EXPECT_EQ(dev().setTransform(TransformState::Projection, pixelProjection(kW, kH)), Result::Ok);
    clear(0xFF0000FF);
    // A near red quad at the top left, then a farther green one over all: the depth test keeps the red.
    EXPECT_EQ(dev().setRenderState(RenderState::ZEnable, ZBuffer::True), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::ZFunc, Cmp::Less), Result::Ok);
    ASSERT_EQ(quad(0, 0, 8, 8, 0.2f, 0xFFFF0000), Result::Ok);
    ASSERT_EQ(quad(0, 0, 8, 16, 0.6f, 0xFF00FF00), Result::Ok);
    // Culling keeps the clockwise-on-screen winding in a texture target too.
    EXPECT_EQ(dev().setRenderState(RenderState::CullMode, Cull::CounterClockwise), Result::Ok);
    ASSERT_EQ(quad(24, 0, 32, 8, 0.1f, 0xFFFFFF00), Result::Ok);  // the strip runs clockwise on screen
    EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(2, 12), 0xFF00FF00u);
    EXPECT_EQ(pixel(20, 12), 0xFF0000FFu);
    EXPECT_EQ(pixel(28, 2), 0xFFFFFF00u);
    EXPECT_EQ(dev().setRenderState(RenderState::CullMode, Cull::None), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::ZEnable, ZBuffer::False), Result::Ok);

    // Back to the window: the target's texture shows upright.
    ASSERT_EQ(dev().setRenderTarget(0, backBuffer), Result::Ok);
    EXPECT_EQ(dev().getViewport().width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(dev().setTransform(TransformState::Projection, pixelProjection(kWidth, kHeight)), Result::Ok);
    clear(0xFF000000);
    EXPECT_EQ(dev().setTexture(0, target.get()), Result::Ok);
    uvQuad(0, 0, kW, kH);
    EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(2, 12), 0xFF00FF00u);
    EXPECT_EQ(pixel(28, 2), 0xFFFFFF00u);
    EXPECT_EQ(pixel(20, 12), 0xFF0000FFu);

    // A target whose texture goes leaves drawing on the back buffer.
    ASSERT_EQ(dev().setRenderTarget(0, level), Result::Ok);
    EXPECT_EQ(dev().setTexture(0, nullptr), Result::Ok);
    target.reset();
    Surface* current = nullptr;
    ASSERT_EQ(dev().getRenderTarget(0, &current), Result::Ok);
    EXPECT_EQ(current, backBuffer);
    clear(0xFF00FF00);
    EXPECT_EQ(pixel(40, 40), 0xFF00FF00u);
}

TEST_F(GlTextureTest, StretchesCopyBetweenTheBackBufferAndTexturesUpright) {
    // The window: yellow top left quarter of a 32 × 16 area, black elsewhere.
    ASSERT_EQ(quad(0, 0, 16, 8, 0.5f, 0xFFFFFF00), Result::Ok);
    std::unique_ptr<Texture> target;
    ASSERT_EQ(dev().createTexture(16, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &target), Result::Ok);
    Surface *level = nullptr, *backBuffer = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    ASSERT_EQ(dev().getBackBuffer(&backBuffer), Result::Ok);
    // Half size, linear: 32 × 16 of the window into the 16 × 8 texture.
    const Rect area{0, 0, 32, 16};
    ASSERT_EQ(dev().stretchRect(backBuffer, &area, level, nullptr, Filter::Linear), Result::Ok);
    // Drawing still goes to the window.
    ASSERT_EQ(quad(40, 0, 48, 8, 0.5f, 0xFF00FFFF), Result::Ok);
    EXPECT_EQ(pixel(44, 4), 0xFF00FFFFu);

    // Into the window again, doubled, below: yellow at the top left of the copy.
    const Rect below{0, 16, 32, 32};
    ASSERT_EQ(dev().stretchRect(level, nullptr, backBuffer, &below, Filter::Point), Result::Ok);
    EXPECT_EQ(pixel(4, 18), 0xFFFFFF00u);
    EXPECT_EQ(pixel(4, 30), 0xFF000000u);
    EXPECT_EQ(pixel(28, 18), 0xFF000000u);

    // And read where the texture is the target.
    ASSERT_EQ(dev().setRenderTarget(0, level), Result::Ok);
    EXPECT_EQ(pixel(2, 1), 0xFFFFFF00u);
    EXPECT_EQ(pixel(12, 6), 0xFF000000u);
    ASSERT_EQ(dev().setRenderTarget(0, backBuffer), Result::Ok);
}
