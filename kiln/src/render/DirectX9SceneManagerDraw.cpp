// The scene manager's drawing half: the world matrix stack and the device
// matrices, the 2D and camera projections, lights, buffers under the pool
// rule, and the draws.

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/DirectX9SceneManager.h"
#include "kiln/src/render/DirectXGeometry.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderTechnique.h"

namespace kiln {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// As an A8R8G8B8 colour this is opaque grey, 140 of 255 in red, green and blue. Both 2D set-ups
// below send it as the ambient light.
constexpr uint32_t kAmbient2D = 0xFF8C8C8Cu;

// The offsets go into at(3, 0) to at(3, 2), the same elements setOrthoScaled fills by hand, so a
// point is taken as a row multiplied from the left.
Matrix4 translation(float x, float y, float z) {
    Matrix4 m = Matrix4::identity();
    m.at(3, 0) = x;
    m.at(3, 1) = y;
    m.at(3, 2) = z;
    return m;
}

// Position and one texture-coordinate pair.
struct QuadVertex {
    float x, y, z, u, v;
};
// The flags must describe QuadVertex in its member order: position first, then the one coordinate
// pair. Five floats of 4 bytes give the 20 bytes the assertion holds the struct to; the draws pass
// that size as the stride.
constexpr uint32_t kQuadFvf = d3d9::Fvf::Xyz | d3d9::Fvf::Tex1;
static_assert(sizeof(QuadVertex) == 20);

// Position, normal and a three-component texture coordinate.
struct BoxVertex {
    float x, y, z, nx, ny, nz, u, v, w;
};
// texCoordSize3(0) is needed because Tex1 alone means a pair; without it the device would read
// eight floats where BoxVertex has nine. The flags add up as 0x2 + 0x10 + 0x100 + 0x10000 =
// 0x10112.
constexpr uint32_t kBoxFvf = d3d9::Fvf::Xyz | d3d9::Fvf::Normal | d3d9::Fvf::Tex1 | d3d9::Fvf::texCoordSize3(0);
static_assert(sizeof(BoxVertex) == 36 && kBoxFvf == 0x10112);

// Whatever is not the projection comes out as the view, so SetMatrix and MultiplyMatrix refuse
// unknown kinds and branch off the world kind before they ask.
d3d9::TransformState deviceTransform(int kind) {
    return kind == kTransformProjection ? d3d9::TransformState::Projection : d3d9::TransformState::View;
}

}  // namespace

// ---------------------------------------------------------------- world stack

Matrix4& DirectX9SceneManager::worldTop() {
    // An empty stack gets its first identity here, so the callers can write to the result at once.
    // The reference points into world_ and may dangle after a push or pop, so use it straight
    // away.
    if (world_.empty()) world_.push_back(Matrix4::identity());
    return world_.back();
}

// Sends the stack's top to the device, or identity for an empty stack, which stays empty. Without
// a device the stack still keeps its changes, and a later upload sends them.
void DirectX9SceneManager::uploadWorld() {
    if (!device_) return;
    const Matrix4 top = world_.empty() ? Matrix4::identity() : world_.back();
    deviceOk(device_->setTransform(d3d9::TransformState::World, top.toDevice()), "setTransform");
}

// The new top equals the old one, so nothing needs uploading. On an empty stack this pushes one
// identity, and the matching pop empties it again.
void DirectX9SceneManager::pushMatrix() {
    world_.push_back(world_.empty() ? Matrix4::identity() : world_.back());
}

void DirectX9SceneManager::popMatrix() {
    // Popping an empty stack is allowed. The upload follows in either case, which also brings the
    // device back to the stack after setOrtho has set its world matrix directly.
    if (!world_.empty()) world_.pop_back();
    uploadWorld();
}

void DirectX9SceneManager::loadIdentity() {
    worldTop() = Matrix4::identity();
    uploadWorld();
}

void DirectX9SceneManager::translate(float x, float y, float z) {
    premultiplyMatrix(worldTop(), translation(x, y, z));
    uploadWorld();
}

void DirectX9SceneManager::scale(float x, float y, float z) {
    Matrix4 s = Matrix4::identity();
    s.at(0, 0) = x;
    s.at(1, 1) = y;
    s.at(2, 2) = z;
    premultiplyMatrix(worldTop(), s);
    uploadWorld();
}

