#include "platform/d3d9/GlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/GlFunctions.h"
#include "platform/d3d9/GlProgram.h"
#include "platform/d3d9/GlResources.h"
#include "platform/d3d9/TextureLevels.h"
#include "platform/d3d9/VertexLayout.h"

namespace d3d9 {

namespace {

constexpr GLenum kMaxAnisotropyParam = 0x84FE;     // GL_TEXTURE_MAX_ANISOTROPY(_EXT)
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;     // GL_MAX_TEXTURE_MAX_ANISOTROPY(_EXT)
constexpr size_t kVertexStreamBytes = 4u << 20;
constexpr size_t kIndexStreamBytes = 1u << 20;

size_t idx(RenderState s) { return static_cast<size_t>(s); }
size_t idx(StageState s) { return static_cast<size_t>(s); }
size_t idx(SamplerState s) { return static_cast<size_t>(s); }

ColorValue unpackArgb(uint32_t c) {
    return ColorValue{static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

GLenum primitiveMode(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList: return GL_POINTS;
        case PrimitiveType::LineList: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::TriangleList: return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLenum compareFunc(uint32_t c) {
    switch (c) {
        case Cmp::Never: return GL_NEVER;
        case Cmp::Less: return GL_LESS;
        case Cmp::Equal: return GL_EQUAL;
        case Cmp::LessEqual: return GL_LEQUAL;
        case Cmp::Greater: return GL_GREATER;
        case Cmp::NotEqual: return GL_NOTEQUAL;
        case Cmp::GreaterEqual: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

GLenum blendFactor(uint32_t b) {
    switch (b) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha: return GL_DST_ALPHA;
        case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor: return GL_DST_COLOR;
        case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

GLenum blendEquation(uint32_t op) {
    switch (op) {
        case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min: return GL_MIN;
        case BlendOp::Max: return GL_MAX;
        default: return GL_FUNC_ADD;  // Add, and the undefined 0 a device may be handed
    }
}

GLint addressMode(uint32_t a) {
    switch (a) {
        case Address::Mirror: return GL_MIRRORED_REPEAT;
        case Address::Clamp:
        case Address::MirrorOnce: return GL_CLAMP_TO_EDGE;
        case Address::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// A buffer written front to back, draw after draw, and orphaned when full, so
// that no write waits for the draws that read earlier parts.
struct StreamBuffer {
    GLuint id = 0;
    size_t size = 0;
    size_t offset = 0;
};

class GlDevice final : public DeviceBase {
public:
    GlDevice(const Caps& caps, bool extended) : DeviceBase(caps, extended) {}
    ~GlDevice() override;

    Result init(SDL_Window* window, bool ownsWindow, PresentParameters& params);

    Result testCooperativeLevel() override { return Result::Ok; }
    Result reset(PresentParameters& params) override;
    Result present() override;
    Result clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
    Result readRenderTarget(const Rect& rect, uint32_t* argb) override;

    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>* out) override;
    Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<IndexBuffer>* out) override;
    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>* out) override;
    Result createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                               Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) override;
    Result createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<CubeTexture>* out) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     uint32_t multiSampleQuality, bool discard, std::unique_ptr<Surface>* out) override;
    Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destinationRect,
                       uint32_t filter) override;

    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override;
    Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;
    Result drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override;

    void forget(const void* resource) override;

private:
    void targetChanged() override;
    // Binds the framebuffer of the current render target (and depth buffer)
    // and takes its size and orientation.
    void bindTarget();
    // Attaches a level surface's texture as colour attachment 0 of the bound
    // framebuffer `target` (GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER or GL_FRAMEBUFFER).
    void attachColor(GLenum target, const Surface* surface);
    // The checks of a texture creation shared by the three kinds.
    Result checkTexture(uint32_t usage, Format format, Pool pool, GlTexelFormat* texel) const;
    Result prepareDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout);
    void applyRaster();
    void applyViewport();
    void applySamplers();
    void updateUniformData();
    void sendUniforms(GlProgram& p);
    ProgramKey makeKey(const VertexLayout& layout) const;
    void setupAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout);
    size_t stream(StreamBuffer& s, const void* data, size_t bytes, size_t align);
    void bindElementBuffer(GLuint id);
    void forgetGlState();
    // GL's bottom-up row of the top of a span of rows of the target.
    int glRow(int top, int height) const { return targetFlipped_ ? top : framebufferHeight_ - top - height; }

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    SDL_GLContext context_ = nullptr;
    bool ownsContext_ = false;
    GlFunctions gl_;
    // The size of the current render target, and of the window's back buffer.
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    int backBufferWidth_ = 0, backBufferHeight_ = 0;
    // Drawing into a texture: its rows run top-down in GL memory as the
    // engine sees them, so window y is not turned over but clip y is, and
    // with it the winding.
    bool targetFlipped_ = false;
    GLuint targetFbo_ = 0;                // draws into texture levels
    GLuint readFbo_ = 0, drawFbo_ = 0;    // the two ends of a stretchRect
    bool s3tc_ = false;                   // the context samples S3TC blocks
    bool warnedIncomplete_ = false;
    int depthBits_ = 24;
    float maxAnisotropy_ = 1.0f;

    GLuint vao_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint samplers_[kMaxTextureStages] = {};
    StreamBuffer vertexStream_, indexStream_;

    std::unordered_map<ProgramKey, GlProgram, ProgramKeyHash> programs_;
    ProgramKey key_;
    GlProgram* program_ = nullptr;
    bool programFailed_ = false;

    // Uniform data and its versions (a program holding an older version of a
    // group gets the group again before it draws).
    uint64_t versions_[kGroupCount] = {};
    uint64_t nextVersion_ = 1;
    float worldViewProj_[16] = {}, worldView_[16] = {}, normalMatrix_[9] = {};
    float clipAdjust_[4] = {};
    float materialDiffuse_[4] = {}, materialAmbient_[4] = {}, materialSpecular_[4] = {}, materialEmissive_[4] = {};
    float materialPower_ = 0, ambient_[4] = {};
    struct PackedLights {
        float position[kMaxLights][4], direction[kMaxLights][4], diffuse[kMaxLights][4], specular[kMaxLights][4],
            ambient[kMaxLights][4], attenuation[kMaxLights][4], cone[kMaxLights][4];
    } lightData_ = {};
    uint32_t lightCount_ = 0;
    float fogColor_[4] = {}, fogParams_[4] = {}, textureFactor_[4] = {}, alphaRef_ = 0;

