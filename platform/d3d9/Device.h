#pragma once
// The Direct3D 9-shaped device interface the renderer draws through.
//
// Two implementations: the GL device (OpenGL 3.3 core through SDL2, see
// GlDevice.h) and the null device (records calls, answers from a script, see
// NullDevice.h). The engine holds the `Direct3D` object and one `Device`;
// resources it creates through the device are owned by the caller and must be
// destroyed before the device.
//
// Everything here runs on the thread that created the device.

#include <memory>

#include "platform/d3d9/Types.h"

namespace d3d9 {

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual uint32_t length() const = 0;
    virtual uint32_t usage() const = 0;
    virtual uint32_t fvf() const = 0;
    virtual Pool pool() const = 0;
    // Gives write access to `size` bytes from `offset` (size 0: to the end).
    // LockFlag::Discard: the old contents may be thrown away;
    // LockFlag::NoOverwrite: the caller promises not to touch bytes a pending
    // draw reads. One lock at a time; the bytes reach the device at unlock.
    virtual Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    virtual uint32_t length() const = 0;
    virtual uint32_t usage() const = 0;
    virtual Format format() const = 0;  // Index16 or Index32
    virtual Pool pool() const = 0;
    virtual Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

// A picture the device draws into or copies between: a level of a texture
// (a face level of a cube texture), the back buffer, or a depth-stencil
// surface. A texture's surfaces belong to the texture and live as long as it
// does; the back buffer and the automatic depth-stencil surface belong to the
// device.
class Surface {
public:
    virtual ~Surface() = default;
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual Format format() const = 0;
    // Usage::RenderTarget for pictures that can be drawn into (the back
    // buffer, render-target texture levels), Usage::DepthStencil for depth
    // surfaces, else 0.
    virtual uint32_t usage() const = 0;
};

// What every kind of texture answers; setTexture takes any of them.
class BaseTexture {
public:
    virtual ~BaseTexture() = default;
    // Texture, VolumeTexture or CubeTexture.
    virtual ResourceType type() const = 0;
    virtual uint32_t levelCount() const = 0;
    virtual uint32_t usage() const = 0;
    virtual Format format() const = 0;
    virtual Pool pool() const = 0;
};

// A 2D texture. Rows of a locked level run top-down (row 0 is sampled at
// v = 0); A8R8G8B8 texels are 0xAARRGGBB words; block formats (Dxt1 to Dxt5)
// hold 4 × 4 blocks, a locked pitch then being the bytes of one row of blocks.
// Locks give system memory; the level reaches the device at unlock. Render
// targets cannot be locked (their contents live on the device).
class Texture : public BaseTexture {
public:
    virtual uint32_t width() const = 0;   // of level 0
    virtual uint32_t height() const = 0;  // of level 0
    // `rect` null: the whole level.
    virtual Result lockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlockRect(uint32_t level) = 0;
    // The surface of a level (not owned).
    virtual Result getSurfaceLevel(uint32_t level, Surface** out) = 0;
};

// A volume texture: levels of width × height × depth texels, slices front to
// back, each slice's rows top-down.
class VolumeTexture : public BaseTexture {
public:
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual uint32_t depth() const = 0;
    // `box` null: the whole level.
    virtual Result lockBox(uint32_t level, LockedBox* out, const Box* box, uint32_t flags) = 0;
    virtual Result unlockBox(uint32_t level) = 0;
};

// A cube texture: six square faces, each with its own levels, sampled with a
// direction. Face images are laid out as the faces of a Direct3D cube map
// (rows top-down as seen from the centre of the cube).
class CubeTexture : public BaseTexture {
public:
    virtual uint32_t edgeLength() const = 0;  // of level 0
    virtual Result lockRect(CubeFace face, uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlockRect(CubeFace face, uint32_t level) = 0;
    virtual Result getCubeMapSurface(CubeFace face, uint32_t level, Surface** out) = 0;
};

// Shaders made from Direct3D 9 shader byte code (models 2.0 and 3.0): the
// GL device translates it to GLSL; the null device accepts it when its
// script gives the device shader versions, so that constant uploads can be
// followed.
class VertexShader {
public:
    virtual ~VertexShader() = default;
};
class PixelShader {
public:
    virtual ~PixelShader() = default;
};

constexpr uint32_t kMaxTextureStages = 8;  // stage and sampler states are kept for 8 units
constexpr uint32_t kMaxLights = 8;         // light indices 0..7

class Device {
public:
    virtual ~Device() = default;

    // ---- device -------------------------------------------------------------
    virtual Caps getDeviceCaps() const = 0;
    // Ok, DeviceLost (wait) or DeviceNotReset (call reset).
    virtual Result testCooperativeLevel() = 0;
    // New presentation parameters (size, interval). Resources survive.
    virtual Result reset(PresentParameters& params) = 0;
    virtual Result beginScene() = 0;
    virtual Result endScene() = 0;
    // The whole back buffer to the device window.
    virtual Result present() = 0;
    // Clears the viewport, or the given rectangles within it. Ignores the
    // colour-write and depth-write states, as clears do.
    virtual Result clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) = 0;
    // Copies a rectangle of the current render target into memory as
    // 0xAARRGGBB words, rows top-down, rect width words per row. Call before
    // present: the back buffer's contents are gone after it.
    virtual Result readRenderTarget(const Rect& rect, uint32_t* argb) = 0;

    // ---- states -------------------------------------------------------------
    virtual Result setRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t getRenderState(RenderState state) const = 0;
    virtual Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual uint32_t getTextureStageState(uint32_t stage, StageState state) const = 0;
    virtual Result setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual uint32_t getSamplerState(uint32_t sampler, SamplerState state) const = 0;

