#pragma once
// What the textures and surfaces of both devices share: the staging levels in
// system memory (one set per cube face), usage and pool, the surfaces of the
// levels, and the link to the device that made them. A device that keeps a
// copy elsewhere receives each level written through `written` at unlock.

#include <memory>
#include <vector>

#include "platform/d3d9/DeviceBase.h"
#include "platform/d3d9/TextureLevels.h"

namespace d3d9 {

// A level (of one face) of a texture as a surface; `owner` is the texture.
class LevelSurface : public SurfaceBase, public LinkedResource {
public:
    LevelSurface(std::shared_ptr<DeviceLink> link, const void* owner, uint32_t width, uint32_t height, Format format,
                 uint32_t usage)
        : SurfaceBase(kTextureLevel, width, height, format, usage & Usage::RenderTarget, owner),
          LinkedResource(std::move(link)) {}
    ~LevelSurface() override { unlink(static_cast<const Surface*>(this)); }
};

// A depth-stencil surface made by createDepthStencilSurface.
class DepthSurface : public SurfaceBase, public LinkedResource {
public:
    DepthSurface(std::shared_ptr<DeviceLink> link, uint32_t width, uint32_t height, Format format)
        : SurfaceBase(kDepthBuffer, width, height, format, Usage::DepthStencil), LinkedResource(std::move(link)) {}
    ~DepthSurface() override { unlink(static_cast<const Surface*>(this)); }
};

// `Interface`: Texture, VolumeTexture or CubeTexture. `images` holds the
// levels of each face of a cube texture, else of the one image.
template <typename Interface>
class DeviceTextureBase : public Interface, public LinkedResource {
public:
    // `levelSurfaces`: make a plain surface of every level of every image
    // (a device whose surfaces carry more adds its own with addSurface).
    DeviceTextureBase(std::shared_ptr<DeviceLink> link, std::vector<TextureLevels> images, uint32_t usage, Pool pool,
                      bool levelSurfaces)
        : LinkedResource(link), images_(std::move(images)), usage_(usage), pool_(pool) {
        if (!levelSurfaces) return;
        for (const TextureLevels& image : images_) {
            for (uint32_t i = 0; i < image.levelCount(); ++i)
                addSurface(std::make_unique<LevelSurface>(link, owner(), image.width(i), image.height(i),
                                                          image.format(), usage_));
        }
    }
    ~DeviceTextureBase() override { release(); }
    uint32_t levelCount() const override { return images_[0].levelCount(); }
    uint32_t usage() const override { return usage_; }
    Format format() const override { return images_[0].format(); }
    Pool pool() const override { return pool_; }

protected:
    // What the device's bindings and the level surfaces know the texture by.
    const void* owner() const { return static_cast<const BaseTexture*>(this); }
    // Surfaces are kept image after image, level after level.
    void addSurface(std::unique_ptr<LevelSurface> surface) { surfaces_.push_back(std::move(surface)); }
    Result surfaceOf(uint32_t image, uint32_t level, Surface** out) const {
        const size_t index = static_cast<size_t>(image) * levelCount() + level;
        if (!out || level >= levelCount() || index >= surfaces_.size()) return Result::InvalidCall;
        *out = surfaces_[index].get();
        return Result::Ok;
    }
    Result unlockLevel(uint32_t image, uint32_t level) {
        uint32_t flags = 0;
        const Result r = images_[image].unlock(level, &flags);
        if (r == Result::Ok && !(flags & LockFlag::ReadOnly) && device()) {
            device()->flushDraws();
            written(image, level);
        }
        return r;
    }
    // Draws held back must not see the texture change under them.
    void flushDraws() const {
        if (DeviceBase* d = device()) d->flushDraws();
    }
    virtual void written(uint32_t /*image*/, uint32_t /*level*/) {}
    // The surfaces go, then the device forgets the texture. A device whose
    // copy must outlast the texture's bindings calls this first in its own
    // destructor; later calls do nothing.
    void release() {
        surfaces_.clear();
        unlink(owner());
    }

    std::vector<TextureLevels> images_;

private:
    uint32_t usage_;
    Pool pool_;
    std::vector<std::unique_ptr<LevelSurface>> surfaces_;
};

class DeviceTexture : public DeviceTextureBase<Texture> {
public:
    static constexpr ResourceType kType = ResourceType::Texture;
    using DeviceTextureBase::DeviceTextureBase;
    ResourceType type() const override { return kType; }
    uint32_t width() const override { return images_[0].width(0); }
    uint32_t height() const override { return images_[0].height(0); }
    Result lockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override {
        flushDraws();
        return images_[0].lock(level, out, rect, flags);
    }
    Result unlockRect(uint32_t level) override { return unlockLevel(0, level); }
    Result getSurfaceLevel(uint32_t level, Surface** out) override { return surfaceOf(0, level, out); }
};

class DeviceVolumeTexture : public DeviceTextureBase<VolumeTexture> {
public:
    static constexpr ResourceType kType = ResourceType::VolumeTexture;
    using DeviceTextureBase::DeviceTextureBase;
    ResourceType type() const override { return kType; }
    uint32_t width() const override { return images_[0].width(0); }
    uint32_t height() const override { return images_[0].height(0); }
    uint32_t depth() const override { return images_[0].depth(0); }
    Result lockBox(uint32_t level, LockedBox* out, const Box* box, uint32_t flags) override {
        flushDraws();
        return images_[0].lockBox(level, out, box, flags);
    }
    Result unlockBox(uint32_t level) override { return unlockLevel(0, level); }
};

class DeviceCubeTexture : public DeviceTextureBase<CubeTexture> {
public:
    static constexpr ResourceType kType = ResourceType::CubeTexture;
    using DeviceTextureBase::DeviceTextureBase;
    ResourceType type() const override { return kType; }
    uint32_t edgeLength() const override { return images_[0].width(0); }
    Result lockRect(CubeFace face, uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override {
        const auto f = static_cast<uint32_t>(face);
        flushDraws();
        return f < kCubeFaces ? images_[f].lock(level, out, rect, flags) : Result::InvalidCall;
    }
    Result unlockRect(CubeFace face, uint32_t level) override {
        const auto f = static_cast<uint32_t>(face);
        return f < kCubeFaces ? unlockLevel(f, level) : Result::InvalidCall;
    }
    Result getCubeMapSurface(CubeFace face, uint32_t level, Surface** out) override {
        const auto f = static_cast<uint32_t>(face);
        return f < kCubeFaces ? surfaceOf(f, level, out) : Result::InvalidCall;
    }
};

}  // namespace d3d9
