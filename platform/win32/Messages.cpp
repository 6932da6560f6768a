/*
 * Feeds the program's message queue: SDL events and termination requests go in, and messages with
 * Windows codes and packing come out. fetchMessages drains SDL into one batch, can drop the
 * display pointer's events, lets the shared EventTranslator convert the rest and appends the
 * result behind what is already queued; peekMessage takes from the front. The translator remembers
 * between batches what the held keys typed, so batches must reach it in order, and clearMessages
 * resets it along with the queue. Queue and translator are statics without a lock, so their
 * callers must share one thread.
 */
#include "platform/win32/Messages.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win32/Termination.h"
#include "platform/win32/Utf.h"
#include "platform/win32/VirtualKeys.h"

namespace win32 {
namespace {

// Pointer-message wparam flags: the buttons held.
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_MBUTTON = 0x0010;

constexpr int64_t kExtendedBit = int64_t(1) << 24;
constexpr int64_t kAltBit = int64_t(1) << 29;
constexpr int64_t kPreviousStateBit = int64_t(1) << 30;
// The shift is done in 64 bits, so a release's lparam stays positive instead of being
// sign-extended from bit 31.
constexpr int64_t kTransitionBit = int64_t(1) << 31;

// Relies on SDL numbering the eight modifier keys, left Ctrl to right GUI, without a gap.
bool isModifierScancode(int scancode) {
    return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
}

// A character outside the basic plane is two UTF-16 units, so it gives two pairs, four messages;
// the receiver has to join the surrogates.
void appendPacketPairs(std::u16string_view units, std::vector<Message>& out) {
    for (char16_t unit : units) {
        Message down;
        down.message = WM_KEYDOWN;
        down.wParam = VK_PACKET;
        down.lParam = 1;
        down.character = unit;
        Message up = down;
        up.message = WM_KEYUP;
        up.lParam = 1 | kPreviousStateBit | kTransitionBit;
        out.push_back(down);
        out.push_back(up);
    }
}

Message simple(uint32_t code, uint64_t wParam = 0, int64_t lParam = 0) {
    Message m;
    m.message = code;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

}  // namespace

// Masking keeps a negative x from spilling into y: x = -1, y = 2 gives 0x2FFFF. A reader must take
// each half as a signed 16-bit value to get -1 back.
int64_t makePointLParam(int x, int y) {
    return static_cast<int64_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

void EventTranslator::reset() {
    heldCharacters_.clear();
    awaitingText_ = -1;
}

// Builds one key message and finds the character it carries. On a key-down it looks ahead in the
// batch for the typed text and marks that event in used, so translate does not deliver it a second
// time; on a release it reads back what the key-down stored.
void EventTranslator::keyMessage(const SDL_Event& event, const SDL_Event* events, size_t count, size_t index,
                                 std::vector<bool>& used, std::vector<Message>& out) {
    const SDL_KeyboardEvent& key = event.key;
    const int scancode = key.keysym.scancode;
    const uint16_t vk = virtualKeyFromSdl(scancode, key.keysym.sym);
    if (vk == 0) {
        // A key the game cannot name: its text, if any, stands alone.
        if (event.type == SDL_KEYDOWN) awaitingText_ = -1;
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    // The right Alt key wins when both are held, since altState has room for one answer only.
    const uint16_t alt = (key.keysym.mod & KMOD_RALT) ? kRightAlt : (key.keysym.mod & KMOD_LALT) ? kLeftAlt : 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool system = alt != 0 || vk == VK_F10;

    Message m;
    m.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = vk;
    // Scan code 4, for example, gives 0x40001: repeat count 1 in the low word, the code above it.
    m.lParam = 1 | (static_cast<int64_t>(scancode & 0xFF) << 16);
    if (isExtendedKey(scancode)) m.lParam |= kExtendedBit;
    if (alt) m.lParam |= kAltBit;
    if (!down)
        m.lParam |= kPreviousStateBit | kTransitionBit;
    else if (key.repeat)
        m.lParam |= kPreviousStateBit;
    m.altState = alt;

    // Units after the first: for the text "ab" the key message carries "a", and "b" follows as a
    // packet pair behind it.
    std::u16string extra;
    if (down) {
        char16_t ch = controlCharacterFor(vk, ctrl);
        if (ch == 0) {
            // The text this key typed comes before the next key goes down.
            for (size_t j = index + 1; j < count; ++j) {
                if (used[j]) continue;
                // Text beyond the next key-down belongs to that key. Releases are passed over, so
                // text still finds its key when another key comes up in between.
                if (events[j].type == SDL_KEYDOWN) break;
                if (events[j].type != SDL_TEXTINPUT) continue;
                used[j] = true;
                const std::u16string text = utf8ToUtf16(events[j].text.text);
                if (!text.empty()) {
                    ch = text[0];
                    extra = text.substr(1);
                }
                break;
            }
        }
        // Only the latest key-down can wait for text, and a modifier does not: text arriving after
        // Shift alone must become packets, not Shift's character.
        awaitingText_ = (ch == 0 && !isModifierScancode(scancode)) ? scancode : -1;
        // Stored even when 0, so that late text has an entry to fill and the release does not fall
        // back to computing a character.
        heldCharacters_[scancode] = ch;
        m.character = ch;
    } else {
        if (auto it = heldCharacters_.find(scancode); it != heldCharacters_.end()) {
            m.character = it->second;
            heldCharacters_.erase(it);
        } else {
            // No key-down is on record, for instance after a reset while the key was held. Only a
            // control character can be worked out from the key itself; otherwise the release
            // carries 0.
            m.character = controlCharacterFor(vk, ctrl);
        }
        if (awaitingText_ == scancode) awaitingText_ = -1;
    }
    out.push_back(m);
    appendPacketPairs(extra, out);
}

// Handles text that no key-down claimed in its own batch. With a key waiting, "ab" puts "a" on
// that key's release and sends "b" as a pair; with none waiting, both become pairs.
void EventTranslator::textMessages(const SDL_Event& event, std::vector<Message>& out) {
    const std::u16string units = utf8ToUtf16(event.text.text);
    std::u16string_view text = units;
    if (text.empty()) return;
    if (awaitingText_ >= 0) {
        // Late text of the key still held: its release carries it.
        heldCharacters_[awaitingText_] = text.front();
        // Only the view shrinks; the string it looks into must outlive the call below.
        text.remove_prefix(1);
        awaitingText_ = -1;
    }
    appendPacketPairs(text, out);
}

void EventTranslator::translate(const SDL_Event* events, size_t count, std::vector<Message>& out) {
    // Marks text events already consumed by an earlier key-down in this batch.
    std::vector<bool> used(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (used[i]) continue;
        const SDL_Event& e = events[i];
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyMessage(e, events, count, i, used, out);
                break;
            case SDL_TEXTINPUT:
                textMessages(e, out);
                break;
            case SDL_MOUSEMOTION: {
                // The bits are mapped one by one because the layouts differ: SDL has middle as 2
                // and right as 4, the message has right as 2 and middle as 0x10.
                uint64_t held = 0;
                if (e.motion.state & SDL_BUTTON_LMASK) held |= MK_LBUTTON;
                if (e.motion.state & SDL_BUTTON_RMASK) held |= MK_RBUTTON;
                if (e.motion.state & SDL_BUTTON_MMASK) held |= MK_MBUTTON;
                out.push_back(simple(WM_MOUSEMOVE, held, makePointLParam(e.motion.x, e.motion.y)));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                uint32_t code = 0;
                if (e.button.button == SDL_BUTTON_LEFT) code = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                if (e.button.button == SDL_BUTTON_RIGHT) code = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                if (e.button.button == SDL_BUTTON_MIDDLE) code = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                // Other buttons, such as the side buttons, leave code at 0 and produce no message.
                if (code) out.push_back(simple(code, 0, makePointLParam(e.button.x, e.button.y)));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // One notch is 120, held in the wparam's upper word. One notch back is -120, or
                // 0xFF88, giving 0xFF880000; the step through uint16_t keeps the sign from filling
                // the bits above.
                const auto delta = static_cast<int16_t>(e.wheel.y * 120);
                out.push_back(simple(WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16));
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        out.push_back(simple(WM_CLOSE));
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        out.push_back(simple(WM_PAINT));
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        out.push_back(simple(WM_SIZE, SIZE_MINIMIZED));
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        out.push_back(simple(WM_SIZE, SIZE_MAXIMIZED));
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        out.push_back(simple(WM_SIZE, SIZE_RESTORED));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.push_back(simple(WM_ACTIVATE, 1));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.push_back(simple(WM_ACTIVATE, 0));
                        break;
                    case SDL_WINDOWEVENT_ENTER:
                        out.push_back(simple(WM_SETCURSOR));
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        out.push_back(simple(WM_MOUSELEAVE));
                        break;
                    default:
                        break;
                }
                break;
            // With a window open SDL sends this only for a termination signal
            // (closing the window is WM_CLOSE): the session asks the program to end.
            case SDL_QUIT:
                out.push_back(simple(WM_ENDSESSION, 1));
                break;
            case SDL_KEYMAPCHANGED:
                out.push_back(simple(WM_INPUTLANGCHANGE));
                break;
            default:
                break;
        }
    }
}

namespace {
// Created on first use, so a message can be posted at any point of static initialization.
std::deque<Message>& queue() {
    static std::deque<Message> q;
    return q;
}
EventTranslator& translator() {
    static EventTranslator t;
    return t;
}

// Only the exact text "0" turns the pointer off; an unset variable or another value leaves it on.
// It is read afresh on each fetch.
bool displayPointerIgnored() {
    const char* value = std::getenv("G4_DISPLAY_POINTER");
    return value && std::string_view(value) == "0";
}

// An event of the display's own pointer: a pointer event not pushed by the
// program, or the pointer crossing the window's edge.
bool fromDisplayPointer(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            return e.motion.which != kPushedPointerId;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.which != kPushedPointerId;
        case SDL_MOUSEWHEEL:
            return e.wheel.which != kPushedPointerId;
        case SDL_WINDOWEVENT:
            return e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE;
        default:
            return false;
    }
}

}  // namespace

void fetchMessages() {
    // A termination signal: the session asks the program to end.
    if (takeTerminationRequest()) postMessage(simple(WM_ENDSESSION, 1));
    // The termination check stands before this return, so a request is queued even while SDL's
    // events are not running.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    // All chunks are joined before translation because a key-down searches ahead for its text;
    // translating 64 at a time could part the two.
    std::vector<SDL_Event> batch;
    SDL_Event chunk[64];
    for (;;) {
        const int n = SDL_PeepEvents(chunk, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (n <= 0) break;
        batch.insert(batch.end(), chunk, chunk + n);
        // A short chunk means SDL's queue is drained: 70 events take two reads, 64 and 6.
        if (n < 64) break;
    }
    if (displayPointerIgnored()) std::erase_if(batch, fromDisplayPointer);
    if (batch.empty()) return;
    std::vector<Message> messages;
    translator().translate(batch.data(), batch.size(), messages);
    queue().insert(queue().end(), messages.begin(), messages.end());
}

bool peekMessage(Message& out) {
    if (queue().empty()) return false;
    out = queue().front();
    queue().pop_front();
    return true;
}

void postMessage(const Message& message) {
    queue().push_back(message);
}

void postQuitMessage(int exitCode) {
    // A negative code is sign-extended, so the receiver must narrow the wparam to int to get it
    // back.
    postMessage(simple(WM_QUIT, static_cast<uint64_t>(exitCode)));
}

// Without the reset, text for a new window could be given to a key held in the old one. Events
// still waiting inside SDL are not discarded here.
void clearMessages() {
    queue().clear();
    translator().reset();
}

}  // namespace win32
