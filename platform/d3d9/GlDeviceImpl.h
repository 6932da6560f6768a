#pragma once
// The GL device object (see GlDevice.h for what it converts and how it finds
// its context). Its work is spread over four files: GlDevice.cpp (context,
// targets, clears, resources, fixed GL state), GlDeviceDraw.cpp (uniforms,
// vertex attributes and streamed data), GlDeviceBatch.cpp (the draws, held
// back in batches that go to GL as one draw) and
// GlPipelineState.cpp (the states translated into the program variant and
// the GL state, without a context).

#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/GlFunctions.h"
#include "platform/d3d9/GlProgram.h"
#include "platform/d3d9/GlResources.h"
#include "platform/d3d9/ShaderTranslate.h"
#include "platform/d3d9/VertexLayout.h"

namespace d3d9 {

// Draws held back to reach GL as one: consecutive draws of one list kind
// (points, lines or triangles) made with every state and binding the same,
// from user memory (copied at the call) or from one vertex buffer. Indexed
// draws keep their indices rebased onto the batch's vertices; a batch of one
// draw goes to GL as it was asked for.
struct DrawBatch {
    enum class Source : uint8_t { kNone, kUser, kBuffer };
    Source source = Source::kNone;
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t stride = 0;
    bool indexed = false;
    uint32_t draws = 0;
    VertexLayout layout;
    // User memory: the vertices of every draw, one after another.
    std::vector<uint8_t> vertices;
    uint32_t vertexCount = 0;
    // A vertex buffer (and the offset it is read from); without indices the
    // draws cover one run of vertices [first, first + count).
    GLuint buffer = 0;
    uint32_t bufferOffset = 0;
    uint32_t first = 0, count = 0;
    // The first indexed buffer draw as it was asked for, until a second joins
    // (the index buffer's bytes, GL name and index size: it may be going
    // when the batch is sent).
    const uint8_t* firstIndices = nullptr;
    GLuint indexBuffer = 0;
    bool wideIndices = false;
    int32_t baseVertex = 0;
    uint32_t startIndex = 0;
    // Indices into the batch's vertices (user memory) or the buffer's
    // vertices from the offset, and the largest of them.
    std::vector<uint32_t> indices;
    uint32_t maxIndex = 0;
    // Draws from user memory that may differ in their world matrix: the
    // world-view-projection of each distinct one in turn (16 floats each, the
    // first that of the first draw), and, once there are two, each vertex's
    // matrix number and the program variant that reads it.
    bool matrixJoins = false;
    std::vector<float> matrices;
    std::vector<uint8_t> matrixIndices;
    GlProgram* matrixProgram = nullptr;
    // Texture changes held back while the batch waits (see setTexture): the
    // textures its draws were made with.
    bool texturesHeld = false;
    std::array<BaseTexture*, kMaxTextureStages> textures{};
};

// A shader this device made: its compiled GL shader and what its
// translation found (GlDeviceShaders.cpp). A pixel shader's `id` has every
// variant part compiled in; `variants` holds each variant compiled so far
// (the last is `id`).
struct GlShaderObject {
    ShaderKind kind = ShaderKind::Vertex;
    GLuint id = 0;
    GlslShader info;
    GLuint variants[kPixelVariantCount] = {};
};

// A vertex and a pixel shader linked into one GL program, with the uniform
// locations the draws feed. A pair that did not link keeps id 0 (reported
// once, its draws skipped).
struct GlShaderProgram {
    GLuint id = 0;
    // A run of constant registers and the location of its first slot.
    struct Constants {
        GLint location = -1;
        uint32_t first = 0, count = 0;
    };
    std::vector<Constants> vertexConstants, pixelConstants;
    uint64_t vertexConstantsSent = 0, pixelConstantsSent = 0;  // versions; 0: never sent
    uint32_t samplerStages = 0;                                // bit per stage a sampler reads
    // The inputs of the vertex shader: attribute location, usage and index.
    struct Input {
        GLuint location = 0;
        uint32_t usage = 0, index = 0;
    };
    std::vector<Input> inputs;
    GLint clipAdjust = -1, fogByW = -1, alphaFunc = -1, alphaRef = -1, fogMode = -1, fogColor = -1, fogParams = -1;
    int fogByWSent = -1, alphaFuncSent = -1, fogModeSent = -1;
    uint64_t versions[kGroupCount] = {};
};

// A buffer written front to back, draw after draw, and orphaned when full, so
// that no write waits for the draws that read earlier parts.
struct StreamBuffer {
    GLuint id = 0;
    size_t size = 0;
    size_t offset = 0;
};

class GlDevice final : public DeviceBase {
public:
    GlDevice(const Caps& caps, bool extended) : DeviceBase(caps, extended) {}
    ~GlDevice() override;

