// Frame cost of the temple scene with shader programs against the same frame
// on the fixed-function path, on the GL device at 1280 × 720.
//
// BM_TempleFrame/1: shaders on (the shipped feature table): the temple at
// level 14 in its idle orbit under the extended program, its glow pass (the
// scene into a half-size target, the glow and blur programs across and
// down) added over the frame under the common program.
// BM_TempleFrame/0: the same frame with "CS_SHADER" turned off before the
// temple's techniques are made, so that every one takes the fixed-function
// path and the frame has no glow pass.
// BM_TempleFrameRatio runs both in one process, alternating frames, and
// reports "shaders_vs_fixed", the time per frame with shaders over the time
// without (aim: 1.5 or less).
//
// Each frame clears, draws and waits for the picture (a one-pixel read
// back). The content comes from the working folder (build/run). Run under a
// display, on llvmpipe with two rasterizer threads:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_temple
// Without a GL 3.3 context the benchmarks report an error and skip.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/EngineFrames.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/sound/SoundBank.h"
#include "platform/d3d9/Device.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrameTime = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

// The temple at level 14 on the engine's window, with shaders on or off.
// `body` runs in the third frame: the first turns "CS_SHADER" off when asked
// (the flag follows it after that frame's present), the second makes the
// temple, whose techniques then take the path the flag says.
bool runTempleFrames(bool shaders, const std::function<void(kiln::Renderer&)>& body) {
    bool ran = false;
    const bool started =
        bench::runEngineFrames(kWidth, kHeight, {"gls4.xml", "xml/materials.xml", "xml/menu.xml", "xml/ziggurat.xml"},
                               [&](kiln::Renderer& r, int frame) {
                                   if (frame == 0 && !shaders) {
                                       std::array<int8_t, 12> marks;
                                       kiln::FeatureTable::getInstance().getFeatureMarks(marks);
                                       marks[1] = 0;  // CS_SHADER
                                       kiln::FeatureTable::getInstance().setFeatureMarks(marks);
                                   } else if (frame == 1) {
                                       CPlayerProfile::getInstance().zigguratLevel = 14;
                                       ZigguratModel& model = ZigguratModel::getInstance();
                                       model.Load();
                                       model.SetState(kZigguratIdle);
                                   } else if (frame == 2) {
                                       ran = r.areShadersEnabled() == shaders;
                                       if (ran) body(r);
                                       // While the sound system its sounds belong to is up.
                                       ZigguratModel::Unload();
                                       kiln::SoundBank::releaseSharedBank();
                                       return false;
                                   }
                                   return true;
                               });
    return started && ran;
}

// One temple frame as the menu draws it, waited for.
bool drawTempleFrame(kiln::Renderer& r) {
    auto* base = dynamic_cast<kiln::RenderTechniqueResource*>(
        kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
    if (base && base->technique()) r.setTechnique(base->technique());
    r.clearBuffers();
    ZigguratModel& model = ZigguratModel::getInstance();
    model.Update(kFrameTime);
    model.Draw(kiln::Matrix4::identity(), kFrameTime);
    uint32_t pixel = 0;
    const bool read = d3d9::succeeded(r.getDevice()->readRenderTarget(d3d9::Rect{0, 0, 1, 1}, &pixel));
    benchmark::DoNotOptimize(pixel);
    r.present();
    return read;
}

void BM_TempleFrame(benchmark::State& state) {
    const bool shaders = state.range(0) != 0;
    std::string failure;
    Clock::duration total{};
    int64_t frames = 0;
    const bool ran = runTempleFrames(shaders, [&](kiln::Renderer& r) {
        drawTempleFrame(r);  // the first frame makes the programs and fills the caches
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            if (!drawTempleFrame(r)) {
                failure = "the frame cannot be read back";
                break;
            }
            total += Clock::now() - start;
            ++frames;
        }
    });
    if (!ran) return state.SkipWithError("no GL 3.3 window with the temple's content and the asked shader state");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    const double ms =
        frames ? std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(frames) : 0;
    state.counters["frame_ms"] = ms;
}

// Both ways in turns, so that both see the same machine load.
void BM_TempleFrameRatio(benchmark::State& state) {
    std::array<Clock::duration, 2> total{};
    std::array<int64_t, 2> frames{};
    bool ok = true;
    for (auto _ : state) {
        for (int shaders : {1, 0}) {
            ok = ok && runTempleFrames(shaders != 0, [&](kiln::Renderer& r) {
                     drawTempleFrame(r);
                     for (int i = 0; i < 10; ++i) {
                         const Clock::time_point start = Clock::now();
                         ok = ok && drawTempleFrame(r);
                         total[static_cast<size_t>(shaders)] += Clock::now() - start;
                         ++frames[static_cast<size_t>(shaders)];
                     }
                 });
        }
        if (!ok) break;
    }
    if (!ok) return state.SkipWithError("no GL 3.3 window with the temple's content and the asked shader state");
    auto perFrame = [&](int i) {
        return std::chrono::duration<double, std::milli>(total[static_cast<size_t>(i)]).count() /
               static_cast<double>(frames[static_cast<size_t>(i)]);
    };
    state.counters["shaders_ms"] = perFrame(1);
    state.counters["fixed_ms"] = perFrame(0);
    state.counters["shaders_vs_fixed"] = perFrame(1) / perFrame(0);
}

}  // namespace

BENCHMARK(BM_TempleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TempleFrameRatio)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
