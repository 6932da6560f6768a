#pragma once
// A drawable's vertices and indices kept in device buffers, filled once (or
// refilled with the same size) and drawn many times. Made by
// Renderer::createGeometry; the Direct3D 9 implementation is DirectXGeometry.

#include <cstdint>

namespace kiln {

// Primitive kinds of Geometry::draw.
enum GeometryPrimitive : int {
    kGeometryPointList = 0,
    kGeometryLineList = 1,
    kGeometryTriangleList = 2,
    kGeometryTriangleStrip = 3,
    kGeometryTriangleFan = 4,
};

class Geometry {
public:
    virtual ~Geometry() = default;

    // Copies `count` vertices of `stride` bytes into the vertex buffer. The
    // first fill makes the buffer and fixes the vertex format; a later fill
    // must have the same byte size. False when nothing was copied.
    virtual bool setVertices(const void* data, uint32_t vertexFormat, int stride, int count) = 0;
    // The same for `count` indices of 32 bits (indices32) or 16 bits.
    virtual bool setIndices(const void* data, bool indices32, int count) = 0;
    // Makes the buffer when there is none, locks it whole and hands out its
    // bytes; answers their size, or -1 when the buffer cannot be made or
    // locked or has another size than stride × count.
    virtual int CreateVertexBuffer(void** out, uint32_t vertexFormat, int stride, int count) = 0;
    virtual int CreateIndexBuffer(void** out, bool indices32, int count) = 0;
    virtual void unlockVertexBuffer() = 0;
    virtual void unlockIndexBuffer() = 0;
    // Draws every vertex (through the indices when there are any) as the
    // primitive kind; other kinds draw nothing.
    virtual void draw(int kind) = 0;
};

}  // namespace kiln
