#pragma once
// The scene manager as the device manager's renderer: DeviceManager::Init
// makes it (makeSceneManagerHost), creates the Direct3D object before the
// window and the device on the window, and runs the scene manager's frame
// each turn of the main loop.

#include <memory>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/render/DirectX9SceneManager.h"

namespace kiln {

class SceneManagerHost final : public IRendererHost {
public:
    // openGlWindow: the device draws on the window through OpenGL (the GL
    // device), so the window is made for an OpenGL context.
    SceneManagerHost(DeviceWindow& window, SceneManagerPlatform platform, bool openGlWindow);
    // Releases the device while the window still exists.
    ~SceneManagerHost() override;

    [[nodiscard]] bool createDirect3D() override;
    // Creates the device; on success the scene manager becomes the current renderer.
    [[nodiscard]] bool onApplicationInit() override;
    // A frame the device cannot show (lost, no device) is tried again next
    // turn; the log says so once for each run of such frames.
    void renderFrame() override;
    void resetDevice() override { manager_.resetDevice(); }
    bool isDeviceEx() const override { return manager_.hasExtendedObject(); }
    bool needsOpenGLWindow() const override { return openGlWindow_; }
    Renderer* getRenderer() override { return &manager_; }
    DirectX9SceneManager& sceneManager() { return manager_; }

private:
    DirectX9SceneManager manager_;
    bool openGlWindow_;
    bool framesLost_ = false;
};

// The renderer of the game: the scene manager on the GL device.
std::unique_ptr<IRendererHost> makeSceneManagerHost(DeviceWindow& window);

}  // namespace kiln
