#pragma once
// The textures as the scene manager needs them: the render-target registry
// with its surfaces, and binding a texture to a sampler stage. The start-up
// installs them into sceneManagerHooks() before the device exists.

namespace kiln {

void installSceneManagerTextureHooks();
void removeSceneManagerTextureHooks();

}  // namespace kiln
