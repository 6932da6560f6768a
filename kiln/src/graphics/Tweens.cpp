/*
 * Files draws of pictures and VTA scenes that move along curves until their time is over. Adding
 * appends an entry to the list of its kind and layer, with a start measured on that layer's clock.
 * An update walks the list, samples the curves at the clock, builds a matrix and enqueues the
 * picture or scene with it, erasing finished entries on the way. Lists and clocks live in two
 * function-local statics, so an entry's times have meaning only against its own layer's clock.
 */
#include "kiln/src/graphics/Tweens.h"

#include <cmath>
#include <iterator>
#include <list>
#include <memory>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/resource/PictureResource.h"

namespace kiln {

float TweenCurve::at(float T, float start, float duration) const {
    // The two modes take time differently: with start 2, duration 4 and T 3, the linear mode gets
    // the clock range 2 to 6 and the clock 3, the Bézier an elapsed 1 out of 4.
    if (mode == 1) return lerpAt(a, b, start, start + duration, T);
    if (mode == 2) return quadraticBezier(a, b, c, T - start, duration);
    return a;
}

namespace {

// What both kinds of entry have: the curves of the position and the scale,
// their duration and the layer clock at which they start.
struct TweenPath {
    TweenCurve x, y, z, scale;
    float duration = 0.0f;
    float start = 0.0f;
};

struct PictureTween : TweenPath {
    TweenCurve fifth;
    std::string pictureName;
    // The tween's own reference (released with the entry).
    GraphicObject* picture = nullptr;

