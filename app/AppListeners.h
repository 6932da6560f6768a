#pragma once
// The program's listeners on the device manager: input becomes InputEvent
// records for the screen manager, and the frame listener runs the frame. Each
// reaches the screen manager, the renderer and the text overlays through the
// frame services of the AppServices it is given (AppServices.h). The start-up
// registers them over its services object:
//   registerListener(onFrame, kFrameEvent, false)
//   registerListener(onKeyEvent, kKeyEvent, true)
//   registerListener(onPointerMove, kPointerMoveEvent, true)
//   registerListener(onButtonDown, kButtonDownEvent, true)
//   registerListener(onButtonUp, kButtonUpEvent, true)

#include "kiln/src/app/InputEvent.h"

class AppServices;

// Back to the state at load: previous frame time 0, pointer inside.
void resetFrameState();

void onKeyEvent(AppServices& services, KeyEventData key);
void onPointerMove(AppServices& services, int x, int y);
void onButtonDown(AppServices& services, int x, int y, int button);
void onButtonUp(AppServices& services, int x, int y, int button);
void onFrame(AppServices& services);
void updateDebugOverlay(AppServices& services, float dt);
