#pragma once
// The program's input records: the key data the device manager hands to its
// key listeners, and the one input record the screens receive.

#include <cstdint>

// Alt states of KeyEventData::alt.
inline constexpr int32_t kAltLeft = 0x100;
inline constexpr int32_t kAltRight = 0x200;

struct KeyEventData {
    int32_t up = 0;  // 0 pressed, 1 released
    uint16_t reserved0 = 0;
    uint16_t virtualKey = 0;  // the virtual-key code of the key
    int32_t alt = 0;          // kAltLeft or kAltRight while that Alt key is held (the right one wins), else 0
    char16_t character = 0;   // the first UTF-16 unit the key types, 0 when none
    uint16_t reserved1 = 0;
};
static_assert(sizeof(KeyEventData) == 16);

// InputEvent::type values.
enum InputEventType : int32_t {
    kInputButtonDown = 0,
    kInputButtonUp = 1,
    kInputPointerMoved = 2,
    kInputKeyDown = 3,
    kInputKeyUp = 4,
    kInputPointerCrossed = 5,  // the pointer left or entered the window
};

struct InputEvent {
    int32_t type = 0;
    float x = 0;       // window client pixels from the left (0 for keys and crossings)
    float y = 0;       // window client pixels from the top
    int32_t code = 0;  // buttons: 1 = left; keys: the virtual-key code; else 0
    KeyEventData key;  // keys only; all zero otherwise
};
static_assert(sizeof(InputEvent) == 32);
