// GL device: where geometry lands (pixel centres, clip z, viewport depth),
// culling, colour byte order, blending, the alpha test and clears.

#include "tests/platform/d3d9/GlFixture.h"

using namespace d3d9;
using namespace gltest;

TEST_F(GlDeviceTest, PixelCentresLieOnIntegerCoordinates) {
    // Edges on half pixels: covered are exactly the pixels whose integer
    // centre lies inside, columns 10..19 and rows 5..14. Without the
    // half-pixel shift the quad would cover 9..18 and 4..13.
    ASSERT_EQ(quad(9.5f, 4.5f, 19.5f, 14.5f, 0.5f, 0xFFFFFFFF), Result::Ok);
    // Each edge is sampled on both sides: 9 and 20 lie just outside, 10 and 19 just inside, so a
    // shift of one pixel either way fails. Row 10 is well within rows 5..14, which leaves x alone
    // to decide the result.
    for (int x : {9, 10, 19, 20}) {
        const bool inside = x >= 10 && x <= 19;
        EXPECT_EQ(pixel(x, 10), inside ? 0xFFFFFFFFu : 0xFF000000u) << "column " << x;
    }
    for (int y : {4, 5, 14, 15}) {
        const bool inside = y >= 5 && y <= 14;
        EXPECT_EQ(pixel(15, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << "row " << y;
    }
}

// GL's own clip volume reaches from -w to w, so z = -0.25 would survive there if the Direct3D
// depth range were not converted. That makes the first quad the telling one.
TEST_F(GlDeviceTest, ClipDepthRunsFromZeroToOne) {
    // In front of the near plane (z < 0) and behind the far plane (z > 1) is clipped.
    EXPECT_EQ(quad(0, 0, 20, 20, -0.25f, 0xFFFF0000), Result::Ok);
    EXPECT_EQ(quad(20, 0, 40, 20, 1.25f, 0xFFFF0000), Result::Ok);
    // The quad just short of the far plane must appear; without it, the two black pixels could
    // also mean that nothing draws at all.
    EXPECT_EQ(quad(40, 0, 60, 20, 0.99f, 0xFF00FF00), Result::Ok);
    EXPECT_EQ(pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(pixel(30, 10), 0xFF000000u);
    EXPECT_EQ(pixel(50, 10), 0xFF00FF00u);
}

TEST_F(GlDeviceTest, DepthTestUsesTheViewportDepthRange) {
    // Viewport depth 0.5..1: z 0.2 lands at 0.6, z 0.6 at 0.8; the buffer holds 0.7.
    Viewport v = dev().getViewport();
    v.minZ = 0.5f;
    v.maxZ = 1.0f;
    ASSERT_EQ(dev().setViewport(v), Result::Ok);
    // The clear value is a plain depth and is not scaled by the viewport range. Scaled, 0.7 would
    // be stored as 0.85 and the red quad at 0.8 would wrongly pass.
    clear(0xFF000000, 0.7f);
    EXPECT_EQ(dev().setRenderState(RenderState::ZEnable, ZBuffer::True), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::ZFunc, Cmp::Less), Result::Ok);
    EXPECT_EQ(quad(0, 0, 20, 20, 0.2f, 0xFF00FF00), Result::Ok);
    // Without the viewport range both quads would pass, since 0.2 and 0.6 are less than 0.7. With
    // it the red one lands at 0.8 and fails.
    EXPECT_EQ(quad(20, 0, 40, 20, 0.6f, 0xFFFF0000), Result::Ok);
    EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(30, 10), 0xFF000000u);

    // Writes follow ZWriteEnable: a nearer quad drawn without depth writes
    // does not hide a farther one drawn afterwards.
    EXPECT_EQ(dev().setRenderState(RenderState::ZWriteEnable, 0), Result::Ok);
    // Through the viewport range 0.1 becomes 0.55, which passes against 0.7. Had it been written,
    // the yellow quad's 0.65 would fail the Less test and the pixel would stay blue.
    EXPECT_EQ(quad(40, 0, 60, 20, 0.1f, 0xFF0000FF), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::ZWriteEnable, 1), Result::Ok);
    EXPECT_EQ(quad(40, 0, 60, 20, 0.3f, 0xFFFFFF00), Result::Ok);
    EXPECT_EQ(pixel(50, 10), 0xFFFFFF00u);
}

