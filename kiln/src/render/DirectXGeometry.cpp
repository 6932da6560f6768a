/*
 * Fills vertex and index buffers on a Direct3D 9 device and draws them. The first fill creates a
 * buffer placed by placeBuffer; later fills lock the same buffer again, and the size stored at
 * creation decides whether they are accepted. setVertices and setIndices do the whole round of
 * lock, copy and unlock, while a caller of the Create methods writes the bytes itself and must
 * unlock before drawing. The lock flags tell the unlock methods and the destructor whether a lock
 * is open. draw turns the stored counts into a primitive count and issues one draw call.
 */
#include "kiln/src/render/DirectXGeometry.h"

#include <climits>
#include <cstring>

#include "kiln/src/app/Log.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/Renderer.h"

namespace kiln {

BufferPlacement placeBuffer(bool extendedDevice, uint32_t usage, int pool) {
    BufferPlacement placement;
    if (extendedDevice) {
        // The extended device keeps dynamic default-pool buffers across a
        // reset; it has no managed pool.
        placement.usage = usage | d3d9::Usage::Dynamic | d3d9::Usage::WriteOnly;
        placement.pool =
            pool == static_cast<int>(d3d9::Pool::Managed) ? d3d9::Pool::Default : static_cast<d3d9::Pool>(pool);
    } else {
        placement.usage = usage | d3d9::Usage::WriteOnly;
        placement.pool = static_cast<d3d9::Pool>(pool);
    }
    return placement;
}

// Callers must expect null: a renderer of kind none gives it silently, an unknown kind with a log
// line.
std::unique_ptr<Geometry> Renderer::createGeometry() {
    switch (getRenderKind()) {
        case kRenderKindDirect3D9:
            return std::make_unique<DirectXGeometry>(*this);
        case kRenderKindNone:
            return nullptr;
        default:
            KILN_ERROR("Renderer::createGeometry() Unknown render\n");
            return nullptr;
    }
}

namespace {

// stride × count as a buffer size; -1 when it is not a positive int.
int bufferSize(int stride, int count) {
    // Multiplied in 64 bits so the range check sees the true product: 65536 × 65536 is 4294967296,
    // which is over INT_MAX and gives -1.
    const long long size = static_cast<long long>(stride) * count;
    return stride > 0 && count > 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
}

void logResult(d3d9::Result r) {
    KILN_ERROR("Error string:%s description:%s", d3d9::resultName(r), d3d9::resultDescription(r));
}

}  // namespace

DirectXGeometry::DirectXGeometry(Renderer& renderer) : renderer_(renderer) {}

DirectXGeometry::~DirectXGeometry() {
    // Ends locks a caller left open while the buffers still exist; the members are destroyed after
    // this body.
    unlockVertexBuffer();
    unlockIndexBuffer();
}

// On success the buffer stays locked: the caller writes through *out and then calls
// unlockVertexBuffer.
int DirectXGeometry::CreateVertexBuffer(void** out, uint32_t vertexFormat, int stride, int count) {
    if (!out) return -1;
    *out = nullptr;
    d3d9::Device* device = renderer_.getDevice();
    const int size = bufferSize(stride, count);
    if (!vertexBuffer_) {
        // Preset so that a missing device or a bad size, which skip the create call, end in the
        // failure branch below.
        d3d9::Result r = d3d9::Result::InvalidCall;
        if (device && size > 0) {
            const BufferPlacement place = placeBuffer(renderer_.isDeviceEx(), 0, static_cast<int>(d3d9::Pool::Managed));
            r = device->createVertexBuffer(static_cast<uint32_t>(size), place.usage, vertexFormat, place.pool,
                                           &vertexBuffer_);
        }
        if (r != d3d9::Result::Ok) {
            vertexBuffer_.reset();
            KILN_ERROR("DirectXGeometry::CreateVertexBuffer() Failed\n");
            KILN_ERROR("Stride: %i count: %i", stride, count);
            logResult(r);
            return -1;
        }
        // Refills are checked against this size. After 100 vertices of 32 bytes (3200), 200
        // vertices of 16 bytes are accepted and 99 of 32 are refused.
        vertexBufferSize_ = size;
        vertexFormat_ = vertexFormat;
    } else if (size != vertexBufferSize_) {
        KILN_ERROR("DirectXGeometry::CreateVertexBuffer() The buffer holds %i bytes, not %i\n", vertexBufferSize_,
                   size);
        return -1;
    }
    // Discard needs a dynamic buffer, which placeBuffer grants on the extended device. It drops
    // the old contents, so a refill must write every byte.
    const uint32_t flags = renderer_.isDeviceEx() ? d3d9::LockFlag::Discard : 0;
    if (vertexBuffer_->lock(0, 0, out, flags) != d3d9::Result::Ok) {
        *out = nullptr;
        return -1;
    }
    // A refill of the same size may cut it into other vertices.
    stride_ = stride;
    vertexCount_ = count;
    // Set once the lock has succeeded, so a failed lock leaves nothing for unlockVertexBuffer to
    // end.
    lockFlags_ |= kVerticesLocked;
    return size;
}

int DirectXGeometry::CreateIndexBuffer(void** out, bool indices32, int count) {
    if (!out) return -1;
    *out = nullptr;
    d3d9::Device* device = renderer_.getDevice();
    const int bytesPerIndex = indices32 ? 4 : 2;
    const int size = bufferSize(bytesPerIndex, count);
    if (!indexBuffer_) {
        d3d9::Result r = d3d9::Result::InvalidCall;
        if (device && size > 0) {
            const BufferPlacement place = placeBuffer(renderer_.isDeviceEx(), 0, static_cast<int>(d3d9::Pool::Managed));
            r = device->createIndexBuffer(static_cast<uint32_t>(size), place.usage,
                                          indices32 ? d3d9::Format::Index32 : d3d9::Format::Index16, place.pool,
                                          &indexBuffer_);
        }
        if (r != d3d9::Result::Ok) {
            indexBuffer_.reset();
            KILN_ERROR("DirectXGeometry::CreateIndexBuffer() Failed\n");
            KILN_ERROR("Count: %i", count);
            logResult(r);
            return -1;
        }
        indexBufferSize_ = size;
        // The width is kept beside the size because 300 indices of 16 bits and 150 of 32 bits both
        // take 600 bytes.
        bytesPerIndex_ = bytesPerIndex;
    } else if (size != indexBufferSize_ || bytesPerIndex != bytesPerIndex_) {
        // Same bytes of another index width would be read as other indices.
        KILN_ERROR("DirectXGeometry::CreateIndexBuffer() The buffer holds %i bytes of %i-bit indices, not %i of %i\n",
                   indexBufferSize_, bytesPerIndex_ * 8, size, bytesPerIndex * 8);
        return -1;
    }
    const uint32_t flags = renderer_.isDeviceEx() ? d3d9::LockFlag::Discard : 0;
    if (indexBuffer_->lock(0, 0, out, flags) != d3d9::Result::Ok) {
        *out = nullptr;
        return -1;
    }
    indexCount_ = count;
    lockFlags_ |= kIndicesLocked;
    return size;
}

// With null data the buffer is still created or locked and the stride and count are updated, but
// nothing is written and the answer is false.
bool DirectXGeometry::setVertices(const void* data, uint32_t vertexFormat, int stride, int count) {
    void* bytes = nullptr;
    const int size = CreateVertexBuffer(&bytes, vertexFormat, stride, count);
    if (size < 0) return false;
    if (data) std::memcpy(bytes, data, static_cast<size_t>(size));
    unlockVertexBuffer();
    return data != nullptr;
}

bool DirectXGeometry::setIndices(const void* data, bool indices32, int count) {
    void* bytes = nullptr;
    const int size = CreateIndexBuffer(&bytes, indices32, count);
    if (size < 0) return false;
    if (data) std::memcpy(bytes, data, static_cast<size_t>(size));
    unlockIndexBuffer();
    return data != nullptr;
}

void DirectXGeometry::unlockVertexBuffer() {
    if (vertexBuffer_ && (lockFlags_ & kVerticesLocked)) {
        // Cleared before the device call, so a second unlock does nothing even if this one fails.
        lockFlags_ &= static_cast<uint16_t>(~kVerticesLocked);
        deviceOk(vertexBuffer_->unlock(), "unlock");
    }
}

void DirectXGeometry::unlockIndexBuffer() {
    if (indexBuffer_ && (lockFlags_ & kIndicesLocked)) {
        lockFlags_ &= static_cast<uint16_t>(~kIndicesLocked);
        deviceOk(indexBuffer_->unlock(), "unlock");
    }
}

// Binds the buffers but sets no vertex format, shader or other state; the caller has to set those
// up first.
void DirectXGeometry::draw(int kind) {
    d3d9::Device* device = renderer_.getDevice();
    if (!device || !vertexBuffer_) return;
    deviceOk(device->setStreamSource(0, vertexBuffer_.get(), 0, static_cast<uint32_t>(stride_)), "setStreamSource");
    // Null when there are no indices, which unbinds those of an earlier draw.
    deviceOk(device->setIndices(indexBuffer_.get()), "setIndices");
    const bool indexed = indexBuffer_ != nullptr;
    const int count = indexed ? indexCount_ : vertexCount_;
    d3d9::PrimitiveType type;
    int primitives;
    switch (kind) {
        case kGeometryPointList:
            type = d3d9::PrimitiveType::PointList, primitives = count;
            break;
        case kGeometryLineList:
            type = d3d9::PrimitiveType::LineList, primitives = count / 2;
            break;
        case kGeometryTriangleList:
            // Integer division drops an incomplete last triangle: 7 indices give 2 triangles.
            type = d3d9::PrimitiveType::TriangleList, primitives = count / 3;
            break;
        case kGeometryTriangleStrip:
            type = d3d9::PrimitiveType::TriangleStrip, primitives = count - 2;
            break;
        // A fan of n vertices holds n - 2 triangles (one more would read past the last vertex).
        case kGeometryTriangleFan:
            type = d3d9::PrimitiveType::TriangleFan, primitives = count - 2;
            break;
        default:
            return;
    }
    // Strips and fans of fewer than three entries end here: a count of 1 gives -1, which would
    // become a huge unsigned number in the calls below.
    if (primitives <= 0) return;
    if (indexed) {
        // The vertex range starts at 0 and spans vertexCount_, so each index must be below that
        // count.
        deviceOk(device->drawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(vertexCount_), 0,
                                              static_cast<uint32_t>(primitives)),
                 "drawIndexedPrimitive");
    } else {
        deviceOk(device->drawPrimitive(type, 0, static_cast<uint32_t>(primitives)), "drawPrimitive");
    }
}

}  // namespace kiln