    // What GL holds now.
    GLuint boundTextures_[kShaderStages] = {};
    GLenum boundTargets_[kShaderStages] = {};
    GLuint boundElementBuffer_ = 0;
    struct AttributeSetup {
        GLuint buffer = 0;
        size_t base = 0;
        uint32_t stride = 0, fvf = 0;
        uint8_t texSet[kShaderStages] = {}, texFloats[kShaderStages] = {};
        bool normal = false, diffuse = false;
        bool operator==(const AttributeSetup&) const = default;
    } attributes_;
    bool attributesValid_ = false;
    bool warnedTransformed_ = false;
};

GlDevice::~GlDevice() {
    if (!context_) return;
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    if (gl_.DeleteProgram) {
        for (auto& entry : programs_) gl_.DeleteProgram(entry.second.id);
        gl_.DeleteBuffers(1, &vertexStream_.id);
        gl_.DeleteBuffers(1, &indexStream_.id);
        gl_.DeleteTextures(1, &whiteTexture_);
        gl_.DeleteSamplers(kMaxTextureStages, samplers_);
        gl_.DeleteVertexArrays(1, &vao_);
        const GLuint fbos[3] = {targetFbo_, readFbo_, drawFbo_};
        gl_.DeleteFramebuffers(3, fbos);
    }
    if (ownsContext_) SDL_GL_DeleteContext(context_);
    if (ownsWindow_) SDL_DestroyWindow(window_);
}

Result GlDevice::init(SDL_Window* window, bool ownsWindow, PresentParameters& params) {
    window_ = window;
    ownsWindow_ = ownsWindow;
    if (SDL_GL_GetCurrentWindow() == window && SDL_GL_GetCurrentContext()) {
        context_ = SDL_GL_GetCurrentContext();
    } else {
        prepareGlWindowAttributes();
        context_ = SDL_GL_CreateContext(window);
        if (!context_) {
            logLine(true, "GL device: no OpenGL 3.3 core context for the window: %s", SDL_GetError());
            return Result::NotAvailable;
        }
        ownsContext_ = true;
    }
    if (SDL_GL_MakeCurrent(window, context_) != 0) {
        logLine(true, "GL device: cannot make the context current: %s", SDL_GetError());
        return Result::NotAvailable;
    }
    if (!gl_.load()) return Result::NotAvailable;
    GLint major = 0, minor = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) {
        logLine(true, "GL device: OpenGL %d.%d is below 3.3", major, minor);
        return Result::NotAvailable;
    }

    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    for (StreamBuffer* s : {&vertexStream_, &indexStream_}) {
        s->size = s == &vertexStream_ ? kVertexStreamBytes : kIndexStreamBytes;
        gl_.GenBuffers(1, &s->id);
        gl_.BindBuffer(GL_COPY_WRITE_BUFFER, s->id);
        gl_.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(s->size), nullptr, GL_STREAM_DRAW);
    }
    // Bound to units whose stage samples nothing.
    const uint32_t white = 0xFFFFFFFFu;
    gl_.GenTextures(1, &whiteTexture_);
    gl_.ActiveTexture(GL_TEXTURE0 + kUploadUnit);
    gl_.BindTexture(GL_TEXTURE_2D, whiteTexture_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    gl_.GenSamplers(kMaxTextureStages, samplers_);
    for (GLuint unit = 0; unit < kMaxTextureStages; ++unit) gl_.BindSampler(unit, samplers_[unit]);

    GLint extensions = 0;
    gl_.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const char* name = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && (!std::strcmp(name, "GL_EXT_texture_filter_anisotropic") ||
                     !std::strcmp(name, "GL_ARB_texture_filter_anisotropic"))) {
            gl_.GetFloatv(kMaxAnisotropyLimit, &maxAnisotropy_);
        }
        if (name && !std::strcmp(name, "GL_EXT_texture_compression_s3tc")) s3tc_ = true;
    }
    GLuint fbos[3] = {};
    gl_.GenFramebuffers(3, fbos);
    targetFbo_ = fbos[0];
    readFbo_ = fbos[1];
    drawFbo_ = fbos[2];
    backBuffer_ = std::make_unique<SurfaceBase>(SurfaceBase::kBackBuffer, 0, 0, Format::A8R8G8B8, Usage::RenderTarget);
    autoDepth_ = std::make_unique<SurfaceBase>(SurfaceBase::kAutoDepth, 0, 0,
                                               params.autoDepthStencilFormat == Format::Unknown
                                                   ? Format::D24S8
                                                   : params.autoDepthStencilFormat,
                                               Usage::DepthStencil);
    gl_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex
    gl_.Disable(GL_DITHER);
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0 || depthBits_ <= 0) depthBits_ = 24;
    return reset(params);
}

Result GlDevice::reset(PresentParameters& params) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return Result::InvalidCall;
    backBufferWidth_ = width;
    backBufferHeight_ = height;
    if (params.backBufferWidth == 0) params.backBufferWidth = static_cast<uint32_t>(width);
    if (params.backBufferHeight == 0) params.backBufferHeight = static_cast<uint32_t>(height);
    SDL_GL_SetSwapInterval(params.presentationInterval == PresentInterval::Immediate ? 0 : 1);
    setDefaultStates(params.enableAutoDepthStencil, params.backBufferWidth, params.backBufferHeight);
    forgetGlState();
    bindTarget();
    return Result::Ok;
}

void GlDevice::targetChanged() { bindTarget(); }

void GlDevice::attachColor(GLenum target, const Surface* surface) {
    const auto* level = static_cast<const GlLevelSurface*>(surface);
    if (level) {
        gl_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, level->image(), level->texture(), level->level());
    } else {
        gl_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
}

void GlDevice::bindTarget() {
    const auto* target = static_cast<const SurfaceBase*>(renderTarget_);
    const bool texture = target && target->kind() == SurfaceBase::kTextureLevel;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    attachColor(GL_FRAMEBUFFER, texture ? target : nullptr);
    const auto* depth = static_cast<const SurfaceBase*>(depthStencil_);
    const bool ownDepth = texture && depth && depth->kind() == SurfaceBase::kDepthBuffer;
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (ownDepth) {
        const auto* buffer = static_cast<const GlDepthSurface*>(depth);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, buffer->attachment(), GL_RENDERBUFFER, buffer->renderbuffer());
    }
    if (texture) {
        const GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE && !warnedIncomplete_) {
            logLine(true, "GL device: the render target cannot be drawn into (framebuffer status 0x%X)", status);
            warnedIncomplete_ = true;
        }
        targetFlipped_ = true;
        framebufferWidth_ = static_cast<int>(target->width());
        framebufferHeight_ = static_cast<int>(target->height());
    } else {
        // The window's back buffer, with the window's depth buffer.
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        targetFlipped_ = false;
        framebufferWidth_ = backBufferWidth_;
        framebufferHeight_ = backBufferHeight_;
    }
    dirty_ |= kDirtyViewport | kDirtyRaster;
}

void GlDevice::forgetGlState() {
    program_ = nullptr;
    for (auto& t : boundTextures_) t = 0;
    boundElementBuffer_ = 0;
    attributesValid_ = false;
    for (auto& entry : programs_) std::fill(std::begin(entry.second.versions), std::end(entry.second.versions), 0);
    gl_.BindVertexArray(vao_);
    gl_.UseProgram(0);
}

