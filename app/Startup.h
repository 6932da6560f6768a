#pragma once
// The program's spine: the entry (command-line words, the developer marker
// file, the working folder), the start-up that reads the resource lists, the
// locale and the profile before any window exists, the hand-over to the
// device manager, the application-initialised listener, and the shutdown
// that releases every service in a fixed order.
//
// One running game per user: the single-instance check is the very first
// step of the start-up, before anything is written. A second start brings
// the running game's window to the front and ends at once, writing nothing:
// not the log page (whose first line would empty the running game's page),
// not a profile.
//
// The steps of the start-up, the frame and the shutdown that tests stand in
// for are the services of the AppServices object the entry is handed
// (AppServices.h); main() hands it the real ones.

#include <string_view>

class AppServices;

// The show command the program starts with (a visible window).
inline constexpr int kShowNormal = 1;

// The developer marker file, looked for in the folder current at launch.
inline constexpr const char* kMarkerFileName = "varozidezide.kyte";

struct LaunchOptions {
    bool markerFilePresent = false;
    // "debug" on the command line, the marker file and a visible window.
    bool debugMode = false;
    // Debug mode or "nopatch": the folder current at launch stays the working
    // folder; otherwise the program's own folder becomes it.
    bool keepStartFolder = false;
};

// The command line is the program's arguments joined by single spaces; both
// words count anywhere in it, also inside longer words (case-sensitive).
LaunchOptions decideLaunchOptions(std::string_view commandLine, int showCommand, bool markerFilePresent);

// The whole run: the launch options, the working folder, runApplication and
// the last log line "Execution finished.". Answers the exit code: 0 when the
// game ran and ended (also through SIGTERM or SIGINT, which end it like a
// session end: through the shutdown, saving the profile, without asking) and
// for a second start; 1 when the start failed (with an error line).
int runEntry(int argc, char** argv, AppServices& services);

enum class RunResult {
    Finished,        // the main loop ran and ended; the shutdown ran
    SecondInstance,  // another instance runs; nothing was done or written
    StartFailed,     // no display (nothing was made), or the lists or a hook were missing, or the
                     // device did not start (then the shutdown ran)
};

// The start-up, the device manager's run and the shutdown.
RunResult runApplication(AppServices& services);

// The 41 resource lists, in their order. False at the first list whose file
// is not in the working folder (the lists before it are read); a faulty list
// is read as far as it goes.
bool loadResourceLists();
// "xml/fonts.xml" and "fontHD" 1 for a window wider than 1280 pixels, else
// "xml/fonts_sd.xml" and "fontHD" 0.
void loadFontList(int windowWidth);
// Makes one profile slot current. A save marked "is_default_profile" wins
// (the first found in the order lowest existing slot, 1, 2, 3); failing that
// the last sound save; only when no sound save exists the last damaged one
// (which starts from defaults and keeps its damaged file); with no save at
// all slot 0 with defaults. Passing over or choosing a damaged save is told
// in the log.
void chooseStartupProfile();

// The application-initialised listener: the services that need the device,
// then the first screen.
void onAppInitialised(AppServices& services);
// The device manager's window events (1 to 6): to the screen manager, or
// without one a close request ends the game (AppServices::windowEvent).
void onWindowEvent(AppServices& services, int event);

// Releases the singletons in their order; the profile saves itself unless
// it is damaged.
void shutdownApplication(AppServices& services);

// The window is windowed for this run (environment G4_WINDOWED=1), whatever
// the profile says; the profile keeps its own choice. The window then only
// has to fit the desktop: the 1280 x 720 window counts as a display mode.
bool windowedRequested();