    PictureTween() = default;
    // The destructor gives back one reference, so a copied entry would release the picture twice.
    PictureTween(const PictureTween&) = delete;
    PictureTween& operator=(const PictureTween&) = delete;
    ~PictureTween() {
        if (picture) picture->release();
    }
};

struct VTASceneTween : TweenPath {
    TweenCurve rotation;
    float life = 0.0f;
    std::string name;
    std::string vtaId;
    std::unique_ptr<VTAScene> scene;
    bool hasEnding = false;
    float commonEnd = 0.0f;
    float endingLength = 0.0f;
    // Scene time, counted from the entry's start, at which playback jumps to commonEnd.
    float endingStart = 0.0f;
    uint32_t tint = 0xFFFFFFFFu;
    // Window size at queuing; left at 0 without a window, and the update then uses the positions
    // unscaled.
    int32_t refWidth = 0, refHeight = 0;
};

template <typename Entry>
struct Family {
    // Indexed by layer. A linked list can drop an entry in mid-walk without moving the others,
    // which PictureTween would not allow.
    std::list<Entry> lists[2];
    float clocks[2] = {0.0f, 0.0f};
};

Family<PictureTween>& pictures() {
    static Family<PictureTween> family;
    return family;
}

Family<VTASceneTween>& scenes() {
    static Family<VTASceneTween> family;
    return family;
}

// Appends an entry to the layer's list, starting `delay` after its clock.
template <typename Entry>
Entry& appendEntry(Family<Entry>& family, int layer, float delay, float duration, const TweenCurve& x,
                   const TweenCurve& y, const TweenCurve& z, const TweenCurve& scale) {
    // The layer indexes the arrays unchecked, so callers test it with singleLayer first.
    Entry& e = family.lists[layer].emplace_back();
    e.x = x;
    e.y = y;
    e.z = z;
    e.scale = scale;
    e.duration = duration;
    // With the clock at 3 and a delay of 0.5 the entry starts at 3.5, whatever the clock does
    // later.
    e.start = family.clocks[layer] + delay;
    return e;
}

bool singleLayer(int layer) {
    return layer == 0 || layer == 1;
}

// Runs `step` for layer 0, 1, or both (2) in that order.
template <typename Step>
void forLayers(int layer, Step step) {
    // A layer other than 0, 1 or 2 matches nothing, so the call has no effect.
    for (int i = 0; i < 2; ++i)
        if (layer == i || layer == kTweenBothLayers) step(i);
}

// For each selected layer: `step` (entry, layer clock) files an entry and
// answers whether it stays; then the clock advances by dt.
template <typename Entry, typename Step>
void updateFamily(Family<Entry>& family, int layer, float dt, Step step) {
    forLayers(layer, [&](int i) {
        // The clock is read once, so the whole walk sees the same time, and an entry queued
        // without delay is first filed at exactly its start.
        const float T = family.clocks[i];
        std::list<Entry>& list = family.lists[i];
        for (auto it = list.begin(); it != list.end();) it = step(*it, T) ? std::next(it) : list.erase(it);
        // Written from the saved T: a clock changed from inside `step` would be overwritten here.
        family.clocks[i] = T + dt;
    });
}

template <typename Entry>
void clearFamily(Family<Entry>& family, int layer) {
    forLayers(layer, [&](int i) {
        family.lists[i].clear();
        // The clock goes back together with the entries, since a remaining start time would refer
        // to the old clock.
        family.clocks[i] = 0.0f;
    });
}

GraphicObject* namedPicture(const std::string& name) {
    // A missing resource and one of another type both end as null, because dynamic_cast passes
    // null through.
    const auto* resource = dynamic_cast<PictureResource*>(definedResource(name));
    return resource ? resource->picture() : nullptr;
}

// diag(scale, scale, 1, 1) × rotation about z by r × translation (x, y, z).
Matrix4 tweenMatrix(float scale, float r, float x, float y, float z) {
    // The third diagonal element stays 1, so the scale does not touch depth; z arrives only
    // through the translation.
    Matrix4 m = Matrix4::identity();
    const float c = std::cos(r), s = std::sin(r);
    m.at(0, 0) = scale * c;
    m.at(0, 1) = -scale * s;
    m.at(1, 0) = scale * s;
    m.at(1, 1) = scale * c;
    m.at(3, 0) = x;
    m.at(3, 1) = y;
    m.at(3, 2) = z;
    return m;
}

// The scene time at which an ending scene leaves its loop: at the end of the
// common-phase loop in which its planned start falls.
float endingStartFor(const VTAModel& model, float life, float endingLength) {
    // With the appearing phase ending at 1, the common phase at 3, a model duration of 4 and a
    // life of 7.5, the plan is 7.5 - 1 = 6.5. Loops of length 2 start at 1, 3 and 5, so 6.5 falls
    // in the one from 5 and the result moves to its end, 7.
    float s = model.getDuration() >= life ? model.getCommonEnd() : life - endingLength;
    const float d = model.getCommonEnd() - model.getAppearEnd();
    // A common phase without length has no loops to count and would divide by zero below.
    if (d == 0.0f) return s;
    const float n = std::floor((s - model.getAppearEnd()) / d);
    const float b = model.getAppearEnd() + n * d;
    if (b < s) s = b + d;
    return s;
}

// The entry's scene still plays the model its resource holds.
bool playsCurrentModel(const VTASceneTween& e) {
    // The model is looked up again by id and compared by address. The size test also turns away a
    // model at the same address whose object count no longer matches the scene's alpha table.
    const VTAModel* current = findVTAModel(e.vtaId);
    return current && current == e.scene->getModel() && e.scene->alphaTable().size() == current->objects().size();
}

}  // namespace

// ---- Pictures -------------------------------------------------------------------------

void addPictureTween(const std::string& pictureName, int layer, GraphicObject* picture, float delay, float duration,
                     const TweenCurve& x, const TweenCurve& y, const TweenCurve& z, const TweenCurve& scale,
                     const TweenCurve& fifth) {
    // kTweenBothLayers is refused too, as an entry belongs to one list.
    if (!singleLayer(layer)) {
        KILN_ERROR("addPictureTween() No tween layer %d for '%s'\n", layer, pictureName.c_str());
        return;
    }
    PictureTween& e = appendEntry(pictures(), layer, delay, duration, x, y, z, scale);
    e.fifth = fifth;
    e.pictureName = pictureName;
    e.picture = picture;
    // Paired with the release in the entry's destructor.
    if (picture) picture->addRef();
}

void updatePictureTweens(int layer, float dt) {
    updateFamily(pictures(), layer, dt, [](PictureTween& e, float T) {
        // The comparison is strict, so an entry is still filed when the clock stands exactly on
        // its end.
        if (T > e.start + e.duration) return false;
        if (T < e.start) return true;
        const float s = e.scale.at(T, e.start, e.duration);
        const Matrix4 m = tweenMatrix(s, 0.0f, e.x.at(T, e.start, e.duration), e.y.at(T, e.start, e.duration),
                                      e.z.at(T, e.start, e.duration));
        GraphicObject* picture = e.picture;
        if (!picture) {
            // Looked up at each update and not stored in the entry: the destructor would release a
            // reference that was not taken. When the name finds nothing, the entry stays and may
            // draw at a later update.
            picture = namedPicture(e.pictureName);
            if (picture) picture->invalidate();
        }
        if (picture) picture->enqueue(m);
        return true;
    });
}

void clearPictureTweens(int layer) {
    clearFamily(pictures(), layer);
}

void resetPictureTweenClocks() {
    // Queued entries keep their start times: one starting at 5 waits until the clock reaches 5
    // again.
    pictures().clocks[0] = pictures().clocks[1] = 0.0f;
}

size_t pictureTweenCount(int layer) {
    return singleLayer(layer) ? pictures().lists[layer].size() : 0;
}

float pictureTweenClock(int layer) {
    return singleLayer(layer) ? pictures().clocks[layer] : 0.0f;
}

// ---- VTA scenes -----------------------------------------------------------------------

bool addVTASceneTween(const std::string& name, int layer, const std::string& vtaId, float delay, float duration,
                      float life, const TweenCurve& x, const TweenCurve& y, const TweenCurve& z,
                      const TweenCurve& scale, const TweenCurve& rotation, bool ending, uint32_t tint) {
    if (!singleLayer(layer)) {
        KILN_ERROR("addVTASceneTween() No tween layer %d for '%s'\n", layer, name.c_str());
        return false;
    }
    VTAModel* model = findVTAModel(vtaId);
    if (!model) {
        KILN_ERROR("addVTASceneTween() No VTA scene '%s': the tween '%s' is not queued\n", vtaId.c_str(), name.c_str());
        return false;
    }
    const float givenDuration = duration;
    const float givenLife = life;
    if (duration <= 0.0f) duration = model->getDuration();
    if (life <= 0.0f) life = model->getDuration();
    // Compares the values as given, before the defaults: duration 3 with life 0 makes both 3, even
    // for a model lasting 5, while duration 0 with life 4 keeps the model's duration and a life of
    // 4.
    if (givenDuration > givenLife) duration = life = givenDuration;

    VTASceneTween& e = appendEntry(scenes(), layer, delay, duration, x, y, z, scale);
    e.rotation = rotation;
    e.life = life;
    e.name = name;
    e.vtaId = vtaId;
    e.scene = std::make_unique<VTAScene>(model, 0);
    e.tint = tint;
    if (const DeviceWindow* window = deviceWindow()) {
        e.refWidth = static_cast<int32_t>(window->getWidth());
        e.refHeight = static_cast<int32_t>(window->getHeight());
    }
    if (ending) {
        e.commonEnd = model->getCommonEnd();
        e.endingLength = model->getDuration() - model->getCommonEnd();
        // A life that is over by the end of the common phase leaves no room for an ending.
        e.hasEnding = e.commonEnd < life;
        if (e.hasEnding) e.endingStart = endingStartFor(*model, life, e.endingLength);
    }
    return true;
}

void updateVTASceneTweens(int layer, float dt) {
    const DeviceWindow* window = deviceWindow();
    updateFamily(scenes(), layer, dt, [window](VTASceneTween& e, float T) {
        // Life, not duration, ends a scene, so the curves can be sampled after their duration has
        // passed.
        if (T > e.start + e.life) return false;
        // A waiting entry returns before the model check, so an unloaded model is noticed only
        // when the entry's time has come.
        if (T < e.start) return true;
        // The scene plays a model its resource owns: when the resource let
        // it go, the entry goes too.
        if (!playsCurrentModel(e)) {
            KILN_ERROR("updateVTASceneTweens() The VTA scene '%s' of the tween '%s' was unloaded: the tween ends\n",
                       e.vtaId.c_str(), e.name.c_str());
            return false;
        }
        float x = e.x.at(T, e.start, e.duration);
        float y = e.y.at(T, e.start, e.duration);
        // Positions were given for the window size at queuing: keep them
        // where they were relative to the centre.
        if (window && e.refWidth > 0 && e.refHeight > 0) {
            const auto W = static_cast<float>(window->getWidth());
            const auto H = static_cast<float>(window->getHeight());
            const auto rw = static_cast<float>(e.refWidth), rh = static_cast<float>(e.refHeight);
            // Queued at x 600 in a window 800 wide and drawn in one 1600 wide: (600 - 400) * 1600
            // / 800 + 800 = 1200.
            x = (x - rw / 2.0f) * W / rw + W / 2.0f;
            y = (y - rh / 2.0f) * H / rh + H / 2.0f;
        }
        const Matrix4 m = tweenMatrix(e.scale.at(T, e.start, e.duration), e.rotation.at(T, e.start, e.duration), x, y,
                                      e.z.at(T, e.start, e.duration));
        float u = T - e.start;
        bool endingNow = false;
        if (e.hasEnding && u >= e.endingStart) {
            endingNow = true;
            // With endingStart 7 and commonEnd 3, a scene time of 7.25 becomes 3.25, a quarter
            // into the disappearing phase.
            u = u - e.endingStart + e.commonEnd;
        }
        e.scene->enqueue(m, u, u, endingNow, e.tint);
        return true;
    });
}

void clearVTASceneTweens(int layer) {
    clearFamily(scenes(), layer);
}

size_t vtaSceneTweenCount(int layer) {
    return singleLayer(layer) ? scenes().lists[layer].size() : 0;
}

float vtaSceneTweenClock(int layer) {
    return singleLayer(layer) ? scenes().clocks[layer] : 0.0f;
}

// The empty test guards back(), which needs an element; `out` is left untouched on false.
bool lastVTASceneTween(int layer, VTASceneTweenInfo& out) {
    if (!singleLayer(layer) || scenes().lists[layer].empty()) return false;
    const VTASceneTween& e = scenes().lists[layer].back();
    out = {e.start, e.duration, e.life, e.hasEnding, e.commonEnd, e.endingLength, e.endingStart};
    return true;
}

}  // namespace kiln
