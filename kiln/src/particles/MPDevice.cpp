/*
 * Turns the particles handed over by the particle engine into indexed triangles on a Direct3D 9
 * device. The device object makes the buffers, sets the camera and brackets a pass with beginDraw
 * and endDraw. Inside that bracket an atlas binds itself with beginAtlas, picks its blending with
 * setIntense, then runs beginBatch, addParticle for each particle and flushBatch. Atlases hold no
 * pointer to the device: they reach it through g_wrap, and their drawing calls return early while
 * there is none. The write pointer, quad count and current segment live in one ParticleBatchState,
 * so one atlas's batch must be flushed before another begins.
 */
#include "kiln/src/particles/MPDevice.h"

#include <cmath>
#include <cstring>
#include <string>

#include "kiln/src/app/Log.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"

namespace kiln {

namespace {

MP_Device* g_device = nullptr;
// Same object as g_device when that is an MP_Device_WRAP, kept with its full type so that atlases
// can reach the renderer and the buffers without a cast.
MP_Device_WRAP* g_wrap = nullptr;

using d3d9::RenderState;
using d3d9::SamplerState;
using d3d9::StageState;

}  // namespace

// Shared because the segments belong to the one vertex buffer: a position kept per atlas would let
// two atlases write over each other's vertices.
ParticleBatchState& particleBatchState() {
    static ParticleBatchState state;
    return state;
}

// ---- MP_Device ---------------------------------------------------------------------

MP_Device::MP_Device(int32_t width, int32_t height) : width(width), height(height) {
    // The device constructed last becomes the current one.
    g_device = this;
}

MP_Device::~MP_Device() {
    // An older device destroyed after a newer one took its place must leave the newer one
    // registered.
    if (g_device == this) g_device = nullptr;
}

MP_Device* MP_Device::current() {
    return g_device;
}

// Frees the textures but keeps the atlas objects, whose hasTexture then answers false. Without a
// particle manager there is nothing to do.
void MP_Device::destroy() {
    if (MP_Manager* manager = MP_Manager::current())
        for (int32_t i = 0; i < manager->atlasCount(); ++i) manager->atlas(i)->destroyTexture();
}

void MP_Device::beginDraw() {
    if (isLost()) {
        // A device without buffers draws no particle; create() says so itself.
        static_cast<void>(create());
        setScene3d();
    }
}

// The caller owns the new atlas. A null or empty file gives an atlas without a texture, since
// MP_String turns null into an empty text.
MP_Atlas* MP_Device::newAtlas(int32_t width, int32_t height, const char* file) {
    return new MP_Atlas_WRAP(width, height, file);
}

// ---- MP_Device_WRAP ----------------------------------------------------------------

MP_Device_WRAP::MP_Device_WRAP(Renderer* renderer, int32_t width, int32_t height)
    : MP_Device(width, height), renderer_(renderer), device_(renderer ? renderer->getDevice() : nullptr) {
    // Set in addition to g_device, which the base constructor has already filled.
    g_wrap = this;
}

MP_Device_WRAP::~MP_Device_WRAP() {
    if (g_wrap == this) g_wrap = nullptr;
}

// Answers false just for a missing renderer; buffers that could not be made are logged and still
// answer true. Without a vertex buffer, beginBatch leaves the write pointer null and addParticle
// drops its particles.
bool MP_Device_WRAP::create() {
    // Old buffers go before new ones are made. This also deletes the textures of the atlases the
    // manager holds.
    destroy();
    if (!renderer_) return false;
    // Read again, so that a device the renderer has replaced since construction is picked up.
    device_ = renderer_->getDevice();
    // A buffer that cannot be made stays null, which the check below reports.
    static_cast<void>(renderer_->createVertexBuffer(kParticleVertexBytes, 0, kParticleVertexFormat, 1, &vertices_));
    static_cast<void>(
        renderer_->createIndexBuffer(kParticleIndexBytes, 0, static_cast<int>(d3d9::Format::Index16), 1, &indices_));
    if (!vertices_ || !indices_) {
        KILN_WARNING("MP_Device_WRAP::create() The particle buffers could not be made: no particle is drawn\n");
        return true;
    }
    void* data = nullptr;
    if (indices_->lock(0, 0, &data, 0) == d3d9::Result::Ok && data) {
        auto* out = static_cast<uint16_t*>(data);
        for (uint32_t q = 0; q < kParticleSegmentQuads; ++q) {
            // Four vertices per quad make two triangles, (0, 1, 2) and (3, 0, 2). Quad 1 gets the
            // indices 4, 5, 6, 7, 4, 6. The highest index is 4 * 511 + 3 = 2047, well within 16
            // bits; later segments reuse the same indices through the base vertex in flushBatch.
            const auto v = static_cast<uint16_t>(4 * q);
            const uint16_t quad[6] = {
                v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3),
                v, static_cast<uint16_t>(v + 2)};
            std::memcpy(out + 6 * q, quad, sizeof quad);
        }
        deviceOk(indices_->unlock(), "MP_Device_WRAP unlock");
    }
    // The old write pointer would point into the released buffer, so batching starts afresh at
    // segment 0.
    particleBatchState() = ParticleBatchState();
    return true;
}

