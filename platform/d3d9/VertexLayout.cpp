/*
 * Turns a packed Direct3D 9 vertex-format code into byte offsets by walking the components in
 * their fixed order and adding up their sizes: position, normal, diffuse and one two-float texture
 * set give 12 + 12 + 4 + 8 = 36 bytes.
 */
#include "platform/d3d9/VertexLayout.h"

#include "platform/d3d9/Types.h"

namespace d3d9 {

VertexLayout VertexLayout::decode(uint32_t fvf) {
    VertexLayout l;
    uint32_t offset = 0;
    switch (fvf & Fvf::PositionMask) {
        case Fvf::Xyz:
            l.valid = true;
            l.positionFloats = 3;
            break;
        case Fvf::XyzRhw:
            l.valid = true;
            l.transformed = true;
            l.positionFloats = 4;
            break;
        default:
            // Blend weights (0x006..0x00E) and XYZW are not used by the engine.
            return l;
    }
    offset = 4 * l.positionFloats;
    if (fvf & Fvf::Normal) {
        l.normalOffset = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & Fvf::PSize) {
        l.pointSizeOffset = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & Fvf::Diffuse) {
        l.diffuseOffset = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & Fvf::Specular) {
        l.specularOffset = static_cast<int>(offset);
        offset += 4;
    }
    l.texCoordSets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    // Must come before the loop, whose arrays hold eight entries; size stays 0 on this return.
    if (l.texCoordSets > kMaxTexCoordSets) {
        l.valid = false;
        return l;
    }
    for (uint32_t i = 0; i < l.texCoordSets; ++i) {
        static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
        l.texCoordOffset[i] = static_cast<int>(offset);
        // Two bits per set, from bit 16 up, pick the float count; code 0 means two floats and code
        // 3 means one.
        l.texCoordFloats[i] = kFloats[(fvf >> (16 + 2 * i)) & 3u];
        offset += 4 * l.texCoordFloats[i];
    }
    l.size = offset;
    return l;
}

}  // namespace d3d9
