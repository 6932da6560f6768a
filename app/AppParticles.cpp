#include "app/AppParticles.h"

#include <cmath>
#include <memory>

#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"

namespace {

std::unique_ptr<kiln::MP_Device_WRAP> g_particleDevice;

constexpr int kSparksTag = 4;

// The pointer sparks: a copy of "emitter_sparks_02" tagged 4, in no layer.
kiln::MP_Emitter* g_sparks = nullptr;

bool createSparks() {
    kiln::MP_Manager& manager = kiln::MP_Manager::getInstance();
    if (kiln::MP_Emitter* source = manager.findEmitter("emitter_sparks_02"))
        g_sparks = manager.getEmitter(manager.duplicateEmitter(source->id, kSparksTag));
    return g_sparks != nullptr;
}

void drawSparks(int state, float x, float y, float advanceMs) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    if (!g_sparks || !renderer) return;
    g_sparks->setState(state);
    g_sparks->setScale(1.0f);
    g_sparks->setPosition(x, y, 0);
    g_sparks->setDirection(kiln::makeEmitterDirection(3));
    g_sparks->update(static_cast<double>(advanceMs));
    renderer->setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -100.0f, 100.0f,
                             1.0f);
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer->SetMatrix(2, &identity);
    kiln::Matrix4 view;
    renderer->getTransform(1, &view);
    Magic_SetViewMatrix(view.m);
    kiln::MP_Manager::getInstance().renderEmitters(kSparksTag);
}

void deleteSparks() {
    if (g_sparks) kiln::MP_Manager::getInstance().deleteEmitter(g_sparks->id);
    g_sparks = nullptr;
}

// Scene-driven emitters go to their layers, then every layer is emptied.
void clearEmitterLayers() {
    kiln::releaseVTAEmitters(kiln::kAllEmitterLayers);
    for (int layer = 0; layer < kiln::kEmitterLayerCount; ++layer) kiln::clearEmitterLayer(layer);
}

}  // namespace

void createParticleLayer() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    g_particleDevice = std::make_unique<kiln::MP_Device_WRAP>(device.getRenderer(), static_cast<int>(device.getWidth()),
                                                              static_cast<int>(device.getHeight()));
    (void)g_particleDevice->create();
    kiln::MP_Manager::getInstance().initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
}

void destroyParticleManager() {
    kiln::forgetEmitterLayers();
    g_sparks = nullptr;
    kiln::MP_Manager::getInstance().destroy();
    if (g_particleDevice) g_particleDevice->destroy();
}

void deleteParticleDevice() {
    g_particleDevice.reset();
}

// VTA emitter objects drive the particle layer's scene-driven emitters.
void driveVTAEmitter(const kiln::VTAEmitterDrive& drive) {
    const MAGIC_DIRECTION rotation{drive.rotation[0], drive.rotation[1], drive.rotation[2], drive.rotation[3]};
    kiln::updateVTAEmitter(drive.time2, drive.position.x, drive.position.y, drive.position.z, drive.sizeScale, rotation,
                           drive.objectName, drive.instance);
}

bool lookUpVTAEmitter(const std::string& objectName, kiln::VTAEmitterInfo& out) {
    const auto* emitter = dynamic_cast<kiln::VTASpecialObjectEmitter*>(kiln::findVTASpecialObject(objectName));
    if (!emitter) return false;
    out.emitterName = emitter->emitterName;
    out.layer = emitter->layer;
    out.randomizeMode = emitter->randomizeMode;
    out.direction = emitter->direction;
    out.scale = emitter->scale;
    return true;
}

void installScreenParticles() {
    kiln::setVTAEmitterDriver(driveVTAEmitter);
    kiln::setVTAEmitterLookup(lookUpVTAEmitter);
    ScreenManagerHooks& h = screenManagerHooks();
    h.createSparks = createSparks;
    h.drawSparks = drawSparks;
    h.deleteSparks = deleteSparks;
    h.clearEmitterLayers = clearEmitterLayers;
    // The tweens go with the screens that queued them; the emitters of the
    // emitter tweens go to their layers, which are then emptied; no video
    // waits for a frame any more.
    h.clearTweensAndVideos = [] {
        kiln::clearPictureTweens(kiln::kTweenBothLayers);
        kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
        kiln::flushEmitterTweens(kiln::kAllEmitterLayers);
        clearEmitterLayers();
        kiln::clearDecodingQueue();
    };
    h.countParticleFrame = [] {
        kiln::releaseStaleVTAEmitters(kiln::kAllEmitterLayers);
        kiln::advanceEmitterFrame();
    };
}
