/*
 * Pure functions that turn the quest map's state and clocks into picture names, window points and
 * matrices; nothing is kept between calls. The temple looks and the amulet slot's picture both
 * depend on which temples hold a medallion, tested by holdsMedallion. For a flight, flightStart
 * and flightTarget give the two ends, and the flight clock then picks the position from
 * flightPosition and the picture from flightFrame.
 */
#include "game/screens/quest/QuestDrawRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/board/ElementDrawing.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"

namespace questdraw {

namespace {

constexpr int kNoTemple = QuestScreen::kNoTemple;

// The number is padded to at least four digits, so "good" and 7 give "good0007.png". Names over 31
// characters would be cut by the buffer. The atlas pointer is stored as it is, so it must outlive
// the picture; the callers here pass string literals.
FramePicture frame(const char* atlas, const char* stem, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%.4d.png", stem, number);
    return {atlas, name};
}

// Frame 0 .. 60 of a clock running 0 .. 1.
int frameOf(float clock) {
    // The cast drops the fraction: 0.5 gives 30, 0.99 gives 59, and frame 60 appears only once the
    // clock reaches 1. Only the upper end is held, so the clock must not be negative.
    return static_cast<int>(std::min(clock, 1.0f) * kLastFrame);
}

// The step through int keeps negative values defined, since casting a negative float straight to
// an unsigned type is not. They wrap by 65536: -3.7 becomes -3 and then 65533.
Point truncated(float x, float y) {
    return {static_cast<float>(static_cast<uint16_t>(static_cast<int>(x))),
            static_cast<float>(static_cast<uint16_t>(static_cast<int>(y)))};
}

// The left factor of the product acts first, so the move comes after whatever m does and is not
// scaled or turned by it.
kiln::Matrix4 moved(kiln::Matrix4 m, float x, float y, float z) {
    return matrixProduct(m, kiln::Matrix4::translation(x, y, z));
}

}  // namespace

bool holdsMedallion(int temple, const Medallions& medallions) {
    return temple == medallions.goodTemple || temple == medallions.evilTemple;
}

// A completed temple that holds a medallion stays intact, even during its own reveal. The temple
// is used as a shift count, so it must be 0 to 31. With completedSet 4, only temple 2 can look
// collapsed or collapsing.
TempleLook templeLook(int temple, uint32_t completedSet, const Medallions& medallions, int revealTemple) {
    const bool completed = (completedSet & (1u << temple)) != 0;
    if (!completed || holdsMedallion(temple, medallions)) return TempleLook::kIntact;
    return temple == revealTemple ? TempleLook::kCollapsing : TempleLook::kCollapsed;
}

// The none value is ruled out first because a medallion that lies nowhere carries it too, and
// holdsMedallion would then report a match.
bool medallionRevealRuns(const AmuletState& state) {
    return state.revealTemple != kNoTemple && holdsMedallion(state.revealTemple, state.medallions);
}

// While a medallion flies, its own discovered flag is ignored and only the other one counts. With
// both found and the reveal at the evil temple, the slot shows kOnlyGreen, and changes to kBoth or
// kCompletion once that reveal is no longer set.
SlotPicture slotPicture(const AmuletState& state) {
    if (medallionRevealRuns(state)) {
        if (state.goodDiscovered && state.revealTemple == state.medallions.evilTemple) return SlotPicture::kOnlyGreen;
        if (state.evilDiscovered && state.revealTemple == state.medallions.goodTemple) return SlotPicture::kOnlyRed;
        return SlotPicture::kEmpty;
    }
    if (state.goodDiscovered && state.evilDiscovered)
        return state.completing ? SlotPicture::kCompletion : SlotPicture::kBoth;
    if (state.goodDiscovered) return SlotPicture::kOnlyGreen;
    if (state.evilDiscovered) return SlotPicture::kOnlyRed;
    return SlotPicture::kEmpty;
}

FramePicture spawnFrame(bool good, float spawnClock) {
    const int f = frameOf(spawnClock);
    return good ? frame("quest_medallion_good_spawn_atlas", "good", f)
                : frame("quest_medallion_evil_spawn_atlas", "spawn", f);
}

FramePicture flightFrame(bool good, float flightClock) {
    const int f = frameOf(flightClock);
    return good ? frame("quest_medallion_good_fly_atlas", "b", f) : frame("quest_medallion_evil_fly_atlas", "a", f);
}

// Frames 0 to 24 lie in the first atlas, 25 to 49 in the second and 50 to 60 in the third. A clock
// of 0.5 gives frame 30, "two0030.png" in the second.
FramePicture completionFrame(float amuletClock) {
    const int f = std::min(static_cast<int>(amuletClock * kLastFrame), kLastFrame);
    const char* atlas = f < 25   ? "quest_medallion_completed_1_atlas"
                        : f < 50 ? "quest_medallion_completed_2_atlas"
                                 : "quest_medallion_completed_3_atlas";
    return frame(atlas, "two", f);
}

Point flightStart(int spawnX, int spawnY) {
    return truncated(static_cast<float>(spawnX), static_cast<float>(spawnY));
}

// The offsets scale with the window, and truncation comes after they are applied. At 1920 x 1080 a
// good medallion with its slot at (100.6, 200) gets (65, 202).
Point flightTarget(bool good, float slotX, float slotY, int windowWidth, int windowHeight) {
    using questmap::refX, questmap::refY;
    if (good)
        return truncated(slotX - static_cast<float>(refX(35, windowWidth)),
                         slotY + static_cast<float>(refY(2, windowHeight)));
    return truncated(slotX + static_cast<float>(refX(50, windowWidth)),
                     slotY - static_cast<float>(refY(4, windowHeight)));
}

// Walks the distance along the angle between the points: from (0, 0) to (30, 40) the distance is
// 50, and clock 0.5 gives about (15, 20). Nothing is divided by the distance, so equal points
// simply return the start.
Point flightPosition(const Point& start, const Point& target, float flightClock) {
    const float t = std::min(flightClock, 1.0f);
    const float dx = target.x - start.x, dy = target.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    return {start.x + distance * t * std::cos(angle), start.y + distance * t * std::sin(angle)};
}

// 960 and 540 are half the reference window, so the mark's coordinates count in half windows. At
// 1080 high, a y of 0.5 ends at 270 - 20 = 250.
kiln::Matrix4 markMatrix(const QuestMapMark& mark, int windowWidth, int windowHeight) {
    using questmap::refX, questmap::refY;
    const kiln::Matrix4 standing = matrixProduct(scaleMatrix(10), rotationXMatrix(std::numbers::pi_v<float> / 2));
    return moved(standing, mark.x * static_cast<float>(refX(960, windowWidth)),
                 mark.y * static_cast<float>(refY(540, windowHeight)) - static_cast<float>(refY(20, windowHeight)), 0);
}

WindowShape windowShape(bool aspect4x3, bool aspect5x4, bool aspect16x10) {
    if (aspect4x3) return WindowShape::k4x3;
    if (aspect5x4) return WindowShape::k5x4;
    if (aspect16x10) return WindowShape::k16x10;
    return WindowShape::kOther;
}

// The scale acts after the move and shrinks it too: the 28 for 16:10 ends as 25.2. Other shapes
// are only scaled.
kiln::Matrix4 foliageMatrix(WindowShape shape) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    switch (shape) {
        case WindowShape::k4x3:
            m = kiln::Matrix4::translation(-15, 0, -20);
            break;
        case WindowShape::k5x4:
            m = kiln::Matrix4::translation(-15, 0, -30);
            break;
        case WindowShape::k16x10:
            m = kiln::Matrix4::translation(28, 0, 10);
            break;
        case WindowShape::kOther:
            break;
    }
    return matrixProduct(m, scaleMatrix(0.9f));
}

// Here the scale acts first, so the move back keeps its full length, 50 for 4:3. Other shapes get
// neither.
kiln::Matrix4 achievementsFrameMatrix(WindowShape shape) {
    switch (shape) {
        case WindowShape::k4x3:
            return moved(scaleMatrix(0.77f), 0, 0, -50);
        case WindowShape::k5x4:
            return moved(scaleMatrix(0.73f), 0, 0, -60);
        case WindowShape::k16x10:
            return moved(scaleMatrix(0.9f), 0, 0, -20);
        case WindowShape::kOther:
            break;
    }
    return kiln::Matrix4::identity();
}

// Swings by at most 0.03 radians, about 1.7 degrees, to each side, with roughly 4.8 full swings
// per unit of the clock.
float notifierAngle(float sceneClock) {
    return std::sin(sceneClock * 30.0f) * 0.03f;
}

}  // namespace questdraw
