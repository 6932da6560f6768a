/*
 * Runs a minimal OpenGL frame around the device manager's frame listeners. onApplicationInit must
 * come first, since renderFrame draws with the context made there. A device reset only applies the
 * window mode again and keeps the context.
 */
#include "kiln/src/app/StandInRenderer.h"

#include <GL/gl.h>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"

namespace kiln {

StandInRenderer::StandInRenderer(DeviceManager& deviceManager) : deviceManager_(deviceManager) {}

StandInRenderer::~StandInRenderer() {
    win32::deleteGLContext(context_);
}

bool StandInRenderer::onApplicationInit() {
    context_ = win32::createGLContext(deviceManager_.getWindow());
    if (!context_) {
        KILN_ERROR("StandInRenderer::onApplicationInit() Can't create the OpenGL context: %s\n",
                   win32::lastError().c_str());
        return false;
    }
    win32::setSwapInterval(1);
    return true;
}

void StandInRenderer::renderFrame() {
    win32::WindowHandle window = deviceManager_.getWindow();
    // A frame whose context cannot be made current is skipped whole: no listeners run and nothing
    // is swapped.
    if (!win32::makeGLContextCurrent(window, context_)) return;
    const win32::Size size = win32::getDrawableSize(window);
    glViewport(0, 0, size.width, size.height);
    // Picks one byte of 0xAARRGGBB and scales it to 0..1; the default 0xFF000000 gives black with
    // alpha 1.
    auto channel = [this](int shift) { return static_cast<float>((clearColour_ >> shift) & 0xFF) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Listeners run after the clear, which would wipe their drawing, and before the swap that
    // shows it.
    deviceManager_.fireFrameEvent();
    win32::swapWindow(window);
}

void StandInRenderer::resetDevice() {
    deviceManager_.applyWindowMode();
}

}  // namespace kiln
