// The device manager without a display: listeners, frames per second, the
// window-event state machine, the key, pointer and window messages, and the
// start and main loop on SDL's window-less video driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "platform/win32/VirtualKeys.h"
#include "tests/support/TestSupport.h"

using kiln::DeviceManager;

namespace {

class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceManager::release(); }
    void TearDown() override { DeviceManager::release(); }

    DeviceManager& dm() { return DeviceManager::getInstance(); }

    // Hooks with a landscape desktop, a focus and a lock the test sets, and
    // the window events recorded.
    void installProbes() {
        kiln::DeviceManagerHooks hooks;
        hooks.onWindowEvent = [this](int e) { windowEvents.push_back(e); };
        hooks.isForegroundWindow = [this] { return foreground; };
        hooks.isDesktopLocked = [this] { return desktopLocked; };
        hooks.screenSize = [] { return win32::Size{2560, 1440}; };
        hooks.displayModes = [this] { return modes; };
        dm().setHooks(std::move(hooks));
    }

    std::vector<int> windowEvents;
    std::vector<win32::DisplayMode> modes;
    bool foreground = false;
    bool desktopLocked = false;
};

// The log echoes every line to the standard output; the page itself is
// shared by every test process running at the same time.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture() { take(); }
    const std::string& take() {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStdout();
            taken_ = true;
        }
        return text_;
    }

private:
    std::string text_;
    bool taken_ = false;
};

// ---------------------------------------------------------------- listeners

TEST_F(DeviceManagerTest, ListenersKeepTheirIdsAndTheStartUpOrder) {
    std::vector<std::string> calls;
    // The registration order of the program's start.
    EXPECT_EQ(
        dm().registerListener(kiln::PlainListenerFn([&] { calls.push_back("init"); }), kiln::kAppInitEvent, false), 1);
    EXPECT_EQ(dm().registerListener(kiln::PlainListenerFn([&] { calls.push_back("frame"); }), kiln::kFrameEvent, false),
              2);
    EXPECT_EQ(dm().registerListener(kiln::KeyListenerFn([&](KeyEventData) { calls.push_back("key"); }), kiln::kKeyEvent,
                                    true),
              3);
    EXPECT_EQ(dm().registerListener(kiln::PointerListenerFn([&](int, int) { calls.push_back("move"); }),
                                    kiln::kPointerMoveEvent, true),
              4);
    EXPECT_EQ(dm().registerListener(kiln::ButtonListenerFn([&](int, int, int) { calls.push_back("down"); }),
                                    kiln::kButtonDownEvent, true),
              5);
    EXPECT_EQ(dm().registerListener(kiln::ButtonListenerFn([&](int, int, int) { calls.push_back("up"); }),
                                    kiln::kButtonUpEvent, true),
              6);
    std::vector<int> order;
    for (const auto& l : dm().listeners()) order.push_back(l.id);
    EXPECT_EQ(order, (std::vector<int>{6, 5, 4, 3, 1, 2}));

    // Several listeners of one kind run in list order: front ones first.
    dm().registerListener(kiln::PlainListenerFn([&] { calls.push_back("frame-back"); }), kiln::kFrameEvent, false);
    dm().registerListener(kiln::PlainListenerFn([&] { calls.push_back("frame-front"); }), kiln::kFrameEvent, true);
    dm().fireFrameEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"frame-front", "frame", "frame-back"}));

    // A function that does not fit its kind is refused and takes no id.
    EXPECT_EQ(dm().registerListener(kiln::KeyListenerFn([](KeyEventData) {}), kiln::kFrameEvent, false), 0);
    EXPECT_EQ(dm().registerListener(kiln::PlainListenerFn([] {}), kiln::kKeyEvent, false), 0);
    EXPECT_EQ(dm().registerListener(kiln::PlainListenerFn([] {}), kiln::kAppInitEvent, false), 9);
}

