#pragma once
// Running particle effects: seven emitter layers (0 game, 1 behind the game,
// 2 ziggurat, 3 main menu, 4 interface, 5 pop-up, 6 other; 7 means all seven
// in order), the VTA emitter table (emitters that follow VTA special objects
// drawn each frame) and emitter tweens (emitters moved along scheduled paths).
// Emitters placed here belong to the particle manager; a layer deletes them
// through MP_Manager::deleteEmitter when they have ended. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kiln/src/particles/MP.h"

namespace kiln {

constexpr int kEmitterLayerCount = 7;
constexpr int kAllEmitterLayers = 7;

// ---- layers
void updateEmitterLayer(int layer, float dt);
void clearEmitterLayer(int layer);
// Switches the emitter to play once and appends it; null for a null emitter.
MP_Emitter* addEmitterToLayer(int layer, MP_Emitter* emitter);
// The layer's emitters in list order (tests, overlays).
const std::vector<MP_Emitter*>& emitterLayer(int layer);

// ---- VTA emitters
// What a VTA special object tells about the emitter it carries.
struct VTAEmitterInfo {
    std::string emitterName;  // empty: the object carries no emitter
    int layer = 0;
    int randomizeMode = 0;  // above 0: random mode, on when 1
    int direction = 0;      // direction kind of makeEmitterDirection
    float scale = 1.0f;
};
// Answers the special object of the resource named by the object name; false
// when there is none. Installed by the layer that owns VTA special objects;
// without one, updateVTAEmitter does nothing.
using VTAEmitterLookup = std::function<bool(const std::string& objectName, VTAEmitterInfo& out)>;
void setVTAEmitterLookup(VTAEmitterLookup lookup);

void advanceEmitterFrame();
int emitterFrame();
void updateVTAEmitter(float time, float x, float y, float z, float size, const MAGIC_DIRECTION& rotation,
                      const std::string& objectName, const std::string& instance);
// Entries of the layer (7: every layer) not used in the current frame go to their layer to finish.
void releaseStaleVTAEmitters(int layer);
// Every entry of the layer (7: every layer) goes to its layer to finish.
void releaseVTAEmitters(int layer);
size_t vtaEmitterCount();
MP_Emitter* vtaEmitter(const std::string& key);

// ---- tweens
// A channel: mode 1 linear from `from` to `to`, mode 2 a quadratic Bézier
// from `from` over `to` to `end`, any other mode stays at `from`.
struct TweenChannel {
    int mode = 0;
    float from = 0, to = 0, end = 0;
};
void addEmitterTweenByName(int directionKind, const std::string& tag, int layer, const char* emitterName, float delay,
                           float duration, TweenChannel x, TweenChannel y, TweenChannel z, TweenChannel scale,
                           int positionMode);
void addEmitterTween(int directionKind, const std::string& tag, int layer, MP_Emitter* emitter, float delay,
                     float duration, TweenChannel x, TweenChannel y, TweenChannel z, TweenChannel scale);
void updateEmitterTweens(int layer, float dt);
void flushEmitterTweens(int layer);
void resetEmitterTweenClocks();
float emitterTweenClock(int layer);
size_t emitterTweenCount(int layer);
MAGIC_DIRECTION makeEmitterDirection(int kind);

// Empties every layer, the VTA table and the tweens without touching the
// manager, and forgets the lookup (the manager's destroy frees the emitters).
void forgetEmitterLayers();

}  // namespace kiln
