// The loading screen in the game's own main loop, on the shipped content.
//
// BM_LoadingFrame: the loading screen's frame with nothing to load: the
// game starts (window 1280 × 720, its whole start-up) on a loading screen
// that never starts its lists, so each frame is the main loop's work around
// the screen (messages, update, clear, the overlays, present) and the
// screen's own drawing: its background and its progress bar. The timing
// starts after a few frames; reports "frame_ms" and "fps".
//
// BM_FirstLoading: the first loading of a new player's first launch, from
// the loading screen's first frame to the frame in which it hands over: the
// lists of a wide window ("loading_main", "loading_game", "loading_menu"),
// one resource a frame, with the launch's machine test and the particle
// presets. Reports "seconds", "frames" and "frame_ms" (their mean).
//
// Every iteration starts the whole game afresh in a temporary save folder
// (APPDATA, removed afterwards), windowed, with OpenAL's null output unless
// ALSOFT_DRIVERS says otherwise; the game's log lines are not shown. The
// frames are presented as the game presents them (no read-back), so the
// times are what a player waits. Run under a display, on llvmpipe:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_loading
// Without a display the benchmarks report an error and skip.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Startup.h"
#include "bench/BenchRunSupport.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames of the idle loading screen before and while it is timed.
constexpr int kWarmUpFrames = 20;
constexpr int kTimedFrames = 200;

// What a run saw: the frames the loading screen drew and when.
struct LoadingRun {
    int frames = 0;  // loading frames drawn (both benchmarks)
    int timedFrames = 0;
    Clock::time_point firstFrame, timingStart, end;
    bool ended = false;
};
LoadingRun g_run;

void quitGame() {
    kiln::DeviceManager::getInstance().quit();
}

// The screen after the loading: the game ends as soon as it runs.
class EndScreen : public BaseScreen {
public:
    EndScreen() { opaque = true; }
    void Update(float) override { quitGame(); }
};

// The first loading, timed from its first drawn frame to the frame in which
// it hands over to the next screen.
class TimedLoadingScreen : public LoadingScreen {
public:
    TimedLoadingScreen() : LoadingScreen(kLoadingFirstRelaxed, std::make_unique<EndScreen>()) {}
    void Update(float dt) override {
        LoadingScreen::Update(dt);
        if (!g_run.ended && !PendingScreen()) {
            g_run.end = Clock::now();
            g_run.ended = true;
        }
    }
    void Draw() override {
        if (g_run.frames == 0) g_run.firstFrame = Clock::now();
        if (!g_run.ended) ++g_run.frames;
        LoadingScreen::Draw();
    }
};

// The loading screen with nothing to load: it never starts its lists.
class IdleLoadingScreen : public LoadingScreen {
public:
    IdleLoadingScreen() : LoadingScreen(kLoadingFirstRelaxed, std::make_unique<EndScreen>()) {}
    void Update(float) override {
        if (g_run.frames == kWarmUpFrames) g_run.timingStart = Clock::now();
        if (g_run.frames == kWarmUpFrames + kTimedFrames) {
            g_run.end = Clock::now();
            g_run.timedFrames = kTimedFrames;
            g_run.ended = true;
            quitGame();
        }
    }
    void Draw() override {
        ++g_run.frames;
        LoadingScreen::Draw();
    }
};

// The game's environment for the whole program: windowed, no message box
// waits, the shipped working folder.
bool prepareGameEnvironment() {
    setenv("G4_WINDOWED", "1", 1);
    setenv("G4_HEADLESS", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    return chdir(buildpaths::runDir().c_str()) == 0;
}

// Runs the game on `first` as its first screen in a fresh save folder. An
// empty answer when it ran, else why not.
template <class Screen>
std::string runGameOn() {
    if (!SDL_getenv("DISPLAY")) return "needs a display";
    if (!prepareGameEnvironment()) return "no working folder";
    bench::TemporaryAppData saves("g4_bench_loading");
    if (!saves.made()) return "no temporary save folder";
    g_run = LoadingRun{};
    struct Services : AppServices {
        void showFirstScreen() override { switchScreen(std::make_unique<Screen>(), false, true, 1.0f); }
    } services;
    RunResult result;
    {
        bench::QuietOutput quiet;
        result = runApplication(services);
    }
    if (result != RunResult::Finished) return "the game did not start";
    if (!g_run.ended) return "the loading screen did not finish";
    return {};
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_LoadingFrame(benchmark::State& state) {
    double totalMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const std::string failure = runGameOn<IdleLoadingScreen>();
        if (!failure.empty()) return state.SkipWithError(failure.c_str());
        const double ms = milliseconds(g_run.end - g_run.timingStart);
        totalMs += ms;
        frames += g_run.timedFrames;
        state.SetIterationTime(ms / 1000.0 / g_run.timedFrames);
    }
    const double frameMs = frames ? totalMs / static_cast<double>(frames) : 0.0;
    state.counters["frame_ms"] = frameMs;
    state.counters["fps"] = frameMs > 0 ? 1000.0 / frameMs : 0.0;
}

void BM_FirstLoading(benchmark::State& state) {
    for (auto _ : state) {
        const std::string failure = runGameOn<TimedLoadingScreen>();
        if (!failure.empty()) return state.SkipWithError(failure.c_str());
        const double ms = milliseconds(g_run.end - g_run.firstFrame);
        state.SetIterationTime(ms / 1000.0);
        state.counters["seconds"] = ms / 1000.0;
        state.counters["frames"] = g_run.frames;
        state.counters["frame_ms"] = g_run.frames ? ms / g_run.frames : 0.0;
    }
}

}  // namespace

BENCHMARK(BM_LoadingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstLoading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
