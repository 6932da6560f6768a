#pragma once
// The GL device's resources: vertex and index buffers (system-memory bytes
// uploaded at unlock into a GL buffer); 2D, volume and cube textures (staging
// levels in system memory, uploaded at unlock); the surfaces of texture
// levels and depth-stencil renderbuffers that render targets are made of.

#include <memory>
#include <vector>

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

// A buffer whose bytes also live in a GL buffer object, updated at unlock.
template <typename Interface, typename Layout>
class GlBuffer : public DeviceBuffer<Interface, Layout> {
public:
    GlBuffer(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, uint32_t length, uint32_t usage, Layout layout,
             Pool pool)
        : DeviceBuffer<Interface, Layout>(std::move(link), length, usage, layout, pool), gl_(gl) {
        id_ = makeBuffer(*gl_, this->bytes());
    }
    ~GlBuffer() override {
        if (this->device()) gl_->DeleteBuffers(1, &id_);
    }
    GLuint id() const { return id_; }

protected:
    void written(uint32_t offset, uint32_t size, uint32_t flags) override {
        if (this->device()) uploadRange(*gl_, id_, this->bytes().data(), this->bytes().length(), offset, size, flags);
    }

private:
    const GlFunctions* gl_;
    GLuint id_ = 0;
};

class GlVertexBuffer final : public GlBuffer<VertexBuffer, uint32_t> {
public:
    using GlBuffer::GlBuffer;
    uint32_t fvf() const override { return layout(); }
};

class GlIndexBuffer final : public GlBuffer<IndexBuffer, Format> {
public:
    using GlBuffer::GlBuffer;
    Format format() const override { return layout(); }
};

// How a texture's texels reach GL: 32-bit texels as BGRA bytes; block
// formats as S3TC blocks when the context takes them for that kind of
// texture, else decoded to 32-bit texels first.
struct GlTexelFormat {
    GLenum internalFormat = GL_RGBA8;
    bool compressed = false;  // blocks go to GL as they are
    bool decode = false;      // blocks are decoded before upload
};
// False when the format cannot be a texture here.
bool glTexelFormat(Format format, bool s3tc, GlTexelFormat* out);

// The GL texture behind a 2D, volume or cube texture, filled from the
// texture's staging levels.
class GlTextureObject {
public:
    // `chainLevels`: the levels of the full chain (GL keeps them for an
    // automatically mipmapped texture); `opaque`: alpha reads as 1.
    GlTextureObject(const GlFunctions* gl, GLenum target, const GlTexelFormat& texel, uint32_t usage, bool opaque,
                    uint32_t chainLevels, uint32_t levelCount);
    ~GlTextureObject();
    GLuint id() const { return id_; }
    GLenum target() const { return target_; }
    // Binds the texture on the upload unit.
    void bind() const;
    // Reserves the storage of one level of one image (a cube face, or the
    // texture's own image) without contents.
    void allocate(GLenum image, uint32_t level, const TextureLevels& levels);
    // Sends a level of one image from the staging levels; level 0 of an
    // automatically mipmapped texture then makes the levels below it (or,
    // where the context cannot make them for this format, the texture keeps
    // level 0 alone).
    void upload(GLenum image, uint32_t level, const TextureLevels& levels);
    // Forgets the GL name without deleting it (the device went first).
    void abandon() { id_ = 0; }

private:
    const GlFunctions* gl_;
    GLenum target_;
    GlTexelFormat texel_;
    uint32_t usage_;
    GLuint id_ = 0;
    bool mipmapsFailed_ = false;
    std::vector<uint32_t> decoded_;  // scratch of decoded blocks
};

