// The null device and what both devices share: default states, vertex
// layouts, resource rules, scripted answers and the call record.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d9/NullDevice.h"
#include "platform/d3d9/TextureLevels.h"
#include "platform/d3d9/VertexLayout.h"

using namespace d3d9;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Builds a device by way of a NullDirect3D that lives only for this call, so the device has to
// work once its factory is gone. The script is shared: a test that keeps its own pointer still
// holds the same object. autoDepth decides whether the device gets a depth buffer at creation,
// which in turn sets the default of ZEnable.
std::unique_ptr<NullDevice> makeDevice(std::shared_ptr<NullScript> script, bool autoDepth = true) {
    NullDirect3D d3d(std::move(script));
    PresentParameters pp;
    pp.enableAutoDepthStencil = autoDepth;
    std::unique_ptr<Device> device;
    EXPECT_EQ(d3d.createDevice(0, DeviceType::Hardware, nullptr, 0, pp, &device), Result::Ok);
    // createDevice hands out a plain Device; the cast gives the tests calls(), draws() and
    // inScene(). It is unchecked, so it relies on NullDirect3D making NullDevice objects.
    // Ownership moves from one pointer to the other, and after a failed creation the result is
    // null, with the failure already recorded.
    return std::unique_ptr<NullDevice>(static_cast<NullDevice*>(device.release()));
}

// A fresh script for each device keeps scripted answers of one test from reaching another.
std::unique_ptr<NullDevice> makeDevice() {
    return makeDevice(std::make_shared<NullScript>());
}

}  // namespace