TEST_F(DeviceManagerTest, InputReachesOnlyTheListenersOfItsKind) {
    std::vector<std::string> calls;
    auto button = [&](const char* name) {
        return kiln::ButtonListenerFn([&calls, name](int x, int y, int b) {
            calls.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(b));
        });
    };
    dm().registerListener(button("up"), kiln::kButtonUpEvent, true);
    dm().registerListener(button("down"), kiln::kButtonDownEvent, true);
    dm().registerListener(kiln::PointerListenerFn([&](int x, int y) {
                              calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
                          }),
                          kiln::kPointerMoveEvent, true);
    dm().registerListener(kiln::PlainListenerFn([&] { calls.push_back("init"); }), kiln::kAppInitEvent, false);
    dm().fireButtonEvent(false, 1, 10, 20);
    dm().fireButtonEvent(true, 1, 11, 21);
    dm().firePointerMoveEvent(5, 6);
    dm().fireFrameEvent();
    dm().fireInitEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"down 10,20,1", "up 11,21,1", "move 5,6", "init"}));
}

// ---------------------------------------------------------------- frames per second

TEST_F(DeviceManagerTest, FramesPerSecondCountOverPeriodsOfAtLeast200ms) {
    uint32_t now = 1000;
    kiln::DeviceManagerHooks hooks;
    hooks.clockMs = [&] { return now; };
    dm().setHooks(hooks);
    for (now = 1000; now < 1200; now += 40) dm().updateFps();  // 5 frames in 160 ms
    EXPECT_EQ(dm().getFps(), 60.0f);
    now = 1200;
    dm().updateFps();  // the period ends: 5 frames in 200 ms
    EXPECT_FLOAT_EQ(dm().getFps(), 25.0f);
    now = 1450;
    dm().updateFps();  // 1 frame (the one that closed the last period) in 250 ms
    EXPECT_FLOAT_EQ(dm().getFps(), 4.0f);

    // The tick count wraps; the period still measures forward.
    now = 0xFFFFFF00u;
    dm().setHooks(hooks);
    dm().updateFps();
    now = 0xC8u;  // 456 ms later, after the wrap
    dm().updateFps();
    EXPECT_FLOAT_EQ(dm().getFps(), 1000.0f / 456.0f);
}

// Fullscreen repaints once the sum passes 500 ms; a window only when the sum
// leaves the 32-bit signed range, which must come out as a repaint, not as a
// signed overflow.
TEST(RepaintAccumulator, FullscreenAfter500msAWindowWhenTheSumLeavesThe32BitRange) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int64_t before;
        int32_t elapsed;
        bool fullscreen;
        bool repaint;
        int64_t after;
    };
    const Case cases[] = {
        {480, 20, true, false, 500},  // exactly 500 waits
        {480, 21, true, true, 0},
        {480, 21, false, false, 501},  // a window keeps summing
        {kMax - 16, 16, false, false, kMax},
        {kMax - 16, 17, false, true, 0},  // past the range: repaint and start over
        {kMax - 16, 17, true, true, 0},
        {10, -11, false, true, 0},  // a clock that stepped back below 0
    };
    for (const Case& c : cases) {
        int64_t accumulator = c.before;
        EXPECT_EQ(kiln::accumulateRepaint(accumulator, c.elapsed, c.fullscreen), c.repaint)
            << c.before << " + " << c.elapsed << " fullscreen " << c.fullscreen;
        EXPECT_EQ(accumulator, c.after) << c.before << " + " << c.elapsed;
    }
}

// ---------------------------------------------------------------- window events

TEST_F(DeviceManagerTest, WindowEventsFollowTheFocusAndTheLocks) {
    installProbes();
    struct Step {
        bool foreground;
        bool desktopLocked;
        int sessionCode;
        int event;  // last window event
        bool active;
        bool locked;
    };
    const Step steps[] = {
        {false, false, 0, 0, false, false}, {true, false, 0, 3, true, false},  // activated
        {true, false, 0, 0, true, false},                                      // nothing new
        {false, false, 0, 4, false, false},                                    // deactivated
        {false, true, 0, 1, false, true},                                      // the desktop locks
        {false, true, 8, 0, false, true},  // unlock notice while the desktop is still locked: nothing
        {true, false, 0, 2, true, false},  // focus back and unlocked in one check: the last event wins
        {true, false, 7, 2, true, false},  // a session lock the desktop does not confirm is undone at once
        {true, true, 7, 1, true, true},    // a confirmed one stays
        {true, false, 8, 2, true, false},
    };
    std::vector<int> expectedEvents;
    for (const Step& s : steps) {
        foreground = s.foreground;
        desktopLocked = s.desktopLocked;
        dm().checkWindowEvents(s.sessionCode);
        EXPECT_EQ(dm().getLastWindowEvent(), s.event);
        EXPECT_EQ(dm().isActive(), s.active);
        EXPECT_EQ(dm().isLocked(), s.locked);
        if (s.event) expectedEvents.push_back(s.event);
    }
    EXPECT_EQ(windowEvents, expectedEvents);
}

