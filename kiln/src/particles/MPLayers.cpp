/*
 * Keeps running emitters in one static Layers object with three parts: layer lists, a table of VTA
 * emitters and tween lists. VTA and tween emitters are moved and updated by their own functions,
 * then handed to a layer list through addEmitterToLayer, which lets them play out.
 * updateEmitterLayer advances the lists and deletes stopped emitters through the current manager.
 * For VTA emitters a frame runs as advanceEmitterFrame, then updateVTAEmitter for the drawn
 * objects, then releaseStaleVTAEmitters, because staleness is judged by the frame number.
 */
#include "kiln/src/particles/MPLayers.h"

#include <array>
#include <cmath>
#include <map>

#include "kiln/src/app/Math.h"

namespace kiln {

namespace {

// A VTA emitter with the frame and time of its last update. Layer, direction and scale are taken
// when the entry is made; later lookups do not change them.
struct VTAEntry {
    MP_Emitter* emitter = nullptr;
    int layer = 0;
    int frame = 0;
    float time = 0;
    int direction = 0;
    float scale = 1.0f;
};

// An emitter waiting for or following its path. startTime is measured on the clock of its tween
// layer, not from the moment of adding.
struct TweenEntry {
    MP_Emitter* emitter = nullptr;
    TweenChannel x, y, z, scale;
    bool started = false;
    float duration = 0, startTime = 0;
    MAGIC_DIRECTION direction{0, 0, 0, 1};
    std::string tag;
};

// The pointers here are not owned: the manager deletes the emitters, so an emitter must leave
// these containers no later than it is deleted.
struct Layers {
    std::array<std::vector<MP_Emitter*>, kEmitterLayerCount> lists;
    std::map<std::string, VTAEntry> vta;
    int frame = 0;
    VTAEmitterLookup lookup;
    std::array<float, kEmitterLayerCount> clocks{};
    std::array<std::vector<TweenEntry>, kEmitterLayerCount> tweens;
};

Layers& layers() {
    static Layers l;
    return l;
}

// The layers an operation covers: one, or all seven for 7; none for others.
std::pair<int, int> span(int layer) {
    if (layer == kAllEmitterLayers) return {0, kEmitterLayerCount};
    if (layer >= 0 && layer < kEmitterLayerCount) return {layer, layer + 1};
    return {0, 0};
}

// Goes by id so that the manager clears its table entry along with the object; with no current
// manager nothing happens.
void deleteThrough(MP_Emitter* emitter) {
    if (MP_Manager* m = MP_Manager::current()) m->deleteEmitter(emitter->id);
}

// lerpAt takes absolute times and quadraticBezier elapsed time. For startTime 2, duration 4 and
// clock 3, the first gets the range 2 to 6 at 3, the second gets 1 of 4.
float channelValue(const TweenChannel& c, float startTime, float duration, float clock) {
    if (c.mode == 1) return lerpAt(c.from, c.to, startTime, startTime + duration, clock);
    if (c.mode == 2) return quadraticBezier(c.from, c.to, c.end, clock - startTime, duration);
    return c.from;
}

// Quaternion product a * b. The order matters: swapping the arguments gives a different rotation.
MAGIC_DIRECTION multiply(const MAGIC_DIRECTION& a, const MAGIC_DIRECTION& b) {
    return {a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
            a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Moves matching entries to their layer lists, where state 2 lets them play out. The key is then
// free, so the same object drawn again starts a new duplicate.
void releaseVTA(int layer, bool staleOnly) {
    Layers& l = layers();
    const bool all = layer == kAllEmitterLayers;
    for (auto it = l.vta.begin(); it != l.vta.end();) {
        const VTAEntry& e = it->second;
        if ((all || e.layer == layer) && (!staleOnly || e.frame < l.frame)) {
            addEmitterToLayer(e.layer, e.emitter);
            it = l.vta.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// ---- layers --------------------------------------------------------------------------

void updateEmitterLayer(int layer, float dt) {
    const auto [from, to] = span(layer);
    for (int i = from; i < to; ++i) {
        std::vector<MP_Emitter*>& list = layers().lists[static_cast<size_t>(i)];
        for (size_t k = 0; k < list.size();) {
            MP_Emitter* e = list[k];
            if (e->state != 0) {
                // dt is in seconds and the engine counts milliseconds: 0.016 becomes 16. An
                // emitter that ends in this call stays listed with state 0 until the next call
                // removes it.
                e->update(static_cast<double>(dt) * 1000.0);
                ++k;
                continue;
            }
            // Stopped (by the engine's end or by a caller): it leaves the list and is deleted.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
            deleteThrough(e);
        }
    }
}

void clearEmitterLayer(int layer) {
    const auto [from, to] = span(layer);
    for (int i = from; i < to; ++i) {
        std::vector<MP_Emitter*> list;
        // The list is emptied before the deletions, so the layer holds no pointer to a deleted
        // emitter.
        list.swap(layers().lists[static_cast<size_t>(i)]);
        for (MP_Emitter* e : list) deleteThrough(e);
    }
}

// The layer here picks the list only; the emitter's own layer field, which rendering filters by,
// stays as it is.
MP_Emitter* addEmitterToLayer(int layer, MP_Emitter* emitter) {
    if (!emitter || layer < 0 || layer >= kEmitterLayerCount) return nullptr;
    emitter->setState(2);
    layers().lists[static_cast<size_t>(layer)].push_back(emitter);
    return emitter;
}

const std::vector<MP_Emitter*>& emitterLayer(int layer) {
    // A lasting empty list, so that the returned reference stays valid for a layer out of range.
    static const std::vector<MP_Emitter*> none;
    return layer >= 0 && layer < kEmitterLayerCount ? layers().lists[static_cast<size_t>(layer)] : none;
}

// ---- VTA emitters ----------------------------------------------------------------------

void setVTAEmitterLookup(VTAEmitterLookup lookup) {
    layers().lookup = std::move(lookup);
}

void advanceEmitterFrame() {
    ++layers().frame;
}

int emitterFrame() {
    return layers().frame;
}

void updateVTAEmitter(float time, float x, float y, float z, float size, const MAGIC_DIRECTION& rotation,
                      const std::string& objectName, const std::string& instance) {
    Layers& l = layers();
    // One emitter per object and instance: "torch" with instance "2" gives the key "torch_2",
    // which vtaEmitter also expects.
    const std::string key = objectName + "_" + instance;
    VTAEmitterInfo info;
    if (!l.lookup || !l.lookup(objectName, info) || info.emitterName.empty()) return;
    auto it = l.vta.find(key);
    if (it == l.vta.end()) {
        MP_Manager* m = MP_Manager::current();
        MP_Emitter* source = m ? m->findEmitter(info.emitterName.c_str()) : nullptr;
        if (!source) return;
        // The named emitter serves as a template and is not played itself; each key gets its own
        // duplicate.
        MP_Emitter* copy = m->getEmitter(m->duplicateEmitter(source->id, info.layer));
        if (!copy) return;
        if (info.randomizeMode > 0) Magic_SetRandomMode(copy->id, info.randomizeMode == 1);
        copy->setState(1);
        // The entry starts with the current time, so dt below is 0 on the first call. Calls at 2.0
        // and then 2.5 pass 0 and 500 milliseconds.
        it = l.vta.emplace(key, VTAEntry{copy, info.layer, l.frame, time, info.direction, info.scale}).first;
    }
    VTAEntry& e = it->second;
    const float dt = time - e.time;
    e.time = time;
    // Marks the entry as used in this frame, which keeps releaseStaleVTAEmitters from taking it.
    e.frame = l.frame;
    const MAGIC_DIRECTION q = multiply(makeEmitterDirection(e.direction), rotation);
    e.emitter->setPosition(x, y, z);
    e.emitter->setScale(e.scale * size);
    e.emitter->setDirection(q);
    e.emitter->update(static_cast<double>(dt) * 1000.0);
}

void releaseStaleVTAEmitters(int layer) {
    releaseVTA(layer, true);
}

void releaseVTAEmitters(int layer) {
    releaseVTA(layer, false);
}

size_t vtaEmitterCount() {
    return layers().vta.size();
}

MP_Emitter* vtaEmitter(const std::string& key) {
    auto it = layers().vta.find(key);
    return it == layers().vta.end() ? nullptr : it->second.emitter;
}

// ---- tweens ----------------------------------------------------------------------------

MAGIC_DIRECTION makeEmitterDirection(int kind) {
    // Quaternions about the x axis, built from half the angle: 1.57 gives about 180 degrees, 0.785
    // about 90 and -0.785 about -90. Other kinds, 0 and 2 among them, give no rotation.
    switch (kind) {
        case 1:
            return {static_cast<float>(std::sin(1.57)), 0, 0, static_cast<float>(std::cos(1.57))};
        case 3:
            return {static_cast<float>(std::sin(0.785)), 0, 0, static_cast<float>(std::cos(0.785))};
        case 4:
            return {static_cast<float>(std::sin(-0.785)), 0, 0, static_cast<float>(std::cos(-0.785))};
        default:
            return {0, 0, 0, 1};
    }
}

void addEmitterTween(int directionKind, const std::string& tag, int layer, MP_Emitter* emitter, float delay,
                     float duration, TweenChannel x, TweenChannel y, TweenChannel z, TweenChannel scale) {
    if (!emitter || layer < 0 || layer >= kEmitterLayerCount) return;
    Layers& l = layers();
    TweenEntry e;
    e.emitter = emitter;
    e.x = x;
    e.y = y;
    e.z = z;
    e.scale = scale;
    e.duration = duration;
    // With the layer clock at 3 and a delay of 2, the tween starts when the clock reaches 5.
    e.startTime = l.clocks[static_cast<size_t>(layer)] + delay;
    e.direction = makeEmitterDirection(directionKind);
    e.tag = tag;
    l.tweens[static_cast<size_t>(layer)].push_back(e);
}

void addEmitterTweenByName(int directionKind, const std::string& tag, int layer, const char* emitterName, float delay,
                           float duration, TweenChannel x, TweenChannel y, TweenChannel z, TweenChannel scale,
                           int positionMode) {
    MP_Manager* m = MP_Manager::current();
    MP_Emitter* source = m ? m->findEmitter(emitterName) : nullptr;
    if (!source || layer < 0 || layer >= kEmitterLayerCount) return;
    // This changes the source itself, and the mode stays on it after the duplicate is made.
    source->setPositionMode(positionMode);
    MP_Emitter* copy = m->getEmitter(m->duplicateEmitter(source->id, layer));
    if (!copy) return;
    // Holds until the tween first moves; from then on the scale channel sets the scale outright
    // rather than multiplying it.
    Magic_SetScale(copy->id, Magic_GetScale(source->id));
    addEmitterTween(directionKind, tag, layer, copy, delay, duration, x, y, z, scale);
}

void updateEmitterTweens(int layer, float dt) {
    Layers& l = layers();
    const auto [from, to] = span(layer);
    for (int i = from; i < to; ++i) {
        // The clock is read before dt is added, so a tween added with no delay starts in the very
        // next call.
        const float c = l.clocks[static_cast<size_t>(i)];
        std::vector<TweenEntry>& list = l.tweens[static_cast<size_t>(i)];
        for (size_t k = 0; k < list.size();) {
            TweenEntry& e = list[k];
            const float end = e.startTime + e.duration;
            // Strictly past the end, so a call exactly at the end still places the emitter. With
            // start 0, duration 1 and dt 0.5, the calls at 0, 0.5, 1 and 1.5 start, move, move and
            // hand over. A long step can skip the whole path; the emitter then goes to the layer
            // without having started here.
            if (end < c) {
                addEmitterToLayer(i, e.emitter);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            if (e.startTime <= c) {
                // The first due call only starts the emitter; it is placed and advanced from the
                // next call on.
                if (!e.started) {
                    e.emitter->setState(1);
                    e.started = true;
                } else {
                    e.emitter->setPosition(channelValue(e.x, e.startTime, e.duration, c),
                                           channelValue(e.y, e.startTime, e.duration, c),
                                           channelValue(e.z, e.startTime, e.duration, c));
                    e.emitter->setScale(channelValue(e.scale, e.startTime, e.duration, c));
                    e.emitter->setDirection(e.direction);
                    e.emitter->update(static_cast<double>(dt) * 1000.0);
                }
            }
            ++k;
        }
        l.clocks[static_cast<size_t>(i)] += dt;
    }
}

// Tweens that have not started yet are handed over too, and play out at once in the layer. The
// clock can return to 0 because no start time refers to it any more.
void flushEmitterTweens(int layer) {
    Layers& l = layers();
    const auto [from, to] = span(layer);
    for (int i = from; i < to; ++i) {
        std::vector<TweenEntry> list;
        list.swap(l.tweens[static_cast<size_t>(i)]);
        for (const TweenEntry& e : list) addEmitterToLayer(i, e.emitter);
        l.clocks[static_cast<size_t>(i)] = 0;
    }
}

void resetEmitterTweenClocks() {
    // Waiting tweens keep their startTime, so they are measured against the restarted clock.
    layers().clocks.fill(0.0f);
}

float emitterTweenClock(int layer) {
    return layer >= 0 && layer < kEmitterLayerCount ? layers().clocks[static_cast<size_t>(layer)] : 0.0f;
}

size_t emitterTweenCount(int layer) {
    return layer >= 0 && layer < kEmitterLayerCount ? layers().tweens[static_cast<size_t>(layer)].size() : 0;
}

void forgetEmitterLayers() {
    Layers& l = layers();
    // Also returns the frame counter and the tween clocks to 0. No emitter is deleted here, so
    // this belongs together with the manager's destroy.
    l = Layers();
}

}  // namespace kiln
