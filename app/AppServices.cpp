/*
 * Carries out the real start-up, frame and shutdown steps by passing each on to the engine or the
 * game. The object keeps no state of its own; the steps work on shared instances and free
 * functions. Because the members are virtual, a subclass can replace one step and leave the others
 * as they are. Steps that need the renderer fetch it at each call and do nothing when there is
 * none.
 */
#include "app/AppServices.h"

#include "app/AppParticles.h"
#include "app/AppScreens.h"
#include "app/TextOverlays.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/ParserVTAScene.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/graphics/Widget.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Profiler.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"
#include "platform/win32/System.h"

namespace {

// Asked for anew each time rather than stored, so no stale pointer is kept; it may be null.
kiln::Renderer* renderer() {
    return kiln::DeviceManager::getInstance().getRenderer();
}

}  // namespace

// ---- Start-up

std::unique_ptr<kiln::IRendererHost> AppServices::createRenderer(kiln::DeviceManager& /*device*/) {
    // Null tells the device manager to make its own renderer.
    return nullptr;
}

// The leading colons here and below pick the free function. Where a member has the same name, a
// call without them would find the member first, and with matching arguments it would call itself
// without end.
void AppServices::windowEvent(int event) {
    ::screenManagerWindowEvent(event);
}

void AppServices::createDebugTexts() {
    ::createDebugTexts();
}

void AppServices::buildQuadIndexData() {
    kiln::buildQuadIndexData();
}

void AppServices::createParticles() {
    createParticleLayer();
}

void AppServices::setClearColor(uint32_t argb) {
    if (kiln::Renderer* r = renderer()) r->setClearColor(argb);
}

void AppServices::createBuildText() {
    ::createBuildText();
}

void AppServices::resetTweenClocks() {
    kiln::resetEmitterTweenClocks();
}

// The videos play their half-size copies on machines the feature table rates
// above the half-size score; the threads run until the shutdown.
void AppServices::startVideoDecoders() {
    // The score is set first, so it is in place before any decoder thread runs.
    kiln::setVideoBenchmarkScore(kiln::FeatureTable::getInstance().getScore());
    kiln::startVideoDecoders();
}

void AppServices::showFirstScreen() {
    switchToFirstScreen();
}

// ---- Frame

uint64_t AppServices::nowMs() {
    // The frame listener subtracts two of these readings, so a replacement clock must also count
    // in milliseconds and should not run backwards.
    return kiln::Timer::getInstance().getElapsedMs();
}

// Blocks the calling thread, and with it the whole frame when the frame listener calls it.
void AppServices::sleepMs(uint32_t ms) {
    win32::sleep(ms);
}

bool AppServices::appInactive() {
    return isAppInactive();
}

float AppServices::pauseLevel() {
    return getPauseLevel();
}

// Passes the address of the caller's record. The listeners build theirs on the stack, so the
// pointer is good only during this call.
void AppServices::postInputEvent(const InputEvent& event) {
    ::postInputEvent(&event);
}

void AppServices::setPointerPosition(float x, float y) {
    ::setPointerPosition(x, y);
}

void AppServices::updateScreens(float dt) {
    ::updateScreens(dt);
}

void AppServices::drawScreens() {
    ::drawScreens();
}

void AppServices::clearScene() {
    // Without a renderer the clear is skipped, while the rest of the frame still runs.
    if (kiln::Renderer* r = renderer()) r->clear();
}

void AppServices::flushDrawQueue(float dx, float dy, float dz) {
    kiln::flushDrawQueue(dx, dy, dz);
}

void AppServices::clearDepth() {
    if (kiln::Renderer* r = renderer()) r->clearDepth();
}

void AppServices::setOrthoScaled(float width, float height, float zNear, float zFar, float scale) {
    // Width and height lose their fraction in the conversion to whole pixels: 1279.9 becomes 1279.
    if (kiln::Renderer* r = renderer())
        r->setOrthoScaled(static_cast<int>(width), static_cast<int>(height), zNear, zFar, scale);
}

// The per-frame half of the deferred release; deleteAllDeferred below is the shutdown's half.
void AppServices::processDeferredDeletes() {
    kiln::processDeferredDeletes();
}

void AppServices::setOverlayParameter(const char* name, const std::u16string& value) {
    // The name must match a placeholder of the overlay text without its percent signs, such as
    // "qty" for %qty%.
    setDebugOverlayParameter(name, value);
}

int AppServices::qualityPercent() {
    return kiln::FeatureTable::getInstance().getQualityPercentage();
}

void AppServices::enqueueDebugOverlay() {
    ::enqueueDebugOverlay();
}

void AppServices::enqueueBuildText() {
    ::enqueueBuildText();
}

// ---- Shutdown

void AppServices::clearScreenStack() {
    ::clearScreenStack();
}

void AppServices::destroyEventNotifier() {
    ::destroyEventNotifier();
}

void AppServices::releaseBuildText() {
    ::releaseBuildText();
}

void AppServices::destroyVtaViewerScene() {
    kiln::releaseVtaViewerScene();
}

void AppServices::shutdownWidgets() {
    kiln::shutdownWidgets();
}

void AppServices::releaseDebugOverlay() {
    ::releaseDebugOverlay();
}

// The same release that the loading screen's temple hook uses, so it may run after a round has
// already dropped the scene.
void AppServices::unloadZiggurat() {
    ZigguratModel::Unload();
}

void AppServices::deleteAllDeferred() {
    kiln::deleteAllDeferred();
}

// Must come before deleteParticleDevice, since it still calls into the device object that the
// other one frees.
void AppServices::destroyParticleManager() {
    ::destroyParticleManager();
}

void AppServices::deleteParticleDevice() {
    ::deleteParticleDevice();
}

void AppServices::releaseProfiler() {
    // Called on the class, so no profiler instance is created just to be released.
    kiln::Profiler::release();
}