void GlDevice::forget(const void* resource) {
    DeviceBase::forget(resource);
    // A deleted GL name may come back for a new object: forget what was bound.
    for (auto& t : boundTextures_) t = 0;
    boundElementBuffer_ = 0;
    attributesValid_ = false;
}

Result GlDevice::present() {
    SDL_GL_SwapWindow(window_);
    return Result::Ok;
}

Result GlDevice::clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                       uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & ClearFlag::Target) {
        const ColorValue c = unpackArgb(color);
        gl_.ClearColor(c.r, c.g, c.b, c.a);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlag::ZBuffer) {
        gl_.ClearDepth(std::clamp(z, 0.0f, 1.0f));
        gl_.DepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearFlag::Stencil) {
        gl_.ClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return Result::InvalidCall;

    // Clears stay inside the viewport (and the given rectangles).
    const Rect view{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                    static_cast<int32_t>(viewport_.x + viewport_.width),
                    static_cast<int32_t>(viewport_.y + viewport_.height)};
    auto clearRect = [&](const Rect& r) {
        const int32_t left = std::max(r.left, view.left), right = std::min(r.right, view.right);
        const int32_t top = std::max(r.top, view.top), bottom = std::min(r.bottom, view.bottom);
        if (left >= right || top >= bottom) return;
        // A clear of the whole target needs no scissor (and is faster without).
        const bool whole = left <= 0 && top <= 0 && right >= framebufferWidth_ && bottom >= framebufferHeight_;
        if (whole) {
            gl_.Disable(GL_SCISSOR_TEST);
        } else {
            gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(left, glRow(top, bottom - top), right - left, bottom - top);
        }
        gl_.Clear(mask);
    };
    if (rects && rectCount) {
        for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i]);
    } else {
        clearRect(view);
    }
    gl_.Disable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyRaster;  // masks back to the render states
    return Result::Ok;
}

Result GlDevice::readRenderTarget(const Rect& rect, uint32_t* argb) {
    if (!argb || rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        rect.right > framebufferWidth_ || rect.bottom > framebufferHeight_)
        return Result::InvalidCall;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadPixels(rect.left, glRow(rect.top, h), w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // The window's GL rows run bottom-up.
    for (int32_t y = 0; y < h; ++y) {
        const int32_t from = targetFlipped_ ? y : h - 1 - y;
        std::memcpy(argb + static_cast<size_t>(y) * w, rows.data() + static_cast<size_t>(from) * w,
                    static_cast<size_t>(w) * 4);
    }
    return Result::Ok;
}

Result GlDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                    std::unique_ptr<VertexBuffer>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    if (length == 0 || checkPool(pool, usage) != Result::Ok) return Result::InvalidCall;
    *out = std::make_unique<GlVertexBuffer>(link_, &gl_, length, usage, fvf, pool);
    return Result::Ok;
}

Result GlDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                   std::unique_ptr<IndexBuffer>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    if (length == 0 || (format != Format::Index16 && format != Format::Index32) || checkPool(pool, usage) != Result::Ok)
        return Result::InvalidCall;
    *out = std::make_unique<GlIndexBuffer>(link_, &gl_, length, usage, format, pool);
    return Result::Ok;
}

Result GlDevice::checkTexture(uint32_t usage, Format format, Pool pool, GlTexelFormat* texel) const {
    if (!glTexelFormat(format, s3tc_, texel)) return Result::NotAvailable;
    if ((usage & Usage::DepthStencil) || checkPool(pool, usage) != Result::Ok) return Result::InvalidCall;
    if ((usage & Usage::RenderTarget) && (pool != Pool::Default || texel->compressed || texel->decode))
        return Result::InvalidCall;
    return Result::Ok;
}

Result GlDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, std::unique_ptr<Texture>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return Result::InvalidCall;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    // A render target's contents live in GL only.
    TextureLevels storage(width, height, 1, levels, format, !(usage & Usage::RenderTarget));
    if (!storage.valid()) return Result::InvalidCall;
    *out = std::make_unique<GlTexture>(link_, &gl_, std::move(storage), usage, format, pool, texel);
    dirty_ |= kDirtyTextures;  // the upload unit's binding changed
    return Result::Ok;
}

Result GlDevice::createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                     Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    // GL takes no S3TC blocks in volume textures: they are decoded.
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (texel.compressed) {
        texel.compressed = false;
        texel.decode = true;
        texel.internalFormat = GL_RGBA8;
    }
    const uint32_t extent = caps_.maxVolumeExtent;
    if ((usage & Usage::RenderTarget) || width > extent || height > extent || depth > extent)
        return Result::InvalidCall;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    TextureLevels storage(width, height, depth, levels, format);
    if (!storage.valid()) return Result::InvalidCall;
    *out = std::make_unique<GlVolumeTexture>(link_, &gl_, std::move(storage), usage, pool, texel);
    dirty_ |= kDirtyTextures;
    return Result::Ok;
}

Result GlDevice::createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                   std::unique_ptr<CubeTexture>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (edgeLength > caps_.maxTextureWidth) return Result::InvalidCall;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    std::vector<TextureLevels> faces;
    for (uint32_t f = 0; f < kCubeFaces; ++f) {
        faces.emplace_back(edgeLength, edgeLength, 1, levels, format, !(usage & Usage::RenderTarget));
        if (!faces.back().valid()) return Result::InvalidCall;
    }
    *out = std::make_unique<GlCubeTexture>(link_, &gl_, std::move(faces), usage, pool, texel);
    dirty_ |= kDirtyTextures;
    return Result::Ok;
}

Result GlDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                           uint32_t, bool, std::unique_ptr<Surface>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    // Multisampled targets are not offered (see checkDeviceMultiSampleType).
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        !isDepthFormat(format) || multiSample > 1)
        return Result::InvalidCall;
    *out = std::make_unique<GlDepthSurface>(link_, &gl_, width, height, format);
    return Result::Ok;
}

