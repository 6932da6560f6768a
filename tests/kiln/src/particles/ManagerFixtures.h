#pragma once
// Particle managers as the game's tests set them up: the engine's usual
// sizes with the emitters of a particle file loaded and stopped, either one
// emitter made in the test or the shipped file of the working folder.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "tests/platform/particles/ParticleFixtures.h"

namespace particletest {

// Initialises `manager` and loads the emitters of the particle file `bytes`,
// stopped. `textures` (needs a device) also makes the atlases' textures and
// closes the files.
inline void loadStopped(kiln::MP_Manager& manager, const char* bytes, bool textures) {
    manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
    static_cast<void>(manager.loadEmittersFromMemory(bytes, 0));
    if (textures) {
        manager.refreshAtlases();
        manager.closeFiles();
    }
    manager.stopAll();
}

// The bytes of "particles/default.ptc" in the working folder; empty when it
// cannot be read.
inline std::vector<char> shippedParticleFile() {
    std::ifstream in("particles/default.ptc", std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A manager holding one emitter `name` (of the test's default shape) for the
// length of a test.
struct OneEmitterManager {
    EngineReset reset;
    kiln::MP_Manager manager;
    std::vector<uint8_t> bytes;
    explicit OneEmitterManager(const char* name) : bytes(file({emitter(name)})) {
        loadStopped(manager, reinterpret_cast<const char*>(bytes.data()), false);
    }
    ~OneEmitterManager() {
        kiln::forgetEmitterLayers();
        manager.destroy();
    }
};

}  // namespace particletest
