#pragma once
// Free helpers the renderer and the drawables share: matrix builders (row
// vectors, like Matrix4), the corners of camera-facing squares, the shared
// quad index lists, and the one-call forwarder of quad batches.

#include <cstdint>

#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/Matrix4.h"
#include "platform/d3d9/Types.h"

namespace kiln {

// Right-handed orthographic projection of a width × height box centred on the axis.
void orthoMatrix(Matrix4& out, float width, float height, float nearZ, float farZ);
// Right-handed orthographic projection of [left, right] × [bottom, top];
// bottom > top makes y grow downward.
void orthoOffCenterMatrix(Matrix4& out, float left, float right, float bottom, float top, float nearZ, float farZ);
// Right-handed perspective projection, vertical field of view in radians.
void perspectiveMatrix(Matrix4& out, float fieldOfView, float aspect, float nearZ, float farZ);
// View matrices looking from eye to target; a zero-length axis stays (0, 0, 0).
void lookAtRightHanded(const Vector3& eye, const Vector3& target, const Vector3& up, Matrix4& out);
void lookAtLeftHanded(const Vector3& eye, const Vector3& target, const Vector3& up, Matrix4& out);
// Rotation by `angle` radians about the axis, used as given (not normalised).
void rotationAxisMatrix(Matrix4& out, const Vector3& axis, float angle);
// World point to window coordinates: M = world × view × projection, divided by
// w unless w is 0, mapped to the viewport rectangle (y downward) and depth range.
void projectToViewport(Vector3& out, const Vector3& point, const d3d9::Viewport& viewport, const Matrix4& projection,
                       const Matrix4& view, const Matrix4& world);
// The four corners of a square (equal sizes) or rectangle facing along the
// orientation matrix's first two columns (right and up), centred on `centre`.
void billboardCorners(Vector3 out[4], const Matrix4& orientation, const Vector3& centre, float width, float height);

// The shared index lists: 10000 quads of 6 indices, quad q being the
// triangles (4q+2, 4q+1, 4q) and (4q, 4q+3, 4q+2); and 60000 indices counting
// from 0. A batch of n quads draws with the first 6n quad indices.
constexpr int kQuadIndexQuads = 10000;
constexpr int kQuadIndexCount = kQuadIndexQuads * 6;
constexpr int kSequentialIndexCount = 60000;
void buildQuadIndexData();
// Built on first use when start-up has not built them.
const uint16_t* getQuadIndexData();
const uint16_t* getSequentialIndexData();

// Draws a batch through the current renderer's drawUserPrimitives with
// 16-bit indices; nothing without a current renderer.
void drawIndexedQuads(const DrawAttributes* attributes, int kind, const Matrix4* matrix, const void* vertices,
                      int stride, int vertexCount, const uint16_t* indices, int indexCount, const Material* material);

}  // namespace kiln
