// The null device's volume and cube textures, render targets, depth
// surfaces, stretches and shader constants, and the block decoder both
// devices share.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/Dxt.h"
#include "platform/d3d9/NullDevice.h"
#include "platform/d3d9/TextureLevels.h"

using namespace d3d9;
using ::testing::Contains;

namespace {

// The NullDirect3D is a local that goes at the return, so the device the tests use outlives the
// object that made it. A default script is built anew for each call, so two devices made this way
// share no state. The depth settings matter: several tests below read back the automatic D24X8
// surface they ask for.
std::unique_ptr<NullDevice> makeDevice(std::shared_ptr<NullScript> script = std::make_shared<NullScript>()) {
    NullDirect3D d3d(std::move(script));
    PresentParameters pp;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = Format::D24X8;
    std::unique_ptr<Device> device;
    EXPECT_EQ(d3d.createDevice(0, DeviceType::Hardware, nullptr, 0, pp, &device), Result::Ok);
    // unique_ptr has no implicit downcast, so ownership is released from the base pointer and
    // taken up again at once. The cast is static and holds only as long as NullDirect3D creates
    // NullDevice objects.
    return std::unique_ptr<NullDevice>(static_cast<NullDevice*>(device.release()));
}

}  // namespace

TEST(TextureLevels, VolumeLevelsHalveEveryDimensionWithSlicePitches) {
    // The largest dimension decides the chain: depth 16, 8, 4, 2, 1 is five levels, although width
    // and height reach 1 after three.
    EXPECT_EQ(fullChainLevels(4, 4, 16), 5u);
    // A level count of 0 asks for the full chain, here 8, 4, 2, 1.
    TextureLevels argb(8, 4, 4, 0, Format::A8R8G8B8);
    ASSERT_TRUE(argb.valid());
    ASSERT_EQ(argb.levelCount(), 4u);
    EXPECT_EQ(argb.depth(1), 2u);
    // One slice is 8 texels by 4 rows by 4 bytes, 128 in all, and the four slices of level 0 make
    // 512.
    EXPECT_EQ(argb.slicePitch(0), 8u * 4 * 4);
    EXPECT_EQ(argb.byteSize(0), 8u * 4 * 4 * 4);
    // The height goes 4, 2, 1 and then stays at 1, while the width still has one level to go.
    EXPECT_EQ(argb.height(3), 1u);
    LockedBox box;
    // The order is left, top, right, bottom, front, back, with the far edges exclusive. This box
    // therefore starts at x 2, y 1, z 1, and the lock must return the address of that corner
    // rather than the start of the level.
    const Box inner{2, 1, 4, 3, 1, 2};
    ASSERT_EQ(argb.lockBox(0, &box, &inner, 0), Result::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(box.bits) - argb.bytes(0), 128 + 32 + 8);  // slice 1, row 1, texel 2
    EXPECT_EQ(argb.unlock(0, nullptr), Result::Ok);
    // Width and height fit exactly, but the back edge 5 is one past the four slices. The box is
    // refused, not clipped.
    const Box outside{0, 0, 8, 4, 3, 5};
    EXPECT_EQ(argb.lockBox(0, &box, &outside, 0), Result::InvalidCall);

    // A block format's slice is its rows of blocks.
    TextureLevels dxt5(10, 6, 2, 1, Format::Dxt5);
    // Blocks cover 4 x 4 texels and partial ones count whole: 10 texels need 3 blocks across and 6
    // rows need 2 rows of blocks. At 16 bytes a block that gives a row pitch of 48 and a slice
    // pitch of 96.
    ASSERT_TRUE(dxt5.valid());
    EXPECT_EQ(dxt5.pitch(0), 3u * 16);
    EXPECT_EQ(dxt5.slicePitch(0), 2u * 3 * 16);
    // Without storage: sizes only, nothing to lock.
    TextureLevels target(16, 16, 1, 1, Format::X8R8G8B8, false);
    ASSERT_TRUE(target.valid());
    EXPECT_EQ(target.bytes(0), nullptr);
    LockedRect r;
    EXPECT_EQ(target.lock(0, &r, nullptr, 0), Result::InvalidCall);
}

