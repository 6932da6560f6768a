// The scene manager's drawing half on the null device: the world matrix
// stack, the projections, lights, buffers under the pool rule, geometry and
// the draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectXGeometry.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderTechnique.h"
#include "tests/kiln/src/render/FakeRenderer.h"
#include "tests/kiln/src/render/SceneManagerFixture.h"

using kiln::DirectX9SceneManager;
using kiln::Matrix4;
using kiln::Vector3;
using scenetest::SceneManagerTest;
using testsupport::CapturedOutput;

namespace {

// Drives a scene manager and then looks at the null device behind it, which keeps its transforms
// and render states, a text log of calls and a record of each draw. A test gets its manager and
// device from start(), acts on the manager, and compares what the device kept. Matrices are mostly
// checked by sending a point through them, so the expected values are positions that can be worked
// out by hand. Calls and draws pile up on the device until clearCalls(), so a test that counts
// them or picks one by index depends on the calls before it. The draw tests also show that user
// primitives and geometry handed to the manager run between the begin and end of the technique on
// top.
Matrix4 deviceMatrix(DirectX9SceneManager& m, int kind) {
    Matrix4 out;
    m.getTransform(kind, &out);
    return out;
}

// Compares each axis with a tolerance of 0.001, because rotations and projections go through
// trigonometry and division and do not give exact floats. The label tells apart the several calls
// within one test.
void expectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// Reads the raw bytes of a draw back as vertices of type T, which must have the same layout as
// what was drawn and be plain enough for memcpy. The count is a whole division, so 80 bytes of a
// 20-byte vertex give 4, and a leftover part of a vertex would be dropped.
template <typename T>
std::vector<T> verticesOf(const d3d9::NullDraw& draw) {
    std::vector<T> out(draw.vertices.size() / sizeof(T));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(T));
    return out;
}

// ---------------------------------------------------------------- matrices

TEST_F(SceneManagerTest, TheWorldStackTranslatesAndScalesBeforeAndRotatesAfterTheTop) {
    DirectX9SceneManager& m = start();
    ASSERT_EQ(m.worldStackDepth(), 0u);
    m.pushMatrix();  // on an empty stack: identity
    ASSERT_EQ(m.worldStackDepth(), 1u);

    // translate() puts its matrix before the top and rotate() puts its matrix after it. The origin
    // goes to (10, 0, 0) and the quarter turn about z takes it to (0, 10, 0).
    m.loadIdentity();
    m.translate(10, 0, 0);
    m.rotate(90, 0, 0, 1);
    expectNear(kiln::transformPoint({0, 0, 0}, deviceMatrix(m, kiln::kTransformWorld)), {0, 10, 0}, "T then R");

    // The calls come in the other order but build the same product, translation times rotation, so
    // the expected point is again (0, 10, 0). If translate() worked after the top, the point would
    // stay at (10, 0, 0).
    m.loadIdentity();
    m.rotate(90, 0, 0, 1);
    m.translate(10, 0, 0);  // moves the point before the rotation
    expectNear(kiln::transformPoint({0, 0, 0}, deviceMatrix(m, kiln::kTransformWorld)), {0, 10, 0}, "R then T");

    m.loadIdentity();
    m.translate(1, 2, 3);
    // The push copies the top, so the scale works on top of the translation: (1, 0, 0) doubles to
    // (2, 0, 0) and then moves to (3, 2, 3). After the pop the scale is gone and the same point
    // lands on (2, 2, 3).
    m.pushMatrix();
    m.scale(2, 2, 2);  // scales the point before the translation
    expectNear(kiln::transformPoint({1, 0, 0}, deviceMatrix(m, kiln::kTransformWorld)), {3, 2, 3}, "S then T");
    m.popMatrix();
    expectNear(kiln::transformPoint({1, 0, 0}, deviceMatrix(m, kiln::kTransformWorld)), {2, 2, 3}, "popped");

    Matrix4 given = Matrix4::identity();
    // Row 3 holds the translation, so this moves points by 7 along y. Multiplying the matrix by
    // itself adds the two moves, hence 14 below for both the world and the view.
    given.at(3, 1) = 7;
    m.SetMatrix(kiln::kTransformWorld, &given);
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformWorld), given);
    m.MultiplyMatrix(kiln::kTransformWorld, &given);  // given × top
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformWorld).at(3, 1), 14);
    m.SetMatrix(kiln::kTransformView, &given);
    m.MultiplyMatrix(kiln::kTransformView, &given);
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformView).at(3, 1), 14);

    m.popMatrix();
    m.popMatrix();  // more pops than pushes: the device keeps identity
    EXPECT_EQ(m.worldStackDepth(), 0u);
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformWorld), Matrix4::identity());

    CapturedOutput out;
    // Neither 3 nor -1 is a known matrix kind. Each call must say so under its own method name.
    m.SetMatrix(3, &given);
    m.MultiplyMatrix(-1, &given);
    EXPECT_TRUE(out.contains("DirectX9SceneManager::SetMatrix() Unknown matrix type"));
    EXPECT_TRUE(out.contains("DirectX9SceneManager::MultiplyMatrix() Unknown matrix type"));
}

