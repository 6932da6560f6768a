// Loading a VTA scene of 10,000 vertices (a grid of quads with a few keyed
// poses, written by the scene tool) against one read of the same bytes from
// a file: the ratio of the two is the cost of parsing, checking and building
// the sample tables over the bare read.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kiln/src/graphics/VTAModel.h"
#include "tools/scenes/VtaWriter.h"

namespace {

// 2,500 quads of four vertices in the compact layout, or 1,666 quads (two
// triangles of three vertices each) plus one in the full layout: 10,000
// vertices either way, keyed at four poses over two seconds.
std::vector<uint8_t> sceneBytes(bool compact) {
    vtabuild::SceneDescription scene;
    scene.length = 2.0f;
    vtabuild::ObjectDescription o;
    o.name = "grid";
    o.compact = compact;
    o.slots[1] = {"grid_texture", true, false, 1.0f};
    const int side = 50;
    for (int y = 0; y < side && static_cast<int>(o.vertices.size()) < 10000; ++y)
        for (int x = 0; x < side; ++x) {
            const auto first = static_cast<uint32_t>(o.vertices.size());
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            o.vertices.push_back({fx, fy, 0, 0, 0, 1, 0, 0});
            o.vertices.push_back({fx + 1, fy, 0, 0, 0, 1, 1, 0});
            o.vertices.push_back({fx + 1, fy + 1, 0, 0, 0, 1, 1, 1});
            o.vertices.push_back({fx, fy + 1, 0, 0, 0, 1, 0, 1});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(first + i);
        }
    if (!compact) o.triangles.resize(10000);  // 10,000 vertices once expanded
    for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) {
        vtabuild::Pose p;
        p.time = t;
        p.scale = 1.0f + t * 0.1f;
        p.spinDegrees = t * 20.0f;
        o.poses.push_back(p);
    }
    scene.objects.push_back(o);
    std::string error;
    return vtabuild::writeScene(scene, error);
}

std::string writeTemp(const std::vector<uint8_t>& bytes) {
    char path[] = "/tmp/g4vtabench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_VTALoad10kVertices(benchmark::State& state) {
    const std::vector<uint8_t> bytes = sceneBytes(state.range(0) == 1);
    for (auto _ : state) {
        kiln::VTAModel* model = kiln::VTAModel::create(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(model);
        delete model;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.SetLabel(state.range(0) == 1 ? "compact" : "full");
}
BENCHMARK(BM_VTALoad10kVertices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VTAReadFileBytes(benchmark::State& state) {
    const std::string path = writeTemp(sceneBytes(state.range(0) == 1));
    size_t size = 0;
    for (auto _ : state) {
        // One read of the whole file into memory, as the resource does.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return state.SkipWithError("no scene file");
        std::fseek(file, 0, SEEK_END);
        std::vector<char> bytes(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        size = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.SetLabel(state.range(0) == 1 ? "compact" : "full");
}
BENCHMARK(BM_VTAReadFileBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
