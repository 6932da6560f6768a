#pragma once
// The 3D ambience some screens show behind their widgets: the camera their
// scenes are seen through, and the hand-over of the renderer's view to the
// particle kit before particles are drawn.
//
// Main thread only.

#include <memory>

namespace kiln {
class Camera;
class Renderer;
}  // namespace kiln

// The camera for a window of that size: from (0, -1024, 0) at the origin
// with z up, `fieldOfView` degrees of view, near 1 and far -1.
std::unique_ptr<kiln::Camera> makeAmbienceCamera(float width, float height, float fieldOfView = 25.0f);

// Gives the renderer the camera's view and projection, then leaves it
// without a current camera (the transforms stay until changed).
void applyCameraOnce(kiln::Renderer& renderer, kiln::Camera& camera);

// applyCameraOnce with the ambience camera of the GUI window's size.
void applyAmbienceCamera(kiln::Renderer& renderer);

// Makes the world transform identity and hands the renderer's view to the
// particle kit, so that particles drawn next sit where the renderer's own
// draws do.
void handViewToParticles(kiln::Renderer& renderer);
