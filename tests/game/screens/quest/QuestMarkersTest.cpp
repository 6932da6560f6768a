// The quest map's step markers on a screen without a device: their
// synchronisation with the quest store and the cap tags, the opening effects
// each visit consumes, the hit test, the hover and its clocks through the
// screen, the camera's sway, and which cap, glow, hover and waypoint scenes
// the draws queue at which time.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/QuestStore.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/kiln/src/render/FakeRenderer.h"
#include "tests/support/TestSupport.h"

namespace {

// Every expected pixel below follows from this window size: half of it is 640 x 360, the place of
// a marker at the origin under the identity matrix.
constexpr int kW = 1280, kH = 720;
constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2;

// The cap tags of the steps below (alpha's step 3 has none). With the
// identity view-projection, x and y of -1 .. 1 span the window.
constexpr const char* kCapTags =
    "length 1\n"
    "object tag_alpha_01\n  pivot 0.5 0.5 0\n"
    "object tag_alpha_02\n  pivot -0.5 -0.5 0\n"
    "object tag_bravo_01\n  pivot 0.25 0 0.5\n"
    "object tag_bravo_02\n  pivot 0.26 0 0\n";

// Records the camera the renderer applies and answers fixed view and
// projection transforms.
class CameraRenderer : public rendertest::FakeRenderer {
public:
    // Registers itself as the current renderer for its lifetime, so a test gets it by declaring
    // one and leaves none behind on return.
    CameraRenderer() { kiln::setCurrentRenderer(this); }
    ~CameraRenderer() override { kiln::setCurrentRenderer(nullptr); }
    // Notes the camera that is current at the moment of the call, so the test can still see it
    // after the screen has unset it.
    void applyCamera() override { applied.push_back(getCamera()); }
    void getTransform(int kind, kiln::Matrix4* out) override {
        *out = kind == kiln::kTransformView ? view : projection;
    }
    std::vector<kiln::Camera*> applied;
    // Moves the origin to (0.1, 0.2), so a marker standing there shows whether the view reached
    // the projection.
    kiln::Matrix4 view = kiln::Matrix4::translation(0.1f, 0.2f, 0);
    kiln::Matrix4 projection = kiln::Matrix4::identity();
};

// Drives a real QuestScreen over a store filled by hand. The screen's smart pointers are lent
// objects that the fixture or a test owns, so TearDown has to release them before the screen is
// destroyed.
class QuestMarkersTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(kW, kH);
        // Starts from a fresh store, so steps left by another test cannot shift the marker
        // indices.
        CQuestStore::release();
        // The order matters, because tests address markers by it: 0 is alpha 1, 1 alpha 2, 2 bravo
        // 1, 3 the step of path 7, 4 alpha 3 and 5 bravo 2. Paths are mixed on purpose here, so a
        // marker's index says nothing about its step number.
        addStep(kAlpha, 1, QuestStep::kGold, false);
        addStep(kAlpha, 2, QuestStep::kOpened, true);
        addStep(kBravo, 1, QuestStep::kOpened, true);
        addStep(7, 1, QuestStep::kOpened, true);  // no temple of the map
        addStep(kAlpha, 3, QuestStep::kClosed, false);
        addStep(kBravo, 2, QuestStep::kClosed, false);
        // One marker per step, including the one outside the map, so marker(i) goes with
        // steps()[i].
        screen.markers.assign(steps().size(), QuestStepMarker{});
    }
    void TearDown() override {
        // The scenes and the camera are the test's: the screen only borrowed them.
        takeBack(screen.capTagScene);
        // The camera is a local of its test and already gone by now. Releasing only drops the
        // pointer and does not touch the object.
        takeBack(screen.camera);
        for (auto& style : screen.capScenes)
            for (auto& scene : style) takeBack(scene);
        for (auto& scene : screen.availableGlowScenes) takeBack(scene);
        for (auto* scene :
             {&screen.openedArrowScene, &screen.openedPoleScene, &screen.hoverStartScene, &screen.hoverIdleScene})
            takeBack(*scene);
        for (auto* waypoints : {&screen.activeWaypoints, &screen.inactiveWaypoints})
            for (auto& scenes : *waypoints) {
                for (auto& scene : scenes) takeBack(scene);
                // The slots are null after the release, so clearing them deletes nothing.
                scenes.clear();
            }
        // The draws here queue scenes that no test flushes; without this they would stay queued
        // for the next test.
        kiln::clearDrawQueue();
        CQuestStore::release();
    }

    // The screen owns what its members hold; a test's own object lent to it
    // is taken back before the screen would delete it.
    template <class T>
    static void takeBack(std::unique_ptr<T>& lent) {
        // The cast says that the returned pointer is dropped on purpose; its owner is the test.
        static_cast<void>(lent.release());
    }
    // Lends `object` in place of what was lent before.
    template <class T>
    static void lend(std::unique_ptr<T>& slot, T* object) {
        // A plain reset would delete the object lent before, which the test owns. Releasing first
        // also works when that object has already been destroyed, as after scenes.clear().
        takeBack(slot);
        slot.reset(object);
    }

    static CQuestStore& store() { return CQuestStore::getInstance(); }
    // A reference to the store's own list, so tests can change a step in place and see what the
    // screen does to its flags.
    static std::vector<QuestStep>& steps() { return store().GetSteps(); }
    static void addStep(int path, int16_t number, int status, bool newOpen) {
        QuestStep step;
        step.path = path;
        step.number = number;
        step.status = status;
        step.newOpen = newOpen;
        steps().push_back(step);
    }

    void useCapTags() {
        // Model and scene are kept as members because the scene is built on a bare pointer to the
        // model and the screen borrows the scene.
        tagModel = vtatest::modelOf(kCapTags);
        tagScene = std::make_unique<kiln::VTAScene>(tagModel.get(), 0);
        lend(screen.capTagScene, tagScene.get());
    }
    // A scene of its own over a still model, to tell by its time whether and
    // when a draw queued it.
    kiln::VTAScene* freshScene() {
        // The model is made once and shared by all fresh scenes. Its length of 100 lies well above
        // the times the tests queue, which are 8 at most.
        if (!stillModel) stillModel = vtatest::modelOf("length 100\nobject still\n");
        scenes.push_back(std::make_unique<kiln::VTAScene>(stillModel.get(), 0));
        return scenes.back().get();
    }
    // The order of creation here is the order queued() reports: caps by style and look, then
    // glows, arrow, pole and the hover scenes. Expected lists must follow it.
    void giveSceneSet() {
        for (auto& style : screen.capScenes)
            for (auto& scene : style) lend(scene, freshScene());
        for (auto& scene : screen.availableGlowScenes) lend(scene, freshScene());
        lend(screen.openedArrowScene, freshScene());
        lend(screen.openedPoleScene, freshScene());
        lend(screen.hoverStartScene, freshScene());
        lend(screen.hoverIdleScene, freshScene());
    }
    // The scenes queued since the set was given, with their times.
    std::vector<std::pair<kiln::VTAScene*, float>> queued() const {
        // A scene counts as queued when its time is no longer 0, so a draw at time 0 would go
        // unnoticed; tests therefore set clocks that give other times. The result is in order of
        // creation, not of drawing.
        std::vector<std::pair<kiln::VTAScene*, float>> out;
        for (const auto& scene : scenes)
            if (scene->getTime2() != 0) out.emplace_back(scene.get(), scene->getTime2());
        return out;
    }

    QuestStepMarker& marker(size_t i) { return screen.markers[i]; }

    // Captures the output, so reports of missing tags and scenes can be searched.
    testsupport::CapturedOutput quiet;
    // Declared before the scenes and the screen, so the models are destroyed after everything that
    // points to them.
    vtatest::ModelPtr tagModel, stillModel;
    std::unique_ptr<kiln::VTAScene> tagScene;
    std::vector<std::unique_ptr<kiln::VTAScene>> scenes;
    QuestScreen screen;
};

