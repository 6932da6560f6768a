/*
 * Turns device manager callbacks into input records and runs one frame at a time. The input
 * functions each build a record on the stack and post it through the services they are given. The
 * frame function measures the time step, sets the particle scale, updates and draws the screens,
 * then draws the developer texts on top. The previous frame time and the pointer side live in file
 * variables and carry over between frames.
 */
#include "app/AppListeners.h"

#include "app/AppGlobals.h"
#include "app/AppServices.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"

namespace {

// Longest step in seconds that the screens are given, so a stall slows the game down instead of
// making it jump.
constexpr float kMaxFrameTime = 0.1f;
constexpr uint32_t kPausedSleepMs = 1000;

uint64_t g_previousFrameMs = 0;
bool g_pointerInside = true;

}  // namespace

// With the previous time at 0, the next frame measures the whole clock reading: 5000 ms gives 5.0,
// which the cap turns into 0.1.
void resetFrameState() {
    g_previousFrameMs = 0;
    g_pointerInside = true;
}

void onKeyEvent(AppServices& services, KeyEventData key) {
    InputEvent event;
    // Only the value 1 counts as a release; every other value is posted as a press.
    event.type = key.up == 1 ? kInputKeyUp : kInputKeyDown;
    event.code = key.virtualKey;
    event.key = key;
    services.postInputEvent(event);
}

void onPointerMove(AppServices& services, int x, int y) {
    InputEvent event;
    event.type = kInputPointerMoved;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    services.postInputEvent(event);
    services.setPointerPosition(static_cast<float>(x), static_cast<float>(y));
}

void onButtonDown(AppServices& services, int x, int y, int button) {
    InputEvent event;
    event.type = kInputButtonDown;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    // The same field carries the virtual key in key events, so a reader must look at the type
    // first.
    event.code = button;
    services.postInputEvent(event);
}

void onButtonUp(AppServices& services, int x, int y, int button) {
    InputEvent event;
    event.type = kInputButtonUp;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.code = button;
    services.postInputEvent(event);
}

void onFrame(AppServices& services) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();

    // Read before the idle sleep below, so the sleep counts towards the next frame: its 1000 ms
    // become 1.0 s there and are cut to 0.1.
    const uint64_t now = services.nowMs();
    float dt = static_cast<float>(now - g_previousFrameMs) * 0.001f;
    // A height of 720 gives 1.0 and 1080 gives 1.5.
    particleScale = static_cast<float>(device.getHeight()) * 1.5f / 1080.0f;
    // Behind a full pause overlay an inactive game idles.
    if (services.appInactive() && services.pauseLevel() >= 1.0f) services.sleepMs(kPausedSleepMs);
    if (dt > kMaxFrameTime) dt = kMaxFrameTime;
    g_previousFrameMs = now;

    const bool inside = device.isPointerInWindow();
    // Posts one event per change of side, not one per frame. The record sets no side, only that
    // the edge was crossed.
    if (inside != g_pointerInside) {
        g_pointerInside = !g_pointerInside;
        InputEvent crossing;
        crossing.type = kInputPointerCrossed;
        services.postInputEvent(crossing);
    }

    services.updateScreens(dt);
    services.clearScene();
    services.drawScreens();
    services.flushDrawQueue(0.0f, 0.0f, -1.0f);
    // The screens are already flushed, so dropping their depth keeps it from hiding the texts
    // drawn next.
    services.clearDepth();
    // One unit is one window pixel for the overlay texts.
    services.setOrthoScaled(static_cast<float>(device.getWidth()), static_cast<float>(device.getHeight()), -1000.0f,
                            1000.0f, 1.0f);
    updateDebugOverlay(services, dt);
    if (kiln::isMarkerFilePresent()) services.enqueueBuildText();
    services.flushDrawQueue(0.0f, 0.0f, -1.0f);
    // Runs after the last flush, so textures used by this frame's queued draws are still there.
    services.processDeferredDeletes();
}

void updateDebugOverlay(AppServices& services, float /*dt*/) {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // The parameters are refreshed even without the marker file; only the queuing at the end
    // depends on it.
    services.setOverlayParameter("param",
                                 kiln::utf8ToWide(kiln::formatString("%d", static_cast<int>(device.getFps()))));
    services.setOverlayParameter("qty", kiln::utf8ToWide(kiln::formatString("%d", services.qualityPercent())));
    services.setOverlayParameter("rtn",
                                 kiln::utf8ToWide(kiln::formatString("%dx%d", static_cast<int>(device.getWidth()),
                                                                     static_cast<int>(device.getHeight()))));
    if (kiln::isMarkerFilePresent()) services.enqueueDebugOverlay();
}
