// The puzzle hub's drawing choices without a device: the eyes following the
// pointer, the statue's placement by window shape, the sky's places, the two
// cameras, the rising picture's frames, the disc's turn and rise, the
// reward's pop over the completion and the slide-ins.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "game/board/ElementDrawing.h"
#include "game/screens/puzzle/PuzzleDrawRules.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace {

using namespace puzzledraw;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Window kWide{1280, 720}, kReference{1920, 1080}, kFourByThree{1024, 768};

kiln::Vector3 apply(const kiln::Matrix4& m, float x, float y, float z) {
    return kiln::transformPoint({x, y, z}, m);
}

void expectPoint(const kiln::Vector3& got, const kiln::Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST(PuzzleDrawRules, TheEyesLookStraightAheadAtTheCentreAnd250RefFromTheTopAndTurnAtMostAFortiethOfPi) {
    struct Case {
        Window window;
        float x, y;
        float sideways, upDown;
    };
    const float reach = 0.025f * kPi;
    const Case cases[] = {
        {kReference, 960, 250, 0, 0},
        {kWide, 640, 166, 0, 0},  // floor(250 x 720 / 1080)
        {kFourByThree, 512, 177, 0, 0},
        {kReference, 1920, 250, reach, 0},
        {kReference, 0, 250, -reach, 0},
        {kWide, 1280, 166, reach, 0},
        {kReference, 960, 790, 0, reach},  // half the height below the rest point
        {kReference, 960, 0, 0, -250 * 0.05f * kPi / 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << " at " << c.x << "," << c.y);
        const EyeAngles a = eyeAngles(c.x, c.y, c.window);
        EXPECT_NEAR(a.sideways, c.sideways, 1e-5f);
        EXPECT_NEAR(a.upDown, c.upDown, 1e-5f);
    }
}

TEST(PuzzleDrawRules, AnEyeTurnsAboutItsOwnCentreAtItsTagOnTheStatue) {
    const kiln::Vector3 tag{3, -2, 40};
    const kiln::Matrix4 statue = kiln::Matrix4::translation(10, 0, 5);
    // Whatever the angles, the eye's centre stays on the tag.
    for (const EyeAngles angles : {EyeAngles{0, 0}, EyeAngles{0.07f, -0.05f}})
        expectPoint(apply(eyeMatrix(angles, tag, statue), 0, 0, 0), {13, -2, 45});
    // Looking to the side swings the pupil's point (in front, -y) about z.
    const kiln::Vector3 pupil = apply(eyeMatrix({kPi / 2, 0}, tag, kiln::Matrix4::identity()), 0, -1, 0);
    expectPoint(pupil, {4, -2, 40});
}

TEST(PuzzleDrawRules, TheStatueStandsAsModelledOnWideWindowsAndSmallerAndShiftedOnFourByThree) {
    using puzzlehub::WindowShape;
    ASSERT_EQ(puzzlehub::windowShape(kFourByThree.width, kFourByThree.height), WindowShape::Aspect4x3)
        << "1024x768 is not told apart as four by three";
    EXPECT_EQ(puzzlehub::statueMatrix(puzzlehub::windowShape(kWide.width, kWide.height)), kiln::Matrix4::identity());
    const kiln::Matrix4 m = puzzlehub::statueMatrix(WindowShape::Aspect4x3);
    expectPoint(apply(m, 0, 0, 0), {-7.2f, 0, 20});
    expectPoint(apply(m, 10, 10, 10), {0.3f, 7.5f, 27.5f});
    // With its correction the disc stays centred, 3 units lower.
    const kiln::Matrix4 disc = matrixProduct(m, puzzlehub::discCorrection(WindowShape::Aspect4x3));
    expectPoint(apply(disc, 0, 0, 0), {0, 0, -3});
}

TEST(PuzzleDrawRules, TheSkyStandsUpInTheWindowAboutItsReferencePoints) {
    struct Case {
        const char* what;
        kiln::Matrix4 matrix;
        kiln::Vector3 origin;
        float scale;
    };
    const Case cases[] = {
        {"birds", birdsMatrix(kWide), {640, 360, 0}, 1.0f},
        {"near clouds", cloudsMatrix(0, kWide), {640, 93, 0}, 0.5f},  // floor(140 x 720 / 1080)
        {"far clouds", cloudsMatrix(1, kReference), {960, 140, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoint(apply(c.matrix, 0, 0, 0), c.origin);
        // The scene's up is the window's up (y grows downward); its depth is the window's.
        expectPoint(apply(c.matrix, 0, 0, 1), {c.origin.x, c.origin.y - c.scale, 0});
        expectPoint(apply(c.matrix, 0, 1, 0), {c.origin.x, c.origin.y, c.scale});
    }
}

TEST(PuzzleDrawRules, TheIntroEndsWhereTheDiscsBreathingViewBegins) {
    const View start = statueView(0);
    expectPoint(start.position, {-28.5f, -490, 30});
    expectPoint(start.target, {-28.5f, 0, 80});
    const View end = statueView(1), disc = discView(0);
    expectPoint(end.position, disc.position);
    expectPoint(end.target, disc.target);
    // A quarter second in, the disc's view is 0.1 higher; it breathes once a second.
    expectPoint(discView(0.25f).position, {-28.5f, -400, 30.1f});
    expectPoint(discView(1.75f).target, {-28.5f, 0, 99.9f});
}

TEST(PuzzleDrawRules, TheRisingPictureLoopsItsTenFramesAtThirtyASecondAndRisesIntoPlace) {
    const std::array<std::pair<float, int>, 7> frames = {
        {{0, 1}, {1 / 30.0f, 2}, {9 / 30.0f, 10}, {10 / 30.0f, 1}, {0.345f, 1}, {1.0f, 1}, {1.2f, 7}}};
    for (const auto& [clock, frame] : frames) EXPECT_EQ(risingFrame(clock), frame) << "at " << clock;
    EXPECT_EQ(risingFrameName(6 / 30.0f), "7.png");

    const Point below = risingPlace(1, kWide), placed = risingPlace(0, kWide);
    EXPECT_FLOAT_EQ(placed.x, 635);  // floor(953 x 1280 / 1920)
    EXPECT_FLOAT_EQ(placed.y, 513);  // floor(770 x 720 / 1080)
    EXPECT_FLOAT_EQ(below.x, placed.x);
    EXPECT_FLOAT_EQ(below.y, 513 + 720);
}

TEST(PuzzleDrawRules, TheDiscRisesOverTheIntroAndTurnsOnceOverASwitch) {
    expectPoint(apply(discMatrix(0, 1), 0, 0, 0), {-29, -32, 19.5f});
    expectPoint(apply(discMatrix(0, 0), 0, 0, 0), {-29, -32, 85.5f});
    // Half way through the switch the disc shows its other side; at the end it is back.
    expectPoint(apply(discMatrix(0.5f, 0), 1, 0, 0), {-30, -32, 85.5f});
    expectPoint(apply(discMatrix(0.25f, 0), 1, 0, 0), {-29, -31, 85.5f});
    expectPoint(apply(discMatrix(1, 0), 1, 0, 0), {-28, -32, 85.5f});
}

TEST(PuzzleDrawRules, TheRewardPopsInOverTheSecondSegmentHoldsThenDoublesWhileFading) {
    kiln::CSegmentTimeline completion;
    for (const float d : {1.5f, 1.0f, 1.0f, 0.5f}) completion.AddSegment(d);
    struct Case {
        float time;
        bool shown;
        float scale, opacity;
    };
    const float half = std::sin(kPi / 4);
    const Case cases[] = {
        {0.0f, false, 0, 0},         {1.5f, false, 0, 0},  // the disc plays first
        {2.0f, true, half, half},    {2.5f, true, 1, 1},   // pops in with a fast start
        {3.0f, true, 1, 1},          {3.5f, true, 1, 1},   // holds
        {3.75f, true, 1.25f, 0.75f}, {4.0f, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.time);
        completion.SetTime(c.time);
        const RewardPop pop = rewardPop(completion);
        EXPECT_EQ(pop.shown, c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(pop.scale, c.scale, 1e-5f);
        EXPECT_NEAR(pop.opacity, c.opacity, 1e-5f);
    }
    // Scaled about its own centre at (955, 640) ref.
    const kiln::Matrix4 m = rewardMatrix(2, kWide);
    expectPoint(apply(m, 0, 0, 0), {636, 426, 0});
    expectPoint(apply(m, 10, 0, 0), {656, 426, 0});
}

TEST(PuzzleDrawRules, PlatesRiseFromBelowAndStageButtonsComeInFromTheirSide) {
    EXPECT_FLOAT_EQ(plateSlide(1, kWide), 600);  // floor(900 x 720 / 1080)
    EXPECT_FLOAT_EQ(plateSlide(0.5f, kReference), 450);
    EXPECT_FLOAT_EQ(plateSlide(0, kWide), 0);
    for (int button = 0; button < 8; ++button) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        const float side = button % 2 == 0 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(stageButtonSlide(button, 1, kWide), side * 400);  // floor(600 x 1280 / 1920)
        EXPECT_FLOAT_EQ(stageButtonSlide(button, 0.25f, kReference), side * 150);
        EXPECT_FLOAT_EQ(stageButtonSlide(button, 0, kWide), 0);
    }
    EXPECT_FLOAT_EQ(selectedGlowTime(0), 0);
    EXPECT_FLOAT_EQ(selectedGlowTime(2.5f), 12.5f);
}

}  // namespace
