/*
 * Sets up the fixed camera for scenes behind a screen and passes the renderer's view on to the
 * particle library. The camera is built, applied once and dropped, so only the transforms it left
 * in the renderer matter afterwards.
 */
#include "game/ui/Ambience.h"

#include <cstdint>

#include "game/ui/GuiContainer.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "platform/particles/MagicParticles.h"

std::unique_ptr<kiln::Camera> makeAmbienceCamera(float width, float height, float fieldOfView) {
    auto camera = std::make_unique<kiln::Camera>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    camera->setUp({0, 0, 1});
    camera->setFieldOfView(fieldOfView);
    camera->setPosition({0, -1024, 0});
    camera->setTarget({0, 0, 0});
    camera->setNear(1.0f);
    camera->setFar(-1.0f);
    return camera;
}

void applyCameraOnce(kiln::Renderer& renderer, kiln::Camera& camera) {
    renderer.setCamera(&camera);
    renderer.applyCamera();
    // The caller may destroy the camera right after this call, as applyAmbienceCamera does, so the
    // renderer must not keep its address.
    renderer.setCamera(nullptr);
}

void applyAmbienceCamera(kiln::Renderer& renderer) {
    const auto camera = makeAmbienceCamera(guiWindowWidth(), guiWindowHeight());
    applyCameraOnce(renderer, *camera);
}

void handViewToParticles(kiln::Renderer& renderer) {
    kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer.SetMatrix(kiln::kTransformWorld, &identity);
    kiln::Matrix4 view;
    renderer.getTransform(kiln::kTransformView, &view);
    Magic_SetViewMatrix(view.m);
}
