#pragma once
// The viewpoint of a 3D scene: where it stands, what it looks at, which way
// is up, the depth range, the vertical field of view in degrees and the
// aspect of the picture. The renderer turns it into view and projection
// matrices each frame.

#include <cstdint>

#include "kiln/src/render/Matrix4.h"

namespace kiln {

class Camera {
public:
    // Aspect = width / height.
    Camera(uint32_t width, uint32_t height);
    virtual ~Camera() = default;

    virtual Vector3 getPosition() const { return position_; }
    virtual Vector3 getTarget() const { return target_; }
    virtual Vector3 getUp() const { return up_; }
    virtual void setPosition(const Vector3& p) { position_ = p; }
    virtual void setPositionX(float v) { position_.x = v; }
    virtual void setPositionY(float v) { position_.y = v; }
    virtual void setPositionZ(float v) { position_.z = v; }
    virtual void movePositionX(float d) { position_.x += d; }
    virtual void movePositionY(float d) { position_.y += d; }
    virtual void movePositionZ(float d) { position_.z += d; }
    virtual void setTarget(const Vector3& t) { target_ = t; }
    virtual void setTargetX(float v) { target_.x = v; }
    virtual void setTargetY(float v) { target_.y = v; }
    virtual void setTargetZ(float v) { target_.z = v; }
    virtual void moveTargetX(float d) { target_.x += d; }
    virtual void moveTargetY(float d) { target_.y += d; }
    virtual void moveTargetZ(float d) { target_.z += d; }
    virtual void setUp(const Vector3& u) { up_ = u; }
    virtual void setUpX(float v) { up_.x = v; }
    virtual void setUpY(float v) { up_.y = v; }
    virtual void setUpZ(float v) { up_.z = v; }
    virtual void moveUpX(float d) { up_.x += d; }
    virtual void moveUpY(float d) { up_.y += d; }
    virtual void moveUpZ(float d) { up_.z += d; }
    virtual float getNear() const { return near_; }
    virtual float getFar() const { return far_; }
    virtual float getFieldOfView() const { return fieldOfView_; }
    virtual float getAspect() const { return aspect_; }
    virtual void setNear(float v) { near_ = v; }
    virtual void setFar(float v) { far_ = v; }
    virtual void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Keeps the size.
    virtual void setAspect(float aspect) { aspect_ = aspect; }
    virtual uint32_t getWidth() const { return width_; }
    virtual uint32_t getHeight() const { return height_; }
    // Store the size and make aspect = width / height again.
    virtual void setWidth(uint32_t width);
    virtual void setHeight(uint32_t height);

private:
    Vector3 position_;
    Vector3 target_;
    Vector3 up_{0, 1, 0};
    float near_ = 0.1f;
    float far_ = 500.0f;
    float fieldOfView_ = 60.0f;
    uint32_t width_;
    uint32_t height_;
    float aspect_;
};

}  // namespace kiln
