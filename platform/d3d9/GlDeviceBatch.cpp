// The GL device's draws: each is checked at the call and joins the batch of
// draws held back when it can (same list kind, same vertex source and size,
// no state changed since the batch began); otherwise the batch goes to GL and
// the draw begins a new one. Strips and fans go to GL at once.
//
// Every change that would alter what a held-back draw gives calls flushDraws
// first (states, bindings, targets, clears, read-backs, presents, locks and
// resources that go), so a batch is drawn with the states of its draws. Joined
// draws keep their order within the one GL draw, and GL rasterizes primitives
// in order, so the pixels are those of the draws one by one.
//
// Draws from user memory may also differ in their world matrix when nothing
// else reads it (no lighting, no fog): a new world matrix then leaves the
// batch held back, each draw keeps its world-view-projection (as computed for
// the uniform), and its vertices carry the matrix's number. A batch with more
// than one matrix is drawn by the program variant that takes the matrix per
// vertex, with the same product, so its pixels stay those of the draws one by
// one.
//
// A texture change while a batch waits is held back too: techniques unbind
// their texture after each draw and bind it again for the next, and the next
// draw joins the batch when the textures are those the batch was made with
// (the GL bindings still are). Any other change, and a draw with other
// textures, sends the batch first, so it is drawn with its own textures. A
// texture that goes sends the batch before its GL object does (forget).

#include <algorithm>
#include <cstring>

#include "platform/d3d9/GlDeviceImpl.h"
#include "platform/d3d9/GlPipelineState.h"

namespace d3d9 {

namespace {

// Vertex bytes a batch from user memory holds before it goes to GL.
constexpr size_t kMaxBatchBytes = 1u << 20;

bool isList(PrimitiveType type) {
    return type == PrimitiveType::PointList || type == PrimitiveType::LineList || type == PrimitiveType::TriangleList;
}

uint32_t indexAt(const void* indices, bool wide, uint32_t i) {
    return wide ? static_cast<const uint32_t*>(indices)[i] : static_cast<const uint16_t*>(indices)[i];
}

// True when every index lies in [low, low + count).
bool indicesWithin(const void* indices, bool wide, uint32_t n, uint32_t low, uint32_t count) {
    const uint64_t high = static_cast<uint64_t>(low) + count;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t index = indexAt(indices, wide, i);
        if (index < low || index >= high) return false;
    }
    return true;
}

}  // namespace

Result GlDevice::setTransform(TransformState state, const Matrix& m) {
    if (state == TransformState::World && batch_.draws > 0 && batch_.matrixJoins) {
        if (!(transforms_[idx(state)] == m)) {
            transforms_[idx(state)] = m;
            dirty_ |= kDirtyTransforms;
        }
        return Result::Ok;
    }
    return DeviceBase::setTransform(state, m);
}

Result GlDevice::setTexture(uint32_t stage, BaseTexture* texture) {
    if (stage >= kMaxTextureStages || batch_.draws == 0 || textures_[stage] == texture)
        return DeviceBase::setTexture(stage, texture);
    if (!batch_.texturesHeld) {
        batch_.texturesHeld = true;
        batch_.textures = textures_;
    }
    textures_[stage] = texture;
    dirty_ |= kDirtyTextures | kDirtyProgram;
    return Result::Ok;
}

void GlDevice::settleHeldTextures() {
    if (!batch_.texturesHeld) return;
    batch_.texturesHeld = false;
    // While the batch waits, only held texture changes (and world matrices
    // the draws carry) leave states to apply: anything else sent it.
    if (textures_ == batch_.textures) dirty_ &= ~(kDirtyTextures | kDirtyProgram);
}

bool GlDevice::joins(DrawBatch::Source source, PrimitiveType type, uint32_t stride, bool indexed) const {
    // A state change sends the batch before it lands; dirty bits still set
    // mean states the batch was not drawn with (a new world matrix is taken
    // by takeDrawMatrix when the batch's draws carry their own).
    const uint32_t pending = batch_.matrixJoins ? dirty_ & ~kDirtyTransforms : dirty_;
    return batch_.draws > 0 && pending == 0 && dirtySamplerMask_ == 0 && batch_.source == source &&
           batch_.type == type && isList(type) && batch_.stride == stride && batch_.indexed == indexed;
}

