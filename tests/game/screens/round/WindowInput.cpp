/*
 * Turns calls for pointer moves, clicks, drags and key presses into SDL events stamped with the id
 * of the device manager's window, and pushes them in the order a device would produce them. Clicks
 * and drags are built from moveTo and button, key presses from tap, which wraps key and text. The
 * id is looked up for each event, so the window must exist at the time of the call. The state kept
 * between calls is the last pointer position in moveTo.
 */
#include "tests/game/screens/round/WindowInput.h"

#include <SDL2/SDL.h>

#include "kiln/src/app/DeviceManager.h"
#include "platform/win32/Messages.h"

namespace windowinput {
namespace {

uint32_t windowId() {
    return SDL_GetWindowID(kiln::DeviceManager::getInstance().getWindow());
}

void button(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = win32::kPushedPointerId;
    event.button.windowID = windowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void key(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void text(char c) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId();
    event.text.text[0] = c;
    SDL_PushEvent(&event);
}

// Down, the text it types (none for 0), up.
void tap(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers, char typed) {
    key(true, scancode, sym, modifiers);
    if (typed) text(typed);
    key(false, scancode, sym, modifiers);
}

}  // namespace

void moveTo(int x, int y, bool leftHeld) {
    // Relative motion is measured from the last position pushed here, not from the real mouse. A
    // first call to (100, 50) reports (100, 50), and a next one to (110, 45) reports (10, -5).
    static int lastX = 0, lastY = 0;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = win32::kPushedPointerId;
    event.motion.windowID = windowId();
    event.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = x - lastX;
    event.motion.yrel = y - lastY;
    lastX = x;
    lastY = y;
    SDL_PushEvent(&event);
}

void click(int x, int y) {
    moveTo(x, y);
    button(true, x, y);
    button(false, x, y);
}

void clickCentre(const GuiRect& rect) {
    // The centre is cut to a whole pixel: edges at 10 and 21 give 15.5, so the click lands at 15.
    click(static_cast<int>((rect.left + rect.right) / 2), static_cast<int>((rect.top + rect.bottom) / 2));
}

void drag(int fromX, int fromY, int toX, int toY, int steps) {
    moveTo(fromX, fromY);
    button(true, fromX, fromY);
    // Multiplying before dividing makes the last step land exactly on the target: 0 to 10 in 3
    // steps gives 3, 6, 10. With 0 steps no move is pushed, and the release still comes at the
    // target.
    for (int i = 1; i <= steps; ++i) moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, true);
    button(false, toX, toY);
}

void typeCharacter(char16_t c) {
    if (c == u'\b') return tap(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0);
    if (c == u' ') return tap(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, ' ');
    if (c >= u'0' && c <= u'9') {
        // The scancodes run 1 ... 9, 0.
        const auto scancode = static_cast<SDL_Scancode>(c == u'0' ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + (c - u'1'));
        return tap(scancode, SDLK_0 + (c - u'0'), KMOD_NONE, static_cast<char>(c));
    }
    // Shift shows only as the modifier on the letter's own key events; no Shift key event is
    // pushed. 'C' goes out with the keycode of 'c', KMOD_LSHIFT and the text 'C'.
    const bool capital = c >= u'A' && c <= u'Z';
    const char16_t lower = capital ? static_cast<char16_t>(c + 32) : c;
    // Characters outside the supported set push no event at all.
    if (lower < u'a' || lower > u'z') return;
    tap(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (lower - u'a')), SDLK_a + (lower - u'a'),
        capital ? KMOD_LSHIFT : KMOD_NONE, static_cast<char>(c));
}

void pressEscape() {
    tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0);
}

void pressF1() {
    tap(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0);
}

}  // namespace windowinput