Result GlDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                             const Rect* destinationRect, uint32_t filter) {
    Rect from, to;
    if (Result r = checkStretch(source, sourceRect, destination, destinationRect, filter, &from, &to); r != Result::Ok)
        return r;
    // The top and bottom edges of a rectangle in GL rows: the back buffer's
    // rows run bottom-up, a texture's top-down.
    auto rows = [&](const Surface* s, const Rect& r, GLint* topEdge, GLint* bottomEdge) {
        if (static_cast<const SurfaceBase*>(s)->kind() == SurfaceBase::kBackBuffer) {
            *topEdge = backBufferHeight_ - r.top;
            *bottomEdge = backBufferHeight_ - r.bottom;
        } else {
            *topEdge = r.top;
            *bottomEdge = r.bottom;
        }
    };
    auto bindEnd = [&](GLenum target, GLuint fbo, const Surface* s) {
        if (static_cast<const SurfaceBase*>(s)->kind() == SurfaceBase::kBackBuffer) {
            gl_.BindFramebuffer(target, 0);
        } else {
            gl_.BindFramebuffer(target, fbo);
            attachColor(target, s);
        }
    };
    GLint sourceTop, sourceBottom, destinationTop, destinationBottom;
    rows(source, from, &sourceTop, &sourceBottom);
    rows(destination, to, &destinationTop, &destinationBottom);
    bindEnd(GL_READ_FRAMEBUFFER, readFbo_, source);
    bindEnd(GL_DRAW_FRAMEBUFFER, drawFbo_, destination);
    gl_.BlitFramebuffer(from.left, sourceTop, from.right, sourceBottom, to.left, destinationTop, to.right,
                        destinationBottom, GL_COLOR_BUFFER_BIT, filter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    // Let go of the textures and draw into the current target again.
    if (static_cast<const SurfaceBase*>(source)->kind() != SurfaceBase::kBackBuffer)
        attachColor(GL_READ_FRAMEBUFFER, nullptr);
    if (static_cast<const SurfaceBase*>(destination)->kind() != SurfaceBase::kBackBuffer)
        attachColor(GL_DRAW_FRAMEBUFFER, nullptr);
    bindTarget();
    return Result::Ok;
}

// ---- draw preparation --------------------------------------------------------

ProgramKey GlDevice::makeKey(const VertexLayout& layout) const {
    ProgramKey k;
    const auto& rs = renderStates_;
    k.hasDiffuse = layout.diffuseOffset >= 0;

    // A stage runs when it and every stage before it have a colour operation.
    for (uint32_t s = 0; s < kShaderStages; ++s) {
        const auto& st = stageStates_[s];
        if (st[idx(StageState::ColorOp)] == TextureOp::Disable) break;
        ProgramKey::Stage& ks = k.stages[s];
        ks.colorOp = static_cast<uint8_t>(st[idx(StageState::ColorOp)]);
        ks.colorArg1 = static_cast<uint8_t>(st[idx(StageState::ColorArg1)]);
        ks.colorArg2 = static_cast<uint8_t>(st[idx(StageState::ColorArg2)]);
        ks.alphaOp = static_cast<uint8_t>(st[idx(StageState::AlphaOp)]);
        ks.alphaArg1 = static_cast<uint8_t>(st[idx(StageState::AlphaArg1)]);
        ks.alphaArg2 = static_cast<uint8_t>(st[idx(StageState::AlphaArg2)]);
        if (!textures_[s]) {
            // An operation that reads the texture of a stage without one
            // passes the current value on instead.
            if (stageReadsTexture(ks.colorOp, ks.colorArg1, ks.colorArg2)) {
                ks.colorOp = TextureOp::SelectArg1;
                ks.colorArg1 = TextureArg::Current;
            }
            if (stageReadsTexture(ks.alphaOp, ks.alphaArg1, ks.alphaArg2)) {
                ks.alphaOp = TextureOp::SelectArg1;
                ks.alphaArg1 = TextureArg::Current;
            }
        }
        const bool sampled = stageReadsTexture(ks.colorOp, ks.colorArg1, ks.colorArg2) ||
                             stageReadsTexture(ks.alphaOp, ks.alphaArg1, ks.alphaArg2);
        const uint32_t set = st[idx(StageState::TexCoordIndex)] & 0xFFFF;
        if (sampled && set < layout.texCoordSets) k.texCoordFloats[s] = static_cast<uint8_t>(layout.texCoordFloats[set]);
        if (sampled && textures_[s]) {
            const ResourceType type = textures_[s]->type();
            k.samplerKind[s] = type == ResourceType::VolumeTexture ? SamplerKind::Volume
                               : type == ResourceType::CubeTexture ? SamplerKind::Cube
                                                                   : SamplerKind::Flat;
        }
        ++k.stageCount;
    }

    k.lighting = rs[idx(RenderState::Lighting)] != 0;
    if (k.lighting) {
        k.hasNormal = layout.normalOffset >= 0;  // normals only matter to lighting
        for (const auto& l : lights_) k.lightCount += l.enabled ? 1 : 0;
        k.specular = rs[idx(RenderState::SpecularEnable)] != 0;
        k.localViewer = rs[idx(RenderState::LocalViewer)] != 0;
        k.normalizeNormals = rs[idx(RenderState::NormalizeNormals)] != 0;
        // Colour sources other than the material need a vertex colour; the
        // second vertex colour (specular) is not in any format the engine uses.
        const bool vertexColor = k.hasDiffuse && rs[idx(RenderState::ColorVertex)] != 0;
        auto fromVertex = [&](RenderState s) {
            return static_cast<uint8_t>(vertexColor && rs[idx(s)] == MaterialSource::Color1);
        };
        k.diffuseFromVertex = fromVertex(RenderState::DiffuseMaterialSource);
        k.ambientFromVertex = fromVertex(RenderState::AmbientMaterialSource);
        k.specularFromVertex = fromVertex(RenderState::SpecularMaterialSource);
        k.emissiveFromVertex = fromVertex(RenderState::EmissiveMaterialSource);
    }
    if (rs[idx(RenderState::FogEnable)]) {
        const uint32_t table = rs[idx(RenderState::FogTableMode)];
        const uint32_t mode = table != Fog::None ? table : rs[idx(RenderState::FogVertexMode)];
        if (mode <= Fog::Linear) k.fogMode = static_cast<uint8_t>(mode);
        const float* p = transforms_[static_cast<size_t>(TransformState::Projection)].m;
        if (table == Fog::None) {
            k.fogDepth = FogDepth::EyeZ;
        } else {
            k.fogDepth = p[11] != 0.0f ? FogDepth::ClipW : FogDepth::DeviceZ;
        }
    }
    k.flatShading = rs[idx(RenderState::ShadeMode)] == Shade::Flat;
    k.alphaFunc = static_cast<uint8_t>(rs[idx(RenderState::AlphaTestEnable)] ? rs[idx(RenderState::AlphaFunc)]
                                                                              : Cmp::Always);
    return k;
}

void GlDevice::applyRaster() {
    const auto& rs = renderStates_;
    if (rs[idx(RenderState::ZEnable)] != ZBuffer::False) {
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(compareFunc(rs[idx(RenderState::ZFunc)]));
    } else {
        gl_.Disable(GL_DEPTH_TEST);
    }
    gl_.DepthMask(rs[idx(RenderState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);

    if (rs[idx(RenderState::AlphaBlendEnable)]) {
        gl_.Enable(GL_BLEND);
        uint32_t src = rs[idx(RenderState::SrcBlend)], dst = rs[idx(RenderState::DestBlend)];
        if (src == Blend::BothSrcAlpha) {
            src = Blend::SrcAlpha;
            dst = Blend::InvSrcAlpha;
        } else if (src == Blend::BothInvSrcAlpha) {
            src = Blend::InvSrcAlpha;
            dst = Blend::SrcAlpha;
        }
        gl_.BlendFunc(blendFactor(src), blendFactor(dst));
        gl_.BlendEquation(blendEquation(rs[idx(RenderState::BlendOp)]));
    } else {
        gl_.Disable(GL_BLEND);
    }

    // Window y runs upward in GL and the picture is the same, so what is
    // clockwise on screen is clockwise to GL too (unless the target is flipped).
    const GLenum clockwiseKept = targetFlipped_ ? GL_CW : GL_CCW;
    const GLenum counterKept = targetFlipped_ ? GL_CCW : GL_CW;
    switch (rs[idx(RenderState::CullMode)]) {
        case Cull::Clockwise:
            gl_.Enable(GL_CULL_FACE);
            gl_.FrontFace(clockwiseKept);
            gl_.CullFace(GL_BACK);
            break;
        case Cull::CounterClockwise:
            gl_.Enable(GL_CULL_FACE);
            gl_.FrontFace(counterKept);
            gl_.CullFace(GL_BACK);
            break;
        default: gl_.Disable(GL_CULL_FACE); break;
    }

    const uint32_t mask = rs[idx(RenderState::ColorWriteEnable)];
    gl_.ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                  mask & 8 ? GL_TRUE : GL_FALSE);

    // Depth bias is in depth units; GL counts the smallest depth step.
    const float bias = bitsFloat(rs[idx(RenderState::DepthBias)]);
    const float slope = bitsFloat(rs[idx(RenderState::SlopeScaleDepthBias)]);
    if (bias != 0.0f || slope != 0.0f) {
        gl_.Enable(GL_POLYGON_OFFSET_FILL);
        gl_.Enable(GL_POLYGON_OFFSET_LINE);
        gl_.Enable(GL_POLYGON_OFFSET_POINT);
        gl_.PolygonOffset(slope, bias * static_cast<float>(1u << std::min(depthBits_, 24)));
    } else {
        gl_.Disable(GL_POLYGON_OFFSET_FILL);
        gl_.Disable(GL_POLYGON_OFFSET_LINE);
        gl_.Disable(GL_POLYGON_OFFSET_POINT);
    }

    switch (rs[idx(RenderState::FillMode)]) {
        case Fill::Point: gl_.PolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
        case Fill::Wireframe: gl_.PolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
        default: gl_.PolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    if (rs[idx(RenderState::MultisampleAntialias)]) {
        gl_.Enable(GL_MULTISAMPLE);
    } else {
        gl_.Disable(GL_MULTISAMPLE);
    }
    gl_.PointSize(std::max(1.0f, bitsFloat(rs[idx(RenderState::PointSize)])));
}

void GlDevice::applyViewport() {
    const Viewport& v = viewport_;
    gl_.Viewport(static_cast<GLint>(v.x), glRow(static_cast<int>(v.y), static_cast<int>(v.height)),
                 static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
    gl_.DepthRange(v.minZ, v.maxZ);
    // Half a pixel right and down (NDC spans 2 over the viewport's size),
    // after clip y is turned over for a flipped target.
    const float ySign = targetFlipped_ ? -1.0f : 1.0f;
    clipAdjust_[0] = 1.0f / static_cast<float>(v.width);
    clipAdjust_[1] = -ySign / static_cast<float>(v.height);
    clipAdjust_[2] = ySign;
    clipAdjust_[3] = 0.0f;
    versions_[kGroupClip] = nextVersion_++;
}

void GlDevice::applySamplers() {
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        if (!(dirtySamplerMask_ & (1u << s))) continue;
        const auto& st = samplerStates_[s];
        const GLuint id = samplers_[s];
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_S, addressMode(st[idx(SamplerState::AddressU)]));
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_T, addressMode(st[idx(SamplerState::AddressV)]));
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_R, addressMode(st[idx(SamplerState::AddressW)]));
        const ColorValue border = unpackArgb(st[idx(SamplerState::BorderColor)]);
        const float borderColor[4] = {border.r, border.g, border.b, border.a};
        gl_.SamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, borderColor);

        const uint32_t mag = st[idx(SamplerState::MagFilter)], min = st[idx(SamplerState::MinFilter)];
        const uint32_t mip = st[idx(SamplerState::MipFilter)];
        gl_.SamplerParameteri(id, GL_TEXTURE_MAG_FILTER, mag >= Filter::Linear ? GL_LINEAR : GL_NEAREST);
        const bool linear = min >= Filter::Linear;
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        if (mip == Filter::Point) minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (mip >= Filter::Linear) minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        gl_.SamplerParameteri(id, GL_TEXTURE_MIN_FILTER, minFilter);
        if (maxAnisotropy_ > 1.0f) {
            const bool anisotropic = min == Filter::Anisotropic || mag == Filter::Anisotropic;
            const float amount = anisotropic ? static_cast<float>(st[idx(SamplerState::MaxAnisotropy)]) : 1.0f;
            gl_.SamplerParameterf(id, kMaxAnisotropyParam, std::clamp(amount, 1.0f, maxAnisotropy_));
        }
        gl_.SamplerParameterf(id, GL_TEXTURE_LOD_BIAS, bitsFloat(st[idx(SamplerState::MipMapLodBias)]));
        gl_.SamplerParameterf(id, GL_TEXTURE_MIN_LOD, static_cast<float>(st[idx(SamplerState::MaxMipLevel)]));
    }
    dirtySamplerMask_ = 0;
}

