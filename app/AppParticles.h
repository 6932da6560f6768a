#pragma once
// The particle layer's steps of the start and the shutdown. The screen
// manager's own particle steps (the pointer sparks, the emitter layers
// cleared with the screens) live with it in game/ui/ScreenParticles.h.

// The particle device over the device manager's renderer and the particle
// manager's settings (the presets are loaded by the first loading screen).
void createParticleLayer();
// Empties the layers and the manager and frees the device's buffers (before
// the renderer goes).
void destroyParticleManager();
void deleteParticleDevice();

// The VTA emitter objects' driver and look-up: the scene-driven emitters of
// the graphics layer run on the particle layer above it.
void installVTAEmitters();