TEST_F(SceneManagerTest, OrthoScaledMapsPixelsWithTheOriginAtTheTopLeft) {
    DirectX9SceneManager& m = start();
    m.loadIdentity();
    // Leaves a translation on the stack so that an identity world on the device can only come from
    // the ortho setup, not from an untouched stack.
    m.translate(5, 5, 0);
    m.setOrthoScaled(800, 600, -1000, 1000, 1.0f);
    EXPECT_TRUE(m.isOrtho());
    // The device's world is identity; the stack keeps its top.
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformWorld), Matrix4::identity());
    EXPECT_EQ(m.worldStackDepth(), 1u);
    EXPECT_EQ(device().getRenderState(d3d9::RenderState::Ambient), 0xFF8C8C8Cu);
    const kiln::ViewportSize viewport = m.getViewport();
    EXPECT_EQ(viewport.width, 800);
    EXPECT_EQ(viewport.height, 600);
    // The three points fix the mapping: x from 2 to 800 covers the 800 pixels and y from 1 to 599
    // covers the 600. That makes 400/399 pixels per unit across, with 401 landing on 400. Depth 0
    // lies midway between -1000 and 1000, which gives 0.5.
    expectNear(m.projectPoint({2, 1, 0}), {0, 0, 0.5f}, "top-left");
    expectNear(m.projectPoint({800, 599, 0}), {800, 600, 0.5f}, "bottom-right");
    expectNear(m.projectPoint({401, 300, 0}), {400, 300, 0.5f}, "centre");

    // Scale 2 doubles distances from the centre, which stays where it is.
    const float unscaled = m.projectPoint({451, 300, 0}).x - 400;
    m.setOrthoScaled(800, 600, -1000, 1000, 2.0f);
    expectNear(m.projectPoint({400.5f, 300, 0}), {400, 300, 0.5f}, "scaled centre");
    // The centre column is now reached from x = 400.5 instead of 401, so the probe moves to 450.5
    // to stay 50 units away from it. Those 50 units measured about 50.13 pixels at scale 1 and
    // must measure about 100.25 here.
    EXPECT_NEAR(m.projectPoint({450.5f, 300, 0}).x - 400, 2 * unscaled, 1e-3f);

    m.setOrtho(800, 600, -1000, 1000);
    // Plain ortho has no offset at the centre, so 400 lands exactly on 400. Its y axis runs the
    // other way from the scaled one: y = 600 is the top row of the screen.
    expectNear(m.projectPoint({400, 300, 0}), {400, 300, 0.5f}, "centred ortho");
    expectNear(m.projectPoint({800, 600, 0}), {800, 0, 0.5f}, "centred ortho, y up");
}

TEST_F(SceneManagerTest, TheCameraSetsViewAndPerspectiveAndNoCameraSetsIdentity) {
    DirectX9SceneManager& m = start();
    kiln::Camera camera(800, 600);
    camera.setPosition({0, 0, 10});
    camera.setFieldOfView(90);
    m.setCamera(&camera);
    m.applyCamera();
    EXPECT_FALSE(m.isOrtho());
    EXPECT_EQ(m.worldStackDepth(), 1u);
    EXPECT_NEAR(deviceMatrix(m, kiln::kTransformProjection).at(1, 1), 1.0f, 1e-4f);  // 1 / tan(45°)
    // The expected depth is taken from the same call, so only x and y are really checked.
    expectNear(m.projectPoint({0, 0, 0}), {400, 300, m.projectPoint({0, 0, 0}).z}, "target at the centre");
    EXPECT_LT(m.projectPoint({1, 1, 0}).y, 300);  // up is up on the screen

    // Starts from the perspective state set above, so the identity matrices and the ortho flag
    // show that a null camera replaces the old setup rather than leaving it in place.
    m.setupCamera(nullptr);
    EXPECT_TRUE(m.isOrtho());
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformView), Matrix4::identity());
    EXPECT_EQ(deviceMatrix(m, kiln::kTransformProjection), Matrix4::identity());
}