// ---------------------------------------------------------------- sync

TEST_F(QuestMarkersTest, SyncNumbersEachTemplesStepsAndPlacesThemAtTheirTags) {
    // The tags must be lent before the sync, which reads the positions from them.
    useCapTags();
    screen.SyncStepMarkers(true);
    struct Expected {
        int quest;
        int step;
        int status;
        const char* tag;
        kiln::Vector3 position;
        int x, y;
    };
    // Pixels follow from the tag position: x 0.5 gives 1.5 * 640 = 960, y 0.5 gives 0.5 * 360 =
    // 180. Bravo 2 at 0.26 gives 806.4, cut to 806, only 6 pixels from bravo 1, an overlap the hit
    // test makes use of.
    const std::array<Expected, 6> expected{{
        {kAlpha, 1, QuestStep::kGold, "tag_alpha_01", {0.5f, 0.5f, 0}, 960, 180},
        {kAlpha, 2, QuestStep::kOpened, "tag_alpha_02", {-0.5f, -0.5f, 0}, 320, 540},
        {kBravo, 1, QuestStep::kOpened, "tag_bravo_01", {0.25f, 0, 0.5f}, 800, 360},
        {0, 0, QuestStep::kClosed, "", {0, 0, 0}, 0, 0},                       // skipped: left as it was
        {kAlpha, 3, QuestStep::kClosed, "tag_alpha_03", {0, 0, 0}, 640, 360},  // no tag: stays at 0
        {kBravo, 2, QuestStep::kClosed, "tag_bravo_02", {0.26f, 0, 0}, 806, 360},
    }};
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const QuestStepMarker& m = marker(i);
        EXPECT_EQ(m.quest, e.quest) << i;
        EXPECT_EQ(m.stepNumber, e.step) << i;
        EXPECT_EQ(m.status, e.status) << i;
        EXPECT_STREQ(m.tagName.data(), e.tag) << i;
        EXPECT_EQ(m.position, e.position) << i;
        EXPECT_EQ(m.transform, kiln::Matrix4::translation(e.position.x, e.position.y, e.position.z)) << i;
        EXPECT_EQ(m.screenX, e.x) << i;
        EXPECT_EQ(m.screenY, e.y) << i;
    }
    EXPECT_NE(quiet.text().find("tag_alpha_03"), std::string::npos) << "the missing tag is reported";
}

