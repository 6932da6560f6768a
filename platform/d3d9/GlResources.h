#pragma once
// The GL device's resources: vertex and index buffers (system-memory bytes
// uploaded at unlock into a GL buffer) and 2D textures.
//
// Seam for the texture objects of the engine: GlTexture holds 32-bit 2D
// texels only. Compressed, volume and cube textures and render targets are
// added here, next to it.

#include <memory>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/GlFunctions.h"
#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

// Texture unit the device never draws with: textures are bound there to be filled.
constexpr GLuint kUploadUnit = kMaxTextureStages;

// Uploads what a lock wrote. Discard orphans the old storage first;
// NoOverwrite writes without waiting for draws in flight.
void uploadRange(const GlFunctions& gl, GLuint id, const uint8_t* bytes, uint32_t length, uint32_t offset,
                 uint32_t size, uint32_t flags);
// A GL buffer holding the bytes.
GLuint makeBuffer(const GlFunctions& gl, const BufferBytes& bytes);

class GlVertexBuffer final : public VertexBuffer, public LinkedResource {
public:
    GlVertexBuffer(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, uint32_t length, uint32_t usage,
                   uint32_t fvf, Pool pool)
        : LinkedResource(std::move(link)), gl_(gl), bytes_(length), usage_(usage), fvf_(fvf), pool_(pool) {
        id_ = makeBuffer(*gl_, bytes_);
    }
    ~GlVertexBuffer() override {
        unlink(static_cast<const VertexBuffer*>(this));
        if (device()) gl_->DeleteBuffers(1, &id_);
    }
    uint32_t length() const override { return bytes_.length(); }
    uint32_t usage() const override { return usage_; }
    uint32_t fvf() const override { return fvf_; }
    Pool pool() const override { return pool_; }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return bytes_.lock(offset, size, data, flags);
    }
    Result unlock() override {
        uint32_t offset, size, flags;
        Result r = bytes_.unlock(&offset, &size, &flags);
        if (r == Result::Ok && device()) uploadRange(*gl_, id_, bytes_.data(), bytes_.length(), offset, size, flags);
        return r;
    }
    GLuint id() const { return id_; }

private:
    const GlFunctions* gl_;
    BufferBytes bytes_;
    uint32_t usage_, fvf_;
    Pool pool_;
    GLuint id_ = 0;
};

class GlIndexBuffer final : public IndexBuffer, public LinkedResource {
public:
    GlIndexBuffer(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, uint32_t length, uint32_t usage,
                  Format format, Pool pool)
        : LinkedResource(std::move(link)), gl_(gl), bytes_(length), usage_(usage), format_(format), pool_(pool) {
        id_ = makeBuffer(*gl_, bytes_);
    }
    ~GlIndexBuffer() override {
        unlink(static_cast<const IndexBuffer*>(this));
        if (device()) gl_->DeleteBuffers(1, &id_);
    }
    uint32_t length() const override { return bytes_.length(); }
    uint32_t usage() const override { return usage_; }
    Format format() const override { return format_; }
    Pool pool() const override { return pool_; }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return bytes_.lock(offset, size, data, flags);
    }
    Result unlock() override {
        uint32_t offset, size, flags;
        Result r = bytes_.unlock(&offset, &size, &flags);
        if (r == Result::Ok && device()) uploadRange(*gl_, id_, bytes_.data(), bytes_.length(), offset, size, flags);
        return r;
    }
    GLuint id() const { return id_; }
    const uint8_t* bytes() const { return bytes_.data(); }

private:
    const GlFunctions* gl_;
    BufferBytes bytes_;
    uint32_t usage_;
    Format format_;
    Pool pool_;
    GLuint id_ = 0;
};

// Seam: 2D textures of 32-bit texels, the least the stages need to sample.
class GlTexture final : public Texture, public LinkedResource {
public:
    GlTexture(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, TextureLevels levels, uint32_t usage,
              Format format, Pool pool)
        : LinkedResource(std::move(link)), gl_(gl), levels_(std::move(levels)), usage_(usage), format_(format),
          pool_(pool) {
        gl_->GenTextures(1, &id_);
        gl_->ActiveTexture(GL_TEXTURE0 + kUploadUnit);
        gl_->BindTexture(GL_TEXTURE_2D, id_);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // An automatically mipmapped texture shows one level; GL keeps the chain below it.
        const uint32_t glLevels =
            (usage_ & Usage::AutoGenMipmap) ? fullChainLevels(width(), height()) : levelCount();
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(glLevels - 1));
        if (format_ == Format::X8R8G8B8) gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        for (uint32_t i = 0; i < levelCount(); ++i) upload(i);
    }
    ~GlTexture() override {
        unlink(static_cast<const Texture*>(this));
        if (device()) gl_->DeleteTextures(1, &id_);
    }
    ResourceType type() const override { return ResourceType::Texture; }
    uint32_t width() const override { return levels_.width(0); }
    uint32_t height() const override { return levels_.height(0); }
    uint32_t levelCount() const override { return levels_.levelCount(); }
    uint32_t usage() const override { return usage_; }
    Format format() const override { return format_; }
    Pool pool() const override { return pool_; }
    Result lockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override {
        return levels_.lock(level, out, rect, flags);
    }
    Result unlockRect(uint32_t level) override {
        uint32_t flags = 0;
        Result r = levels_.unlock(level, &flags);
        if (r == Result::Ok && !(flags & LockFlag::ReadOnly) && device()) {
            gl_->ActiveTexture(GL_TEXTURE0 + kUploadUnit);
            gl_->BindTexture(GL_TEXTURE_2D, id_);
            upload(level);
        }
        return r;
    }
    GLuint id() const { return id_; }

private:
    // Texel words 0xAARRGGBB are bytes B, G, R, A: BGRA with reversed 8-bit packing.
    void upload(uint32_t level) {
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_->TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, static_cast<GLsizei>(levels_.width(level)),
                        static_cast<GLsizei>(levels_.height(level)), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        levels_.bytes(level));
        if (level == 0 && (usage_ & Usage::AutoGenMipmap)) gl_->GenerateMipmap(GL_TEXTURE_2D);
    }

    const GlFunctions* gl_;
    TextureLevels levels_;
    uint32_t usage_;
    Format format_;
    Pool pool_;
    GLuint id_ = 0;
};

}  // namespace d3d9
