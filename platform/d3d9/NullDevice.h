#pragma once
// The null device: draws nothing, keeps every state as a real device would,
// writes each call into a readable list and answers capabilities, format
// checks, device creation, loss and presentation from a script. Unit tests
// of the renderer use it, and so can a headless run of the whole game.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/DeviceBase.h"

namespace d3d9 {

// What the null object and its devices answer. Shared: a test may change it
// after the device was made (to lose the device, to make creations fail).
struct NullScript {
    NullScript();

    // By default a plain hardware device: 4096 × 4096 textures, 8 lights, no
    // shaders. With shader versions above 0.0 the device accepts shader byte
    // code (it runs nothing, but the constants can be followed).
    Caps caps;
    std::vector<AdapterIdentifier> adapters;  // by default one, "Null adapter"
    std::vector<uint32_t> multiSampleCounts;  // samples per pixel accepted (besides 0)
    uint32_t multiSampleQualityLevels = 1;
    std::vector<Format> textureFormats;  // accepted by checkDeviceFormat
    bool extended = true;                // what isExtended answers

    // Answers in turn, then Ok once a list is empty.
    std::deque<Result> createDeviceResults;
    std::deque<Result> cooperativeLevels;
    std::deque<Result> presentResults;
    std::deque<Result> resetResults;
    // The next this-many resource creations answer OutOfVideoMemory.
    uint32_t failingCreations = 0;
    // Back-buffer size of a device whose parameters ask for 0 × 0.
    uint32_t windowWidth = 1280, windowHeight = 720;
};

// One draw as the device saw it.
struct NullDraw {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    bool indexed = false;
    bool userMemory = false;
    uint32_t fvf = 0;
    uint32_t stride = 0;
    // The vertices the draw reads (from vertex 0 of the source up to the last
    // one used) and the indices, widened to 32 bits.
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    int32_t baseVertex = 0;
    Matrix world, view, projection;
    BaseTexture* textures[2] = {};
    Surface* renderTarget = nullptr;
};

class NullDevice final : public DeviceBase {
public:
    NullDevice(std::shared_ptr<NullScript> script, const PresentParameters& params);

    // The calls made so far, one line each, such as
    // "setRenderState AlphaBlendEnable 1" or "drawIndexedPrimitiveUP TriangleList 2".
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<NullDraw>& draws() const { return draws_; }
    void clearCalls() {
        calls_.clear();
        draws_.clear();
    }
    bool inScene() const { return inScene_; }
    const PresentParameters& presentParameters() const { return params_; }
    uint32_t presentCount() const { return presents_; }

    Result testCooperativeLevel() override;
    Result reset(PresentParameters& params) override;
    Result beginScene() override;
    Result endScene() override;
    Result present() override;
    Result clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
    // Every pixel has the colour of the last target clear.
    Result readRenderTarget(const Rect& rect, uint32_t* argb) override;

    Result setRenderState(RenderState state, uint32_t value) override;
    Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    Result setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result setTransform(TransformState state, const Matrix& m) override;
    Result multiplyTransform(TransformState state, const Matrix& m) override;
    Result setLight(uint32_t index, const Light& light) override;
    Result lightEnable(uint32_t index, bool enable) override;
    Result setMaterial(const Material& material) override;
    Result setViewport(const Viewport& viewport) override;
    Result setFVF(uint32_t fvf) override;
    Result setTexture(uint32_t stage, BaseTexture* texture) override;
    Result setVertexShader(VertexShader* shader) override;
    Result setPixelShader(PixelShader* shader) override;
    Result createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) override;
    Result createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) override;
    Result setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result setRenderTarget(uint32_t index, Surface* surface) override;
    Result setDepthStencilSurface(Surface* surface) override;
    Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destinationRect,
                       uint32_t filter) override;
    Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result setIndices(IndexBuffer* buffer) override;

    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>* out) override;
    Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<IndexBuffer>* out) override;
    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>* out) override;
    Result createVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                               Format format, Pool pool, std::unique_ptr<VolumeTexture>* out) override;
    Result createCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<CubeTexture>* out) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     uint32_t multiSampleQuality, bool discard, std::unique_ptr<Surface>* out) override;

    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override;
    Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    Result drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, Format indexFormat, const void* vertices,
                                  uint32_t stride) override;

private:
    void record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Result note(Result r, const char* what);
    bool takeCreationFailure();
    bool acceptsShaders() const { return caps_.vertexShaderMajor > 0 || caps_.pixelShaderMajor > 0; }
    // The checks every texture creation shares; `what` names the call.
    Result checkTexture(uint32_t usage, Format format, Pool pool, const char* what);
    NullDraw newDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride) const;

    std::shared_ptr<NullScript> script_;
    PresentParameters params_;
    std::vector<std::string> calls_;
    std::vector<NullDraw> draws_;
    uint32_t presents_ = 0;
    uint32_t lastClearColor_ = 0;
    VertexShader* vertexShader_ = nullptr;
    PixelShader* pixelShader_ = nullptr;
};

class NullDirect3D final : public Direct3D {
public:
    explicit NullDirect3D(std::shared_ptr<NullScript> script = std::make_shared<NullScript>());

    NullScript& script() { return *script_; }
    // "createDevice adapter=0 type=1 flags=0x46" and the like.
    const std::vector<std::string>& calls() const { return calls_; }

    bool isExtended() const override { return script_->extended; }
    uint32_t getAdapterCount() const override;
    Result getAdapterIdentifier(uint32_t adapter, AdapterIdentifier* out) const override;
    Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) override;
    Result checkDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat, bool windowed,
                                      uint32_t samples, uint32_t* qualityLevels) override;
    Result checkDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                             ResourceType resourceType, Format format) override;
    Result createDevice(uint32_t adapter, DeviceType type, SDL_Window* focusWindow, uint32_t behaviorFlags,
                        PresentParameters& params, std::unique_ptr<Device>* out) override;

private:
    std::shared_ptr<NullScript> script_;
    std::vector<std::string> calls_;
};

}  // namespace d3d9
