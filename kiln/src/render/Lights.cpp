/*
 * Stores lights by name up to a fixed limit and translates a light into the record Direct3D 9
 * takes. Nothing here touches the device; callers pass the record on themselves.
 */
#include "kiln/src/render/Lights.h"

#include "kiln/src/app/Log.h"

namespace kiln {

namespace {
d3d9::ColorValue toDevice(const Color4& c) {
    return d3d9::ColorValue{c.r, c.g, c.b, c.a};
}
d3d9::Vector toDevice(const Vector3& v) {
    return d3d9::Vector{v.x, v.y, v.z};
}
}  // namespace

// The enabled flag has no place in the record, so the caller must switch the light on or off
// separately.
d3d9::Light toDeviceLight(const Light& light) {
    d3d9::Light l;
    switch (light.kind) {
        case 0:
            l.type = d3d9::LightType::Point;
            break;
        case 2:
            l.type = d3d9::LightType::Spot;
            break;
        default:
            l.type = d3d9::LightType::Directional;
            break;
    }
    l.diffuse = toDevice(light.diffuse);
    l.specular = toDevice(light.specular);
    l.ambient = toDevice(light.ambient);
    l.position = toDevice(light.position);
    l.direction = toDevice(light.direction);
    l.range = light.range;
    l.falloff = light.falloff;
    l.attenuation0 = light.attenuation0;
    l.attenuation1 = light.attenuation1;
    l.attenuation2 = light.attenuation2;
    l.theta = light.theta;
    l.phi = light.phi;
    return l;
}

void Lights::AddLight(const std::string& name, const Light& light) {
    // Checked before the name is looked up, so a full set also logs and returns for a name it
    // already holds.
    if (size() >= kMaxLights) {
        KILN_ERROR("LightsManager::AddLight() Max lights limit reached. New light ignored\n");
        return;
    }
    emplace(name, light);
}

const Light* Lights::getLight(const std::string& name) const {
    auto it = find(name);
    // Points into the map: adding other lights leaves it valid, erasing this entry does not.
    return it == end() ? nullptr : &it->second;
}

}  // namespace kiln
