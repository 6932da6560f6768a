// GL device: draws held back and joined into one GL draw give the very
// pixels of the same draws sent one by one. The scene mixes every kind of
// draw with what must send a held-back batch first: state changes, locks of
// buffers and textures that pending draws read, buffers destroyed after their
// draws, caller memory overwritten right after the call, and indices rebased
// past 16 bits. Drawn "one by one", each draw is followed by a read-back,
// which sends it alone.
//
// Draws from caller memory that differ only in their world matrix join too
// (each vertex then names its draw's matrix): scenes of pictures placed,
// turned and scaled one by one, pictures whose texture is unbound after each
// draw and bound again before the next, lines of glyph quads, and quads
// behind one another under a perspective projection with the depth test
// give the pixels of the same draws sent one by one.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/d3d9/GlFixture.h"

using namespace d3d9;
using namespace gltest;

namespace {

struct TexVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kTexVertexFvf = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Corners in the order of kQuadIndices: top-left, top-right, bottom-right, bottom-left.
std::array<TexVertex, 4> quadAt(float x0, float y0, float x1, float y1, uint32_t color) {
    return {{{x0, y0, 0.5f, color, 0, 0},
             {x1, y0, 0.5f, color, 1, 0},
             {x1, y1, 0.5f, color, 1, 1},
             {x0, y1, 0.5f, color, 0, 1}}};
}

// A colour that differs from quad to quad, half transparent so that order shows.
uint32_t colorOf(int n) {
    return 0x90000000u | (static_cast<uint32_t>(n * 53 % 256) << 16) | (static_cast<uint32_t>(n * 97 % 256) << 8) |
           static_cast<uint32_t>(n * 29 % 256);
}

// Row vectors: scaled by (sx, sy), turned by `degrees` about z, then moved to (x, y, z).
Matrix placed(float x, float y, float z, float degrees, float sx, float sy) {
    const float r = degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
    Matrix m = Matrix::identity();
    m.m[0] = sx * c;
    m.m[1] = sx * s;
    m.m[4] = -sy * s;
    m.m[5] = sy * c;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Left-handed perspective of 90 degrees across the window's width.
Matrix perspective(float aspect, float nearZ, float farZ) {
    Matrix m;
    m.m[0] = 1.0f;
    m.m[5] = aspect;
    m.m[10] = farZ / (farZ - nearZ);
    m.m[11] = 1.0f;
    m.m[14] = -nearZ * farZ / (farZ - nearZ);
    return m;
}

}  // namespace

class GlBatchTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_EQ(dev().setRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::SrcBlend, Blend::SrcAlpha), Result::Ok);
        EXPECT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);
        EXPECT_EQ(dev().setSamplerState(0, SamplerState::MinFilter, Filter::Point), Result::Ok);
        EXPECT_EQ(dev().setSamplerState(0, SamplerState::MagFilter, Filter::Point), Result::Ok);
        EXPECT_EQ(dev().setFVF(kTexVertexFvf), Result::Ok);
    }

    // A 4 × 4 texture of texels from `seed`.
    std::unique_ptr<Texture> makeTexture(uint32_t seed) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(dev().createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, &t), Result::Ok);
        if (t) fillTexture(*t, seed);
        return t;
    }
    void fillTexture(Texture& t, uint32_t seed) {
        LockedRect r;
        ASSERT_EQ(t.lockRect(0, &r, nullptr, 0), Result::Ok);
        for (int y = 0; y < 4; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
            for (int x = 0; x < 4; ++x) row[x] = 0xFF000000u | ((seed * 2654435761u + y * 4u + x) * 40503u);
        }
        ASSERT_EQ(t.unlockRect(0), Result::Ok);
    }
    template <typename T>
    std::unique_ptr<VertexBuffer> vertexBuffer(const std::vector<T>& vertices) {
        std::unique_ptr<VertexBuffer> vb;
        const auto bytes = static_cast<uint32_t>(vertices.size() * sizeof(T));
        EXPECT_EQ(dev().createVertexBuffer(bytes, Usage::WriteOnly, kTexVertexFvf, Pool::Default, &vb), Result::Ok);
        if (!vb) return vb;
        void* data = nullptr;
        EXPECT_EQ(vb->lock(0, 0, &data, 0), Result::Ok);
        if (data) std::memcpy(data, vertices.data(), bytes);
        EXPECT_EQ(vb->unlock(), Result::Ok);
        return vb;
    }
    std::unique_ptr<IndexBuffer> quadIndexBuffer() {
        std::unique_ptr<IndexBuffer> ib;
        EXPECT_EQ(dev().createIndexBuffer(sizeof kQuadIndices, Usage::WriteOnly, Format::Index16, Pool::Default, &ib),
                  Result::Ok);
        if (!ib) return ib;
        void* data = nullptr;
        EXPECT_EQ(ib->lock(0, 0, &data, 0), Result::Ok);
        if (data) std::memcpy(data, kQuadIndices, sizeof kQuadIndices);
        EXPECT_EQ(ib->unlock(), Result::Ok);
        return ib;
    }

    // Draws the scene; `sent` runs after every draw.
    void drawScene(const std::function<void()>& sent) {
        auto ok = [&](Result r) {
            EXPECT_EQ(r, Result::Ok);
            sent();
        };
        auto texA = makeTexture(1), texB = makeTexture(2);
        ASSERT_EQ(dev().setTexture(0, texA.get()), Result::Ok);

        // Overlapping quads from caller memory that is overwritten as soon
        // as each call returns.
        for (int n = 0; n < 12; ++n) {
            const float x = static_cast<float>(n * 4), y = static_cast<float>(n % 5 * 6);
            auto v = quadAt(x, y, x + 14, y + 13, colorOf(n));
            ok(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices, Format::Index16,
                                            v.data(), sizeof(TexVertex)));
            std::fill(v.begin(), v.end(), TexVertex{-50, -50, 0, 0xFFFFFFFF, 0, 0});
        }
        // 32-bit indices reaching only some of the vertices.
        {
            std::vector<TexVertex> v(2, TexVertex{1000, 1000, 0, 0xFFFF00FF, 0, 0});
            const auto q = quadAt(20, 20, 44, 40, 0xA0FF8020);
            v.insert(v.end(), q.begin(), q.end());
            const uint32_t wide[6] = {2, 3, 4, 2, 4, 5};
            ok(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 2, 4, 2, wide, Format::Index32, v.data(),
                                            sizeof(TexVertex)));
        }
        // A triangle list without indices, then the same after a move.
        {
            const auto q = quadAt(30, 6, 60, 30, 0x8020C0FF);
            const TexVertex tris[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            ok(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 2, tris, sizeof(TexVertex)));
            Matrix world = Matrix::identity();
            world.m[12] = -7;
            world.m[13] = 9;
            ASSERT_EQ(dev().setTransform(TransformState::World, world), Result::Ok);
            ok(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 2, tris, sizeof(TexVertex)));
            ASSERT_EQ(dev().setTransform(TransformState::World, Matrix::identity()), Result::Ok);
        }
        // Untextured quads, with the blend turned to additive between them.
        ASSERT_EQ(dev().setTexture(0, nullptr), Result::Ok);
        for (int n = 0; n < 6; ++n) {
            if (n == 3) {
                ASSERT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::One), Result::Ok);
            }
            const float x = static_cast<float>(6 + n * 7);
            const auto v = quadAt(x, 28, x + 12, 46, colorOf(20 + n));
            ok(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices, Format::Index16,
                                            v.data(), sizeof(TexVertex)));
        }
        ASSERT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);

        // Quads of one vertex buffer through a shared one-quad index buffer.
        std::vector<TexVertex> quads;
        for (int n = 0; n < 8; ++n) {
            const float x = static_cast<float>(n * 7), y = static_cast<float>(2 + n % 3 * 11);
            const auto q = quadAt(x, y, x + 11, y + 16, colorOf(40 + n));
            quads.insert(quads.end(), q.begin(), q.end());
        }
        auto vb = vertexBuffer(quads);
        auto ib = quadIndexBuffer();
        ASSERT_EQ(dev().setTexture(0, texB.get()), Result::Ok);
        ASSERT_EQ(dev().setStreamSource(0, vb.get(), 0, sizeof(TexVertex)), Result::Ok);
        ASSERT_EQ(dev().setIndices(ib.get()), Result::Ok);
        for (int n = 0; n < 8; ++n) ok(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, n * 4, 0, 4, 0, 2));
        // The first quad's vertices change while its draw may be held back.
        {
            void* data = nullptr;
            ASSERT_EQ(vb->lock(0, 4 * sizeof(TexVertex), &data, LockFlag::NoOverwrite), Result::Ok);
            const auto moved = quadAt(40, 24, 62, 46, 0xC000FF40);
            std::memcpy(data, moved.data(), sizeof moved);
            ASSERT_EQ(vb->unlock(), Result::Ok);
            ok(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2));
        }
        // The texture changes under a held-back draw that samples it.
        fillTexture(*texB, 3);
        ok(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 8, 0, 4, 0, 2));
        // The index buffer goes while a draw through it may be held back.
        ib.reset();

        // Buffer triangle lists without indices: a run of neighbours, then a gap.
        std::vector<TexVertex> tris;
        for (int n = 0; n < 6; ++n) {
            const float x = static_cast<float>(n * 9), y = static_cast<float>(30 - n * 4);
            const auto q = quadAt(x, y, x + 10, y + 10, colorOf(60 + n));
            for (int i : kQuadIndices) tris.push_back(q[static_cast<size_t>(i)]);
        }
        auto triBuffer = vertexBuffer(tris);
        ASSERT_EQ(dev().setStreamSource(0, triBuffer.get(), 0, sizeof(TexVertex)), Result::Ok);
        for (uint32_t start : {0u, 6u, 12u, 30u, 18u}) ok(dev().drawPrimitive(PrimitiveType::TriangleList, start, 2));
        // The buffer goes while its draws may be held back.
        triBuffer.reset();

        // Indices past 16 bits once rebased onto the buffer's vertices.
        std::vector<TexVertex> many(66008, TexVertex{-80, -80, 0, 0, 0, 0});
        for (int n = 0; n < 2; ++n) {
            const float x = static_cast<float>(3 + n * 30);
            const auto q = quadAt(x, 3, x + 20, 20, colorOf(80 + n));
            std::copy(q.begin(), q.end(), many.begin() + 66000 + n * 4);
        }
        auto big = vertexBuffer(many);
        ib = quadIndexBuffer();
        ASSERT_EQ(dev().setIndices(ib.get()), Result::Ok);
        ASSERT_EQ(dev().setStreamSource(0, big.get(), 0, sizeof(TexVertex)), Result::Ok);
        for (int n = 0; n < 2; ++n)
            ok(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, 66000 + n * 4, 0, 4, 0, 2));

        // A smaller viewport for the last quads.
        ASSERT_EQ(dev().setTexture(0, texA.get()), Result::Ok);
        ASSERT_EQ(dev().setViewport(Viewport{8, 8, 40, 30, 0, 1}), Result::Ok);
        for (int n = 0; n < 3; ++n) {
            const auto v = quadAt(static_cast<float>(n * 8), 4, static_cast<float>(n * 8 + 30), 44, colorOf(90 + n));
            ok(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices, Format::Index16,
                                            v.data(), sizeof(TexVertex)));
        }
        ASSERT_EQ(dev().setViewport(Viewport{0, 0, kWidth, kHeight, 0, 1}), Result::Ok);
        ASSERT_EQ(dev().setTexture(0, nullptr), Result::Ok);
        ASSERT_EQ(dev().setStreamSource(0, nullptr, 0, 0), Result::Ok);
        ASSERT_EQ(dev().setIndices(nullptr), Result::Ok);
    }

    // Pictures: a quad from caller memory per draw, each placed by a world
    // matrix of its own (moved, turned, scaled), some sharing the previous
    // one, more than one joined draw can hold, some drawn without indices,
    // and a texture change while a new matrix waits for its draw.
    void drawPictures(const std::function<void()>& sent) {
        auto tex = makeTexture(5), other = makeTexture(6);
        ASSERT_EQ(dev().setTexture(0, tex.get()), Result::Ok);
        for (int n = 0; n < 150; ++n) {
            if (n % 5 != 4) {
                const float x = static_cast<float>(2 + n * 13 % 60), y = static_cast<float>(2 + n * 7 % 44);
                const float scale = 0.6f + static_cast<float>(n % 5) * 0.35f;
                ASSERT_EQ(dev().setTransform(TransformState::World,
                                             placed(x, y, 0, static_cast<float>(n * 23 % 360), scale, scale * 0.8f)),
                          Result::Ok);
            }
            if (n == 100) {
                ASSERT_EQ(dev().setTexture(0, other.get()), Result::Ok);
            }
            auto v = quadAt(-5, -4, 5, 4, colorOf(n));
            if (n % 9 == 8) {
                const TexVertex tris[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
                EXPECT_EQ(dev().drawPrimitiveUP(PrimitiveType::TriangleList, 2, tris, sizeof(TexVertex)), Result::Ok);
            } else {
                EXPECT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices,
                                                       Format::Index16, v.data(), sizeof(TexVertex)),
                          Result::Ok);
            }
            sent();
            std::fill(v.begin(), v.end(), TexVertex{-50, -50, 0, 0xFFFFFFFF, 0, 0});
        }
        ASSERT_EQ(dev().setTransform(TransformState::World, Matrix::identity()), Result::Ok);
        ASSERT_EQ(dev().setTexture(0, nullptr), Result::Ok);
    }

    // Pictures as the engine's techniques draw them: the texture bound
    // before each draw and unbound after it. Runs of one texture, another
    // texture, an untextured draw, a texture destroyed while its draw may be
    // held back, a state change while the texture is unbound, and quads of a
    // vertex buffer drawn the same way.
    void drawUnbindingPictures(const std::function<void()>& sent) {
        auto texA = makeTexture(8), texB = makeTexture(9);
        std::vector<TexVertex> quads;
        for (int n = 0; n < 4; ++n) {
            const float x = static_cast<float>(4 + n * 12);
            const auto q = quadAt(x, 30, x + 14, 44, colorOf(120 + n));
            quads.insert(quads.end(), q.begin(), q.end());
        }
        auto vb = vertexBuffer(quads);
        auto ib = quadIndexBuffer();
        for (int n = 0; n < 70; ++n) {
            std::unique_ptr<Texture> passing;
            Texture* texture = n % 20 < 12 ? texA.get() : texB.get();
            if (n == 41) {
                passing = makeTexture(10);
                texture = passing.get();
            }
            if (n != 30) {
                ASSERT_EQ(dev().setTexture(0, texture), Result::Ok);
            }
            if (n >= 60) {
                ASSERT_EQ(dev().setStreamSource(0, vb.get(), 0, sizeof(TexVertex)), Result::Ok);
                ASSERT_EQ(dev().setIndices(ib.get()), Result::Ok);
                EXPECT_EQ(dev().drawIndexedPrimitive(PrimitiveType::TriangleList, (n % 4) * 4, 0, 4, 0, 2), Result::Ok);
            } else {
                const float x = static_cast<float>(2 + n * 11 % 60), y = static_cast<float>(2 + n * 5 % 44);
                ASSERT_EQ(dev().setTransform(TransformState::World,
                                             placed(x, y, 0, static_cast<float>(n * 31 % 360), 1.0f, 0.9f)),
                          Result::Ok);
                const auto v = quadAt(-6, -5, 6, 5, colorOf(100 + n));
                EXPECT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices,
                                                       Format::Index16, v.data(), sizeof(TexVertex)),
                          Result::Ok);
            }
            sent();
            ASSERT_EQ(dev().setTexture(0, nullptr), Result::Ok);
            if (n == 50) {
                ASSERT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::One), Result::Ok);
            }
            if (n == 55) {
                ASSERT_EQ(dev().setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), Result::Ok);
            }
        }
        ASSERT_EQ(dev().setTransform(TransformState::World, Matrix::identity()), Result::Ok);
        ASSERT_EQ(dev().setStreamSource(0, nullptr, 0, 0), Result::Ok);
        ASSERT_EQ(dev().setIndices(nullptr), Result::Ok);
    }

    // Text: lines of glyph quads from one atlas, a draw per line with the
    // line's place as its world matrix; the caller reuses its arrays.
    void drawText(const std::function<void()>& sent) {
        auto atlas = makeTexture(7);
        ASSERT_EQ(dev().setTexture(0, atlas.get()), Result::Ok);
        constexpr int kGlyphs = 9;
        std::vector<TexVertex> vertices;
        std::vector<uint16_t> indices;
        for (int line = 0; line < 14; ++line) {
            vertices.clear();
            indices.clear();
            for (int g = 0; g < kGlyphs; ++g) {
                const int glyph = (line * 5 + g * 3) % 16;
                const float u = static_cast<float>(glyph % 4) * 0.25f, v = static_cast<float>(glyph / 4) * 0.25f;
                const float x = static_cast<float>(g * 6);
                const auto base = static_cast<uint16_t>(vertices.size());
                const uint32_t color = 0xE0000000u | (colorOf(line * 11 + g) & 0xFFFFFF);
                vertices.push_back({x, 0, 0.5f, color, u, v});
                vertices.push_back({x + 5, 0, 0.5f, color, u + 0.25f, v});
                vertices.push_back({x + 5, 7, 0.5f, color, u + 0.25f, v + 0.25f});
                vertices.push_back({x, 7, 0.5f, color, u, v + 0.25f});
                for (uint16_t i : kQuadIndices) indices.push_back(static_cast<uint16_t>(base + i));
            }
            const float scale = line == 6 ? 1.5f : 1.0f;
            ASSERT_EQ(dev().setTransform(TransformState::World,
                                         placed(static_cast<float>(line % 3) - 2.5f, static_cast<float>(line * 3.4), 0,
                                                line == 9 ? 8.0f : 0.0f, scale, scale)),
                      Result::Ok);
            EXPECT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, kGlyphs * 4, kGlyphs * 2,
                                                   indices.data(), Format::Index16, vertices.data(), sizeof(TexVertex)),
                      Result::Ok);
            sent();
        }
        ASSERT_EQ(dev().setTransform(TransformState::World, Matrix::identity()), Result::Ok);
        ASSERT_EQ(dev().setTexture(0, nullptr), Result::Ok);
    }

    // Quads in front of and behind one another, turned about y so that depth
    // varies across each, drawn far and near in turn under a perspective
    // projection with the depth test and depth writes on.
    void drawDepthTested(const std::function<void()>& sent) {
        ASSERT_EQ(dev().setRenderState(RenderState::ZEnable, ZBuffer::True), Result::Ok);
        ASSERT_EQ(dev().setRenderState(RenderState::ZWriteEnable, 1), Result::Ok);
        ASSERT_EQ(dev().setRenderState(RenderState::ZFunc, Cmp::LessEqual), Result::Ok);
        ASSERT_EQ(dev().setTransform(TransformState::Projection,
                                     perspective(static_cast<float>(kWidth) / kHeight, 0.5f, 20.0f)),
                  Result::Ok);
        for (int n = 0; n < 80; ++n) {
            const float turn = static_cast<float>(n * 37 % 120 - 60) * 3.14159265f / 180.0f;
            Matrix world = Matrix::identity();
            world.m[0] = std::cos(turn);
            world.m[2] = -std::sin(turn);
            world.m[8] = std::sin(turn);
            world.m[10] = std::cos(turn);
            world.m[12] = static_cast<float>(n * 17 % 9) * 0.5f - 2.0f;
            world.m[13] = static_cast<float>(n * 5 % 7) * 0.4f - 1.2f;
            world.m[14] = n % 2 ? 3.0f + static_cast<float>(n % 11) * 0.3f : 6.0f - static_cast<float>(n % 13) * 0.2f;
            ASSERT_EQ(dev().setTransform(TransformState::World, world), Result::Ok);
            const auto v = quadAt(-0.8f, -0.6f, 0.8f, 0.6f, colorOf(n) | 0xFF000000u);
            EXPECT_EQ(dev().drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuadIndices, Format::Index16,
                                                   v.data(), sizeof(TexVertex)),
                      Result::Ok);
            sent();
        }
        ASSERT_EQ(dev().setTransform(TransformState::World, Matrix::identity()), Result::Ok);
        ASSERT_EQ(dev().setTransform(TransformState::Projection, pixelProjection(kWidth, kHeight)), Result::Ok);
        ASSERT_EQ(dev().setRenderState(RenderState::ZEnable, ZBuffer::False), Result::Ok);
    }

    std::vector<uint32_t> frame() {
        std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_EQ(dev().readRenderTarget(Rect{0, 0, kWidth, kHeight}, argb.data()), Result::Ok);
        return argb;
    }

    // Draws `scene` with its draws held back, then one by one, and compares
    // every pixel; the batched frame must cover more than `minCovered` pixels.
    void expectSamePixels(const std::function<void(const std::function<void()>&)>& scene, long minCovered) {
        clear(0xFF000000);
        scene([] {});
        if (HasFatalFailure()) return;
        const std::vector<uint32_t> batched = frame();

        clear(0xFF000000);
        scene([this] { static_cast<void>(pixel(0, 0)); });
        if (HasFatalFailure()) return;
        const std::vector<uint32_t> oneByOne = frame();

        const auto covered =
            std::count_if(batched.begin(), batched.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        EXPECT_GT(covered, minCovered);
        for (size_t i = 0; i < batched.size(); ++i) {
            ASSERT_EQ(batched[i], oneByOne[i]) << "pixel (" << i % kWidth << ", " << i / kWidth << ")";
        }
    }
};

TEST_F(GlBatchTest, JoinedDrawsGiveThePixelsOfDrawsSentOneByOne) {
    // The scene covers most of the window with many colours.
    expectSamePixels([this](const std::function<void()>& sent) { drawScene(sent); }, kWidth * kHeight * 3 / 4);
}

TEST_F(GlBatchTest, DrawsWithTheirOwnWorldMatrixGiveThePixelsOfDrawsSentOneByOne) {
    using Sent = std::function<void()>;
    const struct {
        const char* name;
        std::function<void(const Sent&)> scene;
    } scenes[] = {
        {"pictures", [this](const Sent& sent) { drawPictures(sent); }},
        {"pictures unbinding their texture", [this](const Sent& sent) { drawUnbindingPictures(sent); }},
        {"text", [this](const Sent& sent) { drawText(sent); }},
        {"depth-tested", [this](const Sent& sent) { drawDepthTested(sent); }},
    };
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.name);
        expectSamePixels(c.scene, kWidth * kHeight / 3);
        if (HasFatalFailure()) return;
    }
}