TEST_F(DeviceManagerTest, SessionCodesCountOnlyInSessionMessages) {
    installProbes();
    auto message = [](uint32_t code, uint64_t wParam) {
        win32::Message m;
        m.message = code;
        m.wParam = wParam;
        return m;
    };
    dm().handleMessage(message(win32::WM_SIZE, 7));
    EXPECT_TRUE(windowEvents.empty());
    // A session lock the desktop does not confirm is seen and undone in the
    // same check: the screens hear the unlock.
    dm().handleMessage(message(win32::WM_WTSSESSION_CHANGE, 7));
    EXPECT_EQ(windowEvents, std::vector<int>{2});
    desktopLocked = true;
    dm().handleMessage(message(win32::WM_WTSSESSION_CHANGE, 7));
    EXPECT_EQ(windowEvents.back(), 1);
    dm().handleMessage(message(win32::WM_SIZE, 8));
    dm().handleMessage(message(win32::WM_WTSSESSION_CHANGE, 8));  // the desktop is still locked
    EXPECT_TRUE(dm().isLocked());
    EXPECT_EQ(windowEvents.size(), 2u);
}

// ---------------------------------------------------------------- messages

win32::Message keyMessage(uint32_t code, uint16_t vk, char16_t ch, uint16_t alt = 0) {
    win32::Message m;
    m.message = code;
    m.wParam = vk;
    m.character = ch;
    m.altState = alt;
    return m;
}

TEST_F(DeviceManagerTest, KeysBecomeKeyDataAndNoKeyWithAltReachesTheListeners) {
    installProbes();
    std::vector<KeyEventData> keys;
    dm().registerListener(kiln::KeyListenerFn([&](KeyEventData k) { keys.push_back(k); }), kiln::kKeyEvent, true);
    dm().handleMessage(keyMessage(win32::WM_KEYDOWN, 'A', u'a'));
    dm().handleMessage(keyMessage(win32::WM_KEYUP, 'A', u'a'));
    dm().handleMessage(keyMessage(win32::WM_KEYDOWN, win32::VK_RETURN, 13));  // Enter alone is a key
    dm().handleMessage(keyMessage(win32::WM_SYSKEYDOWN, win32::VK_MENU, 0, win32::kLeftAlt));
    dm().handleMessage(keyMessage(win32::WM_SYSKEYDOWN, 'X', u'x', win32::kRightAlt));
    dm().handleMessage(keyMessage(win32::WM_SYSKEYDOWN, win32::VK_F4, 0, win32::kLeftAlt));
    dm().handleMessage(keyMessage(win32::WM_SYSKEYUP, win32::VK_F4, 0, win32::kLeftAlt));
    dm().handleMessage(keyMessage(win32::WM_KEYUP, win32::VK_MENU, 0));  // Alt released: a plain key again
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].up, 0);
    EXPECT_EQ(keys[0].virtualKey, 'A');
    EXPECT_EQ(keys[0].character, u'a');
    EXPECT_EQ(keys[0].alt, 0);
    EXPECT_EQ(keys[1].up, 1);
    EXPECT_EQ(keys[1].virtualKey, 'A');
    EXPECT_EQ(keys[1].character, u'a');
    EXPECT_EQ(keys[2].virtualKey, win32::VK_RETURN);
    EXPECT_EQ(keys[3].virtualKey, win32::VK_MENU);
    EXPECT_EQ(keys[3].up, 1);
    // Alt+F4 asks to close on its press only; Enter alone changed nothing.
    EXPECT_EQ(windowEvents, std::vector<int>{5});
    EXPECT_FALSE(dm().isFullscreen());

    // The key data of a listener call, whichever Alt: right wins.
    keys.clear();
    dm().fireKeyEvent(KeyEventData{0, 0, 'B', kAltLeft, u'b', 0});
    dm().fireKeyEvent(KeyEventData{0, 0, 'B', 0x300, u'b', 0});  // not one of the two states: passes
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].alt, 0x300);
}

