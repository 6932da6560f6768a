#pragma once
// The meeting points of the application shell (the device manager, which
// sits above the resource, sound and render layers) and the layers below it.
//
// IRendererHost and ISoundHost: what the device manager needs of the
// renderer and of the sound manager it owns. It makes the scene manager and
// the OpenAL sound manager itself unless a test hands it stand-ins
// (DeviceManager::useRendererHost / useSoundHost), and drives them only
// through these calls.
//
// DeviceWindow: what the renderer and the graphic objects need of the window
// that the device manager owns. The device manager implements it; the layers
// below the shell see the window only through it.

#include <cstdint>
#include <string_view>

#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

namespace kiln {

class Renderer;
class SoundManager;

class DeviceWindow {
public:
    virtual ~DeviceWindow() = default;

    virtual win32::WindowHandle getWindow() const = 0;
    // The window's client size and the desktop's size.
    virtual unsigned getWidth() const = 0;
    virtual unsigned getHeight() const = 0;
    virtual int getDesktopWidth() const = 0;
    virtual int getDesktopHeight() const = 0;
    virtual bool isFullscreen() const = 0;
    // Chooses the window's client size among the display modes; false when
    // no windowed size fits (the caller then goes fullscreen).
    virtual bool updateWindowSize(int& width, int& height) = 0;
    virtual void setFullscreen(bool wanted) = 0;
    // The window procedure: one message (the lost-device wait keeps the
    // window answering through it).
    virtual int64_t handleMessage(const win32::Message& message) = 0;
    // Runs the frame listeners, between the renderer's begin and end of scene.
    virtual void fireFrameEvent() = 0;
    // A graphics feature of the quality table (store/config.csv); a feature
    // the table does not list counts as on.
    virtual bool isFeatureEnabled(std::string_view name) const = 0;
    // The layout scale factors: the window against the 1920 x 1080 layout
    // reference (or the one the resource lists give).
    virtual float getScale() const = 0;
    virtual float getScaleX() const = 0;
    virtual float getScaleY() const = 0;
};

// The program's window: the device manager once it exists (it registers
// itself when made, and takes itself out when it goes); null before that.
DeviceWindow* deviceWindow();
void setDeviceWindow(DeviceWindow* window);

// The window's horizontal layout scale; 0 before the window exists (nothing
// has a size on screen yet).
inline float windowScaleX() {
    const DeviceWindow* window = deviceWindow();
    return window ? window->getScaleX() : 0.0f;
}

class IRendererHost {
public:
    virtual ~IRendererHost() = default;

    // Opens the graphics layer; runs before the window exists.
    virtual bool createDirect3D() = 0;
    // Creates the device on the device manager's window; false when it
    // cannot, which ends the start.
    virtual bool onApplicationInit() = 0;
    // One frame: begins the scene, fires the device manager's frame
    // listeners, ends the scene and presents, waiting out a lost device.
    virtual void renderFrame() = 0;
    // Rebuilds the device after the display mode changed (fullscreen toggle).
    virtual void resetDevice() = 0;
    // The extended device, whose window gets the splash repaints.
    virtual bool isDeviceEx() const { return false; }
    // The window must be able to carry an OpenGL context.
    virtual bool needsOpenGLWindow() const { return true; }
    // The engine's renderer behind this host, for the code that draws.
    virtual Renderer* getRenderer() { return nullptr; }
};

class ISoundHost {
public:
    virtual ~ISoundHost() = default;

    virtual bool isInitialized() const = 0;
    // Once per pass of the main loop.
    virtual void frameUpdate() = 0;
    // Around moving the window.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // The window's state behind the sound's focus fade: called when the sound
    // host is made and whenever the focus, the lock or fullscreen changes.
    virtual void setWindowState(bool active, bool locked, bool fullscreen) {}
    // The engine's sound manager behind this host.
    virtual SoundManager* getSoundManager() { return nullptr; }
};

}  // namespace kiln
