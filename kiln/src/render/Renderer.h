#pragma once
// The engine's only door to the graphics device. Drawables, the screen
// manager and the frame listeners talk to it; they touch the device only
// through the handle it hands out.
//
// This base keeps what every renderer shares (render kind, device manager,
// current camera and lights, the technique stack, the clear colour, the 2D
// flag) and implements the operations on them. Everything that needs the
// device is pure virtual: the Direct3D 9 scene manager implements it on the
// d3d9 device layer, with RenderStates for the state vocabulary.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Geometry.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/Matrix4.h"
#include "platform/d3d9/Device.h"

namespace kiln {

class Camera;
class DeviceWindow;
class Lights;
class RenderTechnique;
class ShaderProgram;
class Texture;

// Render kinds: 2 Direct3D 9; 1 a kind for which the factories return nothing.
enum RenderKind : int32_t { kRenderKindNone = 1, kRenderKindDirect3D9 = 2 };

// The four numbers getViewport answers, in its order.
struct ViewportSize {
    int32_t height = 0, x = 0, y = 0, width = 0;
};

class Renderer {
public:
    Renderer(DeviceWindow* window, int32_t renderKind);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- device, frame and targets ----------------------------------------------
    // The device (null before onApplicationInit).
    virtual d3d9::Device* getDevice() = 0;
    // Same as prepareFrame.
    virtual void clear() = 0;
    // setupCamera with the current camera, setupLights with the current lights, clearBuffers.
    virtual void prepareFrame() = 0;
    // Colour to the clear colour, then depth to 1.0.
    virtual void clearBuffers() = 0;
    // Depth to 1.0 only.
    virtual void clearDepth() = 0;
    // Centred 2D projection.
    virtual void setOrtho(int width, int height, float nearZ, float farZ) = 0;
    // Pixel-space 2D projection, y downward.
    virtual void setOrthoScaled(int width, int height, float nearZ, float farZ, float scale) = 0;
    // setupCamera with the current camera.
    virtual void applyCamera() = 0;
    virtual void present() = 0;
    virtual void setRenderTarget(Texture* texture) = 0;
    virtual void resetRenderTarget() = 0;
    virtual void copyBackBuffer(Texture* texture) = 0;
    // The reverse of copyBackBuffer: the render-target texture's picture over
    // the current target. False when it could not be copied.
    virtual bool restoreBackBuffer(Texture* texture) = 0;
    [[nodiscard]] virtual bool onApplicationInit() = 0;
    virtual void releaseDevice() = 0;
    [[nodiscard]] virtual bool renderFrame() = 0;
    [[nodiscard]] virtual bool createDirect3D() = 0;
    virtual void resetDevice() = 0;
    virtual bool canAutoGenerateMipmaps() = 0;
    virtual bool isDeviceEx() = 0;
    virtual bool areShadersEnabled() = 0;
    virtual bool isPow2Only() = 0;
    virtual void getMaxTextureSize(int* width, int* height) = 0;
    virtual ViewportSize getViewport() = 0;

    // ---- states -------------------------------------------------------------------
    // Fog colour, linear table mode, start, end; does not switch fog on.
    virtual void setLinearFog(float start, float end, uint32_t color) = 0;
    // Types 10 to 27 (RenderStates); others are ignored.
    virtual void setState(int type, int value) = 0;
    // Stored value of types 10 to 15.
    virtual int getState(int type) = 0;
    // 0 wrap, 1 clamp, on all three coordinates; other modes: nothing.
    virtual void setTextureAddressMode(int stage, int mode) = 0;
    // Packed 0xAABBGGRR colours.
    virtual void setMaterialColors(uint32_t ambient, uint32_t diffuse, uint32_t specular, uint32_t emissive,
                                   float power) = 0;
    // setMaterialColors with the colour four times and power 0.
    virtual void setMaterialColor(uint32_t color);

