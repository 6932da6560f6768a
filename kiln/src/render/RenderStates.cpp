/*
 * Translates the engine's numbered states into Direct3D 9 render, texture-stage and sampler
 * settings. setState() remembers the lower-numbered types for getState() and then sends the
 * matching device settings through render() and stage(). Both skip the call without a device,
 * while the remembered values still change. The culling lock and the shader flag alter what some
 * cases send. Values are not compared with earlier ones, so repeating a state sends its settings
 * again.
 */
#include "kiln/src/render/RenderStates.h"

#include "kiln/src/app/Log.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/Material.h"

namespace kiln {

using d3d9::RenderState;
using d3d9::StageState;
namespace Op = d3d9::TextureOp;
namespace Arg = d3d9::TextureArg;

void RenderStates::render(RenderState state, uint32_t value) {
    if (device_) deviceOk(device_->setRenderState(state, value), "setRenderState");
}

void RenderStates::stage(uint32_t s, StageState state, uint32_t value) {
    if (device_) deviceOk(device_->setTextureStageState(s, state, value), "setTextureStageState");
}

void RenderStates::stagesOff(uint32_t s) {
    // In Direct3D 9 a disabled colour operation also ends the chain, so the stages after this one
    // have no effect either.
    stage(s, StageState::ColorOp, Op::Disable);
    stage(s, StageState::AlphaOp, Op::Disable);
}

// Stage 0 shows the texture, stage 1 multiplies in the second texture.
void RenderStates::twoStages(int value, bool stage0AlphaFromDiffuse, bool stage1AlphaOff) {
    if (value != 1) {
        stagesOff(0);
        stagesOff(1);
        return;
    }
    stage(0, StageState::ColorOp, Op::SelectArg1);
    stage(0, StageState::ColorArg1, Arg::Texture);
    stage(0, StageState::AlphaOp, Op::SelectArg1);
    stage(0, StageState::AlphaArg1, stage0AlphaFromDiffuse ? Arg::Diffuse : Arg::Texture);
    stage(1, StageState::ColorOp, Op::Modulate);
    stage(1, StageState::ColorArg1, Arg::Texture);
    // Current is the result of stage 0: a first texture of 0.8 and a second of 0.5 give 0.4.
    stage(1, StageState::ColorArg2, Arg::Current);
    if (stage1AlphaOff) {
        stage(1, StageState::AlphaOp, Op::Disable);
    } else {
        stage(1, StageState::AlphaOp, Op::Modulate);
        stage(1, StageState::AlphaArg1, Arg::Texture);
        stage(1, StageState::AlphaArg2, Arg::Current);
    }
}

void RenderStates::setState(int type, int value) {
    if (type < kStateBlendMode || type > kStateTextureFactor) return;
    // The value is kept as given, even if the switch treats it as off: blend mode 7 disables
    // blending, yet getState() answers 7. Types above kStateFog are not remembered.
    if (type <= kStateFog) stored_[type - kStateBlendMode] = value;
    const auto v = static_cast<uint32_t>(value);
    switch (type) {
        case kStateBlendMode:
            // With source 0.4, alpha 0.5 and destination 0.6, mode 1 blends to 0.2 + 0.3 = 0.5,
            // mode 2 adds to 0.2 + 0.6 = 0.8, and mode 3 subtracts the source, 0.3 - 0.2 = 0.1.
            if (value >= 1 && value <= 3) {
                render(RenderState::AlphaBlendEnable, 1);
                render(RenderState::SrcBlend, d3d9::Blend::SrcAlpha);
                render(RenderState::DestBlend, value == 2 ? d3d9::Blend::One : d3d9::Blend::InvSrcAlpha);
                render(RenderState::BlendOp, value == 3 ? d3d9::BlendOp::RevSubtract : d3d9::BlendOp::Add);
            } else {
                render(RenderState::AlphaBlendEnable, 0);
            }
            break;
        case kStateDepthTest:
            if (value == 1) {
                render(RenderState::ZEnable, d3d9::ZBuffer::True);
                // Less rejects equal depth, so drawing the same geometry a second time changes
                // nothing while this test is on.
                render(RenderState::ZFunc, d3d9::Cmp::Less);
            } else {
                render(RenderState::ZEnable, d3d9::ZBuffer::False);
            }
            break;
        case kStateDepthWrite:
            render(RenderState::ZWriteEnable, value == 1 ? 1 : 0);
            break;
        case kStateTexturing:
            // Remembered for getState() but not sent to the device.
            break;
        case kStateLighting:
            render(RenderState::Lighting, value == 1 ? 1 : 0);
            render(RenderState::Ambient, value == 1 ? 0xFFFFFFFFu : 0xFF000000u);
            render(RenderState::ShadeMode, d3d9::Shade::Phong);
            break;
        case kStateFog:
            if (value == 1) {
                render(RenderState::FogEnable, 1);
                render(RenderState::FogColor, 0xFFAFD8FFu);
                render(RenderState::FogTableMode, d3d9::Fog::Exp);
                // Float states travel as their bit pattern in a 32-bit word. Exponential fog
                // leaves e^(-distance × density) of the colour, so about 37% at distance 10000.
                render(RenderState::FogDensity, d3d9::floatBits(0.0001f));
            } else {
                render(RenderState::FogEnable, 0);
            }
            break;
        case kStateBlendOperation:
            // Writes the same device state as kStateBlendMode, so the next blend mode from 1 to 3
            // replaces it.
            render(RenderState::BlendOp, v);
            break;
        case kStateDepthBias:
            // The device reads this word as a float, and so it does the slope scale below; the
            // caller must pass the float's bits in the int, not a converted number.
            render(RenderState::DepthBias, v);
            break;
        case kStateSlopeScaledDepthBias:
            render(RenderState::SlopeScaleDepthBias, v);
            break;
        case kStateStage0Combine:
            stage(0, StageState::ColorArg1, Arg::Texture);
            if (value == 1) {
                stage(0, StageState::ColorOp, Op::Modulate);
                stage(0, StageState::ColorArg2, Arg::Diffuse);
                stage(0, StageState::AlphaOp, Op::Modulate);
                stage(0, StageState::AlphaArg1, Arg::Texture);
                stage(0, StageState::AlphaArg2, Arg::Diffuse);
            } else {
                stagesOff(0);
                stage(0, StageState::ColorArg2, Arg::Current);
            }
            // Done for either value, so that a second stage left on by one of the two-stage states
            // doesn't keep multiplying.
            stagesOff(1);
            break;
        case kStateMaterialSource: {
            // Chooses whether lighting takes its colours from the device material, as set by
            // setMaterialColors(), or from the vertex colour.
            const uint32_t source = value == 1 ? d3d9::MaterialSource::Material : d3d9::MaterialSource::Color1;
            render(RenderState::DiffuseMaterialSource, source);
            render(RenderState::AmbientMaterialSource, source);
            render(RenderState::EmissiveMaterialSource, source);
            render(RenderState::SpecularMaterialSource, source);
            break;
        }
        case kStateCulling:
            // Under the lock a request is dropped, not postponed.
            if (cullingLock_ != 1) render(RenderState::CullMode, value == 1 ? d3d9::Cull::None : d3d9::Cull::Clockwise);
            break;
        case kStateCullingLock:
            // Releasing the lock sends nothing: culling stays off until the next kStateCulling
            // call.
            cullingLock_ = value;
            if (value == 1) render(RenderState::CullMode, d3d9::Cull::None);
            break;
        case kStateAlphaReference:
            // The test keeps alphas strictly above the reference: with 128, a pixel of alpha 128
            // is dropped and one of 129 is drawn.
            if (value != 0) {
                render(RenderState::AlphaRef, v);
                render(RenderState::AlphaTestEnable, 1);
                render(RenderState::AlphaFunc, d3d9::Cmp::Greater);
            } else {
                render(RenderState::AlphaRef, 0);
                render(RenderState::AlphaTestEnable, 0);
                // Has no effect while the test is disabled, but enabling the test alone would then
                // reject every pixel; go through this state to set the function too.
                render(RenderState::AlphaFunc, d3d9::Cmp::Never);
            }
            break;
        case kStateTwoStageA:
            twoStages(value, false, false);
            break;
        case kStateTwoStageB:
            twoStages(value, true, false);
            break;
        case kStateTwoStageC:
            twoStages(value, false, true);
            break;
        case kStateTextureFactor:
            stage(0, StageState::ColorArg1, Arg::Texture);
            // The factor is added to the texture colour just while shaders are off. Otherwise the
            // texture is multiplied by Current, which at stage 0 means the diffuse colour.
            if (value != 0 && !shadersEnabled_) {
                stage(0, StageState::ColorOp, Op::Add);
                stage(0, StageState::ColorArg2, Arg::TFactor);
                render(RenderState::TextureFactor, v);
            } else {
                stage(0, StageState::ColorOp, Op::Modulate);
                stage(0, StageState::ColorArg2, Arg::Current);
            }
            break;
        default:
            break;
    }
}

int RenderStates::getState(int type) const {
    if (type < kStateBlendMode || type > kStateFog) {
        KILN_WARNING("DirectX9SceneManager::getState() Unknown state id #%d\n", type);
        return 0;
    }
    return stored_[type - kStateBlendMode];
}

// Writes device settings alone: the remembered values and the culling lock stay as they were.
// Where a state is set twice the later call wins, so culling ends up as None, not Clockwise.
void RenderStates::applyDefaults() {
    render(RenderState::Lighting, 1);
    render(RenderState::ZEnable, d3d9::ZBuffer::True);
    render(RenderState::ZWriteEnable, 1);
    render(RenderState::CullMode, d3d9::Cull::Clockwise);
    render(RenderState::MultisampleAntialias, 1);
    render(RenderState::FogEnable, 0);
    render(RenderState::AlphaBlendEnable, 0);
    render(RenderState::BlendOp, 0);
    stage(0, StageState::ColorArg1, Arg::Texture);
    stage(0, StageState::ColorArg2, Arg::Current);
    stage(0, StageState::AlphaArg1, Arg::Texture);
    stage(0, StageState::AlphaArg2, Arg::Current);
    render(RenderState::Lighting, 1);
    render(RenderState::ZEnable, d3d9::ZBuffer::True);
    render(RenderState::ZWriteEnable, 1);
    render(RenderState::CullMode, d3d9::Cull::None);
    render(RenderState::MultisampleAntialias, 1);
}

// Changes just what getState() answers and makes no device call.
void RenderStates::recordCreationStates() {
    stored_[0] = 0;  // blend mode
    for (int t = kStateDepthTest; t <= kStateLighting; ++t) stored_[t - kStateBlendMode] = 1;
}

void RenderStates::setMaterialColors(uint32_t ambient, uint32_t diffuse, uint32_t specular, uint32_t emissive,
                                     float power) {
    auto colour = [](uint32_t packed) {
        // Red is in the low byte here, unlike the device's own packed colours: 0xFF0000FF is
        // opaque red for a material but opaque blue as a fog colour.
        const Color4 c = unpackMaterialColor(packed);
        return d3d9::ColorValue{c.r, c.g, c.b, c.a};
    };
    d3d9::Material m;
    m.diffuse = colour(diffuse);
    m.ambient = colour(ambient);
    m.specular = colour(specular);
    m.emissive = colour(emissive);
    m.power = power;
    if (device_) deviceOk(device_->setMaterial(m), "setMaterial");
}

void RenderStates::setTextureAddressMode(int stageIndex, int mode) {
    // Modes other than 0 (wrap) and 1 (clamp) leave the sampler unchanged.
    if (!device_ || (mode != 0 && mode != 1)) return;
    const uint32_t address = mode == 0 ? d3d9::Address::Wrap : d3d9::Address::Clamp;
    const auto s = static_cast<uint32_t>(stageIndex);
    deviceOk(device_->setSamplerState(s, d3d9::SamplerState::AddressU, address), "setSamplerState");
    deviceOk(device_->setSamplerState(s, d3d9::SamplerState::AddressV, address), "setSamplerState");
    deviceOk(device_->setSamplerState(s, d3d9::SamplerState::AddressW, address), "setSamplerState");
}

void RenderStates::setLinearFog(float start, float end, uint32_t color) {
    // Doesn't enable fog itself. Setting kStateFog to 1 does, but also restores its own colour and
    // exponential mode, so this call has to come after it.
    render(RenderState::FogColor, color);
    render(RenderState::FogTableMode, d3d9::Fog::Linear);
    render(RenderState::FogStart, d3d9::floatBits(start));
    render(RenderState::FogEnd, d3d9::floatBits(end));
}

}  // namespace kiln
