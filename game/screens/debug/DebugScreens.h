#pragma once
// The developer screens, present only with the developer marker file: the
// debug start screen (the start-up's first screen in debug mode, which starts
// a round of any mechanics), the screen launcher (opens any screen of the
// game directly), the cheat screen (F1, or the launcher) and the VTA viewer
// (the objects, materials and defines of a chosen scene file).
//
// The other screens reach them through hooks, which installDebugScreenHooks
// fills once at start-up. Main thread only.

class BaseScreen;

// Each made with `new`, for the screen stack to own.
BaseScreen* createDebugStartScreen();
BaseScreen* createDebugInterfacesScreen();
BaseScreen* createCheatingScreen();

// Pushes the file chooser over the top screen, listing the working folder's
// scene files; a chosen file switches the whole stack to a new VTA viewer of
// it, cancelling leaves everything as it was.
void chooseFileForVtaViewer();

// Fills every hook that leads to a developer screen: the intro's target in
// debug mode aside (the program picks it), the ways back from the story map,
// the puzzle hub and the achievements, the pause and results screens' way
// back after a developer round, and the screen manager's F1 cheat screen.
void installDebugScreenHooks();

// One per screen, each beside its screen; installDebugScreenHooks calls them.
void installDebugStartHooks();
void installDebugInterfacesHooks();
void installCheatingScreenHook();
