#pragma once
// Input as the player's devices give it: SDL events for the program's window
// pushed onto SDL's queue, so they take the program's own way in (the main
// loop's pump, the translation into window messages, the device manager's
// handlers, the screen manager's queue). Positions are window pixels.
//
// A pushed event is read at the next pump of the main loop, so its effect
// shows a frame or more after the call: a caller waits for what it expects
// to see instead of assuming it happened. Call these on the main thread
// while the program's window is open (from a frame callback of runProgram).

#include <cstdint>

#include "game/ui/GuiContainer.h"

namespace windowinput {

// The pointer moved to (x, y), the left button held or not.
void moveTo(int x, int y, bool leftHeld = false);
// The pointer moved to (x, y), then the left button pressed and released there.
void click(int x, int y);
// A click on the centre of a widget's rectangle.
void clickCentre(const GuiRect& rect);
// The left button pressed at `from`, the pointer moved to `to` in `steps`
// equal moves with the button held, and released there.
void drag(int fromX, int fromY, int toX, int toY, int steps);

// A key typed: its key going down, the text it types, its key coming up.
// Letters (Shift held for capitals), digits, space and backspace (u'\b').
void typeCharacter(char16_t c);
// The Escape key pressed and released.
void pressEscape();
// The F1 key pressed and released.
void pressF1();

}  // namespace windowinput