TEST(NullDevice, VolumeAndCubeTexturesKeepLevelsPerSliceAndFace) {
    auto d = makeDevice();
    std::unique_ptr<VolumeTexture> volume;
    // Zero levels asks for the full chain again: 16, 8, 4, 2, 1.
    ASSERT_EQ(d->createVolumeTexture(16, 16, 4, 0, 0, Format::Dxt1, Pool::Default, &volume), Result::Ok);
    EXPECT_EQ(volume->type(), ResourceType::VolumeTexture);
    EXPECT_EQ(volume->levelCount(), 5u);
    LockedBox box;
    ASSERT_EQ(volume->lockBox(1, &box, nullptr, 0), Result::Ok);  // 8 × 8 × 2
    // Level 1 is 8 texels wide, so two Dxt1 blocks of 8 bytes make a row, and two rows of blocks
    // make a slice of 32 bytes.
    EXPECT_EQ(box.rowPitch, 2 * 8);
    EXPECT_EQ(box.slicePitch, 2 * 2 * 8);
    EXPECT_EQ(volume->unlockBox(1), Result::Ok);
    // The lock state is kept for each level, so an unlock without a lock before it is refused.
    EXPECT_EQ(volume->unlockBox(1), Result::InvalidCall);
    EXPECT_EQ(d->createVolumeTexture(512, 4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &volume),
              Result::InvalidCall);  // past the volume extent

    std::unique_ptr<CubeTexture> cube;
    ASSERT_EQ(d->createCubeTexture(32, 2, 0, Format::A8R8G8B8, Pool::Default, &cube), Result::Ok);
    EXPECT_EQ(cube->edgeLength(), 32u);
    LockedRect r0, r1;
    ASSERT_EQ(cube->lockRect(CubeFace::PositiveX, 1, &r0, nullptr, 0), Result::Ok);
    // The same level of another face is locked while the first lock is still held. This works only
    // if the faces keep separate lock states, and the differing pointers below show that their
    // storage is separate too.
    ASSERT_EQ(cube->lockRect(CubeFace::NegativeZ, 1, &r1, nullptr, 0), Result::Ok);  // faces lock apart
    EXPECT_EQ(r0.pitch, 16 * 4);
    EXPECT_NE(r0.bits, r1.bits);
    // The six faces are numbered 0 to 5, so 6 is the first value past them and has to be refused
    // before it can serve as an index.
    EXPECT_EQ(cube->lockRect(static_cast<CubeFace>(6), 0, &r0, nullptr, 0), Result::InvalidCall);
    Surface* face = nullptr;
    ASSERT_EQ(cube->getCubeMapSurface(CubeFace::PositiveY, 1, &face), Result::Ok);
    EXPECT_EQ(face->width(), 16u);
    EXPECT_EQ(face->usage(), 0u);  // not a render target

    // Binding any kind, and forgetting it when it goes.
    EXPECT_EQ(d->setTexture(0, volume.get()), Result::Ok);
    EXPECT_EQ(d->setTexture(1, cube.get()), Result::Ok);
    EXPECT_EQ(d->getTexture(1), cube.get());
    // The cube is destroyed while still bound to stage 1. The stage must be cleared with it, or
    // getTexture would hand out a dangling pointer.
    cube.reset();
    EXPECT_EQ(d->getTexture(1), nullptr);
}

