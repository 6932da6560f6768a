/*
 * Sets up and tears down an OpenGL 3.3 device in an SDL window, creates its resources, and turns
 * Direct3D-style state into GL calls. init prepares the context and the long-lived GL objects and
 * ends in reset, which gives the device its default states and its target. Changed state is
 * recorded as dirty bits, which the apply functions turn into GL calls. Draws may be held back in
 * a batch, so work that touches GL bindings, the target or its pixels flushes them first.
 * targetFlipped_, set by bindTarget, tells the rest which way the target's rows run.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlDeviceImpl.h"
#include "platform/d3d9/GlPipelineState.h"
#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

namespace {

constexpr GLenum kMaxAnisotropyParam = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY(_EXT)
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY(_EXT)
// Starting sizes of the streaming buffers: 4u << 20 is 4 MiB for vertices, 1u << 20 is 1 MiB for
// indices. init gives the matrix stream the index size too.
constexpr size_t kVertexStreamBytes = 4u << 20;
constexpr size_t kIndexStreamBytes = 1u << 20;

}  // namespace

// Frees the GL objects first, then the context, then the window, because each needs the next one
// to still exist. With no context, nothing was made on the GL side and the window is left alone.
GlDevice::~GlDevice() {
    if (!context_) return;
    // GL deletes names in whichever context is current, so the device's own context has to be
    // current before the calls below.
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    // A null function pointer means the entry points were never loaded, as when init fails before
    // gl_.load(). Names still zero after a partly finished init do no harm, since GL ignores zero
    // in these delete calls.
    if (gl_.DeleteProgram) {
        flushDraws();
        for (auto& entry : programs_) gl_.DeleteProgram(entry.second.id);
        deleteShaderObjects();
        gl_.DeleteBuffers(1, &vertexStream_.id);
        gl_.DeleteBuffers(1, &indexStream_.id);
        gl_.DeleteBuffers(1, &matrixStream_.id);
        gl_.DeleteTextures(1, &whiteTexture_);
        gl_.DeleteSamplers(kMaxTextureStages, samplers_);
        gl_.DeleteVertexArrays(1, &vao_);
        const GLuint fbos[3] = {targetFbo_, readFbo_, drawFbo_};
        gl_.DeleteFramebuffers(3, fbos);
    }
    // A context that was already current when init ran belongs to someone else and outlives the
    // device.
    if (ownsContext_) SDL_GL_DeleteContext(context_);
    if (ownsWindow_) SDL_DestroyWindow(window_);
}

// Takes the window, finds or makes a context, loads GL and creates the objects that last as long
// as the device. A failure before reset answers NotAvailable, and the destructor then releases
// whatever had been made. The final answer is that of reset, which may also fill in sizes in
// params.
Result GlDevice::init(SDL_Window* window, bool ownsWindow, PresentParameters& params) {
    window_ = window;
    ownsWindow_ = ownsWindow;
    // A context is adopted only when it is current on this very window. In that case ownsContext_
    // is not set here, so the destructor leaves the context alone.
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
    // Entry points are looked up only after the context is current, as some platforms resolve them
    // per context.
    if (!gl_.load()) return Result::NotAvailable;
    GLint major = 0, minor = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    // An adopted context can be of any version, so it is checked here. 3.2 fails on the minor
    // number, while 4.0 passes although its minor number is below 3.
    if (major < 3 || (major == 3 && minor < 3)) {
        logLine(true, "GL device: OpenGL %d.%d is below 3.3", major, minor);
        return Result::NotAvailable;
    }

    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    for (StreamBuffer* s : {&vertexStream_, &indexStream_, &matrixStream_}) {
        // The comparison picks out the vertex stream; the index and matrix streams both get the
        // smaller size.
        s->size = s == &vertexStream_ ? kVertexStreamBytes : kIndexStreamBytes;
        gl_.GenBuffers(1, &s->id);
        // The copy-write target is used because binding an element array buffer would change the
        // state of the bound vertex array.
        gl_.BindBuffer(GL_COPY_WRITE_BUFFER, s->id);
        gl_.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(s->size), nullptr, GL_STREAM_DRAW);
    }
    // Bound to units whose stage samples nothing.
    const uint32_t white = 0xFFFFFFFFu;
    gl_.GenTextures(1, &whiteTexture_);
    gl_.ActiveTexture(GL_TEXTURE0 + kUploadUnit);
    gl_.BindTexture(GL_TEXTURE_2D, whiteTexture_);
    // The texture has a single level. Without this limit, a sampler with a mipmapping filter would
    // find it incomplete, and it would not read as white.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // BGRA with the reversed packed type reads each texel as one 0xAARRGGBB word, whatever the
    // byte order of the machine.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    gl_.GenSamplers(kMaxTextureStages, samplers_);
    // A bound sampler object overrides the sampling parameters stored in the texture. The objects
    // stay on their units, and applySamplers only edits them.
    for (GLuint unit = 0; unit < kMaxTextureStages; ++unit) gl_.BindSampler(unit, samplers_[unit]);

    GLint extensions = 0;
    gl_.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        // A core profile has no single extension string, so the names are fetched one at a time.
        const char* name = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && (!std::strcmp(name, "GL_EXT_texture_filter_anisotropic") ||
                     !std::strcmp(name, "GL_ARB_texture_filter_anisotropic"))) {
            // The limit may be queried only when one of the two extensions is present.
            // applySamplers compares this value with 1 before it sets any anisotropy.
            gl_.GetFloatv(kMaxAnisotropyLimit, &maxAnisotropy_);
        }
        if (name && !std::strcmp(name, "GL_EXT_texture_compression_s3tc")) s3tc_ = true;
    }
    GLuint fbos[3] = {};
    // One framebuffer serves drawing into textures, the other two serve the ends of a stretchRect,
    // which can then attach its surfaces without touching the attachments used for drawing.
    gl_.GenFramebuffers(3, fbos);
    targetFbo_ = fbos[0];
    readFbo_ = fbos[1];
    drawFbo_ = fbos[2];
    backBuffer_ = std::make_unique<SurfaceBase>(SurfaceBase::kBackBuffer, 0, 0, Format::A8R8G8B8, Usage::RenderTarget);
    autoDepth_ = std::make_unique<SurfaceBase>(
        SurfaceBase::kAutoDepth, 0, 0,
        params.autoDepthStencilFormat == Format::Unknown ? Format::D24S8 : params.autoDepthStencilFormat,
        Usage::DepthStencil);
    gl_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex
    gl_.Disable(GL_DITHER);
    // The depth size goes into rasterStateOf through applyRaster. 24 bits are assumed when SDL
    // cannot tell or reports none.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0 || depthBits_ <= 0) depthBits_ = 24;
    return reset(params);
}

// Applies new presentation parameters to the existing context and window. An early return leaves
// resetPending_ set, and present answers DeviceLost until a later reset gets past the checks. The
// resources the device has created are not touched here.
Result GlDevice::reset(PresentParameters& params) {
    flushDraws();
    // Until a reset succeeds the device answers as a lost one, so that the
    // frame's wait for the device tries the reset again.
    resetPending_ = true;
    // No multisampling and at most three back buffers (checkDeviceMultiSampleType).
    if (params.multiSampleType != 0 || params.backBufferCount > 3) return Result::InvalidCall;
    // The drawable size is in pixels, which can differ from the window's size on high-density
    // displays. A window with no drawable area fails the reset.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return Result::InvalidCall;
    resetPending_ = false;
    backBufferWidth_ = width;
    backBufferHeight_ = height;
    // A zero size is filled in for the caller from the drawable. A size other than zero stays as
    // given and sets the default viewport states, while backBufferWidth_ and backBufferHeight_
    // follow the drawable.
    if (params.backBufferWidth == 0) params.backBufferWidth = static_cast<uint32_t>(width);
    if (params.backBufferHeight == 0) params.backBufferHeight = static_cast<uint32_t>(height);
    // Every interval other than Immediate is treated as waiting for one refresh.
    SDL_GL_SetSwapInterval(params.presentationInterval == PresentInterval::Immediate ? 0 : 1);
    setDefaultStates(params.enableAutoDepthStencil, params.backBufferWidth, params.backBufferHeight);
    // The cached bindings are dropped before the target is bound, so the next draw sets up its
    // program, textures and attributes anew.
    forgetGlState();
    bindTarget();
    return Result::Ok;
}

void GlDevice::targetChanged() {
    bindTarget();
}

// Works on the framebuffer currently bound to the given target, so the caller binds first. A null
// surface detaches the colour image. Any other surface must be a texture level, because the cast
// is not checked.
void GlDevice::attachColor(GLenum target, const Surface* surface) {
    const auto* level = static_cast<const GlLevelSurface*>(surface);
    if (level) {
        gl_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, level->image(), level->texture(), level->level());
    } else {
        gl_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
}

// Points GL at the current render target and records its size and row direction. A texture level
// goes through targetFbo_; anything else, including no target, means the window's framebuffer. For
// the window, targetFbo_ is still visited first so that it lets go of its old attachments.
void GlDevice::bindTarget() {
    const auto* target = static_cast<const SurfaceBase*>(renderTarget_);
    const bool texture = target && target->kind() == SurfaceBase::kTextureLevel;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    attachColor(GL_FRAMEBUFFER, texture ? target : nullptr);
    const auto* depth = static_cast<const SurfaceBase*>(depthStencil_);
    // Only a depth buffer created by the device can be attached to a texture target. The automatic
    // one belongs to the window's framebuffer, so a texture drawn with it gets no depth
    // attachment.
    const bool ownDepth = texture && depth && depth->kind() == SurfaceBase::kDepthBuffer;
    // Depth and stencil are both detached first, so nothing of the previous buffer remains,
    // whichever attachment point the new one uses.
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (ownDepth) {
        const auto* buffer = static_cast<const GlDepthSurface*>(depth);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, buffer->attachment(), GL_RENDERBUFFER, buffer->renderbuffer());
    }
    if (texture) {
        const GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
        // An incomplete target is logged once for the life of the device, not on each bind.
        if (status != GL_FRAMEBUFFER_COMPLETE && !warnedIncomplete_) {
            logLine(true, "GL device: the render target cannot be drawn into (framebuffer status 0x%X)", status);
            warnedIncomplete_ = true;
        }
        // Textures keep their top row at GL row 0, the opposite of the window, so the viewport,
        // winding and read-back code must turn things over.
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
    // Viewport rows, the clip adjustment and the raster state all depend on targetFlipped_, so
    // both are applied again even if the states themselves did not change.
    dirty_ |= kDirtyViewport | kDirtyRaster;
}

// Drops the record of what GL currently holds, so that later comparisons find nothing up to date.
// Programs stay built; only the notes on which uniform values each was sent are wiped. The
// device's vertex array is bound again because attribute and element buffer bindings live in it.
void GlDevice::forgetGlState() {
    program_ = nullptr;
    shaderProgram_ = nullptr;
    shaderDraw_ = false;
    shaderAttributesValid_ = false;
    for (auto& entry : shaderPrograms_) {
        GlShaderProgram& p = entry.second;
        std::fill(std::begin(p.versions), std::end(p.versions), 0);
        p.vertexConstantsSent = p.pixelConstantsSent = 0;
        p.fogByWSent = p.alphaFuncSent = p.fogModeSent = -1;
    }
    for (auto& t : boundTextures_) t = 0;
    boundElementBuffer_ = 0;
    attributesValid_ = false;
    for (auto& entry : programs_) std::fill(std::begin(entry.second.versions), std::end(entry.second.versions), 0);
    gl_.BindVertexArray(vao_);
    gl_.UseProgram(0);
}

void GlDevice::forget(const void* resource) {
    DeviceBase::forget(resource);
    forgetShader(resource);
    // A deleted GL name may come back for a new object: forget what was bound.
    for (auto& t : boundTextures_) t = 0;
    boundElementBuffer_ = 0;
    // Attribute pointers refer to vertex buffers by name as well, so both attribute caches go
    // along with the bindings.
    attributesValid_ = false;
    shaderAttributesValid_ = false;
}

// Held-back draws are sent before the swap, or they would miss this frame. They are sent even when
// the answer will be DeviceLost.
Result GlDevice::present() {
    flushDraws();
    if (resetPending_) return Result::DeviceLost;
    SDL_GL_SwapWindow(window_);
    return Result::Ok;
}

// Clears colour, depth or stencil, as the flags ask, within the viewport. Earlier draws are
// flushed first because the clear must land after them. Without rectangles the whole viewport is
// cleared; a rectangle that does not meet it is skipped without an error.
Result GlDevice::clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                       uint32_t stencil) {
    flushDraws();
    GLbitfield mask = 0;
    if (flags & ClearFlag::Target) {
        const ColorValue c = unpackArgb(color);
        gl_.ClearColor(c.r, c.g, c.b, c.a);
        // GL applies the write masks to clears too, so a mask left by a render state would keep
        // part of the old contents.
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
    } else if (flags & ClearFlag::ZBuffer) {
        // This device never tests the stencil, so clearing it with the depth
        // changes nothing drawn; but a depth clear that keeps the stencil
        // makes a software rasterizer mask every packed depth-stencil value,
        // several times slower than writing them whole.
        gl_.ClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return Result::InvalidCall;

    // Clears stay inside the viewport (and the given rectangles).
    const Rect view{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                    static_cast<int32_t>(viewport_.x + viewport_.width),
                    static_cast<int32_t>(viewport_.y + viewport_.height)};
    auto clearRect = [&](const Rect& r) {
        // The overlap of the rectangle and the viewport. With a viewport from 0 to 640, a
        // rectangle from 600 to 700 is cleared from 600 to 640; one from 700 to 800 gives left 700
        // and right 640 and is dropped.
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
    // The scissor is enabled only for clears. Left on, it would also cut off later draws and
    // blits.
    gl_.Disable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyRaster;  // masks back to the render states
    return Result::Ok;
}

// Copies a rectangle of the current target into argb, top row first and tightly packed, so argb
// must have room for width × height words. The rectangle must not be empty and must lie wholly
// inside the target; it is not clipped.
Result GlDevice::readRenderTarget(const Rect& rect, uint32_t* argb) {
    if (!argb || rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        rect.right > framebufferWidth_ || rect.bottom > framebufferHeight_)
        return Result::InvalidCall;
    flushDraws();
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadPixels(rect.left, glRow(rect.top, h), w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // The window's GL rows run bottom-up.
    for (int32_t y = 0; y < h; ++y) {
        // For the window with h = 4, output row 0 comes from GL row 3 and output row 3 from GL row
        // 0. A texture target is already top-down and is copied straight.
        const int32_t from = targetFlipped_ ? y : h - 1 - y;
        std::memcpy(argb + static_cast<size_t>(y) * w, rows.data() + static_cast<size_t>(from) * w,
                    static_cast<size_t>(w) * 4);
    }
    return Result::Ok;
}

Result GlDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                    std::unique_ptr<VertexBuffer>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    // The output is emptied before the remaining checks, so a refused call leaves no older buffer
    // in it. The other create functions do the same.
    out->reset();
    if (length == 0 || checkPool(pool, usage) != Result::Ok) return Result::InvalidCall;
    *out = std::make_unique<GlVertexBuffer>(link_, &gl_, length, usage, fvf, pool);
    return Result::Ok;
}

Result GlDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                   std::unique_ptr<IndexBuffer>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    out->reset();
    if (length == 0 || (format != Format::Index16 && format != Format::Index32) || checkPool(pool, usage) != Result::Ok)
        return Result::InvalidCall;
    *out = std::make_unique<GlIndexBuffer>(link_, &gl_, length, usage, format, pool);
    return Result::Ok;
}

// The checks shared by the three texture kinds; it also fills texel with the way the format is
// stored in GL. A format with no GL counterpart answers NotAvailable, a bad combination
// InvalidCall. Render targets must be in the default pool and in a format GL stores directly,
// since neither compressed nor decoded texels can be drawn into.
Result GlDevice::checkTexture(uint32_t usage, Format format, Pool pool, GlTexelFormat* texel) const {
    if (!glTexelFormat(format, s3tc_, texel)) return Result::NotAvailable;
    if ((usage & Usage::DepthStencil) || checkPool(pool, usage) != Result::Ok) return Result::InvalidCall;
    if ((usage & Usage::RenderTarget) && (pool != Pool::Default || texel->compressed || texel->decode))
        return Result::InvalidCall;
    return Result::Ok;
}

Result GlDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, std::unique_ptr<Texture>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return Result::InvalidCall;
    // With automatic mipmaps only the top level is kept on the CPU side, whatever level count was
    // asked for.
    if (usage & Usage::AutoGenMipmap) levels = 1;
    // A render target's contents live in GL only.
    std::vector<TextureLevels> image;
    image.emplace_back(width, height, 1, levels, format, !(usage & Usage::RenderTarget));
    if (!image[0].valid()) return Result::InvalidCall;
    *out = std::make_unique<GlTexture>(link_, &gl_, std::move(image), usage, pool, texel);
    // The next draw must bind its textures again, or it could sample whatever the creation left
    // bound.
    dirty_ |= kDirtyTextures;  // the upload unit's binding changed
    return Result::Ok;
}

Result GlDevice::createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                     Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    // GL takes no S3TC blocks in volume textures: they are decoded.
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (texel.compressed) {
        // This overrides the choice of checkTexture, which may pick the compressed form when the
        // driver supports S3TC.
        texel.compressed = false;
        texel.decode = true;
        texel.internalFormat = GL_RGBA8;
    }
    const uint32_t extent = caps_.maxVolumeExtent;
    // checkTexture lets render targets through, so volumes refuse them here. All three dimensions
    // share one limit.
    if ((usage & Usage::RenderTarget) || width > extent || height > extent || depth > extent)
        return Result::InvalidCall;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    std::vector<TextureLevels> image;
    image.emplace_back(width, height, depth, levels, format);
    if (!image[0].valid()) return Result::InvalidCall;
    *out = std::make_unique<GlVolumeTexture>(link_, &gl_, std::move(image), usage, pool, texel);
    dirty_ |= kDirtyTextures;
    return Result::Ok;
}

Result GlDevice::createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                   std::unique_ptr<CubeTexture>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    out->reset();
    GlTexelFormat texel;
    if (Result r = checkTexture(usage, format, pool, &texel); r != Result::Ok) return r;
    if (edgeLength > caps_.maxTextureWidth) return Result::InvalidCall;
    if (usage & Usage::AutoGenMipmap) levels = 1;
    std::vector<TextureLevels> faces;
    // Each face has its own set of levels with the same shape. The faces built so far are local,
    // so a refusal at any of them leaves nothing behind.
    for (uint32_t f = 0; f < kCubeFaces; ++f) {
        faces.emplace_back(edgeLength, edgeLength, 1, levels, format, !(usage & Usage::RenderTarget));
        if (!faces.back().valid()) return Result::InvalidCall;
    }
    *out = std::make_unique<GlCubeTexture>(link_, &gl_, std::move(faces), usage, pool, texel);
    dirty_ |= kDirtyTextures;
    return Result::Ok;
}

// Creates a depth buffer that bindTarget can attach beside a texture target. Sample counts 0 and 1
// both mean a single sample; the two unnamed parameters are ignored. No texture binding is marked
// dirty, unlike in the texture functions.
Result GlDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                           uint32_t, bool, std::unique_ptr<Surface>* out) {
    flushDraws();  // a new GL object is bound to be made
    if (!out) return Result::InvalidCall;
    out->reset();
    // Multisampled targets are not offered (see checkDeviceMultiSampleType).
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        !isDepthFormat(format) || multiSample > 1)
        return Result::InvalidCall;
    *out = std::make_unique<GlDepthSurface>(link_, &gl_, width, height, format);
    return Result::Ok;
}

// Copies, and scales if the sizes differ, between two surfaces with a framebuffer blit.
// checkStretch settles the actual rectangles first, so a refused call neither flushes the batch
// nor changes any binding.
Result GlDevice::stretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destinationRect,
                             uint32_t filter) {
    Rect from, to;
    if (Result r = checkStretch(source, sourceRect, destination, destinationRect, filter, &from, &to); r != Result::Ok)
        return r;
    flushDraws();
    // The top and bottom edges of a rectangle in GL rows: the back buffer's
    // rows run bottom-up, a texture's top-down.
    auto rows = [&](const Surface* s, const Rect& r, GLint* topEdge, GLint* bottomEdge) {
        // In a back buffer 480 rows high, a rectangle from 10 to 30 gets the edges 470 and 450; in
        // a texture it keeps 10 and 30.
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
    // The edges are passed top first, even when that runs from a higher to a lower row. GL mirrors
    // the image when just one end is reversed, which keeps it upright between the window and a
    // texture.
    gl_.BlitFramebuffer(from.left, sourceTop, from.right, sourceBottom, to.left, destinationTop, to.right,
                        destinationBottom, GL_COLOR_BUFFER_BIT, filter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    // Let go of the textures and draw into the current target again.
    if (static_cast<const SurfaceBase*>(source)->kind() != SurfaceBase::kBackBuffer)
        attachColor(GL_READ_FRAMEBUFFER, nullptr);
    if (static_cast<const SurfaceBase*>(destination)->kind() != SurfaceBase::kBackBuffer)
        attachColor(GL_DRAW_FRAMEBUFFER, nullptr);
    // The blit left other framebuffers bound for reading and drawing; bindTarget sets both back to
    // the current target.
    bindTarget();
    return Result::Ok;
}

// Sends the whole fixed-function raster state, as worked out by rasterStateOf, without comparing
// it with what GL holds. It therefore also restores the colour and depth masks that clear
// overrides.
void GlDevice::applyRaster() {
    const RasterState r = rasterStateOf(renderStates_, targetFlipped_, depthBits_);
    if (r.depthTest) {
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(r.depthFunc);
    } else {
        // GL writes no depth while the test is disabled, whatever the depth mask says.
        gl_.Disable(GL_DEPTH_TEST);
    }
    gl_.DepthMask(r.depthWrite ? GL_TRUE : GL_FALSE);

    if (r.blend) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(r.blendSource, r.blendDestination);
        gl_.BlendEquation(r.blendEquation);
    } else {
        gl_.Disable(GL_BLEND);
    }

    if (r.cull) {
        gl_.Enable(GL_CULL_FACE);
        // Back faces are always the ones culled. Which winding counts as back is decided by the
        // front face alone, and rasterStateOf is told about a flipped target for that purpose.
        gl_.FrontFace(r.frontFace);
        gl_.CullFace(GL_BACK);
    } else {
        gl_.Disable(GL_CULL_FACE);
    }

    auto glBool = [](bool b) -> GLboolean { return b ? GL_TRUE : GL_FALSE; };
    gl_.ColorMask(glBool(r.colorWrite[0]), glBool(r.colorWrite[1]), glBool(r.colorWrite[2]), glBool(r.colorWrite[3]));

    // GL has a separate switch for filled, line and point polygons, so all three follow the state
    // and the offset works in each polygon mode.
    for (GLenum offset : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
        if (r.polygonOffset) {
            gl_.Enable(offset);
        } else {
            gl_.Disable(offset);
        }
    }
    if (r.polygonOffset) gl_.PolygonOffset(r.offsetFactor, r.offsetUnits);

    gl_.PolygonMode(GL_FRONT_AND_BACK, r.polygonMode);
    if (r.multisample) {
        gl_.Enable(GL_MULTISAMPLE);
    } else {
        gl_.Disable(GL_MULTISAMPLE);
    }
    gl_.PointSize(r.pointSize);
}

// Sets the GL viewport and depth range, and works out the clip-space adjustment that programs
// receive as a uniform.
void GlDevice::applyViewport() {
    const Viewport& v = viewport_;
    gl_.Viewport(static_cast<GLint>(v.x), glRow(static_cast<int>(v.y), static_cast<int>(v.height)),
                 static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
    gl_.DepthRange(v.minZ, v.maxZ);
    // Half a pixel right and down (NDC spans 2 over the viewport's size),
    // after clip y is turned over for a flipped target.
    const float ySign = targetFlipped_ ? -1.0f : 1.0f;
    // With a width of 640, one pixel spans 2/640 in NDC, so 1/640 is half a pixel. With a height
    // of 480, y moves by -1/480 for the window and by +1/480 for a flipped target, where down on
    // the image is up in GL.
    clipAdjust_[0] = 1.0f / static_cast<float>(v.width);
    clipAdjust_[1] = -ySign / static_cast<float>(v.height);
    clipAdjust_[2] = ySign;
    clipAdjust_[3] = 0.0f;
    // A fresh version number marks the clip values as newer than those any program was last sent.
    versions_[kGroupClip] = nextVersion_++;
}

// Brings the sampler objects of the marked stages up to date. Bit s of the mask stands for stage
// s, so a mask of 5 updates stages 0 and 2 only.
void GlDevice::applySamplers() {
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        if (!(dirtySamplerMask_ & (1u << s))) continue;
        const SamplerParams p = samplerParamsOf(samplerStates_[s], maxAnisotropy_);
        const GLuint id = samplers_[s];
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_S, p.wrapS);
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_T, p.wrapT);
        gl_.SamplerParameteri(id, GL_TEXTURE_WRAP_R, p.wrapR);
        gl_.SamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, p.borderColor.data());
        gl_.SamplerParameteri(id, GL_TEXTURE_MAG_FILTER, p.magFilter);
        gl_.SamplerParameteri(id, GL_TEXTURE_MIN_FILTER, p.minFilter);
        // The parameter is tied to the anisotropy extensions, so it is left alone unless a limit
        // above 1 was found in init.
        if (maxAnisotropy_ > 1.0f) gl_.SamplerParameterf(id, kMaxAnisotropyParam, p.anisotropy);
        gl_.SamplerParameterf(id, GL_TEXTURE_LOD_BIAS, p.lodBias);
        gl_.SamplerParameterf(id, GL_TEXTURE_MIN_LOD, p.minLod);
    }
    dirtySamplerMask_ = 0;
}

}  // namespace d3d9
