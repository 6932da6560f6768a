// Frame cost of 2,000 alpha-blended coloured quads (24 × 24 pixels, spread
// over a 1280 × 720 window) through the d3d9 layer's GL device, against the
// same quads drawn by a bare OpenGL 3.3 program from one static buffer.
//
// Each layer benchmark alternates its frames with the bare program's, each on
// its own window and context, so that both see the same load on the machine,
// and reports "vs_bare", the layer's frame time over the bare one's, beside
// both times ("frame_ms", "bare_ms") and what each frame covered.
//
// Each frame clears, draws and waits for the picture (a one-pixel read back),
// so the times are the rendering cost, not how fast commands are queued. Run
// under a display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe); without
// a GL 3.3 context the benchmarks report an error and skip.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/BareGl.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFunctions.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kQuads = 2000;
constexpr float kSide = 24.0f;

struct Vertex {
    float x, y, z;
    uint32_t color;
};

// The same quads every run: a fixed pseudo-random scatter.
std::vector<Vertex> makeQuads() {
    std::vector<Vertex> v;
    v.reserve(kQuads * 4);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int q = 0; q < kQuads; ++q) {
        const float x = static_cast<float>(next() % (kWidth - 24));
        const float y = static_cast<float>(next() % (kHeight - 24));
        const uint32_t color = 0xC0000000u | (next() << 8 & 0xFFFF00u) | (next() & 0xFF);
        // Corner order of the shared quad index pattern (2, 1, 0, 0, 3, 2).
        v.push_back({x, y + kSide, 0.5f, color});
        v.push_back({x, y, 0.5f, color});
        v.push_back({x + kSide, y, 0.5f, color});
        v.push_back({x + kSide, y + kSide, 0.5f, color});
    }
    return v;
}

std::vector<uint16_t> makeIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(kQuads * 6);
    for (int q = 0; q < kQuads; ++q) {
        const auto b = static_cast<uint16_t>(4 * q);
        for (uint16_t i : {2, 1, 0, 0, 3, 2}) indices.push_back(static_cast<uint16_t>(b + i));
    }
    return indices;
}

SDL_Window* makeWindow() {
    d3d9::prepareGlWindowAttributes();
    return SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                            SDL_WINDOW_OPENGL);
}

// The layer set up as the renderer's 2D pass would: pixel projection,
// alpha blending, no lighting, no depth, no culling, stage 0 texture ×
// diffuse with no texture bound.
struct LayerScene {
    std::unique_ptr<d3d9::Direct3D> d3d;
    SDL_Window* window = nullptr;
    std::unique_ptr<d3d9::Device> device;

    bool open() {
        d3d = d3d9::createGlDirect3D();
        if (d3d->getAdapterCount() == 0) return false;
        window = makeWindow();
        if (!window) return false;
        d3d9::PresentParameters pp;
        pp.window = window;
        pp.enableAutoDepthStencil = true;
        pp.presentationInterval = d3d9::PresentInterval::Immediate;
        if (d3d->createDevice(0, d3d9::DeviceType::Hardware, window, 0, pp, &device) != d3d9::Result::Ok) return false;
        d3d9::Matrix p;
        p.m[0] = 2.0f / kWidth;
        p.m[5] = -2.0f / kHeight;
        p.m[10] = 1.0f;
        p.m[12] = -1.0f;
        p.m[13] = 1.0f;
        p.m[15] = 1.0f;
        using d3d9::RenderState;
        const d3d9::Result setup[] = {
            device->setTransform(d3d9::TransformState::Projection, p),
            device->setRenderState(RenderState::Lighting, 0),
            device->setRenderState(RenderState::ZEnable, d3d9::ZBuffer::False),
            device->setRenderState(RenderState::CullMode, d3d9::Cull::None),
            device->setRenderState(RenderState::AlphaBlendEnable, 1),
            device->setRenderState(RenderState::SrcBlend, d3d9::Blend::SrcAlpha),
            device->setRenderState(RenderState::DestBlend, d3d9::Blend::InvSrcAlpha),
            device->setTextureStageState(0, d3d9::StageState::ColorArg2, d3d9::TextureArg::Diffuse),
            device->setTextureStageState(0, d3d9::StageState::AlphaOp, d3d9::TextureOp::Modulate),
            device->setTextureStageState(0, d3d9::StageState::AlphaArg2, d3d9::TextureArg::Diffuse),
            device->setFVF(d3d9::Fvf::Xyz | d3d9::Fvf::Diffuse),
        };
        return std::all_of(std::begin(setup), std::end(setup), d3d9::succeeded);
    }
    // Waits for the frame's draws (a read-back cannot run ahead of them).
    bool finish() {
        uint32_t pixel = 0;
        const bool read = d3d9::succeeded(device->readRenderTarget(d3d9::Rect{0, 0, 1, 1}, &pixel));
        benchmark::DoNotOptimize(pixel);
        return read;
    }
    void count(benchmark::State& state) {
        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
        if (!d3d9::succeeded(device->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data())))
            return state.SkipWithError("the frame cannot be read back");
        state.counters["covered"] = benchgl::coveredPixels(frame);
    }
    ~LayerScene() {
        device.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

constexpr const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x * (2.0 / 1280.0) - 1.0, 1.0 - aPosition.y * (2.0 / 720.0), 0.0, 1.0);
}
)";
constexpr const char* kBareFragment = R"(#version 330 core
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The quads as a bare GL 3.3 program draws them: one static buffer, one draw.
class BareQuads {
public:
    BareQuads() : bare_(kWidth, kHeight) {}

