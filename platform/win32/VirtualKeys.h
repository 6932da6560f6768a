#pragma once
// Virtual-key codes: the numbers the engine's key handling works with, the
// same values the Windows build received in its key messages. SDL's keys are
// mapped onto them here; nothing else in the program sees SDL key codes.

#include <cstdint>

namespace win32 {

// The codes the game and its text entry look at, and every other key of a
// standard 105-key keyboard.
inline constexpr uint16_t VK_LBUTTON = 0x01;
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_CLEAR = 0x0C;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12;  // either Alt key
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;  // Page Up
inline constexpr uint16_t VK_NEXT = 0x22;   // Page Down
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
inline constexpr uint16_t VK_0 = 0x30;
inline constexpr uint16_t VK_A = 0x41;
inline constexpr uint16_t VK_LWIN = 0x5B;
inline constexpr uint16_t VK_RWIN = 0x5C;
inline constexpr uint16_t VK_APPS = 0x5D;
inline constexpr uint16_t VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;  // .. VK_F24 = 0x87
inline constexpr uint16_t VK_F4 = 0x73;
inline constexpr uint16_t VK_F10 = 0x79;
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;
inline constexpr uint16_t VK_LSHIFT = 0xA0;
inline constexpr uint16_t VK_RSHIFT = 0xA1;
inline constexpr uint16_t VK_LCONTROL = 0xA2;
inline constexpr uint16_t VK_RCONTROL = 0xA3;
inline constexpr uint16_t VK_LMENU = 0xA4;       // left Alt
inline constexpr uint16_t VK_RMENU = 0xA5;       // right Alt
inline constexpr uint16_t VK_OEM_1 = 0xBA;       // ;:
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =+
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -_
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr uint16_t VK_OEM_2 = 0xBF;       // /?
inline constexpr uint16_t VK_OEM_3 = 0xC0;       // `~
inline constexpr uint16_t VK_OEM_4 = 0xDB;       // [{
inline constexpr uint16_t VK_OEM_5 = 0xDC;       // \|
inline constexpr uint16_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr uint16_t VK_OEM_7 = 0xDE;       // '"
inline constexpr uint16_t VK_OEM_102 = 0xE2;     // the extra key left of Z on ISO keyboards
inline constexpr uint16_t VK_PACKET = 0xE7;      // a typed character with no key of its own

// The virtual key of an SDL key (an SDL_Scancode and an SDL_Keycode as ints).
// Letters and digits follow the keyboard layout when the layout gives a Latin
// letter or a digit for the key; every other key, and every key of a
// non-Latin layout, is named by its position on a US keyboard. Modifier keys
// give the side-neutral codes (VK_SHIFT, VK_CONTROL, VK_MENU) as the key
// messages did. 0 for a key the game cannot know.
uint16_t virtualKeyFromSdl(int scancode, int keycode);

// True when the key is an "extended" key of the PC keyboard (right Alt and
// Ctrl, the arrows and the editing block, keypad Enter and divide...), the
// flag the key messages carry in bit 24 of their lparam.
bool isExtendedKey(int scancode);

// The character the keyboard translation gives for keys that type a control
// character rather than text: Backspace 8, Tab 9, Enter 13, Esc 27, and
// Ctrl with a letter 1..26. 0 for every other key.
char16_t controlCharacterFor(uint16_t virtualKey, bool ctrlHeld);

// The current ("asynchronous") state of a key as SDL last saw it: true while
// it is held. VK_SHIFT, VK_CONTROL and VK_MENU answer for either side.
bool isKeyDown(uint16_t virtualKey);

}  // namespace win32