TEST_F(SceneManagerTest, LightsGoToTheDeviceInNameOrder) {
    DirectX9SceneManager& m = start();
    kiln::Lights lights;
    kiln::Light spot;
    spot.enabled = true;
    spot.kind = 2;
    kiln::Light point = spot;
    point.kind = 0;
    kiln::Light off = spot;
    off.enabled = false;
    // Added out of order on purpose. Sorted by name, the point light "a" takes device index 0, the
    // spot "b" index 1 and the disabled "c" index 2.
    lights.AddLight("b", spot);
    lights.AddLight("c", off);
    lights.AddLight("a", point);
    m.pushMatrix();
    // Gives the caller a world that is not identity, so the check at the end can tell a restored
    // matrix from one left at identity.
    m.translate(1, 2, 3);
    device().clearCalls();
    m.setupLights(&lights);
    d3d9::Light light;
    ASSERT_EQ(device().getLight(0, &light), d3d9::Result::Ok);
    EXPECT_EQ(light.type, d3d9::LightType::Point);
    ASSERT_EQ(device().getLight(1, &light), d3d9::Result::Ok);
    EXPECT_EQ(light.type, d3d9::LightType::Spot);
    EXPECT_TRUE(device().isLightEnabled(0));
    EXPECT_TRUE(device().isLightEnabled(1));
    EXPECT_FALSE(device().isLightEnabled(2));
    // A disabled light is only switched off.
    EXPECT_EQ(std::count_if(device().calls().begin(), device().calls().end(),
                            [](const std::string& c) { return c.rfind("setLight 2 ", 0) == 0; }),
              0);
    // findCall() answers the index after the match, so a hit on the very first call gives 1 and
    // only -1 means that the call was not made.
    EXPECT_NE(findCall("lightEnable 2 0"), -1);
    // Set with an identity world, then the caller's world again.
    EXPECT_EQ(m.worldStackDepth(), 1u);
    expectNear(kiln::transformPoint({0, 0, 0}, deviceMatrix(m, kiln::kTransformWorld)), {1, 2, 3}, "world back");

    device().clearCalls();
    m.setupLights(nullptr);
    EXPECT_TRUE(device().calls().empty());
}

// ---------------------------------------------------------------- buffers

TEST_F(SceneManagerTest, BuffersFollowThePoolRule) {
    struct Case {
        bool extended;
        int pool;
        uint32_t usage;
        const char* call;
    };
    // In these cases 0x8 is added to the usage on both kinds of device, and the extended one adds
    // 0x200 as well. In the second row 0x10 with both bits becomes 0x218. Pool 1 turns into 0 on
    // the extended device only, while pool 2 is kept.
    const Case cases[] = {
        {true, 1, 0, "createVertexBuffer 64 usage=0x208 fvf=0x42 pool=0"},  // managed becomes default
        {true, 2, 0x10, "createVertexBuffer 64 usage=0x218 fvf=0x42 pool=2"},
        {false, 1, 0, "createVertexBuffer 64 usage=0x8 fvf=0x42 pool=1"},
        {false, 0, 0x200, "createVertexBuffer 64 usage=0x208 fvf=0x42 pool=0"},
    };
    for (const Case& c : cases) {
        // Each turn replaces the manager and its device, so findCall() searches the new device.
        // The buffer is declared inside the loop and is released before the next start() drops the
        // manager it came from.
        DirectX9SceneManager& m = start(c.extended);
        std::unique_ptr<d3d9::VertexBuffer> buffer;
        EXPECT_TRUE(m.createVertexBuffer(64, c.usage, 0x42, c.pool, &buffer)) << c.call;
        EXPECT_NE(buffer, nullptr);
        EXPECT_NE(findCall(c.call), -1) << c.call;
    }

    DirectX9SceneManager& m = start();
    std::unique_ptr<d3d9::IndexBuffer> indices;
    EXPECT_TRUE(m.createIndexBuffer(64, 0, 101, 1, &indices));
    EXPECT_NE(findCall("createIndexBuffer 64 usage=0x208 format=101 pool=0"), -1);
    EXPECT_TRUE(m.createIndexBuffer(64, 0, 102, 0, &indices));
    CapturedOutput out;
    std::unique_ptr<d3d9::VertexBuffer> vertices;
    EXPECT_FALSE(m.createVertexBuffer(64, 0, 0x42, 5, &vertices));
    EXPECT_FALSE(m.createIndexBuffer(64, 0, 7, 1, &indices));
    // The pointer held the buffer of format 102 from the call before, so a refused creation must
    // also clear what the caller passed in.
    EXPECT_EQ(indices, nullptr);
    EXPECT_TRUE(out.contains("[FATAL_ERROR] VIDEO_MEMORY_POOL undefined"));
    EXPECT_TRUE(out.contains("[FATAL_ERROR] INDEX_FORMAT undefined"));
}

