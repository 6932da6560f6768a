/*
 * Keeps the state half of a Direct3D 9-style device: render, stage and sampler states, transforms,
 * lights, material, viewport, shader constants and bindings, all in plain memory. A setter checks
 * its arguments and, where the new value differs or a target is set, calls flushDraws before
 * storing it, so that draws still held back go out under the old state. Many setters then mark
 * bits in dirty_, the record of which groups of state have to be applied again. Bound resources
 * are raw pointers that aren't owned, so forget must run when one is destroyed. The end of the
 * file holds the lock bookkeeping of buffers that live in system memory.
 */
#include "platform/d3d9/DeviceBase.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

namespace {

// Equal bits in every field: the device would see exactly the value it has
// (unlike ==, which takes -0 for 0). The records compared are made of
// four-byte fields only, so they have no padding.
template <typename T>
bool sameBytes(const T& a, const T& b) {
    // Comparing as words needs a size that is a multiple of four; memcpy reads the bytes without
    // breaking the aliasing rules. A NaN equals itself here when its bits match, so setting the
    // same NaN twice counts as no change.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
    std::array<uint32_t, sizeof(T) / sizeof(uint32_t)> x, y;
    std::memcpy(x.data(), &a, sizeof(T));
    std::memcpy(y.data(), &b, sizeof(T));
    return x == y;
}
// Pins the records to 26, 17 and 6 four-byte fields. Adding or widening a field stops the build
// here, which is the moment to check again that no padding gets into sameBytes.
static_assert(sizeof(Light) == 26 * 4 && sizeof(Material) == 17 * 4 && sizeof(Viewport) == 6 * 4);

}  // namespace

// Lists use fresh vertices for each primitive, while strips and fans share them: 4 triangles take
// 12 vertices as a list but 6 as a strip or fan.
uint32_t vertexCountOf(PrimitiveType type, uint32_t n) {
    switch (type) {
        case PrimitiveType::PointList:
            return n;
        case PrimitiveType::LineList:
            return n * 2;
        case PrimitiveType::LineStrip:
            // Zero primitives must give zero vertices, not the 1 that n + 1 would yield; strips
            // and fans below guard their n + 2 the same way.
            return n ? n + 1 : 0;
        case PrimitiveType::TriangleList:
            return n * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return n ? n + 2 : 0;
    }
    // Reached only by a value outside the enumeration, which counts as no vertices.
    return 0;
}

DeviceBase::DeviceBase(const Caps& caps, bool extended)
    : link_(std::make_shared<DeviceLink>()), caps_(caps), extended_(extended) {
    // Whoever shares the link reaches the device through this pointer, so it has to be set before
    // the link is handed out.
    link_->device = this;
}

DeviceBase::~DeviceBase() {
    // A holder of the link may outlive the device; it then finds null here instead of a dangling
    // pointer.
    link_->device = nullptr;
}

// Drops every binding to a resource that is going away. The pointer is compared by address only
// and may match several bindings, such as one texture on two stages, so all of them are checked.
void DeviceBase::forget(const void* resource) {
    // Has to come first: held-back draws may still use the resource and need the bindings as they
    // are now.
    flushDraws();
    bool target = false;
    if (renderTarget_ == resource) {
        // The back buffer takes over from a lost target, and the viewport grows or shrinks to
        // cover it, as it does when setRenderTarget is called.
        renderTarget_ = backBuffer_.get();
        if (renderTarget_) viewport_ = Viewport{0, 0, renderTarget_->width(), renderTarget_->height(), 0.0f, 1.0f};
        dirty_ |= kDirtyViewport | kDirtyRaster;
        target = true;
    }
    if (depthStencil_ == resource) {
        depthStencil_ = nullptr;
        target = true;
    }
    // Called once, after both pointers are settled, so that the hook never sees the new target
    // paired with a depth surface that is being destroyed.
    if (target) targetChanged();
    for (auto& t : textures_) {
        if (t == resource) {
            t = nullptr;
            dirty_ |= kDirtyTextures | kDirtyProgram;
        }
    }
    if (streamBuffer_ == resource) {
        streamBuffer_ = nullptr;
        // Offset and stride go back to zero with the buffer, which leaves stream 0 as
        // setDefaultStates leaves it.
        streamOffset_ = streamStride_ = 0;
    }
    if (indexBuffer_ == resource) indexBuffer_ = nullptr;
}