void MP_Device_WRAP::destroy() {
    // The base part frees the atlas textures; the buffers belong to this class.
    MP_Device::destroy();
    vertices_.reset();
    indices_.reset();
}

void MP_Device_WRAP::beginDraw() {
    if (!device_) return;
    d3d9::Device& d = *device_;
    // The slot numbers are a contract with endDraw, which writes slot 0 back to AddressU and so on
    // up to slot 13 for CullMode: a change to one list needs the same change in the other. The
    // reading must come before the first set below, and a second beginDraw without an endDraw
    // would save the particle states instead of the caller's.
    saved_[0] = d.getSamplerState(0, SamplerState::AddressU);
    saved_[1] = d.getSamplerState(0, SamplerState::AddressV);
    saved_[2] = d.getTextureStageState(0, StageState::ColorArg1);
    saved_[3] = d.getTextureStageState(0, StageState::ColorArg2);
    saved_[4] = d.getTextureStageState(0, StageState::ColorOp);
    saved_[5] = d.getTextureStageState(0, StageState::AlphaArg1);
    saved_[6] = d.getTextureStageState(0, StageState::AlphaArg2);
    saved_[7] = d.getTextureStageState(0, StageState::AlphaOp);
    saved_[8] = d.getRenderState(RenderState::SrcBlend);
    saved_[9] = d.getRenderState(RenderState::AlphaBlendEnable);
    saved_[10] = d.getRenderState(RenderState::AlphaTestEnable);
    saved_[11] = d.getRenderState(RenderState::Lighting);
    saved_[12] = d.getRenderState(RenderState::ZEnable);
    saved_[13] = d.getRenderState(RenderState::CullMode);

    deviceOk(d.setSamplerState(0, SamplerState::AddressU, d3d9::Address::Clamp), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setSamplerState(0, SamplerState::AddressV, d3d9::Address::Clamp), "MP_Device_WRAP setSamplerState");
    // Colour and alpha are both texture times vertex colour, so a texel alpha of 0.5 under a
    // particle alpha of 0.5 gives 0.25.
    deviceOk(d.setTextureStageState(0, StageState::ColorArg1, d3d9::TextureArg::Texture),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::ColorArg2, d3d9::TextureArg::Diffuse),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::ColorOp, d3d9::TextureOp::Modulate),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaArg1, d3d9::TextureArg::Texture),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaArg2, d3d9::TextureArg::Diffuse),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaOp, d3d9::TextureOp::Modulate),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setRenderState(RenderState::AlphaBlendEnable, 1), "MP_Device_WRAP setRenderState");
    // This is the source half of the blend; the destination half is left to setIntense, which must
    // therefore run before particles are drawn.
    deviceOk(d.setRenderState(RenderState::SrcBlend, d3d9::Blend::SrcAlpha), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::BlendOp, d3d9::BlendOp::Add), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::AlphaTestEnable, 0), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::Lighting, 0), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::ZEnable, d3d9::ZBuffer::False), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::ZWriteEnable, 0), "MP_Device_WRAP setRenderState");
    // Without culling a quad shows whichever way its corners wind, for instance when a particle is
    // mirrored.
    deviceOk(d.setRenderState(RenderState::CullMode, d3d9::Cull::None), "MP_Device_WRAP setRenderState");
}

