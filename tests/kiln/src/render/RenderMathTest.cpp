// Matrix builders, projection to the viewport, billboard corners and the
// shared quad index lists.

#include <gtest/gtest.h>

#include <cmath>

#include "kiln/src/render/RenderMath.h"

using namespace kiln;

namespace {

constexpr float kPi = 3.14159265f;

void expectPoint(const Vector3& p, float x, float y, float z, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
    EXPECT_NEAR(p.z, z, 1e-4f) << what;
}

// (p, 1) × M divided by w.
Vector3 project(const Vector3& p, const Matrix4& m) {
    const Vector3 q = transformPoint(p, m);
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    return Vector3{q.x / w, q.y / w, q.z / w};
}

}  // namespace

TEST(RenderMath, ProductsApplyTheLeftMatrixFirst) {
    Matrix4 scale = Matrix4::identity();
    scale.m[0] = 2;
    Matrix4 out;
    multiplyMatrices(out, scale, Matrix4::translation(5, 0, 0));  // scale, then move
    expectPoint(transformPoint({1, 0, 0}, out), 7, 0, 0, "scale then move");
    multiplyMatrices(out, Matrix4::translation(5, 0, 0), scale);  // move, then scale
    expectPoint(transformPoint({1, 0, 0}, out), 12, 0, 0, "move then scale");

    // premultiply: m = other × m; and the product may land in an operand.
    Matrix4 m = Matrix4::translation(5, 0, 0);
    premultiplyMatrix(m, scale);
    expectPoint(transformPoint({1, 0, 0}, m), 7, 0, 0, "premultiplied");
    Matrix4 a = scale;
    multiplyMatrices(a, a, a);
    EXPECT_EQ(a.m[0], 4.0f);

    Matrix4 copy;
    copy.assign(m);
    EXPECT_EQ(copy, m);
}

TEST(RenderMath, RotationAboutAnAxis) {
    Matrix4 r;
    rotationAxisMatrix(r, {0, 0, 1}, 0.0f);
    EXPECT_EQ(r, Matrix4::identity());
    rotationAxisMatrix(r, {0, 0, 1}, kPi / 2);
    expectPoint(transformPoint({1, 0, 0}, r), 0, 1, 0, "x to y about z");
    rotationAxisMatrix(r, {1, 0, 0}, kPi / 2);
    expectPoint(transformPoint({0, 1, 0}, r), 0, 0, 1, "y to z about x");
    // The axis is used as given: a longer axis is not the same rotation.
    Matrix4 longAxis;
    rotationAxisMatrix(longAxis, {0, 0, 2}, kPi / 2);
    EXPECT_NE(longAxis.m[10], r.m[10]);
}

