#pragma once
// Where the story map draws its totems' scenes and how the crystal of an
// unlock sequence flies from its totem into its slot of the central device.
// Positions are reference pixels of the 1920 x 1080 layout: an x is placed
// at floor(x W / 1920), a y about the window centre at
// floor(W (y - 540) / 1920) + floor(H / 2).

#include <array>

#include "game/screens/story/StoryMapRules.h"
#include "kiln/src/render/Matrix4.h"

namespace storymap {

// Per colour, dialog index order.
struct CrystalPath {
    float x1, y1, z1;  // at the totem
    float x2, y2, z2;  // at the slot of the central device
};
extern const std::array<CrystalPath, kColourCount> kCrystalPaths;

struct TotemPlacement {
    float effectX, effectY;
    float doorX, doorY, doorScale;
    float videoX, videoY;
    float breakX, breakY;
    float slotOffsetCrystal, slotOffsetAfter;
};
extern const std::array<TotemPlacement, kColourCount> kPlacements;

// A reference position in window pixels.
float placeX(float x, float windowWidth);
float placeY(float y, float windowWidth, float windowHeight);

// The crystal at progress p (0 at the totem, 1 in its slot) of its flight:
// the straight line between the placed ends, lifted by an arc that rises
// to H = floor(400 W / 1920) at p = 0.65 and falls back to 0 at p = 1; the
// crystal grows from 0.25 to 0.35.
struct CrystalFlight {
    float x, y, z, scale;
};
float crystalArc(float p, float windowWidth);
CrystalFlight crystalFlight(int colour, float p, float windowWidth, float windowHeight);

// The scenes stand up in the map: a turn of 90 degrees about X with a
// uniform scale of 4, then (row vectors) the scale (sx, sy, sz) and the
// translation (tx, ty, tz).
kiln::Matrix4 sceneMatrix(float sx, float sy, float sz, float tx, float ty, float tz);

// The uniform scale of the ambient scenes by the window's shape: 0.76 for
// 4:3, 0.71 for 5:4, 0.9 for 16:10, else 1.
float ambientScale(bool aspect4x3, bool aspect5x4, bool aspect16x10);

}  // namespace storymap
