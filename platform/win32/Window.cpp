/*
 * Wraps SDL's video layer in window functions that take frame positions, window classes and show
 * commands. The video layer starts on demand, from createWindow or a display query, and the state
 * kept here is whether it runs, how many windows each class has, and the border sizes last
 * measured. SDL places a window by its client area, so frame positions are converted with those
 * borders, which stay zero until placeWindowFrame has measured a bordered window. Most functions
 * accept a null handle and then do nothing or return an empty result.
 */
#include "platform/win32/Window.h"

#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "platform/win32/Messages.h"
#include "platform/win32/Utf.h"

namespace win32 {
namespace {

// True between a successful initVideo and shutdownVideo. It keeps repeated starts from adding to
// SDL's count of subsystem users, so that a single quit is enough.
bool g_videoReady = false;

// Widths of the frame on the four sides of the client area; all zero while not known.
struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool known = false;
};

// What a caption frame measured on the last overlapped window.
Borders g_overlappedBorders;

// Registered classes with the number of their living windows. An entry with 0 is a registered
// class without windows; a missing entry is an unregistered class.
std::map<std::string, int>& classWindowCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

// Remembers the class of each window made by createWindow, so that destroyWindow can lower the
// right count from the handle alone.
std::map<SDL_Window*, std::string>& windowClasses() {
    static std::map<SDL_Window*, std::string> classes;
    return classes;
}

// Asks SDL for the frame of a window. When SDL cannot tell, the sizes are zero, and frame and
// client positions then coincide.
Borders bordersOf(SDL_Window* window) {
    Borders b;
    if (window && SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) == 0) b.known = true;
    if (!b.known) b = Borders{};
    return b;
}

}  // namespace

// May be called repeatedly: a failed start leaves g_videoReady false, so the next call tries
// again.
bool initVideo(std::string* error) {
    if (g_videoReady) return true;
    // Closing the window is a request the game answers itself (WM_CLOSE);
    // SDL must not add a quit event of its own after it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that brings the window to the front also reaches the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // A run that asked for a driver without a display (the tests) gets it;
    // one that SDL chose because nothing else opened has no screen to show.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the variable, or a hint set in the program
    if (isDriverWithoutDisplay(driver) && (!named || !*named)) {
        // The start itself succeeded, so it has to be undone before failure is reported.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        const std::string reason =
            "no display (neither DISPLAY nor WAYLAND_DISPLAY opens one; the video layer fell back to its '" + driver +
            "' driver)";
        // Set after the quit, so that lastError gives this same reason to callers that passed no
        // error pointer.
        SDL_SetError("%s", reason.c_str());
        if (error) *error = reason;
        return false;
    }
    g_videoReady = true;
    return true;
}

bool isDriverWithoutDisplay(std::string_view name) {
    return name == "dummy" || name == "offscreen";
}

// Does nothing when the layer is not running, so a second call cannot release a start that is not
// its own.
void shutdownVideo() {
    if (!g_videoReady) return;
    clearMessages();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_videoReady = false;
}

bool isVideoReady() {
    return g_videoReady;
}

std::string lastError() {
    return SDL_GetError();
}

// Reads the desktop's mode rather than the current one, so a fullscreen window in another mode
// does not change the answer.
Size getScreenSize() {
    if (!initVideo()) return {};
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return {mode.w, mode.h};
}

std::vector<DisplayMode> getDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!initVideo()) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    // SDL reports failure as a negative count, which skips the loop and returns an empty list.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back({mode.w, mode.h});
    }
    return modes;
}

DisplayDevice getPrimaryDisplayDevice() {
    DisplayDevice device;
    if (!initVideo()) return device;
    if (const char* name = SDL_GetDisplayName(0)) device.name = name;
    if (const char* driver = SDL_GetCurrentVideoDriver()) device.description = driver;
    return device;
}

bool registerWindowClass(const std::string& className) {
    // Refusing a registered name also protects its window count, which would otherwise go back to
    // 0 while windows exist.
    if (className.empty() || classWindowCounts().count(className)) return false;
    classWindowCounts()[className] = 0;
    return true;
}

bool unregisterWindowClass(const std::string& className) {
    auto it = classWindowCounts().find(className);
    if (it == classWindowCounts().end() || it->second > 0) return false;
    classWindowCounts().erase(it);
    return true;
}

// Needs a registered class, and starts the video layer if it is not running. The class count and
// the window's entry change after SDL has made the window, so a failure leaves both maps as they
// were.
WindowHandle createWindow(const WindowDesc& desc) {
    auto cls = classWindowCounts().find(desc.className);
    if (cls == classWindowCounts().end()) {
        SDL_SetError("window class '%s' is not registered", desc.className.c_str());
        return nullptr;
    }
    if (!initVideo()) return nullptr;
    Uint32 flags = desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (desc.opengl) flags |= SDL_WINDOW_OPENGL;
    if (desc.style == WindowStyle::Popup) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    // Turns the frame position into a client position. With a left border of 4 and a top border of
    // 30, a frame at (100, 100) needs its client area at (104, 130). Before a first measurement
    // the offset is zero, and placeWindowFrame can correct the position later.
    const Borders b = desc.style == WindowStyle::Overlapped ? g_overlappedBorders : Borders{};
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), desc.x + b.left, desc.y + b.top,
                                          desc.width > 0 ? desc.width : 1, desc.height > 0 ? desc.height : 1, flags);
    if (!window) return nullptr;
    ++cls->second;
    windowClasses()[window] = desc.className;
    SDL_StartTextInput();
    return window;
}