TEST_F(GlDeviceTest, CullingRemovesTrianglesByTheirWindingOnScreen) {
    // Window y runs downward: (0,0) → (20,0) → (0,20) turns clockwise on screen.
    const ColorVertex clockwise[3] = {{0, 0, 0.5f, 0xFFFFFFFF}, {20, 0, 0.5f, 0xFFFFFFFF}, {0, 20, 0.5f, 0xFFFFFFFF}};
    // The second and third corners go down first and then right, so this triangle turns the other
    // way. It sits 30 columns away from the first so that one frame shows both results.
    const ColorVertex counter[3] = {{30, 0, 0.5f, 0xFFFFFFFF}, {30, 20, 0.5f, 0xFFFFFFFF}, {50, 0, 0.5f, 0xFFFFFFFF}};
    // The cull mode names the winding that is removed, not the one that is kept: Cull::Clockwise
    // drops the clockwise triangle and leaves the other.
    struct Case {
        uint32_t cull;
        bool clockwiseDrawn, counterDrawn;
    };
    for (const Case c : {Case{Cull::None, true, true}, Case{Cull::Clockwise, false, true},
                         Case{Cull::CounterClockwise, true, false}}) {
        // Without a fresh clear, white left by an earlier mode would hide that a triangle is now
        // culled.
        clear(0xFF000000);
        EXPECT_EQ(dev().setRenderState(RenderState::CullMode, c.cull), Result::Ok);
        EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(ColorVertex)), Result::Ok);
        EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 1, counter, sizeof(ColorVertex)), Result::Ok);
        // Both sample points lie 4 pixels in and 4 down from the triangle's right-angled corner. 4
        // + 4 is less than the leg length of 20, so they are well inside the slanted edge.
        EXPECT_EQ(pixel(4, 4) == 0xFFFFFFFFu, c.clockwiseDrawn) << "cull mode " << c.cull;
        EXPECT_EQ(pixel(34, 4) == 0xFFFFFFFFu, c.counterDrawn) << "cull mode " << c.cull;
    }
}

