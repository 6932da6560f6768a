// Virtual keys of SDL keys, and SDL events turned into window messages with
// the typed characters paired to their keys.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/Messages.h"
#include "platform/win32/VirtualKeys.h"

using namespace win32;

namespace {

// Checks how SDL input becomes Windows-style messages, in three steps: the virtual key of an SDL
// key, the control character of a virtual key, and the messages an EventTranslator makes of a
// batch of events. Small builders fill in the events, translate runs a batch and expectKeys
// compares the result in order. A translator remembers pressed keys between batches, so the order
// of the events and their split into batches are part of what a test states. Events go straight to
// the translator, without a window or SDL's queue.
struct VkCase {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    // 0 means that the key has no virtual key, as for the mute key in the table.
    uint16_t vk;
};

TEST(VirtualKeys, MapsEveryKeyTheGameLooksAt) {
    // Left and right Shift share one code, as do both Alt keys and both Enter keys. The keypad
    // digits do not share theirs with the top row: keypad 0 is 0x60, top row 0 is 0x30.
    const VkCase cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 0x41},
        {SDL_SCANCODE_Z, SDLK_z, 0x5A},
        {SDL_SCANCODE_Q, SDLK_a, 0x41},  // AZERTY: the layout names the letter
        {SDL_SCANCODE_A, 0x444, 0x41},   // a Cyrillic layout: named by position
        {SDL_SCANCODE_1, SDLK_1, 0x31},
        {SDL_SCANCODE_0, SDLK_0, 0x30},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, 0x31},  // French top row types '&' unshifted
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, SDLK_TAB, 9},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
        {SDL_SCANCODE_F1, SDLK_F1, 112},
        {SDL_SCANCODE_F4, SDLK_F4, 115},
        {SDL_SCANCODE_F10, SDLK_F10, 121},
        {SDL_SCANCODE_F12, SDLK_F12, 123},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},
        {SDL_SCANCODE_UP, SDLK_UP, 0x26},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x27},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0x24},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0x22},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11},
        {SDL_SCANCODE_LALT, SDLK_LALT, 0x12},
        {SDL_SCANCODE_RALT, SDLK_RALT, 0x12},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 0xBD},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    for (const VkCase& c : cases)
        EXPECT_EQ(virtualKeyFromSdl(c.scancode, c.keycode), c.vk) << SDL_GetScancodeName(c.scancode);
}

TEST(VirtualKeys, ControlKeysTypeTheirControlCharacters) {
    EXPECT_EQ(controlCharacterFor(VK_BACK, false), 8);
    EXPECT_EQ(controlCharacterFor(VK_TAB, false), 9);
    EXPECT_EQ(controlCharacterFor(VK_RETURN, false), 13);
    EXPECT_EQ(controlCharacterFor(VK_ESCAPE, true), 27);
    // Ctrl with a letter gives the letter's place in the alphabet, from A = 1 to Z = 26.
    EXPECT_EQ(controlCharacterFor(VK_A, true), 1);
    EXPECT_EQ(controlCharacterFor(VK_A + 25, true), 26);
    // Without Ctrl a letter has no control character; what it types has to come from a text event.
    EXPECT_EQ(controlCharacterFor(VK_A, false), 0);
    EXPECT_EQ(controlCharacterFor(VK_F1, true), 0);
    // Space types a printable character, so it too is left to the text event.
    EXPECT_EQ(controlCharacterFor(VK_SPACE, false), 0);
}

// ---------------------------------------------------------------- events

SDL_Event key(bool down, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    // The modifiers are whatever the caller passes. A Shift press built by one call does not show
    // in the next, so a test has to repeat the state on each event it applies to.
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // strncpy fills the rest of the space with zeros, so text shorter than the buffer ends in a
    // terminator.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

std::vector<Message> translate(EventTranslator& t, std::vector<SDL_Event> events) {
    std::vector<Message> out;
    // The translator belongs to the caller, so what it remembers of pressed keys carries over to
    // the next batch, while the output list starts empty each time.
    t.translate(events.data(), events.size(), out);
    return out;
}

// One wanted message. The vk is compared with wParam, and a character of 0 means that the message
// carries none.
struct Expected {
    uint32_t message;
    uint64_t vk;
    char16_t character;
};

void expectKeys(const std::vector<Message>& got, const std::vector<Expected>& want) {
    // Keeps the loop from reading past the shorter list. A failure here leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << i;
        EXPECT_EQ(got[i].wParam, want[i].vk) << i;
        EXPECT_EQ(got[i].character, want[i].character) << i;
    }
}

