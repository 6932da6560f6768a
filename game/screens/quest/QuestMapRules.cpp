/*
 * Holds the quest map's fixed temple table and the rules for its markers, waypoints, caps and
 * projection. A marker's hover lives in three of its fields, hoverIn, hoverOut and idleTime:
 * handOverHover switches them when the pointed marker changes, and advanceMarkerClocks moves them
 * on. The marker returned by the first is the hovered argument of the second, and also of the next
 * hand-over. Temples are passed around as indexes into the table.
 */
#include "game/screens/quest/QuestMapRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/QuestStore.h"
#include "game/screens/quest/QuestScreen.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"

namespace questmap {

// The position in this table is the temple's number. goodStyle, pathStartsAtStepTwo and
// waypointSceneCount compare against fixed indexes, so reordering the entries would change those
// rules. The last pattern pads to two digits: step 3 of alpha gives "tag_alpha_03".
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

namespace {

// The hover clocks fall by twice the frame time and stop below this.
constexpr float kHoverRate = 2.0f;
// The stop must be exactly 0, because the clocks are compared with 0 to tell whether they run.
// With a frame time of 0.016, 0.04 would fall to 0.008 and so becomes 0.
constexpr float kHoverEnd = 0.01f;

bool isTemple(int temple) {
    return temple >= 0 && temple < static_cast<int>(kTemples.size());
}

// The first step of alpha, charlie and delta stands at the path's start and
// has no waypoint before it.
bool pathStartsAtStepTwo(int temple) {
    return temple == 0 || temple == 2 || temple == 3;
}

// Falls by 2 dt; reaching below the end it stops at 0.
float fallen(float value, float dt) {
    value -= kHoverRate * dt;
    return value < kHoverEnd ? 0.0f : value;
}

// The look a marker leaves its hover from.
float leavingLook(const QuestStepMarker& marker) {
    // An idleTime above 0 means the hover-in has ended and the idle swing shows, so the way out
    // starts from that swing's value. Before that it starts from what is left of hoverIn.
    if (marker.idleTime > 0) return hoverIdleLook(marker.idleTime);
    return marker.hoverIn != 0 ? marker.hoverIn : 1.0f;
}

// The -1 marks the marker as not hovered; handOverHover starts a way out only for an idleTime of 0
// or more.
void startHoverOut(QuestStepMarker& marker) {
    marker.hoverOut = leavingLook(marker);
    marker.hoverIn = 0;
    marker.idleTime = -1;
}

void startHoverIn(QuestStepMarker& marker) {
    marker.hoverIn = marker.hoverOut != 0 ? marker.hoverOut : 1.0f;
    marker.hoverOut = 0;
    marker.idleTime = 0;
}

}  // namespace

// Returns false for a null scene, a scene without a model or an unknown name, and then leaves
// position as it was.
bool sceneObjectPosition(const kiln::VTAScene* scene, const char* name, kiln::Vector3& position) {
    kiln::VTAObject* object = scene && scene->getModel() ? scene->getModel()->findObject(name) : nullptr;
    if (!object) return false;
    // An object's transform is evaluated when its time is set.
    object->setTime(0, 0);
    position = object->getPosition();
    return true;
}

bool goodStyle(int temple) {
    return temple == 0 || temple == 2 || temple == 4;
}

// Scales from a 1920-wide reference and rounds down: 35 in a 1280-wide window is 23.3, so 23.
// Negative lengths round away from zero, -35 to -24.
int refX(float n, int windowWidth) {
    return static_cast<int>(std::floor(n * static_cast<float>(windowWidth) / 1920.0f));
}

int refY(float n, int windowHeight) {
    return static_cast<int>(std::floor(n * static_cast<float>(windowHeight) / 1080.0f));
}

// The point is a row vector, so the translation sits in row 3 and w comes from column 3. A w of 0
// returns a default Ndc instead of dividing.
Ndc projectToNdc(const kiln::Matrix4& m, const kiln::Vector3& p) {
    const float w = p.x * m.at(0, 3) + p.y * m.at(1, 3) + p.z * m.at(2, 3) + m.at(3, 3);
    if (w == 0) return {};
    return {(p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0)) / w,
            (p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1)) / w};
}

// Maps -1 to 1 onto the window and flips y, which grows downward there. At 1920 x 1080, (0.5, 0.5)
// becomes (1440, 270).
void projectToWindow(const kiln::Matrix4& viewProjection, const kiln::Vector3& point, int windowWidth, int windowHeight,
                     int& x, int& y) {
    const Ndc ndc = projectToNdc(viewProjection, point);
    x = static_cast<int>(std::floor((ndc.x + 1) * static_cast<float>(windowWidth) / 2));
    y = static_cast<int>(std::floor((1 - ndc.y) * static_cast<float>(windowHeight) / 2));
}

