#pragma once
// The material a technique turns into device state, with the drawable's
// attributes: up to twelve textures by slot, a colour and an intensity per
// slot, and a few flags of the scene files.

#include <cstdint>

namespace kiln {

class Texture;

struct Color4 {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color4&) const = default;
};

// A material colour packed with red in the low byte (0xAABBGGRR), each byte / 255.
Color4 unpackMaterialColor(uint32_t packed);

enum MaterialSlot : int {
    kSlotAmbient = 0,
    kSlotDiffuse = 1,
    kSlotColor = 2,
    kSlotSpecular = 3,
    kSlotGlossiness = 4,
    kSlotSelfIllumination = 5,
    kSlotOpacity = 6,
    kSlotFilterColor = 7,
    kSlotBump = 8,
    kSlotReflection = 9,
    kSlotRefraction = 10,
    kSlotDisplacement = 11,
    kMaterialSlots = 12
};

struct Material {
    Texture* textures[kMaterialSlots] = {};  // not owned
    Color4 colors[kMaterialSlots];
    float factors[kMaterialSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t ambientTextureLocked = 0;
    int32_t specularLevel = 0;
    uint8_t intensive = 0;
    Color4 mixColor;
    uint8_t noOpacityMap = 0;

    // No textures, white colours, factors 1, integers and flags 0, white mix colour.
    void reset();
    // The number of slots holding a texture.
    int textureCount() const;
};

}  // namespace kiln
