/*
 * Keeps the camera's aspect in line with its size: both size setters recompute it, replacing a
 * value given to setAspect.
 */
#include "kiln/src/render/Camera.h"

namespace kiln {

namespace {
float aspectOf(uint32_t width, uint32_t height) {
    // Converted before dividing, since integer division would turn 1920 / 1080 into 1.
    return static_cast<float>(width) / static_cast<float>(height);
}
}  // namespace

Camera::Camera(uint32_t width, uint32_t height) : width_(width), height_(height), aspect_(aspectOf(width, height)) {}

void Camera::setWidth(uint32_t width) {
    width_ = width;
    aspect_ = aspectOf(width_, height_);
}

void Camera::setHeight(uint32_t height) {
    height_ = height;
    aspect_ = aspectOf(width_, height_);
}

}  // namespace kiln
