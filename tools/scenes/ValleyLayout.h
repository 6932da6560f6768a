#pragma once
// The temple's valley as the landscape tool lays it out (world units, z up,
// the temple on the origin with its stair towards +y), shared with the tools
// that place the temple's crystals, plaques and effects in it.

#include <type_traits>

namespace valley {

template <class T>
struct Vec3 {
    T x = 0, y = 0, z = 0;
};

template <class T>
constexpr Vec3<T> operator+(Vec3<T> a, Vec3<T> b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class T>
constexpr Vec3<T> operator-(Vec3<T> a, Vec3<T> b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class T>
constexpr Vec3<T> operator*(Vec3<T> a, std::type_identity_t<T> k) {
    return {a.x * k, a.y * k, a.z * k};
}

constexpr double kGround = -170;              // the valley floor round the temple
constexpr double kWaterLevel = kGround - 30;  // the lake
constexpr double kLakeX = -1500, kLakeY = -2300, kLakeRadius = 1100;

// The temple: 14 terraces over 720 units, the top one 110 units from the
// centre to its edge, each lower one half a terrace height wider.
constexpr int kTerraces = 14;
constexpr double kTerraceHeight = 720.0 / kTerraces;
constexpr double kTopHalf = 110;

constexpr double terraceHalf(int i) {
    return kTopHalf + 0.5 * kTerraceHeight * (kTerraces - i);
}

}  // namespace valley