// Starts from all zeros, so a state not named below is 0: fog, alpha blending and alpha test begin
// switched off. Float-valued states are stored as their bit patterns through floatBits, since the
// table holds 32-bit integers.
RenderStateValues defaultRenderStates(bool autoDepthStencil) {
    RenderStateValues rs{};
    // Depth testing starts on only when the device has an automatic depth buffer to test against.
    rs[idx(RenderState::ZEnable)] = autoDepthStencil ? ZBuffer::True : ZBuffer::False;
    rs[idx(RenderState::FillMode)] = Fill::Solid;
    rs[idx(RenderState::ShadeMode)] = Shade::Gouraud;
    rs[idx(RenderState::ZWriteEnable)] = 1;
    rs[idx(RenderState::SrcBlend)] = Blend::One;
    rs[idx(RenderState::DestBlend)] = Blend::Zero;
    rs[idx(RenderState::CullMode)] = Cull::CounterClockwise;
    rs[idx(RenderState::ZFunc)] = Cmp::LessEqual;
    rs[idx(RenderState::AlphaFunc)] = Cmp::Always;
    rs[idx(RenderState::FogStart)] = floatBits(0.0f);
    rs[idx(RenderState::FogEnd)] = floatBits(1.0f);
    rs[idx(RenderState::FogDensity)] = floatBits(1.0f);
    rs[idx(RenderState::TextureFactor)] = 0xFFFFFFFFu;
    rs[idx(RenderState::Lighting)] = 1;
    rs[idx(RenderState::ColorVertex)] = 1;
    rs[idx(RenderState::LocalViewer)] = 1;
    rs[idx(RenderState::DiffuseMaterialSource)] = MaterialSource::Color1;
    rs[idx(RenderState::SpecularMaterialSource)] = MaterialSource::Color2;
    rs[idx(RenderState::AmbientMaterialSource)] = MaterialSource::Material;
    rs[idx(RenderState::EmissiveMaterialSource)] = MaterialSource::Material;
    rs[idx(RenderState::PointSize)] = floatBits(1.0f);
    rs[idx(RenderState::MultisampleAntialias)] = 1;
    rs[idx(RenderState::ColorWriteEnable)] = 0xF;
    rs[idx(RenderState::BlendOp)] = BlendOp::Add;
    return rs;
}

// Only stage 0 works by default: it multiplies the texture colour with the current colour and
// takes alpha from the texture. Later stages are disabled, but their arguments are filled in, so
// setting an operation is enough to use them.
StageStateValues defaultStageStates(uint32_t s) {
    StageStateValues st{};
    st[idx(StageState::ColorOp)] = s == 0 ? TextureOp::Modulate : TextureOp::Disable;
    st[idx(StageState::AlphaOp)] = s == 0 ? TextureOp::SelectArg1 : TextureOp::Disable;
    st[idx(StageState::ColorArg1)] = TextureArg::Texture;
    st[idx(StageState::ColorArg2)] = TextureArg::Current;
    st[idx(StageState::AlphaArg1)] = TextureArg::Texture;
    st[idx(StageState::AlphaArg2)] = TextureArg::Current;
    st[idx(StageState::ColorArg0)] = TextureArg::Current;
    st[idx(StageState::AlphaArg0)] = TextureArg::Current;
    st[idx(StageState::ResultArg)] = TextureArg::Current;
    // Stage s reads texture coordinate set s, so stage 2 takes set 2 until told otherwise.
    st[idx(StageState::TexCoordIndex)] = s;
    return st;
}

