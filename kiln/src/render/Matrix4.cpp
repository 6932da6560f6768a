/*
 * Builds, copies and multiplies row-vector matrices, and moves them to and from the device's
 * record as plain 16-float copies.
 */
#include "kiln/src/render/Matrix4.h"

#include <cstring>

namespace kiln {

Matrix4 Matrix4::identity() {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 r = identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

void Matrix4::assign(const Matrix4& other) {
    std::memcpy(m, other.m, sizeof m);
}

d3d9::Matrix Matrix4::toDevice() const {
    d3d9::Matrix r;
    std::memcpy(r.m, m, sizeof m);
    return r;
}

Matrix4 Matrix4::fromDevice(const d3d9::Matrix& matrix) {
    Matrix4 r;
    std::memcpy(r.m, matrix.m, sizeof r.m);
    return r;
}

void multiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    // The product is gathered in a local because out may be a or b; writing straight into out
    // would overwrite elements that later sums still read.
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    }
    out = r;
}

void premultiplyMatrix(Matrix4& m, const Matrix4& other) {
    // With row vectors the left factor acts first, so other is applied to a point before the old
    // m.
    multiplyMatrices(m, other, m);
}

Vector3 transformPoint(const Vector3& p, const Matrix4& m) {
    return Vector3{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                   p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                   p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

}  // namespace kiln
