// The scene manager's life with the device: creation, capabilities and
// their log lines, frames, the lost-device wait, reset and render targets.

#include "kiln/src/render/DirectX9SceneManager.h"

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/render/DeviceResult.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/win32/Messages.h"
#include "platform/win32/System.h"

namespace kiln {

namespace {

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

// Looks at the major number alone: 2.0 passes, 1.4 does not.
bool versionAtLeast2(uint32_t major) {
    return major >= 2;
}

}  // namespace

// One shared set of hooks, built on first use and handed out by reference, so whatever is stored
// here is seen by the next reset or render-target call.
SceneManagerHooks& sceneManagerHooks() {
    static SceneManagerHooks hooks;
    return hooks;
}

DirectX9SceneManager::DirectX9SceneManager(DeviceWindow* window, SceneManagerPlatform platform)
    : Renderer(window, kRenderKindDirect3D9), platform_(std::move(platform)) {
    // Fills in each machine function the caller left empty, so later code calls them without a
    // check. drainMessages is the exception: it may stay empty, and the method of that name then
    // pumps the window itself.
    if (!platform_.createDirect3D)
        platform_.createDirect3D = [](bool extended) { return d3d9::createGlDirect3D(extended); };
    if (!platform_.processorCount) platform_.processorCount = [] { return win32::getProcessorCount(); };
    if (!platform_.sleepMs) platform_.sleepMs = [](uint32_t ms) { win32::sleep(ms); };
}

DirectX9SceneManager::~DirectX9SceneManager() {
    releaseDevice();
}

// ---------------------------------------------------------------- creation

bool DirectX9SceneManager::createDirect3D() {
    // Starts over from nothing: surfaces go before the device and the device before the object
    // that made it. Resetting the attempt counter lets a repeated call try the extended kind
    // again.
    releaseTargetSurfaces();
    device_.reset();
    d3d_.reset();
    extended_ = nullptr;
    creationAttempt_ = 0;

    win32::OsVersion os;
    if (win32::getOsVersion(os)) {
        KILN_WARNING("Major version OS:%i - %s", os.major, os.release.c_str());
    } else {
        KILN_WARNING("GetVersionEx - FAILED");
    }

    static constexpr const char* kCreators[] = {"Direct3DCreate9Ex", "Direct3DCreate9"};
    // Attempt 0 asks for the extended object and attempt 1 for the plain one, and the loop stops
    // at the first that is made. extended_ is therefore set only when attempt 0 succeeded; it
    // points into d3d_ and owns nothing.
    while (!d3d_ && creationAttempt_ < 2) {
        KILN_WARNING("Init %s...", kCreators[creationAttempt_]);
        const bool extended = creationAttempt_ == 0;
        d3d_ = platform_.createDirect3D(extended);
        if (d3d_ && extended) extended_ = d3d_.get();
        ++creationAttempt_;
    }
    return d3d_ != nullptr;
}

bool DirectX9SceneManager::capsAllowShaders() const {
    return versionAtLeast2(caps_.vertexShaderMajor) && versionAtLeast2(caps_.pixelShaderMajor);
}

// Shaders need both the device's versions and the feature switch. The result is passed on to
// states_ at once so that the two flags agree.
void DirectX9SceneManager::updateShaderFlag(bool featureOn) {
    shadersEnabled_ = capsAllowShaders() && featureOn;
    states_.setShadersEnabled(shadersEnabled_);
}

// Needs a successful createDirect3D() first. Reads the capabilities, fills present_, picks adapter
// and processing mode, creates the device, then sets its states and blacks the window. present_ is
// kept because resetDevice() hands it to the device again.
bool DirectX9SceneManager::onApplicationInit() {
    if (!d3d_) return false;
    DeviceWindow* manager = getDeviceWindow();

    caps_ = d3d9::Caps{};
    // Without caps every limit reads 0: the device creation below fails or finds out.
    deviceOk(d3d_->getDeviceCaps(0, d3d9::DeviceType::Hardware, &caps_), "getDeviceCaps");
    KILN_WARNING("DeviceManager::onApplicationInit() Shader support: %d\n", shadersEnabled_ ? 1 : 0);
    KILN_WARNING("PixelShaderVersion:%i.%i", static_cast<int>(caps_.pixelShaderMajor),
                 static_cast<int>(caps_.pixelShaderMinor));
    KILN_WARNING("VertexShaderVersion:%i.%i", static_cast<int>(caps_.vertexShaderMajor),
                 static_cast<int>(caps_.vertexShaderMinor));
    maxTextureWidth_ = static_cast<int>(caps_.maxTextureWidth);
    maxTextureHeight_ = static_cast<int>(caps_.maxTextureHeight);
    KILN_WARNING("MaxTextureWidth:%i", maxTextureWidth_);
    KILN_WARNING("MaxTextureHeight:%i", maxTextureHeight_);
    KILN_WARNING("TextureCaps NONPOW2:%s", yesNo(caps_.textureNonPow2Conditional));
    KILN_WARNING("TextureCaps POW2:%s", yesNo(caps_.texturePow2Only));
    KILN_WARNING("TextureCaps MIPMAP:%s", yesNo(caps_.textureMipmaps));

    pow2Only_ = caps_.texturePow2Only;
    const bool noVertexShaders = caps_.vertexShaderMajor == 0 && caps_.vertexShaderMinor == 0;
    const bool noPixelShaders = caps_.pixelShaderMajor == 0 && caps_.pixelShaderMinor == 0;
    // Automatic mipmaps are used only where vertex or pixel shaders are missing altogether
    // (version 0.0). A device with 3.0 for both gets false here even if it can generate them.
    autoMipmaps_ = caps_.canAutoGenerateMipmaps && (noVertexShaders || noPixelShaders);
    KILN_WARNING("TextureCaps CANAUTOGENMIPMAP:%s", yesNo(autoMipmaps_));
    maxActiveLights_ = static_cast<int>(caps_.maxActiveLights);
    if (!caps_.depthBias || !caps_.slopeScaleDepthBias)
        KILN_WARNING(
            "DirectX9SceneManager::onApplicationInit() DEPTHBIAS and SLOPESCALEDEPTHBIAS not supported by device\n");

    present_ = d3d9::PresentParameters{};
    present_.swapEffect = d3d9::SwapEffect::Discard;
    // Without a device window the picture counts as windowed, with a null window handle and a size
    // of 0x0.
    present_.windowed = !(manager && manager->isFullscreen());
    present_.window = manager ? manager->getWindow() : nullptr;
    present_.backBufferCount = 1;
    present_.backBufferFormat = d3d9::Format::A8R8G8B8;
    present_.backBufferWidth = manager ? manager->getWidth() : 0;
    present_.backBufferHeight = manager ? manager->getHeight() : 0;
    present_.flags = d3d9::PresentFlag::DiscardDepthStencil;
    present_.presentationInterval = d3d9::PresentInterval::Immediate;
    present_.enableAutoDepthStencil = true;
    present_.autoDepthStencilFormat = d3d9::Format::D24X8;

    // More processors, more samples per pixel.
    const int processors = platform_.processorCount();
    KILN_WARNING("Processors = %d\n", processors);
    // One processor gives 0 samples, two give 2, and three or more give 4.
    const uint32_t samples = processors <= 1 ? 0 : processors == 2 ? 2 : 4;
    uint32_t qualityLevels = 0;
    // The back buffer and the depth buffer are used together, so the sample count is taken only
    // when both formats accept it. Qualities are numbered from 0: when the device reports 3
    // levels, the highest one to ask for is 2.
    if (d3d_->checkDeviceMultiSampleType(0, d3d9::DeviceType::Hardware, present_.backBufferFormat, present_.windowed,
                                         samples, &qualityLevels) == d3d9::Result::Ok) {
        if (d3d_->checkDeviceMultiSampleType(0, d3d9::DeviceType::Hardware, present_.autoDepthStencilFormat,
                                             present_.windowed, samples, nullptr) == d3d9::Result::Ok) {
            present_.multiSampleType = samples;
            // Without multisampling the only quality there is is 0.
            present_.multiSampleQuality = samples > 0 && qualityLevels > 0 ? qualityLevels - 1 : 0;
        }
    } else {
        present_.multiSampleType = 0;
        present_.multiSampleQuality = 0;
    }

    // A performance-analysis adapter, when there is one, draws with the reference device.
    adapter_ = 0;
    deviceType_ = d3d9::DeviceType::Hardware;
    d3d9::AdapterIdentifier chosen;
    const uint32_t adapters = d3d_->getAdapterCount();
    bool found = false;
    for (uint32_t i = 0; i < adapters && !found; ++i) {
        d3d9::AdapterIdentifier identifier;
        // An adapter that cannot be identified is passed over. The first match ends the loop
        // through `found`.
        if (d3d_->getAdapterIdentifier(i, &identifier) != d3d9::Result::Ok) continue;
        if (identifier.description.find("PerfHUD") != std::string::npos) {
            adapter_ = i;
            deviceType_ = d3d9::DeviceType::Reference;
            chosen = identifier;
            found = true;
        }
    }
    // With no match adapter_ is still 0, so this fetches the name of the adapter that will really
    // be used.
    if (!found) deviceOk(d3d_->getAdapterIdentifier(0, &chosen), "getAdapterIdentifier");
    adapterDescription_ = chosen.description;
    KILN_WARNING("Adapter = %s\n", adapterDescription_.c_str());

    const uint32_t software = d3d9::CreateFlag::SoftwareVertexProcessing | d3d9::CreateFlag::FpuPreserve;
    const uint32_t hardware = d3d9::CreateFlag::HardwareVertexProcessing | d3d9::CreateFlag::FpuPreserve;
    // Software processing is the first choice only when both shader kinds are missing; one kind is
    // enough to try hardware.
    const uint32_t processing = noVertexShaders && noPixelShaders ? software : hardware;
    KILN_WARNING("DeviceManager::InitDirectX() selectedAdapter:%i  processing:%i \n", static_cast<int>(adapter_),
                 static_cast<int>(processing));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.BackBufferCount:%i\n", static_cast<int>(present_.backBufferCount));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.BackBufferFormat:%i\n",
                 static_cast<int>(present_.backBufferFormat));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.BackBufferWidth:%i\n", static_cast<int>(present_.backBufferWidth));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.BackBufferHeight:%i\n",
                 static_cast<int>(present_.backBufferHeight));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.MultiSampleType:%i\n", static_cast<int>(present_.multiSampleType));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.MultiSampleQuality:%i\n",
                 static_cast<int>(present_.multiSampleQuality));
    KILN_WARNING("DeviceManager::InitDirectX() d3dpp.Windowed:%s\n", yesNo(present_.windowed));

    uint32_t flags = processing | d3d9::CreateFlag::Multithreaded;
    d3d9::Result r = d3d_->createDevice(adapter_, deviceType_, present_.window, flags, present_, &device_);
    // A device refused with hardware vertex processing gets a second try in software. If software
    // was already the first choice, the same request is not repeated.
    if (r != d3d9::Result::Ok && (flags & d3d9::CreateFlag::HardwareVertexProcessing)) {
        flags = software | d3d9::CreateFlag::Multithreaded;
        r = d3d_->createDevice(adapter_, deviceType_, present_.window, flags, present_, &device_);
    }
    if (r != d3d9::Result::Ok) {
        device_.reset();
        KILN_ERROR("DeviceManager::InitDirectX()::DirectX device creation failed. Error (%s): %s\n",
                   d3d9::resultName(r), d3d9::resultDescription(r));
        return false;
    }

    // Without a device window the feature counts as on, and the capabilities alone decide.
    updateShaderFlag(!manager || manager->isFeatureEnabled("SHADER"));
    if (manager)
        placeWindow(manager->getWindow(), static_cast<int>(manager->getWidth()),
                    static_cast<int>(manager->getHeight()));
    // The device is handed over before the defaults are applied, so that they go to the new
    // device.
    states_.setDevice(device_.get());
    states_.applyDefaults();

    static constexpr struct {
        d3d9::Format format;
        const char* line;
    } kCompressed[] = {{d3d9::Format::Dxt1, "Device support DXT1"},
                       {d3d9::Format::Dxt2, "Device support DXT2"},
                       {d3d9::Format::Dxt3, "Device support DXT3"},
                       {d3d9::Format::Dxt4, "Device support DXT4"},
                       {d3d9::Format::Dxt5, "Device support DXT5"}};
    // Asks about the chosen adapter and back buffer format. The answers only reach the log; no
    // member keeps them.
    for (const auto& compressed : kCompressed) {
        if (d3d_->checkDeviceFormat(adapter_, deviceType_, present_.backBufferFormat, 0, d3d9::ResourceType::Texture,
                                    compressed.format) == d3d9::Result::Ok)
            KILN_ERROR("%s", compressed.line);
    }

    // Black on the window at once.
    setClearColor(0xFF000000u);
    deviceOk(device_->present(), "present");
    // The clear touches only the back buffer, so it takes the second present to bring the black to
    // the window.
    deviceOk(device_->clear(0, nullptr, d3d9::ClearFlag::Target, 0xFF000000u, 1.0f, 0), "clear");
    deviceOk(device_->present(), "present");
    states_.recordCreationStates();
    return true;
}

