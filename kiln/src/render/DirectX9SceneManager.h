#pragma once
// The renderer on the Direct3D 9-shaped device layer: the device's life
// (creation with its capabilities and log lines, frames, the lost-device
// wait, reset, render-target switching), the world matrix stack and the
// projections, buffers under the pool rule, the draws, and the machine
// tests that feed the feature table.
//
// In the game the device is the GL device; unit tests and headless runs give
// it the null device through SceneManagerPlatform.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"
#include "platform/d3d9/Device.h"
#include "platform/win32/Window.h"

namespace kiln {

// What the scene manager takes from the machine. Empty members: the
// platform's own.
struct SceneManagerPlatform {
    // Makes the Direct3D object of one kind: the extended one first, then the
    // plain one; null when that kind cannot be made. Empty: the GL layer.
    std::function<std::unique_ptr<d3d9::Direct3D>(bool extended)> createDirect3D;
    std::function<int()> processorCount;
    std::function<void(uint32_t ms)> sleepMs;
    // Hands every waiting window message to the device manager's window
    // procedure (done while the device is lost).
    std::function<void()> drainMessages;
};

class DirectX9SceneManager final : public Renderer {
public:
    // Turns of the lost-device wait (500 ms each) before the frame gives the
    // main loop back its turn; the next frame waits again.
    static constexpr int kLostDeviceWaits = 20;

    explicit DirectX9SceneManager(DeviceWindow* window, SceneManagerPlatform platform = {});
    ~DirectX9SceneManager() override;

    // ---- device, frame and reset ------------------------------------------------
    d3d9::Device* getDevice() override { return device_.get(); }
    [[nodiscard]] bool createDirect3D() override;
    [[nodiscard]] bool onApplicationInit() override;
    [[nodiscard]] bool renderFrame() override;
    void resetDevice() override;
    void releaseDevice() override;
    void prepareFrame() override;
    void clear() override { prepareFrame(); }
    void clearBuffers() override;
    void clearDepth() override;
    void present() override;
    void setRenderTarget(Texture* texture) override;
    void resetRenderTarget() override;
    void copyBackBuffer(Texture* texture) override;
    bool restoreBackBuffer(Texture* texture) override;
    // Sizes and places the window for the current mode: fullscreen covers
    // the display; a window is centred on the desktop (its top at 32 when it
    // would start above the screen).
    void placeWindow(win32::WindowHandle window, int width, int height);

    bool canAutoGenerateMipmaps() override { return autoMipmaps_; }
    bool isDeviceEx() override { return hasExtendedObject(); }
    bool hasExtendedObject() const { return extended_ != nullptr; }
    bool areShadersEnabled() override { return shadersEnabled_; }
    bool isPow2Only() override { return pow2Only_; }
    void getMaxTextureSize(int* width, int* height) override;
    ViewportSize getViewport() override;

    // ---- states -------------------------------------------------------------------
    void setLinearFog(float start, float end, uint32_t color) override { states_.setLinearFog(start, end, color); }
    void setState(int type, int value) override { states_.setState(type, value); }
    int getState(int type) override { return states_.getState(type); }
    void setTextureAddressMode(int stage, int mode) override { states_.setTextureAddressMode(stage, mode); }
    void setMaterialColors(uint32_t ambient, uint32_t diffuse, uint32_t specular, uint32_t emissive,
                           float power) override {
        states_.setMaterialColors(ambient, diffuse, specular, emissive, power);
    }

    // ---- matrices -----------------------------------------------------------------
    void getTransform(int kind, Matrix4* out) override;
    void pushMatrix() override;
    void popMatrix() override;
    void translate(float x, float y, float z) override;
    void rotate(float degrees, float x, float y, float z) override;
    void loadIdentity() override;
    void scale(float x, float y, float z) override;
    void SetMatrix(int kind, const Matrix4* matrix) override;
    void MultiplyMatrix(int kind, const Matrix4* matrix) override;
    void setOrtho(int width, int height, float nearZ, float farZ) override;
    void setOrthoScaled(int width, int height, float nearZ, float farZ, float scale) override;
    void setupCamera(Camera* camera) override;
    void applyCamera() override { setupCamera(getCamera()); }
    void setupLights(Lights* lights) override;

    // ---- buffers and draws ----------------------------------------------------------
    [[nodiscard]] bool createVertexBuffer(uint32_t length, uint32_t usage, uint32_t vertexFormat, int pool,
                                          std::unique_ptr<d3d9::VertexBuffer>* out) override;
    [[nodiscard]] bool createIndexBuffer(uint32_t length, uint32_t usage, int indexFormat, int pool,
                                         std::unique_ptr<d3d9::IndexBuffer>* out) override;
    Vector3 projectPoint(const Vector3& point) override;
    void drawBillboard(const Vector3& centre, const Matrix4* orientation, float size) override;
    void drawQuad(float halfWidth, float halfHeight) override;
    void drawBox(float halfX, float halfY, float halfZ, Texture* cubeTexture) override;
    void drawUserPrimitives(const Matrix4* world, const DrawAttributes* attributes, const Material* material, int kind,
                            const void* vertices, int stride, int vertexCount, const void* indices, bool indices32,
                            int indexCount) override;
    void drawGeometry(const Matrix4* world, const DrawAttributes* attributes, const Material* material,
                      Geometry* geometry, int kind) override;

    // ---- machine tests ----------------------------------------------------------------
    float gpuTest(const std::function<void(float x, float y)>& drawObject) override;
    float cpuTest() override;
    float ramTest() override;

    // ---- what was chosen at creation ----------------------------------------------------
    const d3d9::PresentParameters& presentParameters() const { return present_; }
    const std::string& adapterDescription() const { return adapterDescription_; }
    uint32_t adapter() const { return adapter_; }
    d3d9::DeviceType deviceType() const { return deviceType_; }
    int maxActiveLights() const { return maxActiveLights_; }
    size_t worldStackDepth() const { return world_.size(); }
    d3d9::Direct3D* getDirect3D() { return d3d_.get(); }

private:
    bool capsAllowShaders() const;
    void updateShaderFlag(bool featureOn);
    void drainMessages();
    // Uploads the top of the world stack (identity when it is empty).
    void uploadWorld();
    Matrix4& worldTop();
    void setFvf(uint32_t fvf);
    void releaseTargetSurfaces();
    [[nodiscard]] bool beginTechniqueDraw(const Matrix4* world, const DrawAttributes* attributes,
                                          const Material* material);

    SceneManagerPlatform platform_;
    std::unique_ptr<d3d9::Direct3D> d3d_;  // answers every query
    d3d9::Direct3D* extended_ = nullptr;   // the same object when it is the extended kind
    int creationAttempt_ = 0;              // the next creation function to try
    std::unique_ptr<d3d9::Device> device_;
    std::deque<Matrix4> world_;  // the top is the back
    RenderStates states_;
    d3d9::PresentParameters present_;
    uint32_t adapter_ = 0;
    d3d9::DeviceType deviceType_ = d3d9::DeviceType::Hardware;
    d3d9::Caps caps_;
    bool shadersEnabled_ = false;
    bool autoMipmaps_ = false;
    bool pow2Only_ = false;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;
    int maxActiveLights_ = 0;
    // Held while drawing goes to a render target.
    std::unique_ptr<RenderSurface> previousTarget_;
    std::unique_ptr<RenderSurface> previousDepth_;
    std::unique_ptr<RenderSurface> targetSurface_;
    std::unique_ptr<RenderSurface> targetDepth_;
    std::string adapterDescription_;
};

}  // namespace kiln
