#pragma once
// The token streams of Direct3D 9 shaders (vertex and pixel shader models
// 2.0 and 3.0), checked before anything else reads them: the translator
// behind the GL device trusts its input and stops the process on some
// malformed instructions, so a stream reaches it only when every token is
// one we know, in a place we expect it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace d3d9 {

enum class ShaderKind : uint8_t { Vertex, Pixel };

struct ShaderVersion {
    ShaderKind kind = ShaderKind::Vertex;
    uint32_t major = 0, minor = 0;
};

namespace token {
constexpr uint32_t kEnd = 0x0000FFFFu;
constexpr uint32_t kVertexVersion = 0xFFFE0000u;
constexpr uint32_t kPixelVersion = 0xFFFF0000u;
constexpr uint32_t kCommentOpcode = 0xFFFEu;

// Register types (the five bits spread over a parameter token).
namespace Reg {
constexpr uint32_t Temp = 0, Input = 1, Const = 2, Address = 3 /* a0 in a vertex shader, t# in a pixel shader */,
                   RastOut = 4, AttrOut = 5, Output = 6 /* oT# below 3.0 */, ConstInt = 7, ColorOut = 8, DepthOut = 9,
                   Sampler = 10, ConstBool = 14, Loop = 15, MiscType = 17, Label = 18, Predicate = 19;
}

inline uint32_t registerType(uint32_t parameter) {
    return ((parameter >> 28) & 0x7u) | ((parameter >> 8) & 0x18u);
}
inline uint32_t registerNumber(uint32_t parameter) {
    return parameter & 0x7FFu;
}
}  // namespace token

// Checks `words` tokens of one shader of `kind`: a vs or ps 2.0 or 3.0
// version token first; every instruction (and comment) whole inside the
// buffer with exactly the parameters its opcode takes; only the opcodes,
// register types and register numbers that shader model allows; an end
// token last. Answers an empty string when the stream is sound, else what
// is wrong with it ("instruction 12 (opcode 66) at word 40 reads register
// type 5, which a pixel shader has not"). `version` receives the version
// when it was read.
std::string checkShaderTokens(const uint32_t* tokens, size_t words, ShaderKind kind, ShaderVersion* version = nullptr);

}  // namespace d3d9
