/*
 * Moves vertex, index and texel bytes from system memory into GL objects, and creates and deletes
 * the textures and depth renderbuffers behind them. A texture goes through three steps: the
 * constructor creates it and sets its level range, allocate reserves each level, and upload fills
 * a level from its staging copy. The format choice made by glTexelFormat decides whether blocks go
 * up as they are or are decoded first. Buffers go through a copy target and textures through a
 * reserved unit, so the bindings used for drawing stay as they were.
 */
#include "platform/d3d9/GlResources.h"

#include <cstring>

#include "platform/d3d9/Dxt.h"

namespace d3d9 {

void uploadRange(const GlFunctions& gl, GLuint id, const uint8_t* bytes, uint32_t length, uint32_t offset,
                 uint32_t size, uint32_t flags) {
    // GL rejects mapping a range of length zero, so an empty range must not get as far as the
    // NoOverwrite path.
    if ((flags & LockFlag::ReadOnly) || size == 0) return;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, id);
    if (flags & LockFlag::Discard) {
        // Null data gives the buffer fresh storage of the same length while queued draws keep the
        // old one. Only the locked range is sent afterwards, so the other bytes are undefined
        // until written.
        gl.BufferData(GL_COPY_WRITE_BUFFER, length, nullptr, GL_DYNAMIC_DRAW);
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes + offset);
    } else if (flags & LockFlag::NoOverwrite) {
        // Unsynchronized mapping makes GL skip its wait, so the caller must not touch bytes that a
        // pending draw still reads.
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

// ---- textures -------------------------------------------------------------------

bool glTexelFormat(Format format, bool s3tc, GlTexelFormat* out) {
    GlTexelFormat t;
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
            break;
        case Format::Dxt1:
        case Format::Dxt3:
        case Format::Dxt5:
            if (s3tc) {
                t.compressed = true;
                t.internalFormat = format == Format::Dxt1   ? kGlCompressedDxt1
                                   : format == Format::Dxt3 ? kGlCompressedDxt3
                                                            : kGlCompressedDxt5;
            } else {
                // internalFormat stays GL_RGBA8, which is what the decoded texels are stored as.
                t.decode = true;
            }
            break;
        default:
            return false;
    }
    *out = t;
    return true;
}

