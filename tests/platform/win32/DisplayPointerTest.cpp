// With G4_DISPLAY_POINTER=0 the message pump passes on only the pointer
// events the program pushed itself (kPushedPointerId) and drops the display
// pointer's moves, presses and window crossings; other events pass as ever.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Messages.h"
#include "tests/support/TestSupport.h"

namespace {

// A pointer move or a left press of the given pointer.
SDL_Event pointerEvent(SDL_EventType type, uint32_t which) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// The messages of the events, pushed in order through SDL's queue.
std::vector<uint32_t> pump(std::vector<SDL_Event> events) {
    win32::clearMessages();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    win32::fetchMessages();
    std::vector<uint32_t> codes;
    win32::Message m;
    while (win32::peekMessage(m)) codes.push_back(m.message);
    return codes;
}

TEST(DisplayPointer, OnlyPushedPointerEventsPassWhileTheDisplayPointerIsIgnored) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const uint32_t pushed = win32::kPushedPointerId;
    const std::vector<SDL_Event> events = {
        windowEvent(SDL_WINDOWEVENT_ENTER),        pointerEvent(SDL_MOUSEMOTION, 0),
        pointerEvent(SDL_MOUSEMOTION, pushed),     pointerEvent(SDL_MOUSEBUTTONDOWN, 0),
        pointerEvent(SDL_MOUSEBUTTONDOWN, pushed), windowEvent(SDL_WINDOWEVENT_LEAVE),
        windowEvent(SDL_WINDOWEVENT_CLOSE),
    };
    {
        testsupport::ScopedEnv ignored("G4_DISPLAY_POINTER", "0");
        EXPECT_EQ(pump(events), (std::vector<uint32_t>{win32::WM_MOUSEMOVE, win32::WM_LBUTTONDOWN, win32::WM_CLOSE}));
    }
    testsupport::ScopedEnv shown("G4_DISPLAY_POINTER", nullptr);
    EXPECT_EQ(pump(events), (std::vector<uint32_t>{win32::WM_SETCURSOR, win32::WM_MOUSEMOVE, win32::WM_MOUSEMOVE,
                                                   win32::WM_LBUTTONDOWN, win32::WM_LBUTTONDOWN, win32::WM_MOUSELEAVE,
                                                   win32::WM_CLOSE}));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
