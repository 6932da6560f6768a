#pragma once
// The quest map's island as the scene tool lays it out (scene units, z up,
// sea level 0, north +y): the camera's standpoint, the temples' sites, the
// caps of each temple's path and the ground's height. The map draws every
// island scene with the identity matrix, so these are the scenes' own units.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/art/artkit/ArtKit.h"

namespace questisland {

struct Point {
    double x = 0, y = 0;
};

// The map camera looks from here at (0, -17, 0), up +y, 27.5 degrees high.
constexpr double kCameraX = 0, kCameraY = -66, kCameraZ = 77;

// The island: an ellipse round its centre, its shore wandering by noise.
constexpr Point kCentre{0, -16.5};
constexpr double kRadiusX = 29, kRadiusY = 19;

// The temple in the middle and the five of the paths (alpha .. echo).
constexpr Point kZiggurat{0, -15};
constexpr std::array<Point, 5> kTemples = {{{-14.5, -10}, {-5.5, -1.5}, {13, -9.5}, {14, -23.5}, {-11.5, -25}}};

// The caps of each path's steps 1..5, from the shore to the temple: alpha,
// charlie and delta start at the shore; bravo leaves alpha's path after its
// step 2, echo leaves delta's after its step 1.
constexpr int kSteps = 5;
constexpr std::array<std::array<Point, kSteps>, 5> kCaps = {{
    {{{-27.5, -19}, {-24.5, -16.5}, {-21.5, -15.5}, {-19, -14}, {-17, -12}}},
    {{{-25.5, -11.5}, {-24, -7.5}, {-20.5, -4}, {-15.5, -2}, {-10.5, -1}}},
    {{{23.5, -1}, {21, -4}, {19.5, -7}, {18.5, -10.5}, {16, -12.5}}},
    {{{4, -33}, {8, -32.5}, {12, -31.5}, {15.5, -30}, {17, -26.5}}},
    {{{0, -32}, {-4, -31.5}, {-8, -31}, {-11.5, -30}, {-13.5, -27.5}}},
}};

// The mountain north of the middle, where the waterfalls start.
constexpr Point kMountain{3, -3};

inline double hillNoise(double x, double y) {
    return artkit::valueNoise(x / 9, y / 9) * 0.6 + artkit::valueNoise(x / 3.5 + 11, y / 3.5) * 0.4;
}

// 0 in the middle, 1 on the shore, more out at sea.
inline double shoreDistance(double x, double y) {
    const double e = std::hypot((x - kCentre.x) / kRadiusX, (y - kCentre.y) / kRadiusY);
    return e + 0.16 * (artkit::valueNoise(x / 6 + 3, y / 6) - 0.5) + 0.05 * (artkit::valueNoise(x / 2, y / 2) - 0.5);
}

inline double bump(double x, double y, Point at, double radius) {
    return std::exp(-((x - at.x) * (x - at.x) + (y - at.y) * (y - at.y)) / (radius * radius));
}

// Height of the ground (negative under the sea): a shore rising from the
// sea, hills, the temple's mound and the mountain.
inline double groundHeight(double x, double y) {
    const double e = shoreDistance(x, y);
    const double shore = e < 1 ? 2.0 * (1 - e) : -std::min(2.5, 8 * (e - 1));
    const double inland = artkit::smooth(1.0, 0.8, e);
    const double hills = 1.6 * hillNoise(x, y) + 1.8 * bump(x, y, kZiggurat, 5);
    const double mountain = 6.5 * bump(x, y, kMountain, 5) + 2.5 * bump(x, y, {kMountain.x - 7, kMountain.y + 1}, 3.5);
    return shore + inland * (hills + mountain);
}

}  // namespace questisland
