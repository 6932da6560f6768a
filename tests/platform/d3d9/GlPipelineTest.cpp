// GL device: the fixed-function pipeline (lighting, fog, texture stages) and
// the ways vertices arrive (user memory, locked buffers, indices).

#include <cmath>
#include <cstring>

#include "tests/platform/d3d9/GlFixture.h"

using namespace d3d9;
using namespace gltest;

namespace {

// The field order is the one Fvf::Xyz | Fvf::Normal prescribes, and sizeof, 24 bytes, is passed as
// the stride. Reordering or adding a field would make the device read the wrong floats.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

// Matches Fvf::Xyz | Fvf::Diffuse | Fvf::Tex2: 12 bytes of position, 4 of colour packed as ARGB,
// then two coordinate sets of 8 bytes each, 32 in all.
struct TexturedVertex {
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

ColorValue rgb(float r, float g, float b) {
    return ColorValue{r, g, b, 1.0f};
}

}  // namespace

class GlLightingTest : public GlDeviceTest {
protected:
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before the device is touched. The red material set below is what the lit tests
    // expect to see under white light.
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_EQ(dev().setFVF(Fvf::Xyz | Fvf::Normal), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::Lighting, 1), Result::Ok);
        Material m;
        m.diffuse = rgb(1, 0, 0);
        EXPECT_EQ(dev().setMaterial(m), Result::Ok);
    }

    // A 20 × 20 quad at (10, 10) facing the viewer (who looks along +z).
    void litQuad() {
        const LitVertex v[4] = {
            {10, 10, 0.5f, 0, 0, -1}, {30, 10, 0.5f, 0, 0, -1}, {10, 30, 0.5f, 0, 0, -1}, {30, 30, 0.5f, 0, 0, -1}};
        ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(LitVertex)), Result::Ok);
    }

    // The direction is the way the light travels, so (0, 0, 1) shines from the viewer into the
    // picture. Against a normal of (0, 0, -1) the cosine is 1, which gives the full material
    // colour.
    static Light directional(float dx, float dy, float dz) {
        Light l;
        l.type = LightType::Directional;
        l.diffuse = rgb(1, 1, 1);
        l.direction = Vector{dx, dy, dz};
        return l;
    }
};

TEST_F(GlLightingTest, DirectionalLightFacingTheSurfaceLightsIt) {
    EXPECT_EQ(dev().setLight(0, directional(0, 0, 1)), Result::Ok);
    EXPECT_EQ(dev().lightEnable(0, true), Result::Ok);
    litQuad();
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u);

    // Shining from behind the surface: no diffuse light.
    clear(0xFF000000);
    EXPECT_EQ(dev().setLight(0, directional(0, 0, -1)), Result::Ok);
    litQuad();
    EXPECT_EQ(pixel(20, 20), 0xFF000000u);

    // Switched off, or lighting off (no vertex colour: white).
    clear(0xFF000000);
    EXPECT_EQ(dev().setLight(0, directional(0, 0, 1)), Result::Ok);
    EXPECT_EQ(dev().lightEnable(0, false), Result::Ok);
    litQuad();
    EXPECT_EQ(pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(dev().setRenderState(RenderState::Lighting, 0), Result::Ok);
    litQuad();
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFFFu);
}

TEST_F(GlLightingTest, AmbientAndEmissiveAddToTheLitColour) {
    Material m;
    m.diffuse = rgb(1, 0, 0);
    m.ambient = rgb(0, 1, 0);
    m.emissive = rgb(0, 0, 0.5f);
    EXPECT_EQ(dev().setMaterial(m), Result::Ok);
    // No light is enabled, so the red diffuse part adds nothing. Green is the material's 1 times
    // the global 0x40, and blue is the emissive 0.5, or 127.5 of 255, which may round either way.
    EXPECT_EQ(dev().setRenderState(RenderState::Ambient, 0xFF404040), Result::Ok);
    litQuad();
    const uint32_t p = pixel(20, 20);
    EXPECT_EQ(red(p), 0);
    EXPECT_NEAR(green(p), 0x40, 1);
    EXPECT_NEAR(blue(p), 128, 1);
}

