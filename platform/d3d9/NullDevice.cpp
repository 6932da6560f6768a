/*
 * Stands in for a Direct3D 9 device without drawing anything. NullDirect3D answers adapter and
 * format queries and creates a NullDevice, and both hold the same NullScript, so a change to the
 * script reaches a living device at its next call that reads it. Most device calls add a text line
 * first, then let DeviceBase check and keep the state, and pass the result through note, which
 * adds a second line on failure. Accepted draws are also stored as NullDraw snapshots, built from
 * the state and the buffer bytes at that moment. Scripted results are used up from the front, one
 * for each call that reads them.
 */
#include "platform/d3d9/NullDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/DeviceTextures.h"
#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

namespace {

const char* primitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList:
            return "PointList";
        case PrimitiveType::LineList:
            return "LineList";
        case PrimitiveType::LineStrip:
            return "LineStrip";
        case PrimitiveType::TriangleList:
            return "TriangleList";
        case PrimitiveType::TriangleStrip:
            return "TriangleStrip";
        case PrimitiveType::TriangleFan:
            return "TriangleFan";
    }
    // Reached only by a value outside the listed enumerators, so a bad cast still gives a
    // printable name in the log.
    return "?";
}

// Gives the buffer's generic layout value the meaning of an FVF code. The draw methods static_cast
// the bound stream buffer to this type, so only buffers made by NullDevice::createVertexBuffer may
// be bound when drawing.
class NullVertexBuffer final : public DeviceBuffer<VertexBuffer, uint32_t> {
public:
    using DeviceBuffer::DeviceBuffer;
    uint32_t fvf() const override { return layout(); }
};

// The same arrangement for indices, with the layout value being the index format.
// drawIndexedPrimitive relies on that format to choose between 2 and 4 bytes per index.
class NullIndexBuffer final : public DeviceBuffer<IndexBuffer, Format> {
public:
    using DeviceBuffer::DeviceBuffer;
    Format format() const override { return layout(); }
};

// The shader objects carry no byte code or state. They exist so that callers get a distinct
// non-null object to bind and destroy.
class NullVertexShader final : public VertexShader {};
class NullPixelShader final : public PixelShader {};

// Copies count indices into 32-bit form, so that a recorded draw reads the same for both formats.
// start counts indices, not bytes: with 16-bit indices, start 6 begins at byte 12. Any format
// other than Index32 is read as 16-bit, and the source range is not checked here, so callers must
// settle both beforehand.
std::vector<uint32_t> widenIndices(const void* indices, Format format, uint32_t start, uint32_t count) {
    std::vector<uint32_t> out(count);
    if (format == Format::Index32) {
        std::memcpy(out.data(), static_cast<const uint32_t*>(indices) + start, static_cast<size_t>(count) * 4u);
    } else {
        const uint16_t* p = static_cast<const uint16_t*>(indices) + start;
        for (uint32_t i = 0; i < count; ++i) out[i] = p[i];
    }
    return out;
}

}  // namespace

// The list of multisample counts stays empty, so by default only a sample count of 0 is accepted.
// The shader versions are not set here either.
NullScript::NullScript() {
    caps.deviceType = DeviceType::Hardware;
    caps.maxTextureWidth = caps.maxTextureHeight = 4096;
    caps.maxVolumeExtent = 256;
    caps.maxActiveLights = kMaxLights;
    caps.maxTextureBlendStages = caps.maxSimultaneousTextures = kMaxTextureStages;
    caps.textureMipmaps = caps.cubeTextures = caps.volumeTextures = true;
    caps.canAutoGenerateMipmaps = true;
    caps.depthBias = caps.slopeScaleDepthBias = true;
    adapters.push_back(AdapterIdentifier{"null", "Null adapter", 0, 0});
    // This list steers checkDeviceFormat alone. The create methods do not consult it, so removing
    // a format here changes the answer to the query but does not make createTexture refuse that
    // format.
    textureFormats = {Format::A8R8G8B8, Format::X8R8G8B8};
}

// ---- device -----------------------------------------------------------------