// A null window is ignored. A 1280x720 window on a 1920x1080 desktop lands at left 640 - 320...
void DirectX9SceneManager::placeWindow(win32::WindowHandle window, int width, int height) {
    if (!window) return;
    DeviceWindow* manager = getDeviceWindow();
    const bool fullscreen = manager && manager->isFullscreen();
    win32::setWindowMode(window, fullscreen, width, height);
    if (!fullscreen) {
        const int left = (manager ? manager->getDesktopWidth() : 0) / 2 - width / 2;
        int top = (manager ? manager->getDesktopHeight() : 0) / 2 - height / 2;
        if (top < 0) top = 32;
        win32::placeWindowClient(window, left, top);
    }
    win32::showWindow(window, win32::ShowCommand::Show);
}

// Takes things down in reverse order of creation: target surfaces, device, then the Direct3D
// object. states_ is told there is no device, and extended_ is cleared before the object it points
// to goes. Calling it again does no harm to the empty pointers, and the destructor relies on it
// too.
void DirectX9SceneManager::releaseDevice() {
    releaseTargetSurfaces();
    device_.reset();
    states_.setDevice(nullptr);
    extended_ = nullptr;
    d3d_.reset();
}

// ---------------------------------------------------------------- frames

void DirectX9SceneManager::prepareFrame() {
    setupCamera(getCamera());
    setupLights(getLights());
    clearBuffers();
}

