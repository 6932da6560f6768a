#pragma once
// Vocabulary of the Direct3D 9-shaped device layer: states, their values,
// formats, flags and the plain records the device takes and gives.
//
// State names are our own (dense enumerations, so the device can keep them in
// arrays). State VALUES use the numbering of the Direct3D 9 interface, since
// the engine passes some of them through unchanged (a blend operation, a
// shade mode, a packed depth bias).
//
// Conventions of the interface (the GL device converts them once, inside):
// - matrices are 16 floats, row-major, for row vectors (p' = p × M), with the
//   translation in elements 12, 13, 14;
// - clip-space z runs from 0 to w, window y grows downward, pixel centres lie
//   on integer window coordinates;
// - packed colours are 0xAARRGGBB words (bytes B, G, R, A in memory);
// - "clockwise" culling removes triangles that appear clockwise on screen.

#include <bit>
#include <cstdint>
#include <string>

struct SDL_Window;

namespace d3d9 {

// ---- results ---------------------------------------------------------------

// A result nobody looks at hides a failure: ignoring one is an error, and a
// deliberate ignore is written as one (static_cast<void>).
// clang-format off
enum class [[nodiscard]] Result : int32_t {
    Ok = 0,
    InvalidCall,
    NotAvailable,
    OutOfVideoMemory,
    DeviceLost,
    DeviceNotReset,
    DriverInternalError,
    WasStillDrawing,
};
// clang-format on

inline bool succeeded(Result r) {
    return r == Result::Ok;
}
// Short name ("D3DERR_INVALIDCALL"-like, our own spelling) and a sentence, for log lines.
const char* resultName(Result r);
const char* resultDescription(Result r);

// ---- render states ---------------------------------------------------------

enum class RenderState : uint8_t {
    ZEnable,                 // ZBuffer::*
    FillMode,                // Fill::*
    ShadeMode,               // Shade::*
    ZWriteEnable,            // bool
    AlphaTestEnable,         // bool
    SrcBlend,                // Blend::*
    DestBlend,               // Blend::*
    CullMode,                // Cull::*
    ZFunc,                   // Cmp::*
    AlphaRef,                // 0..255
    AlphaFunc,               // Cmp::*
    DitherEnable,            // bool
    AlphaBlendEnable,        // bool
    FogEnable,               // bool
    SpecularEnable,          // bool
    FogColor,                // 0xAARRGGBB
    FogTableMode,            // Fog::* (per-pixel fog)
    FogStart,                // float bits
    FogEnd,                  // float bits
    FogDensity,              // float bits
    RangeFogEnable,          // bool
    TextureFactor,           // 0xAARRGGBB
    Lighting,                // bool
    Ambient,                 // 0xAARRGGBB
    FogVertexMode,           // Fog::* (per-vertex fog)
    ColorVertex,             // bool
    LocalViewer,             // bool
    NormalizeNormals,        // bool
    DiffuseMaterialSource,   // MaterialSource::*
    SpecularMaterialSource,  // MaterialSource::*
    AmbientMaterialSource,   // MaterialSource::*
    EmissiveMaterialSource,  // MaterialSource::*
    PointSize,               // float bits
    MultisampleAntialias,    // bool
    ColorWriteEnable,        // bits 0 red, 1 green, 2 blue, 3 alpha
    BlendOp,                 // BlendOp::*
    ScissorTestEnable,       // bool
    SlopeScaleDepthBias,     // float bits
    DepthBias,               // float bits
    Count
};

enum class StageState : uint8_t {
    ColorOp,    // TextureOp::*
    ColorArg1,  // TextureArg::*
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,  // which texture-coordinate set of the vertex feeds the stage
    ColorArg0,
    AlphaArg0,
    ResultArg,
    Count
};

enum class SamplerState : uint8_t {
    AddressU,  // Address::*
    AddressV,
    AddressW,
    BorderColor,  // 0xAARRGGBB
    MagFilter,    // Filter::*
    MinFilter,
    MipFilter,
    MipMapLodBias,  // float bits
    MaxMipLevel,    // most detailed level used
    MaxAnisotropy,
    Count
};

enum class TransformState : uint8_t { View, Projection, World, Count };

// Values (Direct3D 9 numbering).
namespace ZBuffer {
constexpr uint32_t False = 0, True = 1, UseW = 2;
}
namespace Fill {
constexpr uint32_t Point = 1, Wireframe = 2, Solid = 3;
}
namespace Shade {
constexpr uint32_t Flat = 1, Gouraud = 2, Phong = 3;
}
namespace Cull {
constexpr uint32_t None = 1, Clockwise = 2, CounterClockwise = 3;
}
namespace Cmp {
constexpr uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7,
                   Always = 8;
}
namespace Blend {
constexpr uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6, DestAlpha = 7,
                   InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11, BothSrcAlpha = 12,
                   BothInvSrcAlpha = 13;
}
namespace BlendOp {
constexpr uint32_t Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5;
}
namespace Fog {
constexpr uint32_t None = 0, Exp = 1, Exp2 = 2, Linear = 3;
}
namespace MaterialSource {
constexpr uint32_t Material = 0, Color1 = 1, Color2 = 2;
}
namespace TextureOp {
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5, Modulate4x = 6, Add = 7,
                   AddSigned = 8, AddSigned2x = 9, Subtract = 10, AddSmooth = 11, BlendDiffuseAlpha = 12,
                   BlendTextureAlpha = 13, BlendFactorAlpha = 14, BlendCurrentAlpha = 16;
}
namespace TextureArg {
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4, Temp = 5, SelectMask = 0x0F,
                   Complement = 0x10, AlphaReplicate = 0x20;
}
namespace Address {
constexpr uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5;
}
namespace Filter {
constexpr uint32_t None = 0, Point = 1, Linear = 2, Anisotropic = 3;
}
// Float constant registers (4 floats each) of each shader kind.
constexpr uint32_t kShaderConstantRegisters = 256;

// Flexible vertex format bits. The vertex holds, in this order: position,
// normal, point size, diffuse colour, specular colour, texture-coordinate sets.
namespace Fvf {
constexpr uint32_t Xyz = 0x002, XyzRhw = 0x004, PositionMask = 0x400E, Normal = 0x010, PSize = 0x020, Diffuse = 0x040,
                   Specular = 0x080, TexCountMask = 0xF00, TexCountShift = 8, Tex1 = 0x100, Tex2 = 0x200;
// Size field of texture-coordinate set `set` (default 2 floats).
constexpr uint32_t texCoordSize1(unsigned set) {
    return 3u << (16 + 2 * set);
}
constexpr uint32_t texCoordSize3(unsigned set) {
    return 1u << (16 + 2 * set);
}
constexpr uint32_t texCoordSize4(unsigned set) {
    return 2u << (16 + 2 * set);
}
}  // namespace Fvf

namespace ClearFlag {
constexpr uint32_t Target = 1, ZBuffer = 2, Stencil = 4;
}
namespace LockFlag {
constexpr uint32_t ReadOnly = 0x10, NoSysLock = 0x800, NoOverwrite = 0x1000, Discard = 0x2000;
}
namespace Usage {
constexpr uint32_t RenderTarget = 0x1, DepthStencil = 0x2, WriteOnly = 0x8, SoftwareProcessing = 0x10, Dynamic = 0x200,
                   AutoGenMipmap = 0x400;
}
// Behaviour flags of device creation.
namespace CreateFlag {
constexpr uint32_t FpuPreserve = 0x02, Multithreaded = 0x04, PureDevice = 0x10, SoftwareVertexProcessing = 0x20,
                   HardwareVertexProcessing = 0x40, MixedVertexProcessing = 0x80;
}
namespace PresentInterval {
constexpr uint32_t Default = 0, One = 1, Immediate = 0x80000000u;
}
namespace PresentFlag {
constexpr uint32_t DiscardDepthStencil = 0x2;
}

enum class Pool : int32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };
enum class DeviceType : int32_t { Hardware = 1, Reference = 2, Software = 3 };
enum class SwapEffect : int32_t { Discard = 1, Flip = 2, Copy = 3 };
enum class PrimitiveType : int32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};
enum class ResourceType : int32_t { Surface = 1, Volume = 2, Texture = 3, VolumeTexture = 4, CubeTexture = 5 };
enum class LightType : int32_t { Point = 1, Spot = 2, Directional = 3 };

