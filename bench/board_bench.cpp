// Board simulation speed: a board of the common rules played headless under
// autoplay (a move whenever it is idle, so cascades keep coming), frame by
// frame at 60 frames a second. Reports fixed 0.005 s board steps per second
// and how many times faster than real time that is; the target is 1,000
// times (a step in 5 µs or less).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

bool setUp() {
    // The profile the board counts into lives in a scratch folder.
    static char scratch[] = "/tmp/board_bench.XXXXXX";
    if (!::mkdtemp(scratch)) return false;
    ::setenv("APPDATA", scratch, 1);
    if (::chdir((buildpaths::contentDir() + "/files").c_str()) != 0) return false;
    return BoardSimulation::LoadTuning("params/game.xml");
}

void BM_BoardStepsUnderAutoplay(benchmark::State& state) {
    static const bool ready = setUp();
    if (!ready) {
        state.SkipWithError("no board tuning");
        return;
    }
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFramesPerRound = 60 * 60;  // a minute of play per board
    int64_t steps = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        BoardSimulation simulation(seed++);
        for (int i = 0; i < kFramesPerRound; ++i) {
            static_cast<void>(simulation.AutoplayMove());
            simulation.Frame(kFrame);
        }
        steps += std::lround(simulation.board().clock / kBoardStep);
        benchmark::DoNotOptimize(simulation.score());
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(steps) * kBoardStep, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardStepsUnderAutoplay)->Unit(benchmark::kMillisecond);

}  // namespace
