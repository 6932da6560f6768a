// The quest map's drawing choices without a device: which look each temple
// shows, the amulet slot's picture through a reveal, the medallions' frame
// pictures, their flight into the slot, and the placements of the marks, the
// foliage and the achievements frame.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/screens/quest/QuestDrawRules.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"

namespace {

using namespace questdraw;

constexpr int kNone = QuestScreen::kNoTemple;
constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2, kDelta = 3, kEcho = 4;

// p x M for a row vector (p, 1).
std::array<float, 3> apply(const kiln::Matrix4& m, float x, float y, float z) {
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = x * m.at(0, c) + y * m.at(1, c) + z * m.at(2, c) + m.at(3, c);
    return out;
}

void expectPoint(const std::array<float, 3>& got, const std::array<float, 3>& want) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-3f) << "coordinate " << c;
}

TEST(QuestDrawRules, ACompletedTempleWithoutMedallionCollapsesAndItsOwnRevealDrawsTheCollapse) {
    const Medallions medallions{kCharlie, kBravo};
    struct Case {
        int temple;
        uint32_t completed;
        int revealTemple;
        TempleLook look;
    };
    const Case cases[] = {
        {kAlpha, 0, kNone, TempleLook::kIntact},
        {kAlpha, 1u << kAlpha, kNone, TempleLook::kCollapsed},
        {kAlpha, 1u << kAlpha, kAlpha, TempleLook::kCollapsing},
        {kAlpha, 1u << kAlpha, kDelta, TempleLook::kCollapsed},
        {kDelta, 1u << kAlpha, kNone, TempleLook::kIntact},
        {kCharlie, 1u << kCharlie, kNone, TempleLook::kIntact},
        {kCharlie, 1u << kCharlie, kCharlie, TempleLook::kIntact},
        {kBravo, 1u << kBravo, kBravo, TempleLook::kIntact},
        {kEcho, 0x1F, kNone, TempleLook::kCollapsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "temple " << c.temple << " completed " << c.completed << " reveal "
                                        << c.revealTemple);
        EXPECT_EQ(templeLook(c.temple, c.completed, medallions, c.revealTemple), c.look);
    }
}

