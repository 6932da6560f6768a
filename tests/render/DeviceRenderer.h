#pragma once
// A renderer over a d3d9 device for the tests of textures, shader programs
// and techniques (and the fuzz target and benchmark that need a device): the
// render states go through RenderStates as the scene manager's do, the
// capability answers are fields a test sets, and every setState and
// setMaterialColors call is noted. It installs itself as the current
// renderer for its lifetime.
//
// Header-only and free of GoogleTest, so that fuzz/ and bench/ can use it.

#include <memory>
#include <utility>
#include <vector>

#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"
#include "platform/d3d9/NullDevice.h"

namespace rendertest {

class DeviceRenderer : public kiln::Renderer {
public:
    // On a null device made from the script (shader versions in the script's
    // caps make the device take shader byte code).
    explicit DeviceRenderer(std::shared_ptr<d3d9::NullScript> script = std::make_shared<d3d9::NullScript>(),
                            int32_t renderKind = kiln::kRenderKindDirect3D9)
        : Renderer(nullptr, renderKind), script_(std::move(script)) {
        // A plain device takes both pool rules (the extended one refuses the managed pool).
        script_->extended = false;
        d3d9::NullDirect3D d3d(script_);
        d3d9::PresentParameters pp;
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = d3d9::Format::D24X8;
        std::unique_ptr<d3d9::Device> device;
        d3d.createDevice(0, d3d9::DeviceType::Hardware, nullptr, 0, pp, &device);
        owned_ = std::move(device);
        start(owned_.get());
    }
    // On a device made elsewhere (not owned; it must outlive the renderer's use).
    explicit DeviceRenderer(d3d9::Device* device) : Renderer(nullptr, kiln::kRenderKindDirect3D9) { start(device); }
    ~DeviceRenderer() override {
        if (kiln::currentRenderer() == this) kiln::setCurrentRenderer(nullptr);
    }

    d3d9::NullDevice* nullDevice() { return static_cast<d3d9::NullDevice*>(owned_.get()); }
    d3d9::NullScript* script() { return script_.get(); }

    // Answers a test may change.
    bool deviceEx = false;
    bool autoMipmaps = false;
    bool shadersEnabled = false;
    int maxTextureWidth = 4096, maxTextureHeight = 4096;

    struct StateCall {
        int type, value;
        bool operator==(const StateCall&) const = default;
    };
    std::vector<StateCall> stateCalls;
    struct MaterialColors {
        uint32_t ambient, diffuse, specular, emissive;
        float power;
    };
    std::vector<MaterialColors> materialColors;

    d3d9::Device* getDevice() override { return device_; }
    void clear() override {}
    void prepareFrame() override {}
    void clearBuffers() override {}
    void clearDepth() override {}
    void setOrtho(int, int, float, float) override { setOrthoFlag(true); }
    void setOrthoScaled(int, int, float, float, float) override { setOrthoFlag(true); }
    void applyCamera() override { setOrthoFlag(false); }
    void present() override {}
    void setRenderTarget(kiln::Texture*) override {}
    void resetRenderTarget() override {}
    void copyBackBuffer(kiln::Texture*) override {}
    bool onApplicationInit() override { return true; }
    void releaseDevice() override {}
    bool renderFrame() override { return true; }
    bool createDirect3D() override { return true; }
    void resetDevice() override {}
    bool canAutoGenerateMipmaps() override { return autoMipmaps; }
    bool isDeviceEx() override { return deviceEx; }
    bool areShadersEnabled() override { return shadersEnabled; }
    bool isPow2Only() override { return false; }
    void getMaxTextureSize(int* w, int* h) override {
        *w = maxTextureWidth;
        *h = maxTextureHeight;
    }
    kiln::ViewportSize getViewport() override { return {}; }
    void setLinearFog(float start, float end, uint32_t color) override { states_.setLinearFog(start, end, color); }
    void setState(int type, int value) override {
        stateCalls.push_back({type, value});
        states_.setState(type, value);
    }
    int getState(int type) override { return states_.getState(type); }
    void setTextureAddressMode(int stage, int mode) override { states_.setTextureAddressMode(stage, mode); }
    void setMaterialColors(uint32_t a, uint32_t d, uint32_t s, uint32_t e, float p) override {
        materialColors.push_back({a, d, s, e, p});
        states_.setMaterialColors(a, d, s, e, p);
    }
    void getTransform(int kind, kiln::Matrix4* out) override {
        const d3d9::TransformState state = kind == kiln::kTransformProjection ? d3d9::TransformState::Projection
                                           : kind == kiln::kTransformView     ? d3d9::TransformState::View
                                                                              : d3d9::TransformState::World;
        if (device_ && out) *out = kiln::Matrix4::fromDevice(device_->getTransform(state));
    }
    void pushMatrix() override {}
    void popMatrix() override {}
    void translate(float, float, float) override {}
    void rotate(float, float, float, float) override {}
    void loadIdentity() override {}
    void scale(float, float, float) override {}
    void SetMatrix(int, const kiln::Matrix4*) override {}
    void MultiplyMatrix(int, const kiln::Matrix4*) override {}
    void setupLights(kiln::Lights*) override {}
    void setupCamera(kiln::Camera*) override {}
    bool createVertexBuffer(uint32_t, uint32_t, uint32_t, int, std::unique_ptr<d3d9::VertexBuffer>*) override {
        return false;
    }
    bool createIndexBuffer(uint32_t, uint32_t, int, int, std::unique_ptr<d3d9::IndexBuffer>*) override { return false; }
    kiln::Vector3 projectPoint(const kiln::Vector3& p) override { return p; }
    void drawBillboard(const kiln::Vector3&, const kiln::Matrix4*, float) override {}
    void drawQuad(float, float) override {}
    void drawBox(float, float, float, kiln::Texture*) override {}
    void drawUserPrimitives(const kiln::Matrix4*, const kiln::DrawAttributes*, const kiln::Material*, int, const void*,
                            int, int, const void*, bool, int) override {}
    void drawGeometry(const kiln::Matrix4*, const kiln::DrawAttributes*, const kiln::Material*, kiln::Geometry*,
                      int) override {}
    float gpuTest(const std::function<void(float, float)>&) override { return 0; }
    float cpuTest() override { return 0; }
    float ramTest() override { return 0; }

private:
    void start(d3d9::Device* device) {
        device_ = device;
        states_.setDevice(device);
        states_.applyDefaults();
        states_.recordCreationStates();
        kiln::setCurrentRenderer(this);
    }

    std::shared_ptr<d3d9::NullScript> script_;
    std::unique_ptr<d3d9::Device> owned_;
    d3d9::Device* device_ = nullptr;
    kiln::RenderStates states_;
};

}  // namespace rendertest
