#pragma once
// Direct3D 9 shader byte code as GLSL for the device's OpenGL 3.3 core
// context. The token stream is checked (ShaderTokens.h), translated by
// MojoShader to GLSL 1.20, and that text rewritten for 3.30 core: inputs
// and outputs of our own in place of the compatibility built-ins, the
// texture calls of 3.30, and a main of our own around the shader's that
// adds what Direct3D does outside a shader: the clip-space conventions
// after the vertex shader, the alpha test (and, below shader model 3.0,
// fog) after the pixel shader. A pixel shader compiles into up to four
// variants, with or without each of those two (pixelVariantSource).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/ShaderTokens.h"

namespace d3d9 {

// The names the wrapper's uniforms and in-between values take in the GLSL.
namespace glsl {
// Vertex shader: x, y half a pixel in clip units per w; z the target's y sign.
inline constexpr const char* kClipAdjust = "g4_ClipAdjust";
// Vertex shader: fog measures clip w (non-zero) or device depth z/w (0).
inline constexpr const char* kFogByW = "g4_FogByW";
// Pixel shader: the alpha test's comparison (Cmp::*) and its 0..255 reference.
inline constexpr const char* kAlphaFunc = "g4_AlphaFunc";
inline constexpr const char* kAlphaRef = "g4_AlphaRef";
// Pixel shader below 3.0: fog mode (Fog::*), colour, and (start, end,
// 1 / (end - start), density).
inline constexpr const char* kFogMode = "g4_FogMode";
inline constexpr const char* kFogColor = "g4_FogColor";
inline constexpr const char* kFogParams = "g4_FogParams";
// The fragment colour output (location 0).
inline constexpr const char* kFragColor = "g4_FragColor";
}  // namespace glsl

enum class ShaderSamplerKind : uint8_t { Flat, Cube, Volume };

struct GlslShader {
    ShaderVersion version;
    std::string source;  // GLSL 3.30 core

    // Float constant registers [first, first + count) live from `slot` on
    // in the uniform array `constantArray` (MojoShader packs them: the slot
    // is not the register number).
    struct Constants {
        uint32_t first = 0, count = 0, slot = 0;
    };
    std::vector<Constants> constants;
    std::string constantArray;  // "vs_uniforms_vec4" or "ps_uniforms_vec4"; empty when none
    uint32_t constantSlots = 0;

    // Each sampler the shader reads: its stage and the uniform naming it.
    struct Sampler {
        uint32_t stage = 0;
        ShaderSamplerKind kind = ShaderSamplerKind::Flat;
        std::string name;
    };
    std::vector<Sampler> samplers;

    // A vertex shader's inputs: Direct3D declaration usage and index, and
    // the attribute's name.
    struct Input {
        uint32_t usage = 0, index = 0;
        std::string name;
    };
    std::vector<Input> inputs;
};

// Checks and translates `words` tokens of a shader of `kind`. On failure
// answers false and says why in `error` (the checker's finding or
// MojoShader's message); nothing is translated.
bool translateShader(const uint32_t* tokens, size_t words, ShaderKind kind, GlslShader* out, std::string* error);

// The GLSL text rewrite alone (for tests and the fuzz target): MojoShader's
// GLSL 1.20 `text` of a shader of `kind` and `version` as 3.30 core.
// Answers false with `error` set when the text uses a built-in we have no
// counterpart for.
bool rewriteGlsl(const std::string& text, ShaderKind kind, const ShaderVersion& version, std::string* out,
                 std::string* error);

// The pixel shader variants: which of what Direct3D does after the shader a
// program compiles in. A draw takes the variant its states need, so that a
// draw without the alpha test has no discard and one without fog no fog.
enum PixelVariant : uint32_t { kPixelVariantFog = 1, kPixelVariantAlphaTest = 2, kPixelVariantCount = 4 };

// A translated pixel shader's `source` with `variant`'s parts compiled in
// (the defines go after its version line).
std::string pixelVariantSource(const std::string& source, uint32_t variant);

}  // namespace d3d9
