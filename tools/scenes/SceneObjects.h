#pragma once
// Objects of the scenes the tools build, and the keys they set on them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/scenes/VtaWriter.h"

namespace vtabuild {

// A point of a tool's model, from three coordinates or from any point type
// with x, y and z.
struct ModelPoint {
    double x, y, z;
    ModelPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
    template <typename Point>
    ModelPoint(const Point& p) : x(p.x), y(p.y), z(p.z) {}  // NOLINT(google-explicit-constructor)
};

// A new two-sided object of the full layout showing `texture` (slots 1 and
// 6), drawn added to what lies behind it when `additive`. The reference
// stays valid while more objects are added.
inline ObjectDescription& addObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                                    bool additive) {
    ObjectDescription& o = scene.objects.emplace_back();
    o.name = name;
    o.twoSided = 1;
    if (additive) o.properties.push_back("intensive = true");
    for (int slot : {1, 6}) o.slots[slot] = {texture, true, false, 1.0f};
    return o;
}

// The object's pivot: one key at time 0 on each of channels 0-2.
inline void setPivot(ObjectDescription& o, ModelPoint p) {
    o.channels[0] = {{0.0f, static_cast<float>(p.x)}};
    o.channels[1] = {{0.0f, static_cast<float>(p.y)}};
    o.channels[2] = {{0.0f, static_cast<float>(p.z)}};
}

// A small deterministic generator, so every build writes the same scenes:
// numbers in [0, 1) from the seed.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

// The object's opacity keys, (time, opacity) each.
inline void setOpacity(ObjectDescription& o, const std::vector<std::pair<float, float>>& keys) {
    o.channels[3].clear();
    for (const auto& [t, v] : keys) o.channels[3].push_back({t, v});
}

}  // namespace vtabuild