namespace {

void copyColor(float* out, const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The transpose of the inverse of the upper 3 × 3 of a row-major matrix (the
// matrix normals take); the matrix itself when it has no inverse.
void normalMatrixOf(const float* m, float* out) {
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-20f) {
        const float copy[9] = {a, b, c, d, e, f, g, h, i};
        std::memcpy(out, copy, sizeof copy);
        return;
    }
    const float inv = 1.0f / det;
    // Cofactor matrix / det = transpose of the inverse.
    const float r[9] = {A * inv, B * inv, C * inv, -(b * i - c * h) * inv, (a * i - c * g) * inv,
                        -(a * h - b * g) * inv, (b * f - c * e) * inv, -(a * f - c * d) * inv, (a * e - b * d) * inv};
    std::memcpy(out, r, sizeof r);
}

}  // namespace

void GlDevice::updateUniformData() {
    const auto& rs = renderStates_;
    const Matrix& world = transforms_[static_cast<size_t>(TransformState::World)];
    const Matrix& view = transforms_[static_cast<size_t>(TransformState::View)];
    const Matrix& projection = transforms_[static_cast<size_t>(TransformState::Projection)];
    if (dirty_ & kDirtyTransforms) {
        const Matrix wv = multiply(world, view);
        const Matrix wvp = multiply(wv, projection);
        std::memcpy(worldView_, wv.m, sizeof worldView_);
        std::memcpy(worldViewProj_, wvp.m, sizeof worldViewProj_);
        normalMatrixOf(wv.m, normalMatrix_);
        versions_[kGroupTransforms] = nextVersion_++;
    }
    if (dirty_ & kDirtyMaterial) {
        copyColor(materialDiffuse_, material_.diffuse);
        copyColor(materialAmbient_, material_.ambient);
        copyColor(materialSpecular_, material_.specular);
        copyColor(materialEmissive_, material_.emissive);
        materialPower_ = material_.power;
        copyColor(ambient_, unpackArgb(rs[idx(RenderState::Ambient)]));
        versions_[kGroupMaterial] = nextVersion_++;
    }
    if (dirty_ & kDirtyLights) {
        // Lights are placed in the world; lighting runs in eye space.
        lightCount_ = 0;
        for (const auto& slot : lights_) {
            if (!slot.enabled) continue;
            const Light& l = slot.light;
            const uint32_t n = lightCount_++;
            const float* v = view.m;
            const float px = l.position.x, py = l.position.y, pz = l.position.z;
            const float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
            float* pos = lightData_.position[n];
            pos[0] = px * v[0] + py * v[4] + pz * v[8] + v[12];
            pos[1] = px * v[1] + py * v[5] + pz * v[9] + v[13];
            pos[2] = px * v[2] + py * v[6] + pz * v[10] + v[14];
            pos[3] = type;
            const float dx = l.direction.x, dy = l.direction.y, dz = l.direction.z;
            float dir[3] = {dx * v[0] + dy * v[4] + dz * v[8], dx * v[1] + dy * v[5] + dz * v[9],
                            dx * v[2] + dy * v[6] + dz * v[10]};
            const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            float* d = lightData_.direction[n];
            for (int k = 0; k < 3; ++k) d[k] = length > 0 ? dir[k] / length : 0.0f;
            d[3] = l.range;
            copyColor(lightData_.diffuse[n], l.diffuse);
            copyColor(lightData_.specular[n], l.specular);
            copyColor(lightData_.ambient[n], l.ambient);
            float* a = lightData_.attenuation[n];
            a[0] = l.attenuation0;
            a[1] = l.attenuation1;
            a[2] = l.attenuation2;
            a[3] = l.falloff;
            float* cone = lightData_.cone[n];
            cone[0] = std::cos(l.theta * 0.5f);
            cone[1] = std::cos(l.phi * 0.5f);
            cone[2] = cone[3] = 0.0f;
        }
        versions_[kGroupLights] = nextVersion_++;
    }
    if (dirty_ & kDirtyFog) {
        copyColor(fogColor_, unpackArgb(rs[idx(RenderState::FogColor)]));
        const float start = bitsFloat(rs[idx(RenderState::FogStart)]);
        const float end = bitsFloat(rs[idx(RenderState::FogEnd)]);
        fogParams_[0] = start;
        fogParams_[1] = end;
        fogParams_[2] = end != start ? 1.0f / (end - start) : 1e30f;
        fogParams_[3] = bitsFloat(rs[idx(RenderState::FogDensity)]);
        versions_[kGroupFog] = nextVersion_++;
    }
    if (dirty_ & kDirtyTextureFactor) {
        copyColor(textureFactor_, unpackArgb(rs[idx(RenderState::TextureFactor)]));
        versions_[kGroupTextureFactor] = nextVersion_++;
    }
    if (dirty_ & kDirtyAlphaRef) {
        alphaRef_ = static_cast<float>(rs[idx(RenderState::AlphaRef)] & 0xFF);
        versions_[kGroupAlphaRef] = nextVersion_++;
    }
}

void GlDevice::sendUniforms(GlProgram& p) {
    auto stale = [&](UniformGroup g) {
        if (p.versions[g] == versions_[g]) return false;
        p.versions[g] = versions_[g];
        return true;
    };
    if (stale(kGroupTransforms)) {
        gl_.UniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, worldViewProj_);
        if (p.worldView >= 0) gl_.UniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView_);
        if (p.normalMatrix >= 0) gl_.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normalMatrix_);
    }
    if (stale(kGroupClip)) gl_.Uniform4fv(p.clipAdjust, 1, clipAdjust_);
    if (stale(kGroupMaterial) && p.materialDiffuse >= 0) {
        gl_.Uniform4fv(p.materialDiffuse, 1, materialDiffuse_);
        gl_.Uniform4fv(p.materialAmbient, 1, materialAmbient_);
        gl_.Uniform4fv(p.materialSpecular, 1, materialSpecular_);
        gl_.Uniform4fv(p.materialEmissive, 1, materialEmissive_);
        gl_.Uniform4fv(p.ambient, 1, ambient_);
        if (p.materialPower >= 0) gl_.Uniform1f(p.materialPower, materialPower_);
    }
    if (stale(kGroupLights) && p.lightPosition >= 0) {
        const GLsizei n = static_cast<GLsizei>(lightCount_);
        gl_.Uniform4fv(p.lightPosition, n, &lightData_.position[0][0]);
        gl_.Uniform4fv(p.lightDirection, n, &lightData_.direction[0][0]);
        gl_.Uniform4fv(p.lightDiffuse, n, &lightData_.diffuse[0][0]);
        if (p.lightSpecular >= 0) gl_.Uniform4fv(p.lightSpecular, n, &lightData_.specular[0][0]);
        gl_.Uniform4fv(p.lightAmbient, n, &lightData_.ambient[0][0]);
        gl_.Uniform4fv(p.lightAttenuation, n, &lightData_.attenuation[0][0]);
        gl_.Uniform4fv(p.lightCone, n, &lightData_.cone[0][0]);
    }
    if (stale(kGroupFog) && p.fogColor >= 0) {
        gl_.Uniform4fv(p.fogColor, 1, fogColor_);
        gl_.Uniform4fv(p.fogParams, 1, fogParams_);
    }
    if (stale(kGroupTextureFactor) && p.textureFactor >= 0) gl_.Uniform4fv(p.textureFactor, 1, textureFactor_);
    if (stale(kGroupAlphaRef) && p.alphaRef >= 0) gl_.Uniform1f(p.alphaRef, alphaRef_);
}

