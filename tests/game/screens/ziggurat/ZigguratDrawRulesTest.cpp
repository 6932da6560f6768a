// The temple scene's drawing rules that need no device.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/screens/ziggurat/ZigguratDrawRules.h"
#include "game/screens/ziggurat/ZigguratModel.h"

using namespace zigguratdraw;

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

TEST(ZigguratDrawRules, StageShadowHidesThroughTheWallsPhase) {
    struct Case {
        int32_t state;
        float wallTimer;
        bool detail, shown;
    };
    const Case cases[] = {
        {kZigguratIdle, 20.0f, true, true},              // other states: the detail flag alone
        {kZigguratIdle, 0.0f, false, false},             //
        {kZigguratSkinUpgrade, 30.0f, true, true},       //
        {kZigguratWallsUpgrade, 35.0f, true, true},      // the phase's first 1.5 s
        {kZigguratWallsUpgrade, 33.6f, true, true},      //
        {kZigguratWallsUpgrade, 33.5f, true, false},     // hidden from 33.5 s left
        {kZigguratWallsUpgrade, 10.0f, true, false},     //
        {kZigguratWallsUpgrade, 0.001f, true, false},    //
        {kZigguratWallsUpgrade, 0.0f, true, true},       // back once the timer has run out
        {kZigguratWallsUpgrade, 0.0f, false, true},      // even without the detail set
        {kZigguratWallsUpgrade, 34.0f, false, false},    //
    };
    for (const Case& c : cases)
        EXPECT_EQ(stageShadowShown(c.state, c.wallTimer, c.detail), c.shown)
            << "state " << c.state << " wall timer " << c.wallTimer << " detail " << c.detail;
}

TEST(ZigguratDrawRules, TornadoShowsInTheLastThirdOfEveryMinute) {
    const struct {
        float clock;
        bool shown;
    } cases[] = {{0, false}, {40, false}, {40.5f, true}, {59.9f, true}, {60, false}, {100, false}, {101, true}};
    for (const auto& c : cases) EXPECT_EQ(tornadoShown(c.clock), c.shown) << c.clock;
}

