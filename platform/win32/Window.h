#pragma once
// The display and the one game window, on SDL's video layer: window classes,
// creation, placement, styles, title, fullscreen, minimising, the display
// modes of the primary display, the OpenGL context the renderer draws with
// and plain bitmaps painted on a window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
struct SDL_Surface;

namespace win32 {

using WindowHandle = SDL_Window*;
using GLContextHandle = void*;
using BitmapHandle = SDL_Surface*;

struct Size {
    int width = 0;
    int height = 0;
};

// Screen coordinates; right and bottom are one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
};

struct DisplayDevice {
    std::string name;
    std::string description;
};

// Starts SDL's video and event layers; answers true when they run (at once
// when they already do). On failure `error` gets SDL's reason. With no
// display to open SDL falls back by itself to a driver without one
// ("offscreen", "dummy"): unless SDL_VIDEODRIVER named that driver, that is
// a failure too, with the reason "no display".
bool initVideo(std::string* error = nullptr);
// Whether SDL's video driver `name` shows nothing on a screen ("dummy",
// "offscreen").
bool isDriverWithoutDisplay(std::string_view name);
// Stops them again (every window must be gone).
void shutdownVideo();
bool isVideoReady();
// The text of SDL's last failure.
std::string lastError();

// The desktop size of the primary display; starts the video layer when
// needed; (0, 0) when no display can be opened.
Size getScreenSize();
// Every mode the primary display offers, as SDL lists them (largest first,
// one entry per size, refresh rate and pixel format).
std::vector<DisplayMode> getDisplayModes();
// The primary display's name and the video driver that shows it.
DisplayDevice getPrimaryDisplayDevice();

// Window classes: a class must be registered before a window of it is
// created, and cannot be unregistered while a window of it exists.
bool registerWindowClass(const std::string& className);
bool unregisterWindowClass(const std::string& className);

enum class WindowStyle {
    Overlapped,  // a caption with the system menu and a minimise box; no maximise box, no sizing frame
    Popup,       // no frame: the fullscreen window
};

struct WindowDesc {
    std::string className;
    std::string title;  // UTF-8
    WindowStyle style = WindowStyle::Overlapped;
    int x = 0;  // frame position
    int y = 0;
    int width = 0;  // client size
    int height = 0;
    bool fullscreen = false;  // takes the display mode of the client size
    bool opengl = true;       // the window will carry an OpenGL context
    bool visible = false;
};

// Null on failure (see lastError). Starts text input for the window.
WindowHandle createWindow(const WindowDesc& desc);
void destroyWindow(WindowHandle window);

void setWindowTitle(WindowHandle window, std::u16string_view title);

enum class ShowCommand { Show, Hide, Minimise, Restore };
void showWindow(WindowHandle window, ShowCommand command);
bool isWindowMinimised(WindowHandle window);

// The size the frame of a window of that style adds around a client area
// (known once a window of the style exists; zero before).
Size frameExtra(WindowStyle style);
// Moves the window so that its frame's top-left corner is at (x, y).
void placeWindowFrame(WindowHandle window, int x, int y);
// Moves the window so that its client area's top-left corner is at (x, y).
void placeWindowClient(WindowHandle window, int x, int y);
// The frame rectangle in screen coordinates.
Rect getWindowFrameRect(WindowHandle window);

// Switches between the windowed style at the given client size and
// fullscreen in the display mode nearest to it.
bool setWindowMode(WindowHandle window, bool fullscreen, int width, int height);

// The window has the keyboard focus (it is the foreground window).
bool isForegroundWindow(WindowHandle window);
// The pointer is over the window.
bool isPointerOverWindow(WindowHandle window);
// Restores a minimised window and brings it to the front with the focus.
void raiseWindow(WindowHandle window);
// Asks for a repaint of the whole window (a WM_PAINT message).
void invalidateWindow(WindowHandle window);

// OpenGL: a context on the window (made current), its deletion, buffer swap.
GLContextHandle createGLContext(WindowHandle window);
void deleteGLContext(GLContextHandle context);
bool makeGLContextCurrent(WindowHandle window, GLContextHandle context);
void swapWindow(WindowHandle window);
// Waits for the display's refresh at each swap (1) or not (0).
bool setSwapInterval(int interval);
// The client size in pixels of the drawable (differs from the window size on
// high-density displays).
Size getDrawableSize(WindowHandle window);

// A BMP file as a bitmap (null when unreadable; see lastError).
BitmapHandle loadBitmapFile(const std::string& path);
void freeBitmap(BitmapHandle bitmap);
Size bitmapSize(BitmapHandle bitmap);
// Copies the bitmap at its own size to the top-left corner of the client
// area. Only windows without an OpenGL context can be painted this way;
// answers false for the others.
bool paintBitmap(WindowHandle window, BitmapHandle bitmap);

}  // namespace win32
