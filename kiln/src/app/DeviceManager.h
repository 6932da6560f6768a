#pragma once
// The application shell: the one window, the main loop, the message pump,
// frames per second, window and session changes as window events, and the
// listeners through which the program receives input, the
// application-initialised call and the per-frame call. It makes and owns the
// renderer (the scene manager) and the sound manager (OpenAL), reads the
// feature table before the device is made, takes its texts from the locale
// manager and the layout reference from the resource lists, and answers the
// layout questions every screen asks (window size, aspect class, scale
// factors).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/DisplayModes.h"
#include "kiln/src/app/InputEvent.h"
#include "kiln/src/app/Singleton.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

namespace kiln {

class DeviceManager;

// Listener kinds.
enum DeviceEventKind : int {
    kKeyEvent = 0,
    kPointerMoveEvent = 1,
    kButtonUpEvent = 2,
    kButtonDownEvent = 3,
    kAppInitEvent = 4,
    kFrameEvent = 5,
};

// Window events, raised through DeviceManagerHooks::onWindowEvent.
enum WindowEventCode : int {
    kWindowNoEvent = 0,
    kWindowLocked = 1,  // the desktop or the session was locked
    kWindowUnlocked = 2,
    kWindowActivated = 3,  // the window became the foreground window
    kWindowDeactivated = 4,
    kWindowCloseRequested = 5,  // the close button or Alt+F4
    kWindowModeToggled = 6,     // Alt+Enter switched between fullscreen and windowed
};

using KeyListenerFn = std::function<void(KeyEventData)>;
using PointerListenerFn = std::function<void(int x, int y)>;
using ButtonListenerFn = std::function<void(int x, int y, int button)>;
using PlainListenerFn = std::function<void()>;

struct DeviceEventListener {
    int id = 0;
    int kind = 0;
    std::variant<KeyListenerFn, PointerListenerFn, ButtonListenerFn, PlainListenerFn> function;
};

// The one call the device manager makes upward, and the machine probes tests
// replace.
struct DeviceManagerHooks {
    // The program's window-event entry (codes 1 to 6; app/Hooks.h). The
    // start-up installs it and checks that it did.
    std::function<void(int event)> onWindowEvent;

    // Probes of the machine, replaceable for tests. Empty: the platform's.
    std::function<uint32_t()> clockMs;                              // the timer's milliseconds
    std::function<bool()> isForegroundWindow;                       // the window has the focus
    std::function<bool()> isDesktopLocked;                          // see DeviceManager::isDesktopLocked
    std::function<bool()> isPointerInWindow;                        // the pointer is over the window
    std::function<win32::Size()> screenSize;                        // the desktop size of the primary display
    std::function<std::vector<win32::DisplayMode>()> displayModes;  // the primary display's modes
};

// The repaint rule of the extended device: adds a frame's elapsed
// milliseconds to the accumulator; true when the window is to be repainted,
// the accumulator then back at 0. Fullscreen repaints once the sum passes
// 500 ms; a window only when the sum leaves the 32-bit signed range, after
// some 25 days of a windowed run. The sum is kept in 64 bits so that passing
// the range is a comparison, not a signed overflow.
bool accumulateRepaint(int64_t& accumulator, int32_t elapsedMs, bool fullscreen);

class DeviceManager final : public DeviceWindow, public Singleton<DeviceManager> {
public:
    // The newest device manager made is the program's window (deviceWindow()).
    DeviceManager();
    ~DeviceManager() override;
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Replaces the hooks; install them before Init. A new clock starts a new
    // frames-per-second period at its current value.
    void setHooks(DeviceManagerHooks hooks);
    const DeviceManagerHooks& hooks() const { return hooks_; }

    // Renderer and sound kinds: 2 (the only kinds there are) after
    // construction; 0 is refused by Init.
    void setRendererKind(int kind) { rendererKind_ = kind; }
    void setSoundKind(int kind) { soundKind_ = kind; }
    // Init uses these instead of making the scene manager on the GL device
    // and the OpenAL sound manager (tests, headless runs). A null sound host
    // means no sound at all (the game runs silent after the "no_sound_note"
    // message).
    void useRendererHost(std::unique_ptr<IRendererHost> host);
    void useSoundHost(std::unique_ptr<ISoundHost> host);
    // The volumes the OpenAL sound manager starts with (the profile's).
    void setSoundVolumes(float effects, float music) {
        effectsVolume_ = effects;
        musicVolume_ = music;
    }

    // Renderer, sound, window, device; fires the application-initialised
    // listeners and runs the main loop. False when the start failed.
    bool Init();
    void runMainLoop();
    void pumpMessages();
    void updateFps();

    // Appends the listener, or puts it first when atFront. The function must
    // fit the kind (keys 0, pointer 1, buttons 2 and 3, plain 4 and 5);
    // a mismatch is refused with an error line and id 0. Ids start at 1.
    int registerListener(KeyListenerFn function, int kind, bool atFront);
    int registerListener(PointerListenerFn function, int kind, bool atFront);
    int registerListener(ButtonListenerFn function, int kind, bool atFront);
    int registerListener(PlainListenerFn function, int kind, bool atFront);
    const std::vector<DeviceEventListener>& listeners() const { return listeners_; }

    void fireInitEvent();
    void fireFrameEvent() override;
    // Alt+Enter first; then, unless an Alt key is held, the key listeners.
    void fireKeyEvent(KeyEventData key);
    void fireButtonEvent(bool up, int button, int x, int y);
    void firePointerMoveEvent(int x, int y);