    Result init(SDL_Window* window, bool ownsWindow, PresentParameters& params);

    // After a failed reset the device stays lost until a reset succeeds.
    Result testCooperativeLevel() override { return resetPending_ ? Result::DeviceNotReset : Result::Ok; }
    Result reset(PresentParameters& params) override;
    Result present() override;
    Result clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
    Result readRenderTarget(const Rect& rect, uint32_t* argb) override;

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
    Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destinationRect,
                       uint32_t filter) override;

    // A new world matrix leaves a batch whose draws carry their own held back.
    Result setTransform(TransformState state, const Matrix& m) override;
    // A texture change leaves the batch held back until the next draw, which
    // joins it when the textures are those of the batch again.
    Result setTexture(uint32_t stage, BaseTexture* texture) override;
    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override;
    Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    Result drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, Format indexFormat, const void* vertices,
                                  uint32_t stride) override;

    // Shader byte code runs translated to GLSL (GlDeviceShaders.cpp).
    Result createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) override;
    Result createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) override;
    Result setVertexShader(VertexShader* shader) override;
    Result setPixelShader(PixelShader* shader) override;
    Result setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;

    void forget(const void* resource) override;
    void flushDraws() override;

private:
    void targetChanged() override;
    // Binds the framebuffer of the current render target (and depth buffer)
    // and takes its size and orientation.
    void bindTarget();
    // Attaches a level surface's texture as colour attachment 0 of the bound
    // framebuffer `target` (GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER or GL_FRAMEBUFFER).
    void attachColor(GLenum target, const Surface* surface);
    // The checks of a texture creation shared by the three kinds.
    Result checkTexture(uint32_t usage, Format format, Pool pool, GlTexelFormat* texel) const;
    Result prepareDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout);
    void applyRaster();
    void applyViewport();
    void applySamplers();
    void updateUniformData();
    // The world-view-projection (and the matrices lighting needs) from the transforms.
    void updateTransforms();
    void sendUniforms(GlProgram& p);
    ProgramKey makeKey(const VertexLayout& layout) const;
    void setupAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout);
    // Binds the texture (the white one for none) to the stage's unit, unless it is bound already.
    void bindStageTexture(uint32_t stage, BaseTexture* texture);

    // The draw path of shader programs (GlDeviceShaders.cpp): the program of
    // the current pair, its textures, uniforms and vertex inputs.
    Result createShader(ShaderKind kind, const uint32_t* byteCode, size_t words, GlShaderObject* out);
    // createShader, then a `Made` (the device's own `Interface`) handed out
    // and its GL object kept under it.
    template <typename Made, typename Interface>
    Result makeShader(ShaderKind kind, const uint32_t* byteCode, size_t words, std::unique_ptr<Interface>* out);
    Result prepareShaderDraw(const VertexLayout& layout);
    GlShaderProgram& linkedProgram(uint32_t variant);
    // A pixel shader's `variant`, compiled on first use (the whole shader
    // when that variant does not compile).
    GLuint pixelShaderVariant(GlShaderObject& shader, uint32_t variant);
    // Compiles GLSL `source`; 0 (logged) when it does not compile.
    GLuint compileShader(ShaderKind kind, const std::string& source);
    void deleteShader(const GlShaderObject& shader);
    void sendShaderUniforms(GlShaderProgram& p);
    void setupShaderAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout);
    // Turns off the attribute arrays only shader programs use.
    void disableShaderAttributes();
    // Drops a shader that goes, with the programs it is linked into.
    bool forgetShader(const void* shader);
    void deleteShaderObjects();
    size_t stream(StreamBuffer& s, const void* data, size_t bytes, size_t align);
    // Whether a draw can join the held-back batch, or else starts a new one
    // (sending the batch first and the draw's states after it).
    bool joins(DrawBatch::Source source, PrimitiveType type, uint32_t stride, bool indexed) const;
    // Ends the hold of texture changes at a draw: when the textures are back
    // to the batch's, the changes leave nothing to apply.
    void settleHeldTextures();
    Result beginBatch(DrawBatch::Source source, PrimitiveType type, uint32_t primitiveCount, uint32_t stride,
                      bool indexed);
    // Takes the current world-view-projection for a draw of `vertexCount`
    // vertices joining the batch; false when the batch has no room for it.
    bool takeDrawMatrix(uint32_t vertexCount);
    // The variant of the batch's program that reads a matrix per vertex, or null.
    GlProgram* matrixProgram();
    // Adds indices rebased by `base` to the batch's index list.
    void appendIndices(const void* indices, bool wide, uint32_t count, int64_t base);
    // The first indexed buffer draw of the batch, as indices of the list.
    void spellOutFirstDraw();
    // Streams the batch's index list and binds it; the offset of its first index.
    size_t streamIndices(GLenum* type);
    void bindElementBuffer(GLuint id);
    void forgetGlState();
    // GL's bottom-up row of the top of a span of rows of the target.
    int glRow(int top, int height) const { return targetFlipped_ ? top : framebufferHeight_ - top - height; }

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    bool resetPending_ = false;  // the last reset failed: present reports a lost device
    SDL_GLContext context_ = nullptr;
    bool ownsContext_ = false;
    GlFunctions gl_;
    // The size of the current render target, and of the window's back buffer.
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    int backBufferWidth_ = 0, backBufferHeight_ = 0;
    // Drawing into a texture: its rows run top-down in GL memory as the
    // engine sees them, so window y is not turned over but clip y is, and
    // with it the winding.
    bool targetFlipped_ = false;
    GLuint targetFbo_ = 0;              // draws into texture levels
    GLuint readFbo_ = 0, drawFbo_ = 0;  // the two ends of a stretchRect
    bool s3tc_ = false;                 // the context samples S3TC blocks
    bool warnedIncomplete_ = false;
    int depthBits_ = 24;
    float maxAnisotropy_ = 1.0f;

    GLuint vao_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint samplers_[kMaxTextureStages] = {};
    StreamBuffer vertexStream_, indexStream_, matrixStream_;
    DrawBatch batch_;
    std::vector<uint16_t> narrowIndices_;  // the batch's indices when they fit 16 bits

    std::unordered_map<ProgramKey, GlProgram, ProgramKeyHash> programs_;
    ProgramKey key_;
    GlProgram* program_ = nullptr;
    bool programFailed_ = false;

    // Shaders by their handle (the VertexShader or PixelShader pointer), the
    // programs of each pair, and the pair the draws use.
    std::unordered_map<const void*, GlShaderObject> shaders_;
    // By vertex shader, pixel shader and pixel variant (PixelVariant).
    std::map<std::tuple<const void*, const void*, uint32_t>, GlShaderProgram> shaderPrograms_;
    const VertexShader* vertexShader_ = nullptr;
    const PixelShader* pixelShader_ = nullptr;
    GlShaderProgram* shaderProgram_ = nullptr;  // current in GL while shaderDraw_
    bool shaderDraw_ = false;                   // the last draw went through a shader program
    bool skipDraw_ = false;                     // the draw being made is skipped (reported once)
    bool warnedHalfShader_ = false;
    uint64_t vertexConstantsVersion_ = 1, pixelConstantsVersion_ = 1;
    // Fog and alpha test as the states ask for them, for the shader wrapper.
    int shaderFogMode_ = 0, shaderFogByW_ = 0, shaderAlphaFunc_ = 8;
    uint32_t shaderAttributeMask_ = 0;  // attribute arrays enabled for a shader program
    bool shaderAttributesValid_ = false;
    struct ShaderAttributeSetup {
        GLuint buffer = 0, program = 0;
        size_t base = 0;
        uint32_t stride = 0, fvf = 0;
        bool operator==(const ShaderAttributeSetup&) const = default;
    } shaderAttributes_;

    // Uniform data and its versions (a program holding an older version of a
    // group gets the group again before it draws).
    uint64_t versions_[kGroupCount] = {};
    uint64_t nextVersion_ = 1;
    float worldViewProj_[16] = {}, worldView_[16] = {}, normalMatrix_[9] = {};
    float clipAdjust_[4] = {};
    float materialDiffuse_[4] = {}, materialAmbient_[4] = {}, materialSpecular_[4] = {}, materialEmissive_[4] = {};
    float materialPower_ = 0, ambient_[4] = {};
    struct PackedLights {
        float position[kMaxLights][4], direction[kMaxLights][4], diffuse[kMaxLights][4], specular[kMaxLights][4],
            ambient[kMaxLights][4], attenuation[kMaxLights][4], cone[kMaxLights][4];
    } lightData_ = {};
    uint32_t lightCount_ = 0;
    float fogColor_[4] = {}, fogParams_[4] = {}, textureFactor_[4] = {}, alphaRef_ = 0;

    // What GL holds now.
    GLuint boundTextures_[kMaxTextureStages] = {};
    GLenum boundTargets_[kMaxTextureStages] = {};
    GLuint boundElementBuffer_ = 0;
    struct AttributeSetup {
        GLuint buffer = 0;
        size_t base = 0;
        uint32_t stride = 0, fvf = 0;
        uint8_t texSet[kShaderStages] = {}, texFloats[kShaderStages] = {};
        bool normal = false, diffuse = false;
        bool operator==(const AttributeSetup&) const = default;
    } attributes_;
    bool attributesValid_ = false;
    bool warnedTransformed_ = false;
};

}  // namespace d3d9
