// Render techniques: what a description builds, the state sequences of the
// fixed-function technique, and the constants the shader techniques upload
// through a shader resource's program on the null device. Also the resource
// kinds texture, shader and technique through the installed loaders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/RenderTechniques.h"
#include "kiln/src/render/ShaderProgram.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/kiln/src/render/TextureFixtures.h"
#include "tests/support/TestSupport.h"

using namespace kiln;
using rendertest::DeviceRenderer;
using testing::ElementsAre;

namespace {

using Call = DeviceRenderer::StateCall;

template <class T>
bool is(const RenderTechnique* t) {
    return dynamic_cast<const T*>(t) != nullptr;
}

std::unique_ptr<RenderTechnique> make(const ParamMap& description) {
    return std::unique_ptr<RenderTechnique>(createRenderTechnique(description));
}

// A texture of a given drawn size on the current renderer's device.
std::unique_ptr<Texture> texture(uint32_t width, uint32_t height) {
    std::unique_ptr<Texture> t(createTexture(width, height, kTextureCube));
    return t;
}

}  // namespace

TEST(RenderTechniques, DescriptionsPickTheTechnique) {
    DeviceRenderer r;
    // Shaders off: always the fixed-function technique.
    EXPECT_TRUE(is<CommonFPPTechnique>(make({{"shader", "glow"}, {"type", "glow"}}).get()));

    r.shadersEnabled = true;
    struct Case {
        ParamMap description;
        const char* kind;
    };
    const Case cases[] = {
        {{}, "fixed"},
        {{{"shader", ""}, {"type", "blur"}}, "fixed"},
        {{{"shader", "s"}}, "common"},
        {{{"shader", "s"}, {"type", "extended"}}, "extended"},
        {{{"shader", "s"}, {"type", "glow"}}, "glow"},
        {{{"shader", "s"}, {"type", "blur"}}, "blur"},
        {{{"shader", "s"}, {"type", "Glow"}}, "common"},  // compared exactly
    };
    for (const Case& c : cases) {
        auto t = make(c.description);
        const std::string kind = is<ExtendedShaderTechnique>(t.get()) ? "extended"
                                 : is<GlowShaderTechnique>(t.get())   ? "glow"
                                 : is<BlurShaderTechnique>(t.get())   ? "blur"
                                 : is<CommonShaderTechnique>(t.get()) ? "common"
                                 : is<CommonFPPTechnique>(t.get())    ? "fixed"
                                                                      : "?";
        EXPECT_EQ(kind, c.kind);
    }

    // Parameters: integers as written; a "float_" value is "the value parsed as
    // a decimal number, truncated to an integer"; other keys ignored.
    auto t = make(
        {{"shader", "s"}, {"int_iSteps", "3"}, {"float_fGlow", "0.75"}, {"float_fMore", "2.9"}, {"colour", "red"}});
    auto* shader = dynamic_cast<ShaderTechnique*>(t.get());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getShaderName(), "s");
    EXPECT_THAT(shader->getIntParams(), ElementsAre(std::pair<const std::string, int32_t>("iSteps", 3)));
    EXPECT_THAT(shader->getFloatParams(), ElementsAre(std::pair<const std::string, int32_t>("fGlow", 0),
                                                      std::pair<const std::string, int32_t>("fMore", 2)));

    // Named parameters of the extended and blur techniques.
    auto extended = make({{"shader", "s"}, {"type", "extended"}});
    extended->setParam("contrast", "1.5");
    extended->setParam("bright", "0.25");
    extended->setParam("Contrast", "9");
    EXPECT_EQ(static_cast<ExtendedShaderTechnique&>(*extended).getContrast(), 1.5f);
    EXPECT_EQ(static_cast<ExtendedShaderTechnique&>(*extended).getBright(), 0.25f);
    auto blur = make({{"shader", "s"}, {"type", "blur"}});
    blur->setParam("direction", "1");
    EXPECT_EQ(static_cast<BlurShaderTechnique&>(*blur).getDirection(), 1);
}