TEST_F(GlLightingTest, LightsAreSeenThroughTheViewMatrix) {
    // Turn the camera half round the y axis and undo it in the projection:
    // the picture is the same, and so must be the lighting, since light and
    // normals both move to eye space.
    Matrix turn = Matrix::identity();
    turn.m[0] = -1;
    turn.m[10] = -1;
    EXPECT_EQ(dev().setTransform(TransformState::View, turn), Result::Ok);
    EXPECT_EQ(dev().setTransform(TransformState::Projection, multiply(turn, pixelProjection(kWidth, kHeight))),
              Result::Ok);
    EXPECT_EQ(dev().setLight(0, directional(0, 0, 1)), Result::Ok);
    EXPECT_EQ(dev().lightEnable(0, true), Result::Ok);
    litQuad();
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u);
}

TEST_F(GlLightingTest, PointLightsReachOnlyTheirRange) {
    // Lighting is per vertex: every corner is 17.6 from the light, which
    // meets the surface at cos = 10.5 / 17.6, so the quad is red 152 (out of range: dark).
    Light l;
    l.type = LightType::Point;
    l.diffuse = rgb(1, 1, 1);
    l.position = Vector{20, 20, -10};
    l.attenuation0 = 1;
    // The corners lie at (±10, ±10, 10.5) from the light, a distance of √310.25 = 17.6, which
    // falls between the two ranges. The centre pixel is just 10.5 away and still goes dark at
    // range 17, because it interpolates the corners. 255 × 10.5 / 17.6 gives 152.
    for (const auto& [range, expected] : {std::pair{17.0f, 0}, std::pair{18.0f, 152}}) {
        clear(0xFF000000);
        l.range = range;
        EXPECT_EQ(dev().setLight(0, l), Result::Ok);
        EXPECT_EQ(dev().lightEnable(0, true), Result::Ok);
        litQuad();
        EXPECT_NEAR(red(pixel(20, 20)), expected, 1) << "range " << range;
    }
    // Quadratic attenuation: 1 / (1 + 0.01 d²) at d² = 310.25 is 0.244.
    l.attenuation2 = 0.01f;
    // The range is still the 18 of the last round, so the corners stay lit, and light 0 stays
    // enabled when its values are replaced. The expected red is 152 × 0.244 = 37.
    EXPECT_EQ(dev().setLight(0, l), Result::Ok);
    litQuad();
    EXPECT_NEAR(red(pixel(20, 20)), 37, 1);
}

// The material from SetUp is red and the vertices are green, so the pixel tells which of the two
// lighting took as its diffuse colour.
TEST_F(GlLightingTest, VertexColourCanStandInForTheMaterial) {
    struct Vertex {
        float x, y, z, nx, ny, nz;
        uint32_t color;
    };
    const Vertex v[4] = {{10, 10, 0.5f, 0, 0, -1, 0xFF00FF00},
                         {30, 10, 0.5f, 0, 0, -1, 0xFF00FF00},
                         {10, 30, 0.5f, 0, 0, -1, 0xFF00FF00},
                         {30, 30, 0.5f, 0, 0, -1, 0xFF00FF00}};
    EXPECT_EQ(dev().setFVF(Fvf::Xyz | Fvf::Normal | Fvf::Diffuse), Result::Ok);
    EXPECT_EQ(dev().setLight(0, directional(0, 0, 1)), Result::Ok);
    EXPECT_EQ(dev().lightEnable(0, true), Result::Ok);
    EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), Result::Ok);
    EXPECT_EQ(pixel(20, 20), 0xFF00FF00u);  // diffuse from the vertex (the default source)
    EXPECT_EQ(dev().setRenderState(RenderState::DiffuseMaterialSource, MaterialSource::Material), Result::Ok);
    EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), Result::Ok);
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u);
}

