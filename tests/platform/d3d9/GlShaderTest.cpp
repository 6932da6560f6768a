// GL device: shader programs made from Direct3D 9 shader byte code (written
// here as shader assembly). Each case draws through a program and reads the
// pixels back where a fault in the translation, the constant slots, the
// samplers or the Direct3D conventions around the shaders would change them.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/GlFunctions.h"
#include "tests/platform/d3d9/GlFixture.h"
#include "tests/platform/d3d9/ShaderAssembly.h"

using namespace d3d9;
using namespace gltest;

namespace {

using shaderasm::assemble;

// Position through c0..c3 (the transposed matrix, a row a register), the
// vertex colour times c200 (a register far from 0, in a packed slot).
constexpr const char* kTransformVs =
    "vs_2_0\ndcl_position v0\ndcl_color v1\n"
    "m4x4 oPos, v0, c0\nmul oD0, v1, c200\n";
// The interpolated colour times c5.
constexpr const char* kTintPs = "ps_2_0\ndcl v0\nmul r0, v0, c5\nmov oC0, r0\n";

// The member order must match kUvFvf: position first, then one pair of texture coordinates. The
// struct's size is passed as the stride, so an added member would also need a change of the vertex
// format.
struct UvVertex {
    float x, y, z;
    float u, v;
};
constexpr uint32_t kUvFvf = Fvf::Xyz | Fvf::Tex1;

// The helpers return shaders and textures as owning pointers, while the device is only given the
// raw ones. A test therefore has to keep the owner alive for as long as it draws with the object.
class GlShaderTest : public GlDeviceTest {
protected:
    // The size is passed in 32-bit words, not bytes. EXPECT is used because ASSERT cannot return
    // from a function with a result; a failure is recorded and the pointer stays null, which
    // callers catch with ASSERT_TRUE. The symbols describe constant arrays and are needed only for
    // relative addressing.
    std::unique_ptr<VertexShader> vertexShader(const char* source, const std::vector<MOJOSHADER_symbol>& symbols = {}) {
        const auto words = assemble(source, symbols);
        std::unique_ptr<VertexShader> s;
        EXPECT_EQ(dev().createVertexShader(words.data(), words.size(), &s), Result::Ok);
        return s;
    }
    std::unique_ptr<PixelShader> pixelShader(const char* source) {
        const auto words = assemble(source);
        std::unique_ptr<PixelShader> s;
        EXPECT_EQ(dev().createPixelShader(words.data(), words.size(), &s), Result::Ok);
        return s;
    }
    // The window projection (row vectors) as four registers from c0.
    void setProjection(int width, int height) {
        // m4x4 forms oPos.x as the dot product of v0 and c0, so each register must hold a column
        // of the row-vector matrix. The x translation, for example, moves from m[12] to t[3],
        // which is c0.w. The registers keep this matrix until it is loaded again, so a target of
        // another size needs a new call.
        const Matrix m = pixelProjection(width, height);
        float t[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) t[r * 4 + c] = m.m[c * 4 + r];
        ASSERT_EQ(dev().setVertexShaderConstantF(0, t, 4), Result::Ok);
    }
    // Vertex and pixel constants are separate register sets, so the flag decides which c5 is
    // meant. A failing ASSERT leaves only this helper, not the calling test.
    void setVector(bool vertex, uint32_t reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        ASSERT_EQ(vertex ? dev().setVertexShaderConstantF(reg, v, 1) : dev().setPixelShaderConstantF(reg, v, 1),
                  Result::Ok);
    }
    // With a single texel, any texture coordinate gives the same colour, so a test sees which
    // texture was sampled and not where.
    std::unique_ptr<Texture> solidTexture(uint32_t argb) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(dev().createTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
        // The lock below would dereference a null pointer, so a failed creation ends here and is
        // left to the caller's check.
        if (!t) return t;
        LockedRect r;
        EXPECT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
        std::memcpy(r.bits, &argb, 4);
        EXPECT_EQ(t->unlockRect(0), Result::Ok);
        return t;
    }
};

// Whether the GL program the device drew with last has the alpha test's
// discard compiled into its fragment shader (read back from GL after the
// frame's draws have gone out).
bool currentProgramDiscards() {
    using GetIntegerv = void (*)(GLenum, GLint*);
    using GetAttachedShaders = void (*)(GLuint, GLsizei, GLsizei*, GLuint*);
    using GetShaderiv = void (*)(GLuint, GLenum, GLint*);
    using GetShaderSource = void (*)(GLuint, GLsizei, GLsizei*, char*);
    // The entry points are looked up at run time, which needs the device's GL context to be
    // current.
    auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    auto getAttached = reinterpret_cast<GetAttachedShaders>(SDL_GL_GetProcAddress("glGetAttachedShaders"));
    auto getShaderiv = reinterpret_cast<GetShaderiv>(SDL_GL_GetProcAddress("glGetShaderiv"));
    auto getSource = reinterpret_cast<GetShaderSource>(SDL_GL_GetProcAddress("glGetShaderSource"));
    if (!getIntegerv || !getAttached || !getShaderiv || !getSource) {
        // The failure is recorded separately because a bare false would satisfy a test that
        // expects no discard.
        ADD_FAILURE() << "no GL program queries";
        return false;
    }
    GLint program = 0;
    // This is whatever program is bound at the moment. The tests read a pixel first, so that the
    // draw they ask about has gone out and its program is the bound one.
    getIntegerv(GL_CURRENT_PROGRAM, &program);
    GLuint shaders[4] = {};
    GLsizei count = 0;
    getAttached(static_cast<GLuint>(program), 4, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0, length = 0;
        getShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type != GL_FRAGMENT_SHADER) continue;
        getShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        // The length GL reports includes the terminating zero and is 0 when there is no source.
        // Taking at least 1 keeps the buffer from being empty.
        std::string source(static_cast<size_t>(std::max(length, 1)), '\0');
        getSource(shaders[i], length, nullptr, source.data());
        // The search includes the #define, because the bare macro name would also match a line
        // that merely tests for it.
        return source.find("#define G4_ALPHA_TEST") != std::string::npos;
    }
    ADD_FAILURE() << "the current program has no fragment shader";
    return false;
}

