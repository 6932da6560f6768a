#pragma once
// What the device's states mean to the GL pipeline, worked out without a GL
// context: the render and stage states, the textures bound to the stages and
// the vertex format choose the variant of the fixed-function program (a
// ProgramKey); the render states choose the fixed GL state of a draw (a
// RasterState); a sampler's states its GL sampler parameters. The GL device
// sends what these answer; nothing here calls GL.

#include <array>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/GlProgram.h"
#include "platform/d3d9/VertexLayout.h"

namespace d3d9 {

// What the pipeline needs to know of the texture bound to a stage.
enum class StageTexture : uint8_t { None, Flat, Volume, Cube };
StageTexture stageTextureOf(const BaseTexture* texture);

// The states a program variant is chosen from. Only the first kShaderStages
// stages are read.
struct PipelineStates {
    const RenderStateValues& render;
    const std::array<StageStateValues, kMaxTextureStages>& stages;
    std::array<StageTexture, kShaderStages> textures{};
    uint32_t enabledLights = 0;
    // The projection gives w from eye z (its element 11 is not 0).
    bool perspective = false;
};

ProgramKey programKeyOf(const PipelineStates& states, const VertexLayout& layout);

// The fixed GL state a draw needs. The depth function matters only with the
// depth test on, the blend factors and equation only with blending on, the
// front face only with culling on (GL culls the back faces).
struct RasterState {
    bool depthTest = false;
    GLenum depthFunc = GL_ALWAYS;
    bool depthWrite = false;
    bool blend = false;
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO, blendEquation = GL_FUNC_ADD;
    bool cull = false;
    GLenum frontFace = GL_CCW;
    std::array<bool, 4> colorWrite{};  // red, green, blue, alpha
    bool polygonOffset = false;
    float offsetFactor = 0.0f, offsetUnits = 0.0f;
    GLenum polygonMode = GL_FILL;
    bool multisample = false;
    float pointSize = 1.0f;
};

// `flippedTarget`: drawing into a texture, whose rows GL keeps top-down (clip
// y and with it the winding are turned over). `depthBits`: of the depth
// buffer, which sets the size of one depth step.
RasterState rasterStateOf(const RenderStateValues& states, bool flippedTarget, int depthBits);

// The GL parameters of one sampler.
struct SamplerParams {
    GLint wrapS = GL_REPEAT, wrapT = GL_REPEAT, wrapR = GL_REPEAT;
    std::array<float, 4> borderColor{};  // red, green, blue, alpha
    GLint magFilter = GL_NEAREST, minFilter = GL_NEAREST;
    float anisotropy = 1.0f;  // within 1..maxAnisotropy
    float lodBias = 0.0f, minLod = 0.0f;
};

// `maxAnisotropy`: the most the context offers (1 without anisotropic filtering).
SamplerParams samplerParamsOf(const SamplerStateValues& states, float maxAnisotropy);

GLenum primitiveMode(PrimitiveType type);
// 0xAARRGGBB as a floating-point colour.
ColorValue unpackArgb(uint32_t color);

}  // namespace d3d9