TEST_F(GlDeviceTest, FogBlendsTowardsTheFogColourByDepth) {
    EXPECT_EQ(dev().setRenderState(RenderState::FogEnable, 1), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogColor, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogTableMode, Fog::Linear), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogStart, floatBits(0.0f)), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogEnd, floatBits(1.0f)), Result::Ok);
    // Orthographic: per-pixel fog measures device depth.
    EXPECT_EQ(quad(0, 0, 10, 10, 0.25f, 0xFF000000), Result::Ok);
    EXPECT_EQ(quad(10, 0, 20, 10, 0.75f, 0xFF000000), Result::Ok);
    // With a black quad and white fog, red shows the share of fog directly. Linear fog from 0 to 1
    // gives 0.25 × 255 = 64 at depth 0.25 and 0.75 × 255 = 191 at depth 0.75.
    EXPECT_NEAR(red(pixel(5, 5)), 64, 2);
    EXPECT_NEAR(red(pixel(15, 5)), 191, 2);

    EXPECT_EQ(dev().setRenderState(RenderState::FogTableMode, Fog::Exp), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogDensity, floatBits(2.0f)), Result::Ok);
    EXPECT_EQ(quad(20, 0, 30, 10, 0.5f, 0xFF000000), Result::Ok);
    // The exponent is density times depth, 2 × 0.5 = 1, so the quad keeps e⁻¹ of its own colour
    // and the fog supplies the remaining 0.632, about 161.
    EXPECT_NEAR(red(pixel(25, 5)), static_cast<int>(std::lround(255 * (1 - std::exp(-1.0)))), 2);

    EXPECT_EQ(dev().setRenderState(RenderState::FogEnable, 0), Result::Ok);
    EXPECT_EQ(quad(30, 0, 40, 10, 0.5f, 0xFF000000), Result::Ok);
    EXPECT_EQ(pixel(35, 5), 0xFF000000u);
}

TEST_F(GlDeviceTest, PerspectiveFogMeasuresEyeDistance) {
    // clip = (x, y, z/2, z): eye distance 4 at device depth 0.5.
    Matrix p;
    // m[11] copies z into w. The clip position above also needs the elements not set here to be
    // zero, m[15] among them; a 1 there would make w equal z + 1.
    p.m[0] = p.m[5] = 1;
    p.m[10] = 0.5f;
    p.m[11] = 1;
    EXPECT_EQ(dev().setTransform(TransformState::Projection, p), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogEnable, 1), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogColor, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogTableMode, Fog::Linear), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogStart, floatBits(0.0f)), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::FogEnd, floatBits(8.0f)), Result::Ok);
    // At z = 4 the divide by w = 4 takes the corners from ±4 to ±1, so the quad fills the view.
    // Fog by device depth would give 0.5 / 8 of white, about 16, far from the 128 expected.
    const float d = 4;
    const ColorVertex v[4] = {
        {-d, d, d, 0xFF000000}, {d, d, d, 0xFF000000}, {-d, -d, d, 0xFF000000}, {d, -d, d, 0xFF000000}};
    ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(ColorVertex)), Result::Ok);
    EXPECT_NEAR(red(pixel(kWidth / 2, kHeight / 2)), 128, 2);  // halfway from 0 to 8, not 0.5 of 8
}

class GlStageTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_EQ(dev().setFVF(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex2), Result::Ok);
        // Point filtering gives each texel a flat area with hard edges, so tests can compare
        // pixels exactly instead of allowing for blended neighbours.
        for (uint32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(dev().setSamplerState(s, SamplerState::MinFilter, Filter::Point), Result::Ok);
            EXPECT_EQ(dev().setSamplerState(s, SamplerState::MagFilter, Filter::Point), Result::Ok);
        }
    }

    // Takes the texels as top left, top right, bottom left, bottom right. ASSERT cannot be used in
    // a function that returns a value, so a failed creation returns null and callers have to check
    // before using the texture.
    std::unique_ptr<Texture> texture2x2(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(dev().createTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
        if (!t) return t;
        LockedRect r;
        EXPECT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
        auto* row0 = static_cast<uint32_t*>(r.bits);
        // Rows are pitch bytes apart, which may be more than the 8 bytes of two texels, so the
        // step is made on a byte pointer before casting back.
        auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + r.pitch);
        row0[0] = a;
        row0[1] = b;
        row1[0] = c;
        row1[1] = d;
        EXPECT_EQ(t->unlockRect(0), Result::Ok);
        return t;
    }

    // 32 × 32 at the origin; first coordinates span the texture, second ones
    // stay at (0.25, 0.25).
    void texturedQuad(uint32_t color = 0xFFFFFFFF) {
        const TexturedVertex v[4] = {{0, 0, 0.5f, color, 0, 0, 0.25f, 0.25f},
                                     {32, 0, 0.5f, color, 1, 0, 0.25f, 0.25f},
                                     {0, 32, 0.5f, color, 0, 1, 0.25f, 0.25f},
                                     {32, 32, 0.5f, color, 1, 1, 0.25f, 0.25f}};
        ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex)), Result::Ok);
    }

    // Leaves TexCoordIndex alone, so a test that needs a certain coordinate set on a stage has to
    // choose it separately.
    void stage(uint32_t s, uint32_t colorOp, uint32_t c1, uint32_t c2, uint32_t alphaOp, uint32_t a1, uint32_t a2) {
        EXPECT_EQ(dev().setTextureStageState(s, StageState::ColorOp, colorOp), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(s, StageState::ColorArg1, c1), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(s, StageState::ColorArg2, c2), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(s, StageState::AlphaOp, alphaOp), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(s, StageState::AlphaArg1, a1), Result::Ok);
        EXPECT_EQ(dev().setTextureStageState(s, StageState::AlphaArg2, a2), Result::Ok);
    }
};