TEST(ZigguratDrawRules, ShakeStaysWithinItsBoundAndGrowsAsTheDelayRunsDown) {
    // The extremes of the random value, at the start of the delay (no shake),
    // halfway and once it has run out, at full and half rise blend.
    EXPECT_FLOAT_EQ(shakeOffset(0, 1.0f, kRiseDelay), 0.0f);
    EXPECT_FLOAT_EQ(shakeOffset(0, 1.0f, 0.0f), -2.56f);
    EXPECT_FLOAT_EQ(shakeOffset(1023, 1.0f, 0.0f), 511 * 0.005f);
    EXPECT_FLOAT_EQ(shakeOffset(512, 1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(shakeOffset(1024 + 1023, 1.0f, 0.0f), 511 * 0.005f);  // reduced modulo 1024
    EXPECT_FLOAT_EQ(shakeOffset(0, 0.5f, kRiseDelay / 2), -2.56f * 0.25f);
    for (int r = 0; r < 1 << 16; r += 97) EXPECT_LE(std::fabs(shakeOffset(r, 1.0f, 0.0f)), 2.56f) << r;
}

TEST(ZigguratDrawRules, PlaquesUseTheirNumberAndTheirCompletionTexture) {
    EXPECT_EQ(plaqueTextureName(0, false), "achievment_1_diffuse_1");
    EXPECT_EQ(plaqueTextureName(0, true), "achievment_1_diffuse_4");
    EXPECT_EQ(plaqueTextureName(31, true), "achievment_32_diffuse_4");
}

TEST(ZigguratDrawRules, PlaquesFlickerInAndPulseWhenSelected) {
    // Hidden while f + sin(8.5 pi f^2) stays at or below 1, then at most 1.
    EXPECT_EQ(plaqueFadeInOpacity(0.0f), 0.0f);
    const float firstPeak = std::sqrt(1.0f / 17.0f);  // sin(8.5 pi f^2) = 1
    EXPECT_NEAR(plaqueFadeInOpacity(firstPeak), firstPeak, 1e-5f);
    const float trough = std::sqrt(3.0f / 17.0f);  // sin = -1: hidden again
    EXPECT_EQ(plaqueFadeInOpacity(trough), 0.0f);
    EXPECT_FLOAT_EQ(plaqueFadeInOpacity(1.0f), std::min(std::sin(8.5f * kPi), 1.0f));
    for (float f = 0; f <= 1.0f; f += 0.01f) {
        EXPECT_GE(plaqueFadeInOpacity(f), 0.0f) << f;
        EXPECT_LE(plaqueFadeInOpacity(f), 1.0f) << f;
    }
    EXPECT_FLOAT_EQ(plaquePulse(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(plaquePulse(0.75f), 0.7f);
    EXPECT_FLOAT_EQ(plaqueFadeOutOpacity(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(plaqueFadeOutOpacity(0.0f), 0.0f);
}

TEST(ZigguratDrawRules, PlaquesShrinkWithTheSunkTemple) {
    const float lowest = zigguratHeight(0);
    EXPECT_FLOAT_EQ(plaqueScale(0.0f, lowest), 1.0f);
    EXPECT_FLOAT_EQ(plaqueScale(lowest, lowest), 0.35f);
    EXPECT_FLOAT_EQ(plaqueScale(lowest / 2, lowest), 1.0f - 0.325f);
}

TEST(ZigguratDrawRules, SkyDriftsAgainstTheTurnAndSurvivesRounding) {
    // A quarter turn clockwise (u x v < 0) adds a tenth; counter-clockwise
    // takes 0.15; no turn, no drift; a dot product rounded past 1 gives no NaN.
    EXPECT_NEAR(skyDrift(0, 1, 1, 0), 0.1f * kPi / 2, 1e-6f);
    EXPECT_NEAR(skyDrift(1, 0, 0, 1), -0.15f * kPi / 2, 1e-6f);
    EXPECT_EQ(skyDrift(1, 0, 1, 0), 0.0f);
    const float d = skyDrift(1.0000001f, 0, 1.0000001f, 0);
    EXPECT_FALSE(std::isnan(d));
    EXPECT_EQ(d, 0.0f);
    // The camera target right above the camera gives a zero direction.
    EXPECT_NEAR(skyDrift(1, 0, 0, 0), -0.15f * kPi / 2, 1e-6f);
    EXPECT_NEAR(zigguratTurnAngle(1, 0, -1.0000001f, 0), kPi, 1e-6f);
}

TEST(ZigguratDrawRules, FlareRunsFromTheSunThroughTheCentre) {
    struct Case {
        float x, y, width;
        float sunX, sunY, alpha;
    };
    const Case cases[] = {
        {0, 0, 1280, 640, 360, 1},           // the sun at the centre
        {-1, 1, 1280, 0, 0, 640 / 734.24f},  // the top left corner: beyond half the width
        {0.5f, 0, 1280, 960, 360, 1},        // a quarter width off: opaque
        {0, 0, 1000, 500, 281, 1},           // the height is floor(width x 9/16)
    };
    for (const Case& c : cases) {
        const Flare f = flareLayout(c.x, c.y, c.width);
        EXPECT_NEAR(f.sunX, c.sunX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(f.sunY, c.sunY, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(f.alpha, c.alpha, 1e-3f) << c.x << "," << c.y;
    }
    const Flare f = flareLayout(-1, 1, 1280);
    const FlarePoint centre = flarePoint(f, 1.0f), beyond = flarePoint(f, 1.15f), sun = flarePoint(f, 0.0f);
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 360);
    EXPECT_FLOAT_EQ(sun.x, 0);
    EXPECT_NEAR(beyond.x, 736, 1e-3f);
    EXPECT_NEAR(beyond.y, 414, 1e-3f);
}
