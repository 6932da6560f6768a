#pragma once
// The rules of the temple scene's drawing that need no device: which detail
// shows when, the plaques' fade and texture names, the temple's shake, the
// sky's drift and where the lens flare's pictures go.

#include <cstdint>
#include <string>

namespace zigguratdraw {

// DrawScene's flags: bit 0 asks for the sky, bit 1 for the detail set.
constexpr uint32_t kSkyFlag = 1u;
constexpr uint32_t kDetailFlag = 2u;
constexpr uint32_t kAllFlags = 0xFFFFFFFFu;

// Seconds the temple shakes before it starts to rise.
constexpr float kRiseDelay = 1.4f;

// The stage shadow under the temple: shown with the detail set, except in the
// walls upgrade, where it hides from 1.5 s into the new walls' phase (wall
// timer 33.5) until the wall timer has run out.
bool stageShadowShown(int32_t state, float wallTimer, bool detail);

// The tornado shows during the last 20 s of every minute of the scene clock.
bool tornadoShown(float sceneClock);

// One axis of the temple's shake: `random` is reduced modulo 1024, centred
// and scaled by the rise blend `a` and by how far the rise delay has run
// down; at most 2.56 x a in size.
float shakeOffset(int random, float a, float riseDelay);

// The plaques' texture: "achievment_<index + 1>_diffuse_<4 or 1>".
std::string plaqueTextureName(int index, bool complete);

// The plaques' opacity while they fade in, from their fade f (0..1): they
// flicker, shown once f + sin(8.5 pi f^2) passes 1; 0 while hidden.
float plaqueFadeInOpacity(float fade);

// The slow pulse of the plaque in focus: 0.7 to 1.0 of the fade opacity.
float plaquePulse(float sceneClock);

// The fade-out opacity of the cocoon and ornament: sin(f pi / 2).
float plaqueFadeOutOpacity(float fade);

// The scale of the plaques' transform for the camera height offset `hc` and
// the sunk temple's offset `lowest` (the height table's level 0).
float plaqueScale(float hc, float lowest);

// The sky's turn when the camera's horizontal direction goes from (ux, uy) to
// (vx, vy): 0.1 x the angle between them when v lies clockwise of u, else
// -0.15 x that angle.
float skyDrift(float ux, float uy, float vx, float vy);

// The lens flare of a sun projected to (x, y) in device coordinates on a
// window `width` wide (its height taken at 16:9).
struct Flare {
    float sunX = 0, sunY = 0;    // the sun in window pixels
    float axisX = 0, axisY = 0;  // from the sun to the window's centre
    float alpha = 1;             // 1 while the sun is within half the width of the centre
};
Flare flareLayout(float x, float y, float width);

// Where a flare picture at fraction k of the axis goes (k = 1: the centre).
struct FlarePoint {
    float x = 0, y = 0;
};
FlarePoint flarePoint(const Flare& flare, float k);

}  // namespace zigguratdraw