TEST(RenderTechniques, FixedFunctionStatesFollowTheBlendValue) {
    DeviceRenderer r;
    CommonFPPTechnique t;
    Material material;
    DrawAttributes a;
    a[kAttrAlphaRef].value = 0;
    a[kAttrDepthWrite].value = 0;  // no depth write where the blend value allows it
    struct Case {
        int blend;
        int mode, write;
        Call stage;
    };
    const Case cases[] = {
        {1, 1, 0, {kStateStage0Combine, 0}}, {2, 2, 0, {kStateStage0Combine, 0}}, {3, 1, 0, {kStateTwoStageA, 1}},
        {4, 2, 0, {kStateTwoStageC, 1}},     {5, 3, 0, {kStateStage0Combine, 0}}, {6, 1, 0, {kStateTwoStageB, 1}},
        {0, 0, 1, {kStateStage0Combine, 1}}, {9, 0, 1, {kStateStage0Combine, 1}},
    };
    for (const Case& c : cases) {
        a[kAttrBlend].value = c.blend;
        r.stateCalls.clear();
        t.begin(a, material);
        EXPECT_THAT(r.stateCalls, ElementsAre(Call{kStateBlendMode, c.mode}, Call{kStateDepthTest, 1},
                                              Call{kStateDepthWrite, c.write}, Call{kStateAlphaReference, 0}, c.stage,
                                              Call{kStateMaterialSource, 1}, Call{kStateFog, 0}, Call{kStateCulling, 0},
                                              Call{kStateTexturing, 0}, Call{kStateLighting, 0}))
            << "blend " << c.blend;
    }

    // An alpha reference turns depth write on; lighting, fog and culling from their entries;
    // material colours from the entries that are switched on, white otherwise.
    a[kAttrBlend].value = 1;
    a[kAttrAlphaRef].value = 40;
    a[kAttrLighting].value = 1;
    a[kAttrFog].value = 1;
    a[kAttrNoCulling].value = 5;
    a[kAttrDiffuseColor].value = 0x11223344;
    a[kAttrUseDiffuse].value = 1;
    a[kAttrEmissiveColor].value = 0x55667788;
    a[kAttrSpecularPower].extra = std::bit_cast<int32_t>(8.0f);
    r.stateCalls.clear();
    r.materialColors.clear();
    t.begin(a, material);
    EXPECT_THAT(r.stateCalls, ElementsAre(Call{kStateBlendMode, 1}, Call{kStateDepthTest, 1}, Call{kStateDepthWrite, 1},
                                          Call{kStateAlphaReference, 40}, Call{kStateStage0Combine, 0},
                                          Call{kStateMaterialSource, 1}, Call{kStateFog, 1}, Call{kStateCulling, 1},
                                          Call{kStateTexturing, 0}, Call{kStateLighting, 1}));
    ASSERT_EQ(r.materialColors.size(), 1u);
    EXPECT_EQ(r.materialColors[0].diffuse, 0x11223344u);
    EXPECT_EQ(r.materialColors[0].ambient, 0xFFFFFFFFu);
    EXPECT_EQ(r.materialColors[0].emissive, 0xFFFFFFFFu);
    EXPECT_EQ(r.materialColors[0].power, 8.0f);
}

TEST(RenderTechniques, FixedFunctionBindsDiffuseThenSpecular) {
    DeviceRenderer r;
    CommonFPPTechnique t;
    auto diffuse = texture(4, 4), specular = texture(4, 4);
    Material m;
    DrawAttributes a;
    // A specular texture alone goes to stage 0.
    m.textures[kSlotSpecular] = specular.get();
    t.begin(a, m);
    EXPECT_EQ(r.getDevice()->getTexture(0), specular->getHandle());
    EXPECT_EQ(r.stateCalls.back(), (Call{kStateLighting, 0}));
    EXPECT_THAT(r.stateCalls, testing::Contains(Call{kStateTexturing, 1}));
    // With a diffuse texture it goes to stage 1.
    m.textures[kSlotDiffuse] = diffuse.get();
    t.begin(a, m);
    EXPECT_EQ(r.getDevice()->getTexture(0), diffuse->getHandle());
    EXPECT_EQ(r.getDevice()->getTexture(1), specular->getHandle());
    t.end(a, m);
    EXPECT_EQ(r.getDevice()->getTexture(0), nullptr);
    EXPECT_EQ(r.getDevice()->getTexture(1), specular->getHandle());  // end clears stage 0 only
}

