#pragma once
// A display connection that breaks while the game runs (the X server ends, a
// remote desktop session drops) is noticed by Xlib inside whichever call
// reaches the server first: the frame's buffer swap, the event pump. Xlib's
// own answer prints a line and calls exit() from there, which runs every
// static destructor in the middle of a frame and keeps nothing of the
// session. The program's handler runs instead; then the process ends at once
// with kDisplayLostExitCode, its static destructors not run.

namespace win32 {

constexpr int kDisplayLostExitCode = 1;

// Called once, on the thread that noticed the loss, with the display's name
// (":1"). It keeps what must not be lost and returns; nothing it does may
// talk to the display.
using DisplayLostHandler = void (*)(const char* displayName);

// Watches every X display connection of the process from now on; nullptr
// gives the loss back to Xlib's default.
void setDisplayLostHandler(DisplayLostHandler handler);

}  // namespace win32
