// Pictures, double pictures, pictures without a technique and colour
// rectangles: sizes, vertices, draws, and the picture resource kinds.

#include <gtest/gtest.h>

#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/render/RenderTechniques.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/TextureResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

namespace {

using graphicstest::BareTexture;
using graphicstest::PictureFixture;
using kiln::ColorRect;
using kiln::ColorVertex;
using kiln::DoubleTexturedVertex;
using kiln::Matrix4;
using kiln::Picture;
using kiln::TexturedVertex;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Releases a graphic object at the end of a scope.
template <typename T>
struct Held {
    explicit Held(T* o) : object(o) {}
    ~Held() { object->release(); }
    T* operator->() const { return object; }
    T* object;
};

TEST_F(PictureFixture, PixelSizeComesFromTheTextureAndScalesToTheScreen) {
    BareTexture bare(256, 64);
    Held picture(Picture::PictureFromTexture(&bare.texture, 0, 0, 0.5f, 1, 0, 0, 2));
    picture->scale = 1.5f;
    EXPECT_FLOAT_EQ(picture->getImageWidth(), 192.0f);
    EXPECT_FLOAT_EQ(picture->pixelWidth, 128.0f);
    EXPECT_FLOAT_EQ(picture->getImageHeight(), 96.0f);
    picture->setMargins(10, 2, 6, 0);
    EXPECT_FLOAT_EQ(picture->getWidth(), 216.0f);
    EXPECT_FLOAT_EQ(picture->getHeight(), 1.5f * 66.0f);
    // The size is kept once known; a texture drawn at twice its size gives twice the pixels.
    bare.texture.scale = 2.0f;
    EXPECT_FLOAT_EQ(picture->pixelWidth, 128.0f);
    Held doubled(Picture::PictureFromTexture(&bare.texture, 0, 0, 0.5f, 1, 0, 0, 2));
    EXPECT_FLOAT_EQ(doubled->getImageWidth(), 256.0f);
}

TEST_F(PictureFixture, VerticesFollowSizeMarginsVisibleAreaAndTexturePadding) {
    struct Case {
        const char* name;
        uint32_t texW, texH;
        int padX, padY;
        float pixelW, pixelH;
        float margin;
        float visible[4];  // left, top, right, bottom
        float x[2], y[2];  // left, right; top, bottom
        float u[2], v[2];
    };
    const Case cases[] = {
        {"odd size, no margins: truncated corners",
         256,
         128,
         0,
         0,
         101,
         51,
         0,
         {0, 0, 1, 1},
         {-50, 51},
         {-25, 26},
         {-0.5f / 256, 1 - 0.5f / 256},
         {-0.5f / 128, 1 - 0.5f / 128}},
        {"odd size with a margin: exact corners",
         256,
         128,
         0,
         0,
         101,
         51,
         1,
         {0, 0, 1, 1},
         {-50.5f, 50.5f},
         {-25.5f, 25.5f},
         {-0.5f / 256, 1 - 0.5f / 256},
         {-0.5f / 128, 1 - 0.5f / 128}},
        {"left half visible",
         200,
         100,
         0,
         0,
         0,
         0,
         0,
         {0, 0, 0.5f, 1},
         {-100, 0},
         {-50, 50},
         {-0.5f / 200, 0.5f - 0.5f / 200},
         {-0.5f / 100, 1 - 0.5f / 100}},
        {"bottom-right quarter visible",
         200,
         100,
         0,
         0,
         0,
         0,
         0,
         {0.5f, 0.5f, 1, 1},
         {0, 100},
         {0, 50},
         {0.5f - 0.5f / 200, 1 - 0.5f / 200},
         {0.5f - 0.5f / 100, 1 - 0.5f / 100}},
        {"padded to powers of two",
         300,
         200,
         212,
         56,
         0,
         0,
         0,
         {0, 0, 1, 1},
         {-150, 150},
         {-100, 100},
         {-0.5f / 300, 300.0f / 512 - 0.5f / 300},
         {-0.5f / 200, 200.0f / 256 - 0.5f / 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareTexture bare(c.texW, c.texH);
        bare.texture.padX = c.padX;
        bare.texture.padY = c.padY;
        Held p(Picture::PictureFromTexture(&bare.texture, 0, 0, 1, 1, c.pixelW, c.pixelH, 2));
        if (c.margin != 0) p->setMargins(c.margin, 0, 0, 0);
        p->setVisibleArea(c.visible[0], c.visible[1], c.visible[2], c.visible[3]);
        p->setColor(kGreen);
        p->rebuild();
        const auto& v = p->getVertices();
        // 0 left-top, 1 right-top, 2 right-bottom, 3 left-bottom
        const float xs[4] = {c.x[0], c.x[1], c.x[1], c.x[0]}, ys[4] = {c.y[0], c.y[0], c.y[1], c.y[1]};
        const float us[4] = {c.u[0], c.u[1], c.u[1], c.u[0]}, vs[4] = {c.v[0], c.v[0], c.v[1], c.v[1]};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
            EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_EQ(v[i].color, kGreen);
            EXPECT_FLOAT_EQ(v[i].u, us[i]) << i;
            EXPECT_FLOAT_EQ(v[i].v, vs[i]) << i;
        }
    }
}

TEST_F(PictureFixture, DrawsThroughTheFixedFunctionTechniqueWithItsBlendAndMarginBox) {
    BareTexture bare(64, 64);
    Held p(Picture::PictureFromTexture(&bare.texture, 0, 0, 1, 1, 0, 0, 2));
    kiln::DeviceManager::getInstance().setWindowSize(960, 540);  // screen scale 0.5
    p->setMargins(10, 4, 2, 0);
    Matrix4 world = Matrix4::identity();
    world.m[12] = 100;
    world.m[13] = 50;
    p->drawNow(world);
    p->additive = 1;
    p->drawNow(world);
    p->additive = 0;
    p->subtractive = 1;
    p->alphaTest = 1;
    p->depthWrite = 1;
    p->drawNow(world);
    ASSERT_EQ(renderer.draws.size(), 3u);
    EXPECT_EQ(renderer.techniqueDepth(), 0u);
    const auto& d = renderer.draws[0];
    EXPECT_EQ(d.technique, ffp());
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.stride, 24);
    EXPECT_EQ(d.vertexCount, 4);
    EXPECT_EQ(d.indexCount, 6);
    EXPECT_EQ(d.attributes.vertexFormat(), 0x142u);
    EXPECT_EQ(d.material.textures[kiln::kSlotDiffuse], &bare.texture);
    // Translated by half the margin difference, scaled, before the world matrix.
    EXPECT_FLOAT_EQ(d.world.m[12], 100 + 0.5f * (10 - 2) * 0.5f);
    EXPECT_FLOAT_EQ(d.world.m[13], 50 + 0.5f * (4 - 0) * 0.5f);
    EXPECT_FLOAT_EQ(d.vertex<TexturedVertex>(0).x, -16.0f);  // 64 pixels at scale 0.5
    const struct { int blend, alphaRef, depthWrite; } expected[] = {{1, 0, 0}, {2, 0, 0}, {5, 1, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const kiln::DrawAttributes& a = renderer.draws[i].attributes;
        EXPECT_EQ(a[kiln::kAttrBlend].value, expected[i].blend) << i;
        EXPECT_EQ(a[kiln::kAttrAlphaRef].isSet, 1);
        EXPECT_EQ(a[kiln::kAttrAlphaRef].value, expected[i].alphaRef) << i;
        EXPECT_EQ(a[kiln::kAttrDepthWrite].value, expected[i].depthWrite) << i;
    }
}

// Pictures keep the technique they found between draws, and find it anew
// once its resource was unloaded (which loads it again) or the entries were
// made anew: never one that has gone.
TEST_F(PictureFixture, PicturesDrawWithTheFixedFunctionTechniqueAsItIsNow) {
    BareTexture bare(8, 8);
    Held p(Picture::PictureFromTexture(&bare.texture, 0, 0, 1, 1, 0, 0, 2));
    p->drawNow(Matrix4::identity());
    p->drawNow(Matrix4::identity());
    kiln::ResourceManager::getInstance().unloadResource("ffp_technique");
    p->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 3u);
    EXPECT_EQ(renderer.draws[0].technique, renderer.draws[1].technique);
    EXPECT_NE(renderer.draws[2].technique, nullptr);
    EXPECT_EQ(renderer.draws[2].technique, ffp());

    kiln::ResourceManager::release();
    p->drawNow(Matrix4::identity());
    EXPECT_EQ(renderer.draws.size(), 3u);  // no technique defined: nothing drawn
    loadList(R"(<resource id="ffp_technique" type="render_technique"><params /></resource>)");
    p->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 4u);
    EXPECT_EQ(renderer.draws[3].technique, ffp());
}

