// The quest map's device-free rules: projection to the window, the markers'
// hit box, the hover hand-over and clocks, the path waypoints' indexes, the
// caps' looks and glows, and the camera's field of view by window shape.

#include <gtest/gtest.h>

#include <vector>

#include "game/data/QuestStore.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"

namespace {

// Feeds the questmap functions hand-made matrices, markers and temple numbers and compares the
// results with worked values, with no window or scene loaded. The projection, path, cap and camera
// checks call functions on plain arguments, while the hover checks keep a marker list and feed the
// hovered marker of one move into the next. A marker's hover state lives in three clocks: hoverIn
// and hoverOut run down to 0, and idleTime counts up from 0 and rests at -1. The window size is
// two thirds of the 1920 x 1080 reference, so most scaled lengths are fractional and the flooring
// shows.
constexpr int kW = 1280, kH = 720;
constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2, kDelta = 3, kEcho = 4;

// Row vectors: w = z, so points are divided by their depth.
kiln::Matrix4 depthDivide() {
    // Clearing (3, 3) matters as much as setting (2, 3): with the identity's 1 left there w would
    // be z + 1, so a depth of 2 would divide by 3 and a depth of 0 would never give a w of 0.
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.at(2, 3) = 1;
    m.at(3, 3) = 0;
    return m;
}

TEST(QuestMapRulesTest, PointsProjectToFlooredWindowPixels) {
    struct Case {
        const char* what;
        kiln::Matrix4 matrix;
        kiln::Vector3 point;
        int x, y;
    };
    kiln::Matrix4 moved = kiln::Matrix4::translation(0.25f, -0.5f, 0);
    // Worked case "divided by w": (1, -1, 2) has w = 2 and becomes (0.5, -0.5), so x = (0.5 + 1) /
    // 2 x 1280 = 960 and y = (1 + 0.5) / 2 x 720 = 540. The last case lands at -0.64, which floors
    // to -1 where a cast to int would give 0.
    const Case cases[] = {
        {"centre", kiln::Matrix4::identity(), {0, 0, 0}, 640, 360},
        {"y grows downward", kiln::Matrix4::identity(), {0.5f, 0.5f, 0}, 960, 180},
        {"the last row moves", moved, {0, 0, 0}, 800, 540},
        {"divided by w", depthDivide(), {1, -1, 2}, 960, 540},
        {"w of 0 lands at the centre", depthDivide(), {1, -1, 0}, 640, 360},
        {"left of the window floors down", kiln::Matrix4::identity(), {-1.001f, 0, 0}, -1, 360},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        questmap::projectToWindow(c.matrix, c.point, kW, kH, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
    // A w of 0 yields a point of zeros instead of a division, which is why the window case above
    // ends at the centre, 640, 360.
    const questmap::Ndc ndc = questmap::projectToNdc(depthDivide(), {1, -1, 0});
    EXPECT_EQ(ndc.x, 0);
    EXPECT_EQ(ndc.y, 0);
}

TEST(QuestMapRulesTest, ReferenceLengthsFloorToTheWindow) {
    // 20 x 1280 / 1920 = 13.3, 25 x 720 / 1080 = 16.7 and 10 x 720 / 1080 = 6.7; the last two tell
    // flooring from rounding, which would give 17 and 7.
    EXPECT_EQ(questmap::refX(20, kW), 13);
    EXPECT_EQ(questmap::refY(25, kH), 16);
    EXPECT_EQ(questmap::refY(10, kH), 6);
    EXPECT_EQ(questmap::refX(172, 1920), 172);
    EXPECT_EQ(questmap::refY(128, 1080), 128);
}

TEST(QuestMapRulesTest, TheHitBoxHasExclusiveBoundsAboutTheScreenPoint) {
    // At 1280 x 720: 13 pixels either side, 16 above, 6 below.
    QuestStepMarker marker;
    marker.screenX = 100;
    marker.screenY = 200;
    struct Case {
        float x, y;
        bool inside;
    };
    // About (100, 200) the open ranges are 87 to 113 across and 184 to 206 down. Each edge is
    // tried exactly on the bound, which misses, and just inside it, which hits.
    const Case cases[] = {
        {100, 200, true},  {87, 200, false}, {87.5f, 200, true},  {112.9f, 200, true}, {113, 200, false},
        {100, 184, false}, {100, 185, true}, {100, 205.9f, true}, {100, 206, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(questmap::markerBoxHolds(marker, c.x, c.y, kW, kH), c.inside) << c.x << ", " << c.y;
}

// Three markers: two open, the last closed.
class HoverTest : public testing::Test {
protected:
    HoverTest() : markers(3) {
        markers[0].status = QuestStep::kOpened;
        markers[1].status = QuestStep::kGold;
        markers[2].status = QuestStep::kClosed;
    }
    QuestStepMarker* a() { return &markers[0]; }
    QuestStepMarker* b() { return &markers[1]; }
    QuestStepMarker* closed() { return &markers[2]; }
    // Stores the result as the new hovered marker, so successive calls act like successive pointer
    // moves. The pointer aims into the vector, which must not be resized during a test.
    QuestStepMarker* move(QuestStepMarker* hit) { return hovered = questmap::handOverHover(markers, hit, hovered); }

    std::vector<QuestStepMarker> markers;
    QuestStepMarker* hovered = nullptr;
};

TEST_F(HoverTest, OneMoveHandsTheHoverOverFromTheCurrentLook) {
    EXPECT_EQ(move(a()), a());
    EXPECT_EQ(a()->hoverIn, 1);
    EXPECT_EQ(a()->idleTime, 0);

    // hoverIn counts down from 1, so 0.6 is a hover-in under way; leaving copies that value to
    // hoverOut, and the fade starts from the look on screen without a jump.
    a()->hoverIn = 0.6f;  // mid-way in
    EXPECT_EQ(move(b()), b());
    EXPECT_EQ(a()->hoverOut, 0.6f);
    EXPECT_EQ(a()->hoverIn, 0);
    EXPECT_EQ(a()->idleTime, -1);
    EXPECT_EQ(b()->hoverIn, 1);
    EXPECT_EQ(b()->hoverOut, 0);
    EXPECT_EQ(b()->idleTime, 0);

    // Back onto the marker still fading: it comes back from where it was.
    EXPECT_EQ(move(a()), a());
    EXPECT_EQ(a()->hoverIn, 0.6f);
    EXPECT_EQ(a()->hoverOut, 0);
    EXPECT_EQ(b()->hoverOut, 1);  // from the start of its hover-in
}

TEST_F(HoverTest, LeavingAnIdleMarkerFadesFromItsIdleLook) {
    move(a());
    // Set by hand to stand for a finished hover-in. With hoverIn at 0 the fade has to start from
    // the idle swing's look; copying hoverIn would leave nothing to fade.
    a()->hoverIn = 0;
    a()->idleTime = 0.5f;
    EXPECT_EQ(move(nullptr), nullptr);
    EXPECT_FLOAT_EQ(a()->hoverOut, 0.25f);
    EXPECT_FLOAT_EQ(a()->hoverOut, questmap::hoverIdleLook(0.5f));
    EXPECT_EQ(a()->idleTime, -1);
}

TEST_F(HoverTest, StayingOnTheHoveredMarkerRestartsNothing) {
    move(a());
    a()->hoverIn = 0.4f;
    // The same marker is hit again, as on every small pointer move over it; a restart would put
    // hoverIn back to 1.
    EXPECT_EQ(move(a()), a());
    EXPECT_EQ(a()->hoverIn, 0.4f);
}

TEST_F(HoverTest, AClosedMarkerStartsNoHover) {
    move(a());
    EXPECT_EQ(move(closed()), nullptr);
    EXPECT_EQ(closed()->hoverIn, 0);
    EXPECT_EQ(closed()->idleTime, -1);
    EXPECT_EQ(a()->hoverOut, 1);
    // Nothing stays hovered: the idle clock of the left marker does not run.
    questmap::advanceMarkerClocks(markers, hovered, 1.0f, true);
    // The second call is needed because a marker runs one hover clock at a time: the first second
    // is spent on the fade out, and only after it could an idle clock start.
    questmap::advanceMarkerClocks(markers, hovered, 1.0f, true);
    EXPECT_EQ(a()->idleTime, -1);
}

TEST(QuestMapRulesTest, MarkerClocksRunOneHoverClockAndTheEffectsWhenAllowed) {
    std::vector<QuestStepMarker> m(5);
    m[0].hoverIn = 0.5f;
    m[0].hoverOut = 0.5f;  // waits for the hover-in
    m[1].hoverIn = 0.205f;
    m[2].hoverOut = 0.215f;
    m[3].idleTime = 0.25f;  // hovered
    m[4].idleTime = 0.25f;  // not hovered
    m[0].effectTime = 1.0f;
    m[1].effectTime = -1.0f;

    // Hover clocks run down at twice real time, so 0.1 s takes off 0.2: 0.5 becomes 0.3, 0.205
    // becomes 0.005 and snaps to 0, and 0.215 becomes 0.015 and stays. The idle clock runs at real
    // time, for the hovered marker only.
    questmap::advanceMarkerClocks(m, &m[3], 0.1f, false);
    EXPECT_FLOAT_EQ(m[0].hoverIn, 0.3f);
    EXPECT_EQ(m[0].hoverOut, 0.5f);
    EXPECT_EQ(m[1].hoverIn, 0);  // below 0.01
    EXPECT_FLOAT_EQ(m[2].hoverOut, 0.015f);
    EXPECT_FLOAT_EQ(m[3].idleTime, 0.35f);
    EXPECT_EQ(m[4].idleTime, 0.25f);
    EXPECT_EQ(m[0].effectTime, 1.0f);  // the intro still runs

    // With the flag set the effect clocks advance too, but a negative one means not started and
    // stays put.
    questmap::advanceMarkerClocks(m, &m[3], 0.1f, true);
    EXPECT_FLOAT_EQ(m[0].effectTime, 1.1f);
    EXPECT_EQ(m[1].effectTime, -1.0f);
}

TEST(QuestMapRulesTest, WaypointsFollowEachTemplesPath) {
    struct Case {
        int temple;
        int scenes;  // for 5 steps
        int stepOneIndex;
    };
    // An index of -1 means step one has no scene of its own. Bravo and echo start at 0, so step
    // five uses index 4 of 5 scenes; charlie and delta start at -1 and end at index 3 of 4.
    const Case cases[] = {
        {kAlpha, 5, -1}, {kBravo, 5, 0}, {kCharlie, 4, -1}, {kDelta, 4, -1}, {kEcho, 5, 0},
    };
    for (const Case& c : cases) {
        const int scenes = questmap::waypointSceneCount(c.temple, 5);
        EXPECT_EQ(scenes, c.scenes) << c.temple;
        EXPECT_EQ(questmap::waypointIndex(c.temple, 1), c.stepOneIndex) << c.temple;
        // Every later step has its own scene, in order.
        for (int step = 2; step <= 5; ++step) {
            const int index = questmap::waypointIndex(c.temple, step);
            EXPECT_EQ(index, questmap::waypointIndex(c.temple, step - 1) + 1) << c.temple << " step " << step;
            EXPECT_LT(index, scenes) << c.temple << " step " << step;
        }
    }
    // Alpha's last scene is one no step uses.
    EXPECT_EQ(questmap::waypointIndex(kAlpha, 5), 3);
    // No steps gives a count of 0, not -1, for a temple whose first step has no scene; an unknown
    // temple number gives no scenes and index -1.
    EXPECT_EQ(questmap::waypointSceneCount(kCharlie, 0), 0);
    EXPECT_EQ(questmap::waypointSceneCount(6, 5), 0);
    EXPECT_EQ(questmap::waypointIndex(6, 3), -1);
}

TEST(QuestMapRulesTest, CapsShowTheStatusAndTheEvilTemplesKeepTheirGlow) {
    struct Case {
        int status;
        int look;
        bool goodGlow, evilGlow;
    };
    // Good temples glow only while a step is opened and not yet won; evil ones glow for every
    // status here but closed. A status above gold, such as 7, is drawn as gold.
    const Case cases[] = {
        {QuestStep::kClosed, QuestScreen::kCapClosed, false, false},
        {QuestStep::kOpened, QuestScreen::kCapOpened, true, true},
        {QuestStep::kBronze, QuestScreen::kCapBronze, false, true},
        {QuestStep::kSilver, QuestScreen::kCapSilver, false, true},
        {QuestStep::kGold, QuestScreen::kCapGold, false, true},
        {7, QuestScreen::kCapGold, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(questmap::capLook(c.status), c.look) << c.status;
        for (int temple : {kAlpha, kCharlie, kEcho})
            EXPECT_EQ(questmap::capShowsAvailableGlow(temple, c.status), c.goodGlow) << temple << " " << c.status;
        for (int temple : {kBravo, kDelta})
            EXPECT_EQ(questmap::capShowsAvailableGlow(temple, c.status), c.evilGlow) << temple << " " << c.status;
    }
    for (int temple : {kAlpha, kCharlie, kEcho}) EXPECT_TRUE(questmap::goodStyle(temple));
    for (int temple : {kBravo, kDelta}) EXPECT_FALSE(questmap::goodStyle(temple));
}

TEST(QuestMapRulesTest, TheFieldOfViewWidensOnSquarerWindows) {
    // Exact comparison holds because these halves have exact float values.
    EXPECT_EQ(questmap::fieldOfView(true, false), 31.5f);
    EXPECT_EQ(questmap::fieldOfView(false, true), 29.5f);
    EXPECT_EQ(questmap::fieldOfView(false, false), 27.5f);
}

TEST(QuestMapRulesTest, TheIdleLookSwingsOverTwoSeconds) {
    EXPECT_FLOAT_EQ(questmap::hoverIdleLook(0), 0.5f);
    // Near 0 a fixed tolerance is used, since EXPECT_FLOAT_EQ scales with the value and would
    // reject a tiny rounding residue.
    EXPECT_NEAR(questmap::hoverIdleLook(1), 0, 1e-6);
    EXPECT_NEAR(questmap::hoverIdleLook(2), 0.5f, 1e-6);
    EXPECT_NEAR(questmap::hoverIdleLook(3), 0, 1e-6);
}

}  // namespace