TEST(RenderMath, LookAtPlacesTheEyeAtTheOrigin) {
    Matrix4 view;
    lookAtRightHanded({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, view);
    expectPoint(transformPoint({0, 0, 0}, view), 0, 0, -10, "target in front (−z)");
    expectPoint(transformPoint({0, 0, 10}, view), 0, 0, 0, "eye");
    expectPoint(transformPoint({1, 0, 0}, view), 1, 0, -10, "right stays right");

    lookAtLeftHanded({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, view);
    expectPoint(transformPoint({0, 0, 0}, view), 0, 0, 10, "target in front (+z)");

    // Eye on its target: the zero axis stays zero instead of becoming NaN.
    lookAtRightHanded({1, 2, 3}, {1, 2, 3}, {0, 1, 0}, view);
    for (float v : view.m) EXPECT_FALSE(std::isnan(v));
}

TEST(RenderMath, Projections) {
    Matrix4 p;
    perspectiveMatrix(p, 1.0471976f, 1.0f, 0.1f, 500.0f);
    EXPECT_NEAR(p.at(1, 1), 1.7320508f, 1e-6f);
    EXPECT_EQ(p.at(2, 3), -1.0f);
    EXPECT_EQ(p.at(3, 3), 0.0f);
    // Depth 0 at the near plane, 1 at the far plane (eye looks along −z).
    EXPECT_NEAR(project({0, 0, -0.1f}, p).z, 0.0f, 1e-5f);
    EXPECT_NEAR(project({0, 0, -500.0f}, p).z, 1.0f, 1e-5f);

    orthoMatrix(p, 800, 600, -1000, 1000);
    expectPoint(project({400, -300, 0}, p), 1, -1, 0.5f, "ortho corner");

    // The pixel projection of the 2D overlays: 800 × 600, view moved by half
    // the size, left 2 − 400, right 400, bottom 300 − 1, top 1 − 300.
    Matrix4 o;
    orthoOffCenterMatrix(o, 2 - 400, 400, 300 - 1, 1 - 300, -1000, 1000);
    Matrix4 pixels;
    multiplyMatrices(pixels, Matrix4::translation(-400, -300, 0), o);
    EXPECT_NEAR(project({2, 300, 0}, pixels).x, -1.0f, 1e-6f);
    EXPECT_NEAR(project({800, 300, 0}, pixels).x, 1.0f, 1e-6f);
    EXPECT_NEAR(project({400, 1, 0}, pixels).y, 1.0f, 1e-6f);     // top edge
    EXPECT_NEAR(project({400, 599, 0}, pixels).y, -1.0f, 1e-6f);  // bottom edge
}

TEST(RenderMath, ProjectToViewportMapsToWindowPixels) {
    const d3d9::Viewport viewport{10, 20, 800, 600, 0.0f, 1.0f};
    Matrix4 projection;
    orthoMatrix(projection, 800, 600, -1000, 1000);
    const Matrix4 identity = Matrix4::identity();
    Vector3 out;
    projectToViewport(out, {0, 0, 0}, viewport, projection, identity, identity);
    expectPoint(out, 410, 320, 0.5f, "centre");
    projectToViewport(out, {-400, 300, 0}, viewport, projection, identity, identity);
    expectPoint(out, 10, 20, 0.5f, "top left, y down");
    // The world matrix comes first.
    projectToViewport(out, {0, 0, 0}, viewport, projection, identity, Matrix4::translation(100, 0, 0));
    EXPECT_NEAR(out.x, 510, 1e-3f);
    // w = 0: the normalised coordinates are 0.
    Matrix4 flat;
    projectToViewport(out, {5, 5, 5}, viewport, flat, identity, identity);
    expectPoint(out, 410, 320, 0, "w zero");
}

TEST(RenderMath, BillboardCornersFollowTheOrientation) {
    const Matrix4 identity = Matrix4::identity();
    Vector3 c[4];
    billboardCorners(c, identity, {10, 20, 0}, 4, 4);
    expectPoint(c[0], 8, 18, 0, "square 0");
    expectPoint(c[1], 8, 22, 0, "square 1");
    expectPoint(c[2], 12, 18, 0, "square 2");
    expectPoint(c[3], 12, 22, 0, "square 3");
    billboardCorners(c, identity, {0, 0, 0}, 4, 2);
    expectPoint(c[0], 2, 1, 0, "rect 0");
    expectPoint(c[1], -2, 1, 0, "rect 1");
    expectPoint(c[2], 2, -1, 0, "rect 2");
    expectPoint(c[3], -2, -1, 0, "rect 3");
    // Right and up are the first two columns.
    Matrix4 turned;
    rotationAxisMatrix(turned, {0, 1, 0}, kPi / 2);
    billboardCorners(c, turned, {0, 0, 0}, 2, 2);
    expectPoint(c[3], 0, 1, 1, "turned");
}

TEST(RenderMath, QuadIndexListsRepeatOnePatternPerQuad) {
    buildQuadIndexData();
    const uint16_t* q = getQuadIndexData();
    const uint16_t first[6] = {2, 1, 0, 0, 3, 2};
    for (int k : {0, 1, 5000, kQuadIndexQuads - 1}) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(q[6 * k + i], first[i] + 4 * k) << "quad " << k << " index " << i;
    }
    const uint16_t* s = getSequentialIndexData();
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[kSequentialIndexCount - 1], kSequentialIndexCount - 1);
}