TEST_F(GlStageTest, TwoStagesModulateTheirTextures) {
    // Rows of locked texels run top-down: row 0 is sampled at v = 0.
    auto picture = texture2x2(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    // Grey on the left, black on the right: stage 1 reads its own coordinate
    // set, which stays on the grey.
    auto shade = texture2x2(0xFF808080, 0xFF000000, 0xFF808080, 0xFF000000);
    ASSERT_TRUE(picture && shade);
    EXPECT_EQ(dev().setTexture(0, picture.get()), Result::Ok);
    EXPECT_EQ(dev().setTexture(1, shade.get()), Result::Ok);
    // Stage 0 hands the picture on unchanged as Current, and stage 1 multiplies it by the grey. A
    // full channel becomes 0xFF × 0x80 / 0xFF = 0x80, while alpha stays 0xFF because both textures
    // are opaque.
    stage(0, TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Current, TextureOp::SelectArg1,
          TextureArg::Texture, TextureArg::Current);
    stage(1, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current, TextureOp::Modulate, TextureArg::Texture,
          TextureArg::Current);
    // If stage 1 followed set 0 instead, the right half of the quad would sample the black texels
    // and the pixels at x = 24 would be black.
    EXPECT_EQ(dev().setTextureStageState(1, StageState::TexCoordIndex, 1), Result::Ok);
    texturedQuad();
    EXPECT_EQ(pixel(8, 8), 0xFF800000u);
    EXPECT_EQ(pixel(24, 8), 0xFF008000u);
    EXPECT_EQ(pixel(8, 24), 0xFF000080u);
    EXPECT_EQ(pixel(24, 24), 0xFF808080u);

    // Stage 1 switched off: the picture alone.
    EXPECT_EQ(dev().setTextureStageState(1, StageState::ColorOp, TextureOp::Disable), Result::Ok);
    texturedQuad();
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(pixel(24, 24), 0xFFFFFFFFu);
}

TEST_F(GlStageTest, StageArgumentsReachDiffuseAndTextureFactor) {
    auto picture = texture2x2(0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000);
    ASSERT_TRUE(picture);
    EXPECT_EQ(dev().setTexture(0, picture.get()), Result::Ok);
    // Blending makes the alpha that leaves the stages visible in the colour of the target, which
    // is how the alpha arguments are checked here.
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::SrcBlend, Blend::SrcAlpha), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);

    // Texture + factor for colour, diffuse alpha: an opaque purple.
    EXPECT_EQ(dev().setRenderState(RenderState::TextureFactor, 0xFF000040), Result::Ok);
    // Red 0xFF plus the factor's blue 0x40 gives 0xFF0040. Taking alpha from the texture, 0x80,
    // instead of from the diffuse colour would blend the quad to about half over black.
    stage(0, TextureOp::Add, TextureArg::Texture, TextureArg::TFactor, TextureOp::SelectArg1, TextureArg::Diffuse,
          TextureArg::Current);
    texturedQuad(0xFFFFFFFF);
    EXPECT_EQ(pixel(16, 16), 0xFFFF0040u);

    // Texture × diffuse for both: half the texture's red at half its alpha over black.
    clear(0xFF000000);
    // Red is 0xFF × 0x80 = 0x80 and alpha is 0x80 × 0xFF = 0x80. Blending then halves red once
    // more: 128 × 128 / 255 = 64.
    stage(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Texture,
          TextureArg::Diffuse);
    texturedQuad(0xFF808080);
    EXPECT_NEAR(red(pixel(16, 16)), 128 * 128 / 255, 2);
}

TEST_F(GlStageTest, StagesWithoutTextureHandDiffuseOn) {
    // The default stage reads the texture; with none bound the vertex colour
    // and its alpha come through.
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::SrcBlend, Blend::SrcAlpha), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);
    clear(0xFF0000FF);
    // Alpha 0x80 over opaque blue mixes to green 255 × 128 / 255 = 128 and blue 255 × 127 / 255 =
    // 127, so the vertex alpha must have come through along with the colour.
    texturedQuad(0x8000FF00);
    const uint32_t p = pixel(16, 16);
    EXPECT_NEAR(green(p), 128, 1);
    EXPECT_NEAR(blue(p), 127, 1);
}

