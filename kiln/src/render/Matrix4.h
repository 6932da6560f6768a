#pragma once
// The engine's 4 × 4 matrix and 3-component point.
//
// Matrix4 holds 16 floats row-major for row vectors: a point is transformed
// as p × M, the translation sits in elements 12, 13, 14, and element 15 is 1
// for affine matrices. The three transform kinds of the renderer are 0
// projection, 1 view and 2 world.

#include "platform/d3d9/Types.h"

namespace kiln {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

enum TransformKind : int { kTransformProjection = 0, kTransformView = 1, kTransformWorld = 2 };

struct Matrix4 {
    float m[16] = {};

    static Matrix4 identity();
    // The identity moved by (x, y, z).
    static Matrix4 translation(float x, float y, float z);
    // Copies the 16 words of `other`.
    void assign(const Matrix4& other);
    float& at(int row, int column) { return m[row * 4 + column]; }
    float at(int row, int column) const { return m[row * 4 + column]; }
    bool operator==(const Matrix4&) const = default;

    // The device's matrix record has the same layout.
    d3d9::Matrix toDevice() const;
    static Matrix4 fromDevice(const d3d9::Matrix& matrix);
};

// out = a × b (out[i][j] = Σk a[i][k]·b[k][j]); out may be a or b.
void multiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b);
// m = other × m
void premultiplyMatrix(Matrix4& m, const Matrix4& other);
// (p, 1) × M, without the division by w.
Vector3 transformPoint(const Vector3& p, const Matrix4& m);

}  // namespace kiln
