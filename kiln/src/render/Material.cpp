/*
 * Turns packed 32-bit colours into floats, and gives a material its default state and a count of
 * its filled texture slots.
 */
#include "kiln/src/render/Material.h"

namespace kiln {

Color4 unpackMaterialColor(uint32_t packed) {
    // A byte of 0x80 becomes 128 / 255, about 0.502.
    constexpr float k = 1.0f / 255.0f;
    return Color4{static_cast<float>(packed & 0xFF) * k, static_cast<float>((packed >> 8) & 0xFF) * k,
                  static_cast<float>((packed >> 16) & 0xFF) * k, static_cast<float>(packed >> 24) * k};
}

void Material::reset() {
    *this = Material{};
}

int Material::textureCount() const {
    int n = 0;
    for (const Texture* t : textures) n += t ? 1 : 0;
    return n;
}

}  // namespace kiln
