// 5,000 live particles: one frame of the engine (update by 16 ms, then every
// particle's quad fetched and written as four vertices, as the particle
// device writes its vertex buffer) against writing the same number of
// vertices from a plain array of particles with a plain loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kiln/src/particles/MPDevice.h"
#include "platform/particles/MagicParticles.h"
#include "platform/particles/ParticleFile.h"

namespace {

// Sets both the emitter's birth rate and the plain array's length, so the two benchmarks stay
// comparable only while they share it.
constexpr int kParticles = 5000;

// Builds a one-emitter particle file in memory, loads it and runs it to a steady population. The
// file image goes into the caller's vector, so it outlives this call; Magic_OpenFileInMemory gets
// only a pointer, no length.
HM_EMITTER makeEmitter(std::vector<uint8_t>& bytes) {
    Magic_Reset();
    particles::AtlasDesc atlas;
    atlas.width = 64;
    atlas.height = 64;
    atlas.file = "atlas.png";
    atlas.frames = {{0, 0, 64, 64}};
    particles::EmitterDesc e;
    e.name = "bench";
    e.duration = 1000;
    e.rate = kParticles;  // 5,000 born per second, each living a second
    // Equal limits give every particle the same life, so births balance deaths at 5,000 per second
    // × 1 s = 5,000 alive.
    e.lifeMin = e.lifeMax = 1000;
    e.spread = 180;
    e.gravY = 100;
    e.spin = 90;
    bytes = particles::writeParticleFile({atlas}, {e});
    const HM_FILE f = Magic_OpenFileInMemory(reinterpret_cast<const char*>(bytes.data()));
    const HM_EMITTER id = Magic_LoadEmitter(f, "bench");
    // 70 steps of 16 ms make 1,120 ms, just past one full particle life.
    for (int i = 0; i < 70; ++i) Magic_Update(id, 16);  // warm: the population is steady
    return id;
}

void BM_EngineFrame(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    const HM_EMITTER id = makeEmitter(bytes);
    // Room for 10,000 quads, twice the nominal population; the loop below writes without a bounds
    // check, so list.count must stay within that.
    std::vector<kiln::MP_Vertex> buffer(static_cast<size_t>(kParticles) * 2 * 4);
    int count = 0;
    for (auto _ : state) {
        Magic_Update(id, 16);
        MAGIC_RENDERING list{};
        Magic_CreateFirstRenderedParticlesList(id, &list);
        count = list.count;
        kiln::MP_Vertex* out = buffer.data();
        MAGIC_PARTICLE_VERTEXES p;
        for (int i = 0; i < list.count; ++i) {
            // Takes no emitter: it continues the list begun above, so that call must come first in
            // each frame.
            Magic_GetNextParticleVertexes(&p);
            for (const MAGIC_VERTEX* c : {&p.vertex1, &p.vertex2, &p.vertex3, &p.vertex4})
                *out++ = kiln::MP_Vertex{c->x, c->y, c->z, p.color, c->u, c->v};
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = count;
    // Uses the last frame's count for all iterations, which holds only because the population is
    // steady.
    state.SetItemsProcessed(state.iterations() * count);
    Magic_Reset();
}
BENCHMARK(BM_EngineFrame);

struct Plain {
    float x, y, size, angle;
    uint32_t color;
};

// The particles never move here; each pass only recomputes the rotation and writes the corners.
void BM_PlainVertexLoop(benchmark::State& state) {
    std::vector<Plain> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[static_cast<size_t>(i)] = {static_cast<float>(i % 100), static_cast<float>(i / 100), 8, 0.1f * i,
                                             0xFFFFFFFF};
    std::vector<kiln::MP_Vertex> buffer(static_cast<size_t>(kParticles) * 4);
    for (auto _ : state) {
        kiln::MP_Vertex* out = buffer.data();
        for (const Plain& p : particles) {
            // Size is half the quad's side: at angle 0 and size 8, c = 8 and s = 0, so the corners
            // run from (x-8, y-8) to (x+8, y+8).
            const float c = std::cos(p.angle) * p.size, s = std::sin(p.angle) * p.size;
            *out++ = {p.x - c + s, p.y - s - c, 0, p.color, 0, 0};
            *out++ = {p.x + c + s, p.y + s - c, 0, p.color, 1, 0};
            *out++ = {p.x + c - s, p.y + s + c, 0, p.color, 1, 1};
            *out++ = {p.x - c - s, p.y - s + c, 0, p.color, 0, 1};
        }
        // Without these two the compiler could drop the vertex writes, since nothing reads the
        // buffer.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainVertexLoop);

}  // namespace
