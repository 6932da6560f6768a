#pragma once
// The base of every screen, and the two listener interfaces screens implement.
//
// A screen class derives from BaseScreen first, then from IEventCallback when
// it has widgets, then from IScreenCallback when it opens popups. The screen
// manager (ScreenManager.h) loads, shows, updates, draws and feeds screens
// through the virtual operations below.

#include <cstdint>

#include "game/ui/FadeLayer.h"
#include "kiln/src/app/InputEvent.h"

class CGuiContainer;

class BaseScreen : public FadeLayer {
public:
    BaseScreen() = default;
    ~BaseScreen() override = default;
    BaseScreen(const BaseScreen&) = delete;
    BaseScreen& operator=(const BaseScreen&) = delete;

    // Builds the screen's widgets, pictures, scenes and music.
    virtual void Load() {}
    // Called after Load until it answers 1.0 or more.
    virtual float LoadStep() { return 1.0f; }
    // Frees what Load built.
    virtual void Unload() {}
    virtual void Show() { active = true; }
    virtual void Hide() { active = false; }
    // True: while the application is inactive the pause overlay covers this
    // screen and the screens freeze.
    virtual bool PausesWhenInactive() { return true; }
    // The application became inactive / active again (top screen only).
    virtual void AppPause() {}
    virtual void AppResume() {}
    // Once per frame; dt in seconds, at most 0.1.
    virtual void Update(float dt) {}
    // Fixed steps of 0.01 s.
    virtual void FixedUpdate(float step) {}
    virtual void Draw() {}
    // One queued input event (top screen only).
    virtual void HandleEvent(const InputEvent& event) {}
    // After a device reset: Unload, then Load.
    virtual void Reload() {
        Unload();
        Load();
    }
    // True: the pointer sparks are drawn over this screen.
    virtual bool ShowsCursorSparks() { return true; }

    // The screen covers the whole window: the screens below it are not drawn.
    bool opaque = false;
    // Between Show and Hide.
    bool active = false;
};

// Widgets report to the screen that owns them.
class IEventCallback {
public:
    // Button and check box clicks, slider value changes.
    enum Kind : int { kClicked = 1, kValueChanged = 2 };
    // `id` is the number the widget was given with its listener.
    virtual void OnEvent(CGuiContainer* sender, int kind, int id) = 0;

protected:
    ~IEventCallback() = default;
};

// A popup reports its answer to whoever opened it. A listener that goes
// before its popup unhooks itself, so the popup's last answer (given from
// its destructor) never reaches freed memory.
class IScreenCallback {
public:
    // `requestId` is the number the opener gave the popup. `result`: 1 yes /
    // 0 no or closed for a confirmation; for a text entry the address of the
    // entered std::u16string, valid only during the call.
    virtual void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) = 0;

protected:
    ~IScreenCallback();
};
