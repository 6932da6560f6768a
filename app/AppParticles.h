#pragma once
// The particle layer's steps of the start and the shutdown, the preset step
// of the loading screen, and the pointer sparks drawn until the screen
// manager draws them itself.

// The particle device over the device manager's renderer, the particle
// manager's settings, then the preset step (the loading screen's, run here
// until the loading screen exists).
void createParticleLayer();
// "particles/default.ptc" when the feature "CS_HIGTH_PARTICLE_GAME_PLAY" is
// on, else "particles/default_low.ptc": every emitter is loaded, its atlases
// made, the file closed and every emitter stopped (they serve as sources).
void loadParticlePresets();
// Empties the layers and the manager and frees the device's buffers (before
// the renderer goes).
void destroyParticleManager();
void deleteParticleDevice();

// Pointer sparks while no screen manager draws them: installed into the
// frame listener's screen hooks when those are empty. The sparks emitter is a
// copy of "emitter_sparks_02" tagged 4, moved to the pointer, playing while
// the pointer moved in the last 0.1 s and finishing its cycle otherwise.
void installPointerSparks();
