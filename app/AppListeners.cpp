#include "app/AppListeners.h"

#include "app/AppGlobals.h"
#include "app/TextOverlays.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Renderer.h"
#include "platform/win32/System.h"

namespace {

constexpr float kMaxFrameTime = 0.1f;
constexpr uint32_t kPausedSleepMs = 1000;

uint64_t g_previousFrameMs = 0;
bool g_pointerInside = true;

void post(const InputEvent& event) {
    if (appHooks().postInputEvent)
        appHooks().postInputEvent(event);
    else
        postInputEvent(&event);
}

void flush() {
    if (appHooks().flushDrawQueue)
        appHooks().flushDrawQueue(0.0f, 0.0f, -1.0f);
    else
        kiln::flushDrawQueue(0.0f, 0.0f, -1.0f);
}

}  // namespace

AppHooks& appHooks() {
    static AppHooks hooks;
    return hooks;
}

void resetFrameState() {
    g_previousFrameMs = 0;
    g_pointerInside = true;
}

void onKeyEvent(KeyEventData key) {
    InputEvent event;
    event.type = key.up == 1 ? kInputKeyUp : kInputKeyDown;
    event.code = key.virtualKey;
    event.key = key;
    post(event);
}

void onPointerMove(int x, int y) {
    InputEvent event;
    event.type = kInputPointerMoved;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    post(event);
    if (appHooks().setPointerPosition)
        appHooks().setPointerPosition(static_cast<float>(x), static_cast<float>(y));
    else
        setPointerPosition(static_cast<float>(x), static_cast<float>(y));
}

void onButtonDown(int x, int y, int button) {
    InputEvent event;
    event.type = kInputButtonDown;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.code = button;
    post(event);
}

void onButtonUp(int x, int y, int button) {
    InputEvent event;
    event.type = kInputButtonUp;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.code = button;
    post(event);
}

void onFrame() {
    AppHooks& h = appHooks();
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();

    const uint64_t now = h.nowMs ? h.nowMs() : kiln::Timer::getInstance().getElapsedMs();
    float dt = static_cast<float>(now - g_previousFrameMs) * 0.001f;
    particleScale = static_cast<float>(device.getHeight()) * 1.5f / 1080.0f;
    // Behind a full pause overlay an inactive game idles.
    const bool inactive = h.appInactive ? h.appInactive() : isAppInactive();
    if (inactive && (h.pauseLevel ? h.pauseLevel() : getPauseLevel()) >= 1.0f) {
        if (h.sleepMs)
            h.sleepMs(kPausedSleepMs);
        else
            win32::sleep(kPausedSleepMs);
    }
    if (dt > kMaxFrameTime) dt = kMaxFrameTime;
    g_previousFrameMs = now;

    const bool inside = device.isPointerInWindow();
    if (inside != g_pointerInside) {
        g_pointerInside = !g_pointerInside;
        InputEvent crossing;
        crossing.type = kInputPointerCrossed;
        post(crossing);
    }

    kiln::Renderer* renderer = device.getRenderer();
    if (h.updateScreens)
        h.updateScreens(dt);
    else
        updateScreens(dt);
    if (h.clearScene)
        h.clearScene();
    else if (renderer)
        renderer->clear();
    if (h.drawScreens)
        h.drawScreens();
    else
        drawScreens();
    flush();
    if (h.clearDepth)
        h.clearDepth();
    else if (renderer)
        renderer->clearDepth();
    if (h.setOrthoScaled)
        h.setOrthoScaled(static_cast<float>(device.getWidth()), static_cast<float>(device.getHeight()), -1000.0f,
                         1000.0f, 1.0f);
    else if (renderer)
        renderer->setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -1000.0f,
                                 1000.0f, 1.0f);
    updateDebugOverlay(dt);
    if (kiln::isMarkerFilePresent()) h.enqueueBuildText ? h.enqueueBuildText() : enqueueBuildText();
    flush();
    if (h.processDeferredDeletes)
        h.processDeferredDeletes();
    else
        kiln::processDeferredDeletes();
}

void updateDebugOverlay(float /*dt*/) {
    AppHooks& h = appHooks();
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const auto set = h.setOverlayParameter ? h.setOverlayParameter : setDebugOverlayParameter;
    set("param", kiln::utf8ToWide(kiln::formatString("%d", static_cast<int>(device.getFps()))));
    set("qty",
        kiln::utf8ToWide(kiln::formatString(
            "%d", h.qualityPercent ? h.qualityPercent() : kiln::FeatureTable::getInstance().getQualityPercentage())));
    set("rtn", kiln::utf8ToWide(kiln::formatString("%dx%d", static_cast<int>(device.getWidth()),
                                                   static_cast<int>(device.getHeight()))));
    if (kiln::isMarkerFilePresent()) h.enqueueDebugOverlay ? h.enqueueDebugOverlay() : enqueueDebugOverlay();
}