Result GlDevice::beginBatch(DrawBatch::Source source, PrimitiveType type, uint32_t primitiveCount, uint32_t stride,
                            bool indexed) {
    flushDraws();
    DrawBatch& b = batch_;
    if (Result r = prepareDraw(type, primitiveCount, stride, &b.layout); r != Result::Ok) return r;
    if (skipDraw_) return Result::Ok;  // reported once; the caller draws nothing
    b.source = source;
    b.type = type;
    b.stride = stride;
    b.indexed = indexed;
    b.vertices.clear();
    b.vertexCount = 0;
    b.buffer = 0;
    b.bufferOffset = 0;
    b.first = b.count = 0;
    b.firstIndices = nullptr;
    b.indexBuffer = 0;
    b.wideIndices = false;
    b.baseVertex = 0;
    b.startIndex = 0;
    b.indices.clear();
    b.maxIndex = 0;
    // Under a shader program the world matrix reaches the shader as constants.
    b.matrixJoins =
        source == DrawBatch::Source::kUser && isList(type) && !shaderDraw_ && !key_.lighting && !key_.fogMode;
    b.matrices.clear();
    b.matrixIndices.clear();
    b.matrixProgram = nullptr;
    if (b.matrixJoins) b.matrices.assign(worldViewProj_, worldViewProj_ + 16);
    return Result::Ok;
}

GlProgram* GlDevice::matrixProgram() {
    DrawBatch& b = batch_;
    if (b.matrixProgram) return b.matrixProgram;
    ProgramKey key = key_;
    key.matrixArray = 1;
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        GlProgram p;
        buildProgram(gl_, key, &p);
        it = programs_.emplace(key, p).first;
        gl_.UseProgram(program_->id);  // the build made the new program current
    }
    b.matrixProgram = it->second.id ? &it->second : nullptr;
    return b.matrixProgram;
}

bool GlDevice::takeDrawMatrix(uint32_t vertexCount) {
    DrawBatch& b = batch_;
    if (dirty_ & kDirtyTransforms) {
        updateTransforms();
        dirty_ &= ~kDirtyTransforms;
    }
    const float* last = b.matrices.data() + b.matrices.size() - 16;
    if (!std::equal(last, last + 16, worldViewProj_)) {
        if (b.matrices.size() / 16 >= kBatchMatrices || !matrixProgram()) return false;
        b.matrices.insert(b.matrices.end(), worldViewProj_, worldViewProj_ + 16);
    }
    if (b.matrices.size() > 16 && b.matrixIndices.size() < b.vertexCount) {
        // The draws so far shared the first matrix.
        b.matrixIndices.resize(b.vertexCount, 0);
    }
    if (b.matrices.size() > 16)
        b.matrixIndices.insert(b.matrixIndices.end(), vertexCount, static_cast<uint8_t>(b.matrices.size() / 16 - 1));
    return true;
}

void GlDevice::appendIndices(const void* indices, bool wide, uint32_t count, int64_t base) {
    // The callers checked that every rebased index is a vertex of the batch.
    for (uint32_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint32_t>(base + indexAt(indices, wide, i));
        batch_.indices.push_back(index);
        batch_.maxIndex = std::max(batch_.maxIndex, index);
    }
}

void GlDevice::spellOutFirstDraw() {
    if (!batch_.firstIndices) return;
    appendIndices(batch_.firstIndices, batch_.wideIndices, batch_.count, batch_.baseVertex);
    batch_.firstIndices = nullptr;
}

size_t GlDevice::streamIndices(GLenum* type) {
    const std::vector<uint32_t>& list = batch_.indices;
    size_t offset;
    if (batch_.maxIndex <= 0xFFFF) {
        narrowIndices_.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) narrowIndices_[i] = static_cast<uint16_t>(list[i]);
        offset = stream(indexStream_, narrowIndices_.data(), list.size() * 2, 2);
        *type = GL_UNSIGNED_SHORT;
    } else {
        offset = stream(indexStream_, list.data(), list.size() * 4, 4);
        *type = GL_UNSIGNED_INT;
    }
    bindElementBuffer(indexStream_.id);
    return offset;
}