TEST_F(GlDeviceTest, VertexColoursAreArgbWords) {
    // Pure red and pure blue show up a swap of the outer channels: a word read in the wrong byte
    // order would turn one into the other.
    EXPECT_EQ(quad(0, 0, 10, 10, 0.5f, 0xFFFF0000), Result::Ok);
    EXPECT_EQ(quad(10, 0, 20, 10, 0.5f, 0xFF00FF00), Result::Ok);
    EXPECT_EQ(quad(20, 0, 30, 10, 0.5f, 0xFF0000FF), Result::Ok);
    // Three different channel values catch an exchange of channels that the saturated colours
    // could miss. The comparison masks alpha off and looks at the colour alone.
    EXPECT_EQ(quad(30, 0, 40, 10, 0.5f, 0xFF123456), Result::Ok);
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(15, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(25, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(35, 5) & 0xFFFFFF, 0x123456u);
}

TEST_F(GlDeviceTest, BlendingFollowsFactorsAndOperation) {
    struct Case {
        uint32_t src, dst, op;
        int red, blue;  // over a blue background, with red at alpha 0x80
    };
    // Alpha 0x80 is 128/255, about 0.502. The first case gives red 255 · 0.502 = 128 and blue 255
    // · 0.498 = 127. In the reversed subtraction red is 0 − 128, which clamps to 0, while blue
    // keeps its 127.
    const Case cases[] = {
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add, 128, 127},
        {Blend::SrcAlpha, Blend::One, BlendOp::Add, 128, 255},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::RevSubtract, 0, 127},  // dst·(1−a) − src·a
        {Blend::One, Blend::Zero, BlendOp::Add, 255, 0},
    };
    for (const Case& c : cases) {
        // Blending reads what is already in the target, so each case has to start from plain blue
        // and not from the previous result.
        clear(0xFF0000FF);
        EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::SrcBlend, c.src), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::DestBlend, c.dst), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::BlendOp, c.op), Result::Ok);
        EXPECT_EQ(quad(0, 0, 20, 20, 0.5f, 0x80FF0000), Result::Ok);
        const uint32_t p = pixel(10, 10);
        // One step of tolerance leaves room for rounding in the blend arithmetic.
        EXPECT_NEAR(red(p), c.red, 1) << "src " << c.src << " dst " << c.dst << " op " << c.op;
        EXPECT_NEAR(blue(p), c.blue, 1) << "src " << c.src << " dst " << c.dst << " op " << c.op;
    }
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 0), Result::Ok);
    clear(0xFF0000FF);
    EXPECT_EQ(quad(0, 0, 20, 20, 0.5f, 0x80FF0000), Result::Ok);
    EXPECT_EQ(pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(GlDeviceTest, AlphaTestComparesEightBitAlphaWithTheReference) {
    struct Case {
        uint32_t func, ref, alpha;
        bool drawn;
    };
    // The pairs sit right at the reference: for Greater, 0x80 fails and 0x81 passes. A comparison
    // that is off by a single 1/255 step flips one of them.
    const Case cases[] = {
        {Cmp::Greater, 0x80, 0x80, false}, {Cmp::Greater, 0x80, 0x81, true}, {Cmp::GreaterEqual, 0x80, 0x80, true},
        {Cmp::Less, 0x80, 0x7F, true},     {Cmp::Less, 0x80, 0x80, false},   {Cmp::Equal, 0x42, 0x42, true},
        {Cmp::Never, 0x00, 0xFF, false},   {Cmp::Always, 0xFF, 0x00, true},
    };
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaTestEnable, 1), Result::Ok);
    for (const Case& c : cases) {
        clear(0xFF000000);
        EXPECT_EQ(dev().setRenderState(RenderState::AlphaFunc, c.func), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::AlphaRef, c.ref), Result::Ok);
        EXPECT_EQ(quad(0, 0, 20, 20, 0.5f, (c.alpha << 24) | 0x00FFFFFF), Result::Ok);
        // The check asks only whether the background changed, because the alpha of the quad
        // differs from case to case.
        EXPECT_EQ(pixel(10, 10) != 0xFF000000u, c.drawn)
            << "func " << c.func << " ref " << c.ref << " alpha " << c.alpha;
    }
    // Switched off, the test passes everything.
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaTestEnable, 0), Result::Ok);
    // Never is the strictest choice: if the disabled test still ran, nothing could be drawn.
    EXPECT_EQ(dev().setRenderState(RenderState::AlphaFunc, Cmp::Never), Result::Ok);
    clear(0xFF000000);
    EXPECT_EQ(quad(0, 0, 20, 20, 0.5f, 0x00FFFFFF), Result::Ok);
    EXPECT_NE(pixel(10, 10), 0xFF000000u);
}

