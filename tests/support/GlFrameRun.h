#pragma once
// The frame loop of the drawing tests: the device manager opens a window of
// a display mode it keeps, clears it to a chosen colour, and each frame hands
// the renderer to the test, which draws and reads the render target back.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/Renderer.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

// One 8-bit channel of an 0xAARRGGBB pixel read back from a frame (shift 16
// red, 8 green, 0 blue, 24 alpha).
inline int channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

struct GlFrameRun {
    bool started = false;  // the device manager's Init answered true
    int frames = 0;        // frames handed to the test
    std::string log;       // what the engine wrote while it ran
};

// Runs the device manager on a width x height window cleared to `clear` for
// `frameCount` frames, calling `frame` with the renderer and the frame's
// index (from 0) each time; a frame that answers false ends the run early.
inline GlFrameRun runGlFrames(int frameCount, uint32_t clear, const std::function<bool(kiln::Renderer&, int)>& frame,
                              int width = 1280, int height = 720) {
    kiln::DeviceManager& dm = kiln::DeviceManager::getInstance();
    kiln::DeviceManagerHooks hooks;
    hooks.displayModes = [width, height] { return std::vector<win32::DisplayMode>{{width, height}}; };
    dm.setHooks(hooks);
    dm.setWindowSize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    dm.registerListener(kiln::PlainListenerFn([&dm, clear] { dm.getRenderer()->setClearColor(clear); }),
                        kiln::kAppInitEvent, false);
    GlFrameRun run;
    dm.registerListener(kiln::PlainListenerFn([&] {
                            const bool more = frame(*dm.getRenderer(), run.frames);
                            if (!more || ++run.frames == frameCount) dm.quit();
                        }),
                        kiln::kFrameEvent, false);
    CapturedOutput out;
    run.started = dm.Init();
    run.log = out.text();
    return run;
}

}  // namespace testsupport
