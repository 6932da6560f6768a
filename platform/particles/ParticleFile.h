#pragma once
// Writes particle files in the engine's format (see MagicParticles.h): the
// build-time tool, the tests, the fuzz corpus and the benchmark make their
// files through here.

#include <cstdint>
#include <string>
#include <vector>

namespace particles {

struct AtlasFrame {
    uint16_t x = 0, y = 0, w = 0, h = 0;
};

struct AtlasDesc {
    uint16_t width = 0, height = 0;
    std::string file;  // relative to "particles/"
    std::vector<AtlasFrame> frames;
};

struct EmitterDesc {
    std::string name, folder;
    float duration = 1000, interval1 = 0, rate = 10;
    float lifeMin = 500, lifeMax = 1000, speedMin = 50, speedMax = 100;
    float dirX = 0, dirY = -1, dirZ = 0, spread = 30;
    float gravX = 0, gravY = 0, gravZ = 0;
    float areaX = 0, areaY = 0;
    float sizeStart = 16, sizeEnd = 8, sizeJitter = 0;
    uint32_t colourStart = 0xFFFFFFFF, colourEnd = 0x00FFFFFF;
    float spin = 0, updateStep = 16.6667f;
    uint16_t atlas = 0, frame = 0;
    bool intense = false, loops = true, interpolation = true, positionMode = false, directionMode = false;
};

// The whole file, its header's length filled in.
std::vector<uint8_t> writeParticleFile(const std::vector<AtlasDesc>& atlases, const std::vector<EmitterDesc>& emitters);

}  // namespace particles
