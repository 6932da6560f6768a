// The particle device on the null device: buffers, the four segments of the
// vertex buffer, blending per list and the render states around a draw.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/platform/particles/ParticleFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace particletest;

// The null-device renderer with the buffer factories the particle device uses.
class BufferRenderer : public rendertest::DeviceRenderer {
public:
    bool createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, int,
                            std::unique_ptr<d3d9::VertexBuffer>* out) override {
        return getDevice()->createVertexBuffer(length, usage, fvf, d3d9::Pool::Managed, out) == d3d9::Result::Ok;
    }
    bool createIndexBuffer(uint32_t length, uint32_t usage, int format, int,
                           std::unique_ptr<d3d9::IndexBuffer>* out) override {
        return getDevice()->createIndexBuffer(length, usage, static_cast<d3d9::Format>(format), d3d9::Pool::Managed,
                                              out) == d3d9::Result::Ok;
    }
};

void writeWhitePng(const std::string& path) {
    std::vector<uint8_t> rgba(64 * 32 * 4, 0xFF);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 32;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

struct ParticleDevice : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    EngineReset reset;
    BufferRenderer renderer;
    kiln::MP_Device_WRAP device{&renderer, 1280, 720};
    kiln::MP_Manager manager;
    std::vector<uint8_t> bytes;

    ParticleDevice() {
        std::filesystem::create_directories(dir.file("particles"));
        writeWhitePng(dir.file("particles/atlas.png"));
        EXPECT_TRUE(device.create());
        manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
    }
    ~ParticleDevice() override {
        manager.destroy();
        device.destroy();
        kiln::deleteAllDeferred();
    }
    // Sources loaded and stopped; `count` particles of a copy that lives long.
    kiln::MP_Emitter* emitterWith(int count, bool intense = false) {
        auto e = emitter("e");
        e.rate = static_cast<float>(count) * 50.0f;  // all born in the first 20 ms
        e.lifeMin = e.lifeMax = 10000;
        e.intense = intense;
        bytes = file({e});
        manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0);
        manager.closeFiles();
        manager.stopAll();
        kiln::MP_Emitter* copy = manager.getEmitter(manager.duplicateEmitter(manager.findEmitter("e")->id, 4));
        copy->setState(1);
        copy->update(20);
        return copy;
    }
    d3d9::NullDevice& null() { return *renderer.nullDevice(); }
};

TEST_F(ParticleDevice, BuffersHoldFourSegmentsAndTheQuadIndices) {
    ASSERT_NE(device.vertexBuffer(), nullptr);
    EXPECT_EQ(device.vertexBuffer()->length(), 196608u);
    EXPECT_EQ(device.vertexBuffer()->fvf(), 0x142u);
    EXPECT_EQ(device.indexBuffer()->length(), 6144u);
}

TEST_F(ParticleDevice, ManyParticlesGoInBatchesOf512ThroughTheSegmentsInTurn) {
    // "1,300 particles of one emitter in one list: batches of 512, 512 and 276
    // quads in segments 0, 1 and 2; the next batch uses segment 3, the one
    // after that segment 0 again."
    kiln::MP_Emitter* e = emitterWith(1300);
    ASSERT_EQ(Magic_GetParticleCount(e->id), 1300);
    renderer.deviceEx = true;
    null().clearCalls();
    EXPECT_EQ(manager.renderEmitters(4), 1300);
    std::vector<std::pair<int32_t, uint32_t>> batches;
    for (const d3d9::NullDraw& d : null().draws())
        if (d.indexed) batches.emplace_back(d.baseVertex, d.primitiveCount);
    EXPECT_EQ(batches, (std::vector<std::pair<int32_t, uint32_t>>{{0, 1024}, {2048, 1024}, {4096, 552}}));
    // The quads' corners: two triangles 0-1-2 and 3-0-2 per particle.
    const d3d9::NullDraw& first = null().draws()[0];
    ASSERT_GE(first.indices.size(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(first.indices.begin(), first.indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(kiln::particleBatchState().segment, 3u);

    // Next frame: segment 3, then 0 again.
    null().clearCalls();
    manager.renderEmitters(4);
    EXPECT_EQ(null().draws()[0].baseVertex, 3 * 2048);
    EXPECT_EQ(null().draws()[1].baseVertex, 0);
}

TEST_F(ParticleDevice, AFullSecondSegmentEndsWithAnEmptyBatchThatDrawsNothing) {
    // "A list of exactly 1,024 particles ends with an empty batch after the
    // second automatic flush; that batch draws nothing and does not advance
    // the segment."
    emitterWith(1024);
    null().clearCalls();
    EXPECT_EQ(manager.renderEmitters(-1), 1024);
    int draws = 0;
    for (const d3d9::NullDraw& d : null().draws()) draws += d.indexed ? 1 : 0;
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(kiln::particleBatchState().segment, 2u);
    EXPECT_EQ(manager.renderEmitters(2), 0) << "a tag no emitter carries";
}

TEST_F(ParticleDevice, BlendingFollowsTheListAndTheStatesComeBack) {
    emitterWith(10, true);
    d3d9::Device& d = *renderer.getDevice();
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::ZEnable, 1), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::CullMode, d3d9::Cull::Clockwise), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::Lighting, 1), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::AlphaTestEnable, 1), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::AlphaBlendEnable, 0), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::SrcBlend, d3d9::Blend::One), d3d9::Result::Ok);
    ASSERT_EQ(d.setRenderState(d3d9::RenderState::ZWriteEnable, 1), d3d9::Result::Ok);
    null().clearCalls();
    EXPECT_EQ(manager.renderEmitters(4), 10);
    // An intense list is drawn with destination blend one.
    bool additive = false;
    for (const std::string& call : null().calls()) additive = additive || call == "setRenderState DestBlend 2";
    EXPECT_TRUE(additive);
    // "After renderEmitters, Z enable, cull mode, lighting, alpha test, alpha
    // blending and source blend are back to their earlier values; Z write
    // stays off and the blend operation stays add."
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::ZEnable), 1u);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::CullMode), d3d9::Cull::Clockwise);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::Lighting), 1u);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::SrcBlend), d3d9::Blend::One);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(d.getRenderState(d3d9::RenderState::BlendOp), d3d9::BlendOp::Add);
    EXPECT_EQ(d.getTexture(0), nullptr);
}

TEST_F(ParticleDevice, StoppedEmittersAndAtlasesWithoutAPictureDrawNothing) {
    kiln::MP_Emitter* e = emitterWith(10);
    e->setState(0);
    null().clearCalls();
    EXPECT_EQ(manager.renderEmitters(4), 0);
    for (const d3d9::NullDraw& d : null().draws()) EXPECT_FALSE(d.indexed);
    // An atlas whose picture is missing has no texture, and its particles are skipped.
    kiln::MP_Atlas_WRAP missing(64, 32, "nothing.png");
    EXPECT_FALSE(missing.hasTexture());
    kiln::MP_Atlas_WRAP built(1024, 1024, "");
    EXPECT_FALSE(built.hasTexture()) << "nothing is ever built in memory";
}

}  // namespace