TEST_F(QuestMarkersTest, WithoutTheCapTagsTheMarkersStillFollowTheStore) {
    screen.SyncStepMarkers(true);
    // Step numbers and status come from the store alone. Positions stay at the origin, which lands
    // in the middle of the window.
    EXPECT_EQ(marker(5).stepNumber, 2);
    EXPECT_EQ(marker(5).position, (kiln::Vector3{0, 0, 0}));
    EXPECT_EQ(marker(5).screenX, 640);
    EXPECT_EQ(screen.FindMarker(kBravo, 2), &marker(5));
    EXPECT_EQ(screen.FindMarker(kAlpha, 4), nullptr);
    EXPECT_EQ(screen.FindMarker(0, 0), nullptr) << "the skipped step's marker is no step";
}

TEST_F(QuestMarkersTest, AnOpeningEffectPlaysOnTheFirstVisitAfterTheStepOpened) {
    screen.SyncStepMarkers(true);
    // -1 means no effect and 0 one that is ready to run. Only steps whose newOpen flag was set get
    // 0.
    EXPECT_EQ(marker(0).effectTime, -1);
    EXPECT_EQ(marker(1).effectTime, 0);
    EXPECT_EQ(marker(2).effectTime, 0);
    EXPECT_EQ(marker(4).effectTime, -1);
    // The sync clears the flag in the store itself, which is what limits the effect to one visit.
    EXPECT_FALSE(store().FindStep(kAlpha, 2)->newOpen);
    EXPECT_FALSE(store().FindStep(kBravo, 1)->newOpen);
    EXPECT_TRUE(steps()[3].newOpen) << "a step outside the map is not touched";

    // A relayout keeps the running effect but still consumes a new flag.
    marker(1).effectTime = 3;
    // Raised on a step whose marker has no effect, to show that a sync with false clears the flag
    // without starting one.
    store().FindStep(kAlpha, 1)->newOpen = true;
    screen.SyncStepMarkers(false);
    EXPECT_EQ(marker(1).effectTime, 3);
    EXPECT_EQ(marker(0).effectTime, -1);
    EXPECT_FALSE(store().FindStep(kAlpha, 1)->newOpen);

    // The next visit shows no effect.
    screen.SyncStepMarkers(true);
    // Marker 3 is left out because the sync skips it. Marker 1 goes from its running 3 back to -1,
    // as its flag was consumed on the first visit.
    for (size_t i : {0u, 1u, 2u, 4u, 5u}) EXPECT_EQ(marker(i).effectTime, -1) << i;
}

// ---------------------------------------------------------------- hit test and hover

