#pragma once
// The program's listeners on the device manager: input becomes InputEvent
// records for the screen manager, and the frame listener runs the frame.
//
// The screen manager, the renderer's frame calls and the text overlays are
// reached through the hook table below; an empty screen-manager hook calls
// the screen manager (game/ui/ScreenManager.h), any other empty hook does
// nothing (answers false or 0). The start-up installs them and registers the listeners:
//   registerListener(onFrame, kFrameEvent, false)
//   registerListener(onKeyEvent, kKeyEvent, true)
//   registerListener(onPointerMove, kPointerMoveEvent, true)
//   registerListener(onButtonDown, kButtonDownEvent, true)
//   registerListener(onButtonUp, kButtonUpEvent, true)

#include <cstdint>
#include <functional>
#include <string>

#include "kiln/src/app/InputEvent.h"

struct AppHooks {
    // Screen manager. Empty: game/ui/ScreenManager.h.
    std::function<void(const InputEvent& event)> postInputEvent;
    std::function<void(float x, float y)> setPointerPosition;
    std::function<void(float dt)> updateScreens;
    std::function<void()> drawScreens;
    std::function<bool()> appInactive;  // the window lost the focus or the desktop is locked
    std::function<float()> pauseLevel;  // the pause overlay's level, 0..1

    // Renderer and drawing. Empty: the device manager's renderer clears and
    // projects, the draw queue is flushed and the textures' deferred deletes run.
    std::function<void()> clearScene;  // camera, lights, clear colour and depth
    std::function<void(float dx, float dy, float dz)> flushDrawQueue;
    std::function<void()> clearDepth;
    std::function<void(float width, float height, float zNear, float zFar, float scale)> setOrthoScaled;
    std::function<void()> processDeferredDeletes;

    // Developer overlays: the debug overlay text's parameters, and queuing the
    // overlay and the build text with the identity matrix. Empty: the text
    // overlays' own (TextOverlays.h).
    std::function<void(const char* name, const std::u16string& value)> setOverlayParameter;
    std::function<void()> enqueueDebugOverlay;
    std::function<void()> enqueueBuildText;
    std::function<int()> qualityPercent;  // empty: the feature table's quality

    // Clock and sleep. Empty: the engine timer's milliseconds and a real sleep.
    std::function<uint64_t()> nowMs;
    std::function<void(uint32_t ms)> sleepMs;
};

AppHooks& appHooks();

// Back to the state at load: previous frame time 0, pointer inside.
void resetFrameState();

void onKeyEvent(KeyEventData key);
void onPointerMove(int x, int y);
void onButtonDown(int x, int y, int button);
void onButtonUp(int x, int y, int button);
void onFrame();
void updateDebugOverlay(float dt);
