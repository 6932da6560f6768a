#pragma once
// Fire-and-forget animations: a picture or a VTA scene queued to be drawn for
// a while, moved, scaled and (scenes) turned along scripted curves.
//
// Two families (pictures, VTA scenes), each with two layers (0 and 1) and a
// clock per layer. An update of a layer (2: both, in the order 0, 1) files
// every entry whose time has come, drops those whose time is over, and then
// advances the layer's clock; a screen that stops calling the update freezes
// its tweens. Clearing a layer drops its entries and zeroes its clock.
//
// A picture tween holds its own reference to its picture while it lives. A
// scene tween owns its scene, played on the model of a "vta" resource.
// Main thread only.

#include <cstdint>
#include <string>

namespace kiln {

class GraphicObject;

// One animated value over a tween's duration: mode 1 linear from a to b,
// mode 2 the quadratic Bézier from a through b to c, any other mode holds a.
struct TweenCurve {
    int32_t mode = 0;
    float a = 0.0f, b = 0.0f, c = 0.0f;

    // The value at clock T for a tween running from `start` for `duration`.
    float at(float T, float start, float duration) const;

    static TweenCurve constant(float v) { return TweenCurve{0, v, 0.0f, 0.0f}; }
    static TweenCurve linear(float from, float to) { return TweenCurve{1, from, to, 0.0f}; }
};

constexpr int kTweenBothLayers = 2;

// ---- Pictures.
// Queues `picture` (or, when null, the picture of the picture resource
// `pictureName`) on layer 0 or 1, starting `delay` after the layer's clock,
// for `duration`. The fifth curve is kept and not applied.
void addPictureTween(const std::string& pictureName, int layer, GraphicObject* picture, float delay, float duration,
                     const TweenCurve& x, const TweenCurve& y, const TweenCurve& z, const TweenCurve& scale,
                     const TweenCurve& fifth);
void updatePictureTweens(int layer, float dt);
// Drops the entries (their references to the pictures go with them).
void clearPictureTweens(int layer);
void resetPictureTweenClocks();
size_t pictureTweenCount(int layer);
float pictureTweenClock(int layer);

// ---- VTA scenes.
// Queues a scene of the model of the "vta" resource `vtaId`. A duration or
// life of 0 or less is the model's duration; a duration above the life sets
// both. With `ending`, the scene leaves its loop for its disappearing phase
// so that it ends with its life. Refused (false, one log line) when there is
// no such resource or the layer is not 0 or 1.
bool addVTASceneTween(const std::string& name, int layer, const std::string& vtaId, float delay, float duration,
                      float life, const TweenCurve& x, const TweenCurve& y, const TweenCurve& z,
                      const TweenCurve& scale, const TweenCurve& rotation, bool ending, uint32_t tint);
void updateVTASceneTweens(int layer, float dt);
void clearVTASceneTweens(int layer);
size_t vtaSceneTweenCount(int layer);
float vtaSceneTweenClock(int layer);

// What a scene tween was queued with (the newest entry of the layer), for
// checks: its times and the start of its ending (scene time).
struct VTASceneTweenInfo {
    float start = 0.0f, duration = 0.0f, life = 0.0f;
    bool hasEnding = false;
    float commonEnd = 0.0f, endingLength = 0.0f, endingStart = 0.0f;
};
bool lastVTASceneTween(int layer, VTASceneTweenInfo& out);

}  // namespace kiln
