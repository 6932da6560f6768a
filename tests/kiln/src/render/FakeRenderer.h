/*
 * Stands in for a real renderer by answering device queries with fixed values and appending user
 * draws and material colours to two public vectors. A test runs code against it, then reads those
 * vectors, whose entries stay in call order. The one piece of base state it changes is the ortho
 * flag, which the projection and camera overrides switch on and off.
 */
#pragma once
// A renderer whose device operations do nothing except note the calls the
// tests look at. Tests of the shared base operations and of the free
// helpers that forward to the renderer use it.

#include <vector>

#include "kiln/src/render/Renderer.h"

namespace rendertest {

class FakeRenderer : public kiln::Renderer {
public:
    // The base gets a null first argument; passing another kind lets a test reach code that
    // depends on the renderer kind.
    explicit FakeRenderer(int32_t kind = kiln::kRenderKindDirect3D9) : Renderer(nullptr, kind) {}

    // Pointers are stored as passed, without copying what they point to, so a test may compare
    // addresses at any time but must read through them only while the caller's data is alive.
    struct UserDraw {
        const kiln::Matrix4* world;
        const kiln::DrawAttributes* attributes;
        const kiln::Material* material;
        int kind;
        const void* vertices;
        int stride, vertexCount;
        const void* indices;
        bool indices32;
        int indexCount;
    };
    struct MaterialColors {
        uint32_t ambient, diffuse, specular, emissive;
        float power;
    };
    // Neither list is emptied by clear() or prepareFrame(), so a test that counts calls in stages
    // must clear them itself.
    std::vector<UserDraw> userDraws;
    std::vector<MaterialColors> materialColors;

    d3d9::Device* getDevice() override { return nullptr; }
    void clear() override {}
    void prepareFrame() override {}
    void clearBuffers() override {}
    void clearDepth() override {}
    // The sizes and depths are dropped, but the flag is still set so that base code sees the
    // projection mode change; applyCamera() turns it off again.
    void setOrtho(int, int, float, float) override { setOrthoFlag(true); }
    void setOrthoScaled(int, int, float, float, float) override { setOrthoFlag(true); }
    void applyCamera() override { setOrthoFlag(false); }
    void present() override {}
    void setRenderTarget(kiln::Texture*) override {}
    void resetRenderTarget() override {}
    void copyBackBuffer(kiln::Texture*) override {}
    bool restoreBackBuffer(kiln::Texture*) override { return false; }
    bool onApplicationInit() override { return true; }
    void releaseDevice() override {}
    bool renderFrame() override { return true; }
    bool createDirect3D() override { return true; }
    void resetDevice() override {}
    bool canAutoGenerateMipmaps() override { return false; }
    bool isDeviceEx() override { return false; }
    bool areShadersEnabled() override { return false; }
    bool isPow2Only() override { return false; }
    void getMaxTextureSize(int* w, int* h) override { *w = *h = 4096; }
    kiln::ViewportSize getViewport() override { return {}; }
    void setLinearFog(float, float, uint32_t) override {}
    void setState(int, int) override {}
    // Nothing written by setState() is kept: after setState(5, 1), getState(5) still gives 0.
    int getState(int) override { return 0; }
    void setTextureAddressMode(int, int) override {}
    void setMaterialColors(uint32_t a, uint32_t d, uint32_t s, uint32_t e, float p) override {
        materialColors.push_back({a, d, s, e, p});
    }
    // The output matrix is left untouched, so the caller must initialise it before reading it.
    void getTransform(int, kiln::Matrix4*) override {}
    void pushMatrix() override {}
    void popMatrix() override {}
    void translate(float, float, float) override {}
    void rotate(float, float, float, float) override {}
    void loadIdentity() override {}
    void scale(float, float, float) override {}
    void SetMatrix(int, const kiln::Matrix4*) override {}
    void MultiplyMatrix(int, const kiln::Matrix4*) override {}
    void setupLights(kiln::Lights*) override {}
    void setupCamera(kiln::Camera*) override {}
    // Reports failure and leaves the output pointer as it was.
    bool createVertexBuffer(uint32_t, uint32_t, uint32_t, int, std::unique_ptr<d3d9::VertexBuffer>*) override {
        return false;
    }
    bool createIndexBuffer(uint32_t, uint32_t, int, int, std::unique_ptr<d3d9::IndexBuffer>*) override { return false; }
    kiln::Vector3 projectPoint(const kiln::Vector3& p) override { return p; }
    void drawBillboard(const kiln::Vector3&, const kiln::Matrix4*, float) override {}
    void drawQuad(float, float) override {}
    void drawBox(float, float, float, kiln::Texture*) override {}
    void drawUserPrimitives(const kiln::Matrix4* world, const kiln::DrawAttributes* attributes,
                            const kiln::Material* material, int kind, const void* vertices, int stride, int vertexCount,
                            const void* indices, bool indices32, int indexCount) override {
        // The braces fill UserDraw by position, so its field order must match this list.
        userDraws.push_back(
            {world, attributes, material, kind, vertices, stride, vertexCount, indices, indices32, indexCount});
    }
    void drawGeometry(const kiln::Matrix4*, const kiln::DrawAttributes*, const kiln::Material*, kiln::Geometry*,
                      int) override {}
    // The callback is never invoked.
    float gpuTest(const std::function<void(float, float)>&) override { return 0; }
    float cpuTest() override { return 0; }
    float ramTest() override { return 0; }
};

}  // namespace rendertest