void DirectX9SceneManager::rotate(float degrees, float x, float y, float z) {
    Matrix4 r;
    // The angle arrives in degrees and the matrix is built from radians: 90 becomes 90 ×
    // 0.017453292, about 1.5708.
    rotationAxisMatrix(r, Vector3{x, y, z}, degrees * kDegreesToRadians);
    Matrix4& top = worldTop();
    multiplyMatrices(top, top, r);
    uploadWorld();
}

// The world kind replaces the stack's top and then uploads it; view and projection go straight to
// the device and are not remembered, so without a device they are dropped. A null matrix leaves
// the current one in place, which beginTechniqueDraw relies on for draws without a world matrix.
void DirectX9SceneManager::SetMatrix(int kind, const Matrix4* matrix) {
    if (kind < kTransformProjection || kind > kTransformWorld) {
        KILN_ERROR("DirectX9SceneManager::SetMatrix() Unknown matrix type\n");
        return;
    }
    if (!matrix) return;
    if (kind == kTransformWorld) {
        worldTop() = *matrix;
        uploadWorld();
    } else if (device_) {
        deviceOk(device_->setTransform(deviceTransform(kind), matrix->toDevice()), "setTransform");
    }
}

// For view and projection the device multiplies its own current matrix. The world matrix is
// multiplied on the stack and then uploaded, since a product made on the device alone would be
// lost at the next upload.
void DirectX9SceneManager::MultiplyMatrix(int kind, const Matrix4* matrix) {
    if (kind < kTransformProjection || kind > kTransformWorld) {
        KILN_ERROR("DirectX9SceneManager::MultiplyMatrix() Unknown matrix type\n");
        return;
    }
    if (!matrix) return;
    if (kind == kTransformWorld) {
        premultiplyMatrix(worldTop(), *matrix);
        uploadWorld();
    } else if (device_) {
        deviceOk(device_->multiplyTransform(deviceTransform(kind), matrix->toDevice()), "multiplyTransform");
    }
}

// Reads the device and not the stack, so right after setOrtho the world kind gives identity even
// when the stack's top is something else. With no device, a null pointer or an unknown kind, *out
// keeps its old value.
void DirectX9SceneManager::getTransform(int kind, Matrix4* out) {
    if (!out || !device_) return;
    switch (kind) {
        case kTransformProjection:
            *out = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::Projection));
            break;
        case kTransformView:
            *out = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::View));
            break;
        case kTransformWorld:
            *out = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::World));
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- projections

void DirectX9SceneManager::setOrtho(int width, int height, float nearZ, float farZ) {
    if (device_) {
        // Identity goes to the device past the stack, so the stack's top survives the 2D drawing
        // and returns with the next call that uploads it.
        deviceOk(device_->setTransform(d3d9::TransformState::World, d3d9::Matrix::identity()), "setTransform");
        // Moves the middle of the screen to the origin, around which the projection is laid: at
        // 800 × 600 the offsets are -400 and -300, so (400, 300) lands on (0, 0). An odd size is
        // halved downward, 801 to 400.
        deviceOk(device_->setTransform(
                     d3d9::TransformState::View,
                     translation(static_cast<float>(-(width / 2)), static_cast<float>(-(height / 2)), 0.0f).toDevice()),
                 "setTransform");
        Matrix4 projection;
        orthoMatrix(projection, static_cast<float>(width), static_cast<float>(height), nearZ, farZ);
        deviceOk(device_->setTransform(d3d9::TransformState::Projection, projection.toDevice()), "setTransform");
        deviceOk(device_->setRenderState(d3d9::RenderState::Ambient, kAmbient2D), "setRenderState");
    }
    setOrthoFlag(true);
}

