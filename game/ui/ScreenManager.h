#pragma once
// The screen manager: the stack of screens, the queued stack changes, the
// input queue, the fixed and per-frame updates, the drawing from the topmost
// opaque screen up, and the overlays that belong to no screen (pointer
// sparks, fade, pause overlay, event plates). One process-wide state reached
// through free functions; main thread only.
//
// Stack changes only queue: they run at the start of the next updateScreens,
// never while a screen's update, draw or event handler runs, so a screen may
// push or pop itself from any of them. An owned screen is deleted when it
// leaves the stack; one that is not owned is hidden and unloaded and its
// creator keeps it.
//
// The particle steps (game/ui/ScreenParticles.h), the event notifier and the
// exit confirmation are called directly. What lives above this library (the
// developer cheat screen, the player profile) is reached through
// screenManagerHooks(); an empty hook does nothing unless its comment says
// otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "kiln/src/app/InputEvent.h"

// The fixed-step clock: a frame of dt seconds runs the 0.01 s steps that
// bring the fixed clock up to the total clock (a step while the fixed clock
// is behind), so a first frame of 0.016 s runs two steps. The clock keeps
// only how far the fixed clock is behind, in double precision, so it never
// stalls however long the game runs.
class FixedStepClock {
public:
    static constexpr double kStep = 0.01;
    // Adds the frame time; answers the number of steps to run.
    int advance(float dt);
    double totalSeconds() const { return total_; }

private:
    double behind_ = 0.0;  // total clock minus fixed clock
    double total_ = 0.0;
};

struct ScreenManagerHooks {
    // ---- Screens of the libraries above.
    // The developer cheat screen F1 opens. Empty: F1 is an ordinary key.
    std::function<std::unique_ptr<BaseScreen>()> createCheatScreen;

    // ---- Player profile. Empty: the system cursor is off; nothing is saved.
    std::function<bool()> systemCursor;
    // The window's fullscreen flag after a display-mode toggle: stored into
    // the profile and saved when it differs from the profile's.
    std::function<void(bool fullscreen)> saveFullscreen;
};

ScreenManagerHooks& screenManagerHooks();

// Test services: empty in the program. A test of the screen manager or the
// fade sets them to watch what would be drawn without a window.
struct ScreenManagerTestServices {
    // The full-window overlay rectangle of the fade and the pause overlay
    // (0xAARRGGBB). Empty: drawWindowOverlay's own.
    std::function<void(uint32_t argb)> drawWindowOverlay;
    // The pause plate ("pause_picture") at the window centre in the colour
    // given. Empty: the picture resource is drawn.
    std::function<void(uint32_t argb)> drawPausePicture;
    // The window size in pixels. Empty: the device manager's.
    std::function<void(int& width, int& height)> windowSize;
    // The pointer sparks' play state (1 play, 2 play once), position (window
    // pixels) and advance in ms. Empty: the sparks emitter is moved and drawn.
    std::function<void(int state, float x, float y, float advanceMs)> drawSparks;
};

ScreenManagerTestServices& screenManagerTestServices();

// ---- Stack changes (queued).
// The whole stack is replaced by `screen`.
void switchScreen(BaseScreen* screen, bool owned, bool waitFadeOut, bool fadeIn, float fadeSpeed);
// `screen` goes on top.
void pushScreen(BaseScreen* screen, bool owned, bool waitFadeOut, bool fadeIn, float fadeSpeed);
// The same with the screen handed over: the manager owns and deletes it.
void switchScreen(std::unique_ptr<BaseScreen> screen, bool waitFadeOut, bool fadeIn, float fadeSpeed);
void pushScreen(std::unique_ptr<BaseScreen> screen, bool waitFadeOut, bool fadeIn, float fadeSpeed);
// The top screen leaves (fade speed 1.0).
void popScreen(bool waitFadeOut, bool fadeIn);

// ---- Frame.
// F1 with the marker file opens the cheat screen; every other event is queued.
void postInputEvent(const InputEvent* event);
void setPointerPosition(float x, float y);
void updateScreens(float dt);
void drawScreens();

// ---- Window and device.
// Window events 1 to 6: locked, unlocked, activated, deactivated, close
// requested, display mode toggled.
void screenManagerWindowEvent(int event);
void pauseTopScreen();
void resumeTopScreen();
// After a device reset: the emitter layers are cleared and every stacked
// screen reloads, bottom to top.
void reloadScreens();
// Empties the stack, top first, and the tweens, emitters and videos.
void clearScreenStack();

// ---- State.
BaseScreen* getTopScreen();
BaseScreen* getScreenBelowTop();
int screenStackSize();
bool isAppInactive();
float getPauseLevel();
float getLastFrameTime();
double getTotalClock();
// True after a stack change this frame (read by the tooltips).
bool screenStackChanged();
void markScreenStackChanged();
void clearScreenStackChanged();
// While set, pushes and pops leave the emitter layers alone.
bool& keepEmitters();
// Set while F1's cheat screen is open; the cheat screen clears it.
bool& cheatScreenOpened();

// The class name of a screen as the log prints it: "class Foo".
std::string screenClassName(const BaseScreen& screen);

// The answer of the exit confirmation: yes quits the main loop.
class CloseCallBackListener : public IScreenCallback {
public:
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;
    bool exitDialogOpen = false;
};
CloseCallBackListener& closeCallBackListener();

// Back to the state at start (tests): the stack and queues emptied (owned
// screens deleted, without the screens' Hide and Unload), every flag and
// clock reset. The hooks stay.
void resetScreenManager();
