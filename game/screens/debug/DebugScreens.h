#pragma once
// The developer screens, present only with the developer marker file: the
// debug start screen (the start-up's first screen in debug mode, which starts
// a round of any mechanics), the screen launcher (opens any screen of the
// game directly), the cheat screen (F1, or the launcher) and the VTA viewer
// (the objects, materials and defines of a chosen scene file).
//
// The screens below reach the start screen and the launcher through the
// screen routes (game/ui/ScreenRoutes.h), and the screen manager reaches the
// cheat screen through its hook, which installDebugScreenHooks fills once at
// start-up. Main thread only.

#include <memory>

class BaseScreen;

// Each for the screen stack to own.
std::unique_ptr<BaseScreen> createDebugStartScreen();
std::unique_ptr<BaseScreen> createDebugInterfacesScreen();
std::unique_ptr<BaseScreen> createCheatingScreen();

// Pushes the file chooser over the top screen, listing the working folder's
// scene files; a chosen file switches the whole stack to a new VTA viewer of
// it, cancelling leaves everything as it was.
void chooseFileForVtaViewer();

// Fills the screen manager's F1 cheat screen (the intro's target in debug
// mode is picked by the program).
void installDebugScreenHooks();

// Beside its screen; installDebugScreenHooks calls it.
void installCheatingScreenHook();