NullDevice::NullDevice(std::shared_ptr<NullScript> script, const PresentParameters& params)
    : DeviceBase(script->caps, script->extended), script_(std::move(script)), params_(params) {
    // The sizes are taken as given. createDevice has by then replaced zero sizes with the script's
    // window size, which code constructing a device directly has to do for itself.
    backBuffer_ = std::make_unique<SurfaceBase>(SurfaceBase::kBackBuffer, params_.backBufferWidth,
                                                params_.backBufferHeight, Format::A8R8G8B8, Usage::RenderTarget);
    autoDepth_ =
        std::make_unique<SurfaceBase>(SurfaceBase::kAutoDepth, params_.backBufferWidth, params_.backBufferHeight,
                                      params_.autoDepthStencilFormat, Usage::DepthStencil);
    // Runs after the surfaces are made and is repeated by each successful reset, so a reset device
    // starts from the same defaults as a new one.
    setDefaultStates(params_.enableAutoDepthStencil, params_.backBufferWidth, params_.backBufferHeight);
}

// Formats one line of the call list. vsnprintf cuts the text at 511 characters plus the
// terminator, so an overlong line is shortened rather than overrunning the buffer.
void NullDevice::record(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    calls_.emplace_back(buffer);
}

// Passes the result through unchanged, so it can wrap a return expression. Because the callers
// have already recorded the call, a refused one shows up as two lines, for instance "setTexture 9
// null" and then "setTexture failed: " with the result name.
Result NullDevice::note(Result r, const char* what) {
    if (r != Result::Ok) record("%s failed: %s", what, resultName(r));
    return r;
}

// Uses up one scripted failure. With failingCreations at 2, the next two creations that get this
// far fail and the third succeeds. The count lives in the shared script, so devices made from the
// same script draw on the same number.
bool NullDevice::takeCreationFailure() {
    if (script_->failingCreations == 0) return false;
    --script_->failingCreations;
    return true;
}

// Each poll removes one queued answer, so a loss lasts exactly as many polls as the script has
// entries for it. The queue is independent of those for present and reset: a failing present does
// not by itself change what is answered here.
Result NullDevice::testCooperativeLevel() {
    Result r = Result::Ok;
    if (!script_->cooperativeLevels.empty()) {
        r = script_->cooperativeLevels.front();
        script_->cooperativeLevels.pop_front();
    }
    record("testCooperativeLevel %s", resultName(r));
    return r;
}

// Takes the next scripted result, but fills in zero sizes whatever that result is, so the caller's
// params may change even when the reset fails. Each dimension is handled separately: with the
// default window, 0 x 600 becomes 1280 x 600.
Result NullDevice::reset(PresentParameters& params) {
    Result r = Result::Ok;
    if (!script_->resetResults.empty()) {
        r = script_->resetResults.front();
        script_->resetResults.pop_front();
    }
    if (params.backBufferWidth == 0) params.backBufferWidth = script_->windowWidth;
    if (params.backBufferHeight == 0) params.backBufferHeight = script_->windowHeight;
    record("reset %ux%u windowed=%d %s", params.backBufferWidth, params.backBufferHeight, params.windowed ? 1 : 0,
           resultName(r));
    // A failed reset keeps the previous parameters and leaves the states as they were. Only
    // success stores the new ones and restores the defaults, which drops whatever render states
    // the caller had set.
    if (r == Result::Ok) {
        params_ = params;
        setDefaultStates(params_.enableAutoDepthStencil, params_.backBufferWidth, params_.backBufferHeight);
    }
    return r;
}

// The line is written before the base class decides, so the log keeps the attempted order of scene
// calls even when one is refused.
Result NullDevice::beginScene() {
    record("beginScene");
    return note(DeviceBase::beginScene(), "beginScene");
}

Result NullDevice::endScene() {
    record("endScene");
    return note(DeviceBase::endScene(), "endScene");
}

Result NullDevice::present() {
    Result r = Result::Ok;
    if (!script_->presentResults.empty()) {
        r = script_->presentResults.front();
        script_->presentResults.pop_front();
    }
    // Counts attempts, not successes: a present with a scripted failure raises presentCount() too.
    // clearCalls() does not set it back.
    ++presents_;
    record("present %s", resultName(r));
    return r;
}

Result NullDevice::clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) {
    // Without a rectangle array the count means nothing, so the log shows 0 in that case.
    record("clear rects=%u flags=%u color=0x%08X z=%g stencil=%u", rects ? rectCount : 0, flags, color, z, stencil);
    // The colour is remembered for the whole target even if rectangles were passed, since no
    // pixels are stored. A clear of depth or stencil alone leaves it unchanged.
    if (flags & ClearFlag::Target) lastClearColor_ = color;
    return Result::Ok;
}

