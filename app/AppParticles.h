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

// The screen manager's particle steps on the particle layer: the pointer
// sparks (a copy of "emitter_sparks_02" tagged 4, in no emitter layer), the
// emitter layers cleared on pushes, pops and reloads, and the frame count;
// and the VTA emitter objects' driver and look-up.
void installScreenParticles();
