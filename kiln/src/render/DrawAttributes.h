#pragma once
// The per-draw description a drawable hands to the renderer with its
// material: which vertex components it carries, how it blends, its
// fixed-function material colours and its culling, alpha test, depth write
// and fog wishes.

#include <cstdint>
#include <string>

namespace kiln {

struct DrawAttribute {
    int32_t isSet = 0;
    int32_t value = 0;
    int32_t extra = 0;
    std::string name;
};

// Entries of DrawAttributes; the renderer and the techniques read the value
// word (and the extra word of kAttrSpecularPower).
enum DrawAttributeEntry : int {
    kAttrVertexColor = 0,   // non-zero: vertices carry a diffuse colour (format bit 0x040)
    kAttrPosition = 1,      // position (0x002)
    kAttrNormal = 2,        // normal (0x010)
    kAttrTexCoord1 = 3,     // a first texture-coordinate pair (0x100)
    kAttrTexCoord2 = 4,     // a second texture-coordinate pair (0x200)
    kAttrBlend = 5,         // blend mode
    kAttrLighting = 6,      // 1: lighting (fixed-function technique only)
    kAttrDiffuseColor = 7,  // diffuse material colour, 0xAABBGGRR
    kAttrUseDiffuse = 8,    // non-zero: entry 7 is used, else white
    kAttrAmbientColor = 9,
    kAttrUseAmbient = 10,
    kAttrSpecularColor = 11,
    kAttrUseSpecular = 12,
    kAttrSpecularPower = 13,  // extra word: the power, as float bits
    kAttrEmissiveColor = 14,
    kAttrUseEmissive = 15,
    kAttrUnused16 = 16,
    kAttrNoCulling = 17,   // non-zero: no culling, 0: clockwise faces culled
    kAttrAlphaRef = 18,    // non-zero: alpha test passing alpha above the value
    kAttrDepthWrite = 19,  // 1: depth write
    kAttrFog = 20,         // 1: fog
    kDrawAttributeCount = 21
};

struct DrawAttributes {
    DrawAttribute entries[kDrawAttributeCount];

    DrawAttribute& operator[](int i) { return entries[i]; }
    const DrawAttribute& operator[](int i) const { return entries[i]; }
    int32_t value(int i) const { return entries[i].value; }

    // The vertex format of a user-memory draw: the bits of entries 0 to 4
    // whose value is non-zero. Vertices hold position, normal, diffuse
    // colour, texture coordinates 1, texture coordinates 2, in that order.
    uint32_t vertexFormat() const;
    float specularPower() const;
};

}  // namespace kiln
