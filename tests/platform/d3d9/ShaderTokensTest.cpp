/*
 * Builds shader byte code word by word and checks what checkShaderTokens says about it, an empty
 * string meaning that the stream is sound. Small builders pack the bit fields, and two functions
 * put them together into one sound vertex and one sound pixel shader. The tests first pass these
 * unchanged, then damage copies of them in chosen ways and expect a telling message, and last cut
 * and flip them exhaustively to look for stray reads. The damaging tests address words by their
 * index, so changing either sound stream means counting those indices again.
 */
#include "platform/d3d9/ShaderTokens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace d3d9 {
namespace {

using testing::HasSubstr;
using Tokens = std::vector<uint32_t>;

// Token builders for hand-made streams.
uint32_t version(ShaderKind kind, uint32_t major, uint32_t minor) {
    // The high half tells the kind of shader and the low half the version, major above minor: 2.0
    // gives 0x0200 there.
    return (kind == ShaderKind::Vertex ? token::kVertexVersion : token::kPixelVersion) | major << 8 | minor;
}
uint32_t op(uint32_t code, uint32_t length) {
    // The length counts the words after the instruction token, not the token itself. A mad with
    // one destination and three sources has length 4.
    return code | length << 24;
}
uint32_t reg(uint32_t type, uint32_t number) {
    // Bit 31 marks a parameter token. The five bits of the type are split, the low three at bits
    // 28 to 30 and the high two at bits 11 and 12. Type 20, binary 10100, with number 0 becomes
    // 0xC0001000.
    return 0x80000000u | (type & 7u) << 28 | (type & 0x18u) << 8 | number;
}
uint32_t dst(uint32_t type, uint32_t number) {
    return reg(type, number) | 0xFu << 16;  // .xyzw
}
uint32_t src(uint32_t type, uint32_t number) {
    // The swizzle has two bits for each component from the low end, so 0xE4, binary 11 10 01 00,
    // lets every component read itself.
    return reg(type, number) | 0xE4u << 16;  // .xyzw
}
constexpr uint32_t kDcl = 31, kMov = 1, kMad = 4, kDef = 81, kTexld = 66, kMova = 46, kM4x4 = 20;
constexpr uint32_t kUsagePosition = 0x80000000u, kSampler2d = 0x80000000u | 2u << 27;

using namespace token;

// vs_3_0: dcl_position v0; dcl_position o0; mova a0.x, v0; mov o0, c[a0.x + 4]; m4x4 o0, v0, c0
Tokens vertexShader() {
    // Bit 13, the 0x2000 on c4, marks relative addressing and makes the index register follow as a
    // word of its own, which is why this mov has length 3 instead of 2. The tests rely on the mova
    // at word 7, the relative constant at 12 and its index at 13.
    return {version(ShaderKind::Vertex, 3, 0),
            op(kDcl, 2),
            kUsagePosition,
            dst(Reg::Input, 0),
            op(kDcl, 2),
            kUsagePosition,
            dst(Reg::Output, 0),
            op(kMova, 2),
            dst(Reg::Address, 0),
            src(Reg::Input, 0),
            op(kMov, 3),
            dst(Reg::Output, 0),
            src(Reg::Const, 4) | 0x2000u,
            src(Reg::Address, 0),
            op(kM4x4, 3),
            dst(Reg::Output, 0),
            src(Reg::Input, 0),
            src(Reg::Const, 0),
            kEnd};
}

// ps_2_0: a comment; def c1; dcl t0; dcl_2d s3; texld r0, t0, s3; mad oC0, r0, c1, c31
Tokens pixelShader() {
    // A comment keeps its length from bit 16 up, here two words that must be skipped rather than
    // read as instructions. The def has length 5, the register and four floats. In a pixel shader
    // the Address type stands for the texture coordinates, hence t0. c31 is the last constant that
    // 2.0 allows.
    return {version(ShaderKind::Pixel, 2, 0),
            kCommentOpcode | 2u << 16,
            0x42415443u,
            0,
            op(kDef, 5),
            dst(Reg::Const, 1),
            0x3F800000u,
            0,
            0,
            0x3F800000u,
            op(kDcl, 2),
            0x80000000u,
            dst(Reg::Address, 0),
            op(kDcl, 2),
            kSampler2d,
            dst(Reg::Sampler, 3),
            op(kTexld, 3),
            dst(Reg::Temp, 0),
            src(Reg::Address, 0),
            src(Reg::Sampler, 3),
            op(kMad, 4),
            dst(Reg::ColorOut, 0),
            src(Reg::Temp, 0),
            src(Reg::Const, 1),
            src(Reg::Const, 31),
            kEnd};
}

TEST(ShaderTokensTest, SoundStreamsOfBothKindsPassAndGiveTheirVersion) {
    ShaderVersion v;
    const Tokens vs = vertexShader(), ps = pixelShader();
    EXPECT_EQ(checkShaderTokens(vs.data(), vs.size(), ShaderKind::Vertex, &v), "");
    EXPECT_EQ(v.major, 3u);
    EXPECT_EQ(checkShaderTokens(ps.data(), ps.size(), ShaderKind::Pixel, &v), "");
    EXPECT_EQ(v.kind, ShaderKind::Pixel);
    EXPECT_EQ(v.major, 2u);
    // Anything after the end token is not read.
    Tokens trailing = ps;
    trailing.push_back(0xDEADBEEFu);
    // The version argument is left out here, as it is optional.
    EXPECT_EQ(checkShaderTokens(trailing.data(), trailing.size(), ShaderKind::Pixel), "");
}

// Each case spoils the sound pixel shader (or a vertex one) in one way.
TEST(ShaderTokensTest, EveryDamageIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* what;
        Tokens tokens;
        ShaderKind kind;
        const char* says;
    };
    const Tokens ps = pixelShader(), vs = vertexShader();
    // The stream is taken by value, so every case damages its own copy and ps and vs stay sound
    // for the next.
    auto with = [](Tokens t, size_t at, uint32_t value) {
        t[at] = value;
        return t;
    };
    auto cut = [](Tokens t, size_t words) {
        t.resize(words);
        return t;
    };
    const size_t texld = 16, mad = 20;  // word indices in pixelShader()
    // Most cases sit right at a limit. Cutting at mad + 2 leaves one of the four words that mad
    // announces, a mad of length 3 lacks one source, and constant 32 is the first beyond c31.
    // 0x3F800000 is no parameter because its bit 31 is clear.
    const Case cases[] = {
        {"empty", {}, ShaderKind::Pixel, "no byte code"},
        {"a vertex shader where a pixel one belongs", vs, ShaderKind::Pixel, "not the version token of a pixel"},
        {"shader model 1.4", with(ps, 0, version(ShaderKind::Pixel, 1, 4)), ShaderKind::Pixel, "model 1.4"},
        {"no end token", cut(ps, ps.size() - 1), ShaderKind::Pixel, "no end token"},
        {"cut inside an instruction", cut(ps, mad + 2), ShaderKind::Pixel, "run past the end"},
        {"a comment longer than the stream", with(ps, 1, kCommentOpcode | 0x7000u << 16), ShaderKind::Pixel,
         "comment at word 1 runs past the end"},
        {"an unknown opcode", with(ps, texld, op(200, 3)), ShaderKind::Pixel, "opcode 200"},
        {"a texture read in a vertex shader", with(vs, 7, op(kTexld, 2)), ShaderKind::Vertex, "opcode 66"},
        {"a predicated instruction", with(ps, mad, op(kMad, 4) | 1u << 28), ShaderKind::Pixel, "predication"},
        {"a length shorter than its parameters", with(ps, mad, op(kMad, 3)), ShaderKind::Pixel, "fewer"},
        {"a literal where a parameter belongs", with(ps, texld + 1, 0x3F800000u), ShaderKind::Pixel,
         "not a parameter token"},
        {"constant 32 in a 2.0 pixel shader", with(ps, mad + 4, src(Reg::Const, 32)), ShaderKind::Pixel,
         "register 32 of type 2 is beyond the 32"},
        {"writing an input", with(ps, mad + 1, dst(Reg::Input, 0)), ShaderKind::Pixel, "cannot be written"},
        {"a register type no shader has", with(ps, mad + 2, src(20, 0)), ShaderKind::Pixel, "type 20"},
        {"defining a temporary", with(ps, 5, dst(Reg::Temp, 1)), ShaderKind::Pixel, "cannot be defined"},
        {"a relative temporary", with(vs, 12, src(Reg::Temp, 4) | 0x2000u), ShaderKind::Vertex, "addressed relatively"},
        {"a relative address through a temporary", with(vs, 13, src(Reg::Temp, 0)), ShaderKind::Vertex,
         "cannot be an index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(checkShaderTokens(c.tokens.data(), c.tokens.size(), c.kind), HasSubstr(c.says));
    }
}

// Every prefix and every single-word damage of a sound stream is judged
// without reading outside it (the sanitizer build watches).
TEST(ShaderTokensTest, PrefixesAndFlippedWordsNeverReadOutsideTheStream) {
    for (const Tokens& sound : {pixelShader(), vertexShader()}) {
        // The kind is read from the sound stream, before any damage, so a flip in the version
        // token cannot change what is asked for.
        const ShaderKind kind = sound[0] >> 16 == 0xFFFFu ? ShaderKind::Pixel : ShaderKind::Vertex;
        // The full length is left out: each shorter prefix lacks the end token and so has to be
        // refused, the empty one included.
        for (size_t n = 0; n < sound.size(); ++n) {
            const Tokens prefix(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(n));
            EXPECT_NE(checkShaderTokens(prefix.data(), prefix.size(), kind), "") << n << " words";
        }
        for (size_t at = 0; at < sound.size(); ++at)
            for (uint32_t bit = 0; bit < 32; ++bit) {
                Tokens t = sound;
                t[at] ^= 1u << bit;
                // The result is ignored on purpose. Some flips leave a sound stream, such as one
                // in a float of the def, so only the reads matter here.
                checkShaderTokens(t.data(), t.size(), kind);
            }
    }
}

}  // namespace
}  // namespace d3d9
