/*
 * Gives the scene manager access to Direct3D 9 render targets and depth buffers through abstract
 * surfaces. The registry wraps each device surface in a DeviceSurface, and the set and stretch
 * calls unwrap it again, so a target can be saved, replaced and later restored. A null wrapper
 * from a getter means the call failed. Installing the hooks publishes one static registry and a
 * texture-binding function; removing them sets both back to null.
 */
#include "kiln/src/render/TextureRenderTargets.h"

#include <memory>

#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/render/DirectX9Texture.h"

namespace kiln {
namespace {

// A device surface held while drawing is switched: borrowed from the device
// (its targets, a texture level) or owned (a depth buffer made for a target).
// A saved "no depth buffer" is a surface holding null.
class DeviceSurface final : public RenderSurface {
public:
    // Destroying the wrapper leaves a borrowed surface alone, so the surface must outlive it.
    explicit DeviceSurface(d3d9::Surface* borrowed) : surface_(borrowed) {}
    explicit DeviceSurface(std::unique_ptr<d3d9::Surface> owned) : owned_(std::move(owned)), surface_(owned_.get()) {}
    d3d9::Surface* get() const { return surface_; }

private:
    // Must be declared before surface_: members are initialized in declaration order, and the
    // owning constructor reads owned_.get() to set surface_.
    std::unique_ptr<d3d9::Surface> owned_;
    d3d9::Surface* surface_;
};

// The cast is unchecked, so only surfaces made by this registry may be passed in. A null wrapper
// and a wrapper holding null both yield null.
d3d9::Surface* deviceSurface(RenderSurface* surface) {
    return surface ? static_cast<DeviceSurface*>(surface)->get() : nullptr;
}

class TextureRenderTargets final : public RenderTargetRegistry {
public:
    void releaseAll() override { DirectX9Texture::releaseRenderTargets(); }
    void recreateAll() override { DirectX9Texture::recreateRenderTargets(); }

    bool isRenderTarget(Texture* texture) override { return texture && texture->kind == kTextureRenderTarget; }

    std::unique_ptr<RenderSurface> getRenderTarget(d3d9::Device& device) override {
        d3d9::Surface* surface = nullptr;
        if (!d3d9::succeeded(device.getRenderTarget(0, &surface)) || !surface) return nullptr;
        return std::make_unique<DeviceSurface>(surface);
    }

    std::unique_ptr<RenderSurface> getDepthStencilSurface(d3d9::Device& device) override {
        d3d9::Surface* surface = nullptr;
        // Unlike getRenderTarget, success with a null surface is kept and wrapped, so that
        // restoring it later switches the depth buffer off again.
        if (!d3d9::succeeded(device.getDepthStencilSurface(&surface))) return nullptr;
        return std::make_unique<DeviceSurface>(surface);
    }

    std::unique_ptr<RenderSurface> getTextureSurface(d3d9::Device& /*device*/, Texture* texture) override {
        auto* handle = texture ? dynamic_cast<d3d9::Texture*>(texture->getHandle()) : nullptr;
        d3d9::Surface* surface = nullptr;
        if (!handle || !d3d9::succeeded(handle->getSurfaceLevel(0, &surface)) || !surface) return nullptr;
        return std::make_unique<DeviceSurface>(surface);
    }

    std::unique_ptr<RenderSurface> createDepthStencilFor(d3d9::Device& device, Texture* texture) override {
        // Checked before the casts below, since a width of -1 would turn into 4294967295.
        if (!texture || texture->getWidth() <= 0 || texture->getHeight() <= 0) return nullptr;
        std::unique_ptr<d3d9::Surface> depth;
        if (!d3d9::succeeded(device.createDepthStencilSurface(static_cast<uint32_t>(texture->getWidth()),
                                                              static_cast<uint32_t>(texture->getHeight()),
                                                              d3d9::Format::D24X8, 0, 0, true, &depth)))
            return nullptr;
        // The wrapper takes ownership, so the depth buffer lives as long as the returned object
        // and must not be dropped while the device still draws with it.
        return std::make_unique<DeviceSurface>(std::move(depth));
    }

    bool setRenderTarget(d3d9::Device& device, RenderSurface* surface) override {
        return d3d9::succeeded(device.setRenderTarget(0, deviceSurface(surface)));
    }

    bool setDepthStencilSurface(d3d9::Device& device, RenderSurface* surface) override {
        return d3d9::succeeded(device.setDepthStencilSurface(deviceSurface(surface)));
    }

    bool stretchRect(d3d9::Device& device, RenderSurface* from, RenderSurface* to) override {
        // The null rectangles stand for the whole surfaces, so surfaces of different size are
        // scaled with linear filtering.
        return d3d9::succeeded(
            device.stretchRect(deviceSurface(from), nullptr, deviceSurface(to), nullptr, d3d9::Filter::Linear));
    }
};

// Holds no state of its own; static lifetime keeps the pointer stored in the hooks valid while the
// program runs.
TextureRenderTargets g_renderTargets;

}  // namespace

void installSceneManagerTextureHooks() {
    SceneManagerHooks& hooks = sceneManagerHooks();
    hooks.renderTargets = &g_renderTargets;
    hooks.bindTexture = [](Texture* texture, uint32_t stage) {
        if (texture) texture->bind(static_cast<int>(stage));
    };
}

void removeSceneManagerTextureHooks() {
    SceneManagerHooks& hooks = sceneManagerHooks();
    hooks.renderTargets = nullptr;
    hooks.bindTexture = nullptr;
}

}  // namespace kiln
