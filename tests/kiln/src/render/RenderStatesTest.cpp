// The renderer's state vocabulary (types 10 to 27) on the null device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "kiln/src/render/RenderStates.h"
#include "platform/d3d9/NullDevice.h"

using namespace d3d9;
using kiln::RenderStates;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class RenderStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NullDirect3D d3d;
        PresentParameters pp;
        pp.enableAutoDepthStencil = true;
        std::unique_ptr<Device> device;
        ASSERT_EQ(d3d.createDevice(0, DeviceType::Hardware, nullptr, 0, pp, &device), Result::Ok);
        device_.reset(static_cast<NullDevice*>(device.release()));
        states_.setDevice(device_.get());
    }

    uint32_t rs(RenderState s) const { return device_->getRenderState(s); }
    uint32_t ts(uint32_t stage, StageState s) const { return device_->getTextureStageState(stage, s); }

    std::unique_ptr<NullDevice> device_;
    RenderStates states_;
};

struct RenderCase {
    int type, value;
    std::vector<std::pair<RenderState, uint32_t>> expected;
};

}  // namespace

TEST_F(RenderStatesTest, RenderStateTypesSetTheirDeviceStates) {
    const RenderCase cases[] = {
        {10,
         1,
         {{RenderState::AlphaBlendEnable, 1},
          {RenderState::SrcBlend, Blend::SrcAlpha},
          {RenderState::DestBlend, Blend::InvSrcAlpha},
          {RenderState::BlendOp, BlendOp::Add}}},
        {10,
         2,
         {{RenderState::AlphaBlendEnable, 1},
          {RenderState::DestBlend, Blend::One},
          {RenderState::BlendOp, BlendOp::Add}}},
        {10,
         3,
         {{RenderState::AlphaBlendEnable, 1},
          {RenderState::DestBlend, Blend::InvSrcAlpha},
          {RenderState::BlendOp, BlendOp::RevSubtract}}},
        {10, 7, {{RenderState::AlphaBlendEnable, 0}}},
        {11, 1, {{RenderState::ZEnable, ZBuffer::True}, {RenderState::ZFunc, Cmp::Less}}},
        {11, 2, {{RenderState::ZEnable, ZBuffer::False}}},
        {12, 1, {{RenderState::ZWriteEnable, 1}}},
        {12, 2, {{RenderState::ZWriteEnable, 0}}},
        {14, 1, {{RenderState::Lighting, 1}, {RenderState::Ambient, 0xFFFFFFFF}, {RenderState::ShadeMode, 3}}},
        {14, 0, {{RenderState::Lighting, 0}, {RenderState::Ambient, 0xFF000000}, {RenderState::ShadeMode, 3}}},
        {15,
         1,
         {{RenderState::FogEnable, 1},
          {RenderState::FogColor, 0xFFAFD8FF},
          {RenderState::FogTableMode, Fog::Exp},
          {RenderState::FogDensity, floatBits(0.0001f)}}},
        {15, 2, {{RenderState::FogEnable, 0}}},
        {16, 4, {{RenderState::BlendOp, 4}}},
        {17, static_cast<int>(floatBits(-0.002f)), {{RenderState::DepthBias, floatBits(-0.002f)}}},
        {18, static_cast<int>(floatBits(1.5f)), {{RenderState::SlopeScaleDepthBias, floatBits(1.5f)}}},
        {20,
         1,
         {{RenderState::DiffuseMaterialSource, MaterialSource::Material},
          {RenderState::AmbientMaterialSource, MaterialSource::Material},
          {RenderState::EmissiveMaterialSource, MaterialSource::Material},
          {RenderState::SpecularMaterialSource, MaterialSource::Material}}},
        {20,
         0,
         {{RenderState::DiffuseMaterialSource, MaterialSource::Color1},
          {RenderState::SpecularMaterialSource, MaterialSource::Color1}}},
        {21, 1, {{RenderState::CullMode, Cull::None}}},
        {21, 0, {{RenderState::CullMode, Cull::Clockwise}}},
        {23,
         128,
         {{RenderState::AlphaRef, 128}, {RenderState::AlphaTestEnable, 1}, {RenderState::AlphaFunc, Cmp::Greater}}},
        {23, 0, {{RenderState::AlphaRef, 0}, {RenderState::AlphaTestEnable, 0}, {RenderState::AlphaFunc, Cmp::Never}}},
    };
    for (const RenderCase& c : cases) {
        SetUp();
        states_.setState(c.type, c.value);
        for (const auto& [state, value] : c.expected) {
            EXPECT_EQ(rs(state), value) << "state " << c.type << " = " << c.value << ": " << renderStateName(state);
        }
    }
}