SamplerStateValues defaultSamplerStates() {
    SamplerStateValues sa{};
    sa[idx(SamplerState::AddressU)] = Address::Wrap;
    sa[idx(SamplerState::AddressV)] = Address::Wrap;
    sa[idx(SamplerState::AddressW)] = Address::Wrap;
    sa[idx(SamplerState::MagFilter)] = Filter::Point;
    sa[idx(SamplerState::MinFilter)] = Filter::Point;
    sa[idx(SamplerState::MipFilter)] = Filter::None;
    sa[idx(SamplerState::MaxAnisotropy)] = 1;
    return sa;
}

// Puts the whole state back to its defaults for a back buffer of the given size. It replaces
// bindings and states without flushing, so draws held back under the old state must be dealt with
// before the call.
void DeviceBase::setDefaultStates(bool autoDepthStencil, uint32_t width, uint32_t height) {
    renderStates_ = defaultRenderStates(autoDepthStencil);
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        stageStates_[s] = defaultStageStates(s);
        samplerStates_[s] = defaultSamplerStates();
    }
    for (auto& t : transforms_) t = Matrix::identity();
    for (auto& l : lights_) l = LightSlot{};
    material_ = Material{};
    viewport_ = Viewport{0, 0, width, height, 0.0f, 1.0f};
    // Both surfaces are resized before they are bound below, so target, depth buffer and viewport
    // agree on width × height.
    if (backBuffer_) backBuffer_->resize(width, height);
    if (autoDepth_) autoDepth_->resize(width, height);
    renderTarget_ = backBuffer_.get();
    // Null when no automatic depth buffer was asked for, even if the autoDepth_ object exists.
    depthStencil_ = autoDepthStencil ? autoDepth_.get() : nullptr;
    vertexConstants_.fill(0.0f);
    pixelConstants_.fill(0.0f);
    fvf_ = 0;
    textures_.fill(nullptr);
    streamBuffer_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indexBuffer_ = nullptr;
    // Nothing applied earlier can be relied on now, so every group is marked, and 0xFF sets one
    // sampler bit for each of the 8 units.
    dirty_ = kDirtyAll;
    dirtySamplerMask_ = 0xFF;
}

// Maps a render state to the groups that depend on it, so that a change redoes no more than
// needed. A new state must be added here: one that falls through to 0 would be stored but never
// marked as changed.
uint32_t DeviceBase::dirtyBitsOf(RenderState state) {
    switch (state) {
        case RenderState::ZEnable:
        case RenderState::FillMode:
        case RenderState::ZWriteEnable:
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
        case RenderState::CullMode:
        case RenderState::ZFunc:
        case RenderState::DitherEnable:
        case RenderState::AlphaBlendEnable:
        case RenderState::MultisampleAntialias:
        case RenderState::ColorWriteEnable:
        case RenderState::BlendOp:
        case RenderState::ScissorTestEnable:
        case RenderState::SlopeScaleDepthBias:
        case RenderState::DepthBias:
        case RenderState::PointSize:
            return kDirtyRaster;
        case RenderState::ShadeMode:
        case RenderState::AlphaTestEnable:
        case RenderState::AlphaFunc:
        case RenderState::SpecularEnable:
        case RenderState::Lighting:
        case RenderState::ColorVertex:
        case RenderState::LocalViewer:
        case RenderState::NormalizeNormals:
        case RenderState::DiffuseMaterialSource:
        case RenderState::SpecularMaterialSource:
        case RenderState::AmbientMaterialSource:
        case RenderState::EmissiveMaterialSource:
        case RenderState::RangeFogEnable:
            return kDirtyProgram;
        case RenderState::FogEnable:
        case RenderState::FogTableMode:
        case RenderState::FogVertexMode:
            // The fog modes affect both the program and the fog values, whereas a new colour,
            // range or density below needs only the values.
            return kDirtyProgram | kDirtyFog;
        case RenderState::AlphaRef:
            return kDirtyAlphaRef;
        case RenderState::FogColor:
        case RenderState::FogStart:
        case RenderState::FogEnd:
        case RenderState::FogDensity:
            return kDirtyFog;
        case RenderState::TextureFactor:
            return kDirtyTextureFactor;
        case RenderState::Ambient:
            return kDirtyMaterial;
        case RenderState::Count:
            break;
    }
    return 0;
}

