/*
 * Puts a scene manager behind the renderer interface: the Direct3D object comes first, then the
 * device, and after that the manager is the current renderer and draws frames until the host is
 * destroyed.
 */
#include "kiln/src/render/DirectX9SceneManagerHost.h"

#include "kiln/src/app/Log.h"
#include "platform/d3d9/GlDevice.h"

namespace kiln {

SceneManagerHost::SceneManagerHost(DeviceWindow& window, SceneManagerPlatform platform, bool openGlWindow)
    : manager_(&window, std::move(platform)), openGlWindow_(openGlWindow) {}

SceneManagerHost::~SceneManagerHost() {
    // Another renderer may have become current since, and it stays. Clearing comes before the
    // release, so a lookup does not find a manager whose device is gone.
    if (currentRenderer() == &manager_) setCurrentRenderer(nullptr);
    manager_.releaseDevice();
}

void SceneManagerHost::renderFrame() {
    const bool shown = manager_.renderFrame();
    if (!shown && !framesLost_)
        KILN_WARNING("SceneManagerHost::renderFrame() The device shows no frames; trying again each frame");
    if (shown && framesLost_) KILN_WARNING("SceneManagerHost::renderFrame() The device shows frames again");
    framesLost_ = !shown;
}

bool SceneManagerHost::createDirect3D() {
    // The window made next must carry the GL context the device asks for.
    if (openGlWindow_) d3d9::prepareGlWindowAttributes();
    return manager_.createDirect3D();
}

bool SceneManagerHost::onApplicationInit() {
    // A failed start leaves the current renderer unchanged.
    if (!manager_.onApplicationInit()) return false;
    setCurrentRenderer(&manager_);
    return true;
}

std::unique_ptr<IRendererHost> makeSceneManagerHost(DeviceWindow& window) {
    return std::make_unique<SceneManagerHost>(window, SceneManagerPlatform{}, true);
}

}  // namespace kiln