// Fills the caller's array with the last clear colour, packed without row padding. right and
// bottom are exclusive: a rectangle from (2,1) to (5,3) writes 3 * 2 = 6 values, and the array
// must have room for them. Empty or inverted rectangles are refused, which also keeps the product
// positive. The call is not recorded.
Result NullDevice::readRenderTarget(const Rect& rect, uint32_t* argb) {
    if (!argb || rect.right <= rect.left || rect.bottom <= rect.top) return Result::InvalidCall;
    std::fill_n(argb, static_cast<size_t>(rect.right - rect.left) * (rect.bottom - rect.top), lastClearColor_);
    return Result::Ok;
}

// DeviceBase holds the state itself; this override adds only the log lines. The other state
// setters below follow the same pattern, and a value refused by the base is still visible in the
// first line.
Result NullDevice::setRenderState(RenderState state, uint32_t value) {
    record("setRenderState %s %u", renderStateName(state), value);
    return note(DeviceBase::setRenderState(state, value), "setRenderState");
}

Result NullDevice::setTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    record("setTextureStageState %u %s %u", stage, stageStateName(state), value);
    return note(DeviceBase::setTextureStageState(stage, state, value), "setTextureStageState");
}

Result NullDevice::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    record("setSamplerState %u %s %u", sampler, samplerStateName(state), value);
    return note(DeviceBase::setSamplerState(sampler, state, value), "setSamplerState");
}

// The matrix values do not appear in the log. To check them, look at the world, view and
// projection copies in the NullDraw of a later draw.
Result NullDevice::setTransform(TransformState state, const Matrix& m) {
    record("setTransform %s", transformName(state));
    return note(DeviceBase::setTransform(state, m), "setTransform");
}

Result NullDevice::multiplyTransform(TransformState state, const Matrix& m) {
    record("multiplyTransform %s", transformName(state));
    return note(DeviceBase::multiplyTransform(state, m), "multiplyTransform");
}

Result NullDevice::setLight(uint32_t index, const Light& light) {
    record("setLight %u type=%d", index, static_cast<int>(light.type));
    return note(DeviceBase::setLight(index, light), "setLight");
}

Result NullDevice::lightEnable(uint32_t index, bool enable) {
    record("lightEnable %u %d", index, enable ? 1 : 0);
    return note(DeviceBase::lightEnable(index, enable), "lightEnable");
}

Result NullDevice::setMaterial(const Material& material) {
    record("setMaterial");
    return DeviceBase::setMaterial(material);
}

Result NullDevice::setViewport(const Viewport& v) {
    record("setViewport %u %u %u %u", v.x, v.y, v.width, v.height);
    return note(DeviceBase::setViewport(v), "setViewport");
}

Result NullDevice::setFVF(uint32_t fvf) {
    record("setFVF 0x%X", fvf);
    return DeviceBase::setFVF(fvf);
}

// The line tells only whether a texture was bound or removed. Which texture it was can be found
// for stages 0 and 1 from the pointers in a recorded draw.
Result NullDevice::setTexture(uint32_t stage, BaseTexture* texture) {
    record("setTexture %u %s", stage, texture ? "texture" : "null");
    return note(DeviceBase::setTexture(stage, texture), "setTexture");
}

// Unbinding with null is accepted even on a device without shaders; only a real shader needs the
// capability. The device keeps a plain pointer and does not own the shader. setPixelShader works
// the same way.
Result NullDevice::setVertexShader(VertexShader* shader) {
    record("setVertexShader %s", shader ? "shader" : "null");
    if (shader && !acceptsShaders()) return note(Result::InvalidCall, "setVertexShader");
    vertexShader_ = shader;
    return Result::Ok;
}

Result NullDevice::setPixelShader(PixelShader* shader) {
    record("setPixelShader %s", shader ? "shader" : "null");
    if (shader && !acceptsShaders()) return note(Result::InvalidCall, "setPixelShader");
    pixelShader_ = shader;
    return Result::Ok;
}