// Lowers the class count so that the class can be unregistered after its last window. A window
// without an entry is destroyed as well, but changes no count.
void destroyWindow(WindowHandle window) {
    if (!window) return;
    if (auto it = windowClasses().find(window); it != windowClasses().end()) {
        auto cls = classWindowCounts().find(it->second);
        if (cls != classWindowCounts().end() && cls->second > 0) --cls->second;
        // The entry goes before the window does, since SDL may give a later window the same
        // address.
        windowClasses().erase(it);
    }
    SDL_DestroyWindow(window);
    clearMessages();
}

void setWindowTitle(WindowHandle window, std::u16string_view title) {
    if (window) SDL_SetWindowTitle(window, utf16ToUtf8(title).c_str());
}

void showWindow(WindowHandle window, ShowCommand command) {
    if (!window) return;
    switch (command) {
        case ShowCommand::Show:
            SDL_ShowWindow(window);
            break;
        case ShowCommand::Hide:
            SDL_HideWindow(window);
            break;
        case ShowCommand::Minimise:
            SDL_MinimizeWindow(window);
            break;
        case ShowCommand::Restore:
            SDL_RestoreWindow(window);
            break;
    }
}

bool isWindowMinimised(WindowHandle window) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
}

// Uses the remembered borders, not those of a particular window: left 4, right 4, top 30 and
// bottom 4 give 8 by 34.
Size frameExtra(WindowStyle style) {
    if (style == WindowStyle::Popup) return {};
    const Borders& b = g_overlappedBorders;
    return {b.left + b.right, b.top + b.bottom};
}

void placeWindowFrame(WindowHandle window, int x, int y) {
    if (!window) return;
    const Borders b = bordersOf(window);
    // Only a measured window with a frame updates the memory; a borderless one would replace the
    // caption's sizes with its own.
    if (b.known && !(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS)) g_overlappedBorders = b;
    SDL_SetWindowPosition(window, x + b.left, y + b.top);
}

void placeWindowClient(WindowHandle window, int x, int y) {
    if (window) SDL_SetWindowPosition(window, x, y);
}

// Grows the client rectangle by the borders. A client area of 800 by 600 at (104, 130), with a top
// border of 30 and 4 on the other sides, gives (100, 100) to (908, 734).
Rect getWindowFrameRect(WindowHandle window) {
    Rect r;
    if (!window) return r;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const Borders b = bordersOf(window);
    r.left = x - b.left;
    r.top = y - b.top;
    r.right = x + w + b.right;
    r.bottom = y + h + b.bottom;
    return r;
}

// The result reports whether the switch into or out of fullscreen worked; failures to set the mode
// or size do not show in it.
bool setWindowMode(WindowHandle window, bool fullscreen, int width, int height) {
    if (!window) return false;
    if (fullscreen) {
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest{};
        // The mode is set before the switch, which then uses it. SDL finds none when the size is
        // larger than all modes offered, and the window then keeps the mode it had.
        if (SDL_GetClosestDisplayMode(0, &wanted, &closest)) SDL_SetWindowDisplayMode(window, &closest);
        SDL_SetWindowSize(window, width, height);
        return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    // Fullscreen is left first because SDL does not change the border of a fullscreen window. The
    // border is then put back for a window created as a popup.
    const bool ok = SDL_SetWindowFullscreen(window, 0) == 0;
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    return ok;
}

bool isForegroundWindow(WindowHandle window) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
}

bool isPointerOverWindow(WindowHandle window) {
    return window && SDL_GetMouseFocus() == window;
}

// A minimised window must be restored and a hidden one shown before raising can bring it to the
// front.
void raiseWindow(WindowHandle window) {
    if (!window) return;
    if (isWindowMinimised(window)) SDL_RestoreWindow(window);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

// Posts the message instead of painting, so the repaint happens when the queue is handled. The
// window is checked for null but not stored in the message.
void invalidateWindow(WindowHandle window) {
    if (!window) return;
    Message paint;
    paint.message = WM_PAINT;
    postMessage(paint);
}

GLContextHandle createGLContext(WindowHandle window) {
    return window ? SDL_GL_CreateContext(window) : nullptr;
}

void deleteGLContext(GLContextHandle context) {
    if (context) SDL_GL_DeleteContext(context);
}

// A null context is refused, so this cannot be used to release the current context.
bool makeGLContextCurrent(WindowHandle window, GLContextHandle context) {
    return window && context && SDL_GL_MakeCurrent(window, context) == 0;
}

void swapWindow(WindowHandle window) {
    if (window) SDL_GL_SwapWindow(window);
}

// Applies to the current OpenGL context, so one must have been made current. False means that the
// driver refused the interval.
bool setSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

Size getDrawableSize(WindowHandle window) {
    Size s;
    if (window) SDL_GL_GetDrawableSize(window, &s.width, &s.height);
    return s;
}

BitmapHandle loadBitmapFile(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // The 1 makes SDL close the file, even when loading fails. The caller releases the bitmap with
    // freeBitmap.
    return file ? SDL_LoadBMP_RW(file, 1) : nullptr;
}

void freeBitmap(BitmapHandle bitmap) {
    if (bitmap) SDL_FreeSurface(bitmap);
}

Size bitmapSize(BitmapHandle bitmap) {
    return bitmap ? Size{bitmap->w, bitmap->h} : Size{};
}

bool paintBitmap(WindowHandle window, BitmapHandle bitmap) {
    if (!window || !bitmap || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return false;
    // The surface belongs to the window and must not be freed. It is fetched for each paint
    // because resizing the window makes an earlier one invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || SDL_BlitSurface(bitmap, nullptr, surface, nullptr) != 0) return false;
    // The blit changes the surface in memory; this call brings it to the screen.
    return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace win32