Result GlDevice::prepareDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout) {
    Result r = checkDraw(type, primitiveCount, stride, layout);
    if (r != Result::Ok) return r;
    if (layout->transformed) {
        // No engine draw uses pre-transformed vertices.
        if (!warnedTransformed_) logLine(true, "GL device: pre-transformed vertices are not supported");
        warnedTransformed_ = true;
        return Result::InvalidCall;
    }
    if (dirty_ & kDirtyProgram) {
        const ProgramKey key = makeKey(*layout);
        if (!program_ || !(key == key_)) {
            key_ = key;
            auto it = programs_.find(key);
            if (it == programs_.end()) {
                // A variant that fails is remembered (id 0) and reported once.
                GlProgram p;
                buildProgram(gl_, key, &p);
                it = programs_.emplace(key, p).first;
            }
            program_ = it->second.id ? &it->second : nullptr;
            if (program_) gl_.UseProgram(program_->id);
        }
    }
    if (!program_) return Result::DriverInternalError;
    if (dirty_ & kDirtyRaster) applyRaster();
    if (dirty_ & kDirtyViewport) applyViewport();
    if (dirty_ & kDirtySamplers) applySamplers();
    updateUniformData();
    if (dirty_ & (kDirtyTextures | kDirtyProgram)) {
        for (uint32_t s = 0; s < kShaderStages; ++s) {
            GLuint id = whiteTexture_;
            GLenum target = GL_TEXTURE_2D;
            if (s < key_.stageCount && textures_[s]) {
                const GlTextureObject& object = glObjectOf(*textures_[s]);
                id = object.id();
                target = object.target();
            }
            if (boundTextures_[s] != id || boundTargets_[s] != target) {
                gl_.ActiveTexture(GL_TEXTURE0 + s);
                gl_.BindTexture(target, id);
                boundTextures_[s] = id;
                boundTargets_[s] = target;
            }
        }
    }
    dirty_ = 0;
    sendUniforms(*program_);
    return Result::Ok;
}