    // Display modes, fullscreen, aspect tests, scale factors, memory, GPU.
    // updateWindowSize chooses the window's client size among the display
    // modes; setWindowSize takes a size as it is (tools and tests).
    bool updateWindowSize(int& width, int& height) override;
    void setWindowSize(unsigned width, unsigned height) {
        width_ = width;
        height_ = height;
    }
    void setFullscreen(bool wanted) override;
    bool hasLargeMemory() const;
    bool isAspectWide() const;
    bool isAspect16x10() const;
    bool isAspect4x3() const;
    bool isAspect5x4() const;
    float getScale() const override;
    float getScaleX() const override;
    float getScaleY() const override;
    // The feature table's answer (FeatureTable::kPath, read by Init).
    bool isFeatureEnabled(std::string_view name) const override;
    bool getGpuInfo();

    void quit();
    void showCursor(bool show);
    void useSystemCursor(bool useSystem);

    // One check of the window state; raises at most one window event.
    // sessionCode: 7 the session was locked, 8 unlocked, else 0.
    void checkWindowEvents(int sessionCode);
    // The input desktop is locked. No desktop service tells this here: a
    // screen locker takes the keyboard focus, which the window sees as a
    // deactivation (event 4) instead. Answers the isDesktopLocked hook when
    // one is installed, else false.
    bool isDesktopLocked() const;
    bool isPointerInWindow() const;

    // The window procedure: one message. Answers the message's result.
    int64_t handleMessage(const win32::Message& message) override;

    // Applies the window size and the fullscreen flag to the window (style,
    // size, display mode, place). The renderer's device reset calls it.
    void applyWindowMode();

    // The keyboard layouts text entry works with, by primary language id.
    static bool isSupportedKeyboardLanguage(int primaryLanguage);

    Renderer* getRenderer() const { return renderer_ ? renderer_->getRenderer() : nullptr; }
    IRendererHost* getRendererHost() const { return renderer_.get(); }
    SoundManager* getSoundManager() const { return sound_ ? sound_->getSoundManager() : nullptr; }
    ISoundHost* getSoundHost() const { return sound_.get(); }
    win32::WindowHandle getWindow() const override { return window_; }
    unsigned getWidth() const override { return width_; }
    unsigned getHeight() const override { return height_; }
    int getX() const { return x_; }
    int getY() const { return y_; }
    int getColourDepth() const { return colourDepth_; }
    bool isFullscreen() const override { return fullscreen_; }
    float getFps() const { return fps_; }
    bool isActive() const { return isActive_; }
    bool isLocked() const { return isLocked_; }
    bool isQuitRequested() const { return quitRequested_; }
    bool isRendererReady() const { return rendererReady_; }
    int getLastWindowEvent() const { return lastWindowEvent_; }
    int getDesktopWidth() const override { return desktopWidth_; }
    int getDesktopHeight() const override { return desktopHeight_; }
    const std::vector<DisplaySize>& getDisplayModes() const { return display_.getModes(); }
    const std::vector<DisplaySize>& getPreferredSizes() const { return display_.getPreferredSizes(); }
    const GpuRecord& getGpuRecord() const { return gpu_; }

    static constexpr const char* kWindowClass = "Gls4Wnd";

private:
    template <typename Fn>
    int addListener(Fn function, int kind, bool atFront, bool kindFits);
    template <typename Fn, typename... Args>
    void fire(int kind, Args... args);

    uint32_t now() const;
    bool foreground() const;
    win32::Size screen() const;
    std::u16string text(const std::string& key) const;
    void raiseWindowEvent(int event);
    void keyMessage(const win32::Message& message, bool up);
    void showMessage(const std::string& key);
    void installDisplayHooks();
    // Hands the window state to the sound host (focus fade).
    void updateSoundWindowState();
    const DisplayModes& scaleModes() const;

    DeviceManagerHooks hooks_;
    int rendererKind_ = 2;
    std::unique_ptr<IRendererHost> renderer_;
    int soundKind_ = 2;
    std::unique_ptr<ISoundHost> sound_;
    // Handed in before Init, which takes them over.
    std::unique_ptr<IRendererHost> givenRenderer_;
    std::unique_ptr<ISoundHost> givenSound_;
    bool soundHostGiven_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 0.7f;
    int lastWindowEvent_ = 0;
    bool isLocked_ = false;
    bool isActive_ = false;
    int64_t repaintAccumulator_ = 0;
    win32::BitmapHandle splash_ = nullptr;
    bool orientationWarningShown_ = true;
    std::vector<DeviceEventListener> listeners_;
    int lastListenerId_ = 0;
    GpuRecord gpu_;
    int x_ = 0;
    int y_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    int colourDepth_ = 0;
    bool fullscreen_ = false;
    bool quitRequested_ = false;
    bool splashOnPaint_ = false;
    bool rendererReady_ = false;
    bool classRegistered_ = false;
    win32::WindowHandle window_ = nullptr;
    // The display-mode rules; mutable because the scale answers hand it the
    // current window size.
    mutable DisplayModes display_;
    // The layout's size as the resource entries gave it, and the entries'
    // generation it was read at (0: not read).
    DisplayModes::LayoutReference layoutReference_;
    uint64_t layoutGeneration_ = 0;
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
    uint32_t fpsPeriodStart_ = 0;
    int framesInPeriod_ = 0;
    float fps_ = 60.0f;
    win32::CursorHandle gameCursor_ = nullptr;
    win32::CursorHandle arrowCursor_ = nullptr;
    win32::CursorHandle currentCursor_ = nullptr;
};

}  // namespace kiln
