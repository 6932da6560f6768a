// Tween queues: curves, picture and scene timing per layer clock, the
// references picture tweens hold, scene lives and endings, window rescaling,
// and refusing scenes no list defines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using kiln::TweenCurve;

const TweenCurve kHold{};

TEST(TweenCurves, LinearBezierAndHold) {
    const struct {
        const char* what;
        TweenCurve curve;
        float T, expected;
    } cases[] = {
        // Start 1, duration 2 throughout.
        {"linear at half time", {1, 10, 20, 99}, 2.0f, 15.0f},
        {"linear at the end", {1, 10, 20, 99}, 3.0f, 20.0f},
        // Mode 2 with a 0, b 10, c 0 over duration 2 gives 5 at half time.
        {"Bezier at half time", {2, 0, 10, 0}, 2.0f, 5.0f},
        {"Bezier before the start holds a", {2, 3, 10, 7}, 0.5f, 3.0f},
        {"Bezier from the end on holds c", {2, 3, 10, 7}, 4.0f, 7.0f},
        {"any other mode holds a", {0, 4, 10, 7}, 2.0f, 4.0f},
        {"mode 3 holds a too", {3, 4, 10, 7}, 2.0f, 4.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.at(c.T, 1.0f, 2.0f), c.expected, 1e-5) << c.what;
}

// A graphic object drawn at once that keeps the matrices it was drawn with.
class Recorder : public kiln::GraphicObject {
public:
    Recorder() { drawImmediately = 1; }
    void draw(const kiln::Matrix4& world) override { draws.push_back(world); }
    std::vector<kiln::Matrix4> draws;
};

class Tweens : public vtatest::VtaFixture {
protected:
    void SetUp() override {
        VtaFixture::SetUp();
        kiln::clearPictureTweens(kiln::kTweenBothLayers);
        kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
        kiln::resetVTAMissingReports();
    }
    void TearDown() override {
        kiln::clearPictureTweens(kiln::kTweenBothLayers);
        kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
        VtaFixture::TearDown();
    }
    // Advances both picture layers to `clock` in steps of 0.25.
    static void runPicturesTo(float clock) {
        while (kiln::pictureTweenClock(0) < clock - 1e-4f) kiln::updatePictureTweens(kiln::kTweenBothLayers, 0.25f);
    }
    // Lists `id` as a scene of the file `file` (default: the id) written from `description`.
    void loadScene(const std::string& id, const std::string& description, const std::string& params = "",
                   std::string file = "") {
        if (file.empty()) file = id + ".vta";
        const std::vector<uint8_t> bytes = vtatest::sceneBytes(description);
        testsupport::writeFile(dir.file(file),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        loadList("<resource id=\"" + id + "\" type=\"vta\"><params file=\"" + file + "\" " + params + " /></resource>");
    }
};

TEST_F(Tweens, APictureTweenRunsFromItsDelayAndGoesAfterItsDuration) {
    auto* picture = new Recorder();
    runPicturesTo(2.0f);
    // Queued at clock 2 with delay 0.5 and duration 1, moving x from 0 to 100
    // and scaling 2: first drawn at 2.5, last at 3.5, removed after 3.5.
    kiln::addPictureTween("", 0, picture, 0.5f, 1.0f, {1, 0, 100, 0}, {0, 7, 0, 0}, kHold, {0, 2, 0, 0}, kHold);
    // Each update draws at its clock, then advances it.
    const struct {
        float clock;
        size_t draws, entries;
    } steps[] = {{2.0f, 0, 1}, {2.25f, 0, 1}, {2.5f, 1, 1}, {2.75f, 2, 1},
                 {3.0f, 3, 1}, {3.25f, 4, 1}, {3.5f, 5, 1}, {3.75f, 5, 0}};
    for (const auto& step : steps) {
        ASSERT_FLOAT_EQ(kiln::pictureTweenClock(0), step.clock);
        kiln::updatePictureTweens(0, 0.25f);
        EXPECT_EQ(picture->draws.size(), step.draws) << "at clock " << step.clock;
        EXPECT_EQ(kiln::pictureTweenCount(0), step.entries) << "at clock " << step.clock;
    }
    ASSERT_EQ(picture->draws.size(), 5u);
    // diag(scale, scale, 1, 1) × translation: x runs 0 .. 100 over the duration.
    const float xs[] = {0, 25, 50, 75, 100};
    for (size_t i = 0; i < 5; ++i) {
        const kiln::Matrix4& m = picture->draws[i];
        EXPECT_NEAR(m.at(3, 0), xs[i], 1e-3) << i;
        EXPECT_FLOAT_EQ(m.at(3, 1), 7.0f);
        EXPECT_FLOAT_EQ(m.at(0, 0), 2.0f);
        EXPECT_FLOAT_EQ(m.at(1, 1), 2.0f);
        EXPECT_FLOAT_EQ(m.at(2, 2), 1.0f);
    }
    picture->release();
}

TEST_F(Tweens, APictureTweenHoldsItsOwnReferenceUntilItGoes) {
    auto* picture = new Recorder();
    kiln::addPictureTween("", 1, picture, 0.0f, 1.0f, kHold, kHold, kHold, {0, 1, 0, 0}, kHold);
    kiln::addPictureTween("", 1, picture, 0.0f, 5.0f, kHold, kHold, kHold, {0, 1, 0, 0}, kHold);
    EXPECT_EQ(picture->getRefCount(), 3);
    // The caller lets go: the tweens keep it alive and drawing.
    picture->release();
    ASSERT_TRUE(kiln::GraphicObject::isLive(picture));
    kiln::updatePictureTweens(1, 2.0f);
    kiln::updatePictureTweens(1, 0.0f);  // the short tween is over
    ASSERT_TRUE(kiln::GraphicObject::isLive(picture));
    EXPECT_EQ(picture->getRefCount(), 1);
    EXPECT_EQ(picture->draws.size(), 3u);
    // Layer 0 is another queue: clearing it leaves layer 1 alone.
    kiln::clearPictureTweens(0);
    EXPECT_TRUE(kiln::GraphicObject::isLive(picture));
    // Clearing drops the tween's reference, which was the last one.
    kiln::clearPictureTweens(1);
    EXPECT_FALSE(kiln::GraphicObject::isLive(picture));
}

TEST_F(Tweens, ClearingBothLayersEmptiesBothListsAndZeroesBothClocks) {
    kiln::updatePictureTweens(kiln::kTweenBothLayers, 1.5f);
    kiln::updateVTASceneTweens(kiln::kTweenBothLayers, 1.5f);
    loadScene("vta_dot", "length 4\nobject dot\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n");
    for (int layer : {0, 1}) {
        auto* p = new Recorder();
        kiln::addPictureTween("", layer, p, 0, 1, kHold, kHold, kHold, kHold, kHold);
        p->release();
        ASSERT_TRUE(kiln::addVTASceneTween("dot", layer, "vta_dot", 0, 0, 0, kHold, kHold, kHold, kHold, kHold, false,
                                           0xFFFFFFFFu));
    }
    for (int layer : {0, 1}) {
        EXPECT_FLOAT_EQ(kiln::pictureTweenClock(layer), 1.5f);
        EXPECT_EQ(kiln::pictureTweenCount(layer), 1u);
        EXPECT_EQ(kiln::vtaSceneTweenCount(layer), 1u);
    }
    kiln::clearPictureTweens(kiln::kTweenBothLayers);
    kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
    for (int layer : {0, 1}) {
        EXPECT_EQ(kiln::pictureTweenClock(layer), 0.0f);
        EXPECT_EQ(kiln::vtaSceneTweenClock(layer), 0.0f);
        EXPECT_EQ(kiln::pictureTweenCount(layer), 0u);
        EXPECT_EQ(kiln::vtaSceneTweenCount(layer), 0u);
    }
}

TEST_F(Tweens, SceneTweenLivesFollowTheGivenDurationLifeAndModel) {
    loadScene("vta_four", "length 4\nobject dot\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n");
    // A model of duration 4: duration 0 and life 0 live 4; duration 2 and
    // life 0 live 2 (the given duration exceeds the given life); duration 5
    // and life 3 live 5.
    const struct {
        float duration, life, expectedDuration, expectedLife;
    } cases[] = {{0, 0, 4, 4}, {2, 0, 2, 2}, {5, 3, 5, 5}, {1, 3, 1, 3}, {0, 6, 4, 6}};
    for (const auto& c : cases) {
        kiln::clearVTASceneTweens(0);
        ASSERT_TRUE(kiln::addVTASceneTween("t", 0, "vta_four", 0, c.duration, c.life, kHold, kHold, kHold, kHold, kHold,
                                           false, 0xFFFFFFFFu));
        kiln::VTASceneTweenInfo info;
        ASSERT_TRUE(kiln::lastVTASceneTween(0, info));
        EXPECT_FLOAT_EQ(info.duration, c.expectedDuration) << c.duration << "/" << c.life;
        EXPECT_FLOAT_EQ(info.life, c.expectedLife) << c.duration << "/" << c.life;
        // Still there at its life's end, gone at the update after it.
        kiln::updateVTASceneTweens(0, c.expectedLife);
        kiln::updateVTASceneTweens(0, 0.01f);
        EXPECT_EQ(kiln::vtaSceneTweenCount(0), 1u);
        kiln::updateVTASceneTweens(0, 0.0f);
        EXPECT_EQ(kiln::vtaSceneTweenCount(0), 0u);
    }
}

TEST_F(Tweens, ASceneTweenOfAnUnknownResourceIsRefusedWithALine) {
    testsupport::CapturedOutput out;
    EXPECT_FALSE(kiln::addVTASceneTween("ghost", 0, "vta_nowhere", 0, 1, 1, kHold, kHold, kHold, kHold, kHold, false,
                                        0xFFFFFFFFu));
    EXPECT_EQ(kiln::vtaSceneTweenCount(0), 0u);
    EXPECT_TRUE(out.contains("'vta_nowhere'")) << out.text();
}

TEST_F(Tweens, ASceneTweenEndsWhenItsResourceLetsTheModelGo) {
    loadScene("vta_dot", "length 4\nobject dot\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n");
    ASSERT_TRUE(
        kiln::addVTASceneTween("dot", 0, "vta_dot", 0, 0, 0, kHold, kHold, kHold, kHold, kHold, false, 0xFFFFFFFFu));
    kiln::updateVTASceneTweens(0, 0.5f);
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(geometry.draws.size(), 1u);
    // The list names another file for the id: the old model is gone.
    loadScene("vta_dot",
              "length 4\nobject a\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n"
              "object b\n  texture 1 tex\n  quad 5 0 0 10 10 0 0 1 1\n",
              "", "two.vta");
    testsupport::CapturedOutput out;
    kiln::updateVTASceneTweens(0, 0.5f);
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(kiln::vtaSceneTweenCount(0), 0u);
    EXPECT_EQ(geometry.draws.size(), 1u);
    EXPECT_TRUE(out.contains("the tween ends")) << out.text();
}

TEST_F(Tweens, SceneTweensKeepTheirPlaceWhenTheWindowGrows) {
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    loadScene("vta_dot", "length 4\nobject dot\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n");
    // Scale 2 and a quarter turn: S × R × T.
    const TweenCurve quarter{0, static_cast<float>(M_PI / 2), 0, 0};
    for (float x : {1280.0f, 640.0f})
        ASSERT_TRUE(kiln::addVTASceneTween("dot", 0, "vta_dot", 0, 1, 1, {0, x, 0, 0}, {0, 360, 0, 0}, {0, 0.5f, 0, 0},
                                           {0, 2, 0, 0}, quarter, false, 0xFFFFFFFFu));
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    kiln::updateVTASceneTweens(0, 0.1f);
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(geometry.draws.size(), 2u);
    std::vector<float> xs;
    for (const vtatest::GeometryDraw& d : geometry.draws) {
        xs.push_back(d.world.at(3, 0));
        EXPECT_FLOAT_EQ(d.world.at(3, 1), 540.0f);
        EXPECT_FLOAT_EQ(d.world.at(3, 2), 0.5f);
        EXPECT_NEAR(d.world.at(0, 0), 0.0f, 1e-5);
        EXPECT_NEAR(d.world.at(0, 1), -2.0f, 1e-5);
        EXPECT_NEAR(d.world.at(1, 0), 2.0f, 1e-5);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_FLOAT_EQ(xs[0], 960.0f);
    EXPECT_FLOAT_EQ(xs[1], 1920.0f);
}

TEST_F(Tweens, AnEndingSceneLeavesItsLoopAtTheEndOfALoopBeforeItsLife) {
    // Appear end 1, common end 3 (a loop of 2), duration 4; channel 4 tells
    // the animation time.
    loadScene("vta_loop", "length 4\nobject clock\n  channel 4 0:0 4:4\n",
              "appearingTime=\"1\" disappearingTime=\"3\"");
    // Life 6: s = 6 - 1 = 5, which ends a loop: no move. The scene loops
    // until 5 seconds after its start, then plays its disappearing phase
    // from scene time 3.
    ASSERT_TRUE(kiln::addVTASceneTween("end", 1, "vta_loop", 0, 0, 6, kHold, kHold, kHold, {0, 1, 0, 0}, kHold, true,
                                       0xFFFFFFFFu));
    kiln::VTASceneTweenInfo info;
    ASSERT_TRUE(kiln::lastVTASceneTween(1, info));
    EXPECT_TRUE(info.hasEnding);
    EXPECT_FLOAT_EQ(info.commonEnd, 3.0f);
    EXPECT_FLOAT_EQ(info.endingLength, 1.0f);
    EXPECT_FLOAT_EQ(info.endingStart, 5.0f);
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource("vta_loop"));
    ASSERT_TRUE(resource && resource->model());
    const kiln::VTAObject& clock = *resource->model()->objects()[0];
    const struct { float u, anim; } steps[] = {{4.5f, 2.5f}, {5.5f, 3.5f}};
    float at = 0.0f;
    for (const auto& step : steps) {
        kiln::updateVTASceneTweens(1, step.u - at);
        at = step.u;
        kiln::updateVTASceneTweens(1, 0.0f);
        EXPECT_NEAR(clock.channelValue(4), step.anim, 1e-3) << "scene time " << step.u;
    }

    // Life 5.5 moves the start of the ending to the end of its loop (5); a
    // life within the common end keeps no ending.
    const struct {
        float life;
        bool ending;
        float start;
    } cases[] = {{5.5f, true, 5.0f}, {4.4f, true, 5.0f}, {3.0f, false, 0.0f}, {4.0f, true, 3.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(kiln::addVTASceneTween("end", 0, "vta_loop", 0, 0, c.life, kHold, kHold, kHold, kHold, kHold, true,
                                           0xFFFFFFFFu));
        ASSERT_TRUE(kiln::lastVTASceneTween(0, info));
        EXPECT_EQ(info.hasEnding, c.ending) << c.life;
        if (c.ending) {
            EXPECT_FLOAT_EQ(info.endingStart, c.start) << c.life;
        }
    }
}

}  // namespace
