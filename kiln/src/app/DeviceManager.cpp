/*
 * Owns the game window, the renderer and sound hosts, the cursors and the main loop. Init builds
 * them in a fixed order, then blocks in the loop until quit sets a flag; each pass pumps messages,
 * updates the frame rate, renders and lets the sound run. Window messages become listener calls
 * for keys, pointer and buttons, while focus and lock changes are found by comparing stored flags
 * with the current state and go out through a hook. Hosts handed in from outside must arrive
 * before Init, which takes them over.
 */
#include "kiln/src/app/DeviceManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/MessageBox.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/sound/SoundManagerHost.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/System.h"
#include "platform/win32/VirtualKeys.h"

namespace kiln {
namespace {

// The low ten bits of a Windows language identifier hold the primary language; the bits above hold
// the sublanguage.
constexpr int64_t kLanguageMask = 0x3FF;

// The keyboard layout's primary language. Keys are mapped by their position
// and typed text comes through SDL's text events, so every layout works the
// way the English one does; the answer is that of an English layout.
int keyboardLayoutLanguage() {
    return 9;
}

std::atomic<bool> g_framesRunning{false};

// An exit() while the frames run comes from the middle of one (a library
// that gives up, a window size that no longer fits the screen). Destroying
// the services and statics from there, in the reverse order of their
// making, reaches for what was made later and is gone already (the renderer
// the resources hold objects of), while the sound worker still runs against
// an audio library torn down under it. Registered when the frames first
// start, this runs before the exit destroys anything made before them: the
// log's page is closed and the process ends at once with the exit's status.
void endAtOnceDuringFrames(int status, void*) {
    // An exit outside the frames takes the ordinary way, with its remaining handlers and
    // destructors.
    if (!g_framesRunning.load()) return;
    Log::getInstance().close();
    // _Exit does not have to flush the stdio buffers, so pending output is written out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

// Marks the frames of a run for endAtOnceDuringFrames.
class FramesRunning {
public:
    FramesRunning() {
        // The static makes the registration happen once, however many runs follow. on_exit is used
        // because it passes the exit status to the handler, which atexit does not.
        static const bool registered = on_exit(endAtOnceDuringFrames, nullptr) == 0;
        static_cast<void>(registered);
        g_framesRunning.store(true);
    }
    ~FramesRunning() { g_framesRunning.store(false); }
    // A copy would clear the flag when it died, while the original's frames were still running.
    FramesRunning(const FramesRunning&) = delete;
    FramesRunning& operator=(const FramesRunning&) = delete;
};

}  // namespace

DeviceManager::DeviceManager() {
    fpsPeriodStart_ = Timer::getInstance().getElapsedMs();
    installDisplayHooks();
    setDeviceWindow(this);
}

DeviceManager::~DeviceManager() {
    // The hosts go while the window still exists, because the renderer releases its resources on a
    // live context. The given hosts below are those that Init has not taken over.
    renderer_.reset();
    sound_.reset();
    givenRenderer_.reset();
    givenSound_.reset();
    if (fullscreen_) win32::showCursor(true);
    listeners_.clear();
    Timer::release();
    // The window goes before its class, so the class can be unregistered.
    if (window_) {
        // The cursor is taken out of use before the cursor objects are destroyed further down.
        win32::setCursor(nullptr);
        win32::destroyWindow(window_);
        window_ = nullptr;
    }
    if (classRegistered_ && !win32::unregisterWindowClass(kWindowClass)) KILN_ERROR("Could Not Unregister Class\n");
    // Still set when Init failed after loading it; a completed Init has already freed and nulled
    // it.
    win32::freeBitmap(splash_);
    win32::destroyCursor(gameCursor_);
    win32::destroyCursor(arrowCursor_);
    // If another window has been registered since, that registration stays.
    if (deviceWindow() == this) setDeviceWindow(nullptr);
    win32::shutdownVideo();
}

void DeviceManager::setHooks(DeviceManagerHooks hooks) {
    // Read before the move, which may leave the argument's function empty.
    const bool newClock = static_cast<bool>(hooks.clockMs);
    hooks_ = std::move(hooks);
    // A new clock counts from its own zero, so a period start taken from the old one would give a
    // meaningless elapsed time.
    if (newClock) {
        fpsPeriodStart_ = now();
        framesInPeriod_ = 0;
    }
}

uint32_t DeviceManager::now() const {
    return hooks_.clockMs ? hooks_.clockMs() : Timer::getInstance().getElapsedMs();
}

bool DeviceManager::foreground() const {
    return hooks_.isForegroundWindow ? hooks_.isForegroundWindow() : win32::isForegroundWindow(window_);
}

win32::Size DeviceManager::screen() const {
    return hooks_.screenSize ? hooks_.screenSize() : win32::getScreenSize();
}

void DeviceManager::useRendererHost(std::unique_ptr<IRendererHost> host) {
    givenRenderer_ = std::move(host);
}

void DeviceManager::useSoundHost(std::unique_ptr<ISoundHost> host) {
    givenSound_ = std::move(host);
    // The flag is kept apart from the pointer so that a null host also counts as given: Init then
    // runs without sound instead of making the OpenAL manager.
    soundHostGiven_ = true;
}

std::u16string DeviceManager::text(const std::string& key) const {
    return LocaleManager::getInstance().getText(key);
}

bool DeviceManager::isFeatureEnabled(std::string_view name) const {
    return FeatureTable::getInstance().isFeatureEnabled(name);
}

void DeviceManager::raiseWindowEvent(int event) {
    if (hooks_.onWindowEvent) hooks_.onWindowEvent(event);
}

void DeviceManager::showMessage(const std::string& key) {
    showMessageBox(text(key), u"", win32::MessageBoxIcon::Warning, window_);
}

bool DeviceManager::isDesktopLocked() const {
    return hooks_.isDesktopLocked ? hooks_.isDesktopLocked() : false;
}

bool DeviceManager::isPointerInWindow() const {
    return hooks_.isPointerInWindow ? hooks_.isPointerInWindow() : win32::isPointerOverWindow(window_);
}

// ---------------------------------------------------------------- start

bool DeviceManager::Init() {
    colourDepth_ = 32;
    x_ = 0;
    y_ = 0;
    std::string videoError;
    if (!win32::initVideo(&videoError)) {
        KILN_ERROR("DeviceManager::Init() Can't open the display: %s\n", videoError.c_str());
        return false;
    }
    const win32::Size desktop = screen();
    desktopWidth_ = desktop.width;
    desktopHeight_ = desktop.height;

    // Kind 0 ends the start here and kind 2 makes a host. Another kind makes none, and without a
    // renderer Init fails at the rendererReady_ check further down.
    if (rendererKind_ == 0) {
        KILN_ERROR("DeviceManager::Init() Renderer type not defined.\n");
        return false;
    }
    if (rendererKind_ == 2) {
        // A host handed in earlier wins over the built-in one. It is moved out, so it serves a
        // single Init.
        renderer_ = givenRenderer_ ? std::move(givenRenderer_) : makeSceneManagerHost(*this);
        if (!renderer_) {
            KILN_ERROR("DeviceManager::Init() No renderer is installed.\n");
            return false;
        }
        renderer_->createDirect3D();
    }

    getGpuInfo();

    if (soundKind_ == 0) {
        KILN_ERROR("DeviceManager::Init() Sound manager type not defined.\n");
        return false;
    }
    if (soundKind_ == 2 && soundHostGiven_) {
        sound_ = std::move(givenSound_);
    } else if (soundKind_ == 2) {
        auto manager = std::make_unique<OpenALSoundManager>();
        // The volumes are set before the host takes the manager over, so they already hold when
        // the main loop starts.
        manager->setEffectsVolume(effectsVolume_);
        manager->setMusicVolume(musicVolume_);
        sound_ = std::make_unique<SoundManagerHost>(std::move(manager));
    }
    updateSoundWindowState();
    // Missing sound does not end the start: the player gets a note, and the main loop skips the
    // sound update while the host is not initialized.
    if (!sound_ || !sound_->isInitialized()) {
        KILN_WARNING("DeviceManager::Init() Sound manager initialization failed.\n");
        showMessage("no_sound_note");
    }

    std::string cursorError;
    gameCursor_ = win32::loadCursorFile("store/cursor.cur", 48, 48, cursorError);
    if (!gameCursor_)
        KILN_WARNING("DeviceManager::Init() Can't load the cursor 'store/cursor.cur' (%s): the arrow is used.\n",
                     cursorError.c_str());
    arrowCursor_ = win32::systemArrowCursor();
    // The arrow stands in when the cursor file did not load; useSystemCursor makes the same choice
    // later.
    currentCursor_ = gameCursor_ ? gameCursor_ : arrowCursor_;

    if (!classRegistered_) classRegistered_ = win32::registerWindowClass(kWindowClass);

    KILN_WARNING("DeviceManager window: %ix%i and native: %ix%i\n", static_cast<int>(width_), static_cast<int>(height_),
                 desktopWidth_, desktopHeight_);
    KILN_WARNING("System memory size: %i kb\n", static_cast<int>(win32::getTotalPhysicalMemory() / 1024));

    const win32::WindowStyle style = fullscreen_ ? win32::WindowStyle::Popup : win32::WindowStyle::Overlapped;
    win32::Size extra = win32::frameExtra(style);
    // Centres the window including its frame: on a desktop 1920 wide, a client width of 1280 with
    // 16 extra gives (1920 - 1296) / 2 = 312.
    x_ = (desktopWidth_ - (static_cast<int>(width_) + extra.width)) / 2;
    y_ = (desktopHeight_ - (static_cast<int>(height_) + extra.height)) / 2;

    win32::WindowDesc desc;
    desc.className = kWindowClass;
    desc.title = "GLS4";
    desc.style = style;
    desc.x = x_;
    desc.y = y_;
    desc.width = static_cast<int>(width_);
    desc.height = static_cast<int>(height_);
    desc.fullscreen = fullscreen_;
    desc.opengl = renderer_ && renderer_->needsOpenGLWindow();
    window_ = win32::createWindow(desc);
    if (!window_) {
        KILN_ERROR("DeviceManager::Init() Can't create the window: %s\n", win32::lastError().c_str());
        if (fullscreen_) win32::showCursor(true);
        return false;
    }
    win32::setWindowTitle(window_, text("window_name"));
    win32::showWindow(window_, win32::ShowCommand::Show);
    // The position above used the frame size expected for the style. Now that the window exists,
    // its real frame is measured and centred again.
    if (!fullscreen_) {
        const win32::Rect frame = win32::getWindowFrameRect(window_);
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        win32::placeWindowFrame(window_, desktopWidth_ / 2 - frameWidth / 2, desktopHeight_ / 2 - frameHeight / 2);
    }

    win32::showCursor(true);
    splash_ = win32::loadBitmapFile("store/back.bmp");
    if (!splash_)
        KILN_WARNING("DeviceManager::Init() Can't load the splash bitmap 'store/back.bmp' (%s).\n",
                     win32::lastError().c_str());

    // The renderer's shader switches come from the feature table.
    FeatureTable::getInstance().parse(FeatureTable::kPath);
    // Needs the window made above and the feature table just parsed, from which the renderer takes
    // its shader switches.
    rendererReady_ = renderer_ && renderer_->onApplicationInit();
    if (!rendererReady_) {
        KILN_ERROR("DeviceManager::Init() Renderer initialization failed.\n");
        return false;
    }

    // The starting focus is stored without raising an event; later checks report changes against
    // it.
    isActive_ = foreground();
    isLocked_ = false;
    updateSoundWindowState();
    // Session-change notifications and desktop composition have no
    // counterpart here: locking shows up as the loss of the focus.
    win32::setCursor(currentCursor_);

    {
        // Lives just as long as these braces, so an exit during the shutdown below is no longer
        // cut short by endAtOnceDuringFrames.
        const FramesRunning frames;
        fireInitEvent();
        runMainLoop();
    }

    // The window stays (hidden) until the device manager goes, so the
    // renderer can release its resources on a live context during shutdown.
    win32::showWindow(window_, win32::ShowCommand::Hide);
    win32::freeBitmap(splash_);
    // Nulled so that the destructor does not free the same bitmap a second time.
    splash_ = nullptr;
    return true;
}

// ---------------------------------------------------------------- loop

void DeviceManager::runMainLoop() {
    // The flag is tested between passes, so the pass in which quit is called still renders its
    // frame and updates the sound.
    while (!quitRequested_) {
        pumpMessages();
        updateFps();
        if (renderer_) renderer_->renderFrame();
        if (sound_ && sound_->isInitialized()) sound_->frameUpdate();
    }
}

void DeviceManager::updateFps() {
    const uint32_t t = now();
    // Unsigned subtraction stays right when the millisecond counter wraps: a start 100 ms before
    // the wrap and a time 100 ms after it give 200.
    const uint32_t elapsed = t - fpsPeriodStart_;
    if (elapsed >= 200) {
        // The rate is averaged over at least 200 ms: 12 frames in 200 ms give 12 * 1000 / 200 =
        // 60.
        fps_ = static_cast<float>(static_cast<double>(framesInPeriod_) * 1000.0 / static_cast<double>(elapsed));
        fpsPeriodStart_ = t;
        framesInPeriod_ = 0;
    }
    // Counted after the check, so the frame that closes a period is the first of the next one.
    ++framesInPeriod_;
}

void DeviceManager::pumpMessages() {
    // A portrait screen cannot show the landscape window.
    if (window_) {
        const win32::Size s = screen();
        // The height test guards the division. A 1080 x 1920 screen gives 0.56 and a 1280 x 720
        // window 1.78, so that pair counts as a mismatch.
        const bool portraitScreen = s.height > 0 && static_cast<float>(s.width) / static_cast<float>(s.height) < 1.0f;
        const bool landscapeWindow = height_ > 0 && static_cast<float>(width_) / static_cast<float>(height_) > 1.0f;
        if (portraitScreen && landscapeWindow) {
            // The message appears once per mismatch, while the minimising below repeats on each
            // pass. The flag is rearmed as soon as the window fits again.
            if (!orientationWarningShown_) {
                showMessage("screen_resolution");
                orientationWarningShown_ = true;
            }
            win32::showWindow(window_, win32::ShowCommand::Minimise);
        } else {
            orientationWarningShown_ = false;
        }
    }

    // 0 stands for no session message: this call polls the focus and the lock, so changes are
    // noticed even when no message arrives.
    checkWindowEvents(0);

    if (renderer_ && renderer_->isDeviceEx()) {
        if (accumulateRepaint(repaintAccumulator_, static_cast<int32_t>(now() - fpsPeriodStart_), fullscreen_)) {
            win32::invalidateWindow(window_);
            // From here on WM_PAINT draws the splash bitmap; before this it draws nothing.
            if (isActive_ && !isLocked_) splashOnPaint_ = true;
        }
    }

    // A second start of the game asked for this window.
    if (window_ && win32::processInstanceLock().takeRaiseRequest()) win32::raiseWindow(window_);

    win32::fetchMessages();
    win32::Message message;
    while (win32::peekMessage(message)) handleMessage(message);
}

bool accumulateRepaint(int64_t& accumulator, int32_t elapsedMs, bool fullscreen) {
    accumulator += elapsedMs;
    // The 64-bit sum can pass the 32-bit limit without overflowing, which is what makes this test
    // possible.
    const bool outOfRange = accumulator < 0 || accumulator > std::numeric_limits<int32_t>::max();
    // In fullscreen a sum of 480 plus 30 gives 510, so it restarts at 0 and a repaint is due. In a
    // window the same sum keeps growing until it leaves the 32-bit range.
    if (!(fullscreen && accumulator > 500) && !outOfRange) return false;
    accumulator = 0;
    return true;
}

// ---------------------------------------------------------------- listeners

template <typename Fn>
int DeviceManager::addListener(Fn function, int kind, bool atFront, bool kindFits) {
    // Each registerListener overload states which kinds its signature serves. A mismatch is
    // refused with 0, because fire looks the function up by type and would silently skip it.
    if (!kindFits) {
        KILN_ERROR("DeviceManager::registerListener() The function does not fit the event kind %d.\n", kind);
        return 0;
    }
    DeviceEventListener listener;
    listener.id = ++lastListenerId_;
    listener.kind = kind;
    listener.function = std::move(function);
    // fire walks the list from the start, so a listener put at the front is called before those
    // already there.
    if (atFront)
        listeners_.insert(listeners_.begin(), std::move(listener));
    else
        listeners_.push_back(std::move(listener));
    return lastListenerId_;
}

int DeviceManager::registerListener(KeyListenerFn function, int kind, bool atFront) {
    return addListener(std::move(function), kind, atFront, kind == kKeyEvent);
}

int DeviceManager::registerListener(PointerListenerFn function, int kind, bool atFront) {
    return addListener(std::move(function), kind, atFront, kind == kPointerMoveEvent);
}

int DeviceManager::registerListener(ButtonListenerFn function, int kind, bool atFront) {
    return addListener(std::move(function), kind, atFront, kind == kButtonUpEvent || kind == kButtonDownEvent);
}

int DeviceManager::registerListener(PlainListenerFn function, int kind, bool atFront) {
    return addListener(std::move(function), kind, atFront, kind == kAppInitEvent || kind == kFrameEvent);
}

// Calls the listeners of one kind in list order. Callers must name Fn, since it selects the
// function type stored in the listener and cannot be deduced. A listener registered during the
// walk first hears the next event.
template <typename Fn, typename... Args>
void DeviceManager::fire(int kind, Args... args) {
    // A copy: a listener may register further listeners.
    const std::vector<DeviceEventListener> list = listeners_;
    for (const DeviceEventListener& listener : list) {
        if (listener.kind != kind) continue;
        // get_if gives null for another function type, and the second test skips an empty
        // function, whose call would throw.
        if (const Fn* fn = std::get_if<Fn>(&listener.function); fn && *fn) (*fn)(args...);
    }
}

void DeviceManager::fireInitEvent() {
    fire<PlainListenerFn>(kAppInitEvent);
}

void DeviceManager::fireFrameEvent() {
    fire<PlainListenerFn>(kFrameEvent);
}

void DeviceManager::fireKeyEvent(KeyEventData key) {
    // Alt+Enter toggles fullscreen on the press, not the release. The device is rebuilt before the
    // event goes out, so its receiver already finds the new mode in place.
    if (key.up == 0 && key.virtualKey == win32::VK_RETURN && key.alt != 0) {
        setFullscreen(!fullscreen_);
        if (renderer_) renderer_->resetDevice();
        raiseWindowEvent(kWindowModeToggled);
    }
    // Keys pressed with Alt stop here and do not reach the key listeners, Alt+Enter included.
    if (key.alt == kAltLeft || key.alt == kAltRight) return;
    fire<KeyListenerFn>(kKeyEvent, key);
}

void DeviceManager::fireButtonEvent(bool up, int button, int x, int y) {
    // Listeners take the position first and the button last, unlike this method's own parameters.
    fire<ButtonListenerFn>(up ? kButtonUpEvent : kButtonDownEvent, x, y, button);
}

void DeviceManager::firePointerMoveEvent(int x, int y) {
    fire<PointerListenerFn>(kPointerMoveEvent, x, y);
}

// ---------------------------------------------------------------- window state

void DeviceManager::checkWindowEvents(int sessionCode) {
    // One call raises at most one event, and a later test overrides an earlier one. If the focus
    // is lost and the desktop turns out locked in the same call, both flags change but
    // kWindowLocked is what goes out.
    int event = kWindowNoEvent;
    if (sessionCode == static_cast<int>(win32::WTS_SESSION_LOCK) && !isLocked_) {
        event = kWindowLocked;
        isLocked_ = true;
    } else if (sessionCode == static_cast<int>(win32::WTS_SESSION_UNLOCK) && isLocked_ && !isDesktopLocked()) {
        event = kWindowUnlocked;
        isLocked_ = false;
    }
    const bool isForeground = foreground();
    if (!isActive_ && isForeground) {
        event = kWindowActivated;
        isActive_ = true;
    } else if (isActive_ && !isForeground) {
        event = kWindowDeactivated;
        isActive_ = false;
    }
    const bool desktopLocked = isDesktopLocked();
    if (!isLocked_ && desktopLocked) {
        event = kWindowLocked;
        isLocked_ = true;
    } else if (isLocked_ && !desktopLocked) {
        event = kWindowUnlocked;
        isLocked_ = false;
    }
    // Overwritten on each check, also with kWindowNoEvent, so it tells about the latest check
    // alone.
    lastWindowEvent_ = event;
    if (event != kWindowNoEvent) {
        // The flags are already updated and the sound informed before the hook runs. If the hook
        // leads to another check, the same change is not reported twice.
        updateSoundWindowState();
        raiseWindowEvent(event);
    }
}

void DeviceManager::updateSoundWindowState() {
    if (sound_) sound_->setWindowState(isActive_, isLocked_, fullscreen_);
}

void DeviceManager::quit() {
    if (fullscreen_) win32::showCursor(true);
    // Only asks for the end: the loop in Init stops at its next test, and the shutdown follows
    // from there.
    quitRequested_ = true;
}

void DeviceManager::showCursor(bool show) {
    if (show) {
        // The platform keeps a display count rather than a switch, so one call may not be enough:
        // from -3 it takes three calls to reach 0, where the cursor shows.
        while (win32::showCursor(true) < 0) {
        }
    } else {
        while (win32::showCursor(false) >= 0) {
        }
    }
}

void DeviceManager::useSystemCursor(bool useSystem) {
    currentCursor_ = useSystem ? arrowCursor_ : (gameCursor_ ? gameCursor_ : arrowCursor_);
    win32::setCursor(currentCursor_);
}

void DeviceManager::applyWindowMode() {
    if (!window_) return;
    win32::setWindowMode(window_, fullscreen_, static_cast<int>(width_), static_cast<int>(height_));
    // Only a framed window is centred. The screen size is asked for afresh because it may differ
    // from the desktop size stored by Init.
    if (!fullscreen_) {
        const win32::Rect frame = win32::getWindowFrameRect(window_);
        const win32::Size s = screen();
        win32::placeWindowFrame(window_, s.width / 2 - (frame.right - frame.left) / 2,
                                s.height / 2 - (frame.bottom - frame.top) / 2);
    }
}

bool DeviceManager::isSupportedKeyboardLanguage(int primaryLanguage) {
    // Russian, English, French, Italian, German, Spanish, Bulgarian,
    // Croatian and Serbian, Slovenian, Lithuanian, Polish, Ukrainian, Mongolian.
    static constexpr int kLanguages[] = {25, 9, 12, 16, 7, 10, 2, 26, 36, 39, 21, 34, 80};
    for (int language : kLanguages)
        if (language == primaryLanguage) return true;
    return false;
}

// ---------------------------------------------------------------- messages

void DeviceManager::keyMessage(const win32::Message& message, bool up) {
    KeyEventData key;
    // The right Alt wins when both are held; 0 means that neither is.
    key.alt = message.altState & win32::kRightAlt ? kAltRight : (message.altState & win32::kLeftAlt ? kAltLeft : 0);
    key.virtualKey = static_cast<uint16_t>(message.wParam & 0xFFFF);
    key.up = up ? 1 : 0;
    // Raised here because fireKeyEvent drops Alt combinations before they reach a listener. The
    // release raises nothing, so one press makes one request.
    if (!up && key.alt != 0 && key.virtualKey == win32::VK_F4) raiseWindowEvent(kWindowCloseRequested);
    key.character = message.character;
    fireKeyEvent(key);
}

int64_t DeviceManager::handleMessage(const win32::Message& message) {
    // Runs before the message itself is handled, so a listener called below already finds the
    // focus and lock flags up to date. Only a session change passes its code on.
    checkWindowEvents(message.message == win32::WM_WTSSESSION_CHANGE ? static_cast<int>(message.wParam) : 0);
    // The position is packed into lParam, x in the low 16 bits and y in the next 16: 0x01E00280
    // gives x 640 and y 480.
    const auto pointX = [&] { return static_cast<int>(message.lParam & 0xFFFF); };
    const auto pointY = [&] { return static_cast<int>((message.lParam >> 16) & 0xFFFF); };
    switch (message.message) {
        case win32::WM_DESTROY:
            win32::postQuitMessage(0);
            return 0;
        case win32::WM_SIZE:
            if (message.wParam == win32::SIZE_MINIMIZED) KILN_WARNING("Minimize\n");
            if (message.wParam == win32::SIZE_MAXIMIZED) KILN_WARNING("Maximize\n");
            return 0;
        case win32::WM_PAINT:
            if (splashOnPaint_) win32::paintBitmap(window_, splash_);
            return 0;
        case win32::WM_CLOSE:
            // Closing is only a request: the window stays, and whoever receives the event decides
            // whether to call quit.
            raiseWindowEvent(kWindowCloseRequested);
            return 0;
        case win32::WM_SETCURSOR:
            win32::setCursor(currentCursor_);
            return 0;
        case win32::WM_INPUTLANGCHANGE: {
            const int primary = static_cast<int>(keyboardLayoutLanguage() & kLanguageMask);
            KILN_WARNING("Keyboard layout primary (%d)\n", primary);
            if (!isSupportedKeyboardLanguage(primary)) KILN_WARNING("Keyboard layout %d not available\n", primary);
            return 0;
        }
        case win32::WM_QUIT:
        case win32::WM_ERASEBKGND:
        case win32::WM_SIZING:
        case win32::WM_WTSSESSION_CHANGE:
            return 0;
        case win32::WM_KEYDOWN:
        // Windows reports keys pressed with Alt as system keys, so Alt+Enter and Alt+F4 depend on
        // this case.
        case win32::WM_SYSKEYDOWN:
            keyMessage(message, false);
            return 0;
        case win32::WM_KEYUP:
        case win32::WM_SYSKEYUP:
            keyMessage(message, true);
            return 0;
        case win32::WM_MOUSEMOVE:
            firePointerMoveEvent(pointX(), pointY());
            return 0;
        case win32::WM_LBUTTONDOWN:
            fireButtonEvent(false, 1, pointX(), pointY());
            return 0;
        case win32::WM_LBUTTONUP:
            fireButtonEvent(true, 1, pointX(), pointY());
            return 0;
        case win32::WM_POWERBROADCAST:
            KILN_WARNING("WM_POWERBROADCAST 0x%x\n", static_cast<unsigned>(message.wParam));
            if (message.wParam == win32::PBT_APMQUERYSUSPEND || message.wParam == win32::PBT_APMQUERYSUSPENDFAILED ||
                message.wParam == win32::PBT_APMSUSPEND || message.wParam == win32::PBT_APMPOWERSTATUSCHANGE) {
                win32::showWindow(window_, win32::ShowCommand::Minimise);
                // This runs inside the message loop of an outer pumpMessages. The nested passes
                // drain the queue and check the focus again, so the effects of minimising can be
                // handled before this message returns; the outer loop then goes on with whatever
                // is left.
                pumpMessages();
                pumpMessages();
            }
            // Suspending is the user's or the system's choice: never refused.
            return 0;
        case win32::WM_ENTERSIZEMOVE:
            if (sound_) sound_->pauseAll();
            return 0;
        case win32::WM_EXITSIZEMOVE:
            if (sound_) sound_->resumeAll();
            return 0;
        // The session is ending (a termination signal): end the loop so the
        // shutdown runs and the profile is saved.
        case win32::WM_ENDSESSION:
            // A zero wParam means that the session is not ending after all, so the game goes on.
            if (message.wParam) {
                KILN_WARNING("DeviceManager: the session is ending; the game ends\n");
                quit();
            }
            return 0;
        // Messages not listed here have still been through the focus and lock check at the top.
        default:
            return 0;
    }
}

}  // namespace kiln
