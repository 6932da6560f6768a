#pragma once
// What the Direct3D 9 scene manager needs from the layers beside and above
// it, installed at start-up: the render-target textures (their registry and
// their surfaces), binding a texture to a sampler stage, and the rebuilds
// that follow a device reset.
//
// Every member may be left empty; the comment says what an empty one does.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/d3d9/Device.h"

namespace kiln {

class Texture;

// A colour or depth surface held while drawing is switched to a render
// target: the previous render target, the previous depth-stencil surface,
// a texture's level 0, a depth-stencil surface made for a target. Releasing
// the object releases the surface.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
};

// The render-target textures and the surfaces drawing goes to. The textures
// work implements it over its process-wide list of render-target textures.
class RenderTargetRegistry {
public:
    virtual ~RenderTargetRegistry() = default;

    // Around a device reset: every render-target texture of the list lets go
    // of its device texture, and afterwards gets a new one of the same size
    // with empty content.
    virtual void releaseAll() = 0;
    virtual void recreateAll() = 0;

    // The texture was made as a render target.
    virtual bool isRenderTarget(Texture* texture) = 0;
    // Null when the surface cannot be had.
    virtual std::unique_ptr<RenderSurface> getRenderTarget(d3d9::Device& device) = 0;  // colour target 0
    virtual std::unique_ptr<RenderSurface> getDepthStencilSurface(d3d9::Device& device) = 0;
    virtual std::unique_ptr<RenderSurface> getTextureSurface(d3d9::Device& device, Texture* texture) = 0;  // level 0
    // D24X8, no multisampling, discardable, of the texture's scaled size
    // (width × scale and height × scale, truncated).
    virtual std::unique_ptr<RenderSurface> createDepthStencilFor(d3d9::Device& device, Texture* texture) = 0;
    // Make the surface colour target 0 / the depth-stencil surface; false when the device refuses.
    virtual bool setRenderTarget(d3d9::Device& device, RenderSurface* surface) = 0;
    virtual bool setDepthStencilSurface(d3d9::Device& device, RenderSurface* surface) = 0;
    // The whole of `from` stretched onto the whole of `to` with linear filtering.
    virtual bool stretchRect(d3d9::Device& device, RenderSurface* from, RenderSurface* to) = 0;
};

struct SceneManagerHooks {
    // The render-target textures. Null: no texture counts as a render
    // target, so target switching and back-buffer copies do nothing, and a
    // reset has no textures to rebuild.
    RenderTargetRegistry* renderTargets = nullptr;
    // Binds the texture to the sampler stage, as the texture's own bind does
    // (used by drawBox for its cube texture). Empty: the texture is not bound.
    std::function<void(Texture* texture, uint32_t stage)> bindTexture;
    // After a reset, in this order: every graphic object is invalidated (and
    // rebuilt at its next draw); every stacked screen reloads (which also
    // empties the particle layers). Empty: nothing.
    std::function<void()> invalidateGraphicObjects;
    std::function<void()> reloadScreens;
};

// The process-wide hooks; the start-up fills them before the device exists.
SceneManagerHooks& sceneManagerHooks();

}  // namespace kiln
