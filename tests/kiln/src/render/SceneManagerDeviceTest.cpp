// The scene manager's life with the device on the null device: creating the
// Direct3D object and the device with their log lines, multisampling by
// processor count, the shader flag, frames, the lost-device wait, reset and
// render-target switching.

#include <gtest/gtest.h>

#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "tests/kiln/src/render/SceneManagerFixture.h"

using kiln::DirectX9SceneManager;
using scenetest::SceneManagerTest;
using testsupport::CapturedOutput;

namespace {

// ---------------------------------------------------------------- creation

TEST_F(SceneManagerTest, TheExtendedObjectComesFirstThenThePlainOne) {
    {
        CapturedOutput out;
        // The extended object is available at the first try, so the plain creation is not
        // attempted.
        ASSERT_TRUE(make(true).createDirect3D());
        EXPECT_TRUE(manager->isDeviceEx());
        EXPECT_TRUE(out.contains("Init Direct3DCreate9Ex..."));
        // The dots matter: without them this text would also be found inside the Direct3DCreate9Ex
        // line.
        EXPECT_FALSE(out.contains("Init Direct3DCreate9..."));
        EXPECT_TRUE(out.contains("Major version OS:"));
    }
    {
        CapturedOutput out;
        ASSERT_TRUE(make(false).createDirect3D());
        EXPECT_FALSE(manager->isDeviceEx());
        EXPECT_TRUE(out.contains("Init Direct3DCreate9Ex..."));
        EXPECT_TRUE(out.contains("Init Direct3DCreate9..."));
    }
    kiln::SceneManagerPlatform none;
    // The factory answers null to both requests, which leaves the manager without a Direct3D
    // object.
    none.createDirect3D = [](bool) { return std::unique_ptr<d3d9::Direct3D>(); };
    DirectX9SceneManager nothing(&dm, none);
    CapturedOutput out;
    EXPECT_FALSE(nothing.createDirect3D());
    EXPECT_FALSE(nothing.onApplicationInit());
    // This shorter text matches both the extended and the plain line, one each. A count of two
    // also shows that onApplicationInit gave up without trying to create the object again.
    EXPECT_EQ(out.count("Init Direct3DCreate9"), 2);
}

TEST_F(SceneManagerTest, CreationLogsTheCapabilitiesAndTheChoices) {
    // The capabilities are scripted before start(), because creation reads and logs them. Width
    // and height differ, so that a mix-up of the two would show.
    script->caps.maxTextureWidth = 2048;
    script->caps.maxTextureHeight = 1024;
    script->caps.texturePow2Only = true;
    script->caps.depthBias = false;
    script->textureFormats.push_back(d3d9::Format::Dxt1);
    script->textureFormats.push_back(d3d9::Format::Dxt5);
    CapturedOutput out;
    DirectX9SceneManager& m = start();
    // The logged processing value 34 is 0x22, while the device is created with 0x26: the
    // multithreaded flag 0x4 is added after the line is written. Back buffer format 21 is
    // Direct3D's number for A8R8G8B8, the format checked again below.
    for (const char* line : {"DeviceManager::onApplicationInit() Shader support: 0",
                             "PixelShaderVersion:0.0",
                             "VertexShaderVersion:0.0",
                             "MaxTextureWidth:2048",
                             "MaxTextureHeight:1024",
                             "TextureCaps NONPOW2:false",
                             "TextureCaps POW2:true",
                             "TextureCaps MIPMAP:true",
                             "TextureCaps CANAUTOGENMIPMAP:true",
                             "DirectX9SceneManager::onApplicationInit() DEPTHBIAS and SLOPESCALEDEPTHBIAS not "
                             "supported by device",
                             "Processors = 1",
                             "Adapter = Null adapter",
                             "DeviceManager::InitDirectX() selectedAdapter:0  processing:34 ",
                             "DeviceManager::InitDirectX() d3dpp.BackBufferCount:1",
                             "DeviceManager::InitDirectX() d3dpp.BackBufferFormat:21",
                             "DeviceManager::InitDirectX() d3dpp.BackBufferWidth:800",
                             "DeviceManager::InitDirectX() d3dpp.BackBufferHeight:600",
                             "DeviceManager::InitDirectX() d3dpp.MultiSampleType:0",
                             "DeviceManager::InitDirectX() d3dpp.MultiSampleQuality:0",
                             "DeviceManager::InitDirectX() d3dpp.Windowed:true",
                             "[FATAL_ERROR] Device support DXT1",
                             "[FATAL_ERROR] Device support DXT5"})
        EXPECT_TRUE(out.contains(line)) << line;
    // DXT3 was not put in the script's formats, so its absence shows that the log lines follow the
    // device's answers.
    EXPECT_FALSE(out.contains("Device support DXT3"));

    int width = 0, height = 0;
    m.getMaxTextureSize(&width, &height);
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(height, 1024);
    EXPECT_TRUE(m.isPow2Only());
    EXPECT_TRUE(m.canAutoGenerateMipmaps());
    EXPECT_EQ(m.adapterDescription(), "Null adapter");
    // Software vertex processing without shaders, always multithreaded.
    EXPECT_EQ(direct3D().calls().back(), "createDevice adapter=0 type=1 flags=0x26");
    const d3d9::PresentParameters& pp = device().presentParameters();
    EXPECT_EQ(pp.backBufferFormat, d3d9::Format::A8R8G8B8);
    // D24X8 has no stencil bits, which is why the clears in these tests name colour or depth but
    // not stencil.
    EXPECT_EQ(pp.autoDepthStencilFormat, d3d9::Format::D24X8);
    EXPECT_TRUE(pp.enableAutoDepthStencil);
    EXPECT_EQ(pp.presentationInterval, d3d9::PresentInterval::Immediate);
    // With this flag the depth buffer's contents are undefined after a present, so a frame cannot
    // rely on the depth left by the one before.
    EXPECT_EQ(pp.flags, d3d9::PresentFlag::DiscardDepthStencil);
    // Black presented twice, and the creation states stored.
    EXPECT_EQ(device().presentCount(), 2u);
    EXPECT_NE(findCall("clear rects=0 flags=1 color=0xFF000000 z=1 stencil=0"), -1);
    EXPECT_EQ(m.getClearColor(), 0xFF000000u);
    EXPECT_EQ(m.getState(10), 0);
    for (int type = 11; type <= 14; ++type) EXPECT_EQ(m.getState(type), 1) << type;
    // Direct3D's own default culls counter-clockwise faces; the manager's states turn culling off,
    // so both sides of a face are drawn.
    EXPECT_EQ(device().getRenderState(d3d9::RenderState::CullMode), d3d9::Cull::None);
}

TEST_F(SceneManagerTest, APerfHudAdapterIsChosenWithTheReferenceDevice) {
    // Added behind the ordinary adapter, so it has index 1 and is found by its description, not by
    // its place.
    script->adapters.push_back({"perf", "Profiling PerfHUD", 0x1234, 1});
    CapturedOutput out;
    DirectX9SceneManager& m = start();
    EXPECT_EQ(m.adapter(), 1u);
    EXPECT_EQ(m.deviceType(), d3d9::DeviceType::Reference);
    EXPECT_TRUE(out.contains("Adapter = Profiling PerfHUD"));
    EXPECT_TRUE(out.contains("selectedAdapter:1"));
    // Type 2 is the reference device. The flags stay at 0x26, the same as for the ordinary adapter
    // without shaders.
    EXPECT_EQ(direct3D().calls().back(), "createDevice adapter=1 type=2 flags=0x26");
}

TEST_F(SceneManagerTest, HardwareProcessingFallsBackToSoftwareThenFails) {
    // Shader version 2 in both stages makes the manager ask for hardware vertex processing first:
    // 0x40 in the flags where software has 0x20.
    script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = 2;
    // The script holds one failure. The first creation uses it up, and the second, with nothing
    // left in the list, succeeds.
    script->createDeviceResults = {d3d9::Result::NotAvailable};
    ASSERT_TRUE(start().getDevice());
    ASSERT_EQ(direct3D().calls().size(), 2u);
    EXPECT_EQ(direct3D().calls()[0], "createDevice adapter=0 type=1 flags=0x46");
    EXPECT_EQ(direct3D().calls()[1], "createDevice adapter=0 type=1 flags=0x26");
    // With shaders the device cannot make mipmaps itself.
    EXPECT_FALSE(manager->canAutoGenerateMipmaps());

    // Now the software attempt fails as well, so there is nothing left to fall back to.
    script->createDeviceResults = {d3d9::Result::NotAvailable, d3d9::Result::OutOfVideoMemory};
    make();
    // The steps are taken one by one here, so that the answer of onApplicationInit itself can be
    // checked.
    ASSERT_TRUE(manager->createDirect3D());
    CapturedOutput out;
    EXPECT_FALSE(manager->onApplicationInit());
    EXPECT_EQ(manager->getDevice(), nullptr);
    // The error reported is that of the last attempt, out of video memory, and not the
    // NotAvailable of the hardware attempt before it.
    EXPECT_TRUE(
        out.contains("DeviceManager::InitDirectX()::DirectX device creation failed. Error "
                     "(D3DERR_OUTOFVIDEOMEMORY): The device ran out of memory for the resource."));
}

TEST_F(SceneManagerTest, MultisamplingFollowsTheProcessorCount) {
    struct Case {
        int processors;
        std::vector<uint32_t> accepted;
        uint32_t type, quality;
    };
    // The sample count is picked from the processors first and then checked against the device. In
    // the last case 4 is refused, and the manager goes to none instead of trying the 2 that the
    // device does accept.
    const Case cases[] = {
        {1, {2, 4}, 0, 0},  // one processor: none
        {2, {2, 4}, 2, 2},  // two: 2 samples, the best quality
        {8, {2, 4}, 4, 2},  // more: 4 samples
        {8, {2}, 0, 0},     // 4 not supported: none
    };
    // Qualities are numbered from 0, so three levels make 2 the best one. Passing 3 itself would
    // be out of range in Direct3D 9.
    script->multiSampleQualityLevels = 3;
    for (const Case& c : cases) {
        // Both the processor count and the accepted sample counts are set before start(), since
        // the presentation parameters are chosen while the device is created.
        processors = c.processors;
        script->multiSampleCounts = c.accepted;
        CapturedOutput out;
        start();
        EXPECT_EQ(device().presentParameters().multiSampleType, c.type) << c.processors;
        EXPECT_EQ(device().presentParameters().multiSampleQuality, c.quality) << c.processors;
        EXPECT_TRUE(out.contains("Processors = " + std::to_string(c.processors)));
    }
}

// ---------------------------------------------------------------- shaders

TEST_F(SceneManagerTest, ShadersNeedTheCapsAndTheFeatureAfterEveryPresentToo) {
    struct Case {
        uint32_t shaderMajor;
        const char *shader, *csShader;
        bool atCreation, afterFrame;
    };
    const Case cases[] = {
        {2, "X", "X", true, true},   {2, "-", "X", false, true},   // the frame follows CS_SHADER
        {2, "X", "-", true, false},  {1, "X", "X", false, false},  // below 2.0 nothing turns them on
        {0, "X", "X", false, false},                               // nor without shaders: not a frame either
        {3, "", "x", true, true},                                  // empty and lower-case marks are on
    };
    for (const Case& c : cases) {
        // Vertex and pixel versions get the same number, so these cases do not show what happens
        // when the two differ.
        script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = c.shaderMajor;
        setFeatures(c.shader, c.csShader);
        DirectX9SceneManager& m = start();
        EXPECT_EQ(m.areShadersEnabled(), c.atCreation) << c.shaderMajor << c.shader << c.csShader;
        // The flag is worked out again in the course of the frame. With {2, "X", "-"} it is on
        // after creation and off after this call; with {2, "-", "X"} it goes the other way.
        EXPECT_TRUE(m.renderFrame());
        EXPECT_EQ(m.areShadersEnabled(), c.afterFrame) << c.shaderMajor << c.shader << c.csShader;
    }
}

// ---------------------------------------------------------------- frames

TEST_F(SceneManagerTest, AFrameBeginsPreparesFiresEndsAndPresents) {
    DirectX9SceneManager& m = start();
    // A colour unlike the black used at creation lets the searches below tell this frame's clear
    // from the earlier ones.
    m.setClearColor(0xFF123456);
    int frames = 0;
    dm.registerListener(kiln::PlainListenerFn([&] {
                            ++frames;
                            EXPECT_TRUE(device().inScene());
                            // The frame was cleared before the listeners drew.
                            EXPECT_NE(findCall("clear rects=0 flags=1 color=0xFF123456 z=1 stencil=0"), -1);
                        }),
                        kiln::kFrameEvent, false);
    // Drops the calls made during creation, which include clears and presents of their own.
    device().clearCalls();
    EXPECT_TRUE(m.renderFrame());
    EXPECT_EQ(frames, 1);
    // Each search starts where the one before it hit, so the calls are looked for in the order
    // begin, colour clear, depth clear, end, present.
    const int begin = findCall("beginScene");
    const int clear = findCall("clear rects=0 flags=1 color=0xFF123456 z=1 stencil=0", begin);
    // Colour and depth are cleared by separate calls: flag 1 is the target and flag 2 the depth
    // buffer, which is filled with 1, the farthest depth.
    const int depth = findCall("clear rects=0 flags=2 color=0x00000000 z=1 stencil=0", clear);
    const int end = findCall("endScene", depth);
    EXPECT_NE(findCall("present D3D_OK", end), -1);
    // A present that succeeds must not enter the lost-device wait, whose turns each sleep.
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(SceneManagerTest, ALostDeviceIsWaitedForAndReset) {
    // Records just the release and the rebuild of the targets. The other operations answer null or
    // false, as this test does not switch targets.
    struct Registry : kiln::RenderTargetRegistry {
        std::vector<std::string>* log;
        void releaseAll() override { log->push_back("release targets"); }
        void recreateAll() override { log->push_back("recreate targets"); }
        bool isRenderTarget(kiln::Texture*) override { return false; }
        std::unique_ptr<kiln::RenderSurface> getRenderTarget(d3d9::Device&) override { return nullptr; }
        std::unique_ptr<kiln::RenderSurface> getDepthStencilSurface(d3d9::Device&) override { return nullptr; }
        std::unique_ptr<kiln::RenderSurface> getTextureSurface(d3d9::Device&, kiln::Texture*) override {
            return nullptr;
        }
        std::unique_ptr<kiln::RenderSurface> createDepthStencilFor(d3d9::Device&, kiln::Texture*) override {
            return nullptr;
        }
        bool setRenderTarget(d3d9::Device&, kiln::RenderSurface*) override { return false; }
        bool setDepthStencilSurface(d3d9::Device&, kiln::RenderSurface*) override { return false; }
        bool stretchRect(d3d9::Device&, kiln::RenderSurface*, kiln::RenderSurface*) override { return false; }
    };
    std::vector<std::string> log;
    Registry registry;
    // Set before the registry is handed to the hooks, because releaseAll and recreateAll write
    // through this pointer without checking it.
    registry.log = &log;
    kiln::SceneManagerHooks& hooks = kiln::sceneManagerHooks();
    hooks.renderTargets = &registry;
    hooks.invalidateGraphicObjects = [&] { log.push_back("invalidate"); };
    hooks.reloadScreens = [&] { log.push_back("reload"); };

    DirectX9SceneManager& m = start();
    // A single lost present starts the wait; presents after it succeed again.
    script->presentResults = {d3d9::Result::DeviceLost};
    // The turns of the wait see these in order: still lost, a driver error that is logged and
    // waited out, and then ready for a reset, which the third turn carries out.
    script->cooperativeLevels = {d3d9::Result::DeviceLost, d3d9::Result::DriverInternalError,
                                 d3d9::Result::DeviceNotReset, d3d9::Result::Ok};
    device().clearCalls();
    CapturedOutput out;
    // The frame still answers true, because the device was recovered before renderFrame returned.
    EXPECT_TRUE(m.renderFrame());
    // Three 500 ms turns; messages handled on entry and while lost.
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{500, 500, 500}));
    EXPECT_EQ(drains, 2);
    EXPECT_TRUE(out.contains("[FATAL_ERROR] Driver error while device reset"));
    // Direct3D 9 refuses a reset while default-pool resources such as render targets are held, so
    // they are released first. Screens are reloaded last, once the targets exist again and the old
    // graphic objects are invalidated.
    EXPECT_EQ(log, (std::vector<std::string>{"release targets", "recreate targets", "invalidate", "reload"}));
    // Reset with the window size the device manager chose, then the default states again.
    const int reset = findCall("reset 1024x768 windowed=1 D3D_OK");
    // An assertion that stops the test, since the next search starts from this index and would
    // mean nothing at -1.
    ASSERT_NE(reset, -1);
    // A reset loses the device's render states, so the defaults have to be set again after it and
    // not before.
    EXPECT_NE(findCall("setRenderState ZEnable 1", reset), -1);
    EXPECT_EQ(device().getRenderState(d3d9::RenderState::CullMode), d3d9::Cull::None);
}