// Checks what all draws have in common and leaves the decoded vertex format in `layout` for the
// caller. When the type or the count is refused, `layout` hasn't been written.
Result DeviceBase::checkDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout) const {
    if (type < PrimitiveType::PointList || type > PrimitiveType::TriangleFan) return Result::InvalidCall;
    if (primitiveCount == 0) return Result::InvalidCall;
    *layout = VertexLayout::decode(fvf_);
    // A stride larger than the vertex is fine, the extra bytes being skipped; a smaller one would
    // make neighbouring vertices overlap.
    if (!layout->valid || stride < layout->size) return Result::InvalidCall;
    return Result::Ok;
}

// Managed memory is refused on an extended device whatever the usage, and on an ordinary one when
// combined with dynamic usage.
Result DeviceBase::checkPool(Pool pool, uint32_t usage) const {
    if (pool < Pool::Default || pool > Pool::Scratch) return Result::InvalidCall;
    if (pool == Pool::Managed && (extended_ || (usage & Usage::Dynamic))) return Result::InvalidCall;
    return Result::Ok;
}

// Setting the value a state already has does nothing: no flush and no dirty bit, so repeated calls
// don't break up held-back draws.
Result DeviceBase::setRenderState(RenderState state, uint32_t value) {
    if (state >= RenderState::Count) return Result::InvalidCall;
    uint32_t& slot = renderStates_[idx(state)];
    if (slot != value) {
        // The order matters: flush, then store. The other way round, the held-back draws would run
        // with the new value.
        flushDraws();
        slot = value;
        dirty_ |= dirtyBitsOf(state);
    }
    return Result::Ok;
}

uint32_t DeviceBase::getRenderState(RenderState state) const {
    return state < RenderState::Count ? renderStates_[idx(state)] : 0;
}

Result DeviceBase::setTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    if (stage >= kMaxTextureStages || state >= StageState::Count) return Result::InvalidCall;
    uint32_t& slot = stageStates_[stage][idx(state)];
    if (slot != value) {
        flushDraws();
        slot = value;
        dirty_ |= kDirtyProgram;
    }
    return Result::Ok;
}

uint32_t DeviceBase::getTextureStageState(uint32_t stage, StageState state) const {
    if (stage >= kMaxTextureStages || state >= StageState::Count) return 0;
    return stageStates_[stage][idx(state)];
}

Result DeviceBase::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    if (sampler >= kMaxTextureStages || state >= SamplerState::Count) return Result::InvalidCall;
    uint32_t& slot = samplerStates_[sampler][idx(state)];
    if (slot != value) {
        flushDraws();
        slot = value;
        dirty_ |= kDirtySamplers;
        // One bit per sampler tells which units changed, so sampler 3 sets 0x8 and the rest can be
        // left alone.
        dirtySamplerMask_ |= 1u << sampler;
    }
    return Result::Ok;
}

uint32_t DeviceBase::getSamplerState(uint32_t sampler, SamplerState state) const {
    if (sampler >= kMaxTextureStages || state >= SamplerState::Count) return 0;
    return samplerStates_[sampler][idx(state)];
}

Result DeviceBase::setTransform(TransformState state, const Matrix& m) {
    if (state >= TransformState::Count) return Result::InvalidCall;
    // An equal matrix ends the call before the flush. This also covers multiplyTransform, which
    // comes through here: multiplying by the identity costs no flush.
    if (transforms_[idx(state)] == m) return Result::Ok;
    flushDraws();
    transforms_[idx(state)] = m;
    dirty_ |= kDirtyTransforms;
    // The view moves the lights; the projection decides how fog measures depth.
    if (state == TransformState::View) dirty_ |= kDirtyLights;
    if (state == TransformState::Projection) dirty_ |= kDirtyProgram;
    return Result::Ok;
}

Matrix DeviceBase::getTransform(TransformState state) const {
    return state < TransformState::Count ? transforms_[idx(state)] : Matrix::identity();
}

Result DeviceBase::multiplyTransform(TransformState state, const Matrix& m) {
    if (state >= TransformState::Count) return Result::InvalidCall;
    // The new matrix stands on the left, so with row vectors it acts before the transform already
    // stored.
    return setTransform(state, multiply(m, transforms_[idx(state)]));
}

