#pragma once
// The particle layer's steps of the start and the shutdown, and the pointer
// sparks drawn until the screen manager draws them itself.

// The particle device over the device manager's renderer and the particle
// manager's settings (the presets are loaded by the first loading screen).
void createParticleLayer();
// Empties the layers and the manager and frees the device's buffers (before
// the renderer goes).
void destroyParticleManager();
void deleteParticleDevice();

// The screen manager's particle steps on the particle layer: the pointer
// sparks (a copy of "emitter_sparks_02" tagged 4, in no emitter layer), the
// emitter layers cleared on pushes, pops and reloads, and the frame count;
// and the VTA emitter objects' driver and look-up.
void installScreenParticles();
