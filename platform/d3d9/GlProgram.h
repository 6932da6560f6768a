#pragma once
// The fixed-function pipeline as one GLSL program source, specialised per
// combination of the states that change its shape (a "variant"): vertex
// components present, lighting and light count, material colour sources,
// fog mode, the operations and arguments of texture stages 0 and 1, the
// alpha test. Everything that is a number (matrices, colours, fog range,
// alpha reference, light records) is a uniform, so one variant serves every
// draw of that shape.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/d3d9/GlFunctions.h"

namespace d3d9 {

constexpr uint32_t kShaderStages = 2;  // texture stages the pipeline combines

// World-view-projection matrices the variant that reads one per vertex holds
// (draws joined into one GL draw, each with its own world matrix): with the
// clip adjustment they fit the 1,024 vertex uniform components every GL 3.3
// context offers.
constexpr uint32_t kBatchMatrices = 60;

// What fog measures: device depth z/w (per-pixel fog under a non-perspective
// projection), clip w (per-pixel fog under a perspective projection: the eye
// distance) or the eye-space depth (per-vertex fog).
namespace FogDepth {
constexpr uint8_t DeviceZ = 0, ClipW = 1, EyeZ = 2;
}

// What a stage samples: a 2D, a volume or a cube texture (the latter two
// with three texture coordinates).
namespace SamplerKind {
constexpr uint8_t Flat = 0, Volume = 1, Cube = 2;
}

// Bytes only, zero-filled, so that two keys compare and hash as memory.
struct ProgramKey {
    uint8_t hasNormal = 0;
    uint8_t hasDiffuse = 0;
    uint8_t texCoordFloats[kShaderStages] = {};  // coordinates fed to each stage, 0 = none
    uint8_t lighting = 0;
    uint8_t lightCount = 0;  // enabled lights, packed
    uint8_t specular = 0;
    uint8_t localViewer = 0;
    uint8_t normalizeNormals = 0;
    uint8_t diffuseFromVertex = 0;  // material colours taken from the vertex colour
    uint8_t ambientFromVertex = 0;
    uint8_t specularFromVertex = 0;
    uint8_t emissiveFromVertex = 0;
    uint8_t fogMode = 0;   // Fog::*, 0 when fog is off
    uint8_t fogDepth = 0;  // FogDepth::*
    uint8_t flatShading = 0;
    uint8_t stageCount = 0;  // stages whose colour operation runs
    struct Stage {
        uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
        uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    } stages[kShaderStages];
    uint8_t alphaFunc = 0;                    // Cmp::*, Always when the test is off
    uint8_t samplerKind[kShaderStages] = {};  // SamplerKind::* of each stage's texture
    uint8_t matrixArray = 0;                  // each vertex names its matrix in uMatrices

    bool operator==(const ProgramKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct ProgramKeyHash {
    size_t operator()(const ProgramKey& k) const {
        const auto* p = reinterpret_cast<const uint8_t*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// Uniform groups; each has a version counter in the device, and each program
// remembers which version of a group it holds.
enum UniformGroup : uint32_t {
    kGroupTransforms,
    kGroupClip,
    kGroupMaterial,
    kGroupLights,
    kGroupFog,
    kGroupTextureFactor,
    kGroupAlphaRef,
    kGroupCount
};

struct GlProgram {
    GLuint id = 0;
    GLint worldViewProj = -1, worldView = -1, normalMatrix = -1, clipAdjust = -1;
    GLint matrices = -1;  // uMatrices[0] of the variant that reads a matrix per vertex
    GLint materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1, materialPower = -1,
          ambient = -1;
    GLint lightPosition = -1, lightDirection = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1,
          lightAttenuation = -1, lightCone = -1;
    GLint fogColor = -1, fogParams = -1, textureFactor = -1, alphaRef = -1;
    uint64_t versions[kGroupCount] = {};  // 0: never sent
};

// Attribute locations of the vertex components.
enum : GLuint { kAttribPosition = 0, kAttribNormal = 1, kAttribDiffuse = 2, kAttribTex0 = 3, kAttribMatrix = 5 };

// Whether a stage operation with these arguments reads the stage's texture.
bool stageReadsTexture(uint8_t op, uint8_t arg1, uint8_t arg2);

std::string buildVertexSource(const ProgramKey& key);
std::string buildFragmentSource(const ProgramKey& key);

// Compiles and links a variant; false (with log lines) on failure.
bool buildProgram(const GlFunctions& gl, const ProgramKey& key, GlProgram* out);

}  // namespace d3d9
