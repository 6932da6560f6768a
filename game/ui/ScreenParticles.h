#pragma once
// The screen manager's steps on the particle layer: the pointer sparks, the
// emitter layers emptied when the screens change, the tweens and videos
// dropped with the screens that queued them, and the particle frame count.
// Each works on the particle manager of the moment (kiln::MP_Manager::
// current()) and does nothing while there is none. Main thread only.

// The pointer sparks: a copy of "emitter_sparks_02" tagged 4, in no emitter
// layer; false when the emitter does not exist.
bool createPointerSparks();
// State 1 play or 2 play once, position (window pixels), advance in ms; then
// the emitters tagged 4 are drawn in the window's projection. Nothing without
// the sparks or a renderer.
void drawPointerSparks(int state, float x, float y, float advanceMs);
void deletePointerSparks();
// The sparks are dropped without deleting them: their manager goes.
void forgetPointerSparks();

// Hands every scene-driven emitter over to its emitter layer and clears all
// seven layers.
void clearEmitterLayers();
// Empties the picture and scene tween queues (the emitters of the emitter
// tweens go to their layers, which are then cleared) and the list of videos
// waiting for a frame.
void clearTweensAndVideos();
// Hands over the emitters no scene updated, then counts one particle frame.
void countParticleFrame();
