#pragma once
// The end of the user's session reaches the program as SIGTERM, and a
// terminal's Ctrl+C as SIGINT. Once caught, each becomes a request that the
// message pump turns into WM_ENDSESSION (wparam 1), so the game ends through
// its normal shutdown, whatever it was doing when the signal came.

namespace win32 {

// Catches SIGTERM and SIGINT from now on. A signal that finds an earlier
// request still pending, or one already taken, takes its default action: a
// second Ctrl+C ends a program that does not end by itself. Installed before
// the video layer starts, the handlers stay (SDL keeps handlers it did not
// install).
void catchTerminationSignals();

// True once for each caught request (the first signal); the pump asks.
bool takeTerminationRequest();

}  // namespace win32