// The box reaches further up than down, and its edges do not count. At 1920 x 1080 a marker at
// (500, 400) holds x between 480 and 520 and y between 375 and 410.
bool markerBoxHolds(const QuestStepMarker& marker, float x, float y, int windowWidth, int windowHeight) {
    const float halfWidth = static_cast<float>(refX(20, windowWidth));
    const float above = static_cast<float>(refY(25, windowHeight));
    const float below = static_cast<float>(refY(10, windowHeight));
    const auto sx = static_cast<float>(marker.screenX);
    const auto sy = static_cast<float>(marker.screenY);
    return sx - halfWidth < x && x < sx + halfWidth && sy - above < y && y < sy + below;
}

// A cosine swing with a period of 2: 0.5 at time 0, 0 at time 1 and 0.5 again at time 2.
float hoverIdleLook(float idleTime) {
    return (1 - std::cos((1 - idleTime) * std::numbers::pi_v<float>)) * 0.25f;
}

// A closed step counts as no hit. Markers are told apart by address, so hit and hovered must point
// into this vector, and the returned pointer is valid only until the vector reallocates. If the
// hit marker was already hovered, neither branch runs and its clocks carry on.
QuestStepMarker* handOverHover(std::vector<QuestStepMarker>& markers, QuestStepMarker* hit, QuestStepMarker* hovered) {
    const bool hitHovers = hit && hit->status != QuestStep::kClosed;
    for (QuestStepMarker& marker : markers) {
        const bool keepsHover = hitHovers && &marker == hit;
        if (!keepsHover && marker.idleTime >= 0)
            startHoverOut(marker);
        else if (keepsHover && &marker != hovered)
            startHoverIn(marker);
    }
    return hitHovers ? hit : nullptr;
}

void advanceMarkerClocks(std::vector<QuestStepMarker>& markers, const QuestStepMarker* hovered, float dt,
                         bool effectsRun) {
    for (QuestStepMarker& marker : markers) {
        if (effectsRun && marker.effectTime >= 0) marker.effectTime += dt;
        // At most one hover clock moves per call: the way in, else the way out, else the idle time
        // of the hovered marker. Idle time therefore starts the call after hoverIn reaches 0.
        if (marker.hoverIn != 0)
            marker.hoverIn = fallen(marker.hoverIn, dt);
        else if (marker.hoverOut != 0)
            marker.hoverOut = fallen(marker.hoverOut, dt);
        else if (&marker == hovered)
            marker.idleTime += dt;
    }
}

int waypointSceneCount(int temple, int stepCount) {
    if (!isTemple(temple)) return 0;
    // Charlie and delta have no dot before their first step; alpha neither,
    // but its path keeps one dot past its last step.
    const bool dotPerLaterStep = temple == 2 || temple == 3;
    // For five steps charlie and delta get 4 and the others 5. The max keeps an empty quest from
    // giving -1.
    return std::max(0, dotPerLaterStep ? stepCount - 1 : stepCount);
}

// Step 1 gives -1, no waypoint, for alpha, charlie and delta, but 0 for bravo and echo; step 2
// gives 0 and 1. An index outside the table also gives -1.
int waypointIndex(int temple, int stepNumber) {
    if (!isTemple(temple)) return -1;
    const int index = pathStartsAtStepTwo(temple) ? stepNumber - 2 : stepNumber - 1;
    return std::max(-1, index);
}

int capLook(int status) {
    switch (status) {
        case QuestStep::kClosed:
            return QuestScreen::kCapClosed;
        case QuestStep::kOpened:
            return QuestScreen::kCapOpened;
        case QuestStep::kBronze:
            return QuestScreen::kCapBronze;
        case QuestStep::kSilver:
            return QuestScreen::kCapSilver;
        // Any status without a case of its own ends here as gold, so a new status needs its own
        // case.
        default:
            return QuestScreen::kCapGold;
    }
}

// An opened step glows at each temple, while bronze or better glows only where goodStyle is false,
// which in the table means bravo and delta.
bool capShowsAvailableGlow(int temple, int status) {
    if (status == QuestStep::kClosed) return false;
    return status == QuestStep::kOpened || !goodStyle(temple);
}

// The first flag wins if both are set. Narrower window shapes get the larger angle.
float fieldOfView(bool aspect4x3or5x4, bool aspect16x10) {
    if (aspect4x3or5x4) return 31.5f;
    return aspect16x10 ? 29.5f : 27.5f;
}

}  // namespace questmap