namespace {

void word(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A program whose pixel constants are `names`, one register each from 0, and
// whose vertex constants are the light arrays (four registers each).
std::string pixelFile(const std::vector<std::string>& names) {
    std::string out;
    word(out, static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        for (uint32_t v : {0u, 0u, 1u, static_cast<uint32_t>(i), static_cast<uint32_t>(names[i].size())}) word(out, v);
        out += names[i];
    }
    word(out, 4);
    word(out, 0xFFFF0200);
    return out;
}

std::string vertexFile() {
    const char* const arrays[] = {"lightsPosition", "lightsDirection", "lightsDiffuse", "lightsSpecular",
                                  "lightsAmbient"};
    std::string out;
    word(out, 5);
    for (uint32_t i = 0; i < 5; ++i) {
        for (uint32_t v : {1u, 0u, 4u, 4 * i, static_cast<uint32_t>(std::strlen(arrays[i]))}) word(out, v);
        out += arrays[i];
    }
    word(out, 4);
    word(out, 0xFFFE0200);
    return out;
}

// Samplers first: their register numbers the sampler stage they bind to.
const std::vector<std::string> kPixelNames = {
    "sDiffuse",
    "sSpecular",
    "tSpecular",
    "fGlow",
    "iSteps",
    "lightsCount",
    "vectorView",
    "bDiffuseTexture",
    "bSpecularTexture",
    "bAmbientTexture",
    "bIntensive",
    "iMaterialSpecularLevel",
    "fIntencityDiffuse",
    "f4ColorSpecular",
    "mixColor",
    "texelSize",
    "blurDirection",
    "fContrast",
    "fBright",
};

int reg(const std::string& name) {
    return static_cast<int>(std::find(kPixelNames.begin(), kPixelNames.end(), name) - kPixelNames.begin());
}

// A shader resource "fx" whose program the shader techniques use, on a null
// device that takes byte code, with the render loaders installed.
class ShaderTechniqueTest : public ::testing::Test {
protected:
    ShaderTechniqueTest() : cwd_(dir_.path()) {
        auto script = std::make_shared<d3d9::NullScript>();
        script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = 2;
        renderer_ = std::make_unique<DeviceRenderer>(script);
        renderer_->shadersEnabled = true;
        testsupport::writeFile(dir_.file("fx.hlsl"), "// compiled beside");
        testsupport::writeFile(dir_.file("fx.psb"), pixelFile(kPixelNames));
        testsupport::writeFile(dir_.file("fx.vsb"), vertexFile());
        ResourceManager::release();
        installRenderResourceHooks();
        std::string errors;
        const char* list =
            "<document><resource id=\"fx\" type=\"shader\"><params file=\"fx.hlsl\"/></resource></document>";
        EXPECT_TRUE(ResourceManager::getInstance().loadList(list, 0, 0, errors, true));
    }
    ~ShaderTechniqueTest() override {
        ResourceManager::release();
        removeRenderResourceHooks();
        clearShaderPrograms();
    }

    float pixel(const std::string& name, int component = 0) {
        float v[4];
        EXPECT_EQ(renderer_->nullDevice()->getPixelShaderConstantF(static_cast<uint32_t>(reg(name)), v, 1),
                  d3d9::Result::Ok);
        return v[component];
    }
    uint32_t bits(const std::string& name) { return std::bit_cast<uint32_t>(pixel(name)); }
    float vertex(uint32_t reg, int component) {
        float v[4];
        EXPECT_EQ(renderer_->nullDevice()->getVertexShaderConstantF(reg, v, 1), d3d9::Result::Ok);
        return v[component];
    }

    testsupport::TempDir dir_;
    testsupport::ScopedCwd cwd_;
    std::unique_ptr<DeviceRenderer> renderer_;
    DrawAttributes attributes_;
    Material material_;
};

}  // namespace

// "Integer and flag values reach the shader as bit patterns (1 arrives as the
// pattern 0x00000001, not as 1.0)"; float parameters as their truncated value.
TEST_F(ShaderTechniqueTest, CommonTechniqueUploadsIntegersAndFlagsAsBitsAndMaterialFactorsAsFloats) {
    auto t = make({{"shader", "fx"}, {"int_iSteps", "3"}, {"float_fGlow", "2.9"}});
    auto specular = texture(8, 8);
    material_.textures[kSlotSpecular] = specular.get();
    material_.specularLevel = 20;
    material_.intensive = 1;
    material_.factors[kSlotDiffuse] = 0.5f;
    material_.colors[kSlotColor] = Color4{0.1f, 0.2f, 0.3f, 0.4f};
    attributes_[kAttrBlend].value = 2;
    t->begin(attributes_, material_);

    EXPECT_EQ(pixel("fGlow"), 2.0f);
    EXPECT_EQ(bits("iSteps"), 3u);
    EXPECT_EQ(bits("bDiffuseTexture"), 0u);
    EXPECT_EQ(bits("bSpecularTexture"), 0x00000001u);
    EXPECT_EQ(bits("bIntensive"), 0x00000001u);
    EXPECT_EQ(bits("iMaterialSpecularLevel"), 20u);
    EXPECT_EQ(pixel("fIntencityDiffuse"), 0.5f);
    EXPECT_EQ(pixel("f4ColorSpecular", 2), 0.3f);  // the colour slot's colour
    EXPECT_EQ(pixel("mixColor", 3), 1.0f);
    EXPECT_EQ(pixel("lightsCount"), 0.0f);  // no camera
    // The specular texture alone takes sampler stage 0, and its constant's stage too.
    EXPECT_EQ(renderer_->getDevice()->getTexture(0), specular->getHandle());
    EXPECT_EQ(renderer_->getDevice()->getTexture(static_cast<uint32_t>(reg("sSpecular"))), specular->getHandle());
    EXPECT_THAT(renderer_->stateCalls,
                ElementsAre(Call{kStateBlendMode, 2}, Call{kStateDepthTest, 1}, Call{kStateDepthWrite, 0},
                            Call{kStateAlphaReference, 0}, Call{kStateFog, 0}, Call{kStateCulling, 0},
                            Call{kStateLighting, 0}));
    EXPECT_THAT(renderer_->nullDevice()->calls(), testing::Contains("setPixelShader shader"));
    t->end(attributes_, material_);
    EXPECT_EQ(renderer_->nullDevice()->calls().back(), "setVertexShader null");
}

TEST_F(ShaderTechniqueTest, TheFirstFourLightsByNameAndTheViewGoToTheShader) {
    Camera camera(640, 480);
    camera.setPosition({0, 0, -10});
    camera.setTarget({0, 0, 0});
    Lights lights;
    for (const char* name : {"f", "e", "d", "c", "b", "a"}) {
        Light l;
        l.position = {static_cast<float>(name[0] - 'a'), 0, 0};
        l.diffuse = Color4{1, 0, 0, 1};
        lights.AddLight(name, l);
    }
    renderer_->setCamera(&camera);
    renderer_->setLights(&lights);
    auto t = make({{"shader", "fx"}, {"type", "extended"}});
    t->setParam("contrast", "1.25");
    t->begin(attributes_, material_);
    EXPECT_EQ(pixel("lightsCount"), 4.0f);
    EXPECT_EQ(pixel("vectorView", 2), -1.0f);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vertex(i, 0), static_cast<float>(i)) << i;  // a, b, c, d
    EXPECT_EQ(vertex(8, 0), 1.0f);                                                         // diffuse of "a"
    EXPECT_EQ(pixel("fContrast"), 1.25f);

