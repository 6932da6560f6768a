#pragma once
// The quest map's drawing choices that need no device: the temples' looks,
// the amulet slot's picture, the medallions' frame pictures and their flight
// into the slot, and the placements of the marks, the foliage and the
// achievements frame by window shape.

#include <cstdint>
#include <string>

#include "kiln/src/render/Matrix4.h"

struct QuestMapMark;

namespace questdraw {

// --- Temples -----------------------------------------------------------------

// Where the medallions lie (temple indexes, 6 for none).
struct Medallions {
    int goodTemple = 6;
    int evilTemple = 6;
};
bool holdsMedallion(int temple, const Medallions& medallions);

// How the island shows a temple: intact (at the scene clock), collapsed (its
// last frame), or left to its own reveal, which draws the collapse.
enum class TempleLook { kIntact, kCollapsed, kCollapsing };
TempleLook templeLook(int temple, uint32_t completedSet, const Medallions& medallions, int revealTemple);

// --- Amulet slot -------------------------------------------------------------

struct AmuletState {
    Medallions medallions;
    int revealTemple = 6;
    bool goodDiscovered = false;
    bool evilDiscovered = false;
    bool completing = false;
};
// The reveal that plays is a medallion's, flying into the slot.
bool medallionRevealRuns(const AmuletState& state);
// The slot's picture: during a medallion's reveal what was found before it,
// else what is found (the completion animation while the amulet completes).
enum class SlotPicture { kEmpty, kOnlyGreen, kOnlyRed, kBoth, kCompletion };
SlotPicture slotPicture(const AmuletState& state);

// --- Medallion frames ----------------------------------------------------------

// A picture of an atlas by name.
struct FramePicture {
    const char* atlas;
    std::string name;
};
constexpr int kLastFrame = 60;
// The medallion rising from its temple, by the spawn clock (held at 1).
FramePicture spawnFrame(bool good, float spawnClock);
// The medallion flying, by the flight clock (held at 1).
FramePicture flightFrame(bool good, float flightClock);
// The completing amulet, by the amulet clock; its 61 frames over three atlases.
FramePicture completionFrame(float amuletClock);

// --- Flight ------------------------------------------------------------------

struct Point {
    float x = 0, y = 0;
};
// From the projected spawn point, truncated to 16-bit unsigned.
Point flightStart(int spawnX, int spawnY);
// Beside the slot's translation: the good medallion left of it, the evil one
// right of it; truncated as the start.
Point flightTarget(bool good, float slotX, float slotY, int windowWidth, int windowHeight);
// On the straight line from start to target at the flight clock (held at 1).
Point flightPosition(const Point& start, const Point& target, float flightClock);

// --- Placements ----------------------------------------------------------------

// A check or cross standing up in the window, 20 ref y above its point.
kiln::Matrix4 markMatrix(const QuestMapMark& mark, int windowWidth, int windowHeight);

enum class WindowShape { k4x3, k5x4, k16x10, kOther };
WindowShape windowShape(bool aspect4x3, bool aspect5x4, bool aspect16x10);
// The foliage under the fixed camera: moved by shape, then scaled 0.9.
kiln::Matrix4 foliageMatrix(WindowShape shape);
// The achievements frame: scaled, then moved back, by shape.
kiln::Matrix4 achievementsFrameMatrix(WindowShape shape);

// The shop notification's wobble about the screen's normal, by the scene clock.
float notifierAngle(float sceneClock);

}  // namespace questdraw
