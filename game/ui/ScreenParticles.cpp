/*
 * Runs the pointer sparks and empties what the particle, tween and video layers still hold when
 * screens change. A single pointer, g_sparks, links the spark functions: creation sets it, each
 * draw needs it, and both delete and forget null it, so a later draw returns early. The clearing
 * functions go from holder to layer: queued tweens give up their emitters first, then the layers
 * that received them are emptied.
 */
#include "game/ui/ScreenParticles.h"

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr int kSparksTag = 4;
constexpr const char* kSparksEmitter = "emitter_sparks_02";

kiln::MP_Emitter* g_sparks = nullptr;

}  // namespace

bool createPointerSparks() {
    kiln::MP_Manager* manager = kiln::MP_Manager::current();
    if (!manager) return false;
    // The copy gets its own tag, which is how drawPointerSparks later picks it for rendering.
    if (kiln::MP_Emitter* source = manager->findEmitter(kSparksEmitter))
        g_sparks = manager->getEmitter(manager->duplicateEmitter(source->id, kSparksTag));
    return g_sparks != nullptr;
}

void drawPointerSparks(int state, float x, float y, float advanceMs) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    kiln::MP_Manager* manager = kiln::MP_Manager::current();
    if (!g_sparks || !renderer || !manager) return;
    g_sparks->setState(state);
    g_sparks->setScale(1.0f);
    g_sparks->setPosition(x, y, 0);
    g_sparks->setDirection(kiln::makeEmitterDirection(3));
    // State and position are set before this step, so the emitter advances with this frame's
    // values.
    g_sparks->update(static_cast<double>(advanceMs));
    renderer->setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -100.0f, 100.0f,
                             1.0f);
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer->SetMatrix(2, &identity);
    kiln::Matrix4 view;
    renderer->getTransform(1, &view);
    Magic_SetViewMatrix(view.m);
    manager->renderEmitters(kSparksTag);
}

void deletePointerSparks() {
    // Without a manager there is nothing to delete from, but the pointer is still dropped below.
    if (kiln::MP_Manager* manager = kiln::MP_Manager::current(); g_sparks && manager)
        manager->deleteEmitter(g_sparks->id);
    g_sparks = nullptr;
}

void forgetPointerSparks() {
    g_sparks = nullptr;
}

// Scene-driven emitters go to their layers, then every layer is emptied.
void clearEmitterLayers() {
    kiln::releaseVTAEmitters(kiln::kAllEmitterLayers);
    for (int layer = 0; layer < kiln::kEmitterLayerCount; ++layer) kiln::clearEmitterLayer(layer);
}

// The tweens go with the screens that queued them; the emitters of the
// emitter tweens go to their layers, which are then emptied; no video waits
// for a frame any more.
void clearTweensAndVideos() {
    kiln::clearPictureTweens(kiln::kTweenBothLayers);
    kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
    // Must run before the layers are cleared, or the emitters handed over here would stay in them.
    kiln::flushEmitterTweens(kiln::kAllEmitterLayers);
    clearEmitterLayers();
    kiln::clearDecodingQueue();
}

void countParticleFrame() {
    kiln::releaseStaleVTAEmitters(kiln::kAllEmitterLayers);
    kiln::advanceEmitterFrame();
}
