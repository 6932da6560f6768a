/*
 * Runs the stack of screens: callers queue switches, pushes, pops and input, updateScreens carries
 * them out before it advances the screens, and drawScreens draws from the topmost opaque screen
 * upwards. All of it shares one ManagerState, so a request changes the stack at an update, not at
 * the call. An owned screen belongs first to the queue, then to the stack, and is deleted when it
 * leaves. Window events pause and resume the top screen; while the pause level is above 0, input
 * is thrown away and the screens' time stands still.
 */
#include "game/ui/ScreenManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>
#include <vector>

#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/ScreenParticles.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr float kMaxFrameTime = 0.1f;
constexpr float kFixedStep = 0.01f;
constexpr float kPauseRate = 3.3333333f;  // 0.3 s to come and to go
constexpr float kSparksIdleSeconds = 0.1f;
constexpr int kKeyF1 = 0x70;
constexpr const char* kPausePicture = "pause_picture";

enum RequestType { kSwitch = 0, kPush = 1, kPop = 2 };

struct ScreenEntry {
    BaseScreen* screen;
    bool owned;
};

// A pop carries a null screen with owned false, so clean-up of the queue passes over it.
struct ScreenRequest {
    int type;
    BaseScreen* screen;
    bool owned;
    bool waitFadeOut;  // carried, changes nothing: a request always runs to its end
    bool fadeIn;
    float fadeSpeed;
};

struct ManagerState {
    std::vector<ScreenEntry> stack;
    std::deque<ScreenRequest> requests;
    std::deque<InputEvent> input;
    // Taken from the latest request; while false, neither StepFade nor DrawFade is called.
    bool fadeInActive = false;
    float fadeSpeed = 1.0f;
    // A set of InactiveReason bits; the top screen is resumed only when it is 0.
    int inactiveReasons = 0;
    bool appInactive = false;
    // 0 is running, 1 the full overlay; it moves with real time even while the screens get a step
    // of 0.
    float pauseLevel = 0.0f;
    FixedStepClock clock;
    float lastFrameTime = 0.0f;
    bool keepEmitters = false;
    bool sparksExist = false;
    float pointerX = 0.0f, pointerY = 0.0f, pointerIdle = 0.0f;
    bool cheatScreenOpened = false;
    bool stackChanged = false;
};

// Separate bits, so that one reason can end while the other holds: locked in the background is 6,
// and coming to the front leaves 4, still paused.
enum InactiveReason { kInBackground = 2, kDesktopLocked = 4 };

ManagerState& state() {
    static ManagerState s;
    return s;
}

void windowSize(int& width, int& height) {
    if (screenManagerTestServices().windowSize) {
        screenManagerTestServices().windowSize(width, height);
        return;
    }
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    width = static_cast<int>(device.getWidth());
    height = static_cast<int>(device.getHeight());
}

// Blocks the frame until the screen reports 1 or more, so every LoadStep has to get there in the
// end.
void loadFully(BaseScreen& screen) {
    while (screen.LoadStep() < 1.0f) {
    }
}

// Callers take the entry off the stack first, so getTopScreen no longer answers this screen while
// it hides and unloads.
void leaveStack(const ScreenEntry& entry) {
    entry.screen->Hide();
    entry.screen->Unload();
    if (entry.owned) delete entry.screen;
}

// The loaded and shown screen of a switch or push joins the stack.
void putOnTop(const ScreenRequest& r) {
    ManagerState& s = state();
    s.stack.push_back({r.screen, r.owned});
    s.fadeInActive = r.fadeIn;
    s.fadeSpeed = r.fadeSpeed;
    markScreenStackChanged();
}

// The old screens are hidden, unloaded and, if owned, deleted before the new one loads, so both
// sets are never held together. The new screen must not be an owned one already on the stack, as
// it would be deleted before its Load.
void runSwitch(const ScreenRequest& r) {
    const std::string name = screenClassName(*r.screen);
    KILN_WARNING("Switch to screen %s - begin.\n", name.c_str());
    clearScreenStack();
    r.screen->Load();
    loadFully(*r.screen);
    r.screen->Show();
    r.screen->SetFadeIn(true);
    putOnTop(r);
    KILN_WARNING("Switch to screen %s - finish.\n", name.c_str());
}

