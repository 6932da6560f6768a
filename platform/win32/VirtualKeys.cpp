/*
 * Translates SDL keys into virtual-key codes and answers questions about them. A key is first
 * looked up by the character the layout gives it, then by its position, and 0 means that neither
 * gave a code. That translation merges left and right modifiers and both Enter keys, so the
 * extended flag is worked out from the scancode instead. The held state is read from SDL's
 * keyboard array by running the same translation over the held positions, so it agrees with the
 * codes given for single keys.
 */
#include "platform/win32/VirtualKeys.h"

#include <SDL2/SDL.h>

namespace win32 {
namespace {

// Keys named by their position, for every key that is not a letter or digit
// of the layout.
uint16_t virtualKeyFromScancode(int scancode) {
    // Letter positions get here when the layout's keycode is not a Latin letter or digit. On a
    // Cyrillic layout the key at the US Q position gives 0x41 + 16 = 0x51, the code of Q.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint16_t>(VK_A + (scancode - SDL_SCANCODE_A));
    // SDL numbers the digit row 1 to 9 and then 0, while the virtual keys start at 0. Key 5 gives
    // 0x30 + 1 + 4 = 0x35, and 0 is left to the switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint16_t>(VK_0 + 1 + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<uint16_t>(VK_F1 + (scancode - SDL_SCANCODE_F1));
    // SDL's F13 does not follow its F12, so the upper function keys need a range of their own,
    // although the virtual keys run on without a gap: F13 is 0x70 + 12 = 0x7C.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<uint16_t>(VK_F1 + 12 + (scancode - SDL_SCANCODE_F13));
    // The keypad has the same order as the digit row, with 0 after 9: keypad 7 gives 0x60 + 1 + 6
    // = 0x67.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<uint16_t>(VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode) {
        case SDL_SCANCODE_0:
            return VK_0;
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        // The Enter keys share one code; isExtendedKey still tells the keypad's Enter from the
        // main one.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_MINUS:
            return VK_OEM_MINUS;
        case SDL_SCANCODE_EQUALS:
            return VK_OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET:
            return VK_OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET:
            return VK_OEM_6;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return VK_OEM_5;
        case SDL_SCANCODE_SEMICOLON:
            return VK_OEM_1;
        case SDL_SCANCODE_APOSTROPHE:
            return VK_OEM_7;
        case SDL_SCANCODE_GRAVE:
            return VK_OEM_3;
        case SDL_SCANCODE_COMMA:
            return VK_OEM_COMMA;
        case SDL_SCANCODE_PERIOD:
            return VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH:
            return VK_OEM_2;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return VK_OEM_102;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDL_SCANCODE_SCROLLLOCK:
            return VK_SCROLL;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_PERIOD:
        case SDL_SCANCODE_KP_DECIMAL:
            return VK_DECIMAL;
        case SDL_SCANCODE_CLEAR:
            return VK_CLEAR;
        // Both are the context menu key here. VK_MENU means Alt, so it must not be used for SDL's
        // menu key.
        case SDL_SCANCODE_APPLICATION:
        case SDL_SCANCODE_MENU:
            return VK_APPS;
        // The side is dropped for Ctrl, Shift and Alt. Code that needs it asks isKeyDown for
        // VK_LSHIFT and the like, or isExtendedKey for Ctrl and Alt.
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return VK_MENU;
        case SDL_SCANCODE_LGUI:
            return VK_LWIN;
        case SDL_SCANCODE_RGUI:
            return VK_RWIN;
        default:
            return 0;
    }
}

}  // namespace

// The layout wins for Latin letters and digits: on a French keyboard the key at the US Q position
// has keycode 'a' and gives VK_A. The key at position 1 has keycode '&' there, so it falls back to
// its position and gives 0x31.
uint16_t virtualKeyFromSdl(int scancode, int keycode) {
    // Keypad keys keep their own codes whatever the layout says.
    const bool keypad = scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
    if (!keypad) {
        // SDL's keycodes for letters are the lower-case characters, whether or not Shift is held.
        if (keycode >= 'a' && keycode <= 'z') return static_cast<uint16_t>(VK_A + (keycode - 'a'));
        if (keycode >= '0' && keycode <= '9') return static_cast<uint16_t>(VK_0 + (keycode - '0'));
    }
    return virtualKeyFromScancode(scancode);
}

// Takes the scancode because the virtual key no longer tells the two Ctrl, Alt or Enter keys
// apart.
bool isExtendedKey(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_INSERT:
        case SDL_SCANCODE_DELETE:
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_PRINTSCREEN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_KP_DIVIDE:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_APPLICATION:
            return true;
        default:
            return false;
    }
}

// The four named keys give their character with or without Ctrl; letters need Ctrl.
char16_t controlCharacterFor(uint16_t virtualKey, bool ctrlHeld) {
    switch (virtualKey) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return 9;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        default:
            break;
    }
    // Ctrl+C gives 0x43 - 0x41 + 1 = 3.
    if (ctrlHeld && virtualKey >= VK_A && virtualKey <= VK_A + 25) return static_cast<char16_t>(virtualKey - VK_A + 1);
    return 0;
}

// SDL owns the state array and updates it as events are pumped, so the answer is as fresh as the
// last pump. Mouse buttons are not in it, so VK_LBUTTON answers false.
bool isKeyDown(uint16_t virtualKey) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    // The array is indexed by scancode; the bound check keeps a position beyond its length from
    // being read.
    auto held = [&](SDL_Scancode s) { return s < count && state[s] != 0; };
    // The translation below never yields the sided codes, so they have to be answered from their
    // own positions first.
    switch (virtualKey) {
        case VK_LSHIFT:
            return held(SDL_SCANCODE_LSHIFT);
        case VK_RSHIFT:
            return held(SDL_SCANCODE_RSHIFT);
        case VK_LCONTROL:
            return held(SDL_SCANCODE_LCTRL);
        case VK_RCONTROL:
            return held(SDL_SCANCODE_RCTRL);
        case VK_LMENU:
            return held(SDL_SCANCODE_LALT);
        case VK_RMENU:
            return held(SDL_SCANCODE_RALT);
        default:
            break;
    }
    // Every key whose code is the one asked for; keys named by the layout are
    // found through the current keycode of each position.
    for (int s = 0; s < count; ++s) {
        // Skipping released keys first saves a layout lookup for nearly the whole array.
        if (!state[s]) continue;
        const auto scancode = static_cast<SDL_Scancode>(s);
        // One match is enough: with either Shift held, VK_SHIFT is found.
        if (virtualKeyFromSdl(s, SDL_GetKeyFromScancode(scancode)) == virtualKey) return true;
    }
    return false;
}

}  // namespace win32