constexpr uint32_t makeFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    A8 = 28,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
    Index16 = 101,
    Index32 = 102,
    Dxt1 = makeFourCC('D', 'X', 'T', '1'),
    Dxt2 = makeFourCC('D', 'X', 'T', '2'),
    Dxt3 = makeFourCC('D', 'X', 'T', '3'),
    Dxt4 = makeFourCC('D', 'X', 'T', '4'),
    Dxt5 = makeFourCC('D', 'X', 'T', '5'),
};

// ---- records ---------------------------------------------------------------

// Floating-point colour, red first.
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

struct Vector {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector&) const = default;
};

struct Matrix {
    float m[16] = {};
    static Matrix identity() {
        Matrix r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    bool operator==(const Matrix&) const = default;
};

struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse, specular, ambient;
    Vector position;
    Vector direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;  // inner and outer cone angles of a spot light, radians
    bool operator==(const Light&) const = default;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

// Window rectangle of the render target that drawing maps to, y downward, and
// the depth range that clip z 0..1 maps to.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    bool operator==(const Viewport&) const = default;
};

// Half-open rectangle [left, right) × [top, bottom), y downward.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect {
    int32_t pitch = 0;  // bytes from one row to the next
    void* bits = nullptr;
};

// Half-open box of a volume: [left, right) × [top, bottom) × [front, back).
struct Box {
    uint32_t left = 0, top = 0, right = 0, bottom = 0, front = 0, back = 0;
};