    // ---- matrices -----------------------------------------------------------------
    virtual void getTransform(int kind, Matrix4* out) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void rotate(float degrees, float x, float y, float z) = 0;
    virtual void loadIdentity() = 0;
    virtual void scale(float x, float y, float z) = 0;
    virtual void SetMatrix(int kind, const Matrix4* matrix) = 0;
    virtual void MultiplyMatrix(int kind, const Matrix4* matrix) = 0;
    virtual void setupLights(Lights* lights) = 0;
    virtual void setupCamera(Camera* camera) = 0;

    // ---- buffers and draws ----------------------------------------------------------
    [[nodiscard]] virtual bool createVertexBuffer(uint32_t length, uint32_t usage, uint32_t vertexFormat, int pool,
                                                  std::unique_ptr<d3d9::VertexBuffer>* out) = 0;
    [[nodiscard]] virtual bool createIndexBuffer(uint32_t length, uint32_t usage, int indexFormat, int pool,
                                                 std::unique_ptr<d3d9::IndexBuffer>* out) = 0;
    // World point to window coordinates.
    virtual Vector3 projectPoint(const Vector3& point) = 0;
    virtual void drawBillboard(const Vector3& centre, const Matrix4* orientation, float size) = 0;
    virtual void drawQuad(float halfWidth, float halfHeight) = 0;
    virtual void drawBox(float halfX, float halfY, float halfZ, Texture* cubeTexture) = 0;
    // Kind 1 line list, 2 triangle list; other kinds draw nothing. Goes
    // through the top technique; nothing happens while the stack is empty.
    virtual void drawUserPrimitives(const Matrix4* world, const DrawAttributes* attributes, const Material* material,
                                    int kind, const void* vertices, int stride, int vertexCount, const void* indices,
                                    bool indices32, int indexCount) = 0;
    virtual void drawGeometry(const Matrix4* world, const DrawAttributes* attributes, const Material* material,
                              Geometry* geometry, int kind) = 0;

    // ---- machine tests ----------------------------------------------------------------
    virtual float gpuTest(const std::function<void(float x, float y)>& drawObject) = 0;
    virtual float cpuTest() = 0;
    virtual float ramTest() = 0;

    // ---- factories (for the render kind) ---------------------------------------------
    // Direct3D 9: a new, empty DirectXGeometry; kind 1: null; other kinds log
    // an error and answer null.
    std::unique_ptr<Geometry> createGeometry();
    // A new, empty shader program for the render kind, owned by the caller;
    // null when the kind has none.
    ShaderProgram* createShaderProgram();

    // ---- shared state (implemented here) ----------------------------------------------
    virtual bool isOrtho() { return ortho_; }
    virtual void setClearColor(uint32_t argb) { clearColor_ = argb; }
    // Stored; applied by prepareFrame and applyCamera.
    virtual void setCamera(Camera* camera) { camera_ = camera; }
    // Stored; applied by prepareFrame.
    virtual void setLights(Lights* lights) { lights_ = lights; }
    // Empties the stack, then pushes.
    virtual void setTechnique(RenderTechnique* technique);
    virtual void pushTechnique(RenderTechnique* technique);
    // Removes the top; nothing on an empty stack.
    virtual void popTechnique();

    int32_t getRenderKind() const { return renderKind_; }
    // The window drawn on (the device manager); null in tests without one.
    DeviceWindow* getDeviceWindow() const { return window_; }
    Camera* getCamera() const { return camera_; }
    Lights* getLights() const { return lights_; }
    uint32_t getClearColor() const { return clearColor_; }
    // The top of the technique stack, or null.
    RenderTechnique* getTechnique() const { return techniques_.empty() ? nullptr : techniques_.back(); }
    size_t techniqueDepth() const { return techniques_.size(); }

protected:
    void setOrthoFlag(bool ortho) { ortho_ = ortho; }

private:
    int32_t renderKind_;
    DeviceWindow* window_;
    Camera* camera_ = nullptr;
    Lights* lights_ = nullptr;
    std::vector<RenderTechnique*> techniques_;
    uint32_t clearColor_ = 0;
    bool ortho_ = false;
};

// The renderer drawables reach (the device manager installs its own at
// start-up and removes it at shutdown); null when none is installed.
Renderer* currentRenderer();
void setCurrentRenderer(Renderer* renderer);

}  // namespace kiln
