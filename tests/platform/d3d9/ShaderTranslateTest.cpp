/*
 * Turns Direct3D 9 shader assembly into byte code, translates that to GLSL and checks both the
 * text and the tables that come with it: constants with their packed slots, vertex inputs and
 * samplers. Most tests go the whole way through assemble and translateShader. Where the assembler
 * cannot produce the wanted input, GLSL text is handed straight to rewriteGlsl. Both functions
 * report a refusal by returning false and filling the error string, and the tests look for a
 * telling part of it.
 */
#include "platform/d3d9/ShaderTranslate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/d3d9/ShaderAssembly.h"

namespace d3d9 {
namespace {

using shaderasm::assemble;

using testing::HasSubstr;
using testing::Not;

// Assembles Direct3D 9 shader assembly (with a constant table of `symbols`).

GlslShader translate(const std::vector<uint32_t>& words, ShaderKind kind) {
    GlslShader out;
    std::string error;
    // A failed translation is recorded but does not stop the test, and the shader is returned as
    // it stands. The callers therefore assert the table sizes before they index into them.
    EXPECT_TRUE(translateShader(words.data(), words.size(), kind, &out, &error)) << error;
    return out;
}

TEST(ShaderTranslateTest, AVertexShaderBecomesCoreGlslWithItsInputsAndPackedConstants) {
    // Registers 20..27 are an array read through a0, 0..3 the matrix, 40 a
    // lone vector: MojoShader packs them as array, then the rest in order.
    const auto words = assemble(
        "vs_2_0\n"
        "dcl_position v0\ndcl_color v1\ndcl_texcoord1 v2\n"
        "mova a0.x, v2.x\nmov oT0, c[a0.x + 20]\n"
        "m4x4 oPos, v0, c0\nmov oD0, v1\nmul oT1, v2, c40\n",
        {shaderasm::vectorArray("lights", 20, 8)});
    const GlslShader s = translate(words, ShaderKind::Vertex);
    EXPECT_EQ(s.version.major, 2u);
    // Core GLSL 3.30 has neither attribute nor the gl_FrontColor built-in, so inputs become in
    // variables and outputs go to names of our own.
    EXPECT_THAT(s.source, HasSubstr("#version 330 core\n"));
    EXPECT_THAT(s.source, HasSubstr("in vec4 vs_v0;"));
    EXPECT_THAT(s.source, Not(HasSubstr("attribute")));
    EXPECT_THAT(s.source, Not(HasSubstr("gl_FrontColor")));
    EXPECT_THAT(s.source, HasSubstr("g4_TexCoord[1]"));
    EXPECT_THAT(s.source, HasSubstr("void g4_main()"));
    // Direct3D clips depth to 0..w and OpenGL to -w..w. The line maps z = 0 to -w and z = w to w.
    EXPECT_THAT(s.source, HasSubstr("clip.z = 2.0 * clip.z - clip.w;"));

    EXPECT_EQ(s.constantArray, "vs_uniforms_vec4");
    // The array is one entry of eight registers in slots 0 to 7. c0 to c3, the four rows m4x4
    // reads, follow as single entries in slots 8 to 11, and c40 takes slot 12. That makes six
    // entries and 13 slots.
    ASSERT_EQ(s.constants.size(), 6u);
    EXPECT_EQ(s.constants[0].first, 20u);
    EXPECT_EQ(s.constants[0].count, 8u);
    EXPECT_EQ(s.constants[0].slot, 0u);
    EXPECT_EQ(s.constants[1].first, 0u);
    EXPECT_EQ(s.constants[1].slot, 8u);
    EXPECT_EQ(s.constants[5].first, 40u);
    EXPECT_EQ(s.constants[5].slot, 12u);
    EXPECT_EQ(s.constantSlots, 13u);
    // The packed slot is what the GLSL reads for the register.
    EXPECT_THAT(s.source, HasSubstr("#define vs_c40 vs_uniforms_vec4[12]"));

    ASSERT_EQ(s.inputs.size(), 3u);
    EXPECT_EQ(s.inputs[1].usage, 10u);  // colour
    EXPECT_EQ(s.inputs[2].usage, 5u);   // texture coordinate 1
    EXPECT_EQ(s.inputs[2].index, 1u);
    EXPECT_EQ(s.inputs[2].name, "vs_v2");
}

TEST(ShaderTranslateTest, APixelShaderReadsOurInputsAndSamplersAndEndsInFogAndTheAlphaTest) {
    const auto words = assemble(
        "ps_2_0\ndcl t0\ndcl v0\ndcl_2d s0\ndcl_cube s3\n"
        "texld r0, t0, s0\ntexldp r1, t0, s0\ntexld r2, t0, s3\n"
        "mul r0, r0, v0\nadd r0, r0, r1\nmad r0, r2, c7, r0\nmov oC0, r0\n");
    const GlslShader s = translate(words, ShaderKind::Pixel);
    // These names belong to the older GLSL that the core profile dropped. One left in the source
    // would keep the shader from compiling there.
    for (const char* gone : {"gl_Color", "gl_TexCoord", "gl_FragColor", "texture2D", "textureCube", "#version 120"})
        EXPECT_THAT(s.source, Not(HasSubstr(gone))) << gone;
    EXPECT_THAT(s.source, HasSubstr("#define ps_t0 g4_TexCoord[0]"));
    EXPECT_THAT(s.source, HasSubstr("texture(ps_s0, ps_t0.xy)"));
    EXPECT_THAT(s.source, HasSubstr("textureProj(ps_s0, ps_t0)"));
    EXPECT_THAT(s.source, HasSubstr("layout(location = 0) out vec4 g4_FragColor;"));
    EXPECT_THAT(s.source, HasSubstr("g4_FogMode"));
    EXPECT_THAT(s.source, HasSubstr("discard"));
    // s0 is read twice but listed once. The cube sampler is the second entry yet keeps stage 3:
    // position in the list and texture stage are different numbers.
    ASSERT_EQ(s.samplers.size(), 2u);
    EXPECT_EQ(s.samplers[1].stage, 3u);
    EXPECT_EQ(s.samplers[1].kind, ShaderSamplerKind::Cube);
    EXPECT_EQ(s.samplers[1].name, "ps_s3");
    ASSERT_EQ(s.constants.size(), 1u);
    EXPECT_EQ(s.constants[0].first, 7u);
    // The lone c7 is packed into slot 0, so an upload has to go by slot and not by register
    // number.
    EXPECT_EQ(s.constants[0].slot, 0u);
}

TEST(ShaderTranslateTest, AModelThreePixelShaderTakesItsInputsFromOursAndHasNoFixedFog) {
    // Shader model 3.0 pixel shaders do their own fog.
    const auto words =
        assemble("ps_3_0\ndcl_texcoord2 v0\ndcl_color v1\ndcl_2d s0\ntexld r0, v0, s0\nmul oC0, r0, v1\n");
    GlslShader s;
    std::string error;
    // The assembler loses the usage of 3.0 input declarations: both inputs
    // read as "io_0_0" (position), which nothing feeds.
    EXPECT_FALSE(translateShader(words.data(), words.size(), ShaderKind::Pixel, &s, &error));
    EXPECT_THAT(error, HasSubstr("io_0_0"));

    // As the translator writes them for sound byte code.
    std::string out;
    // The input names carry usage and index: io_5_2 is usage 5, texture coordinate, with index 2,
    // and io_10_0 is colour 0. The rewrite uses these two numbers to pick the matching output of
    // our vertex stage.
    ASSERT_TRUE(
        rewriteGlsl("#version 120\nvarying vec4 io_5_2;\n#define ps_v0 io_5_2\nvarying vec4 io_10_0;\n"
                    "#define ps_v1 io_10_0\n#define ps_oC0 gl_FragColor\nvoid main()\n{\n"
                    "\tps_oC0 = ps_v0 * ps_v1;\n}\n",
                    ShaderKind::Pixel, ShaderVersion{ShaderKind::Pixel, 3, 0}, &out, &error))
        << error;
    EXPECT_THAT(out, HasSubstr("#define ps_v0 g4_TexCoord[2]"));
    EXPECT_THAT(out, HasSubstr("#define ps_v1 g4_Color0"));
    EXPECT_THAT(out, Not(HasSubstr("varying")));
    // Looks for the test on the fog mode and not just for its name.
    EXPECT_THAT(out, Not(HasSubstr("if (g4_FogMode")));
}

TEST(ShaderTranslateTest, RefusalsSayWhy) {
    std::string out, error;
    EXPECT_FALSE(rewriteGlsl("#version 120\nvoid main() { gl_ClipVertex = vec4(0.0); }\n", ShaderKind::Vertex,
                             ShaderVersion{}, &out, &error));
    EXPECT_THAT(error, HasSubstr("gl_ClipVertex"));
    // The rewrite needs the #version line to replace, and text without one is refused.
    EXPECT_FALSE(rewriteGlsl("void main() {}\n", ShaderKind::Vertex, ShaderVersion{}, &out, &error));
    EXPECT_THAT(error, HasSubstr("version"));

    GlslShader s;
    EXPECT_FALSE(translateShader(nullptr, 0, ShaderKind::Vertex, &s, &error));
    EXPECT_THAT(error, HasSubstr("no byte code"));
    // Relative addressing without a constant table: MojoShader's own refusal.
    const auto words = assemble("vs_2_0\ndcl_position v0\nmova a0.x, v0.x\nmov oPos, c[a0.x + 4]\n");
    // The first test reads c[a0.x + 20] the same way and passes, because its symbol gives the
    // array's start and length. Here no symbol says how many registers may be read. The assembler
    // accepts that and the translation does not, and the prefix of the message tells whose refusal
    // it is.
    EXPECT_FALSE(translateShader(words.data(), words.size(), ShaderKind::Vertex, &s, &error));
    EXPECT_THAT(error, HasSubstr("MojoShader: relative addressing"));
}

}  // namespace
}  // namespace d3d9