TEST(NullDevice, RenderTargetsAreDrawnIntoUntilTheirTextureGoes) {
    auto d = makeDevice();
    Surface* backBuffer = nullptr;
    Surface* current = nullptr;
    Surface* depth = nullptr;
    ASSERT_EQ(d->getBackBuffer(&backBuffer), Result::Ok);
    // Without any setRenderTarget call, target 0 is the back buffer itself, the same Surface
    // object and not a copy. makeDevice sets no size, so 1280 is the default width.
    ASSERT_EQ(d->getRenderTarget(0, &current), Result::Ok);
    EXPECT_EQ(current, backBuffer);
    EXPECT_EQ(backBuffer->width(), 1280u);
    ASSERT_EQ(d->getDepthStencilSurface(&depth), Result::Ok);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->format(), Format::D24X8);

    // Render targets: plain formats in the default pool, never locked.
    std::unique_ptr<Texture> target;
    EXPECT_EQ(d->createTexture(64, 32, 1, Usage::RenderTarget, Format::Dxt1, Pool::Default, &target),
              Result::InvalidCall);
    EXPECT_EQ(d->createTexture(64, 32, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::SystemMem, &target),
              Result::InvalidCall);
    ASSERT_EQ(d->createTexture(64, 32, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &target), Result::Ok);
    LockedRect r;
    EXPECT_EQ(target->lockRect(0, &r, nullptr, 0), Result::InvalidCall);
    Surface* level = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    // The texture was made with one level, so index 1 is out of range. The refused call must leave
    // the pointer as it was, because the level fetched just before is bound as the target further
    // down.
    EXPECT_EQ(target->getSurfaceLevel(1, &level), Result::InvalidCall);

    // A plain texture's level is no target; a render target's is, and takes the viewport.
    std::unique_ptr<Texture> plain;
    ASSERT_EQ(d->createTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Default, &plain), Result::Ok);
    Surface* plainLevel = nullptr;
    ASSERT_EQ(plain->getSurfaceLevel(0, &plainLevel), Result::Ok);
    EXPECT_EQ(d->setRenderTarget(0, plainLevel), Result::InvalidCall);
    // Target 0 cannot be unbound with null, and index 1 is refused even for a surface that index 0
    // accepts.
    EXPECT_EQ(d->setRenderTarget(0, nullptr), Result::InvalidCall);
    EXPECT_EQ(d->setRenderTarget(1, level), Result::InvalidCall);
    ASSERT_EQ(d->setRenderTarget(0, level), Result::Ok);
    // Binding a target resets the viewport to the whole of it, 64 by 32 here, without a
    // setViewport call.
    EXPECT_EQ(d->getViewport().width, 64u);
    EXPECT_EQ(d->getViewport().height, 32u);

    std::unique_ptr<Surface> ownDepth;
    EXPECT_EQ(d->createDepthStencilSurface(64, 32, Format::A8R8G8B8, 0, 0, true, &ownDepth), Result::InvalidCall);
    ASSERT_EQ(d->createDepthStencilSurface(64, 32, Format::D24X8, 0, 0, true, &ownDepth), Result::Ok);
    EXPECT_EQ(d->setDepthStencilSurface(level), Result::InvalidCall);  // a colour surface
    ASSERT_EQ(d->setDepthStencilSurface(ownDepth.get()), Result::Ok);
    // Destroying the bound depth surface leaves no depth surface at all. The automatic one does
    // not step back in, unlike the back buffer, which does return when a colour target goes. The
    // query below still succeeds and gives null.
    ownDepth.reset();
    ASSERT_EQ(d->getDepthStencilSurface(&depth), Result::Ok);
    EXPECT_EQ(depth, nullptr);

    // The target's texture goes: drawing returns to the back buffer.
    target.reset();
    ASSERT_EQ(d->getRenderTarget(0, &current), Result::Ok);
    EXPECT_EQ(current, backBuffer);
    EXPECT_EQ(d->getViewport().width, 1280u);

    // A reset brings back the back buffer and the automatic depth buffer.
    PresentParameters pp;
    pp.enableAutoDepthStencil = true;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    ASSERT_EQ(d->reset(pp), Result::Ok);
    ASSERT_EQ(d->getDepthStencilSurface(&depth), Result::Ok);
    EXPECT_NE(depth, nullptr);
    // The pointer was fetched before the reset and is read again here: the back buffer keeps its
    // address and only takes the new size.
    EXPECT_EQ(backBuffer->width(), 800u);
}