    // One light: still four entries, the others zero.
    Lights one;
    Light l;
    l.position = {9, 9, 9};
    one.AddLight("only", l);
    renderer_->setLights(&one);
    t->begin(attributes_, material_);
    EXPECT_EQ(pixel("lightsCount"), 4.0f);
    EXPECT_EQ(vertex(0, 0), 9.0f);
    EXPECT_EQ(vertex(1, 0), 0.0f);
    renderer_->setCamera(nullptr);
    renderer_->setLights(nullptr);
}

TEST_F(ShaderTechniqueTest, GlowAndBlurSendTheDiffuseTexelSizeAndDirection) {
    auto diffuse = texture(64, 32);
    diffuse->scale = 0.5f;
    material_.textures[kSlotDiffuse] = diffuse.get();
    auto blur = make({{"shader", "fx"}, {"type", "blur"}});
    blur->setParam("direction", "1");
    blur->begin(attributes_, material_);
    EXPECT_EQ(pixel("texelSize", 0), 1.0f / 32);
    EXPECT_EQ(pixel("texelSize", 1), 1.0f / 16);
    EXPECT_EQ(pixel("blurDirection", 0), 0.0f);
    EXPECT_EQ(pixel("blurDirection", 1), 1.0f);
    EXPECT_EQ(renderer_->getDevice()->getTexture(0), diffuse->getHandle());
    blur->setParam("direction", "0");
    blur->begin(attributes_, material_);
    EXPECT_EQ(pixel("blurDirection", 0), 1.0f);
    // Any other direction leaves the constant as it was.
    blur->setParam("direction", "2");
    blur->begin(attributes_, material_);
    EXPECT_EQ(pixel("blurDirection", 0), 1.0f);
}