// Takes the largest difference among red, green and blue and ignores alpha. Comparing 0xFF406080
// with 0xFF416080 gives 1, the tolerance used where shader arithmetic may round differently from
// the fixed path.
int maxChannelStep(uint32_t a, uint32_t b) {
    return std::max({std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
}

TEST_F(GlShaderTest, AProgramDrawsWhatTheFixedFunctionPathDrawsWithItsConstants) {
    // Without shaders: a quad of the colour the shaders will compute.
    ASSERT_EQ(quad(0, 0, 16, 16, 0.5f, 0xFF406080), Result::Ok);
    const uint32_t fixed = pixel(8, 8);

    auto vs = vertexShader(kTransformVs);
    auto ps = pixelShader(kTintPs);
    ASSERT_TRUE(vs && ps);
    setProjection(kWidth, kHeight);
    // Each constant halves a different channel, so a wrong colour tells which of the two register
    // sets failed to arrive.
    setVector(true, 200, 0.5f, 1.0f, 1.0f, 1.0f);  // halves red
    setVector(false, 5, 1.0f, 0.5f, 1.0f, 1.0f);   // halves green
    ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
    ASSERT_EQ(dev().setPixelShader(ps.get()), Result::Ok);
    // Red 0x80 becomes 0x40 in the vertex shader and green 0xC0 becomes 0x60 in the pixel shader,
    // while blue stays 0x80. The result is 0xFF406080, the colour of the fixed-function quad.
    ASSERT_EQ(quad(20, 0, 36, 16, 0.5f, 0xFF80C080), Result::Ok);
    EXPECT_LE(maxChannelStep(pixel(28, 8), fixed), 1) << std::hex << pixel(28, 8) << " against " << fixed;
    // The quad covers exactly its pixels: the half-pixel convention holds.
    EXPECT_EQ(pixel(19, 8), 0xFF000000u);
    // The edges at 20 and 36 run exactly through pixel centres, so the fill rule decides: the left
    // column belongs to the quad, the right one does not.
    EXPECT_NE(pixel(20, 8), 0xFF000000u);
    EXPECT_NE(pixel(35, 15), 0xFF000000u);
    EXPECT_EQ(pixel(36, 8), 0xFF000000u);

    // A new constant reaches the next draw; no shader is the fixed path again.
    setVector(false, 5, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(quad(40, 0, 48, 8, 0.5f, 0xFF80C080), Result::Ok);
    EXPECT_LE(maxChannelStep(pixel(44, 4), 0xFF000080), 1) << std::hex << pixel(44, 4);
    // With both shaders unset, c200 and c5 no longer have a part in the colour, so the vertex
    // colour must come out exactly as given.
    ASSERT_EQ(dev().setVertexShader(nullptr), Result::Ok);
    ASSERT_EQ(dev().setPixelShader(nullptr), Result::Ok);
    ASSERT_EQ(quad(50, 0, 58, 8, 0.5f, 0xFF80C080), Result::Ok);
    EXPECT_EQ(pixel(54, 4), 0xFF80C080u);
}

TEST_F(GlShaderTest, ARelativelyAddressedArrayReadsTheRegisterTheIndexNames) {
    // Declares registers c20 to c23 as one array. The translator needs this to know which range
    // c[a0.x + 20] may reach.
    const MOJOSHADER_symbol colours = shaderasm::vectorArray("colours", 20, 4);
    auto vs = vertexShader("vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c0\nmova a0.x, c10.x\nmov oD0, c[a0.x + 20]\n",
                           {colours});
    auto ps = pixelShader("ps_2_0\ndcl v0\nmov oC0, v0\n");
    ASSERT_TRUE(vs && ps);
    setProjection(kWidth, kHeight);
    // Element 1 is green, element 2 is red, and 0 and 3 are black, so reading a neighbour of the
    // right element shows as a different colour.
    for (uint32_t i = 0; i < 4; ++i) setVector(true, 20 + i, i == 2 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, 0, 1);
    // mova turns 2.0 into index 2, which selects c22, the red element.
    setVector(true, 10, 2.0f, 0, 0, 0);
    ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
    ASSERT_EQ(dev().setPixelShader(ps.get()), Result::Ok);
    ASSERT_EQ(quad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(pixel(4, 4), 0xFFFF0000u);
    // Only the index constant changes; the same shader now has to read c21. This shows that the
    // index is taken at draw time and not fixed when the program is made.
    setVector(true, 10, 1.0f, 0, 0, 0);
    ASSERT_EQ(quad(8, 0, 16, 8, 0.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(pixel(12, 4), 0xFF00FF00u);
}

TEST_F(GlShaderTest, SamplersOnStagesTwoAndThreeSampleTheirTextures) {
    auto vs = vertexShader("vs_2_0\ndcl_position v0\ndcl_texcoord v1\nm4x4 oPos, v0, c0\nmov oT0, v1\n");
    auto ps = pixelShader(
        "ps_2_0\ndcl t0\ndcl_2d s2\ndcl_2d s3\ntexld r0, t0, s2\ntexld r1, t0, s3\nadd r0, r0, r1\nmov oC0, r0\n");
    ASSERT_TRUE(vs && ps);
    auto redTexture = solidTexture(0xFFFF0000), blueTexture = solidTexture(0xFF0000FF);
    ASSERT_TRUE(redTexture && blueTexture);
    // Stages 0 and 1 are not used by the shader. A translation that numbered samplers by order of
    // declaration would look there and miss both textures.
    ASSERT_EQ(dev().setTexture(2, redTexture.get()), Result::Ok);
    ASSERT_EQ(dev().setTexture(3, blueTexture.get()), Result::Ok);
    setProjection(kWidth, kHeight);
    ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
    ASSERT_EQ(dev().setPixelShader(ps.get()), Result::Ok);
    // This draw does not go through quad(), so it names its own vertex format.
    ASSERT_EQ(dev().setFVF(kUvFvf), Result::Ok);
    const UvVertex v[4] = {{0, 0, 0.5f, 0, 0}, {8, 0, 0.5f, 1, 0}, {0, 8, 0.5f, 0, 1}, {8, 8, 0.5f, 1, 1}};
    ASSERT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(UvVertex)), Result::Ok);
    // Red plus blue is magenta; if one sampler read nothing or both read the same texture, a
    // channel would be missing. The two alphas add up to 2 and clamp to 1.
    EXPECT_EQ(pixel(4, 4), 0xFFFF00FFu);
}

TEST_F(GlShaderTest, TheAlphaTestAndRenderTargetsKeepTheirConventionsUnderShaders) {
    auto vs = vertexShader(kTransformVs);
    auto ps = pixelShader(kTintPs);
    ASSERT_TRUE(vs && ps);
    setVector(true, 200, 1, 1, 1, 1);
    setVector(false, 5, 1, 1, 1, 1);
    ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
    ASSERT_EQ(dev().setPixelShader(ps.get()), Result::Ok);

    // Alpha 0x40 fails a "greater than 0x80" test; 0xC0 passes. The same
    // shaders draw before, under and after the test, each time with the
    // program the states ask for: only the one under the test discards.
    setProjection(kWidth, kHeight);
    // Function and reference are set while the test is still off, so the first quad with alpha
    // 0x40 must be drawn despite them.
    ASSERT_EQ(dev().setRenderState(RenderState::AlphaFunc, Cmp::Greater), Result::Ok);
    ASSERT_EQ(dev().setRenderState(RenderState::AlphaRef, 0x80), Result::Ok);
    ASSERT_EQ(quad(0, 8, 8, 16, 0.5f, 0x40FFFFFF), Result::Ok);
    EXPECT_GT(red(pixel(4, 12)), 0);
    EXPECT_FALSE(currentProgramDiscards());
    ASSERT_EQ(dev().setRenderState(RenderState::AlphaTestEnable, 1), Result::Ok);
    ASSERT_EQ(quad(0, 0, 8, 8, 0.5f, 0x40FFFFFF), Result::Ok);
    ASSERT_EQ(quad(8, 0, 16, 8, 0.5f, 0xC0FFFFFF), Result::Ok);
    EXPECT_EQ(pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(red(pixel(12, 4)), 255);
    EXPECT_TRUE(currentProgramDiscards());
    ASSERT_EQ(dev().setRenderState(RenderState::AlphaTestEnable, 0), Result::Ok);
    ASSERT_EQ(quad(8, 8, 16, 16, 0.5f, 0x40FFFFFF), Result::Ok);
    EXPECT_GT(red(pixel(12, 12)), 0);
    EXPECT_FALSE(currentProgramDiscards());

    // Into a texture: the top of the picture stays at the top.
    constexpr int kW = 16, kH = 16;
    std::unique_ptr<Texture> target;
    ASSERT_EQ(dev().createTexture(kW, kH, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &target),
              Result::Ok);
    Surface *level = nullptr, *backBuffer = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    // The back buffer is fetched before the target changes, so that it can be put back at the end.
    ASSERT_EQ(dev().getRenderTarget(0, &backBuffer), Result::Ok);
    ASSERT_EQ(dev().setRenderTarget(0, level), Result::Ok);
    clear(0xFF0000FF);
    // c0..c3 still hold the projection for the window's size. The 16×16 texture needs its own, or
    // the quad would land in the wrong place.
    setProjection(kW, kH);
    // Only the top four rows are red. GL puts a texture's origin at the bottom, so a missing flip
    // would move the red to rows 12..15 and exchange the two colours checked below.
    ASSERT_EQ(quad(0, 0, 16, 4, 0.5f, 0xFFFF0000), Result::Ok);
    EXPECT_EQ(pixel(8, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(8, 12), 0xFF0000FFu);
    // The texture is destroyed when the test ends, so it must no longer be the render target by
    // then.
    ASSERT_EQ(dev().setRenderTarget(0, backBuffer), Result::Ok);
}

TEST_F(GlShaderTest, FogBelowModelThreeIsTheFixedFunctionFogAndFollowsItsStates) {
    // A perspective projection whose w is the vertex's z: fog measures w.
    Matrix perspective = pixelProjection(kWidth, kHeight);
    // With row vectors, m[11] = 1 and m[15] = 0 make w equal to z. The quads use z = 1, so the
    // division by w leaves their window position alone. Halving m[10] keeps their depth away from
    // the far plane.
    perspective.m[11] = 1.0f;
    perspective.m[15] = 0.0f;
    perspective.m[10] = 0.5f;
    ASSERT_EQ(dev().setTransform(TransformState::Projection, perspective), Result::Ok);
    ASSERT_EQ(dev().setRenderState(RenderState::FogColor, 0xFFFF0000), Result::Ok);
    ASSERT_EQ(dev().setRenderState(RenderState::FogTableMode, Fog::Exp), Result::Ok);
    // Render states are 32-bit words, so a float is handed over as its bit pattern and not
    // converted to an integer.
    ASSERT_EQ(dev().setRenderState(RenderState::FogDensity, floatBits(0.5f)), Result::Ok);
    // Draws the same colour twice at column x, by the fixed path in the upper tile and through the
    // shaders in the lower one. The results come back through pointers because ASSERT needs a
    // function without a return value.
    auto drawBothWays = [&](float x, uint32_t* fixed, uint32_t* shaded) {
        ASSERT_EQ(quad(x, 0, x + 8, 8, 1.0f, 0xFF0080FF), Result::Ok);
        *fixed = pixel(static_cast<int>(x) + 4, 4);
        auto vs = vertexShader(kTransformVs);
        auto ps = pixelShader(kTintPs);
        ASSERT_TRUE(vs && ps);
        float t[16];
        // The matrix is transposed as in setProjection, which cannot be used here because it would
        // load the plain projection without the changed w. The fixed path takes the same matrix
        // from setTransform.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) t[r * 4 + c] = perspective.m[c * 4 + r];
        ASSERT_EQ(dev().setVertexShaderConstantF(0, t, 4), Result::Ok);
        setVector(true, 200, 1, 1, 1, 1);
        setVector(false, 5, 1, 1, 1, 1);
        ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
        ASSERT_EQ(dev().setPixelShader(ps.get()), Result::Ok);
        ASSERT_EQ(quad(x, 8, x + 8, 16, 1.0f, 0xFF0080FF), Result::Ok);
        *shaded = pixel(static_cast<int>(x) + 4, 12);
        // The next call begins with a fixed-function quad, so the shaders have to be unset first.
        ASSERT_EQ(dev().setVertexShader(nullptr), Result::Ok);
        ASSERT_EQ(dev().setPixelShader(nullptr), Result::Ok);
    };
    // Fog off, then on: exp(-0.5 * 1) of the colour, the rest fog red.
    uint32_t fixed = 0, shaded = 0;
    ASSERT_EQ(dev().setRenderState(RenderState::FogEnable, 0), Result::Ok);
    drawBothWays(0, &fixed, &shaded);
    EXPECT_EQ(fixed, 0xFF0080FFu);
    EXPECT_LE(maxChannelStep(shaded, fixed), 1) << std::hex << shaded << " against " << fixed;
    ASSERT_EQ(dev().setRenderState(RenderState::FogEnable, 1), Result::Ok);
    drawBothWays(16, &fixed, &shaded);
    // The quad has no red of its own, so red comes from the fog alone: exp(-0.5) is about 0.607,
    // and 255 · (1 − 0.607) is about 100. Fog measured from a depth of 0.5 instead of w = 1 would
    // give about 56.
    EXPECT_NEAR(red(fixed), 100, 2) << std::hex << fixed;
    EXPECT_LE(maxChannelStep(shaded, fixed), 1) << std::hex << shaded << " against " << fixed;
}

TEST_F(GlShaderTest, RefusedByteCodeMakesNoShaderAndOneShaderAloneDrawsNothing) {
    std::unique_ptr<PixelShader> ps;
    const uint32_t truncated[] = {0xFFFF0200u, 0x02000001u};
    EXPECT_NE(dev().createPixelShader(nullptr, 0, &ps), Result::Ok);
    // The same pointer serves all three refusals, and each must leave it null.
    EXPECT_EQ(ps, nullptr);
    EXPECT_NE(dev().createPixelShader(truncated, 2, &ps), Result::Ok);
    EXPECT_EQ(ps, nullptr);
    // A vertex shader's stream where a pixel shader belongs.
    const auto vsWords = assemble(kTransformVs);
    // This stream is well formed, so the refusal rests on its kind and not on damage.
    EXPECT_NE(dev().createPixelShader(vsWords.data(), vsWords.size(), &ps), Result::Ok);
    EXPECT_EQ(ps, nullptr);

    auto vs = vertexShader(kTransformVs);
    ASSERT_TRUE(vs);
    setProjection(kWidth, kHeight);
    ASSERT_EQ(dev().setVertexShader(vs.get()), Result::Ok);
    // The draw call itself reports success although no pixel is written, so only the readback
    // shows the effect.
    EXPECT_EQ(quad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(pixel(4, 4), 0xFF000000u);
    // A shader that goes is no longer set.
    vs.reset();
    // The device was not told to unset the shader; destroying it must do that. The same quad then
    // goes through the fixed path and comes out white.
    EXPECT_EQ(quad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(pixel(4, 4), 0xFFFFFFFFu);
}

}  // namespace