TEST_F(QuestMarkersTest, TheHitTestFindsTheEarliestMarkerClosedOnesToo) {
    useCapTags();
    screen.SyncStepMarkers(false);
    EXPECT_EQ(screen.HitTestStepMarker(960, 180), &marker(0));
    // 803 lies 3 pixels from both caps' points, so both boxes contain it and the order of the
    // markers decides.
    EXPECT_EQ(screen.HitTestStepMarker(803, 360), &marker(2)) << "bravo 1 overlaps bravo 2 and comes first";
    // 816 is 16 pixels from bravo 1's point and 10 from bravo 2's, so only the second box reaches
    // it.
    EXPECT_EQ(screen.HitTestStepMarker(816, 360), &marker(5));
    EXPECT_EQ(screen.HitTestStepMarker(640, 360), &marker(4)) << "closed";
    // The skipped marker keeps its screen position of (0, 0), so a test of position alone would
    // find it here.
    EXPECT_EQ(screen.HitTestStepMarker(5, 5), nullptr) << "the skipped step's marker stands nowhere";
    EXPECT_EQ(screen.HitTestStepMarker(100, 600), nullptr);
}

TEST_F(QuestMarkersTest, PointerMovesHandTheHoverOverAndTheClocksRunIt) {
    useCapTags();
    screen.SyncStepMarkers(true);
    // An intro segment that is still unfinished holds the opening effects back until Finish()
    // below.
    screen.introTimeline.AddSegment(0.5f);

    screen.UpdateMarkerHover(960, 180);
    EXPECT_EQ(screen.hoveredMarker, &marker(0));
    screen.UpdateMarkerClocks(0.25f);
    // hoverIn starts at 1 and runs down by 2 a second, so a quarter second leaves 0.5.
    EXPECT_FLOAT_EQ(marker(0).hoverIn, 0.5f);
    EXPECT_EQ(marker(1).effectTime, 0) << "effects wait for the intro";

    screen.UpdateMarkerHover(320, 540);
    EXPECT_EQ(screen.hoveredMarker, &marker(1));
    // The cap was only half entered, so the way out starts from 0.5, the same point of the hover
    // scene, and the picture does not jump.
    EXPECT_FLOAT_EQ(marker(0).hoverOut, 0.5f);
    EXPECT_EQ(marker(1).hoverIn, 1);

    screen.introTimeline.Finish();
    // The first two frames bring hoverIn from 1 to 0, and the third counts as 0.25 of idle time.
    // The effect runs in all three and reaches 0.75.
    for (int frame = 0; frame < 3; ++frame) screen.UpdateMarkerClocks(0.25f);
    EXPECT_EQ(marker(1).hoverIn, 0);
    EXPECT_FLOAT_EQ(marker(1).idleTime, 0.25f);
    EXPECT_EQ(marker(0).hoverOut, 0);
    EXPECT_FLOAT_EQ(marker(1).effectTime, 0.75f);

    screen.UpdateMarkerHover(640, 360);  // onto a closed cap
    // The hit test does find the closed cap at this point, but the hover does not take it.
    EXPECT_EQ(screen.hoveredMarker, nullptr);
    // Leaving from idle starts at the look the idle scene had reached, not at a fixed value.
    EXPECT_FLOAT_EQ(marker(1).hoverOut, questmap::hoverIdleLook(0.25f));
    EXPECT_EQ(marker(4).hoverIn, 0);
}

// ---------------------------------------------------------------- camera

