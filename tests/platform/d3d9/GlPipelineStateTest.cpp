// GL device: what the states mean to the pipeline, without a GL context. The
// program variant key (lighting, fog, alpha test, texture stages, vertex
// formats), the fixed GL state of a draw and the sampler parameters.

#include <gtest/gtest.h>

#include "platform/d3d9/GlPipelineState.h"

using namespace d3d9;

namespace {

// The states of a fresh device with a depth buffer, a flat texture on stage 0.
struct States {
    RenderStateValues render = defaultRenderStates(true);
    std::array<StageStateValues, kMaxTextureStages> stages{};
    std::array<StageTexture, kShaderStages> textures{StageTexture::Flat, StageTexture::None};
    uint32_t lights = 0;
    bool perspective = false;

    // The defaults depend on the stage number. In Direct3D 9 stage 0 starts with Modulate, later
    // stages start with Disable, and each stage starts on the coordinate set of its own number.
    States() {
        for (uint32_t s = 0; s < kMaxTextureStages; ++s) stages[s] = defaultStageStates(s);
    }
    // Values go in as raw 32-bit words. A float state such as FogStart has to pass through
    // floatBits first; a plain 10.0f would be converted to the integer 10, whose bits are a
    // different float.
    void set(RenderState state, uint32_t value) { render[idx(state)] = value; }
    void stage(uint32_t s, StageState state, uint32_t value) { stages[s][idx(state)] = value; }
    // Builds the key afresh from the current members on each call, so a test can change a state
    // and ask again. The vertex format comes in per call, which lets the same states be tried with
    // several formats.
    ProgramKey key(uint32_t fvf) const {
        return programKeyOf(PipelineStates{render, stages, textures, lights, perspective}, VertexLayout::decode(fvf));
    }
};

// There is no Fvf::Specular here, so a material source of Color2 finds nothing in this format. The
// case about the second colour depends on that.
constexpr uint32_t kLitFvf = Fvf::Xyz | Fvf::Normal | Fvf::Diffuse;

}  // namespace