// A level (of one face) of a GL texture as a surface.
class GlLevelSurface final : public SurfaceBase, public LinkedResource {
public:
    GlLevelSurface(std::shared_ptr<DeviceLink> link, const void* owner, const GlTextureObject* object, GLenum image,
                   uint32_t level, uint32_t width, uint32_t height, Format format, uint32_t usage)
        : SurfaceBase(kTextureLevel, width, height, format, usage & Usage::RenderTarget, owner),
          LinkedResource(std::move(link)), object_(object), image_(image), level_(level) {}
    ~GlLevelSurface() override { unlink(static_cast<const Surface*>(this)); }
    GLuint texture() const { return object_->id(); }
    GLenum image() const { return image_; }
    GLint level() const { return static_cast<GLint>(level_); }

private:
    const GlTextureObject* object_;
    GLenum image_;
    uint32_t level_;
};

// A depth-stencil surface: a GL renderbuffer.
class GlDepthSurface final : public SurfaceBase, public LinkedResource {
public:
    GlDepthSurface(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, uint32_t width, uint32_t height,
                   Format format);
    ~GlDepthSurface() override;
    GLuint renderbuffer() const { return id_; }
    // GL_DEPTH_STENCIL_ATTACHMENT or GL_DEPTH_ATTACHMENT.
    GLenum attachment() const { return format() == Format::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }

private:
    const GlFunctions* gl_;
    GLuint id_ = 0;
};

class GlTexture final : public Texture, public LinkedResource {
public:
    GlTexture(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, TextureLevels levels, uint32_t usage,
              Format format, Pool pool, const GlTexelFormat& texel);
    ~GlTexture() override;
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
    Result unlockRect(uint32_t level) override;
    Result getSurfaceLevel(uint32_t level, Surface** out) override;
    const GlTextureObject& object() const { return object_; }

private:
    TextureLevels levels_;
    uint32_t usage_;
    Format format_;
    Pool pool_;
    GlTextureObject object_;
    std::vector<std::unique_ptr<GlLevelSurface>> surfaces_;
};

class GlVolumeTexture final : public VolumeTexture, public LinkedResource {
public:
    GlVolumeTexture(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, TextureLevels levels, uint32_t usage,
                    Pool pool, const GlTexelFormat& texel);
    ~GlVolumeTexture() override;
    ResourceType type() const override { return ResourceType::VolumeTexture; }
    uint32_t width() const override { return levels_.width(0); }
    uint32_t height() const override { return levels_.height(0); }
    uint32_t depth() const override { return levels_.depth(0); }
    uint32_t levelCount() const override { return levels_.levelCount(); }
    uint32_t usage() const override { return usage_; }
    Format format() const override { return levels_.format(); }
    Pool pool() const override { return pool_; }
    Result lockBox(uint32_t level, LockedBox* out, const Box* box, uint32_t flags) override {
        return levels_.lockBox(level, out, box, flags);
    }
    Result unlockBox(uint32_t level) override;
    const GlTextureObject& object() const { return object_; }

private:
    TextureLevels levels_;
    uint32_t usage_;
    Pool pool_;
    GlTextureObject object_;
};

class GlCubeTexture final : public CubeTexture, public LinkedResource {
public:
    GlCubeTexture(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, std::vector<TextureLevels> faces,
                  uint32_t usage, Pool pool, const GlTexelFormat& texel);
    ~GlCubeTexture() override;
    ResourceType type() const override { return ResourceType::CubeTexture; }
    uint32_t edgeLength() const override { return faces_[0].width(0); }
    uint32_t levelCount() const override { return faces_[0].levelCount(); }
    uint32_t usage() const override { return usage_; }
    Format format() const override { return faces_[0].format(); }
    Pool pool() const override { return pool_; }
    Result lockRect(CubeFace face, uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override;
    Result unlockRect(CubeFace face, uint32_t level) override;
    Result getCubeMapSurface(CubeFace face, uint32_t level, Surface** out) override;
    const GlTextureObject& object() const { return object_; }

private:
    std::vector<TextureLevels> faces_;
    uint32_t usage_;
    Pool pool_;
    GlTextureObject object_;
    std::vector<std::unique_ptr<GlLevelSurface>> surfaces_;
};

// The GL texture behind any texture this device made.
const GlTextureObject& glObjectOf(const BaseTexture& texture);

}  // namespace d3d9
