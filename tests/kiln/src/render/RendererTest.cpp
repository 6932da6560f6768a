// The renderer's shared operations, the records every drawable fills, the
// camera and the light set.

#include <gtest/gtest.h>

#include <bit>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderTechnique.h"
#include "tests/kiln/src/render/FakeRenderer.h"

using namespace kiln;
using rendertest::FakeRenderer;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Both hooks are empty, because the stack test compares addresses and needs nothing from a
// technique but its identity.
class NamedTechnique : public RenderTechnique {
public:
    void begin(const DrawAttributes&, const Material&) override {}
    void end(const DrawAttributes&, const Material&) override {}
};

}  // namespace

TEST(Renderer, TechniqueStack) {
    FakeRenderer r;
    NamedTechnique a, b, c;
    r.popTechnique();  // empty: harmless
    EXPECT_EQ(r.getTechnique(), nullptr);
    r.pushTechnique(&a);
    r.pushTechnique(&b);
    EXPECT_EQ(r.getTechnique(), &b);
    // With a and b stacked, setTechnique drops both and leaves c alone, so the depth goes from 2
    // to 1. A version that swapped just the top entry would still answer c below but would keep a
    // depth of 2.
    r.setTechnique(&c);
    EXPECT_EQ(r.techniqueDepth(), 1u);
    EXPECT_EQ(r.getTechnique(), &c);
    // A push after setTechnique stacks on top of c, so the pop uncovers c again.
    r.pushTechnique(&a);
    r.popTechnique();
    EXPECT_EQ(r.getTechnique(), &c);
}

TEST(Renderer, SharedStateAndMaterialColour) {
    FakeRenderer r;
    EXPECT_FALSE(r.isOrtho());
    EXPECT_EQ(r.getCamera(), nullptr);
    EXPECT_EQ(r.getLights(), nullptr);
    r.setClearColor(0xFF102030);
    EXPECT_EQ(r.getClearColor(), 0xFF102030u);
    Camera camera(640, 480);
    Lights lights;
    r.setCamera(&camera);
    r.setLights(&lights);
    EXPECT_EQ(r.getCamera(), &camera);
    EXPECT_EQ(r.getLights(), &lights);

    // One packed colour is handed on in a single material call that fills the ambient, diffuse,
    // specular and emissive parts alike, with the power at zero.
    r.setMaterialColor(0x80112233);
    ASSERT_EQ(r.materialColors.size(), 1u);
    const auto& m = r.materialColors[0];
    EXPECT_EQ(m.ambient, 0x80112233u);
    EXPECT_EQ(m.diffuse, 0x80112233u);
    EXPECT_EQ(m.specular, 0x80112233u);
    EXPECT_EQ(m.emissive, 0x80112233u);
    EXPECT_EQ(m.power, 0.0f);
}

TEST(Renderer, IndexedQuadsGoThroughTheCurrentRenderer) {
    DrawAttributes attributes;
    Material material;
    const Matrix4 world = Matrix4::identity();
    // 24 floats take 96 bytes, which is exactly four vertices at the stride of 24 passed below.
    const float vertices[24] = {};
    // No renderer installed: nothing to reach, nothing happens.
    drawIndexedQuads(&attributes, 2, &world, vertices, 24, 4, getQuadIndexData(), 6, &material);

    FakeRenderer r;
    setCurrentRenderer(&r);
    drawIndexedQuads(&attributes, 2, &world, vertices, 24, 4, getQuadIndexData(), 6, &material);
    ASSERT_EQ(r.userDraws.size(), 1u);
    const auto& d = r.userDraws[0];
    // The comparisons are of addresses: the world matrix, attributes, material, vertices and
    // indices reach the renderer as the caller's own pointers, not as copies.
    EXPECT_EQ(d.world, &world);
    EXPECT_EQ(d.attributes, &attributes);
    EXPECT_EQ(d.material, &material);
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.vertices, vertices);
    EXPECT_EQ(d.stride, 24);
    EXPECT_EQ(d.vertexCount, 4);
    EXPECT_EQ(d.indices, getQuadIndexData());
    EXPECT_FALSE(d.indices32);
    EXPECT_EQ(d.indexCount, 6);
    // The current renderer is global state and r is local, so the pointer is cleared before r goes
    // out of scope and leaves it dangling for later tests.
    setCurrentRenderer(nullptr);
}