TEST_F(DeviceManagerTest, PointerAndLeftButtonReachTheListenersOtherButtonsDoNot) {
    installProbes();
    std::vector<std::string> calls;
    dm().registerListener(kiln::PointerListenerFn([&](int x, int y) {
                              calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
                          }),
                          kiln::kPointerMoveEvent, true);
    dm().registerListener(
        kiln::ButtonListenerFn([&](int x, int y, int b) {
            calls.push_back("down " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(b));
        }),
        kiln::kButtonDownEvent, true);
    dm().registerListener(kiln::ButtonListenerFn([&](int, int, int b) { calls.push_back("up " + std::to_string(b)); }),
                          kiln::kButtonUpEvent, true);
    auto pointer = [](uint32_t code, int x, int y) {
        win32::Message m;
        m.message = code;
        m.lParam = win32::makePointLParam(x, y);
        return m;
    };
    dm().handleMessage(pointer(win32::WM_MOUSEMOVE, 1279, 719));
    dm().handleMessage(pointer(win32::WM_LBUTTONDOWN, 300, 200));
    dm().handleMessage(pointer(win32::WM_LBUTTONUP, 300, 200));
    dm().handleMessage(pointer(win32::WM_RBUTTONDOWN, 300, 200));
    dm().handleMessage(pointer(win32::WM_MBUTTONUP, 300, 200));
    dm().handleMessage(pointer(win32::WM_MOUSEWHEEL, 0, 0));
    dm().handleMessage(pointer(win32::WM_MOUSEMOVE, -2, 5));  // outside while captured: 16 unsigned bits
    EXPECT_EQ(calls, (std::vector<std::string>{"move 1279,719", "down 300,200,1", "up 1", "move 65534,5"}));
}

TEST_F(DeviceManagerTest, SuspendIsNeverRefusedAndClosingAsksTheScreens) {
    installProbes();
    dm().setFullscreen(true);
    ASSERT_TRUE(dm().isFullscreen());
    for (uint64_t code : {win32::PBT_APMQUERYSUSPEND, win32::PBT_APMSUSPEND, uint64_t(0x12)}) {
        win32::Message power;
        power.message = win32::WM_POWERBROADCAST;
        power.wParam = code;
        EXPECT_EQ(dm().handleMessage(power), 0);
    }
    win32::Message close;
    close.message = win32::WM_CLOSE;
    dm().handleMessage(close);
    EXPECT_EQ(windowEvents, std::vector<int>{5});
    EXPECT_FALSE(dm().isQuitRequested());  // closing is only a request

    win32::Message ending;
    ending.message = win32::WM_ENDSESSION;
    ending.wParam = 1;
    dm().handleMessage(ending);
    EXPECT_TRUE(dm().isQuitRequested());
}

TEST_F(DeviceManagerTest, APortraitScreenNeverGoesFullscreen) {
    kiln::DeviceManagerHooks hooks;
    hooks.screenSize = [] { return win32::Size{1080, 1920}; };
    dm().setHooks(hooks);
    dm().setFullscreen(true);
    EXPECT_FALSE(dm().isFullscreen());
}