TEST_F(QuestMarkersTest, TheCameraLeansWithThePointerAndTheMarkersFollow) {
    CameraRenderer renderer;
    kiln::Camera camera(kW, kH);
    // The slot is still empty, so a plain reset is enough. TearDown releases the pointer.
    screen.camera.reset(&camera);
    screen.cameraAnchor = {10, 20, 30};
    screen.SyncStepMarkers(false);

    // In the top right corner the eye moves by 0.15 along x and z from its anchor, and the target
    // drops by 0.15 from -17.
    screen.UpdateMarkerHover(kW, 0);
    EXPECT_FLOAT_EQ(camera.getPosition().x, 10.15f);
    EXPECT_FLOAT_EQ(camera.getPosition().y, 20);
    EXPECT_FLOAT_EQ(camera.getPosition().z, 30.15f);
    EXPECT_FLOAT_EQ(camera.getTarget().y, -17.15f);
    // Exactly one entry: a pointer move applies the camera once, and it is the screen's own.
    ASSERT_EQ(renderer.applied, std::vector<kiln::Camera*>{&camera});
    EXPECT_EQ(renderer.getCamera(), nullptr) << "the current camera is none again";
    EXPECT_EQ(screen.viewMatrix, renderer.view);

    // The middle of the window brings back the exact anchor, so the sway is worked out from the
    // anchor and does not add up over moves.
    screen.UpdateMarkerHover(kW / 2.0f, kH / 2.0f);
    EXPECT_EQ(camera.getPosition(), (kiln::Vector3{10, 20, 30}));
    EXPECT_EQ(camera.getTarget(), (kiln::Vector3{0, -17, 0}));

    // View first, then projection: a projection that doubles keeps the
    // view's move doubled too.
    renderer.projection.at(0, 0) = renderer.projection.at(1, 1) = 2;
    screen.UpdateCameraSway(kW / 2.0f, kH / 2.0f);
    // The view's 0.1 is doubled by the projection that follows it. In the other order it would
    // stay 0.1.
    EXPECT_FLOAT_EQ(screen.viewProjection.at(3, 0), 0.2f);
    // Alpha's step 3 at the origin moves with the map to ndc (0.2, 0.4).
    EXPECT_EQ(marker(4).screenX, 768);
    EXPECT_EQ(marker(4).screenY, 216);
}

// ---------------------------------------------------------------- drawing

TEST_F(QuestMarkersTest, CapsShowTheStoresStatusInTheTemplesStyle) {
    struct Case {
        const char* what;
        size_t markerIndex;
        int status;
        size_t style;
        int look;
        bool glow;
    };
    // Alpha has style 0 and bravo style 1. Style 0 glows only while the step is opened, style 1
    // also after a medal, and a closed cap has no glow.
    const Case cases[] = {
        {"alpha opened", 0, QuestStep::kOpened, 0, QuestScreen::kCapOpened, true},
        {"alpha gold", 0, QuestStep::kGold, 0, QuestScreen::kCapGold, false},
        {"bravo silver keeps its glow", 2, QuestStep::kSilver, 1, QuestScreen::kCapSilver, true},
        {"bravo closed", 2, QuestStep::kClosed, 1, QuestScreen::kCapClosed, false},
    };
    screen.SyncStepMarkers(false);
    screen.sceneClock = 8;
    for (const Case& c : cases) {
        // Fresh scenes for each case put all times back to 0, so a scene queued by the case before
        // cannot count again.
        scenes.clear();
        giveSceneSet();
        const QuestStepMarker m = marker(c.markerIndex);
        screen.markers = {m};
        store().FindStep(m.quest, m.stepNumber)->status = c.status;  // read when drawn
        screen.DrawCaps();
        std::vector<std::pair<kiln::VTAScene*, float>> expected{{screen.capScenes[c.style][c.look].get(), 8.0f}};
        // The glow runs at 0.09 of the scene clock: 8 * 0.09 = 0.72. It comes after the cap
        // because giveSceneSet() creates the glows later.
        if (c.glow) expected.emplace_back(screen.availableGlowScenes[c.style].get(), 0.72f);
        EXPECT_EQ(queued(), expected) << c.what;
    }
}

TEST_F(QuestMarkersTest, ANewlyOpenedCapRaisesItsArrowAndPole) {
    screen.SyncStepMarkers(true);
    giveSceneSet();
    screen.markers = {marker(1)};
    // The effect's own time is the scenes' time. Its value differs from the clock of 8, so mixing
    // up the two would show.
    screen.markers[0].effectTime = 1.5f;
    screen.sceneClock = 8;
    screen.DrawCaps();
    EXPECT_EQ(screen.openedArrowScene->getTime2(), 1.5f);
    EXPECT_EQ(screen.openedPoleScene->getTime2(), 1.5f);
}