    // ---- fixed-function vertex processing -----------------------------------
    virtual Result setTransform(TransformState state, const Matrix& m) = 0;
    virtual Matrix getTransform(TransformState state) const = 0;
    // state = m × state
    virtual Result multiplyTransform(TransformState state, const Matrix& m) = 0;
    virtual Result setLight(uint32_t index, const Light& light) = 0;
    // InvalidCall for a light never set.
    virtual Result getLight(uint32_t index, Light* light) const = 0;
    // Enabling an index never set gives it the default light: white diffuse,
    // directional, pointing along +z.
    virtual Result lightEnable(uint32_t index, bool enable) = 0;
    virtual bool isLightEnabled(uint32_t index) const = 0;
    virtual Result setMaterial(const Material& material) = 0;
    virtual Material getMaterial() const = 0;
    virtual Result setViewport(const Viewport& viewport) = 0;
    virtual Viewport getViewport() const = 0;
    virtual Result setFVF(uint32_t fvf) = 0;
    virtual uint32_t getFVF() const = 0;

    // ---- resources ----------------------------------------------------------
    virtual Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      std::unique_ptr<VertexBuffer>* out) = 0;
    virtual Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     std::unique_ptr<IndexBuffer>* out) = 0;
    // levels 0: the full chain down to 1 × 1. Usage::AutoGenMipmap: one level
    // to fill, the device makes the others from it. Usage::RenderTarget: a
    // texture to draw into (A8R8G8B8 or X8R8G8B8, default pool, not lockable).
    virtual Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, std::unique_ptr<Texture>* out) = 0;
    virtual Result createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                       Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) = 0;
    virtual Result createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                     std::unique_ptr<CubeTexture>* out) = 0;
    // A depth-stencil surface (D24S8, D24X8 or D16) to draw into a texture with.
    virtual Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                             uint32_t multiSampleQuality, bool discard,
                                             std::unique_ptr<Surface>* out) = 0;
    virtual Result createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) = 0;
    virtual Result createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) = 0;

    // Not owned; null unbinds. Stages 0..7.
    virtual Result setTexture(uint32_t stage, BaseTexture* texture) = 0;
    virtual BaseTexture* getTexture(uint32_t stage) const = 0;
    virtual Result setVertexShader(VertexShader* shader) = 0;
    virtual Result setPixelShader(PixelShader* shader) = 0;
    // `count` registers of 4 floats from register `start` (InvalidCall past
    // kShaderConstantRegisters).
    virtual Result setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual Result setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual Result getVertexShaderConstantF(uint32_t start, float* data, uint32_t count) const = 0;
    virtual Result getPixelShaderConstantF(uint32_t start, float* data, uint32_t count) const = 0;

    // ---- render targets -----------------------------------------------------------
    // Where drawing, clears and readRenderTarget go: the back buffer (the
    // default) or a render-target texture level. Index 0 only; null is
    // refused. Setting a target resets the viewport to the whole target. A
    // target that goes (its texture is destroyed) gives way to the back buffer.
    virtual Result setRenderTarget(uint32_t index, Surface* surface) = 0;
    // Not owned.
    virtual Result getRenderTarget(uint32_t index, Surface** out) = 0;
    virtual Result getBackBuffer(Surface** out) = 0;
    // The depth buffer drawing uses: the automatic one (the default, when the
    // presentation asked for one), one made by createDepthStencilSurface, or
    // none. The automatic one serves the back buffer only: a texture target
    // drawn with it has no depth buffer.
    virtual Result setDepthStencilSurface(Surface* surface) = 0;
    // Null when drawing uses none.
    virtual Result getDepthStencilSurface(Surface** out) = 0;
    // Copies a rectangle (null: all) of one colour surface onto a rectangle
    // (null: all) of a render-target surface or the back buffer, stretching
    // with Filter::Point or Filter::Linear. Not between a surface and itself.
    virtual Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                               const Rect* destinationRect, uint32_t filter) = 0;
    // Stream 0 only. Vertices are read from `offset` bytes on, `stride` apart.
    virtual Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual Result setIndices(IndexBuffer* buffer) = 0;

    // ---- draws --------------------------------------------------------------
    // From the stream source, with the current vertex format.
    virtual Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Index i of the index buffer reads vertex baseVertex + i; the indices used
    // lie in [minIndex, minIndex + vertexCount).
    virtual Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t startIndex, uint32_t primitiveCount) = 0;
    // From user memory; the stream source and index buffer are unset afterwards.
    virtual Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride) = 0;
    virtual Result drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) = 0;
};

// The object that answers what the machine can do and makes devices.
class Direct3D {
public:
    virtual ~Direct3D() = default;
    // Made as the extended kind, whose devices keep default-pool resources
    // across a reset.
    virtual bool isExtended() const = 0;
    virtual uint32_t getAdapterCount() const = 0;
    virtual Result getAdapterIdentifier(uint32_t adapter, AdapterIdentifier* out) const = 0;
    virtual Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) = 0;
    // Ok when `samples` per pixel are possible; qualityLevels (may be null) gets their count.
    virtual Result checkDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat, bool windowed,
                                              uint32_t samples, uint32_t* qualityLevels) = 0;
    virtual Result checkDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                     ResourceType resourceType, Format format) = 0;
    // Fills params' zero back-buffer size from the window.
    virtual Result createDevice(uint32_t adapter, DeviceType type, SDL_Window* focusWindow, uint32_t behaviorFlags,
                                PresentParameters& params, std::unique_ptr<Device>* out) = 0;
};

// Number of primitives → number of vertices (or indices) they take.
uint32_t vertexCountOf(PrimitiveType type, uint32_t primitiveCount);

}  // namespace d3d9
