#pragma once
// Process-wide values of the program that its start and frame set and that
// the screens read. The engine names none of them: the developer marker file
// is the engine's "developer extras" flag (kiln/src/app/DeveloperFlags.h).

namespace kiln {
class SoundBank;
}  // namespace kiln

// Debug mode: started with "debug" on the command line and the marker file.
// Keeps the start folder and puts the debug start screen after the intro.
extern bool g_debugMode;

// The interface sound bank ("sfx_click", "music_main_menu"), made when the
// application is initialised and destroyed at shutdown; null outside that.
extern kiln::SoundBank* g_interfaceSoundBank;

// The scale of every particle emitter started: window height * 1.5 / 1080,
// set by the frame listener every frame.
extern float particleScale;
