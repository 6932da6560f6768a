// The deferred draw queue: filing and flushing a frame's worth of entries
// (a full game screen files a few thousand), with depths in random order so
// that the sort does real work. The objects' draws do nothing, so the time is
// the queue's own: entry copies, reference counts, keys and the stable sort.
// BM_FileAndFlush/N times one frame of N entries (256 and 4096); the frames
// repeat on the same objects, so the queue's vectors grow in the first few
// and nearly every timed frame is a steady one.

#include <benchmark/benchmark.h>

#include <vector>

#include "kiln/src/graphics/GraphicObject.h"

namespace {

class Quiet : public kiln::GraphicObject {
public:
    void draw(const kiln::Matrix4&) override { benchmark::ClobberMemory(); }
};

void BM_FileAndFlush(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Quiet*> objects;
    std::vector<kiln::Matrix4> matrices;
    uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        objects.push_back(new Quiet);
        kiln::Matrix4 m = kiln::Matrix4::identity();
        seed = seed * 1103515245u + 12345u;
        m.m[14] = static_cast<float>((seed >> 16) % 64);  // many equal depths, as layered screens have
        matrices.push_back(m);
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) objects[static_cast<size_t>(i)]->enqueue(matrices[static_cast<size_t>(i)]);
        kiln::flushDrawQueue(0, 0, -1);
    }
    state.SetItemsProcessed(state.iterations() * count);
    for (Quiet* o : objects) o->release();
}
BENCHMARK(BM_FileAndFlush)->Arg(256)->Arg(4096);

}  // namespace
