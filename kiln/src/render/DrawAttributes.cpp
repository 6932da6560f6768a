/*
 * Packs the first five draw entries into a vertex format mask and reads the specular power back
 * from the integer holding its bits.
 */
#include "kiln/src/render/DrawAttributes.h"

#include <bit>

namespace kiln {

uint32_t DrawAttributes::vertexFormat() const {
    // Ordered by entry number; position and normal alone give 0x002 | 0x010 = 0x012.
    static constexpr uint32_t kBits[5] = {0x040, 0x002, 0x010, 0x100, 0x200};
    uint32_t format = 0;
    for (int i = 0; i < 5; ++i) {
        if (entries[i].value != 0) format |= kBits[i];
    }
    return format;
}

float DrawAttributes::specularPower() const {
    return std::bit_cast<float>(entries[kAttrSpecularPower].extra);
}

}  // namespace kiln
