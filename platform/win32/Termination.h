#pragma once
// The end of the user's session reaches the program as SIGTERM, a terminal's
// Ctrl+C as SIGINT, and a closed terminal or a session that hangs up as
// SIGHUP. Once caught, each becomes a request that the message pump turns
// into WM_ENDSESSION (wparam 1), so the game ends through its normal shutdown
// (which saves the profile), whatever it was doing when the signal came.

namespace win32 {

// Catches SIGTERM, SIGINT and SIGHUP from now on. A SIGTERM or SIGINT that
// follows an earlier SIGTERM or SIGINT takes its default action: a second
// Ctrl+C ends a program that does not end by itself. A SIGHUP never does: a
// closed terminal often hangs up twice, and both only ask for the shutdown.
// A SIGHUP or SIGINT that was ignored when the program started (nohup, a
// background job of a script) stays ignored; SIGTERM is always caught.
// Installed before the video layer starts, the handlers stay (SDL keeps
// handlers it did not install).
void catchTerminationSignals();

// True once, after the first caught signal; the pump asks.
bool takeTerminationRequest();

}  // namespace win32