void GlDevice::setupAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout) {
    AttributeSetup want;
    want.buffer = buffer;
    want.base = base;
    want.stride = stride;
    want.fvf = fvf_;
    want.normal = key_.hasNormal;
    want.diffuse = key_.hasDiffuse;
    for (uint32_t s = 0; s < kShaderStages; ++s) {
        want.texFloats[s] = key_.texCoordFloats[s];
        want.texSet[s] = static_cast<uint8_t>(stageStates_[s][idx(StageState::TexCoordIndex)] & 0xFFFF);
    }
    if (attributesValid_ && want == attributes_) return;
    attributes_ = want;
    attributesValid_ = true;

    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    auto at = [&](int offset) { return reinterpret_cast<const void*>(base + static_cast<size_t>(offset)); };
    const GLsizei s = static_cast<GLsizei>(stride);
    gl_.EnableVertexAttribArray(kAttribPosition);
    gl_.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, s, at(0));
    if (want.normal) {
        gl_.EnableVertexAttribArray(kAttribNormal);
        gl_.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, s, at(layout.normalOffset));
    } else {
        gl_.DisableVertexAttribArray(kAttribNormal);
    }
    if (want.diffuse) {
        gl_.EnableVertexAttribArray(kAttribDiffuse);
        gl_.VertexAttribPointer(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(layout.diffuseOffset));
    } else {
        gl_.DisableVertexAttribArray(kAttribDiffuse);
    }
    for (uint32_t t = 0; t < kShaderStages; ++t) {
        const GLuint location = kAttribTex0 + t;
        if (want.texFloats[t]) {
            gl_.EnableVertexAttribArray(location);
            gl_.VertexAttribPointer(location, want.texFloats[t], GL_FLOAT, GL_FALSE, s,
                                    at(layout.texCoordOffset[want.texSet[t]]));
        } else {
            gl_.DisableVertexAttribArray(location);
        }
    }
}

size_t GlDevice::stream(StreamBuffer& s, const void* data, size_t bytes, size_t align) {
    size_t offset = (s.offset + align - 1) / align * align;
    gl_.BindBuffer(GL_COPY_WRITE_BUFFER, s.id);
    if (offset + bytes > s.size) {
        if (bytes > s.size) s.size = std::max(bytes, s.size * 2);
        // A fresh store: the draws still reading the old one keep it.
        gl_.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(s.size), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    void* p = gl_.MapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (p) {
        std::memcpy(p, data, bytes);
        gl_.UnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        gl_.BufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
    s.offset = offset + bytes;
    return offset;
}

void GlDevice::bindElementBuffer(GLuint id) {
    if (boundElementBuffer_ == id) return;
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    boundElementBuffer_ = id;
}

namespace {

// True when every index lies in [low, low + count).
bool indicesWithin(const void* indices, bool wide, uint32_t n, uint32_t low, uint32_t count) {
    const uint64_t high = static_cast<uint64_t>(low) + count;
    if (wide) {
        const auto* p = static_cast<const uint32_t*>(indices);
        for (uint32_t i = 0; i < n; ++i)
            if (p[i] < low || p[i] >= high) return false;
    } else {
        const auto* p = static_cast<const uint16_t*>(indices);
        for (uint32_t i = 0; i < n; ++i)
            if (p[i] < low || p[i] >= high) return false;
    }
    return true;
}

}  // namespace

Result GlDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!streamBuffer_ || streamStride_ == 0) return Result::InvalidCall;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    const uint64_t end = streamOffset_ + (static_cast<uint64_t>(startVertex) + count) * streamStride_;
    if (end > streamBuffer_->length()) return Result::InvalidCall;
    VertexLayout layout;
    Result r = prepareDraw(type, primitiveCount, streamStride_, &layout);
    if (r != Result::Ok) return r;
    setupAttributes(static_cast<GlVertexBuffer*>(streamBuffer_)->id(), streamOffset_, streamStride_, layout);
    gl_.DrawArrays(primitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return Result::Ok;
}

Result GlDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) {
    if (!streamBuffer_ || !indexBuffer_ || streamStride_ == 0 || vertexCount == 0) return Result::InvalidCall;
    const auto* ib = static_cast<const GlIndexBuffer*>(indexBuffer_);
    const bool wide = ib->format() == Format::Index32;
    const uint32_t indexSize = wide ? 4 : 2;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    if ((static_cast<uint64_t>(startIndex) + count) * indexSize > ib->length()) return Result::InvalidCall;
    // Every vertex read must lie inside the buffer.
    const int64_t first = static_cast<int64_t>(baseVertex) + minIndex;
    const int64_t end = static_cast<int64_t>(streamOffset_) + (first + vertexCount) * streamStride_;
    if (first < 0 || end > static_cast<int64_t>(streamBuffer_->length())) return Result::InvalidCall;
    if (!indicesWithin(ib->bytes().data() + static_cast<size_t>(startIndex) * indexSize, wide, count, minIndex, vertexCount))
        return Result::InvalidCall;
    VertexLayout layout;
    Result r = prepareDraw(type, primitiveCount, streamStride_, &layout);
    if (r != Result::Ok) return r;
    setupAttributes(static_cast<GlVertexBuffer*>(streamBuffer_)->id(), streamOffset_, streamStride_, layout);
    bindElementBuffer(ib->id());
    gl_.DrawElementsBaseVertex(primitiveMode(type), static_cast<GLsizei>(count),
                               wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(static_cast<size_t>(startIndex) * indexSize), baseVertex);
    return Result::Ok;
}

Result GlDevice::drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) {
    if (!vertices) return Result::InvalidCall;
    VertexLayout layout;
    Result r = prepareDraw(type, primitiveCount, stride, &layout);
    if (r != Result::Ok) return r;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    const size_t offset = stream(vertexStream_, vertices, static_cast<size_t>(count) * stride, stride);
    setupAttributes(vertexStream_.id, 0, stride, layout);
    gl_.DrawArrays(primitiveMode(type), static_cast<GLint>(offset / stride), static_cast<GLsizei>(count));
    streamBuffer_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indexBuffer_ = nullptr;
    return Result::Ok;
}