TEST(DrawAttributes, VertexFormatFromTheFirstFiveEntries) {
    DrawAttributes a;
    EXPECT_EQ(a.vertexFormat(), 0u);
    a[kAttrVertexColor].value = 1;
    a[kAttrPosition].value = 1;
    a[kAttrTexCoord1].value = 1;
    // These are Direct3D 9 vertex format flags: position 0x002, vertex colour 0x040 and one
    // texture coordinate set 0x100 add up to 0x142.
    EXPECT_EQ(a.vertexFormat(), 0x142u);
    a[kAttrTexCoord1].isSet = 1;  // only the value word counts
    a[kAttrTexCoord1].value = 0;
    a[kAttrTexCoord2].value = 5;
    a[kAttrNormal].value = -1;
    // A non-zero value turns its flag on, whatever its size or sign, so 5 and -1 count like 1.
    // Position 0x002, normal 0x010, colour 0x040 and two coordinate sets 0x200 give 0x252; the
    // 0x100 went when kAttrTexCoord1 returned to zero.
    EXPECT_EQ(a.vertexFormat(), 0x252u);
    // The power travels as the raw bits of a float inside an integer field. Storing 7 or 8 as a
    // plain integer would read back as a tiny, wrong number.
    a[kAttrSpecularPower].extra = std::bit_cast<int32_t>(7.5f);
    EXPECT_EQ(a.specularPower(), 7.5f);
}

TEST(Material, ResetAndTextureCount) {
    Material m;
    // Made-up addresses serve as textures, so textureCount and reset may test or clear these
    // pointers but must not follow them.
    m.textures[kSlotDiffuse] = reinterpret_cast<Texture*>(0x10);
    m.textures[kSlotSpecular] = reinterpret_cast<Texture*>(0x20);
    m.colors[3] = Color4{0, 0, 0, 0};
    m.factors[5] = 0.25f;
    m.specularLevel = 4;
    m.intensive = 1;
    m.mixColor = Color4{0, 1, 0, 1};
    EXPECT_EQ(m.textureCount(), 2);
    m.reset();
    EXPECT_EQ(m.textureCount(), 0);
    // Colours and factors go back to one, the neutral value for multiplication, while the levels
    // and flags go back to zero.
    EXPECT_EQ(m.colors[3], (Color4{1, 1, 1, 1}));
    EXPECT_EQ(m.factors[5], 1.0f);
    EXPECT_EQ(m.specularLevel, 0);
    EXPECT_EQ(m.intensive, 0);
    EXPECT_EQ(m.mixColor, (Color4{1, 1, 1, 1}));

    // In 0x80FF4020 the bytes from the top are alpha 0x80, blue 0xFF, green 0x40 and red 0x20.
    // Read in the ARGB order of the clear colour, red and blue would be swapped and r would come
    // out as 1.
    const Color4 c = unpackMaterialColor(0x80FF4020);  // red in the low byte
    EXPECT_FLOAT_EQ(c.r, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 0x80 / 255.0f);
}