TEST(QuestDrawRules, DuringAMedallionsRevealTheSlotShowsWhatWasFoundBefore) {
    const Medallions medallions{kEcho, kDelta};
    struct Case {
        const char* what;
        int revealTemple;
        bool good, evil, completing;
        SlotPicture picture;
        bool flies;
    };
    const Case cases[] = {
        {"nothing found", kNone, false, false, false, SlotPicture::kEmpty, false},
        {"good found", kNone, true, false, false, SlotPicture::kOnlyGreen, false},
        {"evil found", kNone, false, true, false, SlotPicture::kOnlyRed, false},
        {"both found", kNone, true, true, false, SlotPicture::kBoth, false},
        {"both found, completing", kNone, true, true, true, SlotPicture::kCompletion, false},
        {"good flies, evil found before", kEcho, true, true, false, SlotPicture::kOnlyRed, true},
        {"good flies, evil found before, completing", kEcho, true, true, true, SlotPicture::kOnlyRed, true},
        {"evil flies, good found before", kDelta, true, true, false, SlotPicture::kOnlyGreen, true},
        {"good flies first", kEcho, true, false, false, SlotPicture::kEmpty, true},
        {"evil flies first", kDelta, false, true, false, SlotPicture::kEmpty, true},
        {"an empty temple collapses", kAlpha, true, false, false, SlotPicture::kOnlyGreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AmuletState state{medallions, c.revealTemple, c.good, c.evil, c.completing};
        EXPECT_EQ(slotPicture(state), c.picture);
        EXPECT_EQ(medallionRevealRuns(state), c.flies);
    }
}

TEST(QuestDrawRules, FramePicturesAreNumberedInFourDigitsFromZeroToSixty) {
    struct Case {
        FramePicture got;
        const char* atlas;
        const char* name;
    };
    // Clocks half a frame past a frame's start, so that the frame is exact.
    auto at = [](int frame) { return (static_cast<float>(frame) + 0.5f) / 60.0f; };
    const Case cases[] = {
        {spawnFrame(true, 0), "quest_medallion_good_spawn_atlas", "good0000.png"},
        {spawnFrame(true, at(7)), "quest_medallion_good_spawn_atlas", "good0007.png"},
        {spawnFrame(false, at(30)), "quest_medallion_evil_spawn_atlas", "spawn0030.png"},
        {spawnFrame(false, 1.4f), "quest_medallion_evil_spawn_atlas", "spawn0060.png"},
        {flightFrame(true, at(12)), "quest_medallion_good_fly_atlas", "b0012.png"},
        {flightFrame(false, 1.0f), "quest_medallion_evil_fly_atlas", "a0060.png"},
        {flightFrame(false, 3.0f), "quest_medallion_evil_fly_atlas", "a0060.png"},
        {completionFrame(0), "quest_medallion_completed_1_atlas", "two0000.png"},
        {completionFrame(at(24)), "quest_medallion_completed_1_atlas", "two0024.png"},
        {completionFrame(at(25)), "quest_medallion_completed_2_atlas", "two0025.png"},
        {completionFrame(at(49)), "quest_medallion_completed_2_atlas", "two0049.png"},
        {completionFrame(at(50)), "quest_medallion_completed_3_atlas", "two0050.png"},
        {completionFrame(1.0f), "quest_medallion_completed_3_atlas", "two0060.png"},
        {completionFrame(2.5f), "quest_medallion_completed_3_atlas", "two0060.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.got.atlas, c.atlas);
        EXPECT_EQ(c.got.name, c.name);
    }
}

TEST(QuestDrawRules, AMedallionFliesInAStraightLineFromItsTempleToItsSideOfTheSlot) {
    // The start is cut to 16-bit unsigned as the projected point.
    EXPECT_EQ(flightStart(640, 360).x, 640);
    EXPECT_EQ(flightStart(640, 360).y, 360);
    EXPECT_EQ(flightStart(-1, 65536 + 12).x, 65535);
    EXPECT_EQ(flightStart(-1, 65536 + 12).y, 12);

    // The good medallion lands left of the slot and lower, the evil one right and higher.
    using questmap::refX, questmap::refY;
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const float slotX = static_cast<float>(refX(172, w)), slotY = static_cast<float>(refY(128, h));
        const Point good = flightTarget(true, slotX, slotY, w, h);
        const Point evil = flightTarget(false, slotX, slotY, w, h);
        EXPECT_EQ(good.x, slotX - static_cast<float>(refX(35, w)));
        EXPECT_EQ(good.y, slotY + static_cast<float>(refY(2, h)));
        EXPECT_EQ(evil.x, slotX + static_cast<float>(refX(50, w)));
        EXPECT_EQ(evil.y, slotY - static_cast<float>(refY(4, h)));
    }
    EXPECT_EQ(flightTarget(true, 200.7f, 9.9f, 1920, 1080).x, std::floor(200.7f - static_cast<float>(refX(35, 1920))))
        << "the target is truncated as the start";

    const Point start{600, 500}, target{120, 140};
    struct Case {
        float clock;
        Point at;
    };
    const Case cases[] = {
        {0, start}, {0.25f, {480, 410}}, {0.5f, {360, 320}}, {1, target}, {1.7f, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const Point p = flightPosition(start, target, c.clock);
        EXPECT_NEAR(p.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.y, c.at.y, 1e-3f);
    }
    const Point still = flightPosition(target, target, 0.5f);
    EXPECT_EQ(still.x, target.x);
    EXPECT_EQ(still.y, target.y);
}

TEST(QuestDrawRules, AMarkStandsUpTenfoldOverItsPointOfTheWindow) {
    using questmap::refX, questmap::refY;
    const int w = 1280, h = 720;
    QuestMapMark mark;
    mark.x = 1.5f;
    mark.y = 0.25f;
    const kiln::Matrix4 m = markMatrix(mark, w, h);
    const float x = 1.5f * static_cast<float>(refX(960, w));
    const float y = 0.25f * static_cast<float>(refY(540, h)) - static_cast<float>(refY(20, h));
    // (px, py, pz) -> 10 (px, -pz, py) + the point: the model's up is the window's up.
    expectPoint(apply(m, 0, 0, 0), {x, y, 0});
    expectPoint(apply(m, 1, 0, 0), {x + 10, y, 0});
    expectPoint(apply(m, 0, 1, 0), {x, y, 10});
    expectPoint(apply(m, 0, 0, 1), {x, y - 10, 0});
}

TEST(QuestDrawRules, TheFoliageAndTheFramePlaceThemselvesByWindowShape) {
    EXPECT_EQ(windowShape(true, false, false), WindowShape::k4x3);
    EXPECT_EQ(windowShape(false, true, false), WindowShape::k5x4);
    EXPECT_EQ(windowShape(false, false, true), WindowShape::k16x10);
    EXPECT_EQ(windowShape(false, false, false), WindowShape::kOther);

    struct Case {
        const char* what;
        WindowShape shape;
        std::array<float, 3> foliageMove;  // before the 0.9 scale
        float frameScale;
        float frameMoveZ;  // after the scale
    };
    const Case cases[] = {
        {"4:3", WindowShape::k4x3, {-15, 0, -20}, 0.77f, -50},
        {"5:4", WindowShape::k5x4, {-15, 0, -30}, 0.73f, -60},
        {"16:10", WindowShape::k16x10, {28, 0, 10}, 0.9f, -20},
        {"16:9 and others", WindowShape::kOther, {0, 0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kiln::Matrix4 foliage = foliageMatrix(c.shape);
        const auto& t = c.foliageMove;
        expectPoint(apply(foliage, 0, 0, 0), {0.9f * t[0], 0.9f * t[1], 0.9f * t[2]});
        expectPoint(apply(foliage, 10, 20, 30), {0.9f * (10 + t[0]), 0.9f * (20 + t[1]), 0.9f * (30 + t[2])});
        const kiln::Matrix4 frame = achievementsFrameMatrix(c.shape);
        expectPoint(apply(frame, 0, 0, 0), {0, 0, c.frameMoveZ});
        expectPoint(apply(frame, 10, 20, 30), {10 * c.frameScale, 20 * c.frameScale, 30 * c.frameScale + c.frameMoveZ});
    }
    const kiln::Matrix4 wide = achievementsFrameMatrix(WindowShape::kOther);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(wide.m[i], kiln::Matrix4::identity().m[i]) << "the frame's 16:9 matrix";
}

}  // namespace