TEST_F(SceneManagerTest, TheWaitEndsWhenTheDeviceAnswersOkOrAfterItsTurns) {
    DirectX9SceneManager& m = start();
    script->presentResults = {d3d9::Result::DeviceLost};
    // The device recovers by itself. The wait sleeps before it asks, hence one sleep, and an Ok
    // answer ends it without a reset.
    script->cooperativeLevels = {d3d9::Result::Ok};
    device().clearCalls();
    EXPECT_TRUE(m.renderFrame());
    EXPECT_EQ(sleeps.size(), 1u);
    // rfind with position 0 matches at the start of the string alone, so this counts the calls
    // that begin with "reset".
    EXPECT_EQ(std::count_if(device().calls().begin(), device().calls().end(),
                            [](const std::string& c) { return c.rfind("reset", 0) == 0; }),
              0);

    // The fixture's list of sleeps keeps growing from frame to frame, so it is emptied before the
    // next count.
    sleeps.clear();
    script->presentResults = {d3d9::Result::DeviceLost};
    script->cooperativeLevels.assign(100, d3d9::Result::DeviceLost);
    // A device that stays lost does not block for ever: after kLostDeviceWaits turns the frame
    // gives up and answers false.
    EXPECT_FALSE(m.renderFrame());
    EXPECT_EQ(sleeps.size(), static_cast<size_t>(DirectX9SceneManager::kLostDeviceWaits));

    // A reset that fails leaves the rebuilds for the reset that works.
    sleeps.clear();
    int reloads = 0;
    kiln::sceneManagerHooks().reloadScreens = [&] { ++reloads; };
    script->presentResults = {d3d9::Result::DeviceLost};
    // Assigning a new list also throws away the DeviceLost answers that the previous part did not
    // use.
    script->cooperativeLevels = {d3d9::Result::DeviceNotReset, d3d9::Result::DeviceNotReset,
                                 d3d9::Result::DeviceNotReset, d3d9::Result::Ok};
    // The first reset fails and the second works, which takes two turns and so two sleeps. The
    // reload runs once, after the success.
    script->resetResults = {d3d9::Result::DeviceLost};
    CapturedOutput out;
    EXPECT_TRUE(m.renderFrame());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(sleeps.size(), 2u);
    // A failed reset is logged with its Direct3D error name and the wait goes on.
    EXPECT_TRUE(out.contains("DirectX9SceneManager::resetDevice() Reset failed. Error (D3DERR_DEVICELOST)"));
}

