#pragma once
// Geometry in Direct3D 9 buffers. The buffers follow the pool rule that lets
// them survive a device reset: on the extended device they are dynamic
// write-only buffers of the default pool (which that device keeps), else
// write-only buffers of the managed pool.

#include <memory>

#include "kiln/src/render/Geometry.h"
#include "platform/d3d9/Device.h"

namespace kiln {

class Renderer;

// Where a buffer goes under the pool rule. Pools: 0 default, 1 managed, 2
// system memory. The extended device adds dynamic + write-only usage and
// turns a managed request into the default pool; the plain device adds
// write-only usage and keeps the pool.
struct BufferPlacement {
    uint32_t usage = 0;
    d3d9::Pool pool = d3d9::Pool::Managed;
};
BufferPlacement placeBuffer(bool extendedDevice, uint32_t usage, int pool);

class DirectXGeometry final : public Geometry {
public:
    // The renderer's device makes the buffers; the renderer outlives the geometry.
    explicit DirectXGeometry(Renderer& renderer);
    ~DirectXGeometry() override;

    bool setVertices(const void* data, uint32_t vertexFormat, int stride, int count) override;
    bool setIndices(const void* data, bool indices32, int count) override;
    int CreateVertexBuffer(void** out, uint32_t vertexFormat, int stride, int count) override;
    int CreateIndexBuffer(void** out, bool indices32, int count) override;
    void unlockVertexBuffer() override;
    void unlockIndexBuffer() override;
    void draw(int kind) override;

    uint32_t vertexFormat() const { return vertexFormat_; }
    int stride() const { return stride_; }
    int vertexCount() const { return vertexCount_; }
    int indexCount() const { return indexCount_; }
    int bytesPerIndex() const { return bytesPerIndex_; }
    int vertexBufferSize() const { return vertexBufferSize_; }
    int indexBufferSize() const { return indexBufferSize_; }
    d3d9::VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }
    d3d9::IndexBuffer* indexBuffer() const { return indexBuffer_.get(); }

private:
    enum LockFlags : uint16_t { kVerticesLocked = 1, kIndicesLocked = 2 };

    Renderer& renderer_;
    int indexBufferSize_ = 0;
    int vertexBufferSize_ = 0;
    std::unique_ptr<d3d9::VertexBuffer> vertexBuffer_;
    std::unique_ptr<d3d9::IndexBuffer> indexBuffer_;
    uint32_t vertexFormat_ = 0;
    int stride_ = 0;
    int vertexCount_ = 0;
    int bytesPerIndex_ = 0;
    int indexCount_ = 0;
    uint16_t lockFlags_ = 0;
};

}  // namespace kiln