TEST_F(PictureFixture, ColourChangesReachTheVerticesAndQueuedColoursDrawAsFiled) {
    BareTexture bare(16, 16);
    Held p(Picture::PictureFromTexture(&bare.texture, 0, 0, 1, 1, 0, 0, 2));
    p->drawNow(Matrix4::identity());
    ASSERT_TRUE(p->verticesValid);
    p->setColor(0xFFFFFFFF);  // the colour it has
    EXPECT_TRUE(p->verticesValid);
    p->setColor(kRed);
    EXPECT_FALSE(p->verticesValid);
    p->drawNow(Matrix4::identity());
    EXPECT_EQ(renderer.draws.back().vertex<TexturedVertex>(2).color, kRed);

    renderer.draws.clear();
    for (uint32_t c : {kRed, kGreen, kBlue}) {
        p->setColor(c);
        p->enqueue(Matrix4::identity());
    }
    p->setColor(0xFFFFFFFF);
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(renderer.draws.size(), 3u);
    EXPECT_EQ(renderer.draws[0].vertex<TexturedVertex>(0).color, kRed);
    EXPECT_EQ(renderer.draws[1].vertex<TexturedVertex>(0).color, kGreen);
    EXPECT_EQ(renderer.draws[2].vertex<TexturedVertex>(0).color, kBlue);
}