Result NullDevice::createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) {
    record("createVertexShader %zu", words);
    // Without shader support the base class gives the answer, before out or the byte code is
    // looked at here. One shader version above 0, vertex or pixel, is enough for acceptsShaders()
    // to let both kinds through.
    if (!acceptsShaders()) return note(DeviceBase::createVertexShader(byteCode, words, out), "createVertexShader");
    if (!out) return note(Result::InvalidCall, "createVertexShader");
    out->reset();
    // The byte code is tested for presence only and its content is never read, so any non-null
    // pointer with a word count above 0 makes a shader. Since out was reset first, a refusal
    // leaves it empty.
    if (!byteCode || words == 0) return note(Result::InvalidCall, "createVertexShader");
    *out = std::make_unique<NullVertexShader>();
    return Result::Ok;
}

Result NullDevice::createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) {
    record("createPixelShader %zu", words);
    if (!acceptsShaders()) return note(DeviceBase::createPixelShader(byteCode, words, out), "createPixelShader");
    if (!out) return note(Result::InvalidCall, "createPixelShader");
    out->reset();
    if (!byteCode || words == 0) return note(Result::InvalidCall, "createPixelShader");
    *out = std::make_unique<NullPixelShader>();
    return Result::Ok;
}

// Records the register range but not the float values; the base class receives the data.
Result NullDevice::setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    record("setVertexShaderConstantF %u %u", start, count);
    return note(DeviceBase::setVertexShaderConstantF(start, data, count), "setVertexShaderConstantF");
}

Result NullDevice::setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    record("setPixelShaderConstantF %u %u", start, count);
    return note(DeviceBase::setPixelShaderConstantF(start, data, count), "setPixelShaderConstantF");
}

namespace {

// Names a surface by its origin for the log. The cast is unchecked, so each Surface handed to this
// device must derive from SurfaceBase.
const char* surfaceName(const Surface* s) {
    if (!s) return "null";
    switch (static_cast<const SurfaceBase*>(s)->kind()) {
        case SurfaceBase::kBackBuffer:
            return "backbuffer";
        case SurfaceBase::kAutoDepth:
            return "autodepth";
        case SurfaceBase::kTextureLevel:
            return "texture";
        case SurfaceBase::kDepthBuffer:
            return "depth";
    }
    return "?";
}

}  // namespace

Result NullDevice::setRenderTarget(uint32_t index, Surface* surface) {
    record("setRenderTarget %u %s", index, surfaceName(surface));
    return note(DeviceBase::setRenderTarget(index, surface), "setRenderTarget");
}

Result NullDevice::setDepthStencilSurface(Surface* surface) {
    record("setDepthStencilSurface %s", surfaceName(surface));
    return note(DeviceBase::setDepthStencilSurface(surface), "setDepthStencilSurface");
}

// Unlike the other calls, this one checks before it records, because the line prints the
// rectangles that checkStretch works out; sourceRect and destinationRect are pointers and are not
// printed themselves. No pixels are copied, so the result of the check is the whole effect.
Result NullDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                               const Rect* destinationRect, uint32_t filter) {
    Rect from, to;
    Result r = checkStretch(source, sourceRect, destination, destinationRect, filter, &from, &to);
    record("stretchRect %s %d,%d,%d,%d -> %s %d,%d,%d,%d filter=%u", surfaceName(source), from.left, from.top,
           from.right, from.bottom, surfaceName(destination), to.left, to.top, to.right, to.bottom, filter);
    return note(r, "stretchRect");
}

Result NullDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    record("setStreamSource %u %s %u %u", stream, buffer ? "buffer" : "null", offset, stride);
    return note(DeviceBase::setStreamSource(stream, buffer, offset, stride), "setStreamSource");
}

Result NullDevice::setIndices(IndexBuffer* buffer) {
    record("setIndices %s", buffer ? "buffer" : "null");
    return DeviceBase::setIndices(buffer);
}

// Shows the order the resource creations share: record, refuse a null out, empty it, check the
// arguments, and only then ask for a scripted failure. An invalid call therefore never uses up one
// of the failingCreations, and after a failure the caller holds an empty pointer instead of an
// older resource.
Result NullDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      std::unique_ptr<VertexBuffer>* out) {
    record("createVertexBuffer %u usage=0x%X fvf=0x%X pool=%d", length, usage, fvf, static_cast<int>(pool));
    if (!out) return note(Result::InvalidCall, "createVertexBuffer");
    out->reset();
    if (length == 0 || checkPool(pool, usage) != Result::Ok) return note(Result::InvalidCall, "createVertexBuffer");
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createVertexBuffer");
    *out = std::make_unique<NullVertexBuffer>(link_, length, usage, fvf, pool);
    return Result::Ok;
}

