/*
 * Keeps the technique stack and the pointer to the current renderer, and sends device-layer
 * messages to the engine log. Draws use the top of the stack, so a push should be matched by a
 * pop. Constructing a renderer does not make it current; setCurrentRenderer does that.
 */
#include "kiln/src/render/Renderer.h"

#include "kiln/src/app/Log.h"

namespace kiln {

namespace {

Renderer* g_current = nullptr;

// What the device layer cannot say in a result code goes to the engine's log.
void deviceLogLine(bool isError, const char* line) {
    if (isError) {
        Log::getInstance().writeError(line);
    } else {
        Log::getInstance().writeWarning(line);
    }
}

}  // namespace

Renderer::Renderer(DeviceWindow* window, int32_t renderKind) : renderKind_(renderKind), window_(window) {
    d3d9::setLogHandler(&deviceLogLine);
}

Renderer::~Renderer() {
    // Clears the pointer only if it is this renderer, so destroying another one leaves the current
    // one installed.
    if (g_current == this) g_current = nullptr;
}

void Renderer::setMaterialColor(uint32_t color) {
    setMaterialColors(color, color, color, color, 0.0f);
}

void Renderer::setTechnique(RenderTechnique* technique) {
    // Only the pointers are dropped; the techniques themselves are not deleted.
    techniques_.clear();
    techniques_.push_back(technique);
}

void Renderer::pushTechnique(RenderTechnique* technique) {
    techniques_.push_back(technique);
}

void Renderer::popTechnique() {
    if (!techniques_.empty()) techniques_.pop_back();
}

Renderer* currentRenderer() {
    return g_current;
}
void setCurrentRenderer(Renderer* renderer) {
    g_current = renderer;
}

}  // namespace kiln
