#pragma once
// Particle files made in the test: one atlas of two frames and emitters a
// test shapes from a plain default.

#include <string>
#include <vector>

#include "platform/particles/MagicParticles.h"
#include "platform/particles/ParticleFile.h"

namespace particletest {

inline particles::AtlasDesc atlas(const std::string& file = "atlas.png") {
    particles::AtlasDesc a;
    a.width = 64;
    a.height = 32;
    a.file = file;
    a.frames = {{0, 0, 32, 32}, {32, 0, 32, 32}};
    return a;
}

// 10 ms cycles, 1 birth per 10 ms, particles living 25 ms, no motion.
inline particles::EmitterDesc emitter(const std::string& name, const std::string& folder = "") {
    particles::EmitterDesc e;
    e.name = name;
    e.folder = folder;
    e.duration = 100;
    e.rate = 100;
    e.lifeMin = e.lifeMax = 25;
    e.speedMin = e.speedMax = 0;
    e.sizeStart = e.sizeEnd = 10;
    e.updateStep = 10;
    return e;
}

inline std::vector<uint8_t> file(const std::vector<particles::EmitterDesc>& emitters,
                                 const std::vector<particles::AtlasDesc>& atlases = {atlas()}) {
    return particles::writeParticleFile(atlases, emitters);
}

inline HM_FILE open(const std::vector<uint8_t>& bytes) {
    return Magic_OpenFileInMemory(reinterpret_cast<const char*>(bytes.data()));
}

// Fresh engine state for each test.
struct EngineReset {
    EngineReset() { Magic_Reset(); }
    ~EngineReset() { Magic_Reset(); }
};

}  // namespace particletest
