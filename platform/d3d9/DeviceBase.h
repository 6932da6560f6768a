#pragma once
// State shared by both devices: every render, stage and sampler state, the
// transforms, lights, material, viewport, vertex format and bindings, with
// the defaults a freshly made device has, and dirty bits that tell the GL
// device what to send before the next draw.

#include <array>
#include <type_traits>
#include <vector>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/VertexLayout.h"

namespace d3d9 {

class DeviceBase;

// The position of a state (render, stage, sampler or transform) in the array that holds its kind.
template <typename State>
requires std::is_enum_v<State>
constexpr size_t idx(State s) {
    return static_cast<size_t>(s);
}

using RenderStateValues = std::array<uint32_t, static_cast<size_t>(RenderState::Count)>;
using StageStateValues = std::array<uint32_t, static_cast<size_t>(StageState::Count)>;
using SamplerStateValues = std::array<uint32_t, static_cast<size_t>(SamplerState::Count)>;

// The states of a freshly made (or reset) device.
RenderStateValues defaultRenderStates(bool autoDepthStencil);
StageStateValues defaultStageStates(uint32_t stage);
SamplerStateValues defaultSamplerStates();

// What the devices know of every surface they hand out.
class SurfaceBase : public Surface {
public:
    enum Kind { kBackBuffer, kAutoDepth, kTextureLevel, kDepthBuffer };
    SurfaceBase(Kind kind, uint32_t width, uint32_t height, Format format, uint32_t usage, const void* owner = nullptr)
        : kind_(kind), width_(width), height_(height), format_(format), usage_(usage), owner_(owner) {}
    Kind kind() const { return kind_; }
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    Format format() const override { return format_; }
    uint32_t usage() const override { return usage_; }
    // The texture a level surface belongs to (null for the others).
    const void* owner() const { return owner_; }
    void resize(uint32_t width, uint32_t height) {
        width_ = width;
        height_ = height;
    }

private:
    Kind kind_;
    uint32_t width_, height_;
    Format format_;
    uint32_t usage_;
    const void* owner_;
};

// Ties resources to the device that made them: a resource that goes tells
// the device (so no binding keeps pointing at it), and a device that goes
// first leaves its resources a null device to tell.
struct DeviceLink {
    DeviceBase* device = nullptr;
};

class DeviceBase : public Device {
public:
    ~DeviceBase() override;

    // Drops every binding of the resource (texture, surface, vertex or index
    // buffer); a render target that goes gives way to the back buffer.
    virtual void forget(const void* resource);
    // Sends the draws held back to join with the next ones. Called before
    // anything changes what they would draw: a state, a binding, the target,
    // the contents of a resource, or a resource that goes. The GL device
    // batches draws; the null device holds nothing back.
    virtual void flushDraws() {}

    Caps getDeviceCaps() const override { return caps_; }

    Result setRenderState(RenderState state, uint32_t value) override;
    uint32_t getRenderState(RenderState state) const override;
    Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t getTextureStageState(uint32_t stage, StageState state) const override;
    Result setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    uint32_t getSamplerState(uint32_t sampler, SamplerState state) const override;

    Result setTransform(TransformState state, const Matrix& m) override;
    Matrix getTransform(TransformState state) const override;
    Result multiplyTransform(TransformState state, const Matrix& m) override;
    Result setLight(uint32_t index, const Light& light) override;
    Result getLight(uint32_t index, Light* light) const override;
    Result lightEnable(uint32_t index, bool enable) override;
    bool isLightEnabled(uint32_t index) const override;
    Result setMaterial(const Material& material) override;
    Material getMaterial() const override { return material_; }
    Result setViewport(const Viewport& viewport) override;
    Viewport getViewport() const override { return viewport_; }
    Result setFVF(uint32_t fvf) override;
    uint32_t getFVF() const override { return fvf_; }

    Result setTexture(uint32_t stage, BaseTexture* texture) override;
    BaseTexture* getTexture(uint32_t stage) const override;
    Result setVertexShader(VertexShader* shader) override;
    Result setPixelShader(PixelShader* shader) override;
    Result setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result getVertexShaderConstantF(uint32_t start, float* data, uint32_t count) const override;
    Result getPixelShaderConstantF(uint32_t start, float* data, uint32_t count) const override;

    Result setRenderTarget(uint32_t index, Surface* surface) override;
    Result getRenderTarget(uint32_t index, Surface** out) override;
    Result getBackBuffer(Surface** out) override;
    Result setDepthStencilSurface(Surface* surface) override;
    Result getDepthStencilSurface(Surface** out) override;
    Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result setIndices(IndexBuffer* buffer) override;

    Result beginScene() override;
    Result endScene() override;

    Result createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) override;
    Result createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) override;

