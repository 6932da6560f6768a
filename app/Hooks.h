#pragma once
// Every call a lower layer makes upward, in one place. Each is a small hook
// the program installs at start-up; checkStartupHooks() looks at all of them
// once, before the window opens: a missing one is an error line in the log
// and a failed start (exit code 1), never a silent no-op.
//
// - resourceHooks().textures, .shaders, .techniques (kiln/src/resource/
//   ResourceHooks.h): the resource kinds "texture", "shader" and
//   "render_technique" make render objects, and render sits above resource.
// - resourceHooks().pictures: the kinds "picture" and "texture_atlas" make
//   pictures, and graphics sits above resource.
// - resourceHooks().models, .fonts and .specialObjects: the kinds "vta",
//   "font" and "special_object" make VTA models, fonts and special objects,
//   which live in graphics, above resource.
// - setTextureMemoryProblemHook (kiln/src/render/DirectX9Texture.h): a
//   texture that cannot get memory asks the game to save the profile before
//   it stops, and the profile sits above render.
// - ResourceManager::setDeferredReleaseHook: unloading a texture resource
//   hands its texture to the renderer's deferred release, above resource.
// - sceneManagerHooks().invalidateGraphicObjects (kiln/src/render/
//   DirectX9SceneManagerHooks.h): after a device reset the renderer has every
//   graphic object rebuild its vertices, and graphics sits above render.
// - sceneManagerHooks().reloadScreens: then every stacked screen reloads,
//   and the screens sit above render (installed with the screen manager's
//   hooks, app/AppScreens.h).
// - sceneManagerHooks().renderTargets and .bindTexture: the render-target
//   textures and texture binding the scene manager reaches through the
//   textures work (installed with the scene manager's texture hooks).
// - DeviceManagerHooks::onWindowEvent (kiln/src/app/DeviceManager.h): the
//   window's events (close, focus, lock, mode toggle) go to the program's
//   screens, which sit above the shell.
// - screenRouteHook() (game/ui/ScreenRoutes.h): a screen opens a screen of a
//   library above its own (the round's pause screen the main menu, the
//   results the shop, ...); the program makes every destination
//   (app/AppRoutes.cpp).
// - screenManagerHooks().createCheatScreen (game/ui/ScreenManager.h): F1
//   opens the developer cheat screen, which sits above the screen manager.
// - screenManagerHooks().systemCursor and .saveFullscreen: the screen
//   manager reads the profile's cursor flag and saves the fullscreen flag
//   after a display-mode toggle, and the profile sits above game/ui.
// - loadingScreenHooks().unloadTemple (game/screens/round/LoadingScreen.h):
//   the way back from a round drops the temple scene, which lives in the
//   temple library above the round's.
// - setVTAEmitterDriver (kiln/src/graphics/VTASpecialObject.h): a VTA
//   scene's emitter objects drive emitters of the particle layer, which sits
//   above graphics; without it they draw nothing. Its twin
//   setVTAEmitterLookup (kiln/src/particles/MPLayers.h), with which the
//   particle layer reads an emitter object's settings, is installed by the
//   same call (installVTAEmitters, app/AppParticles.h) and offers no query:
//   the check looks at the driver.
//
// Replaceable by tests, and never empty (their default is the engine
// itself, called directly): the data stores' document provider, locale text
// source and resource int source (game/data/Documents.h, Services.h), and
// the profile's large-memory query (game/data/PlayerProfile.h).
//
// Not looked at here: the content manager's sound hooks, which the sound
// manager installs itself when the device manager makes it (after this
// check); without them every sound is silent and says so in the log.

namespace kiln {
class DeviceManager;
}  // namespace kiln

// True when every hook above is installed; otherwise one error line per
// missing hook and false.
bool checkStartupHooks(const kiln::DeviceManager& device);
