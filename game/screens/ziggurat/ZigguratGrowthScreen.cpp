/*
 * Runs a fresh temple model through one growth state and pops itself afterwards. Load replaces the
 * shared ZigguratModel; Update then advances it, asks animationOver and, at the end, lets
 * stopRunning clear `running` and restart the fade, as a key or button press also does. The one
 * timeline is thus the opening fade while `running` is true and the closing fade after. skipLabel
 * doubles as the sign that the screen is loaded.
 */
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"

#include <cmath>
#include <memory>

#include "game/screens/round/PopupFade.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SkipHint.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Matrix4.h"

namespace {

constexpr float kBarHeight = 108.0f;
// The layer of the temple scene's emitters.
constexpr int kSceneParticleLayer = 2;

}  // namespace

ZigguratGrowthScreen::ZigguratGrowthScreen(int32_t kindValue) : kind(kindValue) {
    opaque = true;
    startPopupFade(fadeTimeline);
}

ZigguratGrowthScreen::~ZigguratGrowthScreen() {
    Unload();
}

void ZigguratGrowthScreen::Load() {
    fadeRect = makePopupCover(0x80000000u);
    // Graphic objects are reference-counted: releasePopupCover gives these back.
    topBar = new kiln::ColorRect(popupWidth(1920), popupHeight(kBarHeight));
    topBar->setColor(0xFF000000u);
    bottomBar = new kiln::ColorRect(popupWidth(1920), popupHeight(kBarHeight));
    bottomBar->setColor(0xFF000000u);

    skipLabel = makeSkipHint();

    running = true;
    fadeTimeline.Reset();

    // Deletes the old model, so references to it taken earlier are dead. SetState must follow
    // Load, because it steps back from the levels Load reads from the profile.
    ZigguratModel::Unload();
    ZigguratModel& temple = ZigguratModel::getInstance();
    temple.Load();
    temple.SetState(kind);
}

void ZigguratGrowthScreen::Unload() {
    // Besides ending a repeated call, this keeps getInstance below from creating a model just to
    // stop a sound.
    if (!skipLabel) return;
    ZigguratModel::getInstance().StopRiseSound();
    releasePopupCover(fadeRect);
    releasePopupCover(topBar);
    releasePopupCover(bottomBar);
    skipLabel.reset();
}

bool ZigguratGrowthScreen::animationOver() const {
    const ZigguratModel& temple = ZigguratModel::getInstance();
    const float secondPhase = kind == kZigguratLevelGrowth ? temple.riseProgress : temple.wallTimer;
    // A state starts its second timer no later than its first runs out, so no gap between them
    // reads as the end. A level growth takes about 2 + 1.4 + 2 + 7 = 12.4 s.
    return temple.stateTimer <= 0.0f && secondPhase <= 0.0f && temple.holdTimer <= 0.0f;
}

void ZigguratGrowthScreen::stopRunning() {
    running = false;
    fadeTimeline.Reset();
}

void ZigguratGrowthScreen::Update(float dt) {
    clock += dt;
    lastFrameTime = dt;
    ZigguratModel::getInstance().Update(dt);
    if (running && animationOver()) stopRunning();
    fadeTimeline.Advance(dt);
    // `running` keeps the end of the opening fade from popping the screen.
    if (!running && fadeTimeline.IsFinished()) popScreen(false, false);
}

void ZigguratGrowthScreen::HandleEvent(const InputEvent& event) {
    const bool press = event.type == kInputButtonDown || event.type == kInputKeyDown;
    // Testing `running` keeps a second press from restarting the closing fade.
    if (press && active && running) stopRunning();
}

float ZigguratGrowthScreen::GetFade() const {
    return fadeTimeline.GetSegmentProgress(0, running ? kiln::kCurveCosineFall : kiln::kCurveCosineRise);
}

void ZigguratGrowthScreen::drawBarsAndHint() {
    const float width = popupWidth(1920), barHeight = popupHeight(kBarHeight);
    topBar->drawNow(kiln::Matrix4::translation(std::trunc(width / 2), std::trunc(barHeight / 2), 0.0f));
    bottomBar->drawNow(kiln::Matrix4::translation(std::trunc(width / 2),
                                                  popupHeight(1080) - barHeight + std::trunc(barHeight / 2), 0.0f));
    skipLabel->SetColor(skipHintColor(clock));
    skipLabel->Draw();
}

void ZigguratGrowthScreen::Draw() {
    if (!skipLabel) return;
    beginPopupDraw();
    ZigguratModel::getInstance().Draw(kiln::Matrix4::identity(), lastFrameTime);
    beginPopupDraw(1000.0f);
    drawBarsAndHint();
    drawPopupCover(fadeRect, popupBlack(GetFade()));
    kiln::flushDrawQueue(0, 0, -1);
    kiln::updateEmitterLayer(kSceneParticleLayer, lastFrameTime);
}