struct LockedBox {
    int32_t rowPitch = 0;    // bytes from one row to the next (one row of blocks for block formats)
    int32_t slicePitch = 0;  // bytes from one slice to the next
    void* bits = nullptr;
};

// Faces of a cube texture, in the order the faces are numbered.
enum class CubeFace : uint32_t {
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5
};
constexpr uint32_t kCubeFaces = 6;

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    uint32_t vendorId = 0, deviceId = 0;
};

struct Caps {
    DeviceType deviceType = DeviceType::Hardware;
    uint32_t adapterOrdinal = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0, maxVolumeExtent = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    uint32_t vertexShaderMajor = 0, vertexShaderMinor = 0;
    uint32_t pixelShaderMajor = 0, pixelShaderMinor = 0;
    bool texturePow2Only = false;            // every texture side must be a power of two...
    bool textureNonPow2Conditional = false;  // ...unless these restricted cases apply
    bool textureMipmaps = false;
    bool cubeTextures = false, volumeTextures = false;
    bool canAutoGenerateMipmaps = false;
    bool depthBias = false, slopeScaleDepthBias = false;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;  // 0: the window's drawable size
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = 0;  // samples per pixel, 0 = none
    uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    SDL_Window* window = nullptr;  // the device window
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = PresentInterval::Default;
};

// Float-valued states travel as their bits.
inline uint32_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}
inline float bitsFloat(uint32_t u) {
    return std::bit_cast<float>(u);
}

// Row-vector product a × b (apply a, then b).
Matrix multiply(const Matrix& a, const Matrix& b);

// ---- names for logs and tests ----------------------------------------------

const char* renderStateName(RenderState s);
const char* stageStateName(StageState s);
const char* samplerStateName(SamplerState s);
const char* transformName(TransformState t);

// Where the layer reports what it cannot express in a result code (a shader
// that does not compile, a missing GL entry point). Without a handler the
// lines go to the standard error output. The engine installs its log here.
using LogHandler = void (*)(bool isError, const char* line);
void setLogHandler(LogHandler handler);
void logLine(bool isError, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace d3d9