TEST(NullDevice, StretchesGoBetweenColourSurfacesOnly) {
    auto d = makeDevice();
    Surface* backBuffer = nullptr;
    ASSERT_EQ(d->getBackBuffer(&backBuffer), Result::Ok);
    std::unique_ptr<Texture> target, plain;
    ASSERT_EQ(d->createTexture(64, 32, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &target), Result::Ok);
    ASSERT_EQ(d->createTexture(64, 32, 1, 0, Format::A8R8G8B8, Pool::Default, &plain), Result::Ok);
    Surface *level = nullptr, *plainLevel = nullptr;
    ASSERT_EQ(target->getSurfaceLevel(0, &level), Result::Ok);
    ASSERT_EQ(plain->getSurfaceLevel(0, &plainLevel), Result::Ok);
    Surface* depth = nullptr;
    ASSERT_EQ(d->getDepthStencilSurface(&depth), Result::Ok);

    // Null rectangles stand for the whole surfaces, and the call log shows them filled in: 1280 by
    // 720 on one side, 64 by 32 on the other.
    ASSERT_EQ(d->stretchRect(backBuffer, nullptr, level, nullptr, Filter::Linear), Result::Ok);
    EXPECT_THAT(d->calls(), Contains("stretchRect backbuffer 0,0,1280,720 -> texture 0,0,64,32 filter=2"));
    // The right edge 65 is one texel past the 64 wide target, the smallest overrun there is.
    const Rect inside{0, 0, 32, 16}, outside{0, 0, 65, 16};
    // A plain texture may be the source of a stretch but not, as two lines below, its destination.
    // The remaining refusals are a surface stretched onto itself, a depth surface, and a filter
    // other than point or linear.
    EXPECT_EQ(d->stretchRect(plainLevel, &inside, level, &inside, Filter::Point), Result::Ok);
    EXPECT_EQ(d->stretchRect(backBuffer, nullptr, level, &outside, Filter::Point), Result::InvalidCall);
    EXPECT_EQ(d->stretchRect(backBuffer, nullptr, plainLevel, nullptr, Filter::Point), Result::InvalidCall);
    EXPECT_EQ(d->stretchRect(level, nullptr, level, nullptr, Filter::Point), Result::InvalidCall);
    EXPECT_EQ(d->stretchRect(depth, nullptr, level, nullptr, Filter::Point), Result::InvalidCall);
    EXPECT_EQ(d->stretchRect(backBuffer, nullptr, level, nullptr, Filter::Anisotropic), Result::InvalidCall);
}

TEST(NullDevice, ShaderByteCodeNeedsShaderVersionsAndConstantsStayInRange) {
    // Without shader versions (as on the GL device) byte code is refused.
    auto plain = makeDevice();
    // This is the shortest pixel shader stream there is: a 2.0 version token followed directly by
    // the end token.
    const uint32_t code[2] = {0xFFFF0200, 0x0000FFFF};
    std::unique_ptr<PixelShader> ps;
    EXPECT_EQ(plain->createPixelShader(code, 2, &ps), Result::NotAvailable);
    EXPECT_EQ(ps, nullptr);

    // The script carries the capabilities, so the versions are filled in before the device is made
    // from it.
    auto script = std::make_shared<NullScript>();
    script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = 2;
    auto d = makeDevice(script);
    ASSERT_EQ(d->createPixelShader(code, 2, &ps), Result::Ok);
    EXPECT_EQ(d->createPixelShader(code, 0, &ps), Result::InvalidCall);
    // The shader is created again so that ps surely holds one for the binding below, whatever the
    // refused call did to it.
    ASSERT_EQ(d->createPixelShader(code, 2, &ps), Result::Ok);
    EXPECT_EQ(d->setPixelShader(ps.get()), Result::Ok);
    // A shader is bound to the device that created it, and another device refuses it.
    EXPECT_EQ(plain->setPixelShader(ps.get()), Result::InvalidCall);

    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each register holds four floats, so the eight values fill registers 254 and 255, the last
    // two of 256. Starting at 255 the same two would run to 256. The read below also shows that
    // the refused call wrote nothing, since a partial write would have put 1 to 4 into register
    // 255.
    ASSERT_EQ(d->setVertexShaderConstantF(254, values, 2), Result::Ok);
    EXPECT_EQ(d->setVertexShaderConstantF(255, values, 2), Result::InvalidCall);
    float back[8] = {};
    ASSERT_EQ(d->getVertexShaderConstantF(254, back, 2), Result::Ok);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the registers hold the floats bit for bit
    EXPECT_EQ(std::memcmp(back, values, sizeof values), 0);
    // back still holds the vertex constants here, so the 0 below proves that the pixel registers
    // were really read.
    ASSERT_EQ(d->getPixelShaderConstantF(254, back, 2), Result::Ok);
    EXPECT_EQ(back[0], 0.0f);  // the two sets are apart
    EXPECT_THAT(d->calls(), Contains("setVertexShaderConstantF 254 2"));
}