TEST(Camera, DefaultsAndAspect) {
    Camera c(1280, 720);
    EXPECT_NEAR(c.getAspect(), 1.7777778f, 1e-6f);
    EXPECT_EQ(c.getUp(), (Vector3{0, 1, 0}));
    EXPECT_EQ(c.getNear(), 0.1f);
    EXPECT_EQ(c.getFar(), 500.0f);
    EXPECT_EQ(c.getFieldOfView(), 60.0f);
    // A change of size works the aspect out again: 1280 / 1024 = 1.25.
    c.setHeight(1024);
    EXPECT_EQ(c.getAspect(), 1.25f);
    c.setAspect(2.0f);  // the size stays
    EXPECT_EQ(c.getWidth(), 1280u);
    EXPECT_EQ(c.getAspect(), 2.0f);
    // The aspect of 2 set by hand lasts until the next change of size, which replaces it with 512
    // / 1024 = 0.5.
    c.setWidth(512);
    EXPECT_EQ(c.getAspect(), 0.5f);

    c.setPosition({1, 2, 3});
    c.movePositionY(5);
    c.setTargetZ(-4);
    c.moveTargetZ(1);
    c.moveUpX(0.5f);
    // The move calls add to one component and leave the others: y is 2 + 5 = 7, and the target's z
    // is -4 + 1 = -3. The up vector is not brought back to unit length after its move.
    EXPECT_EQ(c.getPosition(), (Vector3{1, 7, 3}));
    EXPECT_EQ(c.getTarget(), (Vector3{0, 0, -3}));
    EXPECT_EQ(c.getUp(), (Vector3{0.5f, 1, 0}));
}

TEST(Lights, HoldsAtMostEightByName) {
    Lights lights;
    Light l;
    l.range = 1;
    lights.AddLight("b", l);
    lights.AddLight("a", l);
    lights.AddLight("c", l);
    // The lights went in as b, a, c but come out sorted by name, so the device index of a light
    // depends on the names around it and not on when it was added.
    std::string order;
    for (const auto& [name, light] : lights) order += name;
    EXPECT_EQ(order, "abc");  // device lights 0, 1, 2

    Light other;
    other.range = 99;
    lights.AddLight("a", other);  // a name already present keeps its light
    ASSERT_NE(lights.getLight("a"), nullptr);
    EXPECT_EQ(lights.getLight("a")->range, 1.0f);
    EXPECT_EQ(lights.getLight("missing"), nullptr);

    // Five more names, d to h, join the three already held and fill the set. The second "a" took
    // no place, or the count would pass eight here.
    for (char name = 'd'; name <= 'h'; ++name) lights.AddLight(std::string(1, name), l);
    ASSERT_EQ(lights.size(), 8u);
    // The capture opens just before the ninth light, so the text it holds comes from that one
    // refused call.
    CaptureStdout();
    lights.AddLight("i", l);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(lights.size(), 8u);
    EXPECT_EQ(lights.getLight("i"), nullptr);
    EXPECT_NE(out.find("LightsManager::AddLight() Max lights limit reached. New light ignored\n"), std::string::npos);
}

TEST(Lights, DeviceRecordsByKind) {
    Light l;
    l.diffuse = Color4{1, 0.5f, 0, 1};
    l.position = Vector3{1, 2, 3};
    l.range = 50;
    l.theta = 0.5f;
    l.phi = 1.0f;
    l.attenuation1 = 0.25f;
    struct Case {
        int kind;
        d3d9::LightType type;
    };
    // Kind 0 is a point light and kind 2 a spot; kinds 1 and 3 both become directional. The
    // numbers do not follow Direct3D's own order, so a plain cast from kind to type would be
    // wrong.
    for (const Case c : {Case{0, d3d9::LightType::Point}, Case{2, d3d9::LightType::Spot},
                         Case{1, d3d9::LightType::Directional}, Case{3, d3d9::LightType::Directional}}) {
        l.kind = c.kind;
        const d3d9::Light d = toDeviceLight(l);
        EXPECT_EQ(d.type, c.type) << "kind " << c.kind;
        // The other fields are copied whatever the kind, so a directional record still carries a
        // position, a range and cone angles.
        EXPECT_EQ(d.diffuse, (d3d9::ColorValue{1, 0.5f, 0, 1}));
        EXPECT_EQ(d.position, (d3d9::Vector{1, 2, 3}));
        EXPECT_EQ(d.range, 50.0f);
        EXPECT_EQ(d.theta, 0.5f);
        EXPECT_EQ(d.phi, 1.0f);
        EXPECT_EQ(d.attenuation1, 0.25f);
    }
}
