#pragma once
// The quest map's rules that need no device: the temple table, the
// projection of world points to the window, the markers' hit box and hover
// hand-over, the path waypoints' indexes, the caps' looks, and the map's
// placements by window shape.

#include <array>
#include <vector>

#include "kiln/src/render/Matrix4.h"

struct QuestStepMarker;

namespace kiln {
class VTAScene;
}

namespace questmap {

// One temple of the map, by quest index 0 alpha .. 4 echo.
struct Temple {
    const char* name;            // "alpha"
    char letter;                 // 'a', for the waypoint scenes
    const char* templeScene;     // "quest_temple_alpha"
    const char* collapsedScene;  // "quest_temple_alpha_completed"
    const char* dustScene;       // "quest_temple_alpha_dust"
    const char* successScene;    // "quest_success_alpha", holds the spawn object
    const char* spawnObject;     // "spawn_alpha"
    const char* capTagFormat;    // "tag_alpha_%.2d"
};
extern const std::array<Temple, 5> kTemples;

// The good medallion's temples (alpha, charlie, echo) wear the good caps;
// bravo and delta the evil ones.
bool goodStyle(int temple);

// The position of a scene's named object at the model's time 0 (tags and
// spawn points); false, and `position` untouched, when the scene or the
// object is missing.
bool sceneObjectPosition(const kiln::VTAScene* scene, const char* name, kiln::Vector3& position);

// n ref x = floor(n W / 1920), n ref y = floor(n H / 1080).
int refX(float n, int windowWidth);
int refY(float n, int windowHeight);

// Normalised device coordinates of a world point under a view-projection
// matrix (row vectors); both 0 when w is 0.
struct Ndc {
    float x = 0, y = 0;
};
Ndc projectToNdc(const kiln::Matrix4& viewProjection, const kiln::Vector3& point);
// Window pixels of a world point: floor((nx + 1) W / 2), floor((1 - ny) H / 2).
void projectToWindow(const kiln::Matrix4& viewProjection, const kiln::Vector3& point, int windowWidth, int windowHeight,
                     int& x, int& y);

// The marker's box about its screen point: 20 ref x either side, 25 ref y
// above and 10 ref y below, bounds exclusive.
bool markerBoxHolds(const QuestStepMarker& marker, float x, float y, int windowWidth, int windowHeight);

// The pointer moved onto `hit` (null: onto no marker): the old hovered marker
// fades out from its current look, `hit` starts its hover unless it is closed
// or already hovered. Answers the new hovered marker: null when `hit` is
// null or closed, so a closed cap leaves nothing hovered.
QuestStepMarker* handOverHover(std::vector<QuestStepMarker>& markers, QuestStepMarker* hit, QuestStepMarker* hovered);
// One frame of the hover clocks and, when `effectsRun`, the opening effects.
void advanceMarkerClocks(std::vector<QuestStepMarker>& markers, const QuestStepMarker* hovered, float dt,
                         bool effectsRun);

// Path waypoints: how many scenes a temple has for `stepCount` steps, and the
// index of step `stepNumber`'s waypoint (-1: the step has none).
int waypointSceneCount(int temple, int stepCount);
int waypointIndex(int temple, int stepNumber);

// The cap look of a status (0 bronze, 1 closed, 2 gold, 3 opened, 4 silver,
// as QuestScreen::CapLook) and whether the style's available glow is queued
// with it.
int capLook(int status);
bool capShowsAvailableGlow(int temple, int status);

// The map camera's field of view: 31.5 on 4:3 and 5:4, 29.5 on 16:10, else 27.5.
float fieldOfView(bool aspect4x3or5x4, bool aspect16x10);

// --- Hover looks ---------------------------------------------------------------
// The hover-idle scene's time at a hovered marker's idle time: it swings
// between 0 and 0.5 every 2 s. A marker leaving its idle hover fades out
// from this look.
float hoverIdleLook(float idleTime);

}  // namespace questmap
