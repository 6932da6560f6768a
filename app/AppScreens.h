#pragma once
// The program on the screen manager: the first screen, and what the screen
// manager needs of the program (the player profile's cursor and fullscreen
// flags, the screens' reload after a device reset).

#include "game/ui/BaseScreen.h"

// The screen the game starts on until the intro exists: an opaque screen
// that draws nothing over the frame's clear colour; the pointer sparks
// follow the pointer over it.
class FirstScreen : public BaseScreen {
public:
    FirstScreen() { opaque = true; }
};

// Fills the screen manager's profile hooks and the renderer's reload of the
// screens after a device reset (each only when not set already).
void installScreenManagerHooks();

// The first switch: the first screen, owned, with a fade-in at speed 1.
void switchToFirstScreen();
