#pragma once
// Where each component of a flexible-vertex-format vertex lies.

#include <cstdint>

namespace d3d9 {

struct VertexLayout {
    static constexpr int kMaxTexCoordSets = 8;

    bool valid = false;        // a position kind this layer knows (Xyz or XyzRhw)
    bool transformed = false;  // XyzRhw: x, y in window pixels, z, 1/w
    uint32_t positionFloats = 0;
    int normalOffset = -1;  // byte offsets, -1 when absent
    int pointSizeOffset = -1;
    int diffuseOffset = -1;
    int specularOffset = -1;
    uint32_t texCoordSets = 0;
    int texCoordOffset[kMaxTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t texCoordFloats[kMaxTexCoordSets] = {};
    uint32_t size = 0;  // bytes of one vertex

    static VertexLayout decode(uint32_t fvf);
};

}  // namespace d3d9