Result NullDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     std::unique_ptr<IndexBuffer>* out) {
    record("createIndexBuffer %u usage=0x%X format=%u pool=%d", length, usage, static_cast<unsigned>(format),
           static_cast<int>(pool));
    if (!out) return note(Result::InvalidCall, "createIndexBuffer");
    out->reset();
    // Only the two index formats pass. widenIndices and the index size in drawIndexedPrimitive
    // treat everything but Index32 as 16-bit, so another format let in here would be misread
    // there.
    if (length == 0 || (format != Format::Index16 && format != Format::Index32) || checkPool(pool, usage) != Result::Ok)
        return note(Result::InvalidCall, "createIndexBuffer");
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createIndexBuffer");
    *out = std::make_unique<NullIndexBuffer>(link_, length, usage, format, pool);
    return Result::Ok;
}

// Writes the failure line itself, so callers return its result without a second note.
// Depth-stencil usage is refused for textures; depth surfaces come from createDepthStencilSurface.
// A render target must be in the default pool and have one of the two 32-bit colour formats, so
// A8R8G8B8 in another pool is refused.
Result NullDevice::checkTexture(uint32_t usage, Format format, Pool pool, const char* what) {
    if (checkPool(pool, usage) != Result::Ok) return note(Result::InvalidCall, what);
    if (usage & Usage::DepthStencil) return note(Result::InvalidCall, what);
    if ((usage & Usage::RenderTarget) &&
        (pool != Pool::Default || (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)))
        return note(Result::InvalidCall, what);
    return Result::Ok;
}

Result NullDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, std::unique_ptr<Texture>* out) {
    record("createTexture %ux%u levels=%u usage=0x%X format=%u pool=%d", width, height, levels, usage,
           static_cast<unsigned>(format), static_cast<int>(pool));
    if (!out) return note(Result::InvalidCall, "createTexture");
    out->reset();
    // Only the upper limits are tested here. Whether the size, level count and format can form a
    // texture is left to valid() below.
    if (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight)
        return note(Result::InvalidCall, "createTexture");
    if (Result r = checkTexture(usage, format, pool, "createTexture"); r != Result::Ok) return r;
    // With automatic mipmaps the texture holds one level whatever was asked for. The recorded line
    // still shows the caller's number, as it was written before this change.
    if (usage & Usage::AutoGenMipmap) levels = 1;
    // The texture takes a vector of level chains, as the cube texture does, and a flat texture
    // fills it with a single entry.
    std::vector<TextureLevels> image;
    image.emplace_back(width, height, 1, levels, format, !(usage & Usage::RenderTarget));
    if (!image[0].valid()) return note(Result::InvalidCall, "createTexture");
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createTexture");
    *out = std::make_unique<DeviceTexture>(link_, std::move(image), usage, pool, true);
    return Result::Ok;
}

Result NullDevice::createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                       Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) {
    record("createVolumeTexture %ux%ux%u levels=%u usage=0x%X format=%u pool=%d", width, height, depth, levels, usage,
           static_cast<unsigned>(format), static_cast<int>(pool));
    if (!out) return note(Result::InvalidCall, "createVolumeTexture");
    out->reset();
    // One limit applies to all three dimensions. With the default 256, a 256 x 256 x 256 volume
    // passes this test and a 512 x 64 x 4 one does not. Render targets are refused here, before
    // checkTexture could accept them.
    const uint32_t extent = caps_.maxVolumeExtent;
    if (!caps_.volumeTextures || width > extent || height > extent || depth > extent || (usage & Usage::RenderTarget))
        return note(Result::InvalidCall, "createVolumeTexture");
    if (Result r = checkTexture(usage, format, pool, "createVolumeTexture"); r != Result::Ok) return r;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    std::vector<TextureLevels> image;
    image.emplace_back(width, height, depth, levels, format);
    if (!image[0].valid()) return note(Result::InvalidCall, "createVolumeTexture");
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createVolumeTexture");
    *out = std::make_unique<DeviceVolumeTexture>(link_, std::move(image), usage, pool, false);
    return Result::Ok;
}

