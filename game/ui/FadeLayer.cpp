/*
 * Steps a screen's fade between uncovered and covered and paints it as a translucent rectangle
 * over the window. Stepping and drawing depend on each other: a step is limited relative to the
 * value last drawn, and drawing records that value, so the two should alternate.
 */
#include "game/ui/FadeLayer.h"

#include <algorithm>

#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/Renderer.h"

namespace {
// Within this of its end a fade counts as ended: the float sum of 50 steps of
// 0.01 falls short of 0.5 by a rounding error, and a fade of 0.01 s frames
// ends after 50 frames, not 51.
constexpr float kSnap = 1e-6f;
}  // namespace

void FadeLayer::SetFadeIn(bool in) {
    if (!in && fade == kCovered) fade = 0.0f;
    fadingIn = in;
}

bool FadeLayer::IsFading() const {
    return fadingIn ? fade > 0.0f : fade < kCovered;
}

// Fading in from 0.5 by 0.1 gives 0.4, which the cap raises to 0.4375 if 0.5 was last drawn. More
// steps without a draw stay there, so a long frame cannot swallow the fade.
void FadeLayer::StepFade(float step) {
    float v;
    if (fadingIn) {
        v = fade - step;
        if (!(v > kSnap)) v = 0.0f;
        v = lastDrawnFade - std::min(lastDrawnFade - v, kMaxStepFromDrawn);
    } else {
        v = fade + step;
        if (!(v < kCovered - kSnap)) v = kCovered;
        v = lastDrawnFade + std::min(v - lastDrawnFade, kMaxStepFromDrawn);
    }
    // Comes last so that it overrides the cap too.
    if (kiln::FeatureTable::getInstance().getScore() > kSlowMachineScore) v = fadingIn ? 0.0f : kCovered;
    fade = v;
}

void FadeLayer::DrawFade() {
    const float a = fade * 2.0f;
    if (!(a > 0.0f)) return;
    // A fade of 0.25 gives alpha 127. The colour's top byte must be zero, or the OR would alter
    // the alpha.
    const uint32_t alpha = static_cast<uint32_t>(a * 255.0f);
    drawWindowOverlay((alpha << 24) | overlayColor);
    lastDrawnFade = fade;
}

void drawWindowOverlay(uint32_t argb) {
    if (const auto& stand = screenManagerTestServices().drawWindowOverlay) {
        stand(argb);
        return;
    }
    // Pictures still queued must be drawn first, or they would land on top of the overlay later.
    kiln::flushDrawQueue(0.0f, 0.0f, -1.0f);
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    if (!renderer) return;
    const int w = static_cast<int>(device.getWidth());
    const int h = static_cast<int>(device.getHeight());
    // Reference-counted: dropped with release(), never deleted.
    auto* rect = new kiln::ColorRect(static_cast<float>(w), static_cast<float>(h));
    rect->setColor(argb);
    renderer->clearDepth();
    renderer->setOrthoScaled(w, h, -1000.0f, 1000.0f, 1.0f);
    rect->drawNow(windowCentreMatrix(w, h));
    rect->release();
}

kiln::Matrix4 windowCentreMatrix(int width, int height) {
    kiln::Matrix4 matrix = kiln::Matrix4::identity();
    // Integer division drops the half pixel: a width of 1367 gives 683.
    matrix.m[12] = static_cast<float>(width * 960 / 1920);
    matrix.m[13] = static_cast<float>(height * 540 / 1080);
    return matrix;
}