TEST_F(SceneManagerTest, AResetWithoutAWindowedFitGoesFullscreen) {
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");  // the player is told in a message box
    DirectX9SceneManager& m = start();
    // Changed after start(), so the device is still created in a window from the fixture's usual
    // modes, and resetDevice is the first to meet a list without a fit.
    modes = {{1920, 1080}};  // as large as the screen: no window fits
    CapturedOutput out;
    m.resetDevice();
    EXPECT_TRUE(dm.isFullscreen());
    EXPECT_FALSE(device().presentParameters().windowed);
    // The back buffer keeps its 800x600; what changes is the windowed flag.
    EXPECT_NE(findCall("reset 800x600 windowed=0 D3D_OK"), -1);
}

// ---------------------------------------------------------------- render targets

// Surfaces named for the log.
struct NamedSurface : kiln::RenderSurface {
    // The surface keeps a pointer to the log and writes to it when destroyed, so the log must
    // outlive the surface.
    explicit NamedSurface(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
    ~NamedSurface() override { log->push_back("release " + name); }
    std::string name;
    std::vector<std::string>* log;
};

// Stands in for the real targets by keeping names: the current target and depth are strings, and
// setting a surface copies its name into them. The log then shows the order of switches, copies
// and releases.
class FakeTargets : public kiln::RenderTargetRegistry {
public:
    std::vector<std::string> log;
    // The one texture that counts as a render target; it is compared by address and not followed.
    kiln::Texture* renderTarget = nullptr;
    std::string current = "backbuffer";
    std::string currentDepth = "depth";
    // Turned off, all the getters return null, which plays a device that cannot hand out surfaces.
    bool surfacesAvailable = true;