TEST_F(GlDeviceTest, BufferDrawsReadLockedVerticesAndIndices) {
    std::unique_ptr<VertexBuffer> vb;
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(dev().createVertexBuffer(8 * sizeof(ColorVertex), Usage::WriteOnly | Usage::Dynamic, kColorVertexFvf,
                                       Pool::Default, &vb),
              Result::Ok);
    ASSERT_EQ(dev().createIndexBuffer(6 * 2, Usage::WriteOnly, Format::Index16, Pool::Default, &ib), Result::Ok);
    void* data = nullptr;
    ASSERT_EQ(ib->lock(0, 0, &data, 0), Result::Ok);
    // These triangles wind anticlockwise on screen, while the fan drawn later from the same
    // corners winds clockwise. Both are expected to show, so the test needs culling to be off.
    const uint16_t quadIndices[6] = {2, 1, 0, 0, 3, 2};
    std::memcpy(data, quadIndices, sizeof quadIndices);
    ASSERT_EQ(ib->unlock(), Result::Ok);

    // Two quads, corners in the order the indices expect.
    auto corners = [](float x, float y, uint32_t color, ColorVertex* out) {
        out[0] = {x, y + 10, 0.5f, color};
        out[1] = {x, y, 0.5f, color};
        out[2] = {x + 10, y, 0.5f, color};
        out[3] = {x + 10, y + 10, 0.5f, color};
    };
    // A size of 0 locks the whole buffer, and Discard gives up its old contents, so both quads are
    // written before the first draw.
    ASSERT_EQ(vb->lock(0, 0, &data, LockFlag::Discard), Result::Ok);
    corners(0, 0, 0xFFFF0000, static_cast<ColorVertex*>(data));
    corners(20, 0, 0xFF00FF00, static_cast<ColorVertex*>(data) + 4);
    ASSERT_EQ(vb->unlock(), Result::Ok);

    EXPECT_EQ(dev().setStreamSource(0, vb.get(), 0, sizeof(ColorVertex)), Result::Ok);
    EXPECT_EQ(dev().setIndices(ib.get()), Result::Ok);
    ASSERT_EQ(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
    // The base vertex 4 is added to each index, so the same six indices 0 to 3 now pick vertices 4
    // to 7, the green quad.
    ASSERT_EQ(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 4, 0, 2), Result::Ok);
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(25, 5), 0xFF00FF00u);

    // Rewrite the second quad behind the first one's draw.
    ASSERT_EQ(vb->lock(4 * sizeof(ColorVertex), 4 * sizeof(ColorVertex), &data, LockFlag::NoOverwrite), Result::Ok);
    // The pointer already stands at the locked offset, vertex 4, so this write has no + 4 as the
    // one after the full lock does.
    corners(40, 20, 0xFF0000FF, static_cast<ColorVertex*>(data));
    ASSERT_EQ(vb->unlock(), Result::Ok);
    ASSERT_EQ(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 4, 0, 2), Result::Ok);
    EXPECT_EQ(pixel(45, 25), 0xFF0000FFu);

    // Without indices: the same corners as a fan from vertex 4.
    clear(0xFF000000);
    EXPECT_EQ(dev().setStreamSource(0, vb.get(), 0, sizeof(ColorVertex)), Result::Ok);
    ASSERT_EQ(dev().drawPrimitive(PrimitiveType::TriangleFan, 4, 2), Result::Ok);
    EXPECT_EQ(pixel(45, 25), 0xFF0000FFu);
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);

    // A draw past the end of the buffer is refused.
    EXPECT_EQ(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 5, 0, 4, 0, 2), Result::InvalidCall);
    EXPECT_EQ(dev().drawPrimitive(PrimitiveType::TriangleFan, 5, 2), Result::InvalidCall);
}