TEST_F(SceneManagerTest, GeometryKeepsItsBufferAndRefusesAnotherSize) {
    DirectX9SceneManager& m = start(false);
    std::unique_ptr<kiln::Geometry> geometry = m.createGeometry();
    ASSERT_NE(dynamic_cast<kiln::DirectXGeometry*>(geometry.get()), nullptr);
    const float first[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float second[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    ASSERT_TRUE(geometry->setVertices(first, d3d9::Fvf::Xyz, 12, 3));
    EXPECT_NE(findCall("createVertexBuffer 36 usage=0x8 fvf=0x2 pool=1"), -1);
    ASSERT_TRUE(geometry->setVertices(second, d3d9::Fvf::Xyz, 12, 3));
    {
        CapturedOutput out;
        // Four vertices of 12 bytes need 48 bytes, but the first fill made a buffer of 36. The
        // geometry neither grows nor replaces it, which is why the count of creations below stays
        // at 1.
        EXPECT_FALSE(geometry->setVertices(first, d3d9::Fvf::Xyz, 12, 4));
        EXPECT_TRUE(out.contains("DirectXGeometry::CreateVertexBuffer() The buffer holds 36 bytes, not 48"));
    }
    const auto creations = std::count_if(device().calls().begin(), device().calls().end(),
                                         [](const std::string& c) { return c.rfind("createVertexBuffer", 0) == 0; });
    EXPECT_EQ(creations, 1);

    // Geometry::draw() is called directly here, with no technique around it, so the test sets the
    // vertex format on the device itself.
    ASSERT_EQ(device().setFVF(d3d9::Fvf::Xyz), d3d9::Result::Ok);
    geometry->draw(kiln::kGeometryTriangleList);
    ASSERT_EQ(device().draws().size(), 1u);
    EXPECT_EQ(verticesOf<float>(device().draws()[0]), std::vector<float>(second, second + 9));  // the second fill

    // Indices: 16-bit; the same bytes as 32-bit indices are another buffer.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(geometry->setIndices(indices, false, 6));
    CapturedOutput out;
    const uint32_t wide[3] = {0, 1, 2};
    // Six 16-bit indices and three 32-bit ones both take 12 bytes, so a check of size alone would
    // let this through. The refusal has to look at the index width too, and the draw below still
    // uses the six old indices.
    EXPECT_FALSE(geometry->setIndices(wide, true, 3));
    geometry->draw(kiln::kGeometryTriangleList);
    ASSERT_EQ(device().draws().size(), 2u);
    EXPECT_TRUE(device().draws()[1].indexed);
    EXPECT_EQ(device().draws()[1].primitiveCount, 2u);
    EXPECT_EQ(device().draws()[1].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
}

TEST_F(SceneManagerTest, GeometryDrawsEveryKindWithItsPrimitiveCount) {
    DirectX9SceneManager& m = start();
    std::unique_ptr<kiln::Geometry> geometry = m.createGeometry();
    const float vertices[18] = {};
    ASSERT_TRUE(geometry->setVertices(vertices, d3d9::Fvf::Xyz, 12, 6));
    EXPECT_NE(findCall("createVertexBuffer 72 usage=0x208 fvf=0x2 pool=0"), -1);  // extended device
    ASSERT_EQ(device().setFVF(d3d9::Fvf::Xyz), d3d9::Result::Ok);
    struct Case {
        int kind;
        d3d9::PrimitiveType type;
        uint32_t primitives;
    };
    const Case cases[] = {{0, d3d9::PrimitiveType::PointList, 6},
                          {1, d3d9::PrimitiveType::LineList, 3},
                          {2, d3d9::PrimitiveType::TriangleList, 2},
                          {3, d3d9::PrimitiveType::TriangleStrip, 4},
                          {4, d3d9::PrimitiveType::TriangleFan, 4}};  // n vertices make n - 2 triangles
    for (const Case& c : cases) {
        // Clears the recorded draws along with the calls, so each kind finds its own draw at index
        // 0.
        device().clearCalls();
        geometry->draw(c.kind);
        ASSERT_EQ(device().draws().size(), 1u) << c.kind;
        EXPECT_EQ(device().draws()[0].type, c.type) << c.kind;
        EXPECT_EQ(device().draws()[0].primitiveCount, c.primitives) << c.kind;
        EXPECT_FALSE(device().draws()[0].indexed);
    }
    device().clearCalls();
    // Kind 5 is past the last known one and must draw nothing.
    geometry->draw(5);
    EXPECT_TRUE(device().draws().empty());
}

TEST_F(SceneManagerTest, AGeometryBufferThatCannotBeMadeIsReported) {
    DirectX9SceneManager& m = start();
    std::unique_ptr<kiln::Geometry> geometry = m.createGeometry();
    // The script is shared with the running device, so this takes effect at once. It is set after
    // start() to aim the single failure at the vertex buffer, and being used up there it lets the
    // second fill succeed.
    script->failingCreations = 1;
    const float vertices[9] = {};
    CapturedOutput out;
    EXPECT_FALSE(geometry->setVertices(vertices, d3d9::Fvf::Xyz, 12, 3));
    EXPECT_TRUE(out.contains("[FATAL_ERROR] DirectXGeometry::CreateVertexBuffer() Failed"));
    EXPECT_TRUE(out.contains("[FATAL_ERROR] Stride: 12 count: 3"));
    EXPECT_TRUE(out.contains("[FATAL_ERROR] Error string:D3DERR_OUTOFVIDEOMEMORY description:"));
    // The next fill makes the buffer.
    EXPECT_TRUE(geometry->setVertices(vertices, d3d9::Fvf::Xyz, 12, 3));
    CapturedOutput empty;
    // An empty index list counts as a failed creation and is reported like one, with the count in
    // the message.
    EXPECT_FALSE(geometry->setIndices(nullptr, false, 0));
    EXPECT_TRUE(empty.contains("[FATAL_ERROR] DirectXGeometry::CreateIndexBuffer() Failed"));
    EXPECT_TRUE(empty.contains("[FATAL_ERROR] Count: 0"));
}

TEST(GeometryFactory, OnlyTheDirect3DKindMakesGeometry) {
    rendertest::FakeRenderer none(kiln::kRenderKindNone);
    EXPECT_EQ(none.createGeometry(), nullptr);
    rendertest::FakeRenderer unknown(7);
    // Both kinds answer null, but the message is expected only for 7, which is not a known kind,
    // so the capture starts after the first renderer has been asked.
    CapturedOutput out;
    EXPECT_EQ(unknown.createGeometry(), nullptr);
    EXPECT_EQ(unknown.createShaderProgram(), nullptr);
    EXPECT_TRUE(out.contains("Renderer::createGeometry() Unknown render"));
    EXPECT_TRUE(out.contains("Renderer::createShaderProgram() Unknown render"));
}

// ---------------------------------------------------------------- draws

class RecordingTechnique : public kiln::RenderTechnique {
public:
    // Borrows the device, which must outlive the technique because begin() and end() both read its
    // draw count.
    explicit RecordingTechnique(d3d9::NullDevice* device) : device_(device) {}
    void begin(const kiln::DrawAttributes&, const kiln::Material&) override {
        // The number of draws so far places the call in time: "begin draws=2" followed by "end
        // draws=3" proves that exactly one draw happened between the two.
        log.push_back("begin draws=" + std::to_string(device_->draws().size()));
    }
    void end(const kiln::DrawAttributes&, const kiln::Material&) override {
        log.push_back("end draws=" + std::to_string(device_->draws().size()));
    }
    std::vector<std::string> log;

private:
    d3d9::NullDevice* device_;
};

TEST_F(SceneManagerTest, UserPrimitivesGoThroughTheTopTechnique) {
    DirectX9SceneManager& m = start();
    RecordingTechnique technique(&device());
    kiln::DrawAttributes attributes;
    // These two attributes, with the 16-byte vertex of three floats and a colour, lead to the
    // vertex format 0x42 checked below.
    attributes[kiln::kAttrVertexColor].value = 1;
    attributes[kiln::kAttrPosition].value = 1;
    kiln::Material material;
    material.reset();
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    const Vertex vertices[4] = {};
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    Matrix4 world = Matrix4::identity();
    world.at(3, 0) = 4;

    m.drawUserPrimitives(&world, &attributes, &material, 2, vertices, 16, 4, indices, true, 6);
    EXPECT_TRUE(device().draws().empty());  // no technique: nothing at all

    m.pushTechnique(&technique);
    m.drawUserPrimitives(&world, &attributes, &material, 2, vertices, 16, 4, indices, true, 6);
    ASSERT_EQ(device().draws().size(), 1u);
    const d3d9::NullDraw& triangles = device().draws()[0];
    EXPECT_EQ(triangles.type, d3d9::PrimitiveType::TriangleList);
    EXPECT_EQ(triangles.primitiveCount, 2u);
    EXPECT_EQ(triangles.fvf, 0x42u);
    EXPECT_EQ(triangles.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(Matrix4::fromDevice(triangles.world), world);  // replaced the top of the stack
    EXPECT_EQ(m.worldStackDepth(), 1u);

    const uint16_t shortIndices[4] = {0, 1, 2, 3};
    // The flag is false for 16-bit indices. Four of them make two lines.
    m.drawUserPrimitives(&world, &attributes, &material, 1, vertices, 16, 4, shortIndices, false, 4);
    ASSERT_EQ(device().draws().size(), 2u);
    EXPECT_EQ(device().draws()[1].type, d3d9::PrimitiveType::LineList);
    EXPECT_EQ(device().draws()[1].primitiveCount, 2u);

    technique.log.clear();
    // Kind 3 is not drawn for user primitives: the technique still begins and ends, but the count
    // stays at 2. Geometry does accept the same kind, as the strip at the end of this test shows.
    m.drawUserPrimitives(&world, &attributes, &material, 3, vertices, 16, 4, indices, true, 6);
    EXPECT_EQ(technique.log, (std::vector<std::string>{"begin draws=2", "end draws=2"}));

    // Batches of quads reach it through the current renderer.
    kiln::setCurrentRenderer(&m);
    technique.log.clear();
    // Six indices and four vertices make one quad, split into the triangles 2, 1, 0 and 0, 3, 2 by
    // the shared index table.
    kiln::drawIndexedQuads(&attributes, 2, &world, vertices, 16, 4, kiln::getQuadIndexData(), 6, &material);
    EXPECT_EQ(technique.log, (std::vector<std::string>{"begin draws=2", "end draws=3"}));
    EXPECT_EQ(device().draws()[2].indices, (std::vector<uint32_t>{2, 1, 0, 0, 3, 2}));

    std::unique_ptr<kiln::Geometry> geometry = m.createGeometry();
    ASSERT_TRUE(geometry->setVertices(vertices, 0x42, 16, 4));
    technique.log.clear();
    m.drawGeometry(&world, &attributes, &material, geometry.get(), kiln::kGeometryTriangleStrip);
    EXPECT_EQ(technique.log, (std::vector<std::string>{"begin draws=3", "end draws=4"}));
    EXPECT_EQ(device().draws()[3].type, d3d9::PrimitiveType::TriangleStrip);
    kiln::setCurrentRenderer(nullptr);
}

TEST_F(SceneManagerTest, QuadBillboardAndBoxVertices) {
    DirectX9SceneManager& m = start();
    struct QuadVertex {
        float x, y, z, u, v;
        bool operator==(const QuadVertex&) const = default;
    };
    // The arguments are half sizes: 2 and 3 give a quad 4 wide and 6 high around the origin. The
    // strip runs bottom left, top left, bottom right, top right, with v = 1 at the bottom.
    m.drawQuad(2, 3);
    ASSERT_EQ(device().draws().size(), 1u);
    EXPECT_EQ(device().draws()[0].type, d3d9::PrimitiveType::TriangleStrip);
    EXPECT_EQ(device().draws()[0].fvf, 0x102u);
    EXPECT_EQ(verticesOf<QuadVertex>(device().draws()[0]),
              (std::vector<QuadVertex>{{-2, -3, 0, 0, 1}, {-2, 3, 0, 0, 0}, {2, -3, 0, 1, 1}, {2, 3, 0, 1, 0}}));

    // Right along x, up along z: the square stands in the x-z plane.
    Matrix4 orientation;
    // The first index is the row. The right vector is read down column 0 and the up vector down
    // column 1, so the 1 at row 2, column 1 makes up point along z.
    orientation.at(0, 0) = 1;
    orientation.at(2, 1) = 1;
    // Unlike the quad, the billboard takes its full side: 4 around x = 10 reaches from 8 to 12,
    // and z from -2 to 2.
    m.drawBillboard({10, 0, 0}, &orientation, 4);
    EXPECT_EQ(verticesOf<QuadVertex>(device().draws()[1]),
              (std::vector<QuadVertex>{{8, 0, -2, 0, 1}, {8, 0, 2, 0, 0}, {12, 0, -2, 1, 1}, {12, 0, 2, 1, 0}}));

    struct BoxVertex {
        float x, y, z, nx, ny, nz, u, v, w;
    };
    auto* cube = reinterpret_cast<kiln::Texture*>(0x30);
    std::vector<std::pair<kiln::Texture*, uint32_t>> bound;
    // Records the binding instead of passing it to the device. The lambda refers to a local list,
    // and TearDown() puts the default hooks back so that it is not kept for later tests.
    kiln::sceneManagerHooks().bindTexture = [&](kiln::Texture* t, uint32_t stage) { bound.emplace_back(t, stage); };
    device().clearCalls();
    m.drawBox(1, 2, 3, cube);
    EXPECT_EQ(bound, (std::vector<std::pair<kiln::Texture*, uint32_t>>{{cube, 0}}));
    ASSERT_EQ(device().draws().size(), 6u);
    // The faces are drawn in this order, one draw each, and the loop below uses the draw's index
    // to pick the normal.
    const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const float half[3] = {1, 2, 3};
    for (size_t f = 0; f < 6; ++f) {
        const d3d9::NullDraw& face = device().draws()[f];
        EXPECT_EQ(face.fvf, 0x10112u);
        EXPECT_EQ(face.stride, 36u);
        const auto v = verticesOf<BoxVertex>(face);
        ASSERT_EQ(v.size(), 4u);
        for (const BoxVertex& p : v) {
            const float position[3] = {p.x, p.y, p.z};
            EXPECT_EQ(p.nx, normals[f][0]);
            EXPECT_EQ(p.ny, normals[f][1]);
            EXPECT_EQ(p.nz, normals[f][2]);
            // The texture coordinates are the corner's own position, three of them, so that a cube
            // texture can be looked up by direction from the centre.
            EXPECT_EQ(p.u, p.x);
            EXPECT_EQ(p.v, p.y);
            EXPECT_EQ(p.w, p.z);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(std::abs(position[axis]), half[axis]);  // a corner of the box
                if (normals[f][axis] != 0) {
                    // For face 2 the normal is (-1, 0, 0), so all four corners must have x = -1 ×
                    // 1 = -1, while y and z stay free to be either sign.
                    EXPECT_EQ(position[axis], normals[f][axis] * half[axis]);  // on its face
                }
            }
        }
        // The corner order is pinned down on the first face only. It is the same zigzag as the
        // quad's strip, starting at the bottom left.
        if (f == 0) {
            EXPECT_EQ(v[0].x, -1);
            EXPECT_EQ(v[0].y, -2);
            EXPECT_EQ(v[1].y, 2);
            EXPECT_EQ(v[2].x, 1);
            EXPECT_EQ(v[2].y, -2);
            EXPECT_EQ(v[3].y, 2);
        }
    }
    EXPECT_EQ(device().getTexture(0), nullptr);
    // The hook above kept the texture from the device, so a null stage alone would prove little.
    // This last call shows that the box clears stage 0 after its six faces.
    EXPECT_EQ(device().calls().back(), "setTexture 0 null");
}

}  // namespace