TEST(EventTranslator, PairsTextWithTheKeyThatTypedIt) {
    // One translator serves all three batches below. Each batch releases every key it presses, so
    // no held key leaks into the next.
    EventTranslator t;
    // Shift+A: the shift itself types nothing; both the press and the release
    // of A carry the shifted letter.
    expectKeys(
        translate(t, {key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
                      key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), text("A"),
                      key(false, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)}),
        {{WM_KEYDOWN, VK_SHIFT, 0}, {WM_KEYDOWN, 'A', u'A'}, {WM_KEYUP, 'A', u'A'}, {WM_KEYUP, VK_SHIFT, 0}});
    // The text of the second key is not taken by the first.
    expectKeys(translate(t, {key(true, SDL_SCANCODE_Q, SDLK_q), key(true, SDL_SCANCODE_W, SDLK_w), text("w"),
                             key(false, SDL_SCANCODE_W, SDLK_w), key(false, SDL_SCANCODE_Q, SDLK_q)}),
               {{WM_KEYDOWN, 'Q', 0}, {WM_KEYDOWN, 'W', u'w'}, {WM_KEYUP, 'W', u'w'}, {WM_KEYUP, 'Q', 0}});
    // Repeats: each press pairs with its own text; the release keeps the character.
    const auto repeats =
        translate(t, {key(true, SDL_SCANCODE_E, SDLK_e), text("\xC3\xA9"), key(true, SDL_SCANCODE_E, SDLK_e, 0, true),
                      text("\xC3\xA9"), key(false, SDL_SCANCODE_E, SDLK_e)});
    // The bytes C3 A9 are the UTF-8 form of U+00E9, a single UTF-16 unit, so each press takes the
    // whole text and no packet messages follow.
    expectKeys(repeats, {{WM_KEYDOWN, 'E', u'\u00E9'}, {WM_KEYDOWN, 'E', u'\u00E9'}, {WM_KEYUP, 'E', u'\u00E9'}});
    // Bit 30 tells whether the key was already down: clear on the first press, set on the repeat.
    EXPECT_EQ(repeats[0].lParam & (1 << 30), 0);
    EXPECT_NE(repeats[1].lParam & (1 << 30), 0);
    // Bit 31 marks a release. The 64-bit 1 keeps the mask positive; as a 32-bit int, bit 31 would
    // be the sign and widening would set all the upper bits too.
    EXPECT_NE(repeats[2].lParam & (int64_t(1) << 31), 0);
}

TEST(EventTranslator, LateTextGoesToTheRelease) {
    EventTranslator t;
    // The batch ends before the text arrives, so the press goes out with character 0 and can't be
    // changed afterwards. The translator still remembers B as waiting, and the text in the next
    // batch reaches its release.
    expectKeys(translate(t, {key(true, SDL_SCANCODE_B, SDLK_b)}), {{WM_KEYDOWN, 'B', 0}});
    expectKeys(translate(t, {text("b"), key(false, SDL_SCANCODE_B, SDLK_b)}), {{WM_KEYUP, 'B', u'b'}});
}

TEST(EventTranslator, TextWithoutAKeyBecomesPacketPairs) {
    // No key has been pressed, so nothing can take the first text. U+1F600 less 0x10000 is 0xF600;
    // its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. With the é that
    // makes three units and six messages.
    EventTranslator t;
    // "é" and U+1F600 (a surrogate pair): one down-up pair per UTF-16 unit.
    expectKeys(translate(t, {text("\xC3\xA9\xF0\x9F\x98\x80")}), {{WM_KEYDOWN, VK_PACKET, u'\u00E9'},
                                                                  {WM_KEYUP, VK_PACKET, u'\u00E9'},
                                                                  {WM_KEYDOWN, VK_PACKET, 0xD83D},
                                                                  {WM_KEYUP, VK_PACKET, 0xD83D},
                                                                  {WM_KEYDOWN, VK_PACKET, 0xDE00},
                                                                  {WM_KEYUP, VK_PACKET, 0xDE00}});
    // A key that typed two units keeps the first; the second follows as a pair.
    expectKeys(
        translate(t, {key(true, SDL_SCANCODE_O, SDLK_o), text("oe"), key(false, SDL_SCANCODE_O, SDLK_o)}),
        {{WM_KEYDOWN, 'O', u'o'}, {WM_KEYDOWN, VK_PACKET, u'e'}, {WM_KEYUP, VK_PACKET, u'e'}, {WM_KEYUP, 'O', u'o'}});
}

