/*
 * Turns clocks, eased progress values and the window's size into pixel places, angles, matrices
 * and opacities for drawing the puzzle hub. The functions keep no state, so a result depends on
 * the arguments alone. Screen lengths pass through refX and refY, so the layout scales with the
 * window, while the cameras, statue and disc use fixed scene units. Matrix products apply their
 * left factor first, and that order decides whether a thing turns about itself or about the
 * scene's origin.
 */
#include "game/screens/puzzle/PuzzleDrawRules.h"

#include <cmath>
#include <numbers>

#include "game/board/ElementDrawing.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace puzzledraw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Where the two cameras stand across, and how far a view moves.
constexpr float kCameraX = -28.5f;
// The swing across a whole window length; a pointer at one side is half a width from the middle
// and so gets 0.025 pi.
constexpr float kEyeReach = 0.05f * kPi;

// The completion's segments.
constexpr int kPopSegment = 1;
constexpr int kFadeSegment = 3;

}  // namespace

float refX(float n, const Window& window) {
    return std::floor(n * static_cast<float>(window.width) / 1920.0f);
}

float refY(float n, const Window& window) {
    return std::floor(n * static_cast<float>(window.height) / 1080.0f);
}

Point rectCentre(const GuiRect& rect) {
    return {std::floor((rect.left + rect.right) / 2), std::floor((rect.top + rect.bottom) / 2)};
}

kiln::Matrix4 skyMatrix(float scale, float y, const Window& window) {
    const kiln::Matrix4 standing = matrixProduct(scaleMatrix(scale), rotationXMatrix(kPi / 2));
    return matrixProduct(standing, kiln::Matrix4::translation(refX(960, window), refY(y, window), 0));
}

kiln::Matrix4 birdsMatrix(const Window& window) {
    return skyMatrix(1.0f, 540, window);
}

kiln::Matrix4 cloudsMatrix(int layer, const Window& window) {
    return skyMatrix(layer == 0 ? 0.5f : 0.3f, 140, window);
}

View statueView(float introProgress) {
    // At progress 1 the camera stands at y -400 and looks at z 100, exactly discView's placement
    // without its breath.
    return {{kCameraX, 90 * introProgress - 490, 30}, {kCameraX, 0, 20 * introProgress + 80}};
}

View discView(float pieceClock) {
    // Added to both position and target, so the camera shifts by at most 0.1 without tilting.
    const float breath = 0.1f * std::sin(2 * kPi * pieceClock);
    return {{kCameraX, -400, 30 + breath}, {kCameraX, 0, 100 + breath}};
}

// The full reference lengths are the divisors, so the window must be at least one pixel each way.
// At 1920 x 1080 a pointer at x 1920 gives 960 / 1920 of kEyeReach, about 0.079 radians.
EyeAngles eyeAngles(float pointerX, float pointerY, const Window& window) {
    return {(pointerX - refX(960, window)) * kEyeReach / refX(1920, window),
            (pointerY - refY(250, window)) * kEyeReach / refY(1080, window)};
}

kiln::Matrix4 eyeMatrix(const EyeAngles& angles, const kiln::Vector3& tag, const kiln::Matrix4& statue) {
    // The turns come before the move to the tag, so the eye rolls about its own centre instead of
    // circling the statue.
    const kiln::Matrix4 turned = matrixProduct(rotationXMatrix(angles.upDown), rotationZMatrix(angles.sideways));
    return matrixProduct(matrixProduct(turned, kiln::Matrix4::translation(tag.x, tag.y, tag.z)), statue);
}

int risingFrame(float pieceClock) {
    // Rounds to the nearest frame before wrapping: 0.1 s gives 3 and so frame 4, while 0.32 s
    // gives 10, which wraps to frame 1. The clock must not be negative, or the remainder could
    // fall below zero.
    return static_cast<int>(std::lround(pieceClock * 30.0f) % kRisingFrameCount) + 1;
}

std::string risingFrameName(float pieceClock) {
    return std::to_string(risingFrame(pieceClock)) + ".png";
}

Point risingPlace(float remainingRise, const Window& window) {
    return {refX(953, window), refY(770, window) + static_cast<float>(window.height) * remainingRise};
}

kiln::Matrix4 discMatrix(float turn, float remainingRise) {
    return matrixProduct(rotationZMatrix(2 * kPi * turn),
                         kiln::Matrix4::translation(-29, -32, 85.5f - 66 * remainingRise));
}

RewardPop rewardPop(const kiln::CSegmentTimeline& completion) {
    if (completion.index < kPopSegment) return {};
    // Segments 1 and 2 share this branch; the hold in segment 2 relies on a segment already passed
    // reporting full progress.
    if (completion.index < kFadeSegment) {
        const float s = completion.GetSegmentProgress(kPopSegment, kiln::kCurveSineRise);
        return {true, s, s};
    }
    // Starts from scale 1 and opacity 1, where the pop ended, so the picture does not jump as the
    // fade begins.
    return {true, 1 + completion.GetSegmentProgress(kFadeSegment, kiln::kCurveSquareRise),
            completion.GetSegmentProgress(kFadeSegment, kiln::kCurveSquareFall)};
}

kiln::Matrix4 rewardMatrix(float scale, const Window& window) {
    return matrixProduct(scaleMatrix(scale), kiln::Matrix4::translation(refX(955, window), refY(640, window), 0));
}

float plateSlide(float remaining, const Window& window) {
    return remaining * refY(900, window);
}

float stageButtonSlide(int button, float remaining, const Window& window) {
    const float distance = remaining * refX(600, window);
    return button % 2 == 0 ? -distance : distance;
}

float wobbleAngle(float clock) {
    return 0.03f * std::sin(30 * clock);
}

float selectedGlowTime(float clock) {
    // Exactly 0 means the clock has not started; a clock of 0.5 gives 10.5.
    return clock == 0 ? 0 : clock + 10;
}

}  // namespace puzzledraw