// The screen underneath is only hidden and stays loaded, which lets runPop bring it back with Show
// alone.
void runPush(const ScreenRequest& r) {
    ManagerState& s = state();
    const std::string name = screenClassName(*r.screen);
    KILN_WARNING("Push to screen %s - begin\n", name.c_str());
    if (!s.keepEmitters) clearEmitterLayers();
    if (!s.stack.empty()) s.stack.back().screen->Hide();
    r.screen->Load();
    r.screen->SetFadeIn(true);
    loadFully(*r.screen);
    r.screen->Show();
    putOnTop(r);
    KILN_WARNING("Push to screen %s - finish\n", name.c_str());
}

void runPop(const ScreenRequest& r) {
    ManagerState& s = state();
    if (!s.stack.empty()) {
        KILN_WARNING("Pop screen - begin\n");
        if (!s.keepEmitters) clearEmitterLayers();
        // A copy, because pop_back destroys the entry that leaveStack still needs.
        const ScreenEntry top = s.stack.back();
        s.stack.pop_back();
        leaveStack(top);
        markScreenStackChanged();
        KILN_WARNING("Pop screen finish\n");
        if (!s.stack.empty()) {
            s.stack.back().screen->Show();
            s.stack.back().screen->SetFadeIn(true);
        }
    }
    // Reached with an empty stack too: such a pop changes only the fade settings.
    s.fadeInActive = r.fadeIn;
    s.fadeSpeed = 1.0f;
}

void queue(int type, BaseScreen* screen, bool owned, bool waitFadeOut, bool fadeIn, float fadeSpeed) {
    state().requests.push_back({type, screen, owned, waitFadeOut, fadeIn, fadeSpeed});
}

bool pauseOverlayWanted() {
    const ManagerState& s = state();
    // The top screen decides: if one that does not pause comes on top while the program is
    // inactive, the pause level runs back to 0.
    return s.appInactive && !s.stack.empty() && s.stack.back().screen->PausesWhenInactive();
}

void drawSparks(BaseScreen& top) {
    ManagerState& s = state();
    const ScreenManagerHooks& hooks = screenManagerHooks();
    if (!top.ShowsCursorSparks() || (hooks.systemCursor && hooks.systemCursor())) return;
    if (!s.sparksExist) {
        // A missing emitter is looked for again next frame.
        s.sparksExist = createPointerSparks();
        return;
    }
    // State 1 holds while the pointer moved within the last 0.1 s, state 2 after that. The idle
    // time is compared before this frame is added.
    const int state = s.pointerIdle > kSparksIdleSeconds ? 2 : 1;
    s.pointerIdle += s.lastFrameTime;
    int w = 0, h = 0;
    windowSize(w, h);
    // 45 reference units are cut to whole window pixels and scaled back: a width of 1280 gives 30
    // pixels and d = 45, a width of 1000 gives 23 pixels and d = 44.16.
    const float d = w > 0 ? static_cast<float>(45 * w / 1920) * 1920.0f / static_cast<float>(w) : 0.0f;
    const ScreenManagerTestServices& services = screenManagerTestServices();
    if (services.drawSparks)
        services.drawSparks(state, s.pointerX + d, s.pointerY + d, s.lastFrameTime * 1000.0f);
    else
        drawPointerSparks(state, s.pointerX + d, s.pointerY + d, s.lastFrameTime * 1000.0f);
}

void drawPauseOverlay() {
    const ManagerState& s = state();
    // Alpha moves in steps of 16 with the low bits set: level 0.1 gives 19, or 0x13, which becomes
    // 0x1F, and level 1 gives 0xBF.
    const uint32_t alpha = (static_cast<uint32_t>(191.0f * s.pauseLevel) & 0xF0u) | 0x0Fu;
    drawWindowOverlay(alpha << 24);
    const uint32_t pictureColour = (static_cast<uint32_t>(255.0f * s.pauseLevel) << 24) | 0xFFFFFFu;
    if (screenManagerTestServices().drawPausePicture) {
        screenManagerTestServices().drawPausePicture(pictureColour);
        return;
    }
    auto* resource =
        dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource(kPausePicture));
    kiln::Picture* picture = resource ? resource->picture() : nullptr;
    if (!picture) return;
    int w = 0, h = 0;
    windowSize(w, h);
    picture->verticesValid = 0;
    picture->setColor(pictureColour);
    picture->drawNow(windowCentreMatrix(w, h));
}

