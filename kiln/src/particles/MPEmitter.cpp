/*
 * Drives one emitter of the particle engine through its states: 0 stopped, 1 playing, 2 playing
 * out under the engine's interrupt. setState moves between them, update advances the engine and
 * falls back to 0 when the effect ends, and render passes the current particles to an atlas of the
 * manager. Emitters rewound to interval 1 can share an MP_Copy snapshot, which the destructor
 * gives back.
 */
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"

namespace kiln {

MP_Emitter::MP_Emitter(MP_Manager* manager, HM_EMITTER id, int32_t layer) : layer(layer), manager(manager), id(id) {}

MP_Emitter::~MP_Emitter() {
    // In copy mode the manager keeps snapshots for reuse, so an emitter leaves the count alone and
    // deletes nothing.
    if (copy && manager && !manager->copyMode()) {
        if (--copy->refCount <= 0) manager->deleteCopy(copy);
    }
    copy = nullptr;
    Magic_UnloadEmitter(id);
}

void MP_Emitter::setState(int32_t s) {
    if (s == state) return;
    if (s == 1 && Magic_IsInterrupt(id)) Magic_SetInterrupt(id, false);
    if (s == 0) {
        if (state != 2) Magic_Stop(id);
        state = 0;
        return;
    }
    if (s != 1 && s != 2) {
        state = s;
        return;
    }
    // A pending restart rewinds in the next update, so it is not rewound here as well.
    if (!restartPending && (state == 0 || !Magic_InInterval(id)) && copy)
        Magic_EmitterToInterval1(id, 1.0f, copy->file.empty() ? nullptr : copy->file.toNarrow());
    if (s == 2) Magic_SetInterrupt(id, true);
    state = s;
}

void MP_Emitter::update(double ms) {
    if (state != 1 && state != 2) return;
    if (restartPending) restart();
    // Without interpolation the engine advances by its own update time, whatever ms the caller
    // passed.
    if (!Magic_IsInterpolationMode(id)) ms = Magic_GetUpdateTime(id);
    if (Magic_Update(id, ms)) return;
    if (state != 2) Magic_Stop(id);
    state = 0;
}

void MP_Emitter::restart() {
    if (Magic_IsInterval1(id)) {
        // Copy mode looks for an existing snapshot with the same engine identifier first;
        // otherwise a new one is made and registered with the manager.
        if (!copy && manager) {
            if (manager->copyMode()) copy = manager->findCopy(Magic_GetEmitterID(id));
            if (!copy) copy = manager->createCopy(this);
        }
        Magic_EmitterToInterval1(id, 1.0f, copy && !copy->file.empty() ? copy->file.toNarrow() : nullptr);
    } else {
        Magic_Restart(id);
    }
    restartPending = false;
}

void MP_Emitter::setPosition(float x, float y, float z) {
    const MAGIC_POSITION p{x, y, z};
    Magic_SetEmitterPosition(id, &p);
}

void MP_Emitter::setScale(float scale) {
    Magic_SetScale(id, scale);
}

void MP_Emitter::setDirection(const MAGIC_DIRECTION& direction) {
    Magic_SetEmitterDirection(id, &direction);
}

void MP_Emitter::setPositionMode(int mode) {
    Magic_SetEmitterPositionMode(id, mode);
}

int MP_Emitter::render() {
    if (state == 0 || !Magic_InInterval(id)) return 0;
    MAGIC_RENDERING list{};
    Magic_CreateFirstRenderedParticlesList(id, &list);
    if (list.count == 0) return 0;
    MP_Atlas* atlas = manager ? manager->atlas(list.texture_id) : nullptr;
    // Nothing is drawn from an atlas without a picture.
    if (!atlas || !atlas->hasTexture()) {
        Magic_CreateNextRenderedParticlesList(&list);
        return 0;
    }
    atlas->beginAtlas(this);
    int total = 0;
    MAGIC_PARTICLE_VERTEXES particle;
    // Each list becomes one batch with its own intense setting; an empty list ends the walk.
    while (list.count != 0) {
        atlas->beginBatch();
        atlas->setIntense(list.intense);
        for (int i = 0; i < list.count; ++i) {
            Magic_GetNextParticleVertexes(&particle);
            atlas->addParticle(particle);
        }
        atlas->flushBatch();
        total += list.count;
        Magic_CreateNextRenderedParticlesList(&list);
    }
    atlas->endAtlas(this);
    return total;
}

}  // namespace kiln
