// The step markers of the quest map: one cap per step of the quest store,
// placed at its tag object, projected to the window, hovered, swayed with
// the camera, and the path waypoints between the caps.

#include <cstdio>
#include <string>

#include "game/data/QuestStore.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// How far the camera leans at the window's edge, in world units.
constexpr float kSwayReach = 0.15f;
// The camera looks at this height above the island's centre.
constexpr float kTargetY = -17.0f;
// Both speeds scale sceneClock: after 4 seconds the waypoints are at 1 and the available glow at
// 0.36.
constexpr float kWaypointSpeed = 0.25f;
constexpr float kGlowSpeed = 0.09f;
// The hover-start scene plays its 0.5 s forward on entering, backward on leaving.
constexpr float kHoverStartLength = 0.5f;

int windowWidth() {
    return static_cast<int>(kiln::DeviceManager::getInstance().getWidth());
}

int windowHeight() {
    return static_cast<int>(kiln::DeviceManager::getInstance().getHeight());
}

void queueScene(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->enqueue(world, time, time, false, kWhite);
}

void flushQueue() {
    kiln::flushDrawQueue(0, 0, -1);
}

// Letter a and number 3 give wp_a_3; LoadWaypointScenes appends _inactive for the closed version.
std::string waypointName(char letter, int k) {
    return std::string("wp_") + letter + "_" + std::to_string(k);
}

// A marker the store has placed: markers of steps outside the five temples
// keep step number 0 and stand nowhere.
bool isPlaced(const QuestStepMarker& marker) {
    return marker.stepNumber > 0;
}

}  // namespace

// Matches the markers to the store's steps by index, then sets each one's number, status, tag
// position and window position. Call it again after the store's steps change.
void QuestScreen::SyncStepMarkers(bool openingEffects) {
    CQuestStore& store = CQuestStore::getInstance();
    const std::vector<QuestStep>& steps = store.GetSteps();
    // Steps are numbered within their own path in list order: paths 0, 0, 1, 0 get the numbers 1,
    // 2, 1, 3.
    std::array<int16_t, kTempleCount> counters{};
    for (size_t i = 0; i < steps.size() && i < markers.size(); ++i) {
        const int quest = steps[i].path;
        if (quest < 0 || quest >= kTempleCount) continue;
        QuestStepMarker& marker = markers[i];
        // Counting up before use makes the first number 1, which leaves 0 to mean a marker that is
        // not placed.
        marker.stepNumber = ++counters[static_cast<size_t>(quest)];
        marker.quest = quest;
        marker.status = store.GetStepStatus(quest, marker.stepNumber);
        if (QuestStep* step = store.FindStep(quest, marker.stepNumber)) {
            // 0 starts the opening effect and -1 switches it off; without openingEffects the
            // effect is left as it was.
            if (openingEffects) marker.effectTime = step->newOpen ? 0.0f : -1.0f;
            // Cleared in either case, so a later sync does not play the effect for the same
            // opening again.
            step->newOpen = false;
        }
        std::snprintf(marker.tagName.data(), marker.tagName.size(), questmap::kTemples[quest].capTagFormat,
                      marker.stepNumber);
        questmap::sceneObjectPosition(capTagScene.get(), marker.tagName.data(), marker.position);
        marker.transform = kiln::Matrix4::translation(marker.position.x, marker.position.y, marker.position.z);
        // Uses viewProjection as the last ApplyMapCamera left it; when the camera moves,
        // ProjectStepMarkers has to redo this.
        questmap::projectToWindow(viewProjection, marker.position, windowWidth(), windowHeight(), marker.screenX,
                                  marker.screenY);
    }
}

// The world positions are fixed, so a camera move requires new window positions alone.
void QuestScreen::ProjectStepMarkers() {
    const int width = windowWidth(), height = windowHeight();
    for (QuestStepMarker& marker : markers)
        questmap::projectToWindow(viewProjection, marker.position, width, height, marker.screenX, marker.screenY);
}

// Where boxes overlap, the marker that comes first in the list wins. The pointer leads into
// markers itself, and null means nothing was hit.
QuestStepMarker* QuestScreen::HitTestStepMarker(float x, float y) {
    const int width = windowWidth(), height = windowHeight();
    for (QuestStepMarker& marker : markers)
        if (isPlaced(marker) && questmap::markerBoxHolds(marker, x, y, width, height)) return &marker;
    return nullptr;
}

void QuestScreen::UpdateMarkerHover(float x, float y) {
    // The sway comes first because it moves the markers in the window, and the hit test has to use
    // their new places.
    UpdateCameraSway(x, y);
    hoveredMarker = questmap::handOverHover(markers, HitTestStepMarker(x, y), hoveredMarker);
}

void QuestScreen::UpdateMarkerClocks(float dt) {
    questmap::advanceMarkerClocks(markers, hoveredMarker, dt, introTimeline.IsFinished());
}

// Shifts the camera by the pointer's distance from the window's centre and refreshes everything
// that depends on the view.
void QuestScreen::UpdateCameraSway(float x, float y) {
    if (!camera) return;
    const float halfWidth = static_cast<float>(windowWidth()) / 2;
    const float halfHeight = static_cast<float>(windowHeight()) / 2;
    // Runs from -0.15 at the left edge to 0.15 at the right: in a window 1000 wide, x = 750 gives
    // 0.075.
    const float dx = (x - halfWidth) / halfWidth * kSwayReach;
    const float dy = (y - halfHeight) / halfHeight * kSwayReach;
    // Computed from the anchor and not from the current position, so repeated moves do not add up
    // to a drift.
    camera->setPosition({cameraAnchor.x + dx, cameraAnchor.y, cameraAnchor.z - dy});
    camera->setTarget({0, dy + kTargetY, 0});
    ApplyMapCamera();
    // Has to follow ApplyMapCamera, which computes the viewProjection used here.
    ProjectStepMarkers();
}