Result NullDevice::createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                     std::unique_ptr<CubeTexture>* out) {
    record("createCubeTexture %u levels=%u usage=0x%X format=%u pool=%d", edgeLength, levels, usage,
           static_cast<unsigned>(format), static_cast<int>(pool));
    if (!out) return note(Result::InvalidCall, "createCubeTexture");
    out->reset();
    if (!caps_.cubeTextures || edgeLength > caps_.maxTextureWidth)
        return note(Result::InvalidCall, "createCubeTexture");
    if (Result r = checkTexture(usage, format, pool, "createCubeTexture"); r != Result::Ok) return r;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    // Each face gets a level chain of its own, all with the same edge, level count and format. If
    // one is not valid, the method returns and the local vector frees the faces already built.
    std::vector<TextureLevels> faces;
    for (uint32_t f = 0; f < kCubeFaces; ++f) {
        faces.emplace_back(edgeLength, edgeLength, 1, levels, format, !(usage & Usage::RenderTarget));
        if (!faces.back().valid()) return note(Result::InvalidCall, "createCubeTexture");
    }
    // Asked once after the loop, so a whole cube costs one scripted failure, not one for each
    // face.
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createCubeTexture");
    *out = std::make_unique<DeviceCubeTexture>(link_, std::move(faces), usage, pool, true);
    return Result::Ok;
}

// The sample count and discard flag are only written to the log, and the quality level is ignored.
// The surface depends on size and format alone, and formats that are not depth formats are
// refused.
Result NullDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                             uint32_t, bool discard, std::unique_ptr<Surface>* out) {
    record("createDepthStencilSurface %ux%u format=%u samples=%u discard=%d", width, height,
           static_cast<unsigned>(format), multiSample, discard ? 1 : 0);
    if (!out) return note(Result::InvalidCall, "createDepthStencilSurface");
    out->reset();
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        !isDepthFormat(format))
        return note(Result::InvalidCall, "createDepthStencilSurface");
    if (takeCreationFailure()) return note(Result::OutOfVideoMemory, "createDepthStencilSurface");
    *out = std::make_unique<DepthSurface>(link_, width, height, format);
    return Result::Ok;
}

// Collects what all four draw methods store alike. The matrices are copies, so later setTransform
// calls do not alter a recorded draw. Textures and render target are plain pointers that the
// record does not keep alive: compare them freely, but follow them only while the resource exists.
NullDraw NullDevice::newDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride) const {
    NullDraw d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.fvf = fvf_;
    d.stride = stride;
    d.world = transforms_[static_cast<size_t>(TransformState::World)];
    d.view = transforms_[static_cast<size_t>(TransformState::View)];
    d.projection = transforms_[static_cast<size_t>(TransformState::Projection)];
    d.textures[0] = textures_[0];
    d.textures[1] = textures_[1];
    d.renderTarget = renderTarget_;
    return d;
}

Result NullDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    record("drawPrimitive %s %u", primitiveName(type), primitiveCount);
    // checkDraw wants somewhere to put the vertex layout; the draw methods here use only its
    // result.
    VertexLayout layout;
    Result r = checkDraw(type, primitiveCount, streamStride_, &layout);
    if (r != Result::Ok || !streamBuffer_) return note(Result::InvalidCall, "drawPrimitive");
    const auto* vb = static_cast<const NullVertexBuffer*>(streamBuffer_);
    // The end is a byte position in the buffer. With stream offset 0, start vertex 4, two
    // triangles of a list and a stride of 20, it is (4 + 6) * 20 = 200, and the buffer must hold
    // at least that many bytes.
    const uint64_t end =
        streamOffset_ + static_cast<uint64_t>(startVertex + vertexCountOf(type, primitiveCount)) * streamStride_;
    if (end > vb->length()) return note(Result::InvalidCall, "drawPrimitive");
    NullDraw d = newDraw(type, primitiveCount, streamStride_);
    d.baseVertex = static_cast<int32_t>(startVertex);
    // Copies from the stream offset, not from the first vertex used, so baseVertex still points to
    // the right place in the copy. In the example above vertices 0 to 3 are stored too and the
    // draw begins at vertex 4. Being a copy, it survives later changes to the buffer.
    d.vertices.assign(vb->bytes().data() + streamOffset_, vb->bytes().data() + end);
    draws_.push_back(std::move(d));
    return Result::Ok;
}

