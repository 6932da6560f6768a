// The real window on a display: SDL events pushed into its queue come out of
// the device manager's listeners as the program's input records, the window
// events reach the screens, and the frame draws on the window. Needs a display
// with OpenGL 3.3: without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppListeners.h"
#include "app/AppServices.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/resource/LocaleManager.h"
#include "platform/win32/Messages.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

// Fills the union member that matches the type: motion for SDL_MOUSEMOTION, where the button
// argument goes unused, and button for any other type. Both carry kPushedPointerId as the
// pointer's id and the target window's id.
SDL_Event pointerEvent(Uint32 type, Uint32 window, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = win32::kPushedPointerId;
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = win32::kPushedPointerId;
        e.button.windowID = window;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// The modifier state travels inside the event, so an Alt chord is built by passing KMOD_LALT with
// the key; no separate Alt press is pushed.
SDL_Event keyEvent(bool down, Uint32 window, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    return e;
}

TEST(Window, InjectedEventsReachTheListenersAsInputEvents) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    // The program's working folder, with the shipped cursor and splash.
    const std::filesystem::path testFolder = std::filesystem::current_path();
    // The locale folder below is a relative path, so the working folder must change before
    // anything loads; it is put back once Init returns.
    std::filesystem::current_path(buildpaths::runDir());
    // Capture starts before the device manager is fetched, so whatever start-up prints up to the
    // end of Init lands in the log checked below.
    testing::internal::CaptureStdout();
    kiln::DeviceManager::release();
    kiln::DeviceManager& dm = kiln::DeviceManager::getInstance();

    std::vector<int> windowEvents;
    kiln::DeviceManagerHooks hooks;
    hooks.onWindowEvent = [&](int e) { windowEvents.push_back(e); };
    dm.setHooks(hooks);
    // The title is the locale text "window_name" of the shipped set.
    kiln::LocaleManager::getInstance().load("locales/QLX_2.1");
    const std::string title = kiln::LocaleManager::getInstance().getTextUtf8("window_name");
    // A missing text would show up as a "Not_Found:" string, and the later title comparison could
    // then match that placeholder on both sides.
    ASSERT_EQ(title.find("Not_Found:"), std::string::npos);
    const int width = 640, height = 360;
    dm.setWindowSize(width, height);
    // The input the listeners post, recorded.
    struct Services : AppServices {
        // Keeps a copy of each record in posting order, which the comparison by index at the end
        // relies on.
        void postInputEvent(const InputEvent& e) override { events.push_back(e); }
        std::vector<InputEvent> events;
    } services;
    const std::vector<InputEvent>& events = services.events;
    resetFrameState();

    // Runs from within Init, once the renderer and the window exist, since both are used here.
    dm.registerListener(kiln::PlainListenerFn([&] {
                            dm.getRenderer()->setClearColor(0xFF2BC1FF);
                            const Uint32 id = SDL_GetWindowID(dm.getWindow());
                            // Ten events go in and five input records must come out. The right
                            // button press and Alt+X post none, the A press and its text share one
                            // record, and Alt+F4 and the close request arrive as window events.
                            // The two empty entries are filled by index below, so inserting an
                            // event before them means changing 5 and 9 too.
                            std::vector<SDL_Event> pushed = {
                                pointerEvent(SDL_MOUSEMOTION, id, 100, 50),
                                pointerEvent(SDL_MOUSEBUTTONDOWN, id, 100, 50),
                                pointerEvent(SDL_MOUSEBUTTONUP, id, 101, 51),
                                pointerEvent(SDL_MOUSEBUTTONDOWN, id, 5, 5, SDL_BUTTON_RIGHT),
                                keyEvent(true, id, SDL_SCANCODE_A, SDLK_a),
                                {},
                                keyEvent(false, id, SDL_SCANCODE_A, SDLK_a),
                                keyEvent(true, id, SDL_SCANCODE_X, SDLK_x, KMOD_LALT),
                                keyEvent(true, id, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT),
                                {},
                            };
                            pushed[5].type = SDL_TEXTINPUT;
                            pushed[5].text.windowID = id;
                            std::strcpy(pushed[5].text.text, "a");
                            pushed[9].type = SDL_WINDOWEVENT;
                            pushed[9].window.windowID = id;
                            pushed[9].window.event = SDL_WINDOWEVENT_CLOSE;
                            // SDL_PushEvent returns 1 only when the event was queued; 0 means a
                            // filter dropped it. A failed assertion leaves just this lambda, and
                            // the frame loop still runs on to its quit.
                            for (SDL_Event& e : pushed) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
                        }),
                        kiln::kAppInitEvent, false);
    dm.registerListener(kiln::PlainListenerFn([&] { onFrame(services); }), kiln::kFrameEvent, false);
    int frames = 0;
    unsigned char centre[4] = {};
    dm.registerListener(kiln::PlainListenerFn([&] {
                            // The pixel is read inside the loop, on the third frame. OpenGL counts
                            // rows from the bottom, but the middle of a 640 by 360 window, (320,
                            // 180), needs no flipping.
                            if (++frames == 3) {
                                glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
                                dm.quit();
                            }
                        }),
                        kiln::kFrameEvent, false);
    dm.registerListener(kiln::KeyListenerFn([&](KeyEventData key) { onKeyEvent(services, key); }), kiln::kKeyEvent,
                        true);
    dm.registerListener(kiln::PointerListenerFn([&](int x, int y) { onPointerMove(services, x, y); }),
                        kiln::kPointerMoveEvent, true);
    dm.registerListener(kiln::ButtonListenerFn([&](int x, int y, int b) { onButtonDown(services, x, y, b); }),
                        kiln::kButtonDownEvent, true);
    dm.registerListener(kiln::ButtonListenerFn([&](int x, int y, int b) { onButtonUp(services, x, y, b); }),
                        kiln::kButtonUpEvent, true);

    // Init runs the frame loop and returns after the quit on the third frame, so every listener
    // has to be registered before this call.
    const bool started = dm.Init();
    const std::string log = testing::internal::GetCapturedStdout();
    // Restored ahead of the assertion below, which would leave the test on failure.
    std::filesystem::current_path(testFolder);
    ASSERT_TRUE(started) << log;
    EXPECT_EQ(log.find("Can't load"), std::string::npos) << log;  // cursor and splash
    EXPECT_EQ(std::string(SDL_GetWindowTitle(dm.getWindow())), title);

    struct Want {
        int type;
        float x, y;
        int code;
        char16_t character;
    };
    const std::vector<Want> want = {{kInputPointerMoved, 100, 50, 0, 0},
                                    {kInputButtonDown, 100, 50, 1, 0},
                                    {kInputButtonUp, 101, 51, 1, 0},
                                    {kInputKeyDown, 0, 0, 0x41, u'a'},
                                    {kInputKeyUp, 0, 0, 0x41, u'a'}};
    // Must hold before the loop indexes events; it also catches a record posted for the right
    // button or Alt+X.
    ASSERT_EQ(events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(events[i].type, want[i].type) << i;
        EXPECT_EQ(events[i].x, want[i].x) << i;
        EXPECT_EQ(events[i].y, want[i].y) << i;
        EXPECT_EQ(events[i].code, want[i].code) << i;
        EXPECT_EQ(events[i].key.character, want[i].character) << i;
    }
    // Alt+F4 and the close button each ask once; neither ends the loop by itself.
    EXPECT_EQ(std::count(windowEvents.begin(), windowEvents.end(), 5), 2);
    EXPECT_EQ(frames, 3);
    // The frame drew on the window: the clear colour 0xFF2BC1FF.
    EXPECT_EQ(centre[0], 0x2B);
    // GL_RGBA puts red first, so the colour 0xFF2BC1FF, alpha in its top byte, reads back as 2B,
    // C1, FF; the alpha byte is not compared.
    EXPECT_EQ(centre[1], 0xC1);
    EXPECT_EQ(centre[2], 0xFF);

    // The hooks and listeners hold references to this test's locals, so the manager is released
    // while those still exist, and after the title check that needs its window.
    kiln::DeviceManager::release();
}

}  // namespace