GlTextureObject::GlTextureObject(const GlFunctions* gl, GLenum target, const GlTexelFormat& texel, uint32_t usage,
                                 bool opaque, uint32_t chainLevels, uint32_t levelCount)
    : gl_(gl), target_(target), texel_(texel), usage_(usage) {
    gl_->GenTextures(1, &id_);
    bind();
    gl_->TexParameteri(target_, GL_TEXTURE_BASE_LEVEL, 0);
    // An automatically mipmapped texture shows one level; GL keeps the chain below it.
    const uint32_t glLevels = (usage_ & Usage::AutoGenMipmap) ? chainLevels : levelCount;
    // A 256x256 texture has a full chain of 9 levels, so with automatic mipmaps the last level is
    // 8 even if levelCount is 1.
    gl_->TexParameteri(target_, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(glLevels - 1));
    // Storage is RGBA8 even for a format without alpha, so the unused byte would otherwise be
    // sampled as alpha.
    if (opaque) gl_->TexParameteri(target_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
}

GlTextureObject::~GlTextureObject() {
    if (id_) gl_->DeleteTextures(1, &id_);
}

void GlTextureObject::bind() const {
    gl_->ActiveTexture(GL_TEXTURE0 + kUploadUnit);
    gl_->BindTexture(target_, id_);
}

// Does not bind: the texture must still be bound on the active unit, as the constructor leaves it.
void GlTextureObject::allocate(GLenum image, uint32_t level, const TextureLevels& levels) {
    const auto w = static_cast<GLsizei>(levels.width(level)), h = static_cast<GLsizei>(levels.height(level));
    const auto l = static_cast<GLint>(level);
    // Volumes are stored as 32-bit texels, so their texel format must not be the compressed one.
    if (target_ == GL_TEXTURE_3D) {
        gl_->TexImage3D(target_, l, GL_RGBA8, w, h, static_cast<GLsizei>(levels.depth(level)), 0, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    } else if (texel_.compressed) {
        gl_->CompressedTexImage2D(image, l, texel_.internalFormat, w, h, 0,
                                  static_cast<GLsizei>(levels.byteSize(level)), nullptr);
    } else {
        gl_->TexImage2D(image, l, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
}

void GlTextureObject::upload(GLenum image, uint32_t level, const TextureLevels& levels) {
    const uint8_t* bytes = levels.bytes(level);
    if (!bytes || !id_) return;
    bind();
    const uint32_t w = levels.width(level), h = levels.height(level), d = levels.depth(level);
    const auto l = static_cast<GLint>(level);
    if (texel_.compressed) {
        gl_->CompressedTexImage2D(image, l, texel_.internalFormat, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                  static_cast<GLsizei>(levels.byteSize(level)), bytes);
    } else {
        const void* texels = bytes;
        if (texel_.decode) {
            // Texel words 0xAARRGGBB, slice after slice.
            decoded_.resize(static_cast<size_t>(w) * h * d);
            // Slices are packed without gaps: in an 8x8x2 level, slice 1 starts at texel 64.
            for (uint32_t z = 0; z < d; ++z) {
                decodeDxtLevel(levels.format(), bytes + static_cast<size_t>(z) * levels.slicePitch(level), w, h,
                               levels.pitch(level), decoded_.data() + static_cast<size_t>(z) * w * h);
            }
            texels = decoded_.data();
        }
        // Texel words 0xAARRGGBB are bytes B, G, R, A: BGRA with reversed 8-bit packing.
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (target_ == GL_TEXTURE_3D) {
            gl_->TexImage3D(target_, l, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h),
                            static_cast<GLsizei>(d), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels);
        } else {
            // Writes into existing storage, so allocate must have run for this image and level.
            gl_->TexSubImage2D(image, l, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                               GL_UNSIGNED_INT_8_8_8_8_REV, texels);
        }
        // Keeps the scratch up to 1,048,576 texels, exactly a 1024x1024 level; a larger one is
        // freed by the swap, since clear would keep the capacity.
        if (texel_.decode && decoded_.size() > (1u << 20)) std::vector<uint32_t>().swap(decoded_);
    }
    if (level == 0 && (usage_ & Usage::AutoGenMipmap) && !mipmapsFailed_) {
        // Drops errors left by earlier calls so the check below sees only GenerateMipmap's; the
        // limit of 8 prevents an endless loop if the context keeps reporting one.
        for (int i = 0; i < 8 && gl_->GetError() != GL_NO_ERROR; ++i) {
        }
        gl_->GenerateMipmap(target_);
        if (gl_->GetError() != GL_NO_ERROR) {
            // This context cannot make levels of this format: sample level 0 alone.
            mipmapsFailed_ = true;
            gl_->TexParameteri(target_, GL_TEXTURE_MAX_LEVEL, 0);
        }
    }
}

GlDepthSurface::GlDepthSurface(std::shared_ptr<DeviceLink> link, const GlFunctions* gl, uint32_t width, uint32_t height,
                               Format format)
    : DepthSurface(std::move(link), width, height, format), gl_(gl) {
    // Only D24S8 gets stencil bits, matching the attachment point that attachment() returns.
    const GLenum storage = format == Format::D24S8 ? GL_DEPTH24_STENCIL8
                           : format == Format::D16 ? GL_DEPTH_COMPONENT16
                                                   : GL_DEPTH_COMPONENT24;
    gl_->GenRenderbuffers(1, &id_);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, id_);
    gl_->RenderbufferStorage(GL_RENDERBUFFER, storage, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

GlDepthSurface::~GlDepthSurface() {
    unlink(static_cast<const Surface*>(this));
    // Once the device is gone the GL name is left alone, as abandon does for textures.
    if (device()) gl_->DeleteRenderbuffers(1, &id_);
}

// The casts are unchecked: type() must match the class, and the texture must come from this
// device.
const GlTextureObject& glObjectOf(const BaseTexture& texture) {
    switch (texture.type()) {
        case ResourceType::VolumeTexture:
            return static_cast<const GlVolumeTexture&>(texture).object();
        case ResourceType::CubeTexture:
            return static_cast<const GlCubeTexture&>(texture).object();
        default:
            return static_cast<const GlTexture&>(texture).object();
    }
}

}  // namespace d3d9