Result NullDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t startIndex, uint32_t primitiveCount) {
    record("drawIndexedPrimitive %s %u base=%d", primitiveName(type), primitiveCount, baseVertex);
    VertexLayout layout;
    Result r = checkDraw(type, primitiveCount, streamStride_, &layout);
    if (r != Result::Ok || !streamBuffer_ || !indexBuffer_ || vertexCount == 0)
        return note(Result::InvalidCall, "drawIndexedPrimitive");
    const auto* vb = static_cast<const NullVertexBuffer*>(streamBuffer_);
    const auto* ib = static_cast<const NullIndexBuffer*>(indexBuffer_);
    const uint32_t indexSize = ib->format() == Format::Index32 ? 4 : 2;
    const uint32_t indexCount = vertexCountOf(type, primitiveCount);
    // Range of the index buffer in bytes: start index 6 and two listed triangles need (6 + 6) * 2
    // = 24 bytes with 16-bit indices. Widening startIndex to 64 bits first keeps a large value
    // from wrapping round and passing.
    if ((static_cast<uint64_t>(startIndex) + indexCount) * indexSize > ib->length())
        return note(Result::InvalidCall, "drawIndexedPrimitive");
    // Signed 64-bit, because baseVertex may be negative. With base -2, minIndex 4, vertexCount 4,
    // stride 20 and offset 0, the first vertex is 2 and the end is (2 + 4) * 20 = 120. A first
    // vertex below 0 would lie before the stream offset and is refused.
    const int64_t firstVertex = static_cast<int64_t>(baseVertex) + minIndex;
    const int64_t end = static_cast<int64_t>(streamOffset_) + (firstVertex + vertexCount) * streamStride_;
    if (firstVertex < 0 || end > static_cast<int64_t>(vb->length()))
        return note(Result::InvalidCall, "drawIndexedPrimitive");
    NullDraw d = newDraw(type, primitiveCount, streamStride_);
    d.indexed = true;
    d.baseVertex = baseVertex;
    // The indices are stored as they stand in the buffer, without baseVertex added. A reader of
    // the record adds it to find the vertex in d.vertices. Their values are not compared with
    // minIndex and vertexCount.
    d.indices = widenIndices(ib->bytes().data(), ib->format(), startIndex, indexCount);
    d.vertices.assign(vb->bytes().data() + streamOffset_, vb->bytes().data() + end);
    draws_.push_back(std::move(d));
    return Result::Ok;
}

Result NullDevice::drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    record("drawPrimitiveUP %s %u", primitiveName(type), primitiveCount);
    VertexLayout layout;
    if (!vertices || checkDraw(type, primitiveCount, stride, &layout) != Result::Ok)
        return note(Result::InvalidCall, "drawPrimitiveUP");
    NullDraw d = newDraw(type, primitiveCount, stride);
    d.userMemory = true;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // The size comes from the primitive count, so the caller's memory must hold that many whole
    // vertices. The bytes are copied and the caller may reuse its memory as soon as the call
    // returns.
    d.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCountOf(type, primitiveCount)) * stride);
    draws_.push_back(std::move(d));
    // In Direct3D 9 a draw from user memory leaves stream 0 unset, so the caller must bind its
    // buffer again before the next drawPrimitive. A refused call returns earlier and does not get
    // here.
    dropStreams();
    return Result::Ok;
}

Result NullDevice::drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) {
    record("drawIndexedPrimitiveUP %s %u", primitiveName(type), primitiveCount);
    VertexLayout layout;
    if (!vertices || !indices || vertexCount == 0 ||
        (indexFormat != Format::Index16 && indexFormat != Format::Index32) ||
        checkDraw(type, primitiveCount, stride, &layout) != Result::Ok)
        return note(Result::InvalidCall, "drawIndexedPrimitiveUP");
    NullDraw d = newDraw(type, primitiveCount, stride);
    d.userMemory = true;
    d.indexed = true;
    d.indices = widenIndices(indices, indexFormat, 0, vertexCountOf(type, primitiveCount));
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // Indices count from the start of the vertex array, so the copy begins at vertex 0 and
    // includes those below minIndex: minIndex 2, vertexCount 4 and stride 24 give 6 * 24 = 144
    // bytes. baseVertex stays 0 and the indices address the copy directly.
    d.vertices.assign(bytes, bytes + static_cast<size_t>(minIndex + vertexCount) * stride);
    draws_.push_back(std::move(d));
    // For the indexed form Direct3D 9 unsets the index buffer as well as stream 0, so both have to
    // be bound again before a drawIndexedPrimitive.
    dropStreams();
    return Result::Ok;
}

