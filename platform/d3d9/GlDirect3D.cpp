/*
 * Answers Direct3D's questions about adapters, capabilities and formats on behalf of OpenGL, and
 * creates the devices that draw with it. The first question about an adapter runs a single probe
 * of the GL implementation, whose results are kept for the life of the object. Queries and device
 * creation check the adapter number against that probe, so a machine without usable GL has no
 * adapters and has its requests refused. A device gets the probed capabilities and either the
 * caller's window or a new one. The probe's window and a new device window are made with the same
 * GL attributes.
 */
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlDeviceImpl.h"

namespace d3d9 {

namespace {

// The object that answers for the GL implementation and makes GL devices.
class GlDirect3D final : public Direct3D {
public:
    // A failure to start video does not stop construction; the object then reports zero adapters.
    explicit GlDirect3D(bool extended) : extended_(extended) {
        videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoStarted_) logLine(true, "GL device: no video: %s", SDL_GetError());
    }
    ~GlDirect3D() override {
        // SDL counts the starts of a subsystem, so only a successful start may be paired with a
        // quit.
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool isExtended() const override { return extended_; }
    // The first call fills the cached results, which is why const is cast away. The other methods
    // call this before they read caps_ or identifier_, so those are filled by then.
    uint32_t getAdapterCount() const override { return const_cast<GlDirect3D*>(this)->probe() ? 1 : 0; }
    Result getAdapterIdentifier(uint32_t adapter, AdapterIdentifier* out) const override {
        if (!out || adapter >= getAdapterCount()) return Result::InvalidCall;
        *out = identifier_;
        return Result::Ok;
    }
    Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) override {
        if (!out || adapter >= getAdapterCount()) return Result::InvalidCall;
        *out = caps_;
        // The requested type is written into the caller's copy only; caps_ stays as probed.
        out->deviceType = type;
        return Result::Ok;
    }
    // Antialiasing of the default framebuffer comes with the window's pixel
    // format, not with the device, so no sample count is offered.
    Result checkDeviceMultiSampleType(uint32_t adapter, DeviceType, Format, bool, uint32_t samples,
                                      uint32_t* qualityLevels) override {
        if (adapter >= getAdapterCount()) return Result::InvalidCall;
        // A sample count of 0 gives one quality level and Ok; a count of 4 gives zero levels and
        // NotAvailable. The level is written in both cases.
        if (qualityLevels) *qualityLevels = samples == 0 ? 1 : 0;
        return samples == 0 ? Result::Ok : Result::NotAvailable;
    }
    Result checkDeviceFormat(uint32_t adapter, DeviceType, Format, uint32_t usage, ResourceType resourceType,
                             Format format) override {
        if (adapter >= getAdapterCount()) return Result::InvalidCall;
        // Tested first, so a depth usage is judged by the depth formats alone, whatever other
        // usage bits are set.
        if (usage & Usage::DepthStencil) {
            return format == Format::D24S8 || format == Format::D24X8 ? Result::Ok : Result::NotAvailable;
        }
        const bool plain = format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
        // Blocks that the context cannot sample are decoded at upload, so
        // every kind of texture takes them; render targets are plain.
        const bool blocks = format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
        if (usage & Usage::RenderTarget) {
            // An X8R8G8B8 cube map can be a render target, while a Dxt1 texture or a volume
            // cannot.
            return plain && resourceType != ResourceType::VolumeTexture ? Result::Ok : Result::NotAvailable;
        }
        const bool texture = resourceType == ResourceType::Texture || resourceType == ResourceType::CubeTexture ||
                             resourceType == ResourceType::VolumeTexture;
        return texture && (plain || blocks) ? Result::Ok : Result::NotAvailable;
    }
    Result createDevice(uint32_t adapter, DeviceType, SDL_Window* focusWindow, uint32_t, PresentParameters& params,
                        std::unique_ptr<Device>* out) override {
        if (!out) return Result::InvalidCall;
        out->reset();
        if (adapter >= getAdapterCount()) return Result::NotAvailable;
        // The window in the parameters wins over the focus window; one is created only when both
        // are null.
        SDL_Window* window = params.window ? params.window : focusWindow;
        bool ownsWindow = false;
        if (!window) {
            // SDL reads the buffer attributes when the window is created, so they must be set
            // before that call. Each missing dimension falls back by itself: 800 by 0 becomes 800
            // by 480.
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
        // The caller sees the window that was chosen, even when init fails afterwards.
        params.window = window;
        auto device = std::make_unique<GlDevice>(caps_, extended_);
        Result r = device->init(window, ownsWindow, params);
        // The device is destroyed on this path and *out stays empty.
        if (r != Result::Ok) return r;
        *out = std::move(device);
        return Result::Ok;
    }

private:
    // Reads what the GL implementation offers, from the current context or
    // from a hidden window made for the purpose.
    bool probe() {
        if (probed_) return available_;
        // Set before any work, so a failed probe is remembered and not repeated by later queries.
        probed_ = true;
        if (!videoStarted_) return false;
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        // A context that is already current can be asked directly. Only without one is a hidden
        // window needed, and creating its context also makes it current for the load below.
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
                // GetString may return null, from which a std::string must not be built.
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
            // GL makes the levels below level 0 of a texture asked to have them
            // made; whether the renderer asks is its own choice.
            caps_.canAutoGenerateMipmaps = true;
            caps_.depthBias = caps_.slopeScaleDepthBias = true;
            // Vertex and pixel shader byte code of models 2.0 and 3.0 runs
            // here, translated to GLSL when the shader is made.
            caps_.vertexShaderMajor = caps_.pixelShaderMajor = 3;
            caps_.vertexShaderMinor = caps_.pixelShaderMinor = 0;
            // If the functions do not load, this is not reached and the adapter count stays 0.
            available_ = size > 0;
        }
        // Only the probe's own context and window are destroyed, the context first because it
        // belongs to the window.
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

// These settings are global to SDL and affect windows and contexts created afterwards, so call
// this before each creation. The sizes are minimums; 24 depth and 8 stencil bits match the D24S8
// format that checkDeviceFormat accepts.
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

// The result is not null even when GL is unusable; callers learn that from getAdapterCount.
std::unique_ptr<Direct3D> createGlDirect3D(bool extended) {
    return std::make_unique<GlDirect3D>(extended);
}

}  // namespace d3d9