TEST_F(PictureFixture, AMissingTextureDrawsNothingAndIsReportedOnce) {
    Held p(new Picture("no_such_texture", 0, 0, 1, 1, 0, 0, 2));
    Held plain(new kiln::PictureWithOutTechnique(nullptr, 0, 0, 1, 1, 8, 8));
    renderer.pushTechnique(ffp());
    testsupport::CapturedOutput out;
    for (int i = 0; i < 3; ++i) {
        p->drawNow(Matrix4::identity());
        plain->drawNow(Matrix4::identity());
    }
    EXPECT_EQ(out.count("Picture::rebuild() No texture 'no_such_texture'"), 1) << out.text();
    EXPECT_EQ(out.count("PictureWithOutTechnique::rebuild() No texture"), 1) << out.text();
    EXPECT_TRUE(renderer.draws.empty());
    EXPECT_FLOAT_EQ(p->getWidth(), 0.0f);
    renderer.popTechnique();
}

TEST_F(PictureFixture, PictureAndAtlasResourcesMakePicturesOnTheirTexture) {
    graphicstest::writePng(dir.file("sheet.png"), 32, 16, [](int, int) { return 0xFFFFFFFFu; });
    testsupport::writeFile(dir.file("sheet.txt"), "btn,8,4,16,8,2,1,3,0\nicon,0,0,4,4,0,0,0,0\n");
    loadList(R"(<resource id="sheet" type="texture"><params file="sheet.png" mip="false" /></resource>
        <resource id="half" type="picture"><params textureId="sheet" u1="0" v1="0" u2="0.5" v2="1" factor="hv" /></resource>
        <resource id="sheet_atlas" type="texture_atlas"><params textureId="sheet" file="sheet.txt" /></resource>)");
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();

    auto* half = dynamic_cast<kiln::PictureResource*>(manager.getResource("half"))->picture();
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getTextureName(), "sheet");
    EXPECT_EQ(half->scaleMode, 0);
    EXPECT_FLOAT_EQ(half->getImageWidth(), 16.0f);
    EXPECT_FLOAT_EQ(half->getImageHeight(), 16.0f);

    auto* atlas = dynamic_cast<kiln::TextureAtlasResource*>(manager.getResource("sheet_atlas"));
    ASSERT_NE(atlas, nullptr);
    Picture* btn = atlas->getPicture("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_FLOAT_EQ(btn->u1, 8.1f / 32);
    EXPECT_FLOAT_EQ(btn->v2, 12.1f / 16);
    EXPECT_FLOAT_EQ(btn->getImageWidth(), 16.0f);
    EXPECT_FLOAT_EQ(btn->getWidth(), 21.0f);
    EXPECT_FLOAT_EQ(btn->getHeight(), 9.0f);
    btn->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_NE(renderer.draws[0].material.textures[kiln::kSlotDiffuse], nullptr);
    EXPECT_TRUE(btn->verticesValid);
    atlas->getPicture("btn");  // handed out again: rebuilt at its next draw
    EXPECT_FALSE(btn->verticesValid);
    EXPECT_EQ(kiln::GraphicObject::liveCount(), liveBefore + 3);
    manager.unloadResource("sheet_atlas");
    manager.unloadResource("half");
    EXPECT_EQ(kiln::GraphicObject::liveCount(), liveBefore);
}

