// VTA models and scenes: the three-phase timing with speeds, looping and the
// ending flag; the resource's settings; opacity tables with parent
// propagation; and the draw rules (opacity threshold, blend, the
// fixed-function fade, tint and colour byte orders, mirroring and scale),
// with two scenes of one model keeping their own state.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using vtatest::modelOf;

const kiln::Matrix4 kIdentity = kiln::Matrix4::identity();

void expectColor(const kiln::Color4& seen, const kiln::Color4& expected) {
    EXPECT_NEAR(seen.r, expected.r, 1e-6);
    EXPECT_NEAR(seen.g, expected.g, 1e-6);
    EXPECT_NEAR(seen.b, expected.b, 1e-6);
    EXPECT_NEAR(seen.a, expected.a, 1e-6);
}

// A model of length 4 whose one object's channel 4 tells its time.
vtatest::ModelPtr clockModel() {
    return modelOf("length 4\nobject clock\n  channel 4 0:0 4:4\n");
}

struct Timing {
    const char* what;
    float appearingSpeed, commonSpeed, disappearingSpeed;
    bool loop, ending;
    float sceneTime, folded, animTime;
};

TEST(VTATiming, PhasesSpeedsLoopAndEnding) {
    // Length 4, appearing time 1, disappearing time 3.
    const Timing cases[] = {
        {"appearing", 1, 1, 1, true, false, 0.5f, 0.5f, 0.5f},
        {"common", 1, 1, 1, true, false, 2.0f, 2.0f, 2.0f},
        {"looping folds into the common phase", 1, 1, 1, true, false, 3.5f, 1.5f, 1.5f},
        {"not looping holds at the common end", 1, 1, 1, false, false, 3.5f, 3.0f, 3.0f},
        {"ending plays into the disappearing phase", 1, 1, 1, true, true, 3.5f, 3.5f, 3.5f},
        {"ending stops at the duration", 1, 1, 1, true, true, 5.0f, 4.0f, 4.0f},
        {"a negative time loops back from the common end", 1, 1, 1, true, false, -0.5f, 2.5f, 2.5f},
        {"a negative time starts a one-shot at 0", 1, 1, 1, false, false, -0.5f, 0.0f, 0.0f},
        {"appearing twice as fast", 2, 1, 1, true, false, 0.25f, 0.25f, 0.5f},
        {"common twice as fast", 1, 2, 1, true, false, 1.25f, 1.25f, 1.5f},
        {"common twice as fast loops sooner", 1, 2, 1, true, false, 2.25f, 1.25f, 1.5f},
        {"disappearing twice as fast", 1, 1, 2, true, true, 3.25f, 3.25f, 3.5f},
    };
    for (const Timing& c : cases) {
        SCOPED_TRACE(c.what);
        const vtatest::ModelPtr model = clockModel();
        ASSERT_NE(model, nullptr);
        model->setAppearingTime(1);
        model->setDisappearingTime(3);
        model->setAppearingSpeed(c.appearingSpeed);
        model->setCommonSpeed(c.commonSpeed);
        model->setDisappearingSpeed(c.disappearingSpeed);
        model->setLoop(c.loop);
        EXPECT_FLOAT_EQ(model->evaluate(model->alphaTable(), c.sceneTime, 0, c.ending), c.folded);
        EXPECT_FLOAT_EQ(model->getAnimTime(), c.animTime);
        EXPECT_NEAR(model->objects()[0]->channelValue(4), c.animTime, 1e-4) << "the object follows";
    }
}