void DirectX9SceneManager::setOrthoScaled(int width, int height, float nearZ, float farZ, float s) {
    const int hw = width / 2;
    const int hh = height / 2;
    if (device_) {
        Matrix4 view = Matrix4::identity();
        // Scales about the middle of the screen, because the offset is scaled too: x becomes (x -
        // hw) · s. With width 800 and s = 2, x = 400 goes to 0 and x = 500 to 200. Depth is scaled
        // by s as well, which matters for nearZ and farZ.
        view.at(0, 0) = view.at(1, 1) = view.at(2, 2) = s;
        view.at(3, 0) = -static_cast<float>(hw) * s;
        view.at(3, 1) = -static_cast<float>(hh) * s;
        deviceOk(device_->setTransform(d3d9::TransformState::View, view.toDevice()), "setTransform");
        deviceOk(device_->setTransform(d3d9::TransformState::World, d3d9::Matrix::identity()), "setTransform");
        // Bottom above top turns y downward: pixel (0, 0) is the top-left corner.
        Matrix4 projection;
        orthoOffCenterMatrix(projection, static_cast<float>(2 - hw), static_cast<float>(hw), static_cast<float>(hh - 1),
                             static_cast<float>(1 - hh), nearZ, farZ);
        deviceOk(device_->setTransform(d3d9::TransformState::Projection, projection.toDevice()), "setTransform");
        deviceOk(device_->setRenderState(d3d9::RenderState::Ambient, kAmbient2D), "setRenderState");
    }
    setOrthoFlag(true);
}

// Without a camera, view and projection become identity and the state counts as 2D; the world
// matrix is left alone. With one, view and projection come from the camera, the world starts from
// identity, and the 2D flag is cleared.
void DirectX9SceneManager::setupCamera(Camera* camera) {
    if (!camera) {
        if (device_) {
            deviceOk(device_->setTransform(d3d9::TransformState::View, d3d9::Matrix::identity()), "setTransform");
            deviceOk(device_->setTransform(d3d9::TransformState::Projection, d3d9::Matrix::identity()), "setTransform");
        }
        setOrthoFlag(true);
        return;
    }
    Matrix4 view;
    lookAtRightHanded(camera->getPosition(), camera->getTarget(), camera->getUp(), view);
    if (device_) deviceOk(device_->setTransform(d3d9::TransformState::View, view.toDevice()), "setTransform");
    // This overwrites the top of the world stack and does not push, so a caller that still needs
    // its matrix must call pushMatrix before.
    loadIdentity();
    Matrix4 projection;
    perspectiveMatrix(projection, camera->getFieldOfView() * kDegreesToRadians, camera->getAspect(), camera->getNear(),
                      camera->getFar());
    if (device_)
        deviceOk(device_->setTransform(d3d9::TransformState::Projection, projection.toDevice()), "setTransform");
    setOrthoFlag(false);
}

// Lights take device slots in the order the container yields them, up to kMaxLights; the rest are
// skipped. A disabled light still uses up its slot: with the second of three off, the third stays
// in slot 2.
void DirectX9SceneManager::setupLights(Lights* lights) {
    if (!lights) return;
    // The device's world matrix is identity while the lights are set; popMatrix then restores and
    // uploads the caller's.
    pushMatrix();
    loadIdentity();
    uint32_t index = 0;
    for (const auto& [name, light] : *lights) {
        if (index >= d3d9::kMaxLights) break;
        if (device_) {
            // A light that is off needs no description, just the switch, so the slot keeps its
            // former values.
            if (light.enabled) deviceOk(device_->setLight(index, toDeviceLight(light)), "setLight");
            deviceOk(device_->lightEnable(index, light.enabled), "lightEnable");
        }
        ++index;
    }
    popMatrix();
}

// ---------------------------------------------------------------- buffers

bool DirectX9SceneManager::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t vertexFormat, int pool,
                                              std::unique_ptr<d3d9::VertexBuffer>* out) {
    if (!out) return false;
    // The old buffer goes first, so *out is null after a failure and two buffers are not held at
    // once. placeBuffer then turns the pool number and usage into what suits a plain or an
    // extended device.
    out->reset();
    if (pool < 0 || pool > 2) KILN_ERROR("VIDEO_MEMORY_POOL undefined");
    if (!device_) return false;
    const BufferPlacement place = placeBuffer(isDeviceEx(), usage, pool);
    return device_->createVertexBuffer(length, place.usage, vertexFormat, place.pool, out) == d3d9::Result::Ok;
}

