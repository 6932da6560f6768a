#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/screens/menu/MenuBackdrop.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"

namespace {

// The wrapped scene time of an ambient scene and whether it is drawn.
TEST(MenuBackdrop, AmbientScenesShowWhileTheirWrappedTimeIsInsideTheirModel) {
    struct Case {
        float clock, offset, period, duration;
        bool drawn;
        float time;
    };
    const Case cases[] = {
        // The first insect (offset 10, period 30) with an 8 s model: hidden
        // at the start, on from clock 20 to 28, hidden again until 50.
        {0, 10, 30, 8, false, 10},
        {19.5f, 10, 30, 8, false, 29.5f},
        {20, 10, 30, 8, true, 0},
        {27.5f, 10, 30, 8, true, 7.5f},
        {28, 10, 30, 8, false, 8},
        {52, 10, 30, 8, true, 2},
        // The first leaf has no offset: it falls at once.
        {0, 0, 20, 9, true, 0},
        {8.5f, 0, 20, 9, true, 8.5f},
        {9.5f, 0, 20, 9, false, 9.5f},
        // A model longer than its period never disappears.
        {14.9f, 10, 15, 16, true, 9.9f},
        {1234.5f, 10, 15, 16, true, 14.5f},
    };
    for (const Case& c : cases) {
        float t = -1;
        EXPECT_EQ(MenuBackdrop::ambientTime(c.clock, c.offset, c.period, c.duration, t), c.drawn) << c.clock;
        EXPECT_NEAR(t, c.time, 1e-3f) << c.clock;
    }
    // One lasting 8 s in a 25 s period shows 8 s of every 25 s.
    int shown = 0;
    for (int i = 0; i < 2500; ++i) {
        float t = 0;
        shown += MenuBackdrop::ambientTime(i * 0.01f, 5, 25, 8, t) ? 1 : 0;
    }
    EXPECT_NEAR(shown, 800, 2);
    // The nine scenes in the order they are made, with their timing.
    const std::vector<std::string> names = {"bug_1_vta",       "bug_3_vta",       "butterfly_1_vta",
                                            "butterfly_2_vta", "butterfly_3_vta", "leaf_1_vta",
                                            "leaf_2_vta",      "leaf_3_vta",      "leaf_4_vta"};
    const float offsets[] = {10, 5, 10, 10, 5, 0, 3, 5, 7}, periods[] = {30, 25, 15, 25, 25, 20, 18, 22, 16};
    for (int i = 0; i < MenuBackdrop::kAmbientCount; ++i) {
        const AmbientSceneTiming& s = MenuBackdrop::kAmbientScenes[static_cast<size_t>(i)];
        EXPECT_EQ(s.resource, names[static_cast<size_t>(i)]);
        EXPECT_EQ(s.offset, offsets[i]) << s.resource;
        EXPECT_EQ(s.period, periods[i]) << s.resource;
        EXPECT_EQ(s.drawnAtOnce, i < 2) << s.resource;
    }
}

// Each flame's alpha and the placement of its two copies, the reference
// pixels floored term by term.
TEST(MenuBackdrop, FlamesFlickerAtTheirPlaces) {
    struct Case {
        int flame;
        float clock, w, width, height;
        int alpha;
        float scale, leftX, leftY, rightX;
    };
    const Case cases[] = {
        {0, 0, 200, 1920, 1080, 53, 1.125f, 12.5f, 247.5f, 1610.0f},
        {1, 0, 200, 1920, 1080, 82, 1.02813f, -100.0f, 679.028f, 1565.576f},
        {2, 0, 200, 1920, 1080, 82, 0.93122f, -193.122f, 856.508f, 1501.694f},
        {0, 0.25f, 200, 1920, 1080, 65, 1.12891f, 12.891f, 244.606f, 1615.945f},
        {1, 1.3f, 100, 1280, 720, 14, 1.04523f, -66.724f, 448.241f, 1061.075f},
        {2, 2.7f, 100, 1280, 720, 83, 0.94824f, -128.704f, 568.281f, 1020.568f},
    };
    for (const Case& c : cases) {
        const FlameDraw f = MenuBackdrop::flame(c.flame, c.clock, c.w, c.width, c.height);
        SCOPED_TRACE(testing::Message() << "flame " << c.flame + 1 << " at " << c.clock);
        EXPECT_EQ(f.alpha, c.alpha);
        EXPECT_EQ(f.color, (static_cast<uint32_t>(c.alpha) << 24) | 0xFFFFFFu);
        EXPECT_NEAR(f.left.m[0], c.scale, 1e-4f);
        EXPECT_NEAR(f.left.m[5], c.scale, 1e-4f);
        EXPECT_NEAR(f.left.m[12], c.leftX, 0.01f);
        EXPECT_NEAR(f.left.m[13], c.leftY, 0.01f);
        // The right copy's shift is scaled with the flame; its height is the left one's.
        EXPECT_NEAR(f.right.m[12], c.rightX, 0.01f);
        EXPECT_NEAR(f.right.m[13], c.leftY, 0.01f);
    }
    // The first flame's alpha stays within 15 and 127 (A, B and C each lie
    // between 0.5 and 1).
    for (int i = 0; i < 4000; ++i) {
        const int alpha = MenuBackdrop::flame(0, i * 0.0137f, 200, 1920, 1080).alpha;
        ASSERT_GE(alpha, 15) << i;
        ASSERT_LE(alpha, 127) << i;
    }
}

// The base, foliage and frame matrices of the more menu and the help screen
// for every window shape.
TEST(MenuBackdrop, MatricesFollowTheWindowShape) {
    struct Case {
        const char* variant;
        BackdropAspect aspect;
        float base, frame, foliageScale;
        kiln::Vector3 foliageShift;
    };
    const Case cases[] = {
        {"more", BackdropAspect::k4x3, 1, 1, 0.9f, {-15, 0, -20}},
        {"more", BackdropAspect::k5x4, 0.9375f, 0.9375f, 0.84375f, {-15, 0, -30}},
        {"more", BackdropAspect::k16x10, 0.9f, 0.9f, 0.81f, {-5, 0, -20}},
        {"more", BackdropAspect::kWide, 1, 1, 0.9f, {0, 0, 0}},
        // A ratio of exactly 1.5 is none of the four: no aspect scale, no shift.
        {"more", BackdropAspect::kNone, 1, 1, 0.9f, {0, 0, 0}},
        {"options", BackdropAspect::k16x10, 0.9f, 0.9f, 0.81f, {-5, 0, -20}},
        // The help screen keeps its scenes unscaled and scales its frame by its own values.
        {"help", BackdropAspect::k4x3, 1, 1, 0.9f, {-25, 0, -20}},
        {"help", BackdropAspect::k5x4, 1, 0.95f, 0.9f, {-10, 0, -5}},
        {"help", BackdropAspect::k16x10, 1, 0.9f, 0.9f, {30, 0, 25}},
        {"help", BackdropAspect::kWide, 1, 1, 0.9f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string name = c.variant;
        const MenuBackdrop backdrop(name == "help"      ? MenuBackdropVariant::help()
                                    : name == "options" ? MenuBackdropVariant::options()
                                                        : MenuBackdropVariant::moreMenu());
        SCOPED_TRACE(testing::Message() << name << " shape " << static_cast<int>(c.aspect));
        const kiln::Matrix4 base = backdrop.baseMatrix(c.aspect), frame = backdrop.frameMatrix(c.aspect);
        const kiln::Matrix4 foliage = backdrop.foliageMatrix(c.aspect);
        for (int axis : {0, 5, 10}) {
            EXPECT_FLOAT_EQ(base.m[axis], c.base);
            EXPECT_FLOAT_EQ(frame.m[axis], c.frame);
            EXPECT_FLOAT_EQ(foliage.m[axis], c.foliageScale);
        }
        EXPECT_FLOAT_EQ(base.m[12] + base.m[13] + base.m[14], 0);
        EXPECT_FLOAT_EQ(foliage.m[12], c.foliageShift.x * 0.9f);
        EXPECT_FLOAT_EQ(foliage.m[13], 0);
        EXPECT_FLOAT_EQ(foliage.m[14], c.foliageShift.z * 0.9f);
    }
    EXPECT_TRUE(MenuBackdropVariant::moreMenu().frameInSceneQueue);
    EXPECT_FALSE(MenuBackdropVariant::options().frameInSceneQueue);
    EXPECT_TRUE(MenuBackdropVariant::help().frameInSceneQueue);
}

TEST(MenuBackdrop, WindowShapeComesFromTheDeviceManager) {
    struct Case {
        unsigned width, height;
        BackdropAspect aspect;
    };
    const Case cases[] = {{1024, 768, BackdropAspect::k4x3},
                          {1280, 1024, BackdropAspect::k5x4},
                          {1440, 900, BackdropAspect::k16x10},
                          {1280, 720, BackdropAspect::kWide},
                          {1200, 800, BackdropAspect::kNone}};
    for (const Case& c : cases) {
        kiln::DeviceManager::getInstance().setWindowSize(c.width, c.height);
        EXPECT_EQ(MenuBackdrop::currentAspect(), c.aspect) << c.width << "x" << c.height;
    }
    kiln::DeviceManager::release();
}

// Create makes every scene of the shipped lists (the narrow ones in a narrow
// window) and a playing copy of the scene emitter; delete releases them all,
// and a second delete does nothing.
TEST(MenuBackdrop, CreateAndDeleteReleaseScenesAndEmitter) {
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"xml/menu.xml", "xml/pause_more_screen.xml", "xml/help_screen.xml", "xml/fonts_sd.xml"}));
    for (const auto& [width, height, narrow] : {std::tuple{1280u, 720u, false}, std::tuple{1024u, 768u, true}}) {
        kiln::DeviceManager::getInstance().setWindowSize(width, height);
        particletest::OneEmitterManager particles("emitter_scene_particles");
        const int before = particles.manager.emitterCount();
        MenuBackdrop backdrop(MenuBackdropVariant::help());
        backdrop.create();
        ASSERT_NE(backdrop.foliage(), nullptr);
        ASSERT_NE(backdrop.frame(), nullptr);
        EXPECT_EQ(backdrop.foliage()->getModel()->getDuration() > 0, true);
        for (int i = 0; i < MenuBackdrop::kAmbientCount; ++i) {
            ASSERT_NE(backdrop.ambient(i), nullptr) << MenuBackdrop::kAmbientScenes[static_cast<size_t>(i)].resource;
            // Every ambient scene fits its period (the butterflies may outlast theirs).
            EXPECT_GT(backdrop.ambient(i)->getModel()->getDuration(), 3.0f);
        }
        // The narrow window takes the narrow scenes.
        auto* narrowFoliage =
            dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource("foliage_back_4x3_vta"));
        ASSERT_NE(narrowFoliage, nullptr);
        EXPECT_EQ(backdrop.foliage()->getModel() == narrowFoliage->model(), narrow);
        ASSERT_NE(backdrop.emitter(), nullptr);
        EXPECT_EQ(backdrop.emitter()->state, 1);
        EXPECT_EQ(particles.manager.emitterCount(), before + 1);
        backdrop.setEmitterState(0);
        EXPECT_EQ(backdrop.emitter()->state, 0);
        backdrop.destroy();
        EXPECT_EQ(backdrop.foliage(), nullptr);
        EXPECT_EQ(backdrop.frame(), nullptr);
        for (int i = 0; i < MenuBackdrop::kAmbientCount; ++i) EXPECT_EQ(backdrop.ambient(i), nullptr);
        EXPECT_EQ(backdrop.emitter(), nullptr);
        EXPECT_EQ(particles.manager.emitterCount(), before);
        backdrop.destroy();
        EXPECT_EQ(particles.manager.emitterCount(), before);
    }
    kiln::DeviceManager::release();
}

// Without "emitter_scene_particles" the backdrop runs without an emitter:
// every emitter action is skipped.
TEST(MenuBackdrop, MissingEmitterLeavesNone) {
    particletest::OneEmitterManager particles("emitter_sparks_02");
    MenuBackdrop backdrop(MenuBackdropVariant::moreMenu());
    backdrop.create();
    EXPECT_EQ(backdrop.emitter(), nullptr);
    EXPECT_EQ(particles.manager.emitterCount(), 1);
    backdrop.setEmitterState(1);
    backdrop.stepEmitter(0.02f);
    backdrop.drawParticles(0.02f);
    backdrop.destroy();
    EXPECT_EQ(particles.manager.emitterCount(), 1);
}

}  // namespace
