// The scene manager on the GL device, driven by the device manager's main
// loop on a real window: a frame listener draws a quad in pixel space and
// reads the back buffer, and a reset between frames changes nothing of what
// the frames show.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderTechnique.h"
#include "tests/support/TestSupport.h"

namespace {

// Flat vertex colours: no lighting, depth test or culling.
class FlatTechnique : public kiln::RenderTechnique {
public:
    void begin(const kiln::DrawAttributes&, const kiln::Material&) override {
        kiln::Renderer* r = kiln::currentRenderer();
        r->setState(kiln::kStateLighting, 0);
        r->setState(kiln::kStateDepthTest, 0);
        r->setState(kiln::kStateCulling, 1);
        r->setState(kiln::kStateBlendMode, 0);
    }
    void end(const kiln::DrawAttributes&, const kiln::Material&) override {}
};

// Resets the device after the third frame, between two turns of the loop.
class ResettingSound : public kiln::ISoundHost {
public:
    explicit ResettingSound(kiln::DeviceManager& dm) : dm_(dm) {}
    bool isInitialized() const override { return true; }
    void frameUpdate() override {
        if (++turns_ == 3) dm_.getRendererHost()->resetDevice();
    }
    void pauseAll() override {}
    void resumeAll() override {}

private:
    kiln::DeviceManager& dm_;
    int turns_ = 0;
};

TEST(SceneManagerOnGl, FramesDrawThroughTheLoopAndSurviveAReset) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    constexpr int kWidth = 1280, kHeight = 720;  // a display mode the device manager keeps
    constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

    int reloads = 0;
    kiln::sceneManagerHooks().reloadScreens = [&] { ++reloads; };
    kiln::DeviceManager dm;
    kiln::DeviceManagerHooks hooks;
    hooks.displayModes = [] { return std::vector<win32::DisplayMode>{{kWidth, kHeight}}; };
    dm.setHooks(hooks);
    dm.useSoundHost(std::make_unique<ResettingSound>(dm));
    dm.setWindowSize(kWidth, kHeight);

    FlatTechnique technique;
    dm.registerListener(kiln::PlainListenerFn([&] {
                            dm.getRenderer()->setClearColor(kBlue);
                            dm.getRenderer()->setTechnique(&technique);
                        }),
                        kiln::kAppInitEvent, false);

    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    const Vertex quad[4] = {{100, 100, 0, kRed}, {300, 100, 0, kRed}, {300, 200, 0, kRed}, {100, 200, 0, kRed}};
    kiln::DrawAttributes attributes;
    attributes[kiln::kAttrVertexColor].value = 1;
    attributes[kiln::kAttrPosition].value = 1;
    kiln::Material material;
    material.reset();
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    struct Seen {
        uint32_t inside, outside;
        d3d9::Viewport viewport;
    };
    std::vector<Seen> frames;
    dm.registerListener(
        kiln::PlainListenerFn([&] {
            kiln::Renderer* r = dm.getRenderer();
            r->setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
            kiln::drawIndexedQuads(&attributes, 2, &identity, quad, sizeof(Vertex), 4, kiln::getQuadIndexData(), 6,
                                   &material);
            Seen seen{};
            d3d9::Device* device = r->getDevice();
            EXPECT_EQ(device->readRenderTarget(d3d9::Rect{200, 150, 201, 151}, &seen.inside), d3d9::Result::Ok);
            EXPECT_EQ(device->readRenderTarget(d3d9::Rect{20, 20, 21, 21}, &seen.outside), d3d9::Result::Ok);
            seen.viewport = device->getViewport();
            frames.push_back(seen);
            if (frames.size() == 6) dm.quit();
        }),
        kiln::kFrameEvent, false);

    testsupport::CapturedOutput out;
    const bool started = dm.Init();
    const std::string log = out.text();
    ASSERT_TRUE(started) << log;
    EXPECT_NE(log.find("Init Direct3DCreate9Ex..."), std::string::npos);
    EXPECT_EQ(log.find("Adapter = \n"), std::string::npos) << log;  // the GL renderer's name
    EXPECT_NE(log.find("DeviceManager::InitDirectX() d3dpp.MultiSampleType:0"), std::string::npos);
    // The device runs shader model 3.0: hardware vertex processing (0x42),
    // and the renderer leaves no mipmap levels to the device.
    for (const char* line : {"PixelShaderVersion:3.0", "VertexShaderVersion:3.0", "TextureCaps CANAUTOGENMIPMAP:false",
                             "DeviceManager::InitDirectX() selectedAdapter:0  processing:66 "})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(reloads, 1);  // one reset, after the third frame
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].inside & 0xFFFFFF, kRed & 0xFFFFFF) << "frame " << i;
        EXPECT_EQ(frames[i].outside & 0xFFFFFF, kBlue & 0xFFFFFF) << "frame " << i;
        EXPECT_EQ(frames[i].viewport.width, static_cast<uint32_t>(kWidth)) << "frame " << i;
        EXPECT_EQ(frames[i].viewport.height, static_cast<uint32_t>(kHeight)) << "frame " << i;
    }
    auto* host = static_cast<kiln::SceneManagerHost*>(dm.getRendererHost());
    EXPECT_TRUE(host->isDeviceEx());
    EXPECT_FALSE(host->sceneManager().adapterDescription().empty());
    // No feature table here: every feature is on, the shaders too.
    EXPECT_TRUE(host->sceneManager().areShadersEnabled());
    kiln::sceneManagerHooks() = kiln::SceneManagerHooks{};
}

}  // namespace