    // The cast is unchecked. It holds because the surfaces in this test are made by surface()
    // below, and the argument must not be null.
    static const std::string& nameOf(kiln::RenderSurface* s) { return static_cast<NamedSurface*>(s)->name; }
    // Makes a new object at each call and gives it to the caller, so two surfaces may share a name
    // and each logs its own release.
    std::unique_ptr<kiln::RenderSurface> surface(const std::string& name) {
        if (!surfacesAvailable) return nullptr;
        return std::make_unique<NamedSurface>(name, &log);
    }

    void releaseAll() override {}
    void recreateAll() override {}
    bool isRenderTarget(kiln::Texture* texture) override { return texture == renderTarget; }
    std::unique_ptr<kiln::RenderSurface> getRenderTarget(d3d9::Device&) override { return surface(current); }
    std::unique_ptr<kiln::RenderSurface> getDepthStencilSurface(d3d9::Device&) override {
        return surface(currentDepth);
    }
    std::unique_ptr<kiln::RenderSurface> getTextureSurface(d3d9::Device&, kiln::Texture*) override {
        return surface("texture");
    }
    std::unique_ptr<kiln::RenderSurface> createDepthStencilFor(d3d9::Device&, kiln::Texture*) override {
        return surface("texture depth");
    }
    bool setRenderTarget(d3d9::Device&, kiln::RenderSurface* s) override {
        // A null surface is refused before its name is read, and neither the current target nor
        // the log changes.
        if (!s) return false;
        current = nameOf(s);
        log.push_back("target " + current);
        return true;
    }
    bool setDepthStencilSurface(d3d9::Device&, kiln::RenderSurface* s) override {
        currentDepth = nameOf(s);
        log.push_back("depth " + currentDepth);
        return true;
    }
    bool stretchRect(d3d9::Device&, kiln::RenderSurface* from, kiln::RenderSurface* to) override {
        log.push_back("stretch " + nameOf(from) + " -> " + nameOf(to));
        return true;
    }
};

TEST_F(SceneManagerTest, RenderTargetsSwitchAndReturnToWhatWasCurrent) {
    // Surfaces write to targets.log as they are destroyed, so the manager has to let go of those
    // it holds before the test ends and this object disappears.
    FakeTargets targets;
    kiln::sceneManagerHooks().renderTargets = &targets;
    // Invented addresses are enough, as the fake compares textures and does not read them.
    auto* ordinary = reinterpret_cast<kiln::Texture*>(0x10);
    auto* target = reinterpret_cast<kiln::Texture*>(0x20);
    targets.renderTarget = target;
    DirectX9SceneManager& m = start();

    m.setRenderTarget(ordinary);
    // Not even a release is logged, so no surface was fetched and dropped for a texture that is
    // not a render target.
    EXPECT_TRUE(targets.log.empty());

    // The target and the depth buffer are switched together; the texture gets a depth surface of
    // its own.
    m.setRenderTarget(target);
    EXPECT_EQ(targets.current, "texture");
    EXPECT_EQ(targets.currentDepth, "texture depth");
    // A second switch without going back saves the first target as the previous one...
    m.setRenderTarget(target);
    // Emptied after the second switch, so the four releases counted below belong to
    // resetRenderTarget alone.
    targets.log.clear();
    m.resetRenderTarget();
    // ...so going back returns to it, not to the back buffer; every held surface goes.
    EXPECT_EQ(targets.current, "texture");
    EXPECT_EQ(targets.currentDepth, "texture depth");
    EXPECT_EQ(std::count_if(targets.log.begin(), targets.log.end(),
                            [](const std::string& l) { return l.rfind("release", 0) == 0; }),
              4);

    // Put back by hand, because the nested switch above left the texture as the current target.
    targets.current = "backbuffer";
    targets.log.clear();
    m.copyBackBuffer(target);
    // The log shows the copy first and then both surfaces released, so copyBackBuffer holds
    // nothing after it returns.
    EXPECT_EQ(targets.log,
              (std::vector<std::string>{"stretch backbuffer -> texture", "release backbuffer", "release texture"}));
    targets.log.clear();
    EXPECT_TRUE(m.restoreBackBuffer(target));
    // The copy runs the other way, from the texture to the current target, while the two surfaces
    // are released in the same order as before.
    EXPECT_EQ(targets.log,
              (std::vector<std::string>{"stretch texture -> backbuffer", "release backbuffer", "release texture"}));

    // From here on no surface can be had, neither for the current target nor for the texture.
    targets.surfacesAvailable = false;
    CapturedOutput out;
    // One call logs three failures: the previous target cannot be saved, the texture has no
    // surface, and the fake answers false to the null it is given. The first failure therefore
    // does not end the switch early.
    m.setRenderTarget(target);
    EXPECT_TRUE(out.contains("DirectX9SceneManager::setRenderTarget() could not get previous render target."));
    EXPECT_TRUE(out.contains("DirectX9SceneManager::setRenderTarget() Could not get get top level surface."));
    EXPECT_TRUE(out.contains("DirectX9SceneManager::setRenderTarget() Could not set render target."));
}

// ---------------------------------------------------------------- host

TEST_F(SceneManagerTest, TheHostMakesItTheCurrentRendererOnceTheDeviceExists) {
    kiln::SceneManagerPlatform platform;
    // The argument is ignored and an object is returned at the first request, so the host reports
    // an extended device.
    platform.createDirect3D = [this](bool) { return std::make_unique<d3d9::NullDirect3D>(script); };
    platform.processorCount = [] { return 1; };
    {
        kiln::SceneManagerHost host(dm, platform, false);
        EXPECT_FALSE(host.needsOpenGLWindow());
        ASSERT_TRUE(host.createDirect3D());
        EXPECT_TRUE(host.isDeviceEx());
        // The Direct3D object alone is not enough: there is no device to draw with yet, so the
        // renderer is not published until onApplicationInit succeeds.
        EXPECT_EQ(kiln::currentRenderer(), nullptr);
        ASSERT_TRUE(host.onApplicationInit());
        EXPECT_EQ(kiln::currentRenderer(), host.getRenderer());
        EXPECT_NE(host.getRenderer()->getDevice(), nullptr);
    }
    // The inner block has destroyed the host. Its renderer went with it, so the global pointer
    // must be null again or later draws would reach a dead object.
    EXPECT_EQ(kiln::currentRenderer(), nullptr);
}

}  // namespace
