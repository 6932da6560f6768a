/*
 * Builds projection, view and rotation matrices for row vectors, maps points to window
 * coordinates, and supplies billboard corners and shared index lists. The matrix builders clear
 * their output first and then set individual elements, so what they don't mention is 0. The index
 * lists live in arrays of this file, filled together by buildQuadIndexData() and handed out as
 * pointers that callers must not free.
 */
#include "kiln/src/render/RenderMath.h"

#include <cmath>

#include "kiln/src/render/Renderer.h"

namespace kiln {

namespace {

Vector3 sub(const Vector3& a, const Vector3& b) {
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 add(const Vector3& a, const Vector3& b) {
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 mul(const Vector3& a, float s) {
    return Vector3{a.x * s, a.y * s, a.z * s};
}
float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 normalise(const Vector3& v) {
    const float length = std::sqrt(dot(v, v));
    // The zero case is reached when the eye equals the target or when up is parallel to the view
    // direction; it avoids a division by zero.
    return length > 0.0f ? mul(v, 1.0f / length) : Vector3{};
}

// Shared by both look-at builders once the z axis is chosen.
void lookAlong(const Vector3& eye, const Vector3& z, const Vector3& up, Matrix4& out) {
    const Vector3 x = normalise(cross(up, z));
    // z and x are perpendicular unit vectors here, so their cross product already has length 1 and
    // needs no normalising.
    const Vector3 y = cross(z, x);
    out = Matrix4{};
    // The axes fill columns, not rows, because points are row vectors: each result component is
    // then the dot product of the point with one axis.
    out.at(0, 0) = x.x;
    out.at(1, 0) = x.y;
    out.at(2, 0) = x.z;
    out.at(0, 1) = y.x;
    out.at(1, 1) = y.y;
    out.at(2, 1) = y.z;
    out.at(0, 2) = z.x;
    out.at(1, 2) = z.y;
    out.at(2, 2) = z.z;
    // The last row moves the eye to the origin: transforming eye itself gives dot(x, eye) - dot(x,
    // eye) = 0, and likewise for y and z.
    out.at(3, 0) = -dot(x, eye);
    out.at(3, 1) = -dot(y, eye);
    out.at(3, 2) = -dot(z, eye);
    out.at(3, 3) = 1.0f;
}

uint16_t g_quadIndices[kQuadIndexCount];
uint16_t g_sequentialIndices[kSequentialIndexCount];
bool g_indicesBuilt = false;

}  // namespace

void orthoMatrix(Matrix4& out, float width, float height, float nearZ, float farZ) {
    out = Matrix4{};
    out.at(0, 0) = 2.0f / width;
    out.at(1, 1) = 2.0f / height;
    // Depth runs from 0 to 1 along negative z. With nearZ 1 and farZ 101, z = -1 gives 0.01 - 0.01
    // = 0 and z = -101 gives 1.01 - 0.01 = 1.
    out.at(2, 2) = 1.0f / (nearZ - farZ);
    out.at(3, 2) = nearZ / (nearZ - farZ);
    out.at(3, 3) = 1.0f;
}

void orthoOffCenterMatrix(Matrix4& out, float left, float right, float bottom, float top, float nearZ, float farZ) {
    out = Matrix4{};
    out.at(0, 0) = 2.0f / (right - left);
    out.at(1, 1) = 2.0f / (top - bottom);
    out.at(2, 2) = 1.0f / (nearZ - farZ);
    // For left 0 and right 800 the offset is -1, so x = 0 maps to -1 and x = 800 to 1. With bottom
    // 600 and top 0, y = 0 maps to 1 and y = 600 to -1.
    out.at(3, 0) = (left + right) / (left - right);
    out.at(3, 1) = (top + bottom) / (bottom - top);
    out.at(3, 2) = nearZ / (nearZ - farZ);
    out.at(3, 3) = 1.0f;
}

void perspectiveMatrix(Matrix4& out, float fieldOfView, float aspect, float nearZ, float farZ) {
    const float y = 1.0f / std::tan(fieldOfView / 2.0f);
    out = Matrix4{};
    out.at(0, 0) = y / aspect;
    out.at(1, 1) = y;
    out.at(2, 2) = farZ / (nearZ - farZ);
    // This makes w equal to -z, and element (3, 3) has to stay 0. After the division by w, z =
    // -nearZ gives depth 0 and z = -farZ gives 1.
    out.at(2, 3) = -1.0f;
    out.at(3, 2) = nearZ * farZ / (nearZ - farZ);
}

void lookAtRightHanded(const Vector3& eye, const Vector3& target, const Vector3& up, Matrix4& out) {
    // z points from the target back to the eye, so what lies ahead has negative view z, as the
    // projections above expect.
    lookAlong(eye, normalise(sub(eye, target)), up, out);
}

void lookAtLeftHanded(const Vector3& eye, const Vector3& target, const Vector3& up, Matrix4& out) {
    lookAlong(eye, normalise(sub(target, eye)), up, out);
}

void rotationAxisMatrix(Matrix4& out, const Vector3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    out = Matrix4{};
    // A quarter turn about (0, 0, 1) has c = 0 and s = 1, which takes (1, 0, 0) to (0, 1, 0).
    out.at(0, 0) = t * x * x + c;
    out.at(0, 1) = t * x * y + z * s;
    out.at(0, 2) = t * x * z - y * s;
    out.at(1, 0) = t * x * y - z * s;
    out.at(1, 1) = t * y * y + c;
    out.at(1, 2) = t * y * z + x * s;
    out.at(2, 0) = t * x * z + y * s;
    out.at(2, 1) = t * y * z - x * s;
    out.at(2, 2) = t * z * z + c;
    out.at(3, 3) = 1.0f;
}

void projectToViewport(Vector3& out, const Vector3& point, const d3d9::Viewport& viewport, const Matrix4& projection,
                       const Matrix4& view, const Matrix4& world) {
    Matrix4 m;
    multiplyMatrices(m, world, view);
    multiplyMatrices(m, m, projection);
    const Vector3 p = transformPoint(point, m);
    // transformPoint() leaves w out, so it is computed here from the fourth column.
    const float w = point.x * m.m[3] + point.y * m.m[7] + point.z * m.m[11] + m.m[15];
    Vector3 n;
    // With w 0, n stays (0, 0, 0) and the point lands in the middle of the viewport at minZ.
    if (w != 0.0f) n = mul(p, 1.0f / w);
    out.x = (n.x + 1.0f) * static_cast<float>(viewport.width) * 0.5f + static_cast<float>(viewport.x);
    out.y = (1.0f - n.y) * static_cast<float>(viewport.height) * 0.5f + static_cast<float>(viewport.y);
    out.z = (viewport.maxZ - viewport.minZ) * n.z + viewport.minZ;
}

void billboardCorners(Vector3 out[4], const Matrix4& m, const Vector3& centre, float width, float height) {
    const Vector3 right{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vector3 up{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const float a = width / 2.0f, b = height / 2.0f;
    // The branches number the corners differently. Equal sizes give -right-up, -right+up,
    // +right-up, +right+up; unequal sizes start at +right+up and end at -right-up, with corners 1
    // and 2 the same.
    if (width == height) {
        out[0] = sub(centre, mul(add(right, up), a));
        out[1] = sub(centre, mul(sub(right, up), a));
        out[2] = add(centre, mul(sub(right, up), a));
        out[3] = add(centre, mul(add(right, up), a));
    } else {
        out[0] = add(add(centre, mul(right, a)), mul(up, b));
        out[1] = add(sub(centre, mul(right, a)), mul(up, b));
        out[2] = sub(add(centre, mul(right, a)), mul(up, b));
        out[3] = sub(sub(centre, mul(right, a)), mul(up, b));
    }
}

void buildQuadIndexData() {
    for (int q = 0; q < kQuadIndexQuads; ++q) {
        // Quad 1 gets 6, 5, 4, 4, 7, 6. The last quad reaches vertex 39999, which still fits 16
        // bits.
        const auto v = static_cast<uint16_t>(4 * q);
        uint16_t* p = g_quadIndices + static_cast<size_t>(6) * q;
        p[0] = static_cast<uint16_t>(v + 2);
        p[1] = static_cast<uint16_t>(v + 1);
        p[2] = v;
        p[3] = v;
        p[4] = static_cast<uint16_t>(v + 3);
        p[5] = static_cast<uint16_t>(v + 2);
    }
    for (int i = 0; i < kSequentialIndexCount; ++i) g_sequentialIndices[i] = static_cast<uint16_t>(i);
    g_indicesBuilt = true;
}

const uint16_t* getQuadIndexData() {
    if (!g_indicesBuilt) buildQuadIndexData();
    return g_quadIndices;
}

const uint16_t* getSequentialIndexData() {
    if (!g_indicesBuilt) buildQuadIndexData();
    return g_sequentialIndices;
}

void drawIndexedQuads(const DrawAttributes* attributes, int kind, const Matrix4* matrix, const void* vertices,
                      int stride, int vertexCount, const uint16_t* indices, int indexCount, const Material* material) {
    if (Renderer* renderer = currentRenderer()) {
        renderer->drawUserPrimitives(matrix, attributes, material, kind, vertices, stride, vertexCount, indices, false,
                                     indexCount);
    }
}

}  // namespace kiln
