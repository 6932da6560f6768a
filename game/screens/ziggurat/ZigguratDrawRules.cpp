/*
 * Plain arithmetic for the scene's drawing: the functions work from their arguments and the
 * constants here and keep no state between calls. flareLayout runs before flarePoint, which walks
 * along the axis it computed.
 */
#include "game/screens/ziggurat/ZigguratDrawRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/screens/ziggurat/ZigguratModel.h"

namespace zigguratdraw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kShadowHideFrom = 33.5f;
constexpr float kTornadoFrom = 40.0f;
constexpr float kMinute = 60.0f;

}  // namespace

bool stageShadowShown(int32_t state, float wallTimer, bool detail) {
    if (state != kZigguratWallsUpgrade) return detail;
    // The exact compare with 0 works because the model clamps the wall timer to 0; in that case
    // the shadow shows whatever `detail` says.
    return (wallTimer > kShadowHideFrom && detail) || wallTimer == 0.0f;
}

bool tornadoShown(float sceneClock) {
    return std::fmod(sceneClock, kMinute) > kTornadoFrom;
}

float shakeOffset(int random, float a, float riseDelay) {
    const float k = 1.0f - riseDelay / kRiseDelay;
    return static_cast<float>(random % 1024 - 512) * 0.005f * a * k;
}

std::string plaqueTextureName(int index, bool complete) {
    char name[48];
    std::snprintf(name, sizeof name, "achievment_%i_diffuse_%i", index + 1, complete ? 4 : 1);
    return name;
}

float plaqueFadeInOpacity(float fade) {
    const float v = fade + std::sin(8.5f * kPi * fade * fade);
    // At a fade of 1 the sine is sin(8.5 pi) = 1, so v is 2 and the flicker ends fully opaque.
    return v <= 1.0f ? 0.0f : std::min(v - 1.0f, 1.0f);
}

float plaquePulse(float sceneClock) {
    return 0.85f + 0.15f * std::sin(2 * kPi * sceneClock);
}

float plaqueFadeOutOpacity(float fade) {
    return std::sin(fade * kPi / 2);
}

float plaqueScale(float hc, float lowest) {
    return std::min(1.0f - 0.65f * std::fabs(hc / lowest), 1.0f);
}

float skyDrift(float ux, float uy, float vx, float vy) {
    const float angle = zigguratTurnAngle(ux, uy, vx, vy);
    return ux * vy - vx * uy < 0 ? 0.1f * angle : -0.15f * angle;
}

Flare flareLayout(float x, float y, float width) {
    Flare flare;
    const float height = std::floor(width * 1080.0f / 1920.0f);
    flare.sunX = (x + 1) * width / 2;
    flare.sunY = (1 - y) * height / 2;
    flare.axisX = width / 2 - flare.sunX;
    flare.axisY = height / 2 - flare.sunY;
    const float length = std::hypot(flare.axisX, flare.axisY);
    // A sun at the centre has length 0, hence the test. On a 1920 window a corner sun is 1101
    // pixels away and gets 960 / 1101 = 0.87.
    flare.alpha = length > 0 ? std::min(width / 2 / length, 1.0f) : 1.0f;
    return flare;
}

FlarePoint flarePoint(const Flare& flare, float k) {
    return {flare.sunX + k * flare.axisX, flare.sunY + k * flare.axisY};
}

}  // namespace zigguratdraw