Result GlDevice::drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, Format indexFormat,
                                        const void* vertices, uint32_t stride) {
    if (!vertices || !indices || vertexCount == 0 || (indexFormat != Format::Index16 && indexFormat != Format::Index32))
        return Result::InvalidCall;
    const bool wide = indexFormat == Format::Index32;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    if (!indicesWithin(indices, wide, count, minIndex, vertexCount)) return Result::InvalidCall;
    VertexLayout layout;
    Result r = prepareDraw(type, primitiveCount, stride, &layout);
    if (r != Result::Ok) return r;
    // Only the vertices the indices reach travel.
    const size_t offset = stream(vertexStream_, static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride,
                                 static_cast<size_t>(vertexCount) * stride, stride);
    const GLint base = static_cast<GLint>(offset / stride) - static_cast<GLint>(minIndex);
    setupAttributes(vertexStream_.id, 0, stride, layout);
    const size_t indexSize = wide ? 4 : 2;
    const size_t indexOffset = stream(indexStream_, indices, count * indexSize, indexSize);
    bindElementBuffer(indexStream_.id);
    gl_.DrawElementsBaseVertex(primitiveMode(type), static_cast<GLsizei>(count),
                               wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(indexOffset),
                               base);
    streamBuffer_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indexBuffer_ = nullptr;
    return Result::Ok;
}

// ---- the object -----------------------------------------------------------------

class GlDirect3D final : public Direct3D {
public:
    explicit GlDirect3D(bool extended) : extended_(extended) {
        videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoStarted_) logLine(true, "GL device: no video: %s", SDL_GetError());
    }
    ~GlDirect3D() override {
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool isExtended() const override { return extended_; }
    uint32_t getAdapterCount() const override { return const_cast<GlDirect3D*>(this)->probe() ? 1 : 0; }
    Result getAdapterIdentifier(uint32_t adapter, AdapterIdentifier* out) const override {
        if (!out || adapter >= getAdapterCount()) return Result::InvalidCall;
        *out = identifier_;
        return Result::Ok;
    }
    Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) override {
        if (!out || adapter >= getAdapterCount()) return Result::InvalidCall;
        *out = caps_;
        out->deviceType = type;
        return Result::Ok;
    }
    // Antialiasing of the default framebuffer comes with the window's pixel
    // format, not with the device, so no sample count is offered.
    Result checkDeviceMultiSampleType(uint32_t adapter, DeviceType, Format, bool, uint32_t samples,
                                      uint32_t* qualityLevels) override {
        if (adapter >= getAdapterCount()) return Result::InvalidCall;
        if (qualityLevels) *qualityLevels = samples == 0 ? 1 : 0;
        return samples == 0 ? Result::Ok : Result::NotAvailable;
    }
    Result checkDeviceFormat(uint32_t adapter, DeviceType, Format, uint32_t usage, ResourceType resourceType,
                             Format format) override {
        if (adapter >= getAdapterCount()) return Result::InvalidCall;
        if (usage & Usage::DepthStencil) {
            return format == Format::D24S8 || format == Format::D24X8 ? Result::Ok : Result::NotAvailable;
        }
        const bool plain = format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
        // Blocks that the context cannot sample are decoded at upload, so
        // every kind of texture takes them; render targets are plain.
        const bool blocks = format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
        if (usage & Usage::RenderTarget) {
            return plain && resourceType != ResourceType::VolumeTexture ? Result::Ok : Result::NotAvailable;
        }
        const bool texture = resourceType == ResourceType::Texture || resourceType == ResourceType::CubeTexture ||
                             resourceType == ResourceType::VolumeTexture;
        return texture && (plain || blocks) ? Result::Ok : Result::NotAvailable;
    }
    Result createDevice(uint32_t adapter, DeviceType, SDL_Window* focusWindow, uint32_t,
                        PresentParameters& params, std::unique_ptr<Device>* out) override {
        if (!out) return Result::InvalidCall;
        out->reset();
        if (adapter >= getAdapterCount()) return Result::NotAvailable;
        SDL_Window* window = params.window ? params.window : focusWindow;
        bool ownsWindow = false;
        if (!window) {
            prepareGlWindowAttributes();
            window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      params.backBufferWidth ? static_cast<int>(params.backBufferWidth) : 640,
                                      params.backBufferHeight ? static_cast<int>(params.backBufferHeight) : 480,
                                      SDL_WINDOW_OPENGL);
            if (!window) {
                logLine(true, "GL device: no window: %s", SDL_GetError());
                return Result::NotAvailable;
            }
            ownsWindow = true;
        }
        params.window = window;
        auto device = std::make_unique<GlDevice>(caps_, extended_);
        Result r = device->init(window, ownsWindow, params);
        if (r != Result::Ok) return r;
        *out = std::move(device);
        return Result::Ok;
    }

private:
    // Reads what the GL implementation offers, from the current context or
    // from a hidden window made for the purpose.
    bool probe() {
        if (probed_) return available_;
        probed_ = true;
        if (!videoStarted_) return false;
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!previousContext) {
            prepareGlWindowAttributes();
            window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            context = window ? SDL_GL_CreateContext(window) : nullptr;
            if (!context) {
                logLine(true, "GL device: no OpenGL 3.3 core context: %s", SDL_GetError());
                if (window) SDL_DestroyWindow(window);
                return false;
            }
        }
        GlFunctions gl;
        if (gl.load()) {
            GLint size = 0;
            gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
            auto text = [&](GLenum name) {
                const auto* s = reinterpret_cast<const char*>(gl.GetString(name));
                return std::string(s ? s : "");
            };
            identifier_.description = text(GL_RENDERER);
            identifier_.driver = text(GL_VENDOR) + " " + text(GL_VERSION);
            caps_.maxTextureWidth = caps_.maxTextureHeight = static_cast<uint32_t>(size);
            caps_.maxActiveLights = kMaxLights;
            caps_.maxTextureBlendStages = caps_.maxSimultaneousTextures = kShaderStages;
            GLint extent = 0;
            gl.GetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &extent);
            caps_.maxVolumeExtent = static_cast<uint32_t>(extent);
            caps_.textureMipmaps = true;
            caps_.cubeTextures = caps_.volumeTextures = true;
            caps_.canAutoGenerateMipmaps = true;
            caps_.depthBias = caps_.slopeScaleDepthBias = true;
            // Shader byte code cannot run here: the versions stay 0.0.
            available_ = size > 0;
        }
        if (context) {
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
        }
        if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
        return available_;
    }

    bool extended_;
    bool videoStarted_ = false;
    bool probed_ = false;
    bool available_ = false;
    Caps caps_;
    AdapterIdentifier identifier_;
};

}  // namespace

void prepareGlWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

std::unique_ptr<Direct3D> createGlDirect3D(bool extended) { return std::make_unique<GlDirect3D>(extended); }

}  // namespace d3d9