TEST(VertexLayout, PlacesComponentsInTheirFixedOrder) {
    // What one vertex format should decode to. Size and offsets are in bytes, and an offset of -1
    // says that the vertex has no such component.
    struct Case {
        uint32_t fvf;
        uint32_t size;
        int normal, diffuse, tex0;
        uint32_t sets, tex0Floats;
    };
    // Offsets are running sums of the components before them. For 0x142 the position takes 12
    // bytes, the colour 4 and the pair 8: colour at 12, coordinates at 16, size 24. 0x10112
    // differs from 0x112 by one bit, which widens set 0 from two floats to three and the vertex
    // from 32 to 36 bytes.
    const Case cases[] = {
        {0x142, 24, -1, 12, 16, 1, 2},    // pictures: position, colour, one pair
        {0x112, 32, 12, -1, 24, 1, 2},    // scene meshes: position, normal, one pair
        {0x10112, 36, 12, -1, 24, 1, 3},  // boxes: three-component coordinates
        {0x242, 32, -1, 12, 16, 2, 2},    // two pairs
        {0x102, 20, -1, -1, 12, 1, 2},   {0x042, 16, -1, 12, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const VertexLayout l = VertexLayout::decode(c.fvf);
        EXPECT_TRUE(l.valid) << std::hex << c.fvf;
        EXPECT_EQ(l.size, c.size) << std::hex << c.fvf;
        EXPECT_EQ(l.normalOffset, c.normal) << std::hex << c.fvf;
        EXPECT_EQ(l.diffuseOffset, c.diffuse) << std::hex << c.fvf;
        // Set 0 is checked even where there are no sets: the 0x042 row expects offset -1 and 0
        // floats, so absent sets must be marked as well.
        EXPECT_EQ(l.texCoordOffset[0], c.tex0) << std::hex << c.fvf;
        EXPECT_EQ(l.texCoordSets, c.sets) << std::hex << c.fvf;
        EXPECT_EQ(l.texCoordFloats[0], c.tex0Floats) << std::hex << c.fvf;
    }
    // A position already in screen space is told apart by this flag; drawing code must not run it
    // through the matrices again.
    EXPECT_TRUE(VertexLayout::decode(Fvf::XyzRhw).transformed);
    EXPECT_FALSE(VertexLayout::decode(0x040).valid);  // no position
    // The set count is the number in the bits from 0x100 up: 0x902 has 9 there, one more than the
    // eight a format can hold. The position is present, so the count alone makes it invalid.
    EXPECT_FALSE(VertexLayout::decode(0x902).valid);  // nine coordinate sets
}

TEST(NullDevice, StartsWithTheDefaultStates) {
    auto d = makeDevice();
    // True because makeDevice asks for an automatic depth buffer; the last check of this test
    // creates a device without one and expects False.
    EXPECT_EQ(d->getRenderState(RenderState::ZEnable), ZBuffer::True);
    EXPECT_EQ(d->getRenderState(RenderState::ZFunc), Cmp::LessEqual);
    EXPECT_EQ(d->getRenderState(RenderState::CullMode), Cull::CounterClockwise);
    EXPECT_EQ(d->getRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d->getRenderState(RenderState::AlphaFunc), Cmp::Always);
    EXPECT_EQ(d->getRenderState(RenderState::SrcBlend), Blend::One);
    EXPECT_EQ(d->getRenderState(RenderState::DestBlend), Blend::Zero);
    EXPECT_EQ(d->getRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
    EXPECT_EQ(d->getRenderState(RenderState::DiffuseMaterialSource), MaterialSource::Color1);
    // Render states are 32-bit words. A float state such as FogEnd is kept as its bit pattern, so
    // it has to go through bitsFloat before it is compared.
    EXPECT_EQ(bitsFloat(d->getRenderState(RenderState::FogEnd)), 1.0f);
    EXPECT_EQ(d->getTextureStageState(0, StageState::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(d->getTextureStageState(0, StageState::AlphaOp), TextureOp::SelectArg1);
    // Only stage 0 is on at the start; a disabled stage ends the chain, so stage 1 must be given
    // an operation before it shows.
    EXPECT_EQ(d->getTextureStageState(1, StageState::ColorOp), TextureOp::Disable);
    // Each stage starts with the coordinate set of its own number, so a second texture reads set 1
    // unless the index is changed.
    EXPECT_EQ(d->getTextureStageState(3, StageState::TexCoordIndex), 3u);
    EXPECT_EQ(d->getSamplerState(2, SamplerState::MinFilter), Filter::Point);
    EXPECT_EQ(d->getSamplerState(2, SamplerState::AddressV), Address::Wrap);
    EXPECT_EQ(d->getTransform(TransformState::World), Matrix::identity());
    // The first viewport covers the whole back buffer with depth 0 to 1. The size comes from the
    // window, since makeDevice leaves the size in the parameters alone.
    EXPECT_EQ(d->getViewport(), (Viewport{0, 0, 1280, 720, 0, 1}));
    EXPECT_EQ(makeDevice(std::make_shared<NullScript>(), false)->getRenderState(RenderState::ZEnable), ZBuffer::False);
}

// Indices start at 0, so each count constant is itself the first value out of range, which catches
// a bound checked with > in place of >=.
TEST(NullDevice, RefusesStatesAndIndicesOutsideItsRange) {
    auto d = makeDevice();
    EXPECT_EQ(d->setRenderState(RenderState::Count, 1), Result::InvalidCall);
    EXPECT_EQ(d->setTextureStageState(kMaxTextureStages, StageState::ColorOp, 1), Result::InvalidCall);
    EXPECT_EQ(d->setSamplerState(kMaxTextureStages, SamplerState::MinFilter, 1), Result::InvalidCall);
    EXPECT_EQ(d->setLight(kMaxLights, Light{}), Result::InvalidCall);
    EXPECT_EQ(d->lightEnable(kMaxLights, true), Result::InvalidCall);
    // A viewport without width is refused, even though its height is usable.
    EXPECT_EQ(d->setViewport(Viewport{0, 0, 0, 10, 0, 1}), Result::InvalidCall);
}

TEST(NullDevice, LightsAndTransformsBehaveAsTheDeviceDoes) {
    auto d = makeDevice();
    Light l;
    // Reading a light that was neither set nor enabled is an error, not a default; enabling light
    // 3 below is what brings its values into being.
    EXPECT_EQ(d->getLight(0, &l), Result::InvalidCall);  // never set
    // Enabling a light never set makes it the default white directional light.
    ASSERT_EQ(d->lightEnable(3, true), Result::Ok);
    ASSERT_EQ(d->getLight(3, &l), Result::Ok);
    EXPECT_EQ(l.type, LightType::Directional);
    EXPECT_EQ(l.diffuse, (ColorValue{1, 1, 1, 0}));
    EXPECT_EQ(l.direction, (Vector{0, 0, 1}));
    EXPECT_TRUE(d->isLightEnabled(3));
    // Enabling one light leaves its neighbours off.
    EXPECT_FALSE(d->isLightEnabled(2));

    // multiplyTransform puts the new matrix first: view = m × view.
    Matrix translate = Matrix::identity();
    // Vectors are rows here, so the translation sits in the last row and m[12] is the move along
    // x.
    translate.m[12] = 5;
    Matrix scale = Matrix::identity();
    scale.m[0] = 2;
    EXPECT_EQ(d->setTransform(TransformState::View, translate), Result::Ok);
    EXPECT_EQ(d->multiplyTransform(TransformState::View, scale), Result::Ok);
    // The order shows in this element. With the scale first, x = 1 becomes 2 and then 7, and the
    // move stays 5. The other way round the move would be scaled too, giving 10.
    EXPECT_EQ(d->getTransform(TransformState::View).m[12], 5.0f);  // scaled first, then moved
    EXPECT_EQ(d->getTransform(TransformState::View), multiply(scale, translate));
}

// The same requests go to an extended and a plain device, as the pools they accept differ: the
// extended one refuses Managed, the plain one takes it, though not together with Dynamic.
TEST(NullDevice, PoolsFollowTheDeviceKind) {
    auto script = std::make_shared<NullScript>();
    script->extended = true;
    auto ex = makeDevice(script);
    std::unique_ptr<VertexBuffer> vb;
    EXPECT_EQ(ex->createVertexBuffer(64, 0, 0x142, Pool::Managed, &vb), Result::InvalidCall);
    EXPECT_EQ(ex->createVertexBuffer(64, Usage::Dynamic | Usage::WriteOnly, 0x142, Pool::Default, &vb), Result::Ok);
    EXPECT_EQ(vb->pool(), Pool::Default);

    auto plainScript = std::make_shared<NullScript>();
    plainScript->extended = false;
    auto plain = makeDevice(plainScript);
    EXPECT_EQ(plain->createVertexBuffer(64, Usage::WriteOnly, 0x142, Pool::Managed, &vb), Result::Ok);
    EXPECT_EQ(plain->createVertexBuffer(64, Usage::Dynamic, 0x142, Pool::Managed, &vb), Result::InvalidCall);
    EXPECT_EQ(plain->createVertexBuffer(64, 0, 0x142, static_cast<Pool>(7), &vb), Result::InvalidCall);
    std::unique_ptr<IndexBuffer> ib;
    // An index buffer takes index formats only, so a colour format is refused. The output pointer
    // stays null after the failure.
    EXPECT_EQ(plain->createIndexBuffer(64, 0, Format::A8R8G8B8, Pool::Managed, &ib), Result::InvalidCall);
    EXPECT_EQ(ib, nullptr);
}

TEST(NullDevice, LocksStayInsideTheBufferOneAtATime) {
    auto d = makeDevice();
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(d->createVertexBuffer(100, 0, 0x142, Pool::Default, &vb), Result::Ok);
    void* p = nullptr;
    EXPECT_EQ(vb->unlock(), Result::InvalidCall);
    // The start is inside the 100 bytes, but 90 + 20 = 110 runs past the end.
    EXPECT_EQ(vb->lock(90, 20, &p, 0), Result::InvalidCall);
    // Size 0 means the rest of the buffer, so the offset needs a check of its own: from 101 the
    // rest would be 100 - 101, which wraps round in unsigned arithmetic.
    EXPECT_EQ(vb->lock(101, 0, &p, 0), Result::InvalidCall);
    ASSERT_EQ(vb->lock(40, 0, &p, 0), Result::Ok);  // size 0: to the end
    void* again = nullptr;
    // These ten bytes do not overlap the open lock, which starts at 40, yet the call is refused:
    // the rule is one lock per buffer, not per range.
    EXPECT_EQ(vb->lock(0, 10, &again, 0), Result::InvalidCall);
    EXPECT_EQ(vb->unlock(), Result::Ok);
}

TEST(NullDevice, TextureLevelsHaveTheirFormatsPitch) {
    auto d = makeDevice();
    std::unique_ptr<Texture> t;
    ASSERT_EQ(d->createTexture(100, 60, 0, 0, Format::Dxt5, Pool::Default, &t), Result::Ok);
    // Asking for 0 levels gives the full chain. Halving rounds down and stops at 1, so the longer
    // side goes 100, 50, 25, 12, 6, 3, 1.
    EXPECT_EQ(t->levelCount(), 7u);  // 100×60 down to 1×1
    LockedRect r;
    ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), Result::Ok);
    EXPECT_EQ(r.pitch, 25 * 16);  // 25 blocks of 16 bytes
    EXPECT_EQ(t->lockRect(0, &r, nullptr, 0), Result::InvalidCall);
    EXPECT_EQ(t->unlockRect(0), Result::Ok);
    ASSERT_EQ(t->lockRect(2, &r, nullptr, 0), Result::Ok);  // 25×15
    // A partly filled block still takes its full 16 bytes, so the 25 texels round up to 7 blocks
    // and the pitch is 112.
    EXPECT_EQ(r.pitch, 7 * 16);
    EXPECT_EQ(d->createTexture(8, 8, 5, 0, Format::A8R8G8B8, Pool::Default, &t), Result::InvalidCall);  // chain has 4
    EXPECT_EQ(d->createTexture(4097, 8, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::InvalidCall);
    ASSERT_EQ(d->createTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
    const Rect inside{2, 3, 4, 4};
    ASSERT_EQ(t->lockRect(0, &r, &inside, 0), Result::Ok);
    // A lock of a part keeps the pitch of the whole level, 8 texels of 4 bytes, and not the 8
    // bytes of the two columns locked. Callers step from row to row with it.
    EXPECT_EQ(r.pitch, 32);
}

// Levels small and large (a large one lives in a mapping of its own) start
// zeroed and keep what a lock wrote for the next lock, a rectangle's texels
// in their place.
TEST(NullDevice, TextureLevelsStartZeroedAndKeepWhatIsWritten) {
    auto d = makeDevice();
    for (const uint32_t side : {8u, 2048u}) {
        SCOPED_TRACE(side);
        std::unique_ptr<Texture> t;
        ASSERT_EQ(d->createTexture(side, side, 2, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
        for (uint32_t level = 0; level < 2; ++level) {
            const uint32_t w = side >> level;
            LockedRect r;
            ASSERT_EQ(t->lockRect(level, &r, nullptr, 0), Result::Ok);
            // Rows are packed without padding. The scan for zeros and the w * w indexing below
            // both depend on that.
            ASSERT_EQ(r.pitch, static_cast<int32_t>(w * 4));
            const auto* bytes = static_cast<const uint8_t*>(r.bits);
            EXPECT_TRUE(std::all_of(bytes, bytes + static_cast<size_t>(r.pitch) * w, [](uint8_t b) { return b == 0; }));
            ASSERT_EQ(t->unlockRect(level), Result::Ok);
            // The last two texels of the bottom row; right and bottom are exclusive. For w = 8
            // this is {6, 7, 8, 8}.
            const Rect corner{static_cast<int32_t>(w) - 2, static_cast<int32_t>(w) - 1, static_cast<int32_t>(w),
                              static_cast<int32_t>(w)};
            ASSERT_EQ(t->lockRect(level, &r, &corner, 0), Result::Ok);
            // The pointer from a partial lock starts at the rectangle's first texel, so index 1 is
            // the last texel of the level. Adding the level gives the two levels different values,
            // which shows up any sharing of memory between them.
            static_cast<uint32_t*>(r.bits)[1] = 0xA1B2C3D4u + level;
            ASSERT_EQ(t->unlockRect(level), Result::Ok);
            ASSERT_EQ(t->lockRect(level, &r, nullptr, 0), Result::Ok);
            const auto* texels = static_cast<const uint32_t*>(r.bits);
            EXPECT_EQ(texels[static_cast<size_t>(w) * w - 1], 0xA1B2C3D4u + level);
            // The other texel of the rectangle was locked but not written, so it must still be
            // zero.
            EXPECT_EQ(texels[static_cast<size_t>(w) * w - 2], 0u);
            ASSERT_EQ(t->unlockRect(level), Result::Ok);
        }
    }
}

TEST(NullDevice, ResourcesThatGoAreUnboundAndMayOutliveTheDevice) {
    auto d = makeDevice();
    std::unique_ptr<Texture> t;
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(d->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
    ASSERT_EQ(d->createVertexBuffer(96, 0, 0x142, Pool::Default, &vb), Result::Ok);
    EXPECT_EQ(d->setTexture(1, t.get()), Result::Ok);
    EXPECT_EQ(d->setStreamSource(0, vb.get(), 0, 24), Result::Ok);
    // Both resources are destroyed while bound. The device holds plain pointers to them, so each
    // has to be taken out of its slot as it goes, or later calls would read freed memory.
    t.reset();
    vb.reset();
    EXPECT_EQ(d->getTexture(1), nullptr);
    EXPECT_EQ(d->drawPrimitive(PrimitiveType::TriangleList, 0, 1), Result::InvalidCall);  // no stream left

    ASSERT_EQ(d->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
    // The order matters: the device goes first here, so the texture's destructor must not reach
    // for it.
    d.reset();
    t.reset();  // after its device: nothing to tell, no crash
}

// The test keeps its pointer to the script and changes it while the device lives. Result lists are
// used up from the front, and an empty list means success, which is why a failure is followed by
// Ok without more setup.
TEST(NullDevice, AnswersFromItsScript) {
    auto script = std::make_shared<NullScript>();
    script->adapters.push_back(AdapterIdentifier{"", "PerfHUD adapter", 0, 0});
    script->multiSampleCounts = {2};
    script->multiSampleQualityLevels = 3;
    script->caps.maxTextureWidth = 2048;
    script->createDeviceResults = {Result::NotAvailable};
    NullDirect3D d3d(script);

    // One adapter is there by default and the scripted one is added behind it, at index 1.
    EXPECT_EQ(d3d.getAdapterCount(), 2u);
    AdapterIdentifier id;
    ASSERT_EQ(d3d.getAdapterIdentifier(1, &id), Result::Ok);
    EXPECT_EQ(id.description, "PerfHUD adapter");
    EXPECT_EQ(d3d.getAdapterIdentifier(2, &id), Result::InvalidCall);
    Caps caps;
    ASSERT_EQ(d3d.getDeviceCaps(0, DeviceType::Reference, &caps), Result::Ok);
    EXPECT_EQ(caps.maxTextureWidth, 2048u);
    // The device type is filled in from the call, while the other values come from the script.
    EXPECT_EQ(caps.deviceType, DeviceType::Reference);
    uint32_t levels = 0;
    EXPECT_EQ(d3d.checkDeviceMultiSampleType(0, DeviceType::Hardware, Format::A8R8G8B8, true, 2, &levels), Result::Ok);
    EXPECT_EQ(levels, 3u);
    EXPECT_EQ(d3d.checkDeviceMultiSampleType(0, DeviceType::Hardware, Format::A8R8G8B8, true, 4, &levels),
              Result::NotAvailable);
    // A refused sample count also clears the 3 left in levels by the call before.
    EXPECT_EQ(levels, 0u);
    EXPECT_EQ(d3d.checkDeviceFormat(0, DeviceType::Hardware, Format::A8R8G8B8, 0, ResourceType::Texture, Format::Dxt1),
              Result::NotAvailable);

    // Creation answers in turn: first the scripted failure, then success.
    PresentParameters pp;
    std::unique_ptr<Device> device;
    EXPECT_EQ(d3d.createDevice(0, DeviceType::Hardware, nullptr, 0x46, pp, &device), Result::NotAvailable);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d.createDevice(0, DeviceType::Hardware, nullptr, 0x26, pp, &device), Result::Ok);
    // Failed creations are recorded as well as successful ones, in order and with the flags in
    // hex.
    EXPECT_THAT(d3d.calls(),
                ElementsAre("createDevice adapter=0 type=1 flags=0x46", "createDevice adapter=0 type=1 flags=0x26"));
    EXPECT_EQ(pp.backBufferWidth, 1280u);  // zero size: the window's

    // Loss, reset and presentation answer in turn as well.
    script->presentResults = {Result::DeviceLost};
    script->cooperativeLevels = {Result::DeviceLost, Result::DeviceNotReset};
    EXPECT_EQ(device->present(), Result::DeviceLost);
    EXPECT_EQ(device->present(), Result::Ok);
    EXPECT_EQ(device->testCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->testCooperativeLevel(), Result::DeviceNotReset);
    // Moves Lighting off its default of 1, so that the check after the reset proves something.
    EXPECT_EQ(device->setRenderState(RenderState::Lighting, 0), Result::Ok);
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    ASSERT_EQ(device->reset(pp), Result::Ok);
    EXPECT_EQ(device->testCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device->getRenderState(RenderState::Lighting), 1u);  // a reset brings the defaults back
    EXPECT_EQ(device->getViewport().width, 800u);

    // Scripted creation failures, for memory-pressure paths.
    script->failingCreations = 1;
    std::unique_ptr<Texture> t;
    EXPECT_EQ(device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::OutOfVideoMemory);
    EXPECT_EQ(device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
}

TEST(NullDevice, RecordsCallsAndWhatEachDrawRead) {
    auto d = makeDevice();
    EXPECT_EQ(d->setFVF(0x142), Result::Ok);
    Matrix world = Matrix::identity();
    world.m[12] = 7;
    EXPECT_EQ(d->setTransform(TransformState::World, world), Result::Ok);
    EXPECT_EQ(d->setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    struct V {
        float x, y, z;
        uint32_t c;
        float u, v;
    };
    const V vertices[6] = {};
    // The lowest index is 2 and the highest 5, matching the first vertex 2 and the count 4 given
    // to the draw.
    const uint16_t indices[6] = {4, 3, 2, 2, 5, 4};
    ASSERT_EQ(
        d->drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 2, 4, 2, indices, Format::Index16, vertices, sizeof(V)),
        Result::Ok);
    EXPECT_THAT(d->calls(), Contains("setRenderState AlphaBlendEnable 1"));
    EXPECT_EQ(d->calls().back(), "drawIndexedPrimitiveUP TriangleList 2");
    ASSERT_EQ(d->draws().size(), 1u);
    const NullDraw& draw = d->draws()[0];
    EXPECT_TRUE(draw.indexed && draw.userMemory);
    EXPECT_EQ(draw.fvf, 0x142u);
    // The copy starts at the beginning of the caller's array, not at the first vertex used, so the
    // indices fit it unchanged: 2 + 4 = 6 vertices of 24 bytes, 144 in all.
    EXPECT_EQ(draw.vertices.size(), 6 * sizeof(V));  // up to the last vertex named
    EXPECT_THAT(draw.indices, ElementsAre(4, 3, 2, 2, 5, 4));
    // The draw keeps the matrix that was in force when it was made, so a test can check it after
    // the fact.
    EXPECT_EQ(draw.world.m[12], 7.0f);

    // A stride shorter than the format's vertex, or an unknown primitive, is refused.
    EXPECT_EQ(d->drawPrimitiveUP(PrimitiveType::TriangleList, 1, vertices, 20), Result::InvalidCall);
    EXPECT_EQ(d->drawPrimitiveUP(static_cast<PrimitiveType>(9), 1, vertices, sizeof(V)), Result::InvalidCall);
    // Refused draws add nothing to draws(), but they do leave a line with the error in calls().
    EXPECT_EQ(d->draws().size(), 1u);
    EXPECT_EQ(d->calls().back(), "drawPrimitiveUP failed: D3DERR_INVALIDCALL");
}

TEST(NullDevice, ScenesDoNotNest) {
    auto d = makeDevice();
    EXPECT_EQ(d->endScene(), Result::InvalidCall);
    EXPECT_EQ(d->beginScene(), Result::Ok);
    // The refused second begin leaves the first scene open, so a single endScene closes it.
    EXPECT_EQ(d->beginScene(), Result::InvalidCall);
    EXPECT_TRUE(d->inScene());
    EXPECT_EQ(d->endScene(), Result::Ok);
}

TEST(TextureLevels, ChainsAndRectangles) {
    EXPECT_EQ(fullChainLevels(1, 1), 1u);
    // The longer side sets the length: 256 down to 1 is nine levels, with the short side staying
    // at 1 once it gets there.
    EXPECT_EQ(fullChainLevels(256, 16), 9u);
    TextureLevels dxt(8, 8, 1, Format::Dxt1);
    ASSERT_TRUE(dxt.valid());
    LockedRect r;
    const Rect unaligned{2, 0, 4, 4};
    // Blocks cover 4 × 4 texels and can't be split, so a rectangle starting at column 2 is
    // refused.
    EXPECT_EQ(dxt.lock(0, &r, &unaligned, 0), Result::InvalidCall);
    const Rect aligned{4, 4, 8, 8};
    ASSERT_EQ(dxt.lock(0, &r, &aligned, 0), Result::Ok);
    // Two blocks of 8 bytes make a row of 16, and the block at texel (4, 4) lies 8 bytes into the
    // second row: 24 bytes from the start.
    EXPECT_EQ(static_cast<uint8_t*>(r.bits) - dxt.bytes(0), 2 * 8 + 8);  // one block row down, one block in
    // The constructor can't return a result, so a zero side or a format without a known texel size
    // has to be asked for through valid().
    EXPECT_FALSE(TextureLevels(0, 4, 1, Format::A8R8G8B8).valid());
    EXPECT_FALSE(TextureLevels(4, 4, 1, Format::Unknown).valid());
}