// Applies the map camera, then reads its matrices back from the renderer so that projection and
// hit testing agree with what is drawn. Without a renderer or camera the earlier matrices stay.
void QuestScreen::ApplyMapCamera() {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer || !camera) return;
    renderer->setCamera(camera.get());
    renderer->applyCamera();
    renderer->getTransform(kiln::kTransformView, &viewMatrix);
    kiln::Matrix4 projection;
    renderer->getTransform(kiln::kTransformProjection, &projection);
    // View comes before projection, the order for row vectors, matching the translation kept in
    // row 3.
    kiln::multiplyMatrices(viewProjection, viewMatrix, projection);
    // Takes the camera object off the renderer once its transforms have been applied.
    renderer->setCamera(nullptr);
}

void QuestScreen::LoadWaypointScenes() {
    // The lists are appended to below, so without this a second load would double them.
    FreeWaypointScenes();
    const CQuestStore& store = CQuestStore::getInstance();
    for (int temple = 0; temple < kTempleCount; ++temple) {
        const char letter = questmap::kTemples[temple].letter;
        const int count = questmap::waypointSceneCount(temple, store.CountQuestSteps(temple));
        // Scene names count from 1 while list positions count from 0, so wp_a_1 lies at index 0.
        // Both lists grow together, and one index fits either.
        for (int k = 1; k <= count; ++k) {
            activeWaypoints[temple].emplace_back(makeVtaScene(waypointName(letter, k)));
            inactiveWaypoints[temple].emplace_back(makeVtaScene(waypointName(letter, k) + "_inactive"));
        }
    }
}

// Clearing the lists destroys the scenes, which they own; the lists themselves stay for the next
// load.
void QuestScreen::FreeWaypointScenes() {
    for (auto* waypoints : {&activeWaypoints, &inactiveWaypoints})
        for (std::vector<std::unique_ptr<kiln::VTAScene>>& scenes : *waypoints) scenes.clear();
}

void QuestScreen::DrawPathWaypoints() {
    const float time = kWaypointSpeed * sceneClock;
    for (const QuestStep& step : CQuestStore::getInstance().GetSteps()) {
        const int index = questmap::waypointIndex(step.path, step.number);
        // A negative index means the step has no waypoint, and this is tested before step.path is
        // used to pick a list.
        if (index < 0) continue;
        const auto& scenes =
            step.status == QuestStep::kClosed ? inactiveWaypoints[step.path] : activeWaypoints[step.path];
        // Covers an index beyond the scenes that were loaded; queueScene skips an empty entry.
        if (static_cast<size_t>(index) < scenes.size()) queueScene(scenes[index].get(), worldMatrix, time);
    }
}

void QuestScreen::DrawCaps() {
    const CQuestStore& store = CQuestStore::getInstance();
    for (const QuestStepMarker& marker : markers) {
        if (!isPlaced(marker)) continue;
        // Asked from the store on each frame, so a cap shows the current status even if the
        // marker's copy is older.
        const int status = store.GetStepStatus(marker.quest, marker.stepNumber);
        const size_t style = questmap::goodStyle(marker.quest) ? 0 : 1;
        queueScene(capScenes[style][questmap::capLook(status)].get(), marker.transform, sceneClock);
        if (questmap::capShowsAvailableGlow(marker.quest, status))
            queueScene(availableGlowScenes[style].get(), marker.transform, kGlowSpeed * sceneClock);
        // A negative time means no opening effect is playing.
        if (marker.effectTime >= 0) {
            queueScene(openedArrowScene.get(), marker.transform, marker.effectTime);
            queueScene(openedPoleScene.get(), marker.transform, marker.effectTime);
        }
    }
}

// Draws the hover scenes as a layer of their own, over the caps and whatever else was queued
// before.
void QuestScreen::DrawHoverEffects() {
    kiln::Renderer* renderer = kiln::currentRenderer();
    // The waiting scenes have to be drawn before the depth is cleared, or they would mix with the
    // glow.
    flushQueue();
    if (renderer) renderer->clearDepth();
    for (const QuestStepMarker& marker : markers) {
        // Both values count down to 0. Entering, hoverIn at 0.25 gives time 0.375, moving towards
        // 0.5; leaving, hoverOut at 0.2 gives 0.1, moving back to 0. The idle scene follows once
        // the entering part is done.
        if (marker.hoverIn > 0)
            queueScene(hoverStartScene.get(), marker.transform, (1 - marker.hoverIn) * kHoverStartLength);
        else if (marker.hoverOut > 0)
            queueScene(hoverStartScene.get(), marker.transform, marker.hoverOut * kHoverStartLength);
        else if (&marker == hoveredMarker)
            queueScene(hoverIdleScene.get(), marker.transform, questmap::hoverIdleLook(marker.idleTime));
    }
    // Drawn now, while the map camera still applies, because Draw switches to window pixels next.
    flushQueue();
}

// Looks a marker up by path and step number; a marker that is not placed does not match, and null
// means there is none.
QuestStepMarker* QuestScreen::FindMarker(int quest, int stepNumber) {
    for (QuestStepMarker& marker : markers)
        if (marker.quest == quest && marker.stepNumber == stepNumber && isPlaced(marker)) return &marker;
    return nullptr;
}