protected:
    DeviceBase(const Caps& caps, bool extended);

    // Every state to the value a new device starts with; the viewport covers
    // width × height, drawing goes to the back buffer (of that size) with the
    // automatic depth buffer when there is one.
    void setDefaultStates(bool autoDepthStencil, uint32_t width, uint32_t height);
    // Called after the render target or the depth buffer changed.
    virtual void targetChanged() {}
    // Checks of stretchRect shared by both devices: colour surfaces of this
    // device, rectangles inside them (filled in when null), a destination that
    // can be drawn into, not the source itself, a known filter.
    Result checkStretch(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destinationRect,
                        uint32_t filter, Rect* from, Rect* to) const;
    // What a user-memory draw leaves behind: no stream source, no index buffer.
    void dropStreams() {
        streamBuffer_ = nullptr;
        streamOffset_ = streamStride_ = 0;
        indexBuffer_ = nullptr;
    }
    // Checks of createDepthStencilSurface.
    static bool isDepthFormat(Format format);

    // What changed since the GL device last sent it.
    enum Dirty : uint32_t {
        kDirtyRaster = 1u << 0,      // depth, blending, culling, masks, bias, fill, multisampling
        kDirtyProgram = 1u << 1,     // anything that selects the shader variant
        kDirtyTransforms = 1u << 2,  // world, view or projection
        kDirtyLights = 1u << 3,      // light records or the view they are seen from
        kDirtyMaterial = 1u << 4,    // material or ambient
        kDirtyFog = 1u << 5,
        kDirtyTextureFactor = 1u << 6,
        kDirtyAlphaRef = 1u << 7,
        kDirtyViewport = 1u << 8,
        kDirtySamplers = 1u << 9,
        kDirtyTextures = 1u << 10,
        kDirtyAll = 0x7FF,
    };
    static uint32_t dirtyBitsOf(RenderState state);

    // A draw this layer can make: a known primitive type, at least one
    // primitive, the current vertex format has a position the layer knows,
    // and `stride` holds a whole vertex of it. Fills *layout.
    Result checkDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout) const;
    // A pool the device accepts for a resource of that usage: none outside
    // Default..Scratch, and no managed pool for dynamic resources or on an
    // extended device.
    Result checkPool(Pool pool, uint32_t usage) const;

    std::shared_ptr<DeviceLink> link_;
    Caps caps_;
    bool extended_;
    uint32_t dirty_ = kDirtyAll;
    uint32_t dirtySamplerMask_ = 0xFF;  // which samplers' states changed
    bool inScene_ = false;

    RenderStateValues renderStates_{};
    std::array<StageStateValues, kMaxTextureStages> stageStates_{};
    std::array<SamplerStateValues, kMaxTextureStages> samplerStates_{};
    std::array<Matrix, static_cast<size_t>(TransformState::Count)> transforms_{};
    struct LightSlot {
        Light light;
        bool set = false;
        bool enabled = false;
    };
    std::array<LightSlot, kMaxLights> lights_{};
    Material material_;
    Viewport viewport_;
    uint32_t fvf_ = 0;
    std::array<BaseTexture*, kMaxTextureStages> textures_{};
    std::array<float, kShaderConstantRegisters * 4> vertexConstants_{};
    std::array<float, kShaderConstantRegisters * 4> pixelConstants_{};
    // Owned by the device; made by the concrete device before its first
    // setDefaultStates.
    std::unique_ptr<SurfaceBase> backBuffer_;
    std::unique_ptr<SurfaceBase> autoDepth_;
    Surface* renderTarget_ = nullptr;
    Surface* depthStencil_ = nullptr;
    VertexBuffer* streamBuffer_ = nullptr;
    uint32_t streamOffset_ = 0;
    uint32_t streamStride_ = 0;
    IndexBuffer* indexBuffer_ = nullptr;
};

// Base of the resources a device makes: tells the device when the resource goes.
class LinkedResource {
public:
    explicit LinkedResource(std::shared_ptr<DeviceLink> link) : link_(std::move(link)) {}
    // Once: later calls do nothing.
    void unlink(const void* self) {
        if (link_->device && !unlinked_) link_->device->forget(self);
        unlinked_ = true;
    }
    DeviceBase* device() const { return link_->device; }

private:
    std::shared_ptr<DeviceLink> link_;
    bool unlinked_ = false;
};

// Bytes in system memory behind a vertex or index buffer: lock bookkeeping
// and the range the last lock wrote.
class BufferBytes {
public:
    explicit BufferBytes(uint32_t length) : bytes_(length) {}
    uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }
    const uint8_t* data() const { return bytes_.data(); }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    // InvalidCall when not locked; else the locked range and flags.
    Result unlock(uint32_t* offset, uint32_t* size, uint32_t* flags);

private:
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

// What a device's vertex and index buffers share: their bytes in system
// memory, usage and pool, and the link to the device that made them.
// `Interface` is VertexBuffer or IndexBuffer, `Layout` the type of what
// tells the vertices or indices apart (the FVF code or the index format).
// A device that keeps a copy elsewhere receives each written range through
// `written` at unlock.
template <typename Interface, typename Layout>
class DeviceBuffer : public Interface, public LinkedResource {
public:
    DeviceBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, uint32_t usage, Layout layout, Pool pool)
        : LinkedResource(std::move(link)), bytes_(length), usage_(usage), layout_(layout), pool_(pool) {}
    ~DeviceBuffer() override { unlink(static_cast<const Interface*>(this)); }
    uint32_t length() const override { return bytes_.length(); }
    uint32_t usage() const override { return usage_; }
    Pool pool() const override { return pool_; }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        if (DeviceBase* d = device()) d->flushDraws();
        return bytes_.lock(offset, size, data, flags);
    }
    Result unlock() override {
        uint32_t offset, size, flags;
        const Result r = bytes_.unlock(&offset, &size, &flags);
        if (r == Result::Ok) {
            if (DeviceBase* d = device()) d->flushDraws();
            written(offset, size, flags);
        }
        return r;
    }
    const BufferBytes& bytes() const { return bytes_; }

protected:
    virtual void written(uint32_t /*offset*/, uint32_t /*size*/, uint32_t /*flags*/) {}
    Layout layout() const { return layout_; }

private:
    BufferBytes bytes_;
    uint32_t usage_;
    Layout layout_;
    Pool pool_;
};

}  // namespace d3d9
