/*
 * Owns the particle device and ties the particle layer to the start, the shutdown and the scene
 * emitters. The device is made over the current renderer, so the renderer must exist first.
 * Shutdown takes two steps: one empties the layers and destroys the device's contents, the other
 * frees the wrapper object. Scene emitters reach the layer through two installed callbacks, one
 * that drives an emitter and one that reads its settings.
 */
#include "app/AppParticles.h"

#include <memory>

#include "game/ui/ScreenParticles.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/particles/MPLayers.h"

namespace {

// Null before creation and after deletion.
std::unique_ptr<kiln::MP_Device_WRAP> g_particleDevice;

}  // namespace

void createParticleLayer() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    g_particleDevice = std::make_unique<kiln::MP_Device_WRAP>(device.getRenderer(), static_cast<int>(device.getWidth()),
                                                              static_cast<int>(device.getHeight()));
    (void)g_particleDevice->create();
    kiln::MP_Manager::getInstance().initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
}

void destroyParticleManager() {
    // Layers and pointer sparks are forgotten while the manager still exists, and the device goes
    // last.
    kiln::forgetEmitterLayers();
    forgetPointerSparks();
    kiln::MP_Manager::getInstance().destroy();
    if (g_particleDevice) g_particleDevice->destroy();
}

void deleteParticleDevice() {
    // Does nothing when no device was made.
    g_particleDevice.reset();
}

// VTA emitter objects drive the particle layer's scene-driven emitters.
void driveVTAEmitter(const kiln::VTAEmitterDrive& drive) {
    const MAGIC_DIRECTION rotation{drive.rotation[0], drive.rotation[1], drive.rotation[2], drive.rotation[3]};
    kiln::updateVTAEmitter(drive.time2, drive.position.x, drive.position.y, drive.position.z, drive.sizeScale, rotation,
                           drive.objectName, drive.instance);
}

bool lookUpVTAEmitter(const std::string& objectName, kiln::VTAEmitterInfo& out) {
    // The cast gives null both for an unknown name and for an object of another kind; either way
    // the result is false and out stays untouched.
    const auto* emitter = dynamic_cast<kiln::VTASpecialObjectEmitter*>(kiln::findVTASpecialObject(objectName));
    if (!emitter) return false;
    out.emitterName = emitter->emitterName;
    out.layer = emitter->layer;
    out.randomizeMode = emitter->randomizeMode;
    out.direction = emitter->direction;
    out.scale = emitter->scale;
    return true;
}

void installVTAEmitters() {
    kiln::setVTAEmitterDriver(driveVTAEmitter);
    kiln::setVTAEmitterLookup(lookUpVTAEmitter);
}