// Needs a beginDraw before it: until then the saved values are all zero and would be written to
// the device as they are.
void MP_Device_WRAP::endDraw() {
    if (!device_) return;
    d3d9::Device& d = *device_;
    deviceOk(d.setSamplerState(0, SamplerState::AddressU, saved_[0]), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setSamplerState(0, SamplerState::AddressV, saved_[1]), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setTextureStageState(0, StageState::ColorArg1, saved_[2]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::ColorArg2, saved_[3]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::ColorOp, saved_[4]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaArg1, saved_[5]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaArg2, saved_[6]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(0, StageState::AlphaOp, saved_[7]), "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setRenderState(RenderState::SrcBlend, saved_[8]), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::AlphaBlendEnable, saved_[9]), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::AlphaTestEnable, saved_[10]), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::Lighting, saved_[11]), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::ZEnable, saved_[12]), "MP_Device_WRAP setRenderState");
    deviceOk(d.setRenderState(RenderState::CullMode, saved_[13]), "MP_Device_WRAP setRenderState");
    // Textures are not among the saved values, so both stages are left empty and whatever draws
    // next has to bind its own.
    deviceOk(d.setTexture(0, nullptr), "MP_Device_WRAP setTexture");
    deviceOk(d.setTexture(1, nullptr), "MP_Device_WRAP setTexture");
}

bool MP_Device_WRAP::isLost() {
    // Any answer but Ok counts as lost, which includes a device that is back but still waits for
    // its reset. Without a device the answer is false.
    return device_ && device_->testCooperativeLevel() != d3d9::Result::Ok;
}

void MP_Device_WRAP::setScene3d() {
    if (!device_) return;
    d3d9::Viewport vp;
    vp.x = 0;
    vp.y = 0;
    vp.width = static_cast<uint32_t>(width);
    vp.height = static_cast<uint32_t>(height);
    vp.minZ = -1000.0f;
    vp.maxZ = 1000.0f;
    deviceOk(device_->setViewport(vp), "MP_Device_WRAP setViewport");
    deviceOk(device_->setTransform(d3d9::TransformState::World, Matrix4::identity().toDevice()),
             "MP_Device_WRAP setTransform");
    // Left-handed perspective: fov 0.4712389, near 0, far 100.
    const float fov = 0.4712389f, nearZ = 0.0f, farZ = 100.0f;
    // A height of 0 would divide by zero, so the aspect falls back to 1.
    const float aspect = height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // The scale is the cotangent of half the angle: 1 / tan(0.2356) is about 4.165. For a 1024 by
    // 768 window the aspect is 1.333 and xs about 3.124, so that a square stays square on the
    // screen.
    const float ys = 1.0f / std::tan(fov / 2), xs = ys / aspect;
    Matrix4 proj;
    proj.at(0, 0) = xs;
    proj.at(1, 1) = ys;
    // With nearZ at 0 the far distance cancels out: this entry is 100 / 100 = 1 and the one at (3,
    // 2) is 0.
    proj.at(2, 2) = farZ / (farZ - nearZ);
    proj.at(2, 3) = 1.0f;
    proj.at(3, 2) = -nearZ * farZ / (farZ - nearZ);
    deviceOk(device_->setTransform(d3d9::TransformState::Projection, proj.toDevice()), "MP_Device_WRAP setTransform");
    Matrix4 view;
    lookAtLeftHanded({0, 0, -840}, {0, 0, 0}, {0, 1, 0}, view);
    deviceOk(device_->setTransform(d3d9::TransformState::View, view.toDevice()), "MP_Device_WRAP setTransform");
    // The particle engine gets the same view matrix as the device, so both work from one camera.
    Magic_SetViewMatrix(view.m);
}

// ---- MP_Atlas_WRAP -----------------------------------------------------------------

MP_Atlas_WRAP::MP_Atlas_WRAP(int32_t width, int32_t height, const char* file) : MP_Atlas(width, height, file) {
    // The member is tested, not the parameter of the same name, which may be null.
    if (this->file.empty()) return;
    texture_ = loadTexture(std::string("particles/") + this->file.c_str(), true);
    if (!texture_)
        KILN_WARNING(
            "MP_Atlas_WRAP::MP_Atlas_WRAP() The particle atlas 'particles/%s' could not be loaded: its "
            "particles are not drawn\n",
            this->file.c_str());
}

MP_Atlas_WRAP::~MP_Atlas_WRAP() = default;

void MP_Atlas_WRAP::destroyTexture() {
    delete texture_;
    // Cleared so that a second call is harmless, hasTexture answers false and beginAtlas binds no
    // texture.
    texture_ = nullptr;
}

void MP_Atlas_WRAP::clearRect(const MAGIC_CHANGE_ATLAS&) {
    // Static atlases are pictures: nothing is ever cleared in them.
}

void MP_Atlas_WRAP::beginAtlas(MP_Emitter*) {
    if (!g_wrap || !g_wrap->device()) return;
    d3d9::Device& d = *g_wrap->device();
    // Null shaders select the fixed-function pipeline, the one that the vertex format and the
    // texture stage states apply to.
    deviceOk(d.setVertexShader(nullptr), "MP_Device_WRAP setVertexShader");
    deviceOk(d.setPixelShader(nullptr), "MP_Device_WRAP setPixelShader");
    deviceOk(d.setFVF(kParticleVertexFormat), "MP_Device_WRAP setFVF");
    // The stride of 24 bytes is 12 for the position, 4 for the colour and 8 for the texture
    // coordinates; it has to agree with kParticleVertexFormat.
    deviceOk(d.setStreamSource(0, g_wrap->vertexBuffer(), 0, sizeof(MP_Vertex)), "MP_Device_WRAP setStreamSource");
    deviceOk(d.setIndices(g_wrap->indexBuffer()), "MP_Device_WRAP setIndices");
    deviceOk(d.setSamplerState(0, SamplerState::MipFilter, d3d9::Filter::Linear), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setSamplerState(0, SamplerState::MagFilter, d3d9::Filter::Linear), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setSamplerState(0, SamplerState::MinFilter, d3d9::Filter::Linear), "MP_Device_WRAP setSamplerState");
    deviceOk(d.setTexture(0, texture_ ? texture_->getHandle() : nullptr), "MP_Device_WRAP setTexture");
    // Disabling stage 1 ends the texture cascade after the atlas picture, whatever earlier drawing
    // left there.
    deviceOk(d.setTextureStageState(1, StageState::ColorOp, d3d9::TextureOp::Disable),
             "MP_Device_WRAP setTextureStageState");
    deviceOk(d.setTextureStageState(1, StageState::AlphaOp, d3d9::TextureOp::Disable),
             "MP_Device_WRAP setTextureStageState");
}

// Intense particles add to the background, others cover it in proportion to their alpha. A source
// of 0.8 at alpha 0.5 over 0.6 gives 0.4 + 0.6 = 1.0 when intense and 0.4 + 0.3 = 0.7 otherwise.
// Quads still waiting in a batch are drawn with the state in force at the flush, so switch between
// batches.
void MP_Atlas_WRAP::setIntense(bool intense) {
    if (!g_wrap || !g_wrap->device()) return;
    deviceOk(
        g_wrap->device()->setRenderState(RenderState::DestBlend, intense ? d3d9::Blend::One : d3d9::Blend::InvSrcAlpha),
        "MP_Device_WRAP device");
}

// Locks the current segment for writing. When there is no buffer or the lock fails, the write
// pointer stays null and the particles of this batch are dropped.
void MP_Atlas_WRAP::beginBatch() {
    ParticleBatchState& b = particleBatchState();
    b.quads = 0;
    b.write = nullptr;
    if (!g_wrap || !g_wrap->vertexBuffer()) return;
    uint32_t flags = 0;
    // Discard hands out fresh memory while the GPU may still read the old; NoOverwrite promises
    // not to touch vertices already submitted, which holds because each drawn batch moves on to
    // the next segment.
    if (g_wrap->renderer() && g_wrap->renderer()->isDeviceEx())
        flags = b.segment == 0 ? d3d9::LockFlag::Discard : d3d9::LockFlag::NoOverwrite;
    void* data = nullptr;
    // Segment 2, for example, starts at byte 2 * 49,152 = 98,304.
    if (g_wrap->vertexBuffer()->lock(b.segment * kParticleSegmentBytes, kParticleSegmentBytes, &data, flags) ==
        d3d9::Result::Ok)
        b.write = static_cast<MP_Vertex*>(data);
}

void MP_Atlas_WRAP::addParticle(const MAGIC_PARTICLE_VERTEXES& p) {
    ParticleBatchState& b = particleBatchState();
    if (!b.write) return;
    const MAGIC_VERTEX* corners[4] = {&p.vertex1, &p.vertex2, &p.vertex3, &p.vertex4};
    // The corners go in as vertex1 to vertex4, the order the index pattern expects, and all four
    // share the particle's one colour.
    for (const MAGIC_VERTEX* c : corners) *b.write++ = MP_Vertex{c->x, c->y, c->z, p.color, c->u, c->v};
    // A full segment is drawn at once and the next one locked, so callers may add any number of
    // particles. If the 512th was the last, the closing flushBatch just unlocks the empty segment.
    if (++b.quads == kParticleSegmentQuads) {
        flushBatch();
        beginBatch();
    }
}

void MP_Atlas_WRAP::flushBatch() {
    ParticleBatchState& b = particleBatchState();
    if (!g_wrap || !g_wrap->vertexBuffer()) return;
    // The buffer has to be unlocked before the draw, and also when the batch is empty, or the next
    // lock would meet one still open.
    if (b.write) deviceOk(g_wrap->vertexBuffer()->unlock(), "MP_Device_WRAP vertexBuffer");
    b.write = nullptr;
    // An empty batch keeps its segment, which the next beginBatch locks again.
    if (b.quads == 0) return;
    if (g_wrap->renderer()) {
        g_wrap->renderer()->setState(kStateDepthTest, 1);
        g_wrap->renderer()->setState(kStateDepthWrite, 0);
    }
    // The base vertex shifts the shared indices to the segment: segment 2 starts at vertex 2 * 512
    // * 4 = 4096. Ten quads use 40 vertices and 20 triangles.
    deviceOk(g_wrap->device()->drawIndexedPrimitive(d3d9::PrimitiveType::TriangleList,
                                                    static_cast<int32_t>(b.segment * kParticleSegmentQuads * 4), 0,
                                                    b.quads * 4, 0, b.quads * 2),
             "MP_Device_WRAP device");
    // After segment 3 the turn returns to 0, where an extended device discards the buffer.
    b.segment = (b.segment + 1) % kParticleSegments;
    b.quads = 0;
}

}  // namespace kiln