Result DeviceBase::setLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) return Result::InvalidCall;
    // The type is checked before anything is stored, so a refused light leaves the slot as it was.
    switch (light.type) {
        case LightType::Point:
        case LightType::Spot:
        case LightType::Directional:
            break;
        default:
            return Result::InvalidCall;
    }
    // The `set` test is needed as well: a slot never set may hold the same bytes, and returning
    // early would leave getLight refusing it.
    if (lights_[index].set && sameBytes(lights_[index].light, light)) return Result::Ok;
    flushDraws();
    lights_[index].light = light;
    lights_[index].set = true;
    dirty_ |= kDirtyLights;
    return Result::Ok;
}

Result DeviceBase::getLight(uint32_t index, Light* light) const {
    if (index >= kMaxLights || !lights_[index].set || !light) return Result::InvalidCall;
    *light = lights_[index].light;
    return Result::Ok;
}

// Turns a light on or off. Even a call that disables an unset index fills in the default light,
// after which getLight succeeds for it.
Result DeviceBase::lightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return Result::InvalidCall;
    LightSlot& slot = lights_[index];
    if (!slot.set) {
        slot.light = Light{};
        slot.light.type = LightType::Directional;
        slot.light.diffuse = ColorValue{1, 1, 1, 0};
        slot.light.direction = Vector{0, 0, 1};
        slot.set = true;
    }
    // The default light filled in above needs no flush of its own: a light that was never set
    // can't have been enabled, so no held-back draw uses it.
    if (slot.enabled != enable) {
        flushDraws();
        slot.enabled = enable;
        // Switching a light also marks the program, whereas setLight, which only changes values,
        // marks just the lights.
        dirty_ |= kDirtyLights | kDirtyProgram;
    }
    return Result::Ok;
}

bool DeviceBase::isLightEnabled(uint32_t index) const {
    return index < kMaxLights && lights_[index].enabled;
}

Result DeviceBase::setMaterial(const Material& material) {
    if (sameBytes(material_, material)) return Result::Ok;
    flushDraws();
    material_ = material;
    dirty_ |= kDirtyMaterial;
    return Result::Ok;
}

Result DeviceBase::setViewport(const Viewport& viewport) {
    // An empty viewport is refused. The rectangle isn't compared with the size of the render
    // target here.
    if (viewport.width == 0 || viewport.height == 0) return Result::InvalidCall;
    if (sameBytes(viewport_, viewport)) return Result::Ok;
    flushDraws();
    viewport_ = viewport;
    dirty_ |= kDirtyViewport;
    return Result::Ok;
}

// Accepts any value; checkDraw decodes it later and refuses the draw if the format is invalid.
Result DeviceBase::setFVF(uint32_t fvf) {
    if (fvf_ != fvf) {
        flushDraws();
        fvf_ = fvf;
        dirty_ |= kDirtyProgram;
    }
    return Result::Ok;
}

Result DeviceBase::setTexture(uint32_t stage, BaseTexture* texture) {
    if (stage >= kMaxTextureStages) return Result::InvalidCall;
    if (textures_[stage] != texture) {
        flushDraws();
        textures_[stage] = texture;
        dirty_ |= kDirtyTextures | kDirtyProgram;
    }
    return Result::Ok;
}

BaseTexture* DeviceBase::getTexture(uint32_t stage) const {
    return stage < kMaxTextureStages ? textures_[stage] : nullptr;
}

Result DeviceBase::setVertexShader(VertexShader* shader) {
    // No shader can be made, so "none" is the only thing to set.
    return shader ? Result::InvalidCall : Result::Ok;
}

Result DeviceBase::setPixelShader(PixelShader* shader) {
    return shader ? Result::InvalidCall : Result::Ok;
}

Result DeviceBase::createVertexShader(const uint32_t*, size_t words, std::unique_ptr<VertexShader>* out) {
    // Clears the caller's pointer before refusing, so a shader it held earlier is destroyed and
    // can't be mistaken for the result.
    if (out) out->reset();
    logLine(true,
            "d3d9 device: a vertex shader of %zu words was refused: precompiled shader byte code cannot run "
            "on this device (shaders are off)",
            words);
    return Result::NotAvailable;
}