TEST_F(DeviceManagerTest, AspectClassesAndScaleFactorsFollowTheWindowSize) {
    installProbes();
    struct Case {
        int width, height;
        bool wide, x16x10, x4x3, x5x4;
    };
    // Each case is the screen's only mode, so the window takes it.
    const Case cases[] = {
        {1920, 1080, true, false, false, false}, {1680, 1050, false, true, false, false},
        {1440, 900, false, true, false, false},  // exactly 1.6
        {1024, 768, false, false, true, false},  {1280, 1024, false, false, false, true},
    };
    for (const Case& c : cases) {
        modes = {{c.width, c.height}};
        int w = 1280, h = 720;
        ASSERT_TRUE(dm().updateWindowSize(w, h));
        ASSERT_EQ(static_cast<int>(dm().getWidth()), c.width);
        EXPECT_EQ(dm().isAspectWide(), c.wide) << c.width << "x" << c.height;
        EXPECT_EQ(dm().isAspect16x10(), c.x16x10) << c.width << "x" << c.height;
        EXPECT_EQ(dm().isAspect4x3(), c.x4x3) << c.width << "x" << c.height;
        EXPECT_EQ(dm().isAspect5x4(), c.x5x4) << c.width << "x" << c.height;
    }
    modes = {{1280, 720}};
    int w = 1280, h = 720;
    ASSERT_TRUE(dm().updateWindowSize(w, h));
    EXPECT_FLOAT_EQ(dm().getScale(), 2000.0f / 3000.0f);  // against the 1920 x 1080 layout
    EXPECT_FLOAT_EQ(dm().getScaleX(), 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(dm().getScaleY(), 720.0f / 1080.0f);

    // The resource entries' layout size, kept between asks, follows each
    // change of the entries and a new resource manager.
    kiln::ResourceManager::getInstance().setInt("RESOURCES_WIDTH", 1280);
    EXPECT_FLOAT_EQ(dm().getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(dm().getScaleY(), 720.0f / 1080.0f);
    kiln::ResourceManager::getInstance().setInt("RESOURCES_HEIGHT", 360);
    EXPECT_FLOAT_EQ(dm().getScaleY(), 2.0f);
    kiln::ResourceManager::release();
    EXPECT_FLOAT_EQ(dm().getScaleX(), 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(dm().getScaleY(), 720.0f / 1080.0f);
}

// ---------------------------------------------------------------- start and loop

class FakeRenderer : public kiln::IRendererHost {
public:
    FakeRenderer(DeviceManager& dm, bool startOk) : dm_(dm), startOk_(startOk) {}
    bool createDirect3D() override { return true; }
    bool onApplicationInit() override { return startOk_; }
    void renderFrame() override {
        log.push_back("frame");
        dm_.fireFrameEvent();
        if (++frames == 3) dm_.quit();
    }
    void resetDevice() override { log.push_back("reset"); }
    bool needsOpenGLWindow() const override { return false; }

    static inline std::vector<std::string> log;
    int frames = 0;

private:
    DeviceManager& dm_;
    bool startOk_;
};

class FakeSound : public kiln::ISoundHost {
public:
    bool isInitialized() const override { return true; }
    void frameUpdate() override { FakeRenderer::log.push_back("sound"); }
    void pauseAll() override { FakeRenderer::log.push_back("pause"); }
    void resumeAll() override { FakeRenderer::log.push_back("resume"); }
    void setWindowState(bool active, bool locked, bool fullscreen) override {
        states.push_back(std::string(active ? "active" : "inactive") + (locked ? " locked" : "") +
                         (fullscreen ? " fullscreen" : ""));
    }

    static inline std::vector<std::string> states;
};

class DeviceManagerStartTest : public DeviceManagerTest {
protected:
    void SetUp() override {
        DeviceManagerTest::SetUp();
        FakeRenderer::log.clear();
        FakeSound::states.clear();
    }
    void install(bool rendererStarts, bool withSound) {
        kiln::DeviceManagerHooks hooks;
        hooks.onWindowEvent = [this](int e) { windowEvents.push_back(e); };
        hooks.screenSize = [] { return win32::Size{1920, 1080}; };
        hooks.displayModes = [] { return std::vector<win32::DisplayMode>{{1024, 768}}; };
        dm().setHooks(std::move(hooks));
        dm().useRendererHost(std::make_unique<FakeRenderer>(dm(), rendererStarts));
        dm().useSoundHost(withSound ? std::make_unique<FakeSound>() : nullptr);
        int w = 1280, h = 720;
        ASSERT_TRUE(dm().updateWindowSize(w, h));
    }

    testsupport::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    testsupport::ScopedEnv headless_{"G4_HEADLESS", "1"};
};

TEST_F(DeviceManagerStartTest, RunsTheLoopInOrderAndEndsCleanly) {
    install(true, true);
    dm().registerListener(
        kiln::PlainListenerFn([&] {
            FakeRenderer::log.push_back("init");
            // Alt+Enter: fullscreen toggles, the device resets, the screens hear of it.
            dm().handleMessage(keyMessage(win32::WM_SYSKEYDOWN, win32::VK_RETURN, 13, win32::kLeftAlt));
        }),
        kiln::kAppInitEvent, false);
    dm().registerListener(kiln::PlainListenerFn([&] { FakeRenderer::log.push_back("listener"); }), kiln::kFrameEvent,
                          false);
    LogCapture log;
    ASSERT_TRUE(dm().Init());
    EXPECT_EQ(FakeRenderer::log, (std::vector<std::string>{"init", "reset", "frame", "listener", "sound", "frame",
                                                           "listener", "sound", "frame", "listener", "sound"}));
    EXPECT_NE(dm().getWindow(), nullptr);
    EXPECT_EQ(dm().getWidth(), 1024u);  // the display's only mode
    EXPECT_EQ(dm().getColourDepth(), 32);
    EXPECT_EQ(dm().isFullscreen(), dm().getDesktopWidth() > dm().getDesktopHeight());
    EXPECT_NE(std::find(windowEvents.begin(), windowEvents.end(), 6), windowEvents.end());
    DeviceManager::release();
    EXPECT_EQ(log.take().find("Could Not Unregister Class"), std::string::npos);
}

// The sound follows the window: its state when the sound starts and at every
// change of the focus, the lock or fullscreen; its sounds pause while the
// window is moved.
TEST_F(DeviceManagerStartTest, TheSoundHearsOfEveryWindowStateChange) {
    install(true, true);
    kiln::DeviceManagerHooks hooks = dm().hooks();
    hooks.isForegroundWindow = [this] { return foreground; };
    hooks.isDesktopLocked = [this] { return desktopLocked; };
    dm().setHooks(std::move(hooks));
    foreground = true;
    dm().setFullscreen(false);
    dm().registerListener(
        kiln::PlainListenerFn([&] {
            FakeSound::states.push_back("--");
            foreground = false;
            dm().checkWindowEvents(0);
            desktopLocked = true;
            dm().checkWindowEvents(0);
            dm().checkWindowEvents(0);  // no change: not told again
            desktopLocked = false;
            foreground = true;
            dm().checkWindowEvents(0);
            dm().handleMessage(keyMessage(win32::WM_SYSKEYDOWN, win32::VK_RETURN, 13, win32::kLeftAlt));
            win32::Message move;
            move.message = win32::WM_ENTERSIZEMOVE;
            dm().handleMessage(move);
            move.message = win32::WM_EXITSIZEMOVE;
            dm().handleMessage(move);
        }),
        kiln::kAppInitEvent, false);
    LogCapture log;
    ASSERT_TRUE(dm().Init());
    EXPECT_EQ(FakeSound::states, (std::vector<std::string>{"inactive", "active", "--", "inactive", "inactive locked",
                                                           "active", "active fullscreen"}));
    EXPECT_EQ(std::count(FakeRenderer::log.begin(), FakeRenderer::log.end(), "pause"), 1);
    EXPECT_EQ(std::count(FakeRenderer::log.begin(), FakeRenderer::log.end(), "resume"), 1);
}

TEST_F(DeviceManagerStartTest, WithoutSoundTheGameGoesOnAfterTheNote) {
    install(true, false);
    LogCapture log;
    ASSERT_TRUE(dm().Init());
    const std::string page = log.take();
    EXPECT_NE(page.find("DeviceManager::Init() Sound manager initialization failed."), std::string::npos);
    // No locale set is loaded: the box shows the locale manager's answer for the key.
    EXPECT_NE(page.find("Message box: Not_Found:no_sound_note"), std::string::npos);
    EXPECT_EQ(FakeRenderer::log.size(), 3u);  // three frames and no sound updates
}

TEST_F(DeviceManagerStartTest, ADeviceThatCannotStartEndsBeforeTheListeners) {
    install(false, true);
    bool initialised = false;
    dm().registerListener(kiln::PlainListenerFn([&] { initialised = true; }), kiln::kAppInitEvent, false);
    LogCapture log;
    EXPECT_FALSE(dm().Init());
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(FakeRenderer::log.empty());
    EXPECT_NE(log.take().find("DeviceManager::Init() Renderer initialization failed."), std::string::npos);
}

TEST_F(DeviceManagerStartTest, UndefinedKindsAreRefused) {
    install(true, true);
    LogCapture log;
    dm().setRendererKind(0);
    EXPECT_FALSE(dm().Init());
    DeviceManager::release();
    install(true, true);
    dm().setSoundKind(0);
    EXPECT_FALSE(dm().Init());
    const std::string& text = log.take();
    EXPECT_NE(text.find("DeviceManager::Init() Renderer type not defined."), std::string::npos);
    EXPECT_NE(text.find("DeviceManager::Init() Sound manager type not defined."), std::string::npos);
}

}  // namespace
