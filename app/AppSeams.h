#pragma once
// The steps of the start and the shutdown that belong to parts of the game
// not built yet (the particle layer,
// videos, the screens and the screen manager, the engine
// widgets), and a few engine steps tests stand in for
// (renderer, quad indices, clear colour, profiler). Each is a named seam that the
// part's owner fills in when it arrives; an empty seam is a step that does
// nothing yet (nothing stands in for it unless its comment says so).
//
// The start-up (Startup.h) calls them in the order of its steps; the seams
// own whatever they create (text objects, the particle device, screens) and
// release it in their shutdown seams.

#include <cstdint>
#include <functional>
#include <memory>

namespace kiln {
class DeviceManager;
class IRendererHost;
}  // namespace kiln

struct AppSeams {
    // ---- Device manager.
    // Makes the renderer. Empty: the Direct3D 9 scene manager on OpenGL.
    std::function<std::unique_ptr<kiln::IRendererHost>(kiln::DeviceManager&)> createRenderer;
    // The window-event entry (events 1 to 6). Empty: the screen manager's
    // (game/ui/ScreenManager.h), which pauses and resumes the top screen and
    // asks before the window closes.
    std::function<void(int event)> screenManagerWindowEvent;

    // ---- Application initialised, in the order called.
    // The debug overlay text "Quality: %qty% Resolution: %rtn% FPS: %param% "
    // in "test_font". Empty: the text overlays' own (TextOverlays.h).
    std::function<void()> createDebugTexts;
    // The renderer's shared quad index data. Empty: the renderer's own.
    std::function<void()> buildQuadIndexData;
    // The particle device over the device manager and the particle manager's
    // initialisation. Empty: the particle layer's (AppParticles.h), with the
    // pointer sparks drawn while no screen manager fills the frame listener's
    // screen hooks (the first loading screen loads the particle presets).
    std::function<void()> createParticles;
    // The renderer's clear colour (0xAARRGGBB). Empty: set on the renderer.
    std::function<void(uint32_t argb)> setClearColor;
    // The build text "build: 1.1.1(14827)" in "test_font". Empty: the text
    // overlays' own (TextOverlays.h).
    std::function<void()> createBuildText;
    // The tween clocks of the emitters (the pictures' are reset before it). Empty: the emitters'.
    std::function<void()> resetTweenClocks;
    // The video decoder threads. Empty: the engine's six (stopped and joined
    // at the shutdown).
    std::function<void()> startVideoDecoders;
    // The first screen. Empty: the intro, the first loading screen, the
    // trailer, then the main menu (switchToFirstScreen, AppScreens.h).
    std::function<void()> showFirstScreen;

    // ---- Shutdown, in the order called.
    // Empty: the screen manager's.
    std::function<void()> clearScreenStack;
    // Empty: the event notifier's (AppScreens.h).
    std::function<void()> destroyEventNotifier;
    std::function<void()> releaseBuildText;  // empty: the text overlays' own
    // Empty: the engine's viewer scene.
    std::function<void()> destroyVtaViewerScene;
    // Empty: the engine's widget registry deletes what is still registered.
    std::function<void()> shutdownWidgets;
    std::function<void()> releaseDebugOverlay;  // empty: the text overlays' own
    // Empty: the temple scene's own (ZigguratModel::Unload).
    std::function<void()> unloadZiggurat;
    // Deletes the objects whose release was deferred (textures). Empty: the textures' own.
    std::function<void()> deleteAllDeferred;
    // Empty: the particle layer's (AppParticles.h).
    std::function<void()> destroyParticleManager;
    std::function<void()> deleteParticleDevice;
    // The profiler's timing samples and the profiler itself. Empty: the engine's profiler.
    std::function<void()> releaseProfiler;
};

AppSeams& appSeams();