// diffuseFromVertex and ambientFromVertex are 1 when lighting and ColorVertex are on, the source
// names a vertex colour and the format carries it. If one condition fails the flag is 0: Color2
// with kLitFvf gives 0 although the state asks for the vertex.
TEST(GlPipelineKey, LightingFollowsTheLightsAndTheColourSources) {
    struct Case {
        const char* what;
        bool lighting;
        uint32_t lights, fvf, colorVertex, diffuseSource, ambientSource, specular;
        int keyLighting, lightCount, hasNormal, diffuseFromVertex, ambientFromVertex, keySpecular;
    };
    // In the first row three lights, a normal and specular 1 go in and six zeros come out. With
    // lighting off these inputs must not split the key, or programs that draw the same would be
    // built several times.
    const Case cases[] = {
        {"off: lights and normals do not matter", false, 3, kLitFvf, 1, MaterialSource::Color1,
         MaterialSource::Material, 1, 0, 0, 0, 0, 0, 0},
        {"on without lights", true, 0, Fvf::Xyz | Fvf::Normal, 1, MaterialSource::Color1, MaterialSource::Material, 0,
         1, 0, 1, 0, 0, 0},
        {"three lights, diffuse from the vertex", true, 3, kLitFvf, 1, MaterialSource::Color1, MaterialSource::Material,
         0, 1, 3, 1, 1, 0, 0},
        {"all eight lights, specular", true, 8, kLitFvf, 1, MaterialSource::Color1, MaterialSource::Material, 1, 1, 8,
         1, 1, 0, 1},
        {"colour vertex off: the material", true, 1, kLitFvf, 0, MaterialSource::Color1, MaterialSource::Color1, 0, 1,
         1, 1, 0, 0, 0},
        {"no vertex colour to take", true, 2, Fvf::Xyz | Fvf::Normal, 1, MaterialSource::Color1, MaterialSource::Color1,
         0, 1, 2, 1, 0, 0, 0},
        {"ambient from the vertex", true, 1, kLitFvf, 1, MaterialSource::Material, MaterialSource::Color1, 0, 1, 1, 1,
         0, 1, 0},
        {"the second colour is not in the vertex", true, 1, kLitFvf, 1, MaterialSource::Color2,
         MaterialSource::Material, 0, 1, 1, 1, 0, 0, 0},
        {"lit without normals", true, 1, Fvf::Xyz | Fvf::Diffuse, 1, MaterialSource::Color1, MaterialSource::Material,
         0, 1, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        States s;
        s.set(RenderState::Lighting, c.lighting);
        // A number of lights, not a bit mask: 3 gives a lightCount of 3 and 8 gives 8. Read as a
        // mask, 3 would mean two lights and 8 just one.
        s.lights = c.lights;
        s.set(RenderState::ColorVertex, c.colorVertex);
        s.set(RenderState::DiffuseMaterialSource, c.diffuseSource);
        s.set(RenderState::AmbientMaterialSource, c.ambientSource);
        s.set(RenderState::SpecularEnable, c.specular);
        const ProgramKey k = s.key(c.fvf);
        EXPECT_EQ(k.lighting, c.keyLighting);
        EXPECT_EQ(k.lightCount, c.lightCount);
        EXPECT_EQ(k.hasNormal, c.hasNormal);
        EXPECT_EQ(k.diffuseFromVertex, c.diffuseFromVertex);
        EXPECT_EQ(k.ambientFromVertex, c.ambientFromVertex);
        EXPECT_EQ(k.specular, c.keySpecular);
        // Having a colour in the vertex is separate from lighting using it. With ColorVertex off
        // diffuseFromVertex is 0, yet hasDiffuse stays 1 because kLitFvf still carries the colour.
        EXPECT_EQ(k.hasDiffuse, (c.fvf & Fvf::Diffuse) ? 1 : 0);
    }
}

// A table mode other than None wins over the vertex mode, and the choice also settles the depth:
// table fog uses ClipW under perspective and DeviceZ otherwise, vertex fog uses EyeZ. With fog
// disabled the key falls back to None and DeviceZ, so leftover modes build no extra programs.
TEST(GlPipelineKey, FogModeAndDepthFollowTheFogStatesAndProjection) {
    struct Case {
        const char* what;
        uint32_t enable, table, vertex;
        bool perspective;
        uint8_t mode, depth;
    };
    // The last row's table mode of 7 matches no fog formula, so the mode becomes None. Its depth
    // is still ClipW, because a value other than None counts as table fog when the depth is
    // picked. With both modes None the depth is EyeZ, as for vertex fog.
    const Case cases[] = {
        {"off", 0, Fog::Linear, Fog::Linear, true, Fog::None, FogDepth::DeviceZ},
        {"per vertex", 1, Fog::None, Fog::Linear, true, Fog::Linear, FogDepth::EyeZ},
        {"per pixel wins over per vertex", 1, Fog::Exp, Fog::Linear, true, Fog::Exp, FogDepth::ClipW},
        {"per pixel, orthographic", 1, Fog::Exp2, Fog::None, false, Fog::Exp2, FogDepth::DeviceZ},
        {"on with no mode", 1, Fog::None, Fog::None, false, Fog::None, FogDepth::EyeZ},
        {"unknown mode", 1, 7, Fog::None, true, Fog::None, FogDepth::ClipW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        States s;
        s.set(RenderState::FogEnable, c.enable);
        s.set(RenderState::FogTableMode, c.table);
        s.set(RenderState::FogVertexMode, c.vertex);
        s.perspective = c.perspective;
        const ProgramKey k = s.key(Fvf::Xyz);
        EXPECT_EQ(k.fogMode, c.mode);
        EXPECT_EQ(k.fogDepth, c.depth);
    }
}

// A disabled alpha test is keyed as Always, the comparison that passes each fragment, so the first
// row loses its Greater and shares a program with other untested draws. Phong is keyed like
// Gouraud; the flat flag is 1 for Shade::Flat alone.
TEST(GlPipelineKey, AlphaTestAndShadeMode) {
    struct Case {
        uint32_t enable, func, shade;
        uint8_t alphaFunc, flat;
    };
    const Case cases[] = {
        {0, Cmp::Greater, Shade::Gouraud, Cmp::Always, 0},
        {1, Cmp::Greater, Shade::Gouraud, Cmp::Greater, 0},
        {1, Cmp::Never, Shade::Flat, Cmp::Never, 1},
        {1, Cmp::GreaterEqual, Shade::Phong, Cmp::GreaterEqual, 0},
    };
    for (const Case& c : cases) {
        States s;
        s.set(RenderState::AlphaTestEnable, c.enable);
        s.set(RenderState::AlphaFunc, c.func);
        s.set(RenderState::ShadeMode, c.shade);
        const ProgramKey k = s.key(Fvf::Xyz);
        EXPECT_EQ(k.alphaFunc, c.alphaFunc) << c.enable << " " << c.func;
        EXPECT_EQ(k.flatShading, c.flat) << c.shade;
    }
}

// The first stage whose colour operation is Disable ends the chain. With stage 0 off, stage 1 does
// not run even though it asks for Modulate and has a texture bound: the count is 0 and the fields
// of stage 0 are 0 as well.
TEST(GlPipelineKey, TextureStagesRunSampleAndTakeTheirCoordinates) {
    struct Case {
        const char* what;
        uint32_t fvf;
        uint32_t op0, arg0, alphaIn0;  // stage 0: colour operation, its first argument, the alpha's
        uint32_t op1, coords1;
        // Texture kind and coordinate width are independent. A Volume texture gives 3 floats on a
        // set widened by texCoordSize3(0) but 2 on a plain Tex1 set. A stage that reads no texture
        // reports 0 floats and SamplerKind::Flat, even with a Volume texture bound.
        StageTexture texture0, texture1;
        // expected
        uint8_t stageCount, colorOp0, colorArg0, alphaOp0, alphaArg0;
        // The float counts are per stage, not per coordinate set. When stage 1 names set 3 and the
        // vertex has two sets, floats1 is 0 although set 1 exists. When it names set 0, floats1 is
        // the width of that set, 2.
        uint8_t floats0, floats1, kind0, kind1;
    };
    const uint32_t two = Fvf::Xyz | Fvf::Tex2;
    // A stage that wants a texture with none bound is rewritten to hand on the current value. In
    // the second row Modulate with Texture goes in, and SelectArg1 with Current comes out for both
    // colour and alpha. The stage still counts, so stageCount is 1, but it takes no coordinates.
    const Case cases[] = {
        {"modulate a flat texture", Fvf::Xyz | Fvf::Tex1, TextureOp::Modulate, TextureArg::Texture, TextureArg::Texture,
         TextureOp::Disable, 1, StageTexture::Flat, StageTexture::None, 1, TextureOp::Modulate, TextureArg::Texture,
         TextureOp::SelectArg1, TextureArg::Texture, 2, 0, SamplerKind::Flat, SamplerKind::Flat},
        {"no texture: the current value passes", Fvf::Xyz | Fvf::Tex1, TextureOp::Modulate, TextureArg::Texture,
         TextureArg::Texture, TextureOp::Disable, 1, StageTexture::None, StageTexture::None, 1, TextureOp::SelectArg1,
         TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current, 0, 0, SamplerKind::Flat, SamplerKind::Flat},
        {"stage 0 off turns off stage 1", two, TextureOp::Disable, TextureArg::Texture, TextureArg::Texture,
         TextureOp::Modulate, 1, StageTexture::Flat, StageTexture::Flat, 0, 0, 0, 0, 0, 0, 0, SamplerKind::Flat,
         SamplerKind::Flat},
        {"a volume texture three coordinates", Fvf::Xyz | Fvf::Tex1 | Fvf::texCoordSize3(0), TextureOp::Modulate,
         TextureArg::Texture, TextureArg::Texture, TextureOp::Disable, 1, StageTexture::Volume, StageTexture::None, 1,
         TextureOp::Modulate, TextureArg::Texture, TextureOp::SelectArg1, TextureArg::Texture, 3, 0,
         SamplerKind::Volume, SamplerKind::Flat},
        {"a stage that reads no texture samples none", Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1, TextureOp::SelectArg1,
         TextureArg::Diffuse, TextureArg::Diffuse, TextureOp::Disable, 1, StageTexture::Volume, StageTexture::None, 1,
         TextureOp::SelectArg1, TextureArg::Diffuse, TextureOp::SelectArg1, TextureArg::Diffuse, 0, 0,
         SamplerKind::Flat, SamplerKind::Flat},
        {"the alpha alone samples", Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1, TextureOp::SelectArg1, TextureArg::Diffuse,
         TextureArg::Texture, TextureOp::Disable, 1, StageTexture::Volume, StageTexture::None, 1, TextureOp::SelectArg1,
         TextureArg::Diffuse, TextureOp::SelectArg1, TextureArg::Texture, 2, 0, SamplerKind::Volume, SamplerKind::Flat},
        {"two stages, a cube on the second set", two | Fvf::texCoordSize3(1), TextureOp::Modulate, TextureArg::Texture,
         TextureArg::Texture, TextureOp::Add, 1, StageTexture::Flat, StageTexture::Cube, 2, TextureOp::Modulate,
         TextureArg::Texture, TextureOp::SelectArg1, TextureArg::Texture, 2, 3, SamplerKind::Flat, SamplerKind::Cube},
        {"a coordinate set the vertex lacks", two, TextureOp::Modulate, TextureArg::Texture, TextureArg::Texture,
         TextureOp::Modulate, 3, StageTexture::Flat, StageTexture::Flat, 2, TextureOp::Modulate, TextureArg::Texture,
         TextureOp::SelectArg1, TextureArg::Texture, 2, 0, SamplerKind::Flat, SamplerKind::Flat},
        {"both stages share set 0", two, TextureOp::Modulate, TextureArg::Texture, TextureArg::Texture,
         TextureOp::Modulate, 0, StageTexture::Flat, StageTexture::Flat, 2, TextureOp::Modulate, TextureArg::Texture,
         TextureOp::SelectArg1, TextureArg::Texture, 2, 2, SamplerKind::Flat, SamplerKind::Flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        States s;
        // AlphaOp of stage 0 is not set in this loop, so the SelectArg1 expected for it is the
        // default of that stage.
        s.stage(0, StageState::ColorOp, c.op0);
        s.stage(0, StageState::ColorArg1, c.arg0);
        s.stage(0, StageState::AlphaArg1, c.alphaIn0);
        s.stage(1, StageState::ColorOp, c.op1);
        // Differs from the SelectArg1 of stage 0, so the check on the second stage would notice if
        // the two stages were mixed up.
        s.stage(1, StageState::AlphaOp, TextureOp::SelectArg2);
        s.stage(1, StageState::TexCoordIndex, c.coords1);
        s.textures = {c.texture0, c.texture1};
        s.set(RenderState::Lighting, 0);
        const ProgramKey k = s.key(c.fvf);
        EXPECT_EQ(k.stageCount, c.stageCount);
        EXPECT_EQ(k.stages[0].colorOp, c.colorOp0);
        EXPECT_EQ(k.stages[0].colorArg1, c.colorArg0);
        EXPECT_EQ(k.stages[0].alphaOp, c.alphaOp0);
        EXPECT_EQ(k.stages[0].alphaArg1, c.alphaArg0);
        EXPECT_EQ(k.texCoordFloats[0], c.floats0);
        EXPECT_EQ(k.texCoordFloats[1], c.floats1);
        EXPECT_EQ(k.samplerKind[0], c.kind0);
        EXPECT_EQ(k.samplerKind[1], c.kind1);
        if (c.stageCount == 2) {
            EXPECT_EQ(k.stages[1].colorOp, c.op1);
            EXPECT_EQ(k.stages[1].alphaOp, TextureOp::SelectArg2);
        } else {
            EXPECT_EQ(k.stages[1].colorOp, 0);  // a stage that does not run leaves no trace in the key
        }
    }
}

TEST(GlPipelineKey, VertexFormatsGiveTheComponentsTheProgramReads) {
    struct Case {
        uint32_t fvf;
        uint8_t hasDiffuse, hasNormal, floats0;
    };
    // Stage 0 of a fresh States reads set 0 of a flat texture, so floats0 is the width of that
    // set: 2 unless a texCoordSize flag changes it, and 0 without a set. PSize and Specular also
    // occupy the vertex but change none of the three fields.
    const Case cases[] = {
        {Fvf::Xyz, 0, 0, 0},
        {Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1, 1, 0, 2},  // the pictures' format
        {Fvf::Xyz | Fvf::Normal | Fvf::Tex1, 0, 1, 2},
        {Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Tex1 | Fvf::texCoordSize1(0), 1, 1, 1},
        {Fvf::Xyz | Fvf::Tex1 | Fvf::texCoordSize4(0), 0, 0, 4},
        {Fvf::Xyz | Fvf::PSize | Fvf::Specular | Fvf::Tex2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        // Lighting keeps its default, which is on in Direct3D 9. The rows with a normal need that:
        // with lighting off hasNormal would be 0 whatever the format.
        States s;
        const ProgramKey k = s.key(c.fvf);
        EXPECT_EQ(k.hasDiffuse, c.hasDiffuse) << std::hex << c.fvf;
        EXPECT_EQ(k.hasNormal, c.hasNormal) << std::hex << c.fvf;
        EXPECT_EQ(k.texCoordFloats[0], c.floats0) << std::hex << c.fvf;
    }
}

TEST(GlPipelineKey, NumbersAreUniformsNotVariants) {
    // Colours, ranges and references change no key, or every value would
    // build a program of its own.
    States a;
    // Fog and the alpha test are on before the copy, so the numbers set on b are ones the pipeline
    // uses. With fog off, equal keys would prove nothing about FogStart or FogColor.
    a.set(RenderState::FogEnable, 1);
    a.set(RenderState::FogTableMode, Fog::Linear);
    a.set(RenderState::AlphaTestEnable, 1);
    States b = a;
    b.set(RenderState::FogColor, 0xFF123456u);
    b.set(RenderState::FogStart, floatBits(10.0f));
    b.set(RenderState::FogEnd, floatBits(20.0f));
    b.set(RenderState::AlphaRef, 0x80);
    b.set(RenderState::TextureFactor, 0x80808080u);
    b.set(RenderState::Ambient, 0xFF202020u);
    // Blending and culling are modes rather than numbers, but they are fixed GL state that
    // rasterStateOf handles, so they leave the program key equal too.
    b.set(RenderState::SrcBlend, Blend::SrcAlpha);
    b.set(RenderState::CullMode, Cull::None);
    EXPECT_TRUE(a.key(kLitFvf) == b.key(kLitFvf));
    // The comparison is part of the program, so changing it must change the key. This works
    // because the alpha test is enabled in both; switched off, both functions would be keyed as
    // Always and the keys would still match.
    b.set(RenderState::AlphaFunc, Cmp::Less);
    EXPECT_FALSE(a.key(kLitFvf) == b.key(kLitFvf));
}

TEST(GlRasterState, DepthBlendingAndCulling) {
    struct Case {
        const char* what;
        uint32_t zEnable, zFunc, blend, src, dst, op, cull;
        // Set when the picture is drawn upside down, as into a texture. Mirroring one axis
        // reverses the winding of the triangles, so the front face must swap: culling
        // CounterClockwise gives GL_CW normally and GL_CCW when flipped.
        bool flipped;
        bool depthTest;
        GLenum depthFunc;
        bool blending;
        GLenum source, destination, equation;
        bool culling;
        GLenum front;
    };
    // BothSrcAlpha and BothInvSrcAlpha as the source override the destination state: with Zero set
    // there, the first still yields GL_ONE_MINUS_SRC_ALPHA. An operation of 0 names no BlendOp and
    // falls back to GL_FUNC_ADD.
    const Case cases[] = {
        {"fresh device", ZBuffer::True, Cmp::LessEqual, 0, Blend::One, Blend::Zero, BlendOp::Add,
         Cull::CounterClockwise, false, true, GL_LEQUAL, false, GL_ONE, GL_ZERO, GL_FUNC_ADD, true, GL_CW},
        {"into a texture the winding turns", ZBuffer::True, Cmp::Greater, 0, Blend::One, Blend::Zero, BlendOp::Add,
         Cull::CounterClockwise, true, true, GL_GREATER, false, GL_ONE, GL_ZERO, GL_FUNC_ADD, true, GL_CCW},
        {"cull clockwise", ZBuffer::False, Cmp::Less, 0, Blend::One, Blend::Zero, BlendOp::Add, Cull::Clockwise, false,
         false, GL_ALWAYS, false, GL_ONE, GL_ZERO, GL_FUNC_ADD, true, GL_CCW},
        {"cull clockwise into a texture", ZBuffer::False, Cmp::Less, 0, Blend::One, Blend::Zero, BlendOp::Add,
         Cull::Clockwise, true, false, GL_ALWAYS, false, GL_ONE, GL_ZERO, GL_FUNC_ADD, true, GL_CW},
        {"no culling", ZBuffer::True, Cmp::Always, 0, Blend::One, Blend::Zero, BlendOp::Add, Cull::None, false, true,
         GL_ALWAYS, false, GL_ONE, GL_ZERO, GL_FUNC_ADD, false, GL_CCW},
        {"alpha blending", ZBuffer::True, Cmp::LessEqual, 1, Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add,
         Cull::None, false, true, GL_LEQUAL, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, false, GL_CCW},
        {"both source alpha sets the destination too", ZBuffer::True, Cmp::LessEqual, 1, Blend::BothSrcAlpha,
         Blend::Zero, BlendOp::Add, Cull::None, false, true, GL_LEQUAL, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
         GL_FUNC_ADD, false, GL_CCW},
        {"both inverse source alpha", ZBuffer::True, Cmp::LessEqual, 1, Blend::BothInvSrcAlpha, Blend::One,
         BlendOp::Add, Cull::None, false, true, GL_LEQUAL, true, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_FUNC_ADD,
         false, GL_CCW},
        {"additive, reverse subtract", ZBuffer::True, Cmp::LessEqual, 1, Blend::One, Blend::One, BlendOp::RevSubtract,
         Cull::None, false, true, GL_LEQUAL, true, GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT, false, GL_CCW},
        {"destination colour, an undefined operation adds", ZBuffer::True, Cmp::LessEqual, 1, Blend::DestColor,
         Blend::InvDestAlpha, 0, Cull::None, false, true, GL_LEQUAL, true, GL_DST_COLOR, GL_ONE_MINUS_DST_ALPHA,
         GL_FUNC_ADD, false, GL_CCW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        States s;
        s.set(RenderState::ZEnable, c.zEnable);
        s.set(RenderState::ZFunc, c.zFunc);
        s.set(RenderState::AlphaBlendEnable, c.blend);
        s.set(RenderState::SrcBlend, c.src);
        s.set(RenderState::DestBlend, c.dst);
        s.set(RenderState::BlendOp, c.op);
        s.set(RenderState::CullMode, c.cull);
        const RasterState r = rasterStateOf(s.render, c.flipped, 24);
        EXPECT_EQ(r.depthTest, c.depthTest);
        // GL applies no depth comparison while the test is disabled, so the GL_ALWAYS in those
        // rows is a filler and is not compared. The blend and front face columns are treated the
        // same way.
        if (c.depthTest) {
            EXPECT_EQ(r.depthFunc, c.depthFunc);
        }
        EXPECT_EQ(r.blend, c.blending);
        if (c.blending) {
            EXPECT_EQ(r.blendSource, c.source);
            EXPECT_EQ(r.blendDestination, c.destination);
            EXPECT_EQ(r.blendEquation, c.equation);
        }
        EXPECT_EQ(r.cull, c.culling);
        if (c.culling) {
            EXPECT_EQ(r.frontFace, c.front);
        }
    }
}

TEST(GlRasterState, MasksBiasFillAndPoints) {
    States s;
    RasterState r = rasterStateOf(s.render, false, 24);
    EXPECT_EQ(r.colorWrite, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(r.depthWrite);
    EXPECT_FALSE(r.polygonOffset);
    EXPECT_EQ(r.polygonMode, static_cast<GLenum>(GL_FILL));
    EXPECT_TRUE(r.multisample);
    EXPECT_EQ(r.pointSize, 1.0f);

    s.set(RenderState::ColorWriteEnable, 0x5);  // red and blue
    s.set(RenderState::ZWriteEnable, 0);
    // Direct3D gives the bias as a fraction of the depth range, while GL multiplies its units by
    // the smallest step of the buffer. The conversion multiplies by 2 to the number of depth bits:
    // -0.001 becomes about -16777.2 units at 24 bits and -65.5 at 16.
    s.set(RenderState::DepthBias, floatBits(-0.001f));
    s.set(RenderState::SlopeScaleDepthBias, floatBits(2.0f));
    s.set(RenderState::FillMode, Fill::Wireframe);
    s.set(RenderState::MultisampleAntialias, 0);
    s.set(RenderState::PointSize, floatBits(0.25f));
    r = rasterStateOf(s.render, false, 24);
    // The mask holds red in bit 0, green in bit 1, blue in bit 2 and alpha in bit 3, so 0x5,
    // binary 0101, leaves the first and third entries true.
    EXPECT_EQ(r.colorWrite, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_FALSE(r.depthWrite);
    EXPECT_TRUE(r.polygonOffset);
    EXPECT_FLOAT_EQ(r.offsetFactor, 2.0f);
    EXPECT_FLOAT_EQ(r.offsetUnits, -0.001f * 16777216.0f);  // depth units in steps of a 24-bit buffer
    EXPECT_EQ(r.polygonMode, static_cast<GLenum>(GL_LINE));
    EXPECT_FALSE(r.multisample);
    EXPECT_EQ(r.pointSize, 1.0f);  // never below one pixel

    EXPECT_FLOAT_EQ(rasterStateOf(s.render, false, 16).offsetUnits, -0.001f * 65536.0f);
    // The slope of 2.0 set above is still in force, since the same States carry on. An offset
    // switched by DepthBias alone would now be lost.
    s.set(RenderState::DepthBias, 0);
    r = rasterStateOf(s.render, false, 24);
    EXPECT_TRUE(r.polygonOffset);  // the slope alone
    EXPECT_EQ(r.offsetUnits, 0.0f);
    s.set(RenderState::FillMode, Fill::Point);
    s.set(RenderState::PointSize, floatBits(4.0f));
    r = rasterStateOf(s.render, false, 24);
    EXPECT_EQ(r.polygonMode, static_cast<GLenum>(GL_POINT));
    EXPECT_EQ(r.pointSize, 4.0f);
}

TEST(GlSamplerParams, FiltersAndAnisotropy) {
    struct Case {
        uint32_t min, mag, mip, anisotropy;
        float contextMax;
        GLint minFilter, magFilter;
        // Anisotropy counts when the min or mag filter is Anisotropic and is then capped by the
        // context: 32 of 16 gives 16, and 8 of 1 gives 1. With Linear for both, a MaxAnisotropy of
        // 8 is ignored and the result is 1.
        float expectedAnisotropy;
    };
    // GL folds the min and mip filters into one value: Linear with a Point mip becomes
    // GL_LINEAR_MIPMAP_NEAREST, and a mip of None leaves the plain filter. Anisotropic has no GL
    // filter of its own and maps to GL_LINEAR.
    const Case cases[] = {
        {Filter::Point, Filter::Point, Filter::None, 1, 16, GL_NEAREST, GL_NEAREST, 1},
        {Filter::Linear, Filter::Linear, Filter::None, 1, 16, GL_LINEAR, GL_LINEAR, 1},
        {Filter::Linear, Filter::Point, Filter::Point, 1, 16, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 1},
        {Filter::Point, Filter::Linear, Filter::Linear, 1, 16, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, 1},
        {Filter::Linear, Filter::Linear, Filter::Linear, 1, 16, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1},
        {Filter::Anisotropic, Filter::Linear, Filter::Linear, 8, 16, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 8},
        {Filter::Linear, Filter::Anisotropic, Filter::None, 32, 16, GL_LINEAR, GL_LINEAR, 16},
        {Filter::Linear, Filter::Linear, Filter::Linear, 8, 16, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1},
        {Filter::Anisotropic, Filter::Anisotropic, Filter::Point, 8, 1, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 1},
    };
    for (const Case& c : cases) {
        SamplerStateValues st = defaultSamplerStates();
        st[idx(SamplerState::MinFilter)] = c.min;
        st[idx(SamplerState::MagFilter)] = c.mag;
        st[idx(SamplerState::MipFilter)] = c.mip;
        st[idx(SamplerState::MaxAnisotropy)] = c.anisotropy;
        const SamplerParams p = samplerParamsOf(st, c.contextMax);
        EXPECT_EQ(p.minFilter, c.minFilter) << c.min << " " << c.mag << " " << c.mip;
        EXPECT_EQ(p.magFilter, c.magFilter) << c.min << " " << c.mag << " " << c.mip;
        EXPECT_EQ(p.anisotropy, c.expectedAnisotropy) << c.anisotropy << " of " << c.contextMax;
    }
}

TEST(GlSamplerParams, AddressModesBorderAndLevels) {
    const std::pair<uint32_t, GLint> modes[] = {{Address::Wrap, GL_REPEAT},
                                                {Address::Mirror, GL_MIRRORED_REPEAT},
                                                {Address::Clamp, GL_CLAMP_TO_EDGE},
                                                {Address::Border, GL_CLAMP_TO_BORDER},
                                                {Address::MirrorOnce, GL_CLAMP_TO_EDGE}};
    for (const auto& [mode, gl] : modes) {
        SamplerStateValues st = defaultSamplerStates();
        // Changing V alone shows that the axes are kept apart: wrapT must follow the mode while
        // wrapS and wrapR keep the default.
        st[idx(SamplerState::AddressV)] = mode;
        const SamplerParams p = samplerParamsOf(st, 1);
        EXPECT_EQ(p.wrapS, GL_REPEAT) << mode;
        EXPECT_EQ(p.wrapT, gl) << mode;
        EXPECT_EQ(p.wrapR, GL_REPEAT) << mode;
    }
    SamplerStateValues st = defaultSamplerStates();
    // The word holds alpha, red, green and blue from the top byte down, while GL takes red, green,
    // blue, alpha as floats. 0x80FF4000 splits into A 0x80, R 0xFF, G 0x40, B 0 and comes out as
    // 1, 64/255, 0, 128/255.
    st[idx(SamplerState::BorderColor)] = 0x80FF4000u;
    st[idx(SamplerState::MipMapLodBias)] = floatBits(-0.5f);
    // In Direct3D 9 this names the most detailed level that may be used, with 0 the largest.
    // Despite the word Max it therefore becomes the lower limit of the GL level of detail.
    st[idx(SamplerState::MaxMipLevel)] = 2;
    const SamplerParams p = samplerParamsOf(st, 1);
    EXPECT_FLOAT_EQ(p.borderColor[0], 1.0f);
    EXPECT_FLOAT_EQ(p.borderColor[1], 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(p.borderColor[2], 0.0f);
    EXPECT_FLOAT_EQ(p.borderColor[3], 128.0f / 255.0f);
    EXPECT_EQ(p.lodBias, -0.5f);
    EXPECT_EQ(p.minLod, 2.0f);
}
