#pragma once
// A renderer over a d3d9 device for the tests of textures, shader programs
// and techniques (and the fuzz target and benchmark that need a device): the
// render states go through RenderStates as the scene manager's do, the
// capability answers are fields a test sets, and every setState and
// setMaterialColors call is noted. The other operations are the fake's. It installs itself as the current
// renderer for its lifetime.
//
// Header-only and free of GoogleTest, so that fuzz/ and bench/ can use it.

#include <memory>
#include <utility>
#include <vector>

#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"
#include "platform/d3d9/NullDevice.h"
#include "tests/kiln/src/render/FakeRenderer.h"

namespace rendertest {

class DeviceRenderer : public FakeRenderer {
public:
    // On a null device made from the script (shader versions in the script's
    // caps make the device take shader byte code).
    explicit DeviceRenderer(std::shared_ptr<d3d9::NullScript> script = std::make_shared<d3d9::NullScript>(),
                            int32_t renderKind = kiln::kRenderKindDirect3D9)
        : FakeRenderer(renderKind), script_(std::move(script)) {
        // A plain device takes both pool rules (the extended one refuses the managed pool).
        script_->extended = false;
        d3d9::NullDirect3D d3d(script_);
        d3d9::PresentParameters pp;
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = d3d9::Format::D24X8;
        std::unique_ptr<d3d9::Device> device;
        // A script that refuses the device leaves none: the renderer then runs without one.
        static_cast<void>(d3d.createDevice(0, d3d9::DeviceType::Hardware, nullptr, 0, pp, &device));
        owned_ = std::move(device);
        start(owned_.get());
    }
    // On a device made elsewhere (not owned; it must outlive the renderer's use).
    explicit DeviceRenderer(d3d9::Device* device) : FakeRenderer(kiln::kRenderKindDirect3D9) { start(device); }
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

    d3d9::Device* getDevice() override { return device_; }
    bool canAutoGenerateMipmaps() override { return autoMipmaps; }
    bool isDeviceEx() override { return deviceEx; }
    bool areShadersEnabled() override { return shadersEnabled; }
    void getMaxTextureSize(int* w, int* h) override {
        *w = maxTextureWidth;
        *h = maxTextureHeight;
    }
    void setLinearFog(float start, float end, uint32_t color) override { states_.setLinearFog(start, end, color); }
    void setState(int type, int value) override {
        stateCalls.push_back({type, value});
        states_.setState(type, value);
    }
    int getState(int type) override { return states_.getState(type); }
    void setTextureAddressMode(int stage, int mode) override { states_.setTextureAddressMode(stage, mode); }
    void setMaterialColors(uint32_t a, uint32_t d, uint32_t s, uint32_t e, float p) override {
        FakeRenderer::setMaterialColors(a, d, s, e, p);
        states_.setMaterialColors(a, d, s, e, p);
    }
    void getTransform(int kind, kiln::Matrix4* out) override {
        const d3d9::TransformState state = kind == kiln::kTransformProjection ? d3d9::TransformState::Projection
                                           : kind == kiln::kTransformView     ? d3d9::TransformState::View
                                                                              : d3d9::TransformState::World;
        if (device_ && out) *out = kiln::Matrix4::fromDevice(device_->getTransform(state));
    }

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