bool DirectX9SceneManager::createIndexBuffer(uint32_t length, uint32_t usage, int indexFormat, int pool,
                                             std::unique_ptr<d3d9::IndexBuffer>* out) {
    if (!out) return false;
    out->reset();
    if (pool < 0 || pool > 2) KILN_ERROR("VIDEO_MEMORY_POOL undefined");
    d3d9::Format format = d3d9::Format::Unknown;
    // The number is accepted by comparing it with the device's own format values before the cast;
    // anything else is logged and stays Unknown.
    if (indexFormat == static_cast<int>(d3d9::Format::Index16) ||
        indexFormat == static_cast<int>(d3d9::Format::Index32)) {
        format = static_cast<d3d9::Format>(indexFormat);
    } else {
        KILN_ERROR("INDEX_FORMAT undefined");
    }
    if (!device_) return false;
    const BufferPlacement place = placeBuffer(isDeviceEx(), usage, pool);
    return device_->createIndexBuffer(length, place.usage, format, place.pool, out) == d3d9::Result::Ok;
}

// ---------------------------------------------------------------- draws

void DirectX9SceneManager::setFvf(uint32_t fvf) {
    // Asks the device for its current format first, so a run of draws with the same vertex layout
    // does not set it again.
    if (device_ && device_->getFVF() != fvf) deviceOk(device_->setFVF(fvf), "setFVF");
}

// True means the technique has begun, and the caller must then call its end. The checks come
// before the first change, so false leaves the device, the world stack and the technique as they
// were.
bool DirectX9SceneManager::beginTechniqueDraw(const Matrix4* world, const DrawAttributes* attributes,
                                              const Material* material) {
    RenderTechnique* technique = getTechnique();
    if (!technique || !device_ || !attributes || !material) return false;
    setFvf(attributes->vertexFormat());
    // The matrix is written into the top of the world stack and stays there after the draw.
    SetMatrix(kTransformWorld, world);
    technique->begin(*attributes, *material);
    return true;
}

void DirectX9SceneManager::drawUserPrimitives(const Matrix4* world, const DrawAttributes* attributes,
                                              const Material* material, int kind, const void* vertices, int stride,
                                              int vertexCount, const void* indices, bool indices32, int indexCount) {
    // May be null here; it is used below once beginTechniqueDraw has returned true, which it does
    // only with a technique set.
    RenderTechnique* technique = getTechnique();
    if (!beginTechniqueDraw(world, attributes, material)) return;
    d3d9::PrimitiveType type = d3d9::PrimitiveType::TriangleList;
    int primitives = 0;
    // Kind 1 draws lines and kind 2 triangles; another kind leaves the count at 0 and draws
    // nothing, though the technique still begins and ends. Leftover indices are dropped: 7 indices
    // make 2 triangles.
    if (kind == 1) {
        type = d3d9::PrimitiveType::LineList;
        primitives = indexCount / 2;
    } else if (kind == 2) {
        type = d3d9::PrimitiveType::TriangleList;
        primitives = indexCount / 3;
    }
    if (primitives > 0 && vertexCount > 0 && stride > 0 && vertices && indices) {
        deviceOk(device_->drawIndexedPrimitiveUP(type, 0, static_cast<uint32_t>(vertexCount),
                                                 static_cast<uint32_t>(primitives), indices,
                                                 indices32 ? d3d9::Format::Index32 : d3d9::Format::Index16, vertices,
                                                 static_cast<uint32_t>(stride)),
                 "drawIndexedPrimitiveUP");
    }
    technique->end(*attributes, *material);
}

void DirectX9SceneManager::drawGeometry(const Matrix4* world, const DrawAttributes* attributes,
                                        const Material* material, Geometry* geometry, int kind) {
    RenderTechnique* technique = getTechnique();
    // The geometry is tested first because a technique begun for a null geometry would have to be
    // ended again.
    if (!geometry || !beginTechniqueDraw(world, attributes, material)) return;
    geometry->draw(kind);
    technique->end(*attributes, *material);
}