// ---- object -----------------------------------------------------------------

NullDirect3D::NullDirect3D(std::shared_ptr<NullScript> script) : script_(std::move(script)) {}

uint32_t NullDirect3D::getAdapterCount() const {
    return static_cast<uint32_t>(script_->adapters.size());
}

Result NullDirect3D::getAdapterIdentifier(uint32_t adapter, AdapterIdentifier* out) const {
    if (!out || adapter >= script_->adapters.size()) return Result::InvalidCall;
    *out = script_->adapters[adapter];
    return Result::Ok;
}

Result NullDirect3D::getDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) {
    if (!out || adapter >= script_->adapters.size()) return Result::InvalidCall;
    *out = script_->caps;
    // All adapters share the script's one set of capabilities. Ordinal and type are overwritten in
    // the caller's copy only, so the type set in the script does not show here.
    out->adapterOrdinal = adapter;
    out->deviceType = type;
    return Result::Ok;
}

Result NullDirect3D::checkDeviceMultiSampleType(uint32_t adapter, DeviceType, Format, bool, uint32_t samples,
                                                uint32_t* qualityLevels) {
    if (adapter >= script_->adapters.size()) return Result::InvalidCall;
    const auto& counts = script_->multiSampleCounts;
    // No multisampling, a count of 0, is accepted without being listed. By default a request for 4
    // samples gives NotAvailable and 0 quality levels, while 0 samples gives Ok and 1 level. For
    // an unknown adapter qualityLevels is left untouched.
    const bool ok = samples == 0 || std::find(counts.begin(), counts.end(), samples) != counts.end();
    if (qualityLevels) *qualityLevels = ok ? script_->multiSampleQualityLevels : 0;
    return ok ? Result::Ok : Result::NotAvailable;
}

// Looks only at the last format. Usage, resource type and adapter format play no part, so a format
// is either accepted for all of them or for none.
Result NullDirect3D::checkDeviceFormat(uint32_t adapter, DeviceType, Format, uint32_t, ResourceType, Format format) {
    if (adapter >= script_->adapters.size()) return Result::InvalidCall;
    const auto& formats = script_->textureFormats;
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? Result::Ok : Result::NotAvailable;
}

Result NullDirect3D::createDevice(uint32_t adapter, DeviceType type, SDL_Window*, uint32_t behaviorFlags,
                                  PresentParameters& params, std::unique_ptr<Device>* out) {
    char line[128];
    (void)std::snprintf(line, sizeof line, "createDevice adapter=%u type=%d flags=0x%X", adapter,
                        static_cast<int>(type), behaviorFlags);
    // Goes to this object's own list, before any check, so refused attempts are listed too. The
    // device keeps a separate list for its calls.
    calls_.emplace_back(line);
    if (!out) return Result::InvalidCall;
    out->reset();
    if (adapter >= script_->adapters.size()) return Result::InvalidCall;
    // A null out or an unknown adapter has already returned, so such calls leave the scripted
    // results in place. A queued Ok is removed and creation goes on.
    if (!script_->createDeviceResults.empty()) {
        Result r = script_->createDeviceResults.front();
        script_->createDeviceResults.pop_front();
        if (r != Result::Ok) return r;
    }
    // Writes the final size into the caller's structure, and only once creation is certain to go
    // ahead. The device constructor depends on this step for its back buffer and depth surface
    // sizes.
    if (params.backBufferWidth == 0) params.backBufferWidth = script_->windowWidth;
    if (params.backBufferHeight == 0) params.backBufferHeight = script_->windowHeight;
    *out = std::make_unique<NullDevice>(script_, params);
    return Result::Ok;
}

}  // namespace d3d9