TEST_F(ShaderTechniqueTest, AMissingShaderResourceLeavesOnlyTheStates) {
    auto t = make({{"shader", "nowhere"}, {"type", "glow"}});
    testsupport::CapturedOutput out;
    t->begin(attributes_, material_);
    t->end(attributes_, material_);
    EXPECT_EQ(renderer_->stateCalls.back(), (Call{kStateLighting, 0}));
    EXPECT_EQ(out.text(), "");
}

TEST_F(ShaderTechniqueTest, ResourceKindsMakeTheRealObjects) {
    const rendertest::Bytes png = rendertest::encodePng(8, 4, 4, [](int, int) { return 0x80FF0000u; });
    testsupport::writeFile(dir_.file("gem.png"), std::string(reinterpret_cast<const char*>(png.data()), png.size()));
    std::string errors;
    const char* list =
        "<document>"
        "<resource id=\"gem\" type=\"texture\"><params file=\"gem.png\" filter=\"none\" mip=\"false\"/></resource>"
        "<resource id=\"glowing\" type=\"render_technique\"><params shader=\"fx\" type=\"glow\"/></resource>"
        "</document>";
    ResourceManager& manager = ResourceManager::getInstance();
    ASSERT_TRUE(manager.loadList(list, 0, 0, errors, true));
    auto* gem = dynamic_cast<TextureResource*>(manager.getResource("gem"));
    ASSERT_TRUE(gem && gem->texture());
    EXPECT_EQ(gem->texture()->getWidth(), 8);
    EXPECT_EQ(gem->texture()->filter, kFilterNone);
    auto* technique = dynamic_cast<RenderTechniqueResource*>(manager.getResource("glowing"));
    ASSERT_TRUE(technique);
    EXPECT_TRUE(is<GlowShaderTechnique>(technique->technique()));
    technique->technique()->begin(attributes_, material_);
    auto* program = static_cast<ShaderTechnique*>(technique->technique())->getProgram();
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(program, loadShaderProgram("fx.hlsl"));

    // Unloading the texture hands it to the deferred release.
    manager.request(ResourceManager::kUnloadRequest, "gem");
    manager.loadRequested();
    EXPECT_EQ(deferredTextureCount(), 1u);
    processDeferredDeletes();
    EXPECT_EQ(deferredTextureCount(), 0u);
}