// A picture resource keeps its picture while its texture's resource is
// unloaded and loaded again (one loading screen after another): the next draw
// finds the new texture, never the released one.
TEST_F(PictureFixture, APictureFindsItsTextureAnewAfterTheResourceReleasedIt) {
    graphicstest::writePng(dir.file("sheet.png"), 32, 16, [](int, int) { return 0xFFFFFFFFu; });
    loadList(R"(<resource id="sheet" type="texture"><params file="sheet.png" mip="false" /></resource>
        <resource id="half" type="picture"><params textureId="sheet" u1="0" v1="0" u2="0.5" v2="1" factor="hv" /></resource>)");
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();
    const auto texture = [&manager] {
        return dynamic_cast<kiln::TextureResource*>(manager.getResource("sheet"))->texture();
    };
    Picture* half = dynamic_cast<kiln::PictureResource*>(manager.getResource("half"))->picture();
    ASSERT_NE(half, nullptr);
    half->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].material.textures[kiln::kSlotDiffuse], texture());

    manager.unloadResource("sheet");
    kiln::Texture* again = texture();  // loads the file anew
    ASSERT_NE(again, nullptr);
    half->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[1].material.textures[kiln::kSlotDiffuse], again);
    manager.unloadResource("half");
}

TEST_F(PictureFixture, ADeviceResetMakesEveryPictureRebuildAtItsNextDraw) {
    BareTexture bare(16, 16);
    Held p(Picture::PictureFromTexture(&bare.texture, 0, 0, 1, 1, 0, 0, 2));
    Held rect(new ColorRect(10, 10));
    p->drawNow(Matrix4::identity());
    rect->drawNow(Matrix4::identity());
    ASSERT_TRUE(kiln::sceneManagerHooks().invalidateGraphicObjects);
    kiln::sceneManagerHooks().invalidateGraphicObjects();
    EXPECT_FALSE(p->verticesValid);
    EXPECT_TRUE(rect->verticesValid);  // nothing of the device in its vertices
    p->drawNow(Matrix4::identity());
    EXPECT_TRUE(p->verticesValid);
    EXPECT_EQ(renderer.draws.size(), 3u);
}