Result DeviceBase::createPixelShader(const uint32_t*, size_t words, std::unique_ptr<PixelShader>* out) {
    if (out) out->reset();
    logLine(true,
            "d3d9 device: a pixel shader of %zu words was refused: precompiled shader byte code cannot run "
            "on this device (shaders are off)",
            words);
    return Result::NotAvailable;
}

namespace {

// Shared by the vertex and pixel setters. It sets no dirty bit; a change shows only through the
// flush and the new register contents.
Result setConstants(DeviceBase& device, std::array<float, kShaderConstantRegisters * 4>& registers, uint32_t start,
                    const float* data, uint32_t count) {
    // Subtracting from the limit avoids the wrap that start + count could have with a huge count.
    // A start equal to the limit passes with count 0, and null data is accepted only then.
    if (start > kShaderConstantRegisters || count > kShaderConstantRegisters - start || (count && !data))
        return Result::InvalidCall;
    const size_t bytes = static_cast<size_t>(count) * 4 * sizeof(float);
    // Flushes only if some bit in the range differs. A register is 4 floats, so start 3 with count
    // 2 compares 32 bytes from float 12 on.
    if (count && std::memcmp(registers.data() + static_cast<size_t>(start) * 4, data, bytes) != 0) device.flushDraws();
    std::copy(data, data + static_cast<size_t>(count) * 4, registers.begin() + static_cast<size_t>(start) * 4);
    return Result::Ok;
}

Result getConstants(const std::array<float, kShaderConstantRegisters * 4>& registers, uint32_t start, float* data,
                    uint32_t count) {
    if (start > kShaderConstantRegisters || count > kShaderConstantRegisters - start || (count && !data))
        return Result::InvalidCall;
    const auto from = registers.begin() + static_cast<size_t>(start) * 4;
    std::copy(from, from + static_cast<size_t>(count) * 4, data);
    return Result::Ok;
}

}  // namespace

Result DeviceBase::setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    return setConstants(*this, vertexConstants_, start, data, count);
}

Result DeviceBase::setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    return setConstants(*this, pixelConstants_, start, data, count);
}

Result DeviceBase::getVertexShaderConstantF(uint32_t start, float* data, uint32_t count) const {
    return getConstants(vertexConstants_, start, data, count);
}

Result DeviceBase::getPixelShaderConstantF(uint32_t start, float* data, uint32_t count) const {
    return getConstants(pixelConstants_, start, data, count);
}