// The question a close request asks: "exit_confirmation" with yes and no.
std::unique_ptr<BaseScreen> createExitConfirmation(IScreenCallback* listener, int requestId) {
    auto popup = std::make_unique<ConfirmationScreen>(listener, requestId);
    popup->SetText(kiln::LocaleManager::getInstance().getText("exit_confirmation"));
    return popup;
}

// The event notifier is made by its first event: frames before it have
// nothing to show.
CEventNotifier* eventNotifier() {
    return CEventNotifier::exists() ? &CEventNotifier::getInstance() : nullptr;
}

// Pause or resume the top screen after a window event.
void followInactiveReasons() {
    if (state().inactiveReasons != 0)
        pauseTopScreen();
    else
        resumeTopScreen();
}

}  // namespace

// Runs ahead of the time: any time owed costs a whole step, and the surplus is carried over as a
// negative debt. With a step of 0.01, 0.016 s gives 2 steps and leaves -0.004; the next 0.012 s
// then owes 0.008, giving 1 step and leaving -0.002. A dt of 0 after that gives no step.
int FixedStepClock::advance(float dt) {
    total_ += dt;
    behind_ += dt;
    int steps = 0;
    while (behind_ > 0.0) {
        behind_ -= kStep;
        ++steps;
    }
    return steps;
}

ScreenManagerHooks& screenManagerHooks() {
    static ScreenManagerHooks hooks;
    return hooks;
}

ScreenManagerTestServices& screenManagerTestServices() {
    static ScreenManagerTestServices services;
    return services;
}

void switchScreen(BaseScreen* screen, bool owned, bool waitFadeOut, bool fadeIn, float fadeSpeed) {
    if (!screen) {
        KILN_WARNING("switchScreen() No screen was given: nothing is switched\n");
        return;
    }
    queue(kSwitch, screen, owned, waitFadeOut, fadeIn, fadeSpeed);
}

void pushScreen(BaseScreen* screen, bool owned, bool waitFadeOut, bool fadeIn, float fadeSpeed) {
    if (!screen) {
        KILN_WARNING("pushScreen() No screen was given: nothing is pushed\n");
        return;
    }
    queue(kPush, screen, owned, waitFadeOut, fadeIn, fadeSpeed);
}

void switchScreen(std::unique_ptr<BaseScreen> screen, bool waitFadeOut, bool fadeIn, float fadeSpeed) {
    // The pointer's ownership passes to the queue; an empty one becomes null and is turned away by
    // the overload above.
    switchScreen(screen.release(), true, waitFadeOut, fadeIn, fadeSpeed);
}

void pushScreen(std::unique_ptr<BaseScreen> screen, bool waitFadeOut, bool fadeIn, float fadeSpeed) {
    pushScreen(screen.release(), true, waitFadeOut, fadeIn, fadeSpeed);
}

void popScreen(bool waitFadeOut, bool fadeIn) {
    queue(kPop, nullptr, false, waitFadeOut, fadeIn, 1.0f);
}

void postInputEvent(const InputEvent* event) {
    if (!event) return;
    ManagerState& s = state();
    // The key opens the cheat screen once, until the flag is cleared. If any condition fails or
    // the hook answers null, the key goes on to the screens as ordinary input.
    if (event->type == kInputKeyDown && event->code == kKeyF1 && kiln::isMarkerFilePresent() && !s.cheatScreenOpened &&
        screenManagerHooks().createCheatScreen) {
        if (std::unique_ptr<BaseScreen> cheat = screenManagerHooks().createCheatScreen()) {
            pushScreen(std::move(cheat), false, false, 1.0f);
            s.cheatScreenOpened = true;
            return;
        }
    }
    s.input.push_back(*event);
}

