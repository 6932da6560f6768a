// Start-up time to the first presented frame: the game's whole start on the
// shipped content (resource lists, stores, locale, profile, device, sound,
// window, application-initialised services), against a bare SDL2 + OpenGL
// program that opens a window of the same size and presents one frame.
//
// Needs a display (run it under xvfb-run on a machine without one). The game
// runs windowed (1280 x 720) in a scratch save folder, with OpenAL's null
// output unless ALSOFT_DRIVERS says otherwise; its log lines are not shown.
// Each iteration is timed by hand up to the return of the first buffer swap;
// the shutdown after it is not counted.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Startup.h"
#include "bench/BenchRunSupport.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_firstFrame;

// The game's renderer, with a frame listener that stops the game in its first
// frame (the frame is still drawn and presented).
class FirstFrameServices : public AppServices {
public:
    std::unique_ptr<kiln::IRendererHost> createRenderer(kiln::DeviceManager& device) override {
        device.registerListener(kiln::PlainListenerFn([] {
                                    g_firstFrame = Clock::now();
                                    kiln::DeviceManager::getInstance().quit();
                                }),
                                kiln::kFrameEvent, false);
        return kiln::makeSceneManagerHost(device);
    }
};

// The game's environment for the whole program: scratch saves, windowed, no
// message box waits, the shipped working folder.
bool prepareGameEnvironment() {
    static bool ready = false;
    if (ready) return true;
    char pattern[] = "/tmp/g4bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    setenv("APPDATA", pattern, 1);
    setenv("G4_WINDOWED", "1", 1);
    setenv("G4_HEADLESS", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (chdir(buildpaths::runDir().c_str()) != 0) return false;
    ready = true;
    return true;
}

void BM_GameStartToFirstFrame(benchmark::State& state) {
    if (!SDL_getenv("DISPLAY")) {
        state.SkipWithError("needs a display");
        return;
    }
    if (!prepareGameEnvironment()) {
        state.SkipWithError("cannot prepare the scratch save folder or the working folder");
        return;
    }
    FirstFrameServices services;
    for (auto _ : state) {
        RunResult result;
        const Clock::time_point start = Clock::now();
        {
            bench::QuietOutput quiet;
            result = runApplication(services);
        }
        if (result != RunResult::Finished) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(g_firstFrame - start).count());
    }
}
BENCHMARK(BM_GameStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareSdlGlFirstFrame(benchmark::State& state) {
    if (!SDL_getenv("DISPLAY")) {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            state.SkipWithError(SDL_GetError());
            if (window) SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            break;
        }
        glClearColor(0.17f, 0.76f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}
BENCHMARK(BM_BareSdlGlFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