void DirectX9SceneManager::clearBuffers() {
    if (!device_) return;
    // Colour and depth are cleared by separate calls, so a failure of either gets its own log
    // line. Depth 1.0 is the far end of the range.
    deviceOk(device_->clear(0, nullptr, d3d9::ClearFlag::Target, getClearColor(), 1.0f, 0), "clear");
    deviceOk(device_->clear(0, nullptr, d3d9::ClearFlag::ZBuffer, 0, 1.0f, 0), "clear");
}

void DirectX9SceneManager::clearDepth() {
    if (device_) deviceOk(device_->clear(0, nullptr, d3d9::ClearFlag::ZBuffer, 0, 1.0f, 0), "clear");
}

void DirectX9SceneManager::present() {
    if (device_) deviceOk(device_->present(), "present");
}

void DirectX9SceneManager::drainMessages() {
    // A supplied function replaces the whole pump. Otherwise messages are taken until none wait;
    // without a device window they are dropped.
    if (platform_.drainMessages) {
        platform_.drainMessages();
        return;
    }
    DeviceWindow* manager = getDeviceWindow();
    win32::fetchMessages();
    win32::Message message;
    while (win32::peekMessage(message)) {
        if (manager) manager->handleMessage(message);
    }
}

// True when the frame was presented or a lost device came back; false without a device or when the
// wait runs out.
bool DirectX9SceneManager::renderFrame() {
    if (!device_) return false;
    deviceOk(device_->beginScene(), "beginScene");
    prepareFrame();
    // Fires between beginScene and endScene, after the clear, so what its listeners draw lands in
    // this frame.
    if (DeviceWindow* manager = getDeviceWindow()) manager->fireFrameEvent();
    deviceOk(device_->endScene(), "endScene");
    // The result is kept because a lost device leads to the wait below; other failures are logged
    // and the frame still counts as done.
    const d3d9::Result presented = device_->present();
    if (presented != d3d9::Result::DeviceLost) {
        deviceOk(presented, "present");
        DeviceWindow* window = getDeviceWindow();
        // The device's shader versions still count: a device that cannot run
        // shaders never has them turned on by a frame, whatever CS_SHADER says.
        updateShaderFlag(!window || window->isFeatureEnabled("CS_SHADER"));
        return true;
    }

    // The device is lost: keep the window answering while waiting for it.
    drainMessages();
    // At most 20 turns of 500 ms, about 10 seconds. Each turn sleeps before it asks.
    for (int wait = 0; wait < kLostDeviceWaits; ++wait) {
        platform_.sleepMs(500);
        switch (device_->testCooperativeLevel()) {
            case d3d9::Result::Ok:
                // Usable again without a reset.
                return true;
            case d3d9::Result::DriverInternalError:
                KILN_ERROR("Driver error while device reset\n");
                break;
            case d3d9::Result::DeviceLost:
                drainMessages();
                break;
            case d3d9::Result::DeviceNotReset:
                // resetDevice() returns nothing, so the device is asked again; after a failed
                // reset the next turn retries.
                resetDevice();
                if (device_->testCooperativeLevel() == d3d9::Result::Ok) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

void DirectX9SceneManager::resetDevice() {
    if (!device_) return;
    DeviceWindow* manager = getDeviceWindow();
    RenderTargetRegistry* targets = sceneManagerHooks().renderTargets;
    // Direct3D 9 refuses a reset while render targets and other default-pool resources are alive,
    // so they are released first.
    releaseTargetSurfaces();
    if (targets) targets->releaseAll();

    if (manager) {
        int width = static_cast<int>(manager->getWidth());
        int height = static_cast<int>(manager->getHeight());
        // When the window size is not accepted the mode changes to fullscreen, so mode and size
        // are read back from the manager only after this.
        if (!manager->updateWindowSize(width, height)) manager->setFullscreen(true);
        present_.windowed = !manager->isFullscreen();
        present_.backBufferWidth = manager->getWidth();
        present_.backBufferHeight = manager->getHeight();
        present_.window = manager->getWindow();
        placeWindow(manager->getWindow(), static_cast<int>(manager->getWidth()),
                    static_cast<int>(manager->getHeight()));
    }

    const d3d9::Result r = device_->reset(present_);
    if (r != d3d9::Result::Ok) {
        // Still lost: the wait for the device tries again.
        KILN_ERROR("DirectX9SceneManager::resetDevice() Reset failed. Error (%s): %s\n", d3d9::resultName(r),
                   d3d9::resultDescription(r));
        // The render targets stay released until a later reset succeeds.
        return;
    }
    // Targets come back before the hooks that rebuild objects and screens. The defaults are
    // applied again because a reset loses the device's states.
    if (targets) targets->recreateAll();
    const SceneManagerHooks& hooks = sceneManagerHooks();
    if (hooks.invalidateGraphicObjects) hooks.invalidateGraphicObjects();
    if (hooks.reloadScreens) hooks.reloadScreens();
    states_.applyDefaults();
}

// ---------------------------------------------------------------- render targets

void DirectX9SceneManager::releaseTargetSurfaces() {
    // Only lets go of the surfaces; switching the device back is the work of resetRenderTarget().
    previousTarget_.reset();
    previousDepth_.reset();
    targetSurface_.reset();
    targetDepth_.reset();
}

// Saves the current target and depth surface, then switches to the texture. Calls do not nest: a
// second one before resetRenderTarget() drops the saved pair and saves whatever is bound then.
void DirectX9SceneManager::setRenderTarget(Texture* texture) {
    RenderTargetRegistry* targets = sceneManagerHooks().renderTargets;
    if (!device_ || !targets || !texture || !targets->isRenderTarget(texture)) return;
    d3d9::Device& device = *device_;
    releaseTargetSurfaces();
    previousTarget_ = targets->getRenderTarget(device);
    if (!previousTarget_) KILN_ERROR("DirectX9SceneManager::setRenderTarget() could not get previous render target.\n");
    previousDepth_ = targets->getDepthStencilSurface(device);
    targetSurface_ = targets->getTextureSurface(device, texture);
    if (!targetSurface_) KILN_WARNING("DirectX9SceneManager::setRenderTarget() Could not get get top level surface.\n");
    targetDepth_ = targets->createDepthStencilFor(device, texture);
    if (!targetSurface_ || !targets->setRenderTarget(device, targetSurface_.get()))
        KILN_WARNING("DirectX9SceneManager::setRenderTarget() Could not set render target.\n");
    if (targetDepth_) targets->setDepthStencilSurface(device, targetDepth_.get());
}

void DirectX9SceneManager::resetRenderTarget() {
    RenderTargetRegistry* targets = sceneManagerHooks().renderTargets;
    if (device_ && targets) {
        // A surface that could not be saved is skipped, which leaves that binding as it is.
        if (previousDepth_) targets->setDepthStencilSurface(*device_, previousDepth_.get());
        if (previousTarget_ && !targets->setRenderTarget(*device_, previousTarget_.get()))
            KILN_WARNING("DirectX9SceneManager::resetRenderTarget() Could not set render target.\n");
    }
    releaseTargetSurfaces();
}

void DirectX9SceneManager::copyBackBuffer(Texture* texture) {
    RenderTargetRegistry* targets = sceneManagerHooks().renderTargets;
    if (!device_ || !targets || !texture) return;
    std::unique_ptr<RenderSurface> surface = targets->getTextureSurface(*device_, texture);
    if (!surface) return;
    // Copies from whatever target is bound now, which during setRenderTarget() is the texture's
    // surface and not the back buffer.
    std::unique_ptr<RenderSurface> current = targets->getRenderTarget(*device_);
    if (current) targets->stretchRect(*device_, current.get(), surface.get());
}

bool DirectX9SceneManager::restoreBackBuffer(Texture* texture) {
    RenderTargetRegistry* targets = sceneManagerHooks().renderTargets;
    if (!device_ || !targets || !texture) return false;
    std::unique_ptr<RenderSurface> surface = targets->getTextureSurface(*device_, texture);
    if (!surface) return false;
    std::unique_ptr<RenderSurface> current = targets->getRenderTarget(*device_);
    // The same copy with source and destination swapped; true only when it succeeded.
    return current && targets->stretchRect(*device_, surface.get(), current.get());
}

// ---------------------------------------------------------------- answers

void DirectX9SceneManager::getMaxTextureSize(int* width, int* height) {
    // Either pointer may be null. Both sizes are 0 until onApplicationInit() has read the
    // capabilities.
    if (width) *width = maxTextureWidth_;
    if (height) *height = maxTextureHeight_;
}

ViewportSize DirectX9SceneManager::getViewport() {
    ViewportSize size;
    if (!device_) return size;
    const d3d9::Viewport v = device_->getViewport();
    size.height = static_cast<int32_t>(v.height);
    size.x = static_cast<int32_t>(v.x);
    size.y = static_cast<int32_t>(v.y);
    size.width = static_cast<int32_t>(v.width);
    return size;
}

}  // namespace kiln