void setPointerPosition(float x, float y) {
    ManagerState& s = state();
    s.pointerX = x;
    s.pointerY = y;
    // Puts the sparks back into their moving state for the next 0.1 s.
    s.pointerIdle = 0.0f;
}

void updateScreens(float dt) {
    ManagerState& s = state();
    // Cleared at the start, so a change made during this update stays visible through the drawing
    // that follows.
    clearScreenStackChanged();

    if (pauseOverlayWanted())
        s.pauseLevel = std::min(s.pauseLevel + dt * kPauseRate, 1.0f);
    else
        s.pauseLevel = std::max(s.pauseLevel - dt * kPauseRate, 0.0f);
    // The level has already taken the real dt, so it can still fade out. Requests below run even
    // while paused; input does not survive.
    if (s.pauseLevel > 0.0f) {
        s.input.clear();
        dt = 0.0f;
    }

    // Requests queued while one runs (a screen's Load) run in the same pass.
    while (!s.requests.empty()) {
        // Copied and popped before it runs, so that a request queued meanwhile lines up behind the
        // ones already waiting.
        const ScreenRequest request = s.requests.front();
        s.requests.pop_front();
        switch (request.type) {
            case kSwitch:
                runSwitch(request);
                break;
            case kPush:
                runPush(request);
                break;
            default:
                runPop(request);
                break;
        }
    }

    // Input before the first screen has nowhere to go and is dropped.
    while (!s.input.empty()) {
        const InputEvent event = s.input.front();
        s.input.pop_front();
        // The top is looked up anew for each event, as handling one may change the stack.
        if (!s.stack.empty()) s.stack.back().screen->HandleEvent(event);
    }

    // A long stall is not made up for: 0.5 s counts as 0.1 s, which bounds the fixed steps of one
    // frame.
    dt = std::min(dt, kMaxFrameTime);
    const int steps = s.clock.advance(dt);
    for (int i = 0; i < steps; ++i)
        for (size_t k = 0; k < s.stack.size(); ++k) s.stack[k].screen->FixedUpdate(kFixedStep);
    // Screens below the top are updated as well, hidden or not. The index is checked against the
    // current size each time, so the loop holds if the stack shrinks under it.
    for (size_t k = 0; k < s.stack.size(); ++k) s.stack[k].screen->Update(dt);
    if (CEventNotifier* notifier = eventNotifier()) notifier->Update(dt);
    // Uses the capped dt, so a fade stands still during a pause.
    if (s.fadeInActive && !s.stack.empty()) s.stack.back().screen->StepFade(s.fadeSpeed * dt);
    s.lastFrameTime = dt;
}

void drawScreens() {
    ManagerState& s = state();
    if (s.stack.empty()) return;
    // Searches down for an opaque screen, stopping at the bottom one in any case. With opaque A,
    // opaque B and a see-through popup C, only B and C are drawn.
    size_t first = s.stack.size() - 1;
    while (first > 0 && !s.stack[first].screen->opaque) --first;
    for (size_t k = first; k < s.stack.size(); ++k) s.stack[k].screen->Draw();

    BaseScreen& top = *s.stack.back().screen;
    drawSparks(top);
    countParticleFrame();
    if (s.fadeInActive) top.DrawFade();
    // Asked again here because the level may still be falling after a screen that does not pause
    // came on top.
    if (s.pauseLevel > 0.0f && top.PausesWhenInactive()) drawPauseOverlay();
    if (CEventNotifier* notifier = eventNotifier()) notifier->Draw();
}

