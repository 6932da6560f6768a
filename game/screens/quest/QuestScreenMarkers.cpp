#include "game/screens/quest/QuestScreen.h"

// Stubs: filled by the markers' task.
void QuestScreen::SyncStepMarkers(bool) {}
void QuestScreen::ProjectStepMarkers() {}
QuestStepMarker* QuestScreen::HitTestStepMarker(float, float) {
    return nullptr;
}
void QuestScreen::UpdateMarkerHover(float, float) {}
void QuestScreen::UpdateMarkerClocks(float) {}
void QuestScreen::UpdateCameraSway(float, float) {}
void QuestScreen::ApplyMapCamera() {}
void QuestScreen::LoadWaypointScenes() {}
void QuestScreen::FreeWaypointScenes() {}
void QuestScreen::DrawPathWaypoints() {}
void QuestScreen::DrawCaps() {}
void QuestScreen::DrawHoverEffects() {}
QuestStepMarker* QuestScreen::FindMarker(int, int) {
    return nullptr;
}