void GlDevice::flushDraws() {
    DrawBatch& b = batch_;
    b.texturesHeld = false;
    if (b.draws == 0) return;
    b.draws = 0;
    const GLenum mode = primitiveMode(b.type);
    if (b.source == DrawBatch::Source::kUser) {
        // Draws with matrices of their own go through the variant that reads
        // them per vertex; GL keeps the batch's program otherwise.
        GlProgram* const own = b.matrices.size() > 16 ? b.matrixProgram : nullptr;
        if (own) {
            gl_.UseProgram(own->id);
            sendUniforms(*own);
            gl_.UniformMatrix4fv(own->matrices, static_cast<GLsizei>(b.matrices.size() / 16), GL_FALSE,
                                 b.matrices.data());
        }
        const size_t offset = stream(vertexStream_, b.vertices.data(), b.vertices.size(), b.stride);
        GLint firstVertex = static_cast<GLint>(offset / b.stride);
        if (own) {
            // The vertices and their matrix numbers are both read from the
            // batch's first vertex.
            setupAttributes(vertexStream_.id, offset, b.stride, b.layout);
            firstVertex = 0;
            const size_t numbers = stream(matrixStream_, b.matrixIndices.data(), b.matrixIndices.size(), 1);
            gl_.BindBuffer(GL_ARRAY_BUFFER, matrixStream_.id);
            gl_.EnableVertexAttribArray(kAttribMatrix);
            gl_.VertexAttribIPointer(kAttribMatrix, 1, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(numbers));
        } else {
            setupAttributes(vertexStream_.id, 0, b.stride, b.layout);
        }
        if (b.indexed) {
            GLenum type = GL_UNSIGNED_SHORT;
            const size_t indexOffset = streamIndices(&type);
            gl_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(b.indices.size()), type,
                                       reinterpret_cast<const void*>(indexOffset), firstVertex);
        } else {
            gl_.DrawArrays(mode, firstVertex, static_cast<GLsizei>(b.vertexCount));
        }
        if (own) {
            gl_.DisableVertexAttribArray(kAttribMatrix);
            gl_.UseProgram(program_->id);
        }
    } else {
        setupAttributes(b.buffer, b.bufferOffset, b.stride, b.layout);
        if (!b.indexed) {
            gl_.DrawArrays(mode, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        } else if (b.firstIndices) {
            const bool wide = b.wideIndices;
            bindElementBuffer(b.indexBuffer);
            gl_.DrawElementsBaseVertex(
                mode, static_cast<GLsizei>(b.count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(static_cast<size_t>(b.startIndex) * (wide ? 4 : 2)), b.baseVertex);
        } else {
            GLenum type = GL_UNSIGNED_SHORT;
            const size_t indexOffset = streamIndices(&type);
            gl_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(b.indices.size()), type,
                                       reinterpret_cast<const void*>(indexOffset), 0);
        }
    }
    b.source = DrawBatch::Source::kNone;
}

Result GlDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!streamBuffer_ || streamStride_ == 0) return Result::InvalidCall;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    const uint64_t end = streamOffset_ + (static_cast<uint64_t>(startVertex) + count) * streamStride_;
    if (end > streamBuffer_->length()) return Result::InvalidCall;
    VertexLayout layout;
    if (Result r = checkDraw(type, primitiveCount, streamStride_, &layout); r != Result::Ok) return r;
    settleHeldTextures();
    const GLuint buffer = static_cast<GlVertexBuffer*>(streamBuffer_)->id();
    // Buffer draws without indices join when they carry on the batch's run.
    const bool follows = joins(DrawBatch::Source::kBuffer, type, streamStride_, false) && batch_.buffer == buffer &&
                         batch_.bufferOffset == streamOffset_ && batch_.first + batch_.count == startVertex;
    if (!follows) {
        Result r = beginBatch(DrawBatch::Source::kBuffer, type, primitiveCount, streamStride_, false);
        if (r != Result::Ok) return r;
        if (skipDraw_) return Result::Ok;
        batch_.buffer = buffer;
        batch_.bufferOffset = streamOffset_;
        batch_.first = startVertex;
    }
    batch_.count += count;
    ++batch_.draws;
    if (!isList(type)) flushDraws();
    return Result::Ok;
}

