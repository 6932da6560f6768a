#pragma once
// What the device manager needs of the renderer and of the sound manager it
// owns. Each is created through a factory the program installs (see
// DeviceManagerHooks); the device manager drives them only through these
// calls.

namespace kiln {

class Renderer;
class SoundManager;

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
