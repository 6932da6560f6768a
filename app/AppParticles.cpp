#include "app/AppParticles.h"

#include <cmath>
#include <memory>

#include "app/AppListeners.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ContentManager.h"

namespace {

std::unique_ptr<kiln::MP_Device_WRAP> g_particleDevice;

struct PointerSparks {
    kiln::MP_Emitter* emitter = nullptr;
    float x = 0, y = 0, idle = 0, lastFrameTime = 0;
};
PointerSparks g_sparks;

constexpr int kSparksTag = 4;

void drawPointerSparks() {
    if (CPlayerProfile::getInstance().systemCursor) return;
    kiln::MP_Manager& manager = kiln::MP_Manager::getInstance();
    if (!g_sparks.emitter) {
        if (kiln::MP_Emitter* source = manager.findEmitter("emitter_sparks_02"))
            g_sparks.emitter = manager.getEmitter(manager.duplicateEmitter(source->id, kSparksTag));
        return;
    }
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    if (!renderer) return;
    const int w = static_cast<int>(device.getWidth()), h = static_cast<int>(device.getHeight());
    kiln::MP_Emitter* e = g_sparks.emitter;
    e->setState(g_sparks.idle > 0.1f ? 2 : 1);
    g_sparks.idle += g_sparks.lastFrameTime;
    e->setScale(1.0f);
    const float d = w > 0 ? std::floor(45.0f * static_cast<float>(w) / 1920.0f) * 1920.0f / static_cast<float>(w) : 0;
    e->setPosition(g_sparks.x + d, g_sparks.y + d, 0);
    e->setDirection(kiln::makeEmitterDirection(3));
    e->update(static_cast<double>(g_sparks.lastFrameTime) * 1000.0);
    renderer->setOrthoScaled(w, h, -100.0f, 100.0f, 1.0f);
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer->SetMatrix(2, &identity);
    kiln::Matrix4 view;
    renderer->getTransform(1, &view);
    Magic_SetViewMatrix(view.m);
    manager.renderEmitters(kSparksTag);
}

}  // namespace

void loadParticlePresets() {
    const bool high = kiln::FeatureTable::getInstance().isFeatureEnabled("CS_HIGTH_PARTICLE_GAME_PLAY");
    std::unique_ptr<kiln::ResourceData> data =
        kiln::ContentManager::getInstance().openResource(high ? "particles/default.ptc" : "particles/default_low.ptc");
    kiln::MP_Manager& manager = kiln::MP_Manager::getInstance();
    const auto* bytes = data ? reinterpret_cast<const char*>(data->data()) : nullptr;
    // Our engine takes the length from the file's header: a file shorter
    // than that is not handed over.
    if (bytes && !Magic_IsFileImageWithin(bytes, static_cast<size_t>(data->size()))) {
        KILN_WARNING("loadParticlePresets() The particle file '%s' is cut short: no emitter is loaded\n",
                     data->name().c_str());
        bytes = nullptr;
    }
    if (bytes) manager.loadEmittersFromMemory(bytes, 0);
    manager.refreshAtlases();
    manager.closeFiles();
    manager.stopAll();
}

void createParticleLayer() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    g_particleDevice = std::make_unique<kiln::MP_Device_WRAP>(device.getRenderer(), static_cast<int>(device.getWidth()),
                                                              static_cast<int>(device.getHeight()));
    (void)g_particleDevice->create();
    kiln::MP_Manager::getInstance().initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
    loadParticlePresets();
}

void destroyParticleManager() {
    kiln::forgetEmitterLayers();
    g_sparks = PointerSparks();
    kiln::MP_Manager::getInstance().destroy();
    if (g_particleDevice) g_particleDevice->destroy();
}

void deleteParticleDevice() {
    g_particleDevice.reset();
}

void installPointerSparks() {
    AppHooks& h = appHooks();
    if (h.drawScreens || h.updateScreens || h.setPointerPosition) return;
    h.setPointerPosition = [](float x, float y) {
        g_sparks.x = x;
        g_sparks.y = y;
        g_sparks.idle = 0;
    };
    h.updateScreens = [](float dt) { g_sparks.lastFrameTime = dt; };
    h.drawScreens = [] {
        drawPointerSparks();
        kiln::releaseStaleVTAEmitters(kiln::kAllEmitterLayers);
        kiln::advanceEmitterFrame();
    };
}