TEST_F(PictureFixture, ADoublePictureDrawsOnlyWhereItsSecondWindowMeetsTheTexture) {
    graphicstest::writePng(dir.file("a.png"), 32, 16, [](int, int) { return 0xFFFFFFFFu; });
    graphicstest::writePng(dir.file("b.png"), 64, 64, [](int, int) { return 0xFF808080u; });
    loadList(R"(<resource id="a" type="texture"><params file="a.png" mip="false" /></resource>
        <resource id="b" type="texture"><params file="b.png" mip="false" /></resource>)");
    Held first(new Picture("a", 0, 0, 0.5f, 1, 0, 0, 2));
    Held source(new Picture("b", 0, 0, 1, 1, 0, 0, 2));
    Held twin(new kiln::PictureOfDoubleTexture(*first.object));
    EXPECT_FLOAT_EQ(twin->getWidth(), 16.0f);
    twin->setSecondPicture(*source.object, 8, 0);  // 8 pixels right of the source's centre
    twin->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& d = renderer.draws[0];
    EXPECT_EQ(d.technique, ffp());
    EXPECT_EQ(d.stride, 32);
    EXPECT_EQ(d.attributes.vertexFormat(), 0x242u);
    EXPECT_EQ(d.attributes[kiln::kAttrBlend].value, 4);
    EXPECT_NE(d.material.textures[kiln::kSlotSpecular], nullptr);
    // A window a quarter of the source wide, centred 8/64 left of its centre.
    EXPECT_FLOAT_EQ(d.vertex<DoubleTexturedVertex>(0).u2, 0.375f - 0.125f - 0.5f / 64);
    EXPECT_FLOAT_EQ(d.vertex<DoubleTexturedVertex>(1).u2, 0.375f + 0.125f - 0.5f / 64);
    EXPECT_FLOAT_EQ(d.vertex<DoubleTexturedVertex>(0).u, -0.5f / 32);  // no used-fraction correction

    twin->alphaBlend = 1;
    twin->setSecondPicture(*source.object, -200, 0);  // the window lies wholly right of the texture
    twin->drawNow(Matrix4::identity());
    EXPECT_FALSE(twin->overlaps);
    EXPECT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(twin->getAttributes()[kiln::kAttrBlend].value, 3);
}

TEST_F(PictureFixture, APictureWithoutTechniqueUsesTheOneOnTheStackAtItsPixelSize) {
    BareTexture bare(64, 32);
    kiln::DeviceManager::getInstance().setWindowSize(960, 540);
    Held p(new kiln::PictureWithOutTechnique(&bare.texture, 0, 0, 0.5f, 1, 0, 0));
    p->drawNow(Matrix4::identity());
    EXPECT_TRUE(renderer.draws.empty());  // no technique pushed: no trace
    kiln::CommonFPPTechnique other;
    renderer.pushTechnique(&other);
    p->additive = 1;
    p->drawNow(Matrix4::identity());
    renderer.popTechnique();
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& d = renderer.draws[0];
    EXPECT_EQ(d.technique, &other);
    EXPECT_EQ(d.attributes[kiln::kAttrBlend].value, 2);
    EXPECT_FLOAT_EQ(d.vertex<TexturedVertex>(0).x, -16.0f);
    EXPECT_FLOAT_EQ(d.vertex<TexturedVertex>(2).y, 16.0f);
    EXPECT_FLOAT_EQ(d.vertex<TexturedVertex>(2).u, 0.5f - 0.5f / 64);
}

TEST_F(PictureFixture, AColourRectangleCoversItsSizeAtAnyScreenSize) {
    for (const int width : {1920, 800}) {
        kiln::DeviceManager::getInstance().setWindowSize(width, width * 9 / 16);
        Held rect(new ColorRect(100, 40));
        rect->setColor(kBlue);
        rect->subtractive = 1;
        rect->drawNow(Matrix4::identity());
        const auto& d = renderer.draws.back();
        EXPECT_EQ(d.technique, ffp());
        EXPECT_EQ(d.stride, 16);
        EXPECT_EQ(d.attributes.vertexFormat(), 0x42u);
        EXPECT_EQ(d.attributes[kiln::kAttrTexCoord1].isSet, 1);
        EXPECT_EQ(d.attributes[kiln::kAttrBlend].value, 5);
        const ColorVertex lt = d.vertex<ColorVertex>(0), rb = d.vertex<ColorVertex>(2);
        EXPECT_EQ(lt.x, -50.0f);
        EXPECT_EQ(lt.y, -20.0f);
        EXPECT_EQ(rb.x, 50.0f);
        EXPECT_EQ(rb.y, 20.0f);
        EXPECT_EQ(rb.color, kBlue);
        EXPECT_FLOAT_EQ(rect->getWidth(), 100.0f);
    }
}

}  // namespace
