#pragma once
// The render layer's side of the resource kinds "texture", "shader" and
// "render_technique": the loaders the resource manager's kinds call
// (ResourceHooks.h) to make textures, shader programs and render techniques.
//
// The start-up calls installRenderResourceHooks() once, after the resource
// manager exists and before the first resource list is read; it also makes
// the manager free the device memory of the textures it unloads when it
// reclaims texture memory (releaseDeferredTextures).

namespace kiln {

void installRenderResourceHooks();
// Takes the three loaders out of resourceHooks() again (shutdown, tests).
void removeRenderResourceHooks();

}  // namespace kiln
