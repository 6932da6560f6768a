#include "platform/d3d9/GlResources.h"

#include <cstring>

namespace d3d9 {

void uploadRange(const GlFunctions& gl, GLuint id, const uint8_t* bytes, uint32_t length, uint32_t offset,
                 uint32_t size, uint32_t flags) {
    if ((flags & LockFlag::ReadOnly) || size == 0) return;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, id);
    if (flags & LockFlag::Discard) {
        gl.BufferData(GL_COPY_WRITE_BUFFER, length, nullptr, GL_DYNAMIC_DRAW);
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes + offset);
    } else if (flags & LockFlag::NoOverwrite) {
        void* p = gl.MapBufferRange(GL_COPY_WRITE_BUFFER, offset, size,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (p) {
            std::memcpy(p, bytes + offset, size);
            gl.UnmapBuffer(GL_COPY_WRITE_BUFFER);
        } else {
            gl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes + offset);
        }
    } else {
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes + offset);
    }
}

GLuint makeBuffer(const GlFunctions& gl, const BufferBytes& bytes) {
    GLuint id = 0;
    gl.GenBuffers(1, &id);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, id);
    gl.BufferData(GL_COPY_WRITE_BUFFER, bytes.length(), bytes.data(), GL_DYNAMIC_DRAW);
    return id;
}

}  // namespace d3d9