TEST(EventTranslator, ControlKeysCarryTheirCharactersWithoutText) {
    // No text event is in the batch, so the characters have to be worked out from the key and the
    // Ctrl state: C is the third letter and gives 3. Each release repeats the character of its
    // press, and F1 has none.
    EventTranslator t;
    expectKeys(
        translate(
            t, {key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), key(false, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
                key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), key(false, SDL_SCANCODE_RETURN, SDLK_RETURN),
                key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), key(false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
                key(true, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), key(false, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL),
                key(true, SDL_SCANCODE_F1, SDLK_F1), key(false, SDL_SCANCODE_F1, SDLK_F1)}),
        {{WM_KEYDOWN, VK_BACK, 8},
         {WM_KEYUP, VK_BACK, 8},
         {WM_KEYDOWN, VK_RETURN, 13},
         {WM_KEYUP, VK_RETURN, 13},
         {WM_KEYDOWN, VK_ESCAPE, 27},
         {WM_KEYUP, VK_ESCAPE, 27},
         {WM_KEYDOWN, 'C', 3},
         {WM_KEYUP, 'C', 3},
         {WM_KEYDOWN, VK_F1, 0},
         {WM_KEYUP, VK_F1, 0}});
}

TEST(EventTranslator, AltKeysGiveSystemKeyMessagesWithTheirSide) {
    EventTranslator t;
    const auto m = translate(
        t, {key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
            key(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT | KMOD_RALT), key(false, SDL_SCANCODE_LALT, SDLK_LALT, 0),
            key(true, SDL_SCANCODE_F10, SDLK_F10, 0)});
    // Stops the test when a message is missing, since the checks below index the list directly.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(m[0].wParam, VK_MENU);
    // The side comes from the modifiers sent with the event, since VK_MENU is the same for both
    // Alt keys.
    EXPECT_EQ(m[0].altState, kLeftAlt);
    EXPECT_EQ(m[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(m[1].altState, kLeftAlt);
    // Bit 29 says that Alt was held while the key was pressed.
    EXPECT_NE(m[1].lParam & (1 << 29), 0);
    EXPECT_EQ(m[2].altState, kRightAlt);  // both held: the right one wins
    // The release event carries no Alt modifier, and so it becomes a plain WM_KEYUP and not a
    // system key message.
    EXPECT_EQ(m[3].message, WM_KEYUP);    // Alt released: no Alt any more
    EXPECT_EQ(m[3].altState, 0);
    EXPECT_EQ(m[4].message, WM_SYSKEYDOWN);  // F10 is a system key on its own
    EXPECT_EQ(m[4].altState, 0);
}

TEST(EventTranslator, PointerAndWindowEventsBecomeTheirMessages) {
    EventTranslator t;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 640;
    motion.motion.y = 360;
    // The buttons held during a move travel in state, apart from the press and release events;
    // they come back below as wParam 1.
    motion.motion.state = SDL_BUTTON_LMASK;
    // The position is the same for every button event, so only the type and the button tell them
    // apart.
    auto button = [](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = 12;
        e.button.y = 34;
        return e;
    };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const auto m =
        translate(t, {motion, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
                      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), wheel,
                      windowEvent(SDL_WINDOWEVENT_CLOSE), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                      windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_EXPOSED), quit});
    // Eleven events give ten messages: the press of the X1 button yields none, so the wheel
    // follows the right button directly. The indexes used below count messages, not events.
    const std::vector<uint32_t> codes = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEWHEEL,
                                         WM_CLOSE,     WM_ACTIVATE,    WM_SIZE,      WM_PAINT,       WM_ENDSESSION};
    ASSERT_EQ(m.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(m[i].message, codes[i]) << i;
    // The x position fills the low 16 bits and y the next 16: 640 is 0x280 and 360 is 0x168,
    // packed as 0x01680280.
    EXPECT_EQ(m[0].lParam, 640 | (360 << 16));
    EXPECT_EQ(m[0].wParam, 1u);
    EXPECT_EQ(m[1].lParam, 12 | (34 << 16));
    EXPECT_EQ(m[7].wParam, SIZE_MINIMIZED);
    // Without the cut to 16 bits, the sign bits of -1 would run over the y half and the 2 would be
    // lost.
    EXPECT_EQ(makePointLParam(-1, 2), 0xFFFF | (2 << 16));  // packed as 16 unsigned bits each
}

}  // namespace