TEST_F(GlDeviceTest, ClearsStayInsideTheViewportAndIgnoreWriteMasks) {
    // In GL a clear obeys the colour mask, so the clears below write only if the device lifts the
    // mask for them.
    EXPECT_EQ(dev().setRenderState(RenderState::ColorWriteEnable, 0), Result::Ok);
    EXPECT_EQ(dev().setRenderState(RenderState::ZWriteEnable, 0), Result::Ok);
    // Origin 10,5 and size 20×10 cover columns 10..29 and rows 5..14. A GL clear is not limited by
    // the viewport by itself, so the pixels just outside are checked too.
    ASSERT_EQ(dev().setViewport(Viewport{10, 5, 20, 10, 0, 1}), Result::Ok);
    ASSERT_EQ(dev().clear(0, nullptr, ClearFlag::Target, 0xFF00FF00, 1, 0), Result::Ok);
    EXPECT_EQ(pixel(10, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(29, 14), 0xFF00FF00u);
    EXPECT_EQ(pixel(9, 5), 0xFF000000u);
    EXPECT_EQ(pixel(30, 14), 0xFF000000u);
    EXPECT_EQ(pixel(10, 15), 0xFF000000u);

    // The right and bottom edges are exclusive: columns 12..13 and rows 6..7 turn red, column 14
    // stays green. The rectangle counts from the target's origin; taken relative to the viewport
    // it would start at 22,11 and miss pixel 12,6.
    const Rect r{12, 6, 14, 8};
    ASSERT_EQ(dev().clear(1, &r, ClearFlag::Target, 0xFFFF0000, 1, 0), Result::Ok);
    EXPECT_EQ(pixel(12, 6), 0xFFFF0000u);
    EXPECT_EQ(pixel(14, 6), 0xFF00FF00u);
    // The masks still hold for drawing.
    EXPECT_EQ(quad(10, 5, 30, 15, 0.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(pixel(20, 10), 0xFF00FF00u);
}

TEST_F(GlDeviceTest, ObjectAndDeviceAnswerWhatTheLayerCanDo) {
    Caps caps;
    ASSERT_EQ(d3d_->getDeviceCaps(0, DeviceType::Hardware, &caps), Result::Ok);
    EXPECT_GE(caps.maxTextureWidth, 2048u);
    EXPECT_EQ(caps.maxActiveLights, 8u);
    // Shader byte code of models 2.0 and 3.0 runs here.
    EXPECT_EQ(caps.vertexShaderMajor, 3u);
    EXPECT_EQ(caps.vertexShaderMinor, 0u);
    EXPECT_EQ(caps.pixelShaderMajor, 3u);
    EXPECT_EQ(caps.pixelShaderMinor, 0u);
    EXPECT_TRUE(caps.canAutoGenerateMipmaps);
    AdapterIdentifier id;
    ASSERT_EQ(d3d_->getAdapterIdentifier(0, &id), Result::Ok);
    EXPECT_FALSE(id.description.empty());
    EXPECT_EQ(
        d3d_->checkDeviceFormat(0, DeviceType::Hardware, Format::A8R8G8B8, 0, ResourceType::Texture, Format::A8R8G8B8),
        Result::Ok);
    EXPECT_EQ(d3d_->checkDeviceMultiSampleType(0, DeviceType::Hardware, Format::A8R8G8B8, true, 4, nullptr),
              Result::NotAvailable);
    EXPECT_EQ(dev().testCooperativeLevel(), Result::Ok);

    // A reset brings every state back to its default and keeps resources.
    std::unique_ptr<VertexBuffer> vb;
    // The buffer is in the default pool and stays alive across the reset. Direct3D 9 itself
    // refuses a reset in that situation; this layer accepts it, and the lock further down shows
    // the buffer is still usable.
    ASSERT_EQ(dev().createVertexBuffer(64, 0, kColorVertexFvf, Pool::Default, &vb), Result::Ok);
    EXPECT_EQ(dev().endScene(), Result::Ok);  // the fixture switched lighting and culling off
    PresentParameters pp;
    pp.window = window_;
    pp.enableAutoDepthStencil = true;
    ASSERT_EQ(dev().reset(pp), Result::Ok);
    // Lighting and culling are good witnesses because the fixture had changed both, so reading the
    // defaults proves that the reset restored them.
    EXPECT_EQ(dev().getRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(dev().getRenderState(RenderState::CullMode), Cull::CounterClockwise);
    EXPECT_EQ(dev().getViewport().width, static_cast<uint32_t>(kWidth));
    void* data = nullptr;
    EXPECT_EQ(vb->lock(0, 0, &data, 0), Result::Ok);
    EXPECT_EQ(vb->unlock(), Result::Ok);

    // A failed reset leaves the device lost until a reset succeeds: present
    // reports the loss and the cooperative level asks for a reset.
    PresentParameters refused = pp;
    // This is the sample count that checkDeviceMultiSampleType reported as not available, so the
    // reset has to fail.
    refused.multiSampleType = 4;
    EXPECT_EQ(dev().reset(refused), Result::InvalidCall);
    EXPECT_EQ(dev().present(), Result::DeviceLost);
    EXPECT_EQ(dev().testCooperativeLevel(), Result::DeviceNotReset);
    // Presenting again after the query shows that asking for the cooperative level does not itself
    // end the loss.
    EXPECT_EQ(dev().present(), Result::DeviceLost);
    ASSERT_EQ(dev().reset(pp), Result::Ok);
    EXPECT_EQ(dev().testCooperativeLevel(), Result::Ok);
    EXPECT_EQ(dev().present(), Result::Ok);
    // The scene was ended before the resets, so one is opened again and the test finishes with a
    // scene open, as it started.
    EXPECT_EQ(dev().beginScene(), Result::Ok);
}