TEST_F(RenderStatesTest, StageTypesSetTheCombiners) {
    struct Stage {
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    struct Case {
        int type, value;
        Stage s0, s1;  // 0 in a field: not checked
    };
    namespace Op = TextureOp;
    namespace A = TextureArg;
    const Case cases[] = {
        {19,
         1,
         {Op::Modulate, A::Texture, A::Diffuse, Op::Modulate, A::Texture, A::Diffuse},
         {Op::Disable, 0, 0, Op::Disable, 0, 0}},
        {19, 0, {Op::Disable, A::Texture, A::Current, Op::Disable, 0, 0}, {Op::Disable, 0, 0, Op::Disable, 0, 0}},
        {24,
         1,
         {Op::SelectArg1, A::Texture, 0, Op::SelectArg1, A::Texture, 0},
         {Op::Modulate, A::Texture, A::Current, Op::Modulate, A::Texture, A::Current}},
        {25,
         1,
         {Op::SelectArg1, A::Texture, 0, Op::SelectArg1, A::Diffuse, 0},
         {Op::Modulate, A::Texture, A::Current, Op::Modulate, A::Texture, A::Current}},
        {26,
         1,
         {Op::SelectArg1, A::Texture, 0, Op::SelectArg1, A::Texture, 0},
         {Op::Modulate, A::Texture, A::Current, Op::Disable, 0, 0}},
        {24, 0, {Op::Disable, 0, 0, Op::Disable, 0, 0}, {Op::Disable, 0, 0, Op::Disable, 0, 0}},
        {27, 0, {Op::Modulate, A::Texture, A::Current, 0, 0, 0}, {}},
        {27, 0x40102030, {Op::Add, A::Texture, A::TFactor, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        states_.setState(c.type, c.value);
        const Stage* stages[2] = {&c.s0, &c.s1};
        for (uint32_t s = 0; s < 2; ++s) {
            const Stage& e = *stages[s];
            const std::pair<StageState, uint32_t> checks[] = {
                {StageState::ColorOp, e.colorOp},     {StageState::ColorArg1, e.colorArg1},
                {StageState::ColorArg2, e.colorArg2}, {StageState::AlphaOp, e.alphaOp},
                {StageState::AlphaArg1, e.alphaArg1}, {StageState::AlphaArg2, e.alphaArg2}};
            for (const auto& [state, value] : checks) {
                if (value == 0) continue;
                EXPECT_EQ(ts(s, state), value)
                    << "state " << c.type << " = " << c.value << ", stage " << s << " " << stageStateName(state);
            }
        }
    }
    EXPECT_EQ(rs(RenderState::TextureFactor), 0x40102030u);

    // With shaders on, the texture factor is not added.
    SetUp();
    states_.setShadersEnabled(true);
    states_.setState(27, 0x40102030);
    EXPECT_EQ(ts(0, StageState::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(rs(RenderState::TextureFactor), 0xFFFFFFFFu);
}

TEST_F(RenderStatesTest, CullingLockOverridesCulling) {
    states_.setState(22, 1);
    EXPECT_EQ(rs(RenderState::CullMode), Cull::None);
    states_.setState(21, 0);
    EXPECT_EQ(rs(RenderState::CullMode), Cull::None);
    states_.setState(22, 0);  // unlocking changes nothing by itself
    EXPECT_EQ(rs(RenderState::CullMode), Cull::None);
    states_.setState(21, 0);
    EXPECT_EQ(rs(RenderState::CullMode), Cull::Clockwise);
}

TEST_F(RenderStatesTest, TypesOutsideTheVocabularyAreIgnored) {
    device_->clearCalls();
    states_.setState(9, 1);
    states_.setState(28, 1);
    states_.setState(-1, 1);
    EXPECT_TRUE(device_->calls().empty());
    // Texturing is stored only.
    states_.setState(13, 1);
    EXPECT_TRUE(device_->calls().empty());
    EXPECT_EQ(states_.getState(13), 1);
}

TEST_F(RenderStatesTest, GetStateAnswersStoredTypesOnly) {
    states_.setState(10, 7);
    states_.setState(15, 1);
    states_.setState(16, 3);
    EXPECT_EQ(states_.getState(10), 7);
    EXPECT_EQ(states_.getState(15), 1);
    CaptureStdout();
    EXPECT_EQ(states_.getState(16), 0);
    EXPECT_EQ(states_.getState(9), 0);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("[WARNING] DirectX9SceneManager::getState() Unknown state id #16\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unknown state id #9\n"), std::string::npos) << out;

    states_.recordCreationStates();
    EXPECT_EQ(states_.getState(10), 0);
    for (int t : {11, 12, 13, 14}) EXPECT_EQ(states_.getState(t), 1) << t;
    EXPECT_EQ(states_.getState(15), 1);  // untouched
}

TEST_F(RenderStatesTest, DefaultsEndWithCullingOffAndDepthOn) {
    EXPECT_EQ(device_->setRenderState(RenderState::CullMode, Cull::CounterClockwise), Result::Ok);
    EXPECT_EQ(device_->setRenderState(RenderState::ZEnable, ZBuffer::False), Result::Ok);
    EXPECT_EQ(device_->setRenderState(RenderState::FogEnable, 1), Result::Ok);
    EXPECT_EQ(device_->setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    EXPECT_EQ(device_->setTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse), Result::Ok);
    device_->clearCalls();
    states_.applyDefaults();
    EXPECT_EQ(rs(RenderState::Lighting), 1u);
    EXPECT_EQ(rs(RenderState::ZEnable), ZBuffer::True);
    EXPECT_EQ(rs(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(rs(RenderState::CullMode), Cull::None);
    EXPECT_EQ(rs(RenderState::MultisampleAntialias), 1u);
    EXPECT_EQ(rs(RenderState::FogEnable), 0u);
    EXPECT_EQ(rs(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(rs(RenderState::BlendOp), 0u);
    EXPECT_EQ(ts(0, StageState::ColorArg2), TextureArg::Current);
    EXPECT_EQ(ts(0, StageState::AlphaArg1), TextureArg::Texture);
    // Clockwise culling is set on the way, then replaced.
    EXPECT_THAT(device_->calls(), testing::Contains("setRenderState CullMode 2"));
}

TEST_F(RenderStatesTest, MaterialAddressAndFogSetters) {
    // Red in the low byte.
    states_.setMaterialColors(0x00000000, 0x80FF4020, 0xFFFFFFFF, 0xFF0000FF, 12.5f);
    const Material m = device_->getMaterial();
    EXPECT_FLOAT_EQ(m.diffuse.r, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(m.diffuse.g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(m.diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(m.diffuse.a, 0x80 / 255.0f);
    EXPECT_EQ(m.ambient, (ColorValue{0, 0, 0, 0}));
    EXPECT_EQ(m.emissive, (ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(m.power, 12.5f);

    states_.setTextureAddressMode(1, 1);
    for (SamplerState s : {SamplerState::AddressU, SamplerState::AddressV, SamplerState::AddressW})
        EXPECT_EQ(device_->getSamplerState(1, s), Address::Clamp);
    states_.setTextureAddressMode(1, 0);
    EXPECT_EQ(device_->getSamplerState(1, SamplerState::AddressW), Address::Wrap);
    device_->clearCalls();
    states_.setTextureAddressMode(1, 2);
    EXPECT_TRUE(device_->calls().empty());

    states_.setState(15, 0);
    states_.setLinearFog(10.0f, 200.0f, 0xFF102030);
    EXPECT_EQ(rs(RenderState::FogEnable), 0u);
    EXPECT_EQ(rs(RenderState::FogColor), 0xFF102030u);
    EXPECT_EQ(rs(RenderState::FogTableMode), Fog::Linear);
    EXPECT_EQ(bitsFloat(rs(RenderState::FogStart)), 10.0f);
    EXPECT_EQ(bitsFloat(rs(RenderState::FogEnd)), 200.0f);
}