void screenManagerWindowEvent(int event) {
    ManagerState& s = state();
    switch (event) {
        case 1:
            s.inactiveReasons |= kDesktopLocked;
            break;
        case 2:
            s.inactiveReasons &= ~kDesktopLocked;
            break;
        case 3:
            s.inactiveReasons &= ~kInBackground;
            break;
        case 4:
            s.inactiveReasons |= kInBackground;
            break;
        case 5: {
            pauseTopScreen();
            resumeTopScreen();
            CloseCallBackListener& listener = closeCallBackListener();
            // A second close request while the question is open must not stack another popup;
            // OnScreenResult clears the flag.
            if (listener.exitDialogOpen) break;
            listener.exitDialogOpen = true;
            kiln::DeviceManager::getInstance().showCursor(true);
            pushScreen(createExitConfirmation(&listener, 0), false, false, 1.0f);
            break;
        }
        case 6:
            if (screenManagerHooks().saveFullscreen)
                screenManagerHooks().saveFullscreen(kiln::DeviceManager::getInstance().isFullscreen());
            break;
        default:
            break;
    }
    // Runs after each event, even an unknown one, so AppPause and AppResume may come several times
    // in a row and screens have to bear that.
    followInactiveReasons();
}

void pauseTopScreen() {
    // The screen is told before the flag changes, so isAppInactive still gives the old answer
    // inside AppPause. The flag is set even without a screen.
    if (BaseScreen* top = getTopScreen()) top->AppPause();
    state().appInactive = true;
}

void resumeTopScreen() {
    if (BaseScreen* top = getTopScreen()) top->AppResume();
    state().appInactive = false;
}

// Emitters go first, then the whole stack reloads from the bottom up, hidden screens included.
void reloadScreens() {
    clearEmitterLayers();
    ManagerState& s = state();
    for (size_t k = 0; k < s.stack.size(); ++k) s.stack[k].screen->Reload();
    if (CEventNotifier* notifier = eventNotifier()) notifier->Rebuild();
}

// Takes screens off from the top down and does not mark the stack as changed; runSwitch does that
// through putOnTop. The sparks are made again by a later drawSparks.
void clearScreenStack() {
    ManagerState& s = state();
    if (s.sparksExist) {
        deletePointerSparks();
        s.sparksExist = false;
    }
    while (!s.stack.empty()) {
        const ScreenEntry top = s.stack.back();
        s.stack.pop_back();
        leaveStack(top);
    }
    clearTweensAndVideos();
    clearEmitterLayers();
}

BaseScreen* getTopScreen() {
    const ManagerState& s = state();
    return s.stack.empty() ? nullptr : s.stack.back().screen;
}

BaseScreen* getScreenBelowTop() {
    const ManagerState& s = state();
    // Also null for a single screen, where size - 2 would wrap around.
    return s.stack.size() < 2 ? nullptr : s.stack[s.stack.size() - 2].screen;
}

int screenStackSize() {
    return static_cast<int>(state().stack.size());
}
bool isAppInactive() {
    return state().appInactive;
}
float getPauseLevel() {
    return state().pauseLevel;
}
float getLastFrameTime() {
    return state().lastFrameTime;
}
double getTotalClock() {
    return state().clock.totalSeconds();
}
bool screenStackChanged() {
    return state().stackChanged;
}
void markScreenStackChanged() {
    state().stackChanged = true;
}
void clearScreenStackChanged() {
    state().stackChanged = false;
}
bool& keepEmitters() {
    return state().keepEmitters;
}
bool& cheatScreenOpened() {
    return state().cheatScreenOpened;
}

std::string screenClassName(const BaseScreen& screen) {
    const char* mangled = typeid(screen).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string("class ") + (status == 0 && plain ? plain.get() : mangled);
}

void CloseCallBackListener::OnScreenResult(BaseScreen* /*sender*/, int /*requestId*/, intptr_t result) {
    // Cleared whatever the answer, so that after a "no" the next close request can ask again.
    exitDialogOpen = false;
    if (result != 0) kiln::DeviceManager::getInstance().quit();
}

CloseCallBackListener& closeCallBackListener() {
    static CloseCallBackListener listener;
    return listener;
}

// Deletes owned screens directly, without Hide or Unload, both on the stack and still waiting in
// the queue. Screens that are not owned are left to their owners.
void resetScreenManager() {
    ManagerState& s = state();
    for (const ScreenEntry& entry : s.stack)
        if (entry.owned) delete entry.screen;
    for (const ScreenRequest& request : s.requests)
        if (request.owned) delete request.screen;
    // Only now may the lists go: they hold plain pointers and would not delete the screens
    // themselves.
    s = ManagerState();
    closeCallBackListener().exitDialogOpen = false;
}
