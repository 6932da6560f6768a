#pragma once
// The particle device and atlases the particle layer draws through.
//
// MP_Device_WRAP owns one vertex buffer of four segments (2,048 vertices, 512
// quads each) and one index buffer with the 512 quads' indices, shared by all
// particles; it saves the render states it changes in beginDraw and puts them
// back in endDraw. MP_Atlas_WRAP is one static atlas picture: it binds itself
// and pours particle quads into the device's current segment in batches of
// up to 512. Segments are used in turn across batches, emitters and frames;
// segment 0 discards the buffer on an extended device, the others append
// behind the draws in flight.
//
// Our particle engine offers static atlases only (pictures named by the
// particle file), so an atlas is never built in memory: an atlas without a
// picture has no texture, and nothing is drawn from it.

#include <cstdint>
#include <memory>

#include "kiln/src/particles/MP.h"
#include "platform/d3d9/Device.h"

namespace kiln {

class MP_Emitter;
class Renderer;
class Texture;

// One particle vertex: position, diffuse 0xAARRGGBB, one texture coordinate set (format 0x142).
struct MP_Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(MP_Vertex) == 24);

constexpr uint32_t kParticleVertexFormat = 0x142;
constexpr uint32_t kParticleSegmentQuads = 512;
constexpr uint32_t kParticleSegments = 4;
constexpr uint32_t kParticleSegmentBytes = kParticleSegmentQuads * 4 * sizeof(MP_Vertex);  // 49,152
constexpr uint32_t kParticleVertexBytes = kParticleSegmentBytes * kParticleSegments;       // 196,608
constexpr uint32_t kParticleIndexBytes = kParticleSegmentQuads * 6 * 2;                    // 6,144

class MP_Atlas {
public:
    MP_Atlas(int32_t width, int32_t height, const char* file) : width(width), height(height), file(file) {}
    virtual ~MP_Atlas() = default;
    virtual void destroyTexture() = 0;
    virtual void loadFrame(const MAGIC_CHANGE_ATLAS& change) = 0;
    virtual void clearRect(const MAGIC_CHANGE_ATLAS&) {}
    virtual void beginAtlas(MP_Emitter*) {}
    virtual void endAtlas(MP_Emitter*) {}
    virtual void beginBatch() {}
    virtual void flushBatch() {}
    virtual void addParticle(const MAGIC_PARTICLE_VERTEXES& particle) = 0;
    virtual void setIntense(bool intense) = 0;
    // Whether particles drawn from it show anything.
    virtual bool hasTexture() const = 0;

    int32_t width, height;
    MP_String file;
};

class MP_Device {
public:
    MP_Device(int32_t width, int32_t height);
    virtual ~MP_Device();
    MP_Device(const MP_Device&) = delete;
    MP_Device& operator=(const MP_Device&) = delete;

    virtual bool create() = 0;
    // destroyTexture on every atlas of the particle manager.
    virtual void destroy();
    // When the device is lost: create and setScene3d.
    virtual void beginDraw();
    virtual void endDraw() = 0;
    virtual bool isLost() = 0;
    virtual void setScene3d() = 0;
    virtual MP_Atlas* newAtlas(int32_t width, int32_t height, const char* file);

    // The device while one exists, else null.
    static MP_Device* current();

    int32_t width, height;
};

class MP_Device_WRAP : public MP_Device {
public:
    // Over the renderer's device; the size is the window's.
    MP_Device_WRAP(Renderer* renderer, int32_t width, int32_t height);
    ~MP_Device_WRAP() override;

    bool create() override;
    void destroy() override;
    void beginDraw() override;
    void endDraw() override;
    bool isLost() override;
    void setScene3d() override;

    Renderer* renderer() const { return renderer_; }
    d3d9::Device* device() const { return device_; }
    d3d9::VertexBuffer* vertexBuffer() const { return vertices_.get(); }
    d3d9::IndexBuffer* indexBuffer() const { return indices_.get(); }

private:
    Renderer* renderer_;
    d3d9::Device* device_;
    std::unique_ptr<d3d9::VertexBuffer> vertices_;
    std::unique_ptr<d3d9::IndexBuffer> indices_;
    uint32_t saved_[14] = {};
};

class MP_Atlas_WRAP : public MP_Atlas {
public:
    // A named picture is loaded from "particles/<file>"; an atlas without a
    // file has no texture.
    MP_Atlas_WRAP(int32_t width, int32_t height, const char* file);
    ~MP_Atlas_WRAP() override;

    void destroyTexture() override;
    void loadFrame(const MAGIC_CHANGE_ATLAS&) override {}
    void clearRect(const MAGIC_CHANGE_ATLAS& change) override;
    void beginAtlas(MP_Emitter* emitter) override;
    void beginBatch() override;
    void flushBatch() override;
    void addParticle(const MAGIC_PARTICLE_VERTEXES& particle) override;
    void setIntense(bool intense) override;
    bool hasTexture() const override { return texture_ != nullptr; }

    Texture* texture() const { return texture_; }

private:
    Texture* texture_ = nullptr;  // owned
};

// The batch state shared by every atlas (one draw at a time).
struct ParticleBatchState {
    uint32_t segment = 0;
    uint32_t quads = 0;
    MP_Vertex* write = nullptr;
};
ParticleBatchState& particleBatchState();

}  // namespace kiln