TEST(VTATiming, PhaseEndsAndIgnoredSettings) {
    const vtatest::ModelPtr model = clockModel();
    ASSERT_NE(model, nullptr);
    // A fresh model plays its whole length as the common phase.
    EXPECT_FLOAT_EQ(model->getCommonEnd(), 4);
    EXPECT_FLOAT_EQ(model->getDuration(), 4);
    model->setAppearingTime(1);
    model->setDisappearingTime(3);
    EXPECT_FLOAT_EQ(model->getAppearEnd(), 1);
    EXPECT_FLOAT_EQ(model->getCommonEnd(), 3);
    EXPECT_FLOAT_EQ(model->getDuration(), 4);
    // commonSpeed 2 halves the common duration; 0, negative and non-numbers are ignored.
    model->setCommonSpeed(2);
    EXPECT_FLOAT_EQ(model->getCommonDuration(), 1);
    for (const float bad : {0.0f, -1.0f, 1e-7f, std::numeric_limits<float>::quiet_NaN()}) {
        model->setCommonSpeed(bad);
        model->setAppearingSpeed(bad);
        model->setDisappearingSpeed(bad);
    }
    EXPECT_FLOAT_EQ(model->getCommonDuration(), 1);
    EXPECT_FLOAT_EQ(model->getDuration(), 3);
    // Times outside the length, or on the wrong side of the other phase's, are ignored.
    model->setAppearingTime(5);
    model->setAppearingTime(3.5f);
    model->setDisappearingTime(0.5f);
    model->setDisappearingTime(-1);
    EXPECT_FLOAT_EQ(model->getAppearEnd(), 1);
    EXPECT_FLOAT_EQ(model->getCommonEnd(), 2);
}

TEST(VTATiming, ALoopWithoutACommonPhaseHoldsAtItsStart) {
    const vtatest::ModelPtr model = clockModel();
    ASSERT_NE(model, nullptr);
    model->setDisappearingTime(2);
    model->setAppearingTime(2);
    EXPECT_FLOAT_EQ(model->evaluate(model->alphaTable(), 3.0f, 0, false), 2.0f);
    EXPECT_FLOAT_EQ(model->getAnimTime(), 2.0f);
}

