#pragma once
// A named set of lights. Iteration is by name, byte-wise ascending: the
// renderer puts the lights on the device in that order, as lights 0, 1, 2...

#include <map>
#include <string>

#include "kiln/src/render/Material.h"
#include "kiln/src/render/Matrix4.h"
#include "platform/d3d9/Types.h"

namespace kiln {

struct Light {
    bool enabled = false;  // a disabled light is switched off on the device
    int32_t kind = 0;      // 0 point, 2 spot, any other value directional
    Vector3 position;
    Vector3 direction;
    Color4 diffuse{0, 0, 0, 0};
    Color4 ambient{0, 0, 0, 0};
    Color4 specular{0, 0, 0, 0};
    float range = 0;
    float phi = 0;    // outer cone angle of a spot light
    float theta = 0;  // inner cone angle
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
};

// The device's light record for a light.
d3d9::Light toDeviceLight(const Light& light);

class Lights : public std::map<std::string, Light> {
public:
    // As many lights as the device can show at once.
    static constexpr size_t kMaxLights = 8;

    Lights() = default;
    virtual ~Lights() = default;

    // Copies the light in under the name. A name already present keeps its
    // old light; a set that holds kMaxLights lights logs an error and
    // refuses the new one.
    virtual void AddLight(const std::string& name, const Light& light);
    // The light of that name, or null for a name never added.
    virtual const Light* getLight(const std::string& name) const;
};

}  // namespace kiln
