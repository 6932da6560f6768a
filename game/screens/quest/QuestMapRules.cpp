#include "game/screens/quest/QuestMapRules.h"

#include "game/screens/quest/QuestScreen.h"

namespace questmap {

const std::array<Temple, 5> kTemples{{
    {"alpha", 'a', "quest_temple_alpha", "quest_temple_alpha_completed", "quest_temple_alpha_dust",
     "quest_success_alpha", "spawn_alpha", "tag_alpha_%.2d"},
    {"bravo", 'b', "quest_temple_bravo", "quest_temple_bravo_completed", "quest_temple_bravo_dust",
     "quest_success_bravo", "spawn_bravo", "tag_bravo_%.2d"},
    {"charlie", 'c', "quest_temple_charlie", "quest_temple_charlie_completed", "quest_temple_charlie_dust",
     "quest_success_charlie", "spawn_charlie", "tag_charlie_%.2d"},
    {"delta", 'd', "quest_temple_delta", "quest_temple_delta_completed", "quest_temple_delta_dust",
     "quest_success_delta", "spawn_delta", "tag_delta_%.2d"},
    {"echo", 'e', "quest_temple_echo", "quest_temple_echo_completed", "quest_temple_echo_dust", "quest_success_echo",
     "spawn_echo", "tag_echo_%.2d"},
}};

// Stubs: filled by the markers' task.
bool goodStyle(int) {
    return true;
}
int refX(float, int) {
    return 0;
}
int refY(float, int) {
    return 0;
}
Ndc projectToNdc(const kiln::Matrix4&, const kiln::Vector3&) {
    return {};
}
void projectToWindow(const kiln::Matrix4&, const kiln::Vector3&, int, int, int& x, int& y) {
    x = y = 0;
}
bool markerBoxHolds(const QuestStepMarker&, float, float, int, int) {
    return false;
}
QuestStepMarker* handOverHover(std::vector<QuestStepMarker>&, QuestStepMarker*, QuestStepMarker* hovered) {
    return hovered;
}
void advanceMarkerClocks(std::vector<QuestStepMarker>&, const QuestStepMarker*, float, bool) {}
int waypointSceneCount(int, int) {
    return 0;
}
int waypointIndex(int, int) {
    return -1;
}
int capLook(int) {
    return 0;
}
bool capShowsAvailableGlow(int, int) {
    return false;
}
float fieldOfView(bool, bool) {
    return 27.5f;
}

}  // namespace questmap
