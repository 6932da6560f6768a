// The sound worker's cost per tick with 32 sounds playing, on OpenAL Soft's
// null output: 30 looped effects and 2 streamed musics (the game's case:
// decoding the music is most of the work), and 32 effects alone.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tools/media/sfxgen/AudioEncode.h"

namespace {

// The benchmark needs no sound card.
const bool g_nullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

std::vector<float> tone(int frames, int channels, int rate, double hz) {
    std::vector<float> out(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(0.2 * std::sin(6.283185307 * hz * static_cast<double>(i / channels) / rate));
    return out;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Scene {
    Scene(int effects, int musics) {
        folder = std::filesystem::temp_directory_path() / ("g4_sound_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::vector<uint8_t> wav = sfx::encodeWav16(sfx::toPcm16(tone(22050, 1, 44100, 660.0)), 1, 44100);
        std::vector<uint8_t> ogg;
        sfx::encodeOgg(tone(44100 * 20, 2, 44100, 220.0), 2, 44100, 0.2f, ogg);
        const std::string oggPath = (folder / "music.ogg").string();
        sfx::writeBytes(oggPath, ogg);
        for (int i = 0; i < effects; ++i) {
            kiln::ResourceData data("effect.wav", wav, 0);
            manager.CreateSound2D(&data)->playLooped();
        }
        for (int i = 0; i < musics; ++i) {
            kiln::ResourceData data(oggPath, ogg, 0);
            manager.CreateSound2D(&data)->playLooped();
        }
    }
    ~Scene() {
        manager.shutdown();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    kiln::OpenALSoundManager manager{/*runWorker=*/false};
};

// Ticks paced like the worker's (5 ms apart), so stream refills come at
// their real rate; the CPU time of the ticks alone is measured.
void BM_WorkerTick(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!scene.manager.isInitialized()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        scene.manager.updateSounds();
        const double spent = threadCpuSeconds() - before;
        cpu += spent;
        state.SetIterationTime(spent);
        std::this_thread::sleep_for(kiln::OpenALSoundManager::kTickPeriod);
    }
    const double perTick = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_us_per_tick"] = perTick * 1e6;
    // Share of one core when a tick runs every 5 ms.
    state.counters["core_percent"] = 100.0 * perTick / (perTick + 0.005);
}
BENCHMARK(BM_WorkerTick)
    ->ArgNames({"effects", "musics"})
    ->Args({30, 2})
    ->Args({32, 0})
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