TEST_F(GlDeviceTest, IndexedUserDrawsSendOnlyTheNamedVertexRange) {
    ColorVertex v[8];
    for (int q = 0; q < 2; ++q) {
        const float x = 20.0f * q;
        const uint32_t c = q ? 0xFF00FF00 : 0xFFFF0000;
        v[q * 4 + 0] = {x, 10, 0.5f, c};
        v[q * 4 + 1] = {x, 0, 0.5f, c};
        v[q * 4 + 2] = {x + 10, 0, 0.5f, c};
        v[q * 4 + 3] = {x + 10, 10, 0.5f, c};
    }
    // Indices count from the start of v, not from the named range: 6 means v[6]. The range 4 to 7
    // tells the device which vertices to send, and the red quad in v[0] to v[3] must not appear.
    const uint32_t second[6] = {6, 5, 4, 4, 7, 6};
    ASSERT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 4, 4, 2, second, Format::Index32, v,
                                           sizeof(ColorVertex)),
              Result::Ok);
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(pixel(25, 5), 0xFF00FF00u);
    // An index outside the named range would read vertices that were not sent.
    const uint16_t outside[6] = {2, 1, 0, 0, 3, 2};
    EXPECT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 4, 4, 2, outside, Format::Index16, v,
                                           sizeof(ColorVertex)),
              Result::InvalidCall);
    // The pixel is still black, so the refused draw left nothing of the red quad behind.
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);
    // So would a stride shorter than the vertex format.
    EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 1, v, 12), Result::InvalidCall);
}

TEST_F(GlStageTest, SamplerStatesBelongToTheirUnit) {
    // A black and a white texel side by side, on stage 1 behind a stage 0
    // that passes the vertex colour; stage 1 reads coordinates 0..2 across
    // the quad (set 0, the one the quad spans 0..1 times two).
    std::unique_ptr<Texture> t;
    ASSERT_EQ(dev().createTexture(2, 1, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
    LockedRect r;
    ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
    static_cast<uint32_t*>(r.bits)[0] = 0xFF000000;
    static_cast<uint32_t*>(r.bits)[1] = 0xFFFFFFFF;
    ASSERT_EQ(t->unlockRect(0), Result::Ok);
    EXPECT_EQ(dev().setTexture(1, t.get()), Result::Ok);
    // Stage 0 takes no texture argument but has to be enabled, since a disabled stage 0 would end
    // the chain before stage 1.
    stage(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current, TextureOp::SelectArg1,
          TextureArg::Diffuse, TextureArg::Current);
    stage(1, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current,
          TextureArg::Current);
    // The second set is zero at all four corners in the draw below, so leaving stage 1 on it would
    // show a single texel everywhere.
    EXPECT_EQ(dev().setTextureStageState(1, StageState::TexCoordIndex, 0), Result::Ok);
    auto draw = [&] {
        // u runs from 0 to 2 over 64 pixels, so each of the two texels is 16 pixels wide. x = 40
        // is u = 1.25: wrapped it reads 0.25, the black texel, and clamped it reads the last,
        // white one.
        const TexturedVertex v[4] = {{0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0},
                                     {64, 0, 0.5f, 0xFFFFFFFF, 2, 0, 0, 0},
                                     {0, 8, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0},
                                     {64, 8, 0.5f, 0xFFFFFFFF, 2, 1, 0, 0}};
        ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex)), Result::Ok);
    };
    // Unit 0 clamps; unit 1 keeps wrapping: black, white, black, white.
    EXPECT_EQ(dev().setSamplerState(0, SamplerState::AddressU, Address::Clamp), Result::Ok);
    draw();
    EXPECT_EQ(pixel(8, 4), 0xFF000000u);
    EXPECT_EQ(pixel(24, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(40, 4), 0xFF000000u);
    // Unit 1 clamps: past u = 1 the last texel repeats.
    EXPECT_EQ(dev().setSamplerState(1, SamplerState::AddressU, Address::Clamp), Result::Ok);
    draw();
    EXPECT_EQ(pixel(40, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(56, 4), 0xFFFFFFFFu);
    // Linear filtering blends the two texels between their centres.
    EXPECT_EQ(dev().setSamplerState(1, SamplerState::MagFilter, Filter::Linear), Result::Ok);
    EXPECT_EQ(dev().setSamplerState(1, SamplerState::MinFilter, Filter::Linear), Result::Ok);
    draw();
    // The texel centres are at u = 0.25 and 0.75, or x = 8 and x = 24, so x = 16 lies midway
    // between black and white.
    EXPECT_NEAR(red(pixel(16, 4)), 128, 6);
    // Left of the first centre clamping repeats the black texel, so the result is exact. With
    // wrapping the filter would mix in white from the other end.
    EXPECT_EQ(pixel(1, 4), 0xFF000000u);
}
