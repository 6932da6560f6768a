/*
 * Keeps the page number and the strip's motion for the achievements scroll. A press changes the
 * page at once and sets scrollRemaining to 1; Step then runs that down and answers anchor shifts
 * until EndStep clears the step or chains the next. The presses do not look for a running step, so
 * the caller must hold them back while IsTurning.
 */
#include "game/screens/records/AchievementsPages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// Per frame, whatever its length: a fast step lasts ten frames.
constexpr float kFastStep = 0.1f;
// A step whose remainder falls below this ends.
constexpr float kStepEnd = 0.01f;
constexpr float kEndPressLapse = 1.0f;

}  // namespace

bool AchievementsPages::PressForwards() {
    if (page < kPageCount - 1) {
        scrollRemaining = 1;
        scrollBackward = false;
        NextPage();
        return true;
    }
    // The absolute value lets a mark left by the other end count as the first press here.
    endPressState = std::abs(endPressState) + 1;
    if (endPressState == 1) return false;
    endPressState = 2;
    scrollBackward = true;
    scrollContinue = true;
    scrollRemaining = 1;
    PrevPage();
    return true;
}

bool AchievementsPages::PressBackwards() {
    if (page > 0) {
        scrollBackward = true;
        scrollRemaining = 1;
        PrevPage();
        return true;
    }
    endPressState = endPressState > 0 ? -1 : endPressState - 1;
    if (endPressState == -1) return false;
    endPressState = -2;
    scrollBackward = false;
    scrollContinue = true;
    scrollRemaining = 1;
    NextPage();
    return true;
}

float AchievementsPages::ApplyScroll(bool fast) {
    scrollRemaining = std::clamp(scrollRemaining, 0.0f, 1.0f);
    // Both forms run from 0 to 1 as the remainder falls from 1 to 0; at 0.75 the linear one gives
    // 0.25, the cosine about 0.15.
    const float eased = fast ? 1 - scrollRemaining : (std::cos(kPi * scrollRemaining) + 1) / 2;
    const float delta = kPageTravel * eased - kPageTravel * scrollProgress;
    scrollProgress = eased;
    return scrollBackward ? delta : -delta;
}

float AchievementsPages::Step(float dt) {
    const bool fast = IsFast();
    scrollRemaining -= fast ? kFastStep : dt;
    const float delta = ApplyScroll(fast);
    if (scrollRemaining < kStepEnd) EndStep();
    return delta;
}

void AchievementsPages::EndStep() {
    scrollRemaining = 0;
    scrollProgress = 0;
    if (!scrollContinue) {
        endPressState = 0;
        return;
    }
    scrollRemaining = 1;
    if (scrollBackward)
        PrevPage();
    else
        NextPage();
    // A wind from page 3 steps to 2, 1 and 0. Reaching 0 clears the flag, so the end of that step
    // resets endPressState.
    scrollContinue = IsFast() && page != 0 && page != kPageCount - 1;
}

void AchievementsPages::ExpireEndPress(float dt) {
    if (endPressState != 1 && endPressState != -1) return;
    endPressTime += dt;
    if (endPressTime <= kEndPressLapse) return;
    endPressState = 0;
    endPressTime = 0;
}

int16_t firstRectHolding(const GuiRect* rects, int count, float x, float y) {
    for (int i = 0; i < count; ++i) {
        const GuiRect& r = rects[i];
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return static_cast<int16_t>(i);
    }
    return -1;
}

kiln::Matrix4 iconMarkMatrix(const GuiRect& rect, float depth, float windowHeight) {
    // Whole pixels: in a window 720 high the lift is 4.
    const float cx = std::floor((rect.left + rect.right) / 2), cy = std::floor((rect.top + rect.bottom) / 2);
    return kiln::Matrix4::translation(cx, cy - std::floor(6 * windowHeight / 1080), depth + 0.1f);
}