Result GlDevice::drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t startIndex, uint32_t primitiveCount) {
    if (!streamBuffer_ || !indexBuffer_ || streamStride_ == 0 || vertexCount == 0) return Result::InvalidCall;
    const auto* ib = static_cast<const GlIndexBuffer*>(indexBuffer_);
    const bool wide = ib->format() == Format::Index32;
    const uint32_t indexSize = wide ? 4 : 2;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    if ((static_cast<uint64_t>(startIndex) + count) * indexSize > ib->length()) return Result::InvalidCall;
    // Every vertex read must lie inside the buffer.
    const int64_t first = static_cast<int64_t>(baseVertex) + minIndex;
    const int64_t end = static_cast<int64_t>(streamOffset_) + (first + vertexCount) * streamStride_;
    if (first < 0 || end > static_cast<int64_t>(streamBuffer_->length())) return Result::InvalidCall;
    const uint8_t* indices = ib->bytes().data() + static_cast<size_t>(startIndex) * indexSize;
    if (!indicesWithin(indices, wide, count, minIndex, vertexCount)) return Result::InvalidCall;
    VertexLayout layout;
    if (Result r = checkDraw(type, primitiveCount, streamStride_, &layout); r != Result::Ok) return r;
    settleHeldTextures();
    const GLuint buffer = static_cast<GlVertexBuffer*>(streamBuffer_)->id();
    if (joins(DrawBatch::Source::kBuffer, type, streamStride_, true) && batch_.buffer == buffer &&
        batch_.bufferOffset == streamOffset_) {
        // Both draws become indices of one list, rebased by their base vertex.
        spellOutFirstDraw();
        appendIndices(indices, wide, count, baseVertex);
    } else {
        Result r = beginBatch(DrawBatch::Source::kBuffer, type, primitiveCount, streamStride_, true);
        if (r != Result::Ok) return r;
        if (skipDraw_) return Result::Ok;
        batch_.buffer = buffer;
        batch_.bufferOffset = streamOffset_;
        batch_.firstIndices = indices;
        batch_.indexBuffer = ib->id();
        batch_.wideIndices = wide;
        batch_.baseVertex = baseVertex;
        batch_.startIndex = startIndex;
        batch_.count = count;
    }
    ++batch_.draws;
    if (!isList(type)) flushDraws();
    return Result::Ok;
}

Result GlDevice::drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    if (!vertices) return Result::InvalidCall;
    VertexLayout layout;
    if (Result r = checkDraw(type, primitiveCount, stride, &layout); r != Result::Ok) return r;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    const size_t bytes = static_cast<size_t>(count) * stride;
    settleHeldTextures();
    if (!joins(DrawBatch::Source::kUser, type, stride, false) || batch_.vertices.size() + bytes > kMaxBatchBytes ||
        (batch_.matrixJoins && !takeDrawMatrix(count))) {
        if (Result r = beginBatch(DrawBatch::Source::kUser, type, primitiveCount, stride, false); r != Result::Ok)
            return r;
    }
    if (skipDraw_) {
        dropStreams();
        return Result::Ok;
    }
    // The caller may free its vertices once the call returns.
    const auto* from = static_cast<const uint8_t*>(vertices);
    batch_.vertices.insert(batch_.vertices.end(), from, from + bytes);
    batch_.vertexCount += count;
    ++batch_.draws;
    dropStreams();
    if (!isList(type)) flushDraws();
    return Result::Ok;
}

Result GlDevice::drawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, Format indexFormat,
                                        const void* vertices, uint32_t stride) {
    if (!vertices || !indices || vertexCount == 0 || (indexFormat != Format::Index16 && indexFormat != Format::Index32))
        return Result::InvalidCall;
    const bool wide = indexFormat == Format::Index32;
    const uint32_t count = vertexCountOf(type, primitiveCount);
    if (!indicesWithin(indices, wide, count, minIndex, vertexCount)) return Result::InvalidCall;
    VertexLayout layout;
    if (Result r = checkDraw(type, primitiveCount, stride, &layout); r != Result::Ok) return r;
    // Only the vertices the indices reach are kept.
    const size_t bytes = static_cast<size_t>(vertexCount) * stride;
    settleHeldTextures();
    if (!joins(DrawBatch::Source::kUser, type, stride, true) || batch_.vertices.size() + bytes > kMaxBatchBytes ||
        (batch_.matrixJoins && !takeDrawMatrix(vertexCount))) {
        if (Result r = beginBatch(DrawBatch::Source::kUser, type, primitiveCount, stride, true); r != Result::Ok)
            return r;
    }
    if (skipDraw_) {
        dropStreams();
        return Result::Ok;
    }
    appendIndices(indices, wide, count, static_cast<int64_t>(batch_.vertexCount) - minIndex);
    const auto* from = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
    batch_.vertices.insert(batch_.vertices.end(), from, from + bytes);
    batch_.vertexCount += vertexCount;
    ++batch_.draws;
    dropStreams();
    if (!isList(type)) flushDraws();
    return Result::Ok;
}

}  // namespace d3d9
