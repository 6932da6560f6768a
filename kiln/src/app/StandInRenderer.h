#pragma once
// The renderer the device manager makes when the program installs none: an
// OpenGL context on the window, cleared to the clear colour every frame, with
// the frame listeners run between the clear and the buffer swap. Enough to
// show the window and drive the main loop.

#include <cstdint>

#include "kiln/src/app/DeviceHosts.h"
#include "platform/win32/Window.h"

namespace kiln {

class DeviceManager;

class StandInRenderer : public IRendererHost {
public:
    explicit StandInRenderer(DeviceManager& deviceManager);
    ~StandInRenderer() override;

    bool createDirect3D() override { return true; }
    bool onApplicationInit() override;
    void renderFrame() override;
    void resetDevice() override;

    // 0xAARRGGBB.
    void setClearColor(uint32_t argb) { clearColour_ = argb; }
    uint32_t getClearColor() const { return clearColour_; }

private:
    DeviceManager& deviceManager_;
    win32::GLContextHandle context_ = nullptr;
    uint32_t clearColour_ = 0xFF000000u;
};

}  // namespace kiln