TEST(Dxt, BlocksDecodeToTheirColoursAndAlphas) {
    uint32_t t[16];
    // Dxt1, four colours (first > second): pure red and pure blue, indices 0, 1, 2, 3 in row 0.
    const uint8_t opaque[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
    // The endpoints are little-endian, 0xF800 and 0x001F, and the first being greater selects four
    // colours. Indices take two bits a texel from the low end: 0xE4 is 11 10 01 00, read as 0, 1,
    // 2, 3. Index 2 mixes two thirds of 255, which is 0xAA, with one third, 0x55.
    decodeDxtBlock(Format::Dxt1, opaque, t);
    EXPECT_EQ(t[0], 0xFFFF0000u);
    EXPECT_EQ(t[1], 0xFF0000FFu);
    EXPECT_EQ(t[2], 0xFFAA0055u);  // two thirds red
    EXPECT_EQ(t[3], 0xFF5500AAu);
    EXPECT_EQ(t[4], 0xFFFF0000u);  // index 0 everywhere else
    // Dxt1, three colours (first <= second): index 3 is transparent black.
    const uint8_t cutout[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
    decodeDxtBlock(Format::Dxt1, cutout, t);
    // With three colours index 2 is the plain average, 255 / 2 rounded down to 127 or 0x7F.
    EXPECT_EQ(t[2], 0xFF7F007Fu);
    EXPECT_EQ(t[3], 0x00000000u);

    // Dxt3: explicit 4-bit alphas (texel 0: 0x0, texel 1: 0xF) over white.
    uint8_t dxt3[16] = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // The low four bits belong to the first texel, so 0xF0 reads as 0x0 and then 0xF. Four bits
    // widen to eight so that 0xF becomes 0xFF, fully opaque.
    decodeDxtBlock(Format::Dxt3, dxt3, t);
    EXPECT_EQ(t[0], 0x00FFFFFFu);
    EXPECT_EQ(t[1], 0xFFFFFFFFu);
    // Dxt5: alpha 255 and 0 with eight steps; texel 0 index 0, texel 1 index 1, texel 2 index 2.
    uint8_t dxt5[16] = {255, 0, 0x88, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // Alpha indices are three bits wide and run across byte borders: texel 2 takes the top two
    // bits of 0x88 and the lowest bit of the next byte, giving 2. That is the first step down from
    // 255, six sevenths of it, or 218.
    decodeDxtBlock(Format::Dxt5, dxt5, t);
    EXPECT_EQ(t[0] >> 24, 255u);
    EXPECT_EQ(t[1] >> 24, 0u);
    EXPECT_EQ(t[2] >> 24, (6u * 255) / 7);
    // Dxt5 with the first alpha not greater: six steps, then 0 and 255.
    uint8_t dxt5b[16] = {0, 200, 0x80, 0x0F, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // Texel 2 takes its bits from both 0x80 and 0x0F and gets index 6. Texel 3 takes the next
    // three and gets 7.
    decodeDxtBlock(Format::Dxt5, dxt5b, t);
    EXPECT_EQ(t[2] >> 24, 0u);    // index 6
    EXPECT_EQ(t[3] >> 24, 255u);  // index 7

    // A level smaller than a block keeps only its own texels.
    uint32_t small[2] = {1, 1};
    // The block decodes to sixteen texels, but the array has room for two. Writing the whole block
    // would run past it.
    ASSERT_TRUE(decodeDxtLevel(Format::Dxt1, opaque, 2, 1, 8, small));
    EXPECT_EQ(small[0], 0xFFFF0000u);
    EXPECT_EQ(small[1], 0xFF0000FFu);
    EXPECT_FALSE(decodeDxtLevel(Format::A8R8G8B8, opaque, 2, 1, 8, small));
}