    bool open() {
        if (!bare_.open(kBareVertex, kBareFragment)) return false;
        const d3d9::GlFunctions& gl = bare_.gl;
        const auto vertices = makeQuads();
        bare_.makeMesh(vertices.data(), vertices.size() * sizeof(Vertex), GL_STATIC_DRAW, makeIndices());
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        return true;
    }
    // One frame: clear, draw, wait. Its context must be current.
    void frame() { bare_.meshFrame(); }
    double covered() { return benchgl::coveredPixels(bare_.frame()); }
    void makeCurrent() { bare_.makeCurrent(); }

private:
    benchgl::BareGl bare_;
};

using benchgl::FrameTimer;

// Runs `drawLayerFrame` (one frame through the layer: clear and draw; false
// when the device refused it) alternating with the bare program's frame, and
// reports both times and their ratio.
template <typename DrawFrame>
void alternateWithBare(benchmark::State& state, LayerScene& scene, DrawFrame drawLayerFrame) {
    SDL_Window* layerWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext layerContext = SDL_GL_GetCurrentContext();
    auto layerCurrent = [&] { SDL_GL_MakeCurrent(layerWindow, layerContext); };
    FrameTimer layerTimer, bareTimer;
    const char* failure = nullptr;
    {
        BareQuads bare;
        const bool bareOpen = bare.open();
        layerCurrent();
        if (!bareOpen) failure = "no bare GL 3.3 context";
        for (auto _ : state) {
            if (failure) break;
            layerTimer.begin();
            if (!drawLayerFrame() || !scene.finish()) {
                failure = "the device refused the frame";
                break;
            }
            layerTimer.end();
            bare.makeCurrent();
            bareTimer.begin();
            bare.frame();
            bareTimer.end();
            layerCurrent();
        }
        if (!failure) {
            bare.makeCurrent();
            state.counters["bare_covered"] = bare.covered();
        }
    }
    // The bare program's context went with it; the device's is current again.
    layerCurrent();
    if (failure) return state.SkipWithError(failure);
    scene.count(state);
    state.counters["quads"] = kQuads;
    state.counters["frame_ms"] = layerTimer.milliseconds();
    state.counters["bare_ms"] = bareTimer.milliseconds();
    if (bareTimer.milliseconds() > 0) state.counters["vs_bare"] = layerTimer.milliseconds() / bareTimer.milliseconds();
}

void BM_LayerOneBatch(benchmark::State& state) {
    LayerScene scene;
    if (!scene.open()) return state.SkipWithError("no GL 3.3 device");
    const auto vertices = makeQuads();
    const auto indices = makeIndices();
    alternateWithBare(state, scene, [&] {
        return d3d9::succeeded(scene.device->clear(0, nullptr, d3d9::ClearFlag::Target | d3d9::ClearFlag::ZBuffer,
                                                   0xFF000000, 1, 0)) &&
               d3d9::succeeded(scene.device->drawIndexedPrimitiveUP(d3d9::PrimitiveType::TriangleList, 0, kQuads * 4,
                                                                    kQuads * 2, indices.data(), d3d9::Format::Index16,
                                                                    vertices.data(), sizeof(Vertex)));
    });
}
BENCHMARK(BM_LayerOneBatch)->Unit(benchmark::kMillisecond);

// One user-memory draw per quad; `ownMatrix`: each with its own world matrix.
void drawQuadByQuad(benchmark::State& state, bool ownMatrix) {
    LayerScene scene;
    if (!scene.open()) return state.SkipWithError("no GL 3.3 device");
    const auto vertices = makeQuads();
    const auto indices = makeIndices();
    d3d9::Matrix world = d3d9::Matrix::identity();
    alternateWithBare(state, scene, [&] {
        bool drawn = d3d9::succeeded(
            scene.device->clear(0, nullptr, d3d9::ClearFlag::Target | d3d9::ClearFlag::ZBuffer, 0xFF000000, 1, 0));
        for (int q = 0; q < kQuads; ++q) {
            if (ownMatrix) {
                world.m[14] = static_cast<float>(q & 1) * 1e-4f;  // a different world matrix each draw
                drawn &= d3d9::succeeded(scene.device->setTransform(d3d9::TransformState::World, world));
            }
            drawn &= d3d9::succeeded(scene.device->drawIndexedPrimitiveUP(
                d3d9::PrimitiveType::TriangleList, 0, 4, 2, indices.data(), d3d9::Format::Index16,
                &vertices[static_cast<size_t>(q) * 4], sizeof(Vertex)));
        }
        return drawn;
    });
}

// As pictures draw: each quad with its own world matrix.
void BM_LayerQuadPerDraw(benchmark::State& state) {
    drawQuadByQuad(state, true);
}
BENCHMARK(BM_LayerQuadPerDraw)->Unit(benchmark::kMillisecond);

// As glyphs and particles of one texture draw: nothing changed between the
// quads, so the device joins them into one GL draw.
void BM_LayerQuadPerDrawSharedState(benchmark::State& state) {
    drawQuadByQuad(state, false);
}
BENCHMARK(BM_LayerQuadPerDrawSharedState)->Unit(benchmark::kMillisecond);

// The bare frame alone.
void BM_BareGl(benchmark::State& state) {
    BareQuads bare;
    if (!bare.open()) return state.SkipWithError("no GL 3.3 context");
    for (auto _ : state) bare.frame();
    state.counters["quads"] = kQuads;
    state.counters["covered"] = bare.covered();
}
BENCHMARK(BM_BareGl)->Unit(benchmark::kMillisecond);

}  // namespace