Result DeviceBase::setRenderTarget(uint32_t index, Surface* surface) {
    if (index != 0 || !surface || !(surface->usage() & Usage::RenderTarget)) return Result::InvalidCall;
    // There is no early return for a target already set, because setting it again must still reset
    // the viewport to the whole surface.
    flushDraws();
    renderTarget_ = surface;
    viewport_ = Viewport{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
    dirty_ |= kDirtyViewport | kDirtyRaster;
    // Comes after target and viewport are stored, so the hook finds both already new.
    targetChanged();
    return Result::Ok;
}

Result DeviceBase::getRenderTarget(uint32_t index, Surface** out) {
    if (index != 0 || !out) return Result::InvalidCall;
    *out = renderTarget_;
    return Result::Ok;
}

Result DeviceBase::getBackBuffer(Surface** out) {
    if (!out) return Result::InvalidCall;
    *out = backBuffer_.get();
    return Result::Ok;
}

// Null is valid and means drawing without a depth buffer; any other surface must have
// depth-stencil usage.
Result DeviceBase::setDepthStencilSurface(Surface* surface) {
    if (surface && !(surface->usage() & Usage::DepthStencil)) return Result::InvalidCall;
    flushDraws();
    depthStencil_ = surface;
    targetChanged();
    return Result::Ok;
}

Result DeviceBase::getDepthStencilSurface(Surface** out) {
    if (!out) return Result::InvalidCall;
    *out = depthStencil_;
    return Result::Ok;
}

bool DeviceBase::isDepthFormat(Format format) {
    return format == Format::D24S8 || format == Format::D24X8 || format == Format::D16;
}

// Checks a copy between surfaces and resolves its rectangles into `from` and `to`, a null one
// becoming the whole surface. The outputs may be written even when the call is refused, so use
// them only after Ok.
Result DeviceBase::checkStretch(Surface* source, const Rect* sourceRect, Surface* destination,
                                const Rect* destinationRect, uint32_t filter, Rect* from, Rect* to) const {
    if (!source || !destination || source == destination) return Result::InvalidCall;
    if ((source->usage() & Usage::DepthStencil) || !(destination->usage() & Usage::RenderTarget))
        return Result::InvalidCall;
    // Formats with a non-zero block size can't be stretched, on either side.
    if (bytesPerBlock(source->format()) || bytesPerBlock(destination->format())) return Result::InvalidCall;
    if (filter != Filter::None && filter != Filter::Point && filter != Filter::Linear) return Result::InvalidCall;
    auto inside = [](const Rect* r, const Surface* s, Rect* out) {
        if (!r) {
            *out = Rect{0, 0, static_cast<int32_t>(s->width()), static_cast<int32_t>(s->height())};
            return true;
        }
        *out = *r;
        // Right and bottom are exclusive: on a surface 64 wide, 0 to 64 passes and 0 to 65
        // doesn't. The signed tests run first, so right and bottom are known to be positive before
        // the casts to unsigned.
        return r->left >= 0 && r->top >= 0 && r->left < r->right && r->top < r->bottom &&
               static_cast<uint32_t>(r->right) <= s->width() && static_cast<uint32_t>(r->bottom) <= s->height();
    };
    if (!inside(sourceRect, source, from) || !inside(destinationRect, destination, to)) return Result::InvalidCall;
    return Result::Ok;
}

Result DeviceBase::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    if (stream != 0) return Result::InvalidCall;
    // Held-back draws read from the old stream, so any of the three changing forces a flush. No
    // dirty bit is set for it.
    if (streamBuffer_ != buffer || streamOffset_ != offset || streamStride_ != stride) flushDraws();
    streamBuffer_ = buffer;
    streamOffset_ = offset;
    streamStride_ = stride;
    return Result::Ok;
}

Result DeviceBase::setIndices(IndexBuffer* buffer) {
    if (indexBuffer_ != buffer) flushDraws();
    indexBuffer_ = buffer;
    return Result::Ok;
}

// Scenes don't nest: a second begin without an end is refused, and so is an end without a begin.
Result DeviceBase::beginScene() {
    if (inScene_) return Result::InvalidCall;
    inScene_ = true;
    return Result::Ok;
}

Result DeviceBase::endScene() {
    if (!inScene_) return Result::InvalidCall;
    // Flushes while the scene is still open, so that its draws are issued inside it.
    flushDraws();
    inScene_ = false;
    return Result::Ok;
}

// Hands out a pointer into the system copy and remembers the range for unlock. Only one lock may
// be open, and a refused call changes nothing.
Result BufferBytes::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data || locked_) return Result::InvalidCall;
    const uint32_t length = this->length();
    if (size == 0) {
        // This test must precede the subtraction, which would wrap for an offset past the end. An
        // offset equal to the length gives an empty lock.
        if (offset > length) return Result::InvalidCall;
        size = length - offset;
    }
    // Written without offset + size, which could wrap. With a length of 100 and offset 60, a size
    // of 40 fits and 41 is refused.
    if (offset > length || size > length - offset) return Result::InvalidCall;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = bytes_.data() + offset;
    return Result::Ok;
}

// Closes the lock and returns the range and flags it was opened with, so the caller knows which
// bytes may have changed. Without an open lock the outputs stay untouched.
Result BufferBytes::unlock(uint32_t* offset, uint32_t* size, uint32_t* flags) {
    if (!locked_) return Result::InvalidCall;
    locked_ = false;
    *offset = lockOffset_;
    *size = lockSize_;
    *flags = lockFlags_;
    return Result::Ok;
}

}  // namespace d3d9