void DirectX9SceneManager::drawQuad(float w, float h) {
    if (!device_) return;
    // w and h are half sizes: drawQuad(2, 1) covers -2 to 2 across and -1 to 1 up. The strip runs
    // lower left, upper left, lower right, upper right, with texture row 0 at the upper edge.
    const QuadVertex v[4] = {{-w, -h, 0, 0, 1}, {-w, h, 0, 0, 0}, {w, -h, 0, 1, 1}, {w, h, 0, 1, 0}};
    setFvf(kQuadFvf);
    deviceOk(device_->drawPrimitiveUP(d3d9::PrimitiveType::TriangleStrip, 2, v, sizeof(QuadVertex)), "drawPrimitiveUP");
}

void DirectX9SceneManager::drawBillboard(const Vector3& p, const Matrix4* m, float size) {
    if (!device_ || !m) return;
    // Columns 0 and 1 of the matrix serve as the quad's two axes. For a view matrix these are the
    // camera's right and up directions in world space, so the quad faces the camera; its
    // translation is not read.
    const Vector3 r{m->at(0, 0), m->at(1, 0), m->at(2, 0)};
    const Vector3 u{m->at(0, 1), m->at(1, 1), m->at(2, 1)};
    const float l = size * 0.5f;
    const auto corner = [&](float rs, float us, float tu, float tv) {
        return QuadVertex{p.x + (r.x * rs + u.x * us) * l, p.y + (r.y * rs + u.y * us) * l,
                          p.z + (r.z * rs + u.z * us) * l, tu, tv};
    };
    // P − (R + U)·l, P − (R − U)·l, P + (R − U)·l, P + (R + U)·l
    const QuadVertex v[4] = {corner(-1, -1, 0, 1), corner(-1, 1, 0, 0), corner(1, -1, 1, 1), corner(1, 1, 1, 0)};
    setFvf(kQuadFvf);
    deviceOk(device_->drawPrimitiveUP(d3d9::PrimitiveType::TriangleStrip, 2, v, sizeof(QuadVertex)), "drawPrimitiveUP");
}

void DirectX9SceneManager::drawBox(float x, float y, float z, Texture* cubeTexture) {
    if (!device_) return;
    if (const auto& bind = sceneManagerHooks().bindTexture) bind(cubeTexture, 0);
    // Each face: its outward normal n and two axes a, b with a × b = n; the
    // strip runs (−a−b), (−a+b), (+a−b), (+a+b), so every face turns the
    // same way seen from outside.
    struct Face {
        Vector3 n, a, b;
    };
    static constexpr Face kFaces[6] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},    // +z
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // −z
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // −x
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // +x
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // −y
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // +y
    };
    static constexpr float kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const Face& face : kFaces) {
        BoxVertex v[4];
        for (int i = 0; i < 4; ++i) {
            const float sa = kSigns[i][0], sb = kSigns[i][1];
            // x, y and z are half sizes. For the +x face the first corner has both signs at -1,
            // which gives (1, -1, 1) and so the position (x, -y, z).
            const float px = (face.n.x + face.a.x * sa + face.b.x * sb) * x;
            const float py = (face.n.y + face.a.y * sa + face.b.y * sb) * y;
            const float pz = (face.n.z + face.a.z * sa + face.b.z * sb) * z;
            // The position doubles as the texture coordinate: a cube texture is looked up by
            // direction from the centre, and the vector's length does not matter.
            v[i] = BoxVertex{px, py, pz, face.n.x, face.n.y, face.n.z, px, py, pz};
        }
        setFvf(kBoxFvf);
        deviceOk(device_->drawPrimitiveUP(d3d9::PrimitiveType::TriangleStrip, 2, v, sizeof(BoxVertex)),
                 "drawPrimitiveUP");
    }
    // Stage 0 is emptied so that a later draw without its own texture does not sample the cube
    // texture.
    deviceOk(device_->setTexture(0, nullptr), "setTexture");
}

// Takes the three matrices from the device, so the result matches what a draw made now would show,
// including a world matrix set past the stack. Without a device a default-constructed vector comes
// back.
Vector3 DirectX9SceneManager::projectPoint(const Vector3& point) {
    Vector3 out;
    if (!device_) return out;
    const Matrix4 world = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::World));
    const Matrix4 view = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::View));
    const Matrix4 projection = Matrix4::fromDevice(device_->getTransform(d3d9::TransformState::Projection));
    projectToViewport(out, point, device_->getViewport(), projection, view, world);
    return out;
}

}  // namespace kiln