TEST(VTAScene, TimesAdvanceAndFoldPerScene) {
    const vtatest::ModelPtr model = clockModel();
    ASSERT_NE(model, nullptr);
    model->setAppearingTime(1);
    model->setDisappearingTime(3);
    kiln::VTAScene first(model.get(), 7), second(model.get(), 0);
    EXPECT_EQ(second.getInstance(), first.getInstance() + 1);
    EXPECT_EQ(first.getUserData(), 7);
    first.addTime(3.0f);
    EXPECT_FLOAT_EQ(first.getSceneTime(), 3.0f);
    first.update(kIdentity, 0.5f, false, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(first.getSceneTime(), 1.5f) << "folded back into the common phase";
    EXPECT_FLOAT_EQ(first.getTime2(), 3.5f) << "the second time runs on";
    EXPECT_FLOAT_EQ(second.getSceneTime(), 0.0f);
    kiln::clearDrawQueue();
}

// ---- Opacity --------------------------------------------------------------------------------

const char* kFamily = "object parent\nobject child\n  parent parent\nobject grandchild\n  parent child\nobject other\n";

TEST(VTAOpacity, ParentsPassTheirOpacityDown) {
    const vtatest::ModelPtr model = modelOf(kFamily);
    ASSERT_NE(model, nullptr);
    kiln::VTAScene scene(model.get(), 0);
    // A parent at 0.5 gives its child of own opacity 0.5 an effective 0.25.
    scene.setObjectAlpha("child", 0.5f);
    scene.setObjectAlpha("parent", 0.5f);
    const auto& t = scene.alphaTable();
    EXPECT_FLOAT_EQ(t[0].effective, 0.5f);
    EXPECT_FLOAT_EQ(t[1].inherited, 0.5f);
    EXPECT_FLOAT_EQ(t[1].effective, 0.25f);
    EXPECT_FLOAT_EQ(t[2].inherited, 0.25f);
    EXPECT_FLOAT_EQ(t[2].effective, 0.25f);
    EXPECT_FLOAT_EQ(t[3].effective, 1.0f);
    // setAlpha sets every own opacity over what is inherited, without passing it on again.
    scene.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(t[1].effective, 0.25f);
    EXPECT_FLOAT_EQ(t[2].effective, 0.125f);
    EXPECT_FLOAT_EQ(t[3].effective, 0.5f);
    // The model's own table is not the scene's.
    EXPECT_FLOAT_EQ(model->alphaTable()[1].effective, 1.0f);
}

TEST(VTAOpacity, UnknownNamesAreLoggedAndSkipped) {
    const vtatest::ModelPtr model = modelOf(kFamily);
    ASSERT_NE(model, nullptr);
    kiln::VTAScene scene(model.get(), 0);
    testsupport::CapturedOutput out;
    scene.setObjectAlpha("nobody", 0.0f);
    EXPECT_EQ(model->findObject("nobody"), nullptr);
    EXPECT_EQ(model->findObject("child"), model->objects()[1]);
    EXPECT_EQ(out.count("[WARNING]"), 2) << out.text();
    for (const kiln::VTAAlphaEntry& e : scene.alphaTable()) EXPECT_FLOAT_EQ(e.effective, 1.0f);
    // A scene without a model does nothing.
    kiln::VTAScene empty(nullptr, 0);
    empty.update(kIdentity, 1.0f, false, 0xFFFFFFFF);
    empty.setObjectAlpha("child", 0.5f);
    EXPECT_FLOAT_EQ(empty.getSceneTime(), 0.0f);
}

// ---- Drawing --------------------------------------------------------------------------------

using VTADraw = vtatest::VtaFixture;

std::string drawable(const std::string& extra) {
    return "length 1\nobject o\n  material diffuse 0x80FF0000 ambient 0xFF00FF00 emissive 0x00000011\n"
           "  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n" +
           extra;
}

struct DrawRule {
    const char* what;
    std::string extra;
    int alphaTest;
    bool drawn;
    int blend;
};

TEST_F(VTADraw, OpacityDecidesWhetherAndHowAnObjectBlends) {
    const DrawRule rules[] = {
        {"opacity 0.15 is not drawn", "  channel 3 0:0.15\n", 0, false, 0},
        {"opacity 0.16 is drawn blended", "  channel 3 0:0.16\n", 0, true, 1},
        {"opaque", "", 0, true, 0},
        {"opaque, almost", "  channel 3 0:0.995\n", 0, true, 0},
        {"an opacity slot blends", "  texture 6 tex\n", 0, true, 1},
        {"intensive adds", "  property intensive = true\n  channel 3 0:0.5\n", 0, true, 2},
        {"an alpha test above 128 does not blend", "  channel 3 0:0.5\n", 200, true, 0},
        {"an alpha test of 128 still blends", "  channel 3 0:0.5\n", 128, true, 1},
        {"without a texture nothing is drawn", "  texture 1 missing\n", 0, false, 0},
        {"the opacity slot's factor counts", "  texture 6 tex factor 0.1\n", 0, false, 0},
    };
    for (const DrawRule& rule : rules) {
        SCOPED_TRACE(rule.what);
        const vtatest::ModelPtr model = modelOf(drawable(rule.extra));
        ASSERT_NE(model, nullptr);
        if (rule.alphaTest) model->setAlphaTest(rule.alphaTest);
        geometry.draws.clear();
        kiln::VTAScene scene(model.get(), 0);
        scene.drawNow(kIdentity, 0, 0, false, 0xFFFFFFFF);
        ASSERT_EQ(geometry.draws.size(), rule.drawn ? 1u : 0u);
        if (!rule.drawn) continue;
        const vtatest::GeometryDraw& d = geometry.draws[0];
        EXPECT_EQ(d.kind, kiln::kGeometryTriangleList);
        EXPECT_EQ(d.attributes[kiln::kAttrBlend].value, rule.blend);
        EXPECT_NE(d.material.textures[kiln::kSlotDiffuse], nullptr);
    }
}

TEST_F(VTADraw, TheFixedFunctionFadeLightsACopyWithTheOpacityAsAlpha) {
    // Material colours are packed with red in the low byte; the tint is read
    // from its most significant byte down: red, green, blue, then the opacity.
    const vtatest::ModelPtr model = modelOf(drawable("  property canchangecolor = true\n  channel 3 0:0.5\n"));
    ASSERT_NE(model, nullptr);
    kiln::VTAObject* object = model->objects()[0];
    kiln::VTAScene scene(model.get(), 0);
    scene.drawNow(kIdentity, 0, 0, false, 0x11223344);
    ASSERT_EQ(geometry.draws.size(), 1u);
    const vtatest::GeometryDraw& d = geometry.draws[0];
    expectColor(d.material.mixColor, {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0.5f});
    expectColor(d.material.colors[kiln::kSlotDiffuse], {0, 0, 1, 0x80 / 255.0f});
    expectColor(d.material.colors[kiln::kSlotAmbient], {0, 1, 0, 1});
    EXPECT_EQ(d.attributes[kiln::kAttrLighting].value, 1);
    for (int entry :
         {kiln::kAttrDiffuseColor, kiln::kAttrAmbientColor, kiln::kAttrSpecularColor, kiln::kAttrEmissiveColor}) {
        EXPECT_EQ(static_cast<uint32_t>(d.attributes[entry].value), 0x7F112233u) << entry;
        EXPECT_EQ(d.attributes[entry].isSet, 1);
    }
    // The shared record keeps the file's colours and no lighting.
    EXPECT_EQ(object->attributes()[kiln::kAttrLighting].value, 0);
    EXPECT_EQ(static_cast<uint32_t>(object->attributes()[kiln::kAttrDiffuseColor].value), 0x80FF0000u);
    EXPECT_EQ(static_cast<uint32_t>(object->attributes()[kiln::kAttrEmissiveColor].value), 0x00000011u);
    EXPECT_EQ(object->material().mixColor, kiln::Color4{});

    // Without canchangecolor the tint is white; with shaders the fade is theirs.
    geometry.draws.clear();
    geometry.shadersEnabled = true;
    const vtatest::ModelPtr plain = modelOf(drawable("  channel 3 0:0.5\n"));
    ASSERT_NE(plain, nullptr);
    kiln::VTAScene(plain.get(), 0).drawNow(kIdentity, 0, 0, false, 0x11223344);
    ASSERT_EQ(geometry.draws.size(), 1u);
    expectColor(geometry.draws[0].material.mixColor, {1, 1, 1, 0.5f});
    EXPECT_EQ(geometry.draws[0].attributes[kiln::kAttrLighting].value, 0);
}

TEST_F(VTADraw, TwoScenesOfOneModelKeepTheirOwnTimesAndOpacities) {
    // The opacity slot files the object; both scenes file it in one frame.
    const vtatest::ModelPtr model = modelOf(drawable("  texture 6 tex\n  channel 3 0:0.2 1:1\n"));
    ASSERT_NE(model, nullptr);
    kiln::VTAScene early(model.get(), 0), late(model.get(), 0);
    early.setAlpha(0.5f);
    early.enqueue(kIdentity, 0.25f, 0, false, 0xFFFFFFFF);
    late.enqueue(kIdentity, 0.75f, 0, false, 0xFFFFFFFF);
    EXPECT_TRUE(geometry.draws.empty());
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(geometry.draws.size(), 2u);
    EXPECT_NEAR(geometry.draws[0].material.mixColor.a, 0.4f * 0.5f, 1e-4);
    EXPECT_NEAR(geometry.draws[1].material.mixColor.a, 0.8f, 1e-4);
    EXPECT_EQ(model->objects()[0]->material().mixColor, kiln::Color4{});
}

TEST_F(VTADraw, HiddenObjectsAreNeitherEvaluatedNorDrawn) {
    const vtatest::ModelPtr model = modelOf("length 1\n" + std::string(kFamily) +
                                            "  texture 1 tex\n"
                                            "  quad 0 0 0 1 1 0 0 1 1\n  channel 4 0:0 1:1\n");
    ASSERT_NE(model, nullptr);
    kiln::VTAObject* other = model->objects()[3];
    kiln::VTAScene scene(model.get(), 0);
    scene.setObjectAlpha("other", 0.0f);
    scene.drawNow(kIdentity, 0.5f, 0, false, 0xFFFFFFFF);
    EXPECT_TRUE(geometry.draws.empty());
    EXPECT_FLOAT_EQ(other->channelValue(4), 0.0f) << "still at the model's first evaluation";
    scene.setObjectAlpha("other", 1.0f);
    scene.drawNow(kIdentity, 0.5f, 0, false, 0xFFFFFFFF);
    EXPECT_EQ(geometry.draws.size(), 1u);
    EXPECT_NEAR(other->channelValue(4), 0.5f, 1e-4);
}

TEST_F(VTADraw, MirroringAndScaleReachTheDrawMatrix) {
    // With mirroredY an object at pivot y = 10 is drawn at y = -10 × scale
    // (the object's own model scale applies on top).
    const vtatest::ModelPtr model = modelOf(drawable("  pivot 0 10 0\n"));
    ASSERT_NE(model, nullptr);
    model->setScale(2);
    model->setMirroredY(true);
    kiln::VTAScene scene(model.get(), 0);
    scene.drawNow(kIdentity, 0, 0, false, 0xFFFFFFFF);
    ASSERT_EQ(geometry.draws.size(), 1u);
    const kiln::Matrix4& m = geometry.draws[0].world;
    const kiln::Vector3 pivot = kiln::transformPoint(model->objects()[0]->getPosition(), m);
    EXPECT_FLOAT_EQ(pivot.y / model->objects()[0]->modelScale, -10.0f * 2);
    EXPECT_FLOAT_EQ(m.m[0], 4.0f);
    // In the 2D projection objects grow by 1.5 × the device scale of their mode.
    geometry.draws.clear();
    geometry.orthoMode = true;
    model->setScale(1);
    model->setMirroredY(false);
    model->setFactor(1);
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    scene.drawNow(kIdentity, 0, 0, false, 0xFFFFFFFF);
    ASSERT_EQ(geometry.draws.size(), 1u);
    EXPECT_NEAR(geometry.draws[0].world.m[0], 1.5f * kiln::DeviceManager::getInstance().getScaleY(), 1e-5);
}

// ---- The resource kind ---------------------------------------------------------------------------

TEST_F(VTADraw, TheVtaResourceMakesAModelWithItsSettings) {
    const std::vector<uint8_t> bytes = vtatest::sceneBytes("length 4\nobject clock\n  channel 4 0:0 4:4\n");
    testsupport::writeFile(dir.file("clock.vta"), std::string(bytes.begin(), bytes.end()));
    testsupport::writeFile(dir.file("broken.vta"), std::string(bytes.begin(), bytes.begin() + 20));
    const std::string list = R"(<document>
        <resource id="vta_clock" type="vta"><params file="clock.vta" appearingTime="1" disappearingTime="3"
          commonSpeed="2" loop="false" mirroredY="true" scale="0.5" factor="v" /></resource>
        <resource id="vta_whole" type="vta"><params file="clock.vta" appearingTime="1" /></resource>
        <resource id="vta_broken" type="vta"><params file="broken.vta" /></resource>
      </document>)";
    std::string errors;
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();
    ASSERT_TRUE(manager.loadList(list.c_str(), 0, 0, errors, true)) << errors;
    testsupport::CapturedOutput out;
    auto* clock = dynamic_cast<kiln::VTAResource*>(manager.getResource("vta_clock"));
    ASSERT_TRUE(clock && clock->model());
    const kiln::VTAModel& m = *clock->model();
    EXPECT_FLOAT_EQ(m.getAppearEnd(), 1);
    EXPECT_FLOAT_EQ(m.getCommonEnd(), 2);
    EXPECT_FALSE(m.getLoop());
    EXPECT_TRUE(m.getMirroredY());
    EXPECT_FLOAT_EQ(m.getScale(), 0.5f);
    EXPECT_FLOAT_EQ(m.objects()[0]->modelScale, 0.5f);
    EXPECT_EQ(m.objects()[0]->modelScaleMode, m.getScaleMode());
    // Without a disappearing time the model plays to its end.
    auto* whole = dynamic_cast<kiln::VTAResource*>(manager.getResource("vta_whole"));
    ASSERT_TRUE(whole && whole->model());
    EXPECT_FLOAT_EQ(whole->model()->getCommonEnd(), 4);
    // A damaged file leaves the resource without a model, with one error line of the reader.
    auto* broken = dynamic_cast<kiln::VTAResource*>(manager.getResource("vta_broken"));
    EXPECT_TRUE(broken == nullptr || broken->model() == nullptr);
    EXPECT_TRUE(out.contains("VTAModel::load()")) << out.text();
}

}  // namespace
