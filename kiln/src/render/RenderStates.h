#pragma once
// The renderer's render-state vocabulary (setState types 10 to 27) on a d3d9
// device, with the values kept for getState, the default states a new or
// reset device gets, and the other small state setters of the renderer.
// The Direct3D 9 scene manager holds one and forwards to it.

#include <cstdint>

#include "platform/d3d9/Device.h"

namespace kiln {

// setState types.
enum RenderStateType : int {
    kStateBlendMode = 10,       // 1 alpha, 2 additive, 3 reverse-subtract alpha, other: off
    kStateDepthTest = 11,       // 1: on, comparison less
    kStateDepthWrite = 12,      // 1: on
    kStateTexturing = 13,       // stored only; textures bind nothing unless it is 1
    kStateLighting = 14,        // 1: on (ambient white), else off (ambient black)
    kStateFog = 15,             // 1: exponential fog on
    kStateBlendOperation = 16,  // device blend operation, passed through
    kStateDepthBias = 17,       // float bits
    kStateSlopeScaledDepthBias = 18,
    kStateStage0Combine = 19,   // 1: texture × diffuse, else stage 0 off; stage 1 off
    kStateMaterialSource = 20,  // 1: material colours, else the vertex colour
    kStateCulling = 21,         // 1: none, else clockwise (unless locked)
    kStateCullingLock = 22,     // 1: no culling, and state 21 ignored
    kStateAlphaReference = 23,  // non-zero: test alpha greater than it
    kStateTwoStageA = 24,       // 1: texture, then × second texture
    kStateTwoStageB = 25,       // as A, stage 0 alpha from diffuse
    kStateTwoStageC = 26,       // as A, stage 1 alpha off
    kStateTextureFactor = 27,   // non-zero (fixed function): texture + factor
};

class RenderStates {
public:
    explicit RenderStates(d3d9::Device* device = nullptr) : device_(device) {}

    void setDevice(d3d9::Device* device) { device_ = device; }
    // State 27 adds the texture factor only while shaders are off.
    void setShadersEnabled(bool enabled) { shadersEnabled_ = enabled; }

    // Types below 10 or above 27 are ignored.
    void setState(int type, int value);
    // Stored value of types 10 to 15; others log a warning and answer 0.
    int getState(int type) const;

    // The states a device gets after creation and after every reset.
    void applyDefaults();
    // The stored values right after creation: 11 to 14 are 1, 10 is 0.
    void recordCreationStates();

    // Colours packed 0xAABBGGRR.
    void setMaterialColors(uint32_t ambient, uint32_t diffuse, uint32_t specular, uint32_t emissive, float power);
    // 0 wrap, 1 clamp on U, V and W; other modes: nothing.
    void setTextureAddressMode(int stage, int mode);
    // Fog colour, linear per-pixel mode, start and end; fog stays as it is.
    void setLinearFog(float start, float end, uint32_t color);

private:
    void render(d3d9::RenderState state, uint32_t value);
    void stage(uint32_t stage, d3d9::StageState state, uint32_t value);
    void stagesOff(uint32_t stage);
    void twoStages(int value, bool stage0AlphaFromDiffuse, bool stage1AlphaOff);

    d3d9::Device* device_;
    bool shadersEnabled_ = false;
    int stored_[6] = {};  // types 10 to 15
    int cullingLock_ = 0;
};

}  // namespace kiln
