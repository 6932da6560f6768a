#pragma once
// Window messages: what the message pump hands to the device manager. SDL's
// events are turned into the messages the engine's window procedure was
// written for, with their codes and their wparam/lparam packing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace win32 {

// Message codes.
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_ENDSESSION = 0x0016;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_INPUTLANGCHANGE = 0x0051;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_SIZING = 0x0214;
inline constexpr uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
inline constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_WTSSESSION_CHANGE = 0x02B1;

// WM_SIZE wparam values.
inline constexpr uint64_t SIZE_RESTORED = 0;
inline constexpr uint64_t SIZE_MINIMIZED = 1;
inline constexpr uint64_t SIZE_MAXIMIZED = 2;

// WM_WTSSESSION_CHANGE wparam values.
inline constexpr uint64_t WTS_SESSION_LOCK = 7;
inline constexpr uint64_t WTS_SESSION_UNLOCK = 8;

// WM_POWERBROADCAST wparam values.
inline constexpr uint64_t PBT_APMQUERYSUSPEND = 0x0;
inline constexpr uint64_t PBT_APMQUERYSUSPENDFAILED = 0x2;
inline constexpr uint64_t PBT_APMSUSPEND = 0x4;
inline constexpr uint64_t PBT_APMPOWERSTATUSCHANGE = 0xA;

// The Alt states a key message carries (see Message::altState).
inline constexpr uint16_t kLeftAlt = 0x100;
inline constexpr uint16_t kRightAlt = 0x200;

struct Message {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    // Key messages only. The first UTF-16 unit the key types (what the
    // keyboard translation of the key gives), 0 when it types nothing.
    char16_t character = 0;
    // Key messages only. kRightAlt when the right Alt key was held with the
    // key, else kLeftAlt when the left one was, else 0: the state SDL recorded
    // with the key, which is the state at the time the key went down or up.
    uint16_t altState = 0;
};

// lparam of the pointer messages: x in the low 16 bits, y in the next 16.
int64_t makePointLParam(int x, int y);

// Turns SDL events into messages. Keeps what pairs SDL's separate text
// events with the key events that typed them, so it lives as long as the
// window.
//
// Key messages: WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt
// is held or for F10; wparam = the virtual key; lparam = repeat count 1, the
// scan code in bits 16..23, the extended flag in bit 24, Alt in bit 29, and
// for releases bits 30 and 31; repeats of a held key set bit 30.
//
// Characters: SDL reports typed text as its own event right after the key
// event that typed it. A key-down takes the first unit of the text event that
// follows it before the next key-down; its release carries the same
// character. Text that arrives later, before the key is released or another
// key goes down, goes to that key's release. Keys typing a control character
// (Backspace, Tab, Enter, Esc, Ctrl with a letter) carry it without a text
// event. Text that belongs to no key (an input method, a compose sequence)
// and any further units of a text become VK_PACKET key-down and key-up pairs,
// one pair per UTF-16 unit.
class EventTranslator {
public:
    // Appends the messages for a batch of events, in order.
    void translate(const SDL_Event* events, size_t count, std::vector<Message>& out);
    void reset();

private:
    void keyMessage(const SDL_Event& event, const SDL_Event* events, size_t count, size_t index,
                    std::vector<bool>& used, std::vector<Message>& out);
    void textMessages(const SDL_Event& event, std::vector<Message>& out);

    std::unordered_map<int, char16_t> heldCharacters_;  // by scan code
    int awaitingText_ = -1;                             // scan code of a key-down still without text
};

// The mouse id ("which") of the pointer events that the program pushes into
// SDL's queue itself. With G4_DISPLAY_POINTER=0 in the environment,
// fetchMessages drops every other pointer event and the window's pointer
// crossings: the display's own pointer no longer reaches the program. The
// test suite runs so, because its windows share one virtual display, where a
// window that opens or closes under the pointer sends crossings and pointer
// moves to the windows of other tests.
inline constexpr uint32_t kPushedPointerId = 0x47345054;

// The thread's message queue. fetchMessages translates every event SDL has
// waiting and appends the messages; peekMessage takes the next message (false
// when none is left); postMessage appends one. A pump fetches once and then
// takes messages until none is left, so input that keeps arriving waits for
// the next pass instead of holding up the frame.
void fetchMessages();
bool peekMessage(Message& out);
void postMessage(const Message& message);
// Posts WM_QUIT with the exit code as wparam.
void postQuitMessage(int exitCode);
// Empties the queue and forgets the pairing state (the window is gone).
void clearMessages();

}  // namespace win32
