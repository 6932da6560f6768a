#pragma once
// The GL device's resources: vertex and index buffers (system-memory bytes
// uploaded at unlock into a GL buffer); 2D, volume and cube textures (staging
// levels in system memory, uploaded at unlock); the surfaces of texture
// levels and depth-stencil renderbuffers that render targets are made of.

#include <memory>
#include <vector>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/DeviceTextures.h"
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
        // Held-back draws may read the buffer: they go before it does.
        if (DeviceBase* d = this->device()) {
            d->flushDraws();
            gl_->DeleteBuffers(1, &id_);
        }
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
class GlLevelSurface final : public LevelSurface {
public:
    GlLevelSurface(std::shared_ptr<DeviceLink> link, const void* owner, const GlTextureObject* object, GLenum image,
                   uint32_t level, uint32_t width, uint32_t height, Format format, uint32_t usage)
        : LevelSurface(std::move(link), owner, width, height, format, usage),
          object_(object),
          image_(image),
          level_(level) {}
    GLuint texture() const { return object_->id(); }
    GLenum image() const { return image_; }
    GLint level() const { return static_cast<GLint>(level_); }

private:
    const GlTextureObject* object_;
    GLenum image_;
    uint32_t level_;
};

// A depth-stencil surface: a GL renderbuffer.
class GlDepthSurface final : public DepthSurface {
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

// A texture of the GL device: `Base` is DeviceTexture, DeviceVolumeTexture or
// DeviceCubeTexture. GL storage for every level is made at once; a level goes
// up at unlock. The levels of 2D and cube textures are surfaces that can be
// drawn into when the texture is a render target.
template <typename Base>
class GlTextureOf final : public Base {
public:
    GlTextureOf(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, std::vector<TextureLevels> images,
                uint32_t usage, Pool pool, const GlTexelFormat& texel)
        : Base(link, std::move(images), usage, pool, false),
          object_(gl, target(), texel, usage, this->images_[0].format() == Format::X8R8G8B8,
                  fullChainLevels(this->images_[0].width(0), this->images_[0].height(0), this->images_[0].depth(0)),
                  this->images_[0].levelCount()) {
        for (uint32_t f = 0; f < this->images_.size(); ++f) {
            const TextureLevels& image = this->images_[f];
            for (uint32_t i = 0; i < image.levelCount(); ++i) {
                object_.allocate(imageTarget(f), i, image);
                if (Base::kType == ResourceType::VolumeTexture) continue;
                this->addSurface(std::make_unique<GlLevelSurface>(link, this->owner(), &object_, imageTarget(f), i,
                                                                  image.width(i), image.height(i), image.format(),
                                                                  usage));
            }
        }
    }
    ~GlTextureOf() override {
        // The bindings let go before the GL texture does.
        this->release();
        if (!this->device()) object_.abandon();
    }
    const GlTextureObject& object() const { return object_; }

private:
    static GLenum target() {
        return Base::kType == ResourceType::VolumeTexture ? GL_TEXTURE_3D
               : Base::kType == ResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP
                                                          : GL_TEXTURE_2D;
    }
    // The faces of a Direct3D cube map and of a GL one agree: same order, same
    // orientation of the rows, so each face goes up as it stands.
    static GLenum imageTarget(uint32_t image) {
        return Base::kType == ResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + image : target();
    }
    void written(uint32_t image, uint32_t level) override {
        object_.upload(imageTarget(image), level, this->images_[image]);
    }

    GlTextureObject object_;
};

using GlTexture = GlTextureOf<DeviceTexture>;
using GlVolumeTexture = GlTextureOf<DeviceVolumeTexture>;
using GlCubeTexture = GlTextureOf<DeviceCubeTexture>;

// The GL texture behind any texture this device made.
const GlTextureObject& glObjectOf(const BaseTexture& texture);

}  // namespace d3d9
