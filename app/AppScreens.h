#pragma once
// The program on the screen manager: the first switch, and what the screen
// manager needs of the program (the player profile's cursor and fullscreen
// flags, the screens' reload after a device reset).

// Fills the screen manager's profile hooks and the renderer's reload of the
// screens after a device reset (each only when not set already), and lets the
// achievement counters announce through the event notifier.
void installScreenManagerHooks();

// Fills the loading screen's release of the temple scene (when not set
// already): the way back from a round drops the whole scene, and the next
// screen that shows the temple builds it again.
void installTempleHooks();

// The shutdown's step for the event notifier: the achievement counters stop
// announcing and the notifier goes with its plates and sound.
void destroyEventNotifier();

// The first switch: the intro, whose pages lead through the first loading
// screen to the trailer, which leads on to the main menu (a new player is
// asked for a name over it); owned, with a fade-in at speed 1.
void switchToFirstScreen();
