/*
 * SetUp builds a window and a device and leaves the target cleared to opaque black with a scene
 * begun, so a test body draws straight away and TearDown ends the scene. Vertices given to quad()
 * in window pixels pass through the projection set in SetUp, and pixel() reads the result back as
 * ARGB for red(), green() and blue() to split. quad() sets no state itself: it relies on the
 * vertex format from SetUp, so a test that changes the format must restore it first.
 */
#pragma once
// A GL device on a small window of its own, with a projection that maps
// window pixels (y downward) to clip space, lighting, culling and depth off,
// and helpers to draw coloured quads and read pixels back.
//
// Without a GL 3.3 context the tests skip; with G4_REQUIRE_GL=1 in the
// environment (scripts/test sets it) they fail instead.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlDevice.h"
#include "tests/support/TestSupport.h"

namespace gltest {

// The field order must match kColorVertexFvf, position then diffuse, since quad() passes this
// struct's size as the stride.
struct ColorVertex {
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kColorVertexFvf = d3d9::Fvf::Xyz | d3d9::Fvf::Diffuse;

inline int channel(uint32_t argb, int shift) {
    // For 0xFF204060 and shift 16, the shift gives 0xFF20 and the mask drops alpha, leaving 0x20.
    return static_cast<int>((argb >> shift) & 0xFF);
}
inline int red(uint32_t argb) {
    return channel(argb, 16);
}
inline int green(uint32_t argb) {
    return channel(argb, 8);
}
inline int blue(uint32_t argb) {
    return channel(argb, 0);
}

// Window pixels to clip space, for row vectors.
inline d3d9::Matrix pixelProjection(int width, int height) {
    d3d9::Matrix m;
    // With width 64 and height 48, x = 64 gives 64 * 2/64 - 1 = 1 and y = 48 gives 48 * -2/48 + 1
    // = -1; z passes through unchanged.
    m.m[0] = 2.0f / static_cast<float>(width);
    m.m[5] = -2.0f / static_cast<float>(height);
    m.m[10] = 1.0f;
    m.m[12] = -1.0f;
    m.m[13] = 1.0f;
    m.m[15] = 1.0f;
    return m;
}

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        d3d_ = d3d9::createGlDirect3D();
        if (d3d_->getAdapterCount() == 0) return unavailable("no OpenGL 3.3 core context can be made");
        // SDL reads GL attributes when the window is created, so they must be set before it.
        d3d9::prepareGlWindowAttributes();
        window_ = SDL_CreateWindow("d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL);
        if (!window_) return unavailable(SDL_GetError());
        d3d9::PresentParameters pp;
        pp.window = window_;
        pp.backBufferFormat = d3d9::Format::A8R8G8B8;
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = d3d9::Format::D24X8;
        pp.presentationInterval = d3d9::PresentInterval::Immediate;
        const d3d9::Result r = d3d_->createDevice(0, d3d9::DeviceType::Hardware, window_,
                                                  d3d9::CreateFlag::HardwareVertexProcessing, pp, &device_);
        if (r != d3d9::Result::Ok) return unavailable(d3d9::resultDescription(r));
        // Nothing above sets a back buffer size, so this checks the one reported back by
        // createDevice.
        ASSERT_EQ(pp.backBufferWidth, static_cast<uint32_t>(kWidth));
        EXPECT_EQ(dev().setTransform(d3d9::TransformState::Projection, pixelProjection(kWidth, kHeight)),
                  d3d9::Result::Ok);
        EXPECT_EQ(dev().setRenderState(d3d9::RenderState::Lighting, 0), d3d9::Result::Ok);
        EXPECT_EQ(dev().setRenderState(d3d9::RenderState::CullMode, d3d9::Cull::None), d3d9::Result::Ok);
        EXPECT_EQ(dev().setRenderState(d3d9::RenderState::ZEnable, d3d9::ZBuffer::False), d3d9::Result::Ok);
        EXPECT_EQ(dev().setFVF(kColorVertexFvf), d3d9::Result::Ok);
        clear(0xFF000000);
        ASSERT_EQ(dev().beginScene(), d3d9::Result::Ok);
    }

    void TearDown() override {
        // TearDown also runs after SetUp has skipped or failed, when there may be no device.
        if (device_) {
            EXPECT_EQ(dev().endScene(), d3d9::Result::Ok);
        }
        // The device goes before the window it draws to.
        device_.reset();
        if (window_) SDL_DestroyWindow(window_);
        d3d_.reset();
    }

    void unavailable(const char* why) { testsupport::glUnavailable(std::string("no GL device: ") + why); }

    d3d9::Device& dev() { return *device_; }

    void clear(uint32_t color, float z = 1.0f) {
        ASSERT_EQ(dev().clear(0, nullptr, d3d9::ClearFlag::Target | d3d9::ClearFlag::ZBuffer, color, z, 0),
                  d3d9::Result::Ok);
    }

    // An axis-aligned quad in window pixels, as a triangle strip.
    d3d9::Result quad(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        // Strip order: the triangles 0-1-2 and 1-2-3 share the diagonal from top-right to
        // bottom-left.
        const ColorVertex v[4] = {{x0, y0, z, color}, {x1, y0, z, color}, {x0, y1, z, color}, {x1, y1, z, color}};
        return dev().drawPrimitiveUP(d3d9::PrimitiveType::TriangleStrip, 2, v, sizeof(ColorVertex));
    }

    uint32_t pixel(int x, int y) {
        uint32_t argb = 0;
        // Right and bottom are exclusive, so this covers one pixel.
        const d3d9::Rect r{x, y, x + 1, y + 1};
        EXPECT_EQ(dev().readRenderTarget(r, &argb), d3d9::Result::Ok);
        return argb;
    }

    std::unique_ptr<d3d9::Direct3D> d3d_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<d3d9::Device> device_;
};

}  // namespace gltest
