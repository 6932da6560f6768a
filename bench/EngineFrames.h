#pragma once
// The engine's frame loop for the drawing benchmarks: the device manager on
// a window of a display mode it keeps, cleared to black, with the working
// folder's (build/run) resource lists loaded and the render, graphics and
// render-target hooks up; each frame hands the renderer to the benchmark.

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/render/TextureRenderTargets.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tools/buildpaths/BuildPaths.h"

namespace bench {

// Runs frames on a width x height window with `lists` loaded, calling
// `frame` with the renderer and the frame's index (from 0) until it answers
// false; then the engine lets go of everything. False when no window or
// device could be made or a list did not load.
inline bool runEngineFrames(int width, int height, const std::vector<std::string>& lists,
                            const std::function<bool(kiln::Renderer&, int)>& frame) {
    if (chdir(buildpaths::runDir().c_str()) != 0) return false;
    setenv("G4_HEADLESS", "1", 1);
    kiln::ResourceManager::release();
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();
    kiln::installSceneManagerTextureHooks();
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    resources.setInt("fontHD", 1);  // the high-definition fonts, as the benchmarks' windows take
    bool loaded = true;
    for (const std::string& list : lists) {
        std::string errors;
        loaded &= resources.loadListFile(list, 0, 0, errors, true);
    }
    kiln::DeviceManager& dm = kiln::DeviceManager::getInstance();
    kiln::DeviceManagerHooks hooks;
    hooks.displayModes = [width, height] { return std::vector<win32::DisplayMode>{{width, height}}; };
    dm.setHooks(hooks);
    dm.setWindowSize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    dm.registerListener(kiln::PlainListenerFn([&dm] { dm.getRenderer()->setClearColor(0xFF000000); }),
                        kiln::kAppInitEvent, false);
    int frames = 0;
    dm.registerListener(kiln::PlainListenerFn([&] {
                            if (!loaded || !frame(*dm.getRenderer(), frames++)) dm.quit();
                        }),
                        kiln::kFrameEvent, false);
    const bool started = dm.Init();
    kiln::clearDrawQueue();
    kiln::ResourceManager::release();
    kiln::deleteAllDeferred();
    kiln::removeSceneManagerTextureHooks();
    kiln::removeGraphicsResourceHooks();
    kiln::removeRenderResourceHooks();
    kiln::DeviceManager::release();
    return started && loaded && frames > 0;
}

}  // namespace bench
