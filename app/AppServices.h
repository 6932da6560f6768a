#pragma once
// What the program does at start-up, in every frame and at shutdown, as one
// object handed to the program's entry (runEntry, Startup.h). Each member
// function here is the real step: main() hands the entry an AppServices as it
// is; a test hands it a subclass that overrides only the steps it stands in
// for (a stand-in renderer, its own first screen, its own clock, a step that
// records its call).
//
// The start-up (Startup.cpp) calls the start-up and shutdown steps in the
// order they are listed here; the frame listener (AppListeners.h) calls the
// frame services. What a start-up step creates (text objects, the particle
// device, screens) its shutdown step releases.

#include <cstdint>
#include <memory>
#include <string>

struct InputEvent;

namespace kiln {
class DeviceManager;
class IRendererHost;
}  // namespace kiln

class AppServices {
public:
    AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
    virtual ~AppServices() = default;

    // ---- Start-up: the device manager.
    // The renderer the device manager runs; null: its own, the Direct3D 9
    // scene manager on OpenGL.
    virtual std::unique_ptr<kiln::IRendererHost> createRenderer(kiln::DeviceManager& device);
    // The window events (1 to 6): the screen manager's (game/ui/ScreenManager.h),
    // which pauses and resumes the top screen and asks before the window
    // closes; without a screen manager a close request ends the game.
    virtual void windowEvent(int event);

    // ---- Start-up: the application-initialised steps, in the order called.
    // The debug overlay text "Quality: %qty% Resolution: %rtn% FPS: %param% "
    // in "test_font" (TextOverlays.h).
    virtual void createDebugTexts();
    // The renderer's shared quad index data.
    virtual void buildQuadIndexData();
    // The particle device over the device manager and the particle manager's
    // initialisation, and the screen manager's particle steps (AppParticles.h;
    // the first loading screen loads the particle presets).
    virtual void createParticles();
    // The renderer's clear colour (0xAARRGGBB).
    virtual void setClearColor(uint32_t argb);
    // The build text "build: 1.1.1(14827)" in "test_font" (TextOverlays.h).
    virtual void createBuildText();
    // The tween clocks of the emitters (the pictures' are reset before it).
    virtual void resetTweenClocks();
    // The engine's six video decoder threads (stopped and joined at the shutdown).
    virtual void startVideoDecoders();
    // The first screen: the intro, the first loading screen, the trailer,
    // then the main menu (switchToFirstScreen, AppScreens.h).
    virtual void showFirstScreen();

    // ---- Frame: the clock and the idle pause.
    // The engine timer's milliseconds.
    virtual uint64_t nowMs();
    virtual void sleepMs(uint32_t ms);
    // The window lost the focus or the desktop is locked.
    virtual bool appInactive();
    // The pause overlay's level, 0..1.
    virtual float pauseLevel();

    // ---- Frame: the screen manager (game/ui/ScreenManager.h).
    virtual void postInputEvent(const InputEvent& event);
    virtual void setPointerPosition(float x, float y);
    virtual void updateScreens(float dt);
    virtual void drawScreens();

    // ---- Frame: the renderer and the draw queue.
    // Camera, lights, clear colour and depth.
    virtual void clearScene();
    virtual void flushDrawQueue(float dx, float dy, float dz);
    virtual void clearDepth();
    virtual void setOrthoScaled(float width, float height, float zNear, float zFar, float scale);
    // The textures' deferred deletes.
    virtual void processDeferredDeletes();

    // ---- Frame: the developer overlays (TextOverlays.h): the debug overlay
    // text's parameters, and queuing the overlay and the build text.
    virtual void setOverlayParameter(const char* name, const std::u16string& value);
    // The feature table's quality.
    virtual int qualityPercent();
    virtual void enqueueDebugOverlay();
    virtual void enqueueBuildText();

    // ---- Shutdown, in the order called (between the engine's own steps).
    // The screen manager's stack.
    virtual void clearScreenStack();
    // The event notifier (AppScreens.h).
    virtual void destroyEventNotifier();
    virtual void releaseBuildText();
    // The engine's viewer scene.
    virtual void destroyVtaViewerScene();
    // The engine's widget registry deletes what is still registered.
    virtual void shutdownWidgets();
    virtual void releaseDebugOverlay();
    // The temple scene (ZigguratModel::Unload).
    virtual void unloadZiggurat();
    // The objects whose release was deferred (textures).
    virtual void deleteAllDeferred();
    // The particle layer (AppParticles.h).
    virtual void destroyParticleManager();
    virtual void deleteParticleDevice();
    // The profiler's timing samples and the profiler itself.
    virtual void releaseProfiler();
};