TEST_F(QuestMarkersTest, HoverScenesPlayInOutAndIdle) {
    struct Case {
        const char* what;
        float hoverIn, hoverOut, idle;
        bool hovered;
        bool idleScene;
        float time;
    };
    // The start scene serves both ways at half the remaining value: entering with 0.75 left gives
    // (1 - 0.75) / 2 = 0.125, leaving with 0.5 left gives 0.25. Idle has its own scene and takes
    // its time from hoverIdleLook.
    const Case cases[] = {
        {"entering", 0.75f, 0, 0, true, false, 0.125f},
        {"leaving", 0, 0.5f, -1, false, false, 0.25f},
        {"idle", 0, 0, 1.5f, true, true, questmap::hoverIdleLook(1.5f)},
    };
    for (const Case& c : cases) {
        scenes.clear();
        giveSceneSet();
        screen.markers.assign(1, QuestStepMarker{});
        QuestStepMarker& m = screen.markers[0];
        m.hoverIn = c.hoverIn;
        m.hoverOut = c.hoverOut;
        m.idleTime = c.idle;
        // The leaving case has no hovered marker, since a cap the pointer has left must still play
        // its way out.
        screen.hoveredMarker = c.hovered ? &m : nullptr;
        screen.DrawHoverEffects();
        kiln::VTAScene* scene = c.idleScene ? screen.hoverIdleScene.get() : screen.hoverStartScene.get();
        // Compares the whole list, so a second hover scene queued beside the right one fails the
        // case too.
        EXPECT_EQ(queued(), (std::vector<std::pair<kiln::VTAScene*, float>>{{scene, c.time}})) << c.what;
    }
    screen.hoveredMarker = nullptr;
}

TEST_F(QuestMarkersTest, WaypointsLightUpWithTheirSteps) {
    // Waypoints run at a quarter of the clock, so 4 gives the expected time of 1.
    screen.sceneClock = 4;
    for (int temple : {kAlpha, kBravo}) {
        // Gives three dots for alpha's three steps and two for bravo's two. Alpha's dots begin
        // with its second step, which leaves the third without one.
        const int count = questmap::waypointSceneCount(temple, store().CountQuestSteps(temple));
        for (int k = 0; k < count; ++k) {
            // Active and inactive scenes are created in turn for each dot, and queued() lists them
            // in that order. The vectors hold them only on loan until TearDown.
            screen.activeWaypoints[temple].emplace_back(freshScene());
            screen.inactiveWaypoints[temple].emplace_back(freshScene());
        }
    }
    screen.DrawPathWaypoints();
    // Alpha 2 (opened), alpha 3 (closed), bravo 1 (opened), bravo 2 (closed);
    // alpha 1 has no dot and alpha's third is no step's.
    const std::vector<std::pair<kiln::VTAScene*, float>> expected{
        {screen.activeWaypoints[kAlpha][0].get(), 1.0f},
        {screen.inactiveWaypoints[kAlpha][1].get(), 1.0f},
        {screen.activeWaypoints[kBravo][0].get(), 1.0f},
        {screen.inactiveWaypoints[kBravo][1].get(), 1.0f},
    };
    EXPECT_EQ(queued(), expected);
}

TEST_F(QuestMarkersTest, MissingScenesAreSkipped) {
    screen.SyncStepMarkers(true);
    screen.LoadWaypointScenes();
    // A missing scene still takes its slot, so a dot's index keeps matching its step. Charlie has
    // no steps in the store and gets no slots.
    EXPECT_EQ(screen.activeWaypoints[kAlpha].size(), 3u);
    EXPECT_EQ(screen.inactiveWaypoints[kBravo].size(), 2u);
    EXPECT_EQ(screen.activeWaypoints[kCharlie].size(), 0u);
    EXPECT_NE(quiet.text().find("wp_a_3_inactive"), std::string::npos) << "each missing scene is reported";
    // With a marker hovered and marker 1's effect at 0, the draws get as far as the scenes that
    // are not there.
    screen.hoveredMarker = &marker(1);
    screen.DrawPathWaypoints();
    screen.DrawCaps();
    screen.DrawHoverEffects();
    screen.FreeWaypointScenes();
    for (int temple = 0; temple < QuestScreen::kTempleCount; ++temple) {
        EXPECT_TRUE(screen.activeWaypoints[temple].empty()) << temple;
        EXPECT_TRUE(screen.inactiveWaypoints[temple].empty()) << temple;
    }
    // Drops the pointer into the markers before the fixture is taken down.
    screen.hoveredMarker = nullptr;
    // Leaves no resource manager behind for the tests that follow.
    kiln::ResourceManager::release();
}

}  // namespace
