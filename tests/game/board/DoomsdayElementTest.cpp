// The doomsday machine's bar and face: the mask the face plays after each
// request, the marks holding the bar, and clips that cannot be opened.
#include <gtest/gtest.h>

#include "game/board/DoomsdayElement.h"
#include "game/board/TotemVideo.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kClipRate = 30.0f;
constexpr float kClipLength = 0.5f;
constexpr float kDt = 0.05f;

class DoomsdayMachine : public testing::Test {
protected:
    void SetUp() override { useFixedTotemClips(kClipRate, kClipLength); }
    void TearDown() override { useVideoTotemClips(); }

    // Frames until the current clip has ended and the next one started.
    static void PlayOutClip(CDoomsDayMachineElement& machine) {
        for (float t = 0; t < kClipLength + kDt / 2; t += kDt) machine.Update(nullptr, kDt);
    }
};

}  // namespace

// A new machine shows the idle face and a full bar, so the dividing line
// stands at +0.48 of the bar's width; an empty bar puts it at -0.48.
TEST_F(DoomsdayMachine, StartsIdleWithAFullBar) {
    CDoomsDayMachineElement machine(100.0f, 10, 20, 0);
    EXPECT_EQ(machine.currentMask, CDoomsDayMachineElement::kIdle);
    EXPECT_EQ(machine.nextMask, CDoomsDayMachineElement::kIdle);
    ASSERT_NE(machine.MaskClip(), nullptr);
    EXPECT_FLOAT_EQ(machine.bar.value, 100.0f);
    EXPECT_FLOAT_EQ(machine.bar.max, 100.0f);
    EXPECT_FLOAT_EQ(machine.LineOffset(), 0.48f);
    machine.bar.value = 50;
    EXPECT_NEAR(machine.LineOffset(), 0.0f, 1e-6f);
    machine.bar.value = 0;
    EXPECT_FLOAT_EQ(machine.LineOffset(), -0.48f);
    // A bar without a maximum reads as cold.
    CDoomsDayMachineElement flat(0.0f, 0, 0, 0);
    EXPECT_FLOAT_EQ(flat.LineOffset(), -0.48f);
}

// What the face plays when the current clip ends, after the requests made
// while it played, and what follows: a reaction plays once and the face
// falls back to idle; the last request wins (a hit, then a bar removal,
// plays only the freezing mask); the marks lead to the win or the freezing
// mask, which then repeat.
TEST_F(DoomsdayMachine, ReactionMasksPlayOnceAfterTheCurrentClip) {
    using M = CDoomsDayMachineElement;
    const struct {
        const char* what;
        void (*request)(M&);
        int32_t then;
        int32_t after;
    } cases[] = {
        {"nothing", [](M&) {}, M::kIdle, M::kIdle},
        {"a hit", [](M& m) { m.AddDamage(10, 0.5f, 1.0f); }, M::kFire, M::kIdle},
        {"a bar removal", [](M& m) { m.RemoveDamage(10, 0.6f, 1.0f); }, M::kFreezing, M::kIdle},
        {"a hit, then a removal",
         [](M& m) {
             m.AddDamage(10, 0.5f, 1.0f);
             m.RemoveDamage(10, 0.6f, 1.0f);
         },
         M::kFreezing, M::kIdle},
        {"the ice attack", [](M& m) { m.nextMask = M::kIce; }, M::kIce, M::kIdle},
        {"the forced win's hit, then the won mark",
         [](M& m) {
             m.AddDamage(100, 0.5f, 1.0f);
             m.won = true;
         },
         M::kWin, M::kWin},
        {"the lost mark", [](M& m) { m.lost = true; }, M::kFreezing, M::kFreezing},
        {"both marks", [](M& m) { m.won = m.lost = true; }, M::kWin, M::kWin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDoomsDayMachineElement machine(100.0f, 0, 0, 0);
        machine.Update(nullptr, kDt);
        c.request(machine);
        machine.Update(nullptr, kDt);
        EXPECT_EQ(machine.currentMask, M::kIdle);  // the current clip plays on
        PlayOutClip(machine);
        EXPECT_EQ(machine.currentMask, c.then);
        PlayOutClip(machine);
        EXPECT_EQ(machine.currentMask, c.after);
    }
}

// Hits count until a bar removal; the bar moves by deferred steps within
// its bounds; once a mark is set the pending steps are dropped and the bar
// reads 100 (won) or 0 (lost, which wins over won) every frame.
TEST_F(DoomsdayMachine, HitsCountAndTheMarksHoldTheBar) {
    CDoomsDayMachineElement machine(100.0f, 0, 0, 0);
    machine.AddDamage(10, 0, 0);
    machine.AddDamage(10, 0, 0);
    EXPECT_EQ(machine.hitCount, 2);
    machine.RemoveDamage(30, 0.6f, 1.0f);
    EXPECT_EQ(machine.hitCount, 0);
    for (int i = 0; i < 40; ++i) machine.Update(nullptr, kDt);
    EXPECT_NEAR(machine.bar.value, 70.0f, 1e-3f);  // the hits could not pass 100
    machine.RemoveDamage(500, 0, 0);
    machine.Update(nullptr, kDt);
    EXPECT_FLOAT_EQ(machine.bar.value, 0.0f);

    for (const bool lostToo : {false, true}) {
        CDoomsDayMachineElement marked(100.0f, 0, 0, 0);
        marked.bar.value = 30;
        marked.AddDamage(20, 0.5f, 1.0f);
        marked.won = true;
        marked.lost = lostToo;
        marked.Update(nullptr, kDt);
        EXPECT_EQ(marked.bar.Pending(), 0u);
        EXPECT_FLOAT_EQ(marked.bar.value, lostToo ? 0.0f : 100.0f);
        marked.bar.Add(-40, 0, 0);
        marked.Update(nullptr, kDt);
        EXPECT_FLOAT_EQ(marked.bar.value, lostToo ? 0.0f : 100.0f);
    }
}

// The explosion's clock runs only once the win mask has become the current
// mask (the bar is gone from then on); before it the ice line's clock runs.
TEST_F(DoomsdayMachine, TheExplosionRunsWithTheWinMask) {
    CDoomsDayMachineElement machine(100.0f, 0, 0, 0);
    machine.won = true;
    machine.Update(nullptr, kDt);
    EXPECT_FLOAT_EQ(machine.explosionTime, 0.0f);
    EXPECT_GT(machine.lineTime, 0.0f);
    PlayOutClip(machine);
    ASSERT_EQ(machine.currentMask, CDoomsDayMachineElement::kWin);
    const float line = machine.lineTime;
    machine.Update(nullptr, kDt);
    machine.Update(nullptr, kDt);
    EXPECT_GT(machine.explosionTime, kDt * 1.5f);
    EXPECT_FLOAT_EQ(machine.lineTime, line);
    // Without a shipped explosion the scene has no length: it is near its end at once.
    EXPECT_TRUE(machine.IsExplosionNearEnd());
}

// Mask videos that cannot be opened count as ended: a won fight gets the
// win mask at the next frame instead of waiting for the idle clip forever,
// and a hit's fire mask follows at once as well.
TEST_F(DoomsdayMachine, MasksThatCannotBeOpenedCountAsEnded) {
    testsupport::TempDir empty;
    testsupport::ScopedCwd inEmpty(empty.path());
    useVideoTotemClips();
    CDoomsDayMachineElement machine(100.0f, 0, 0, 0);
    ASSERT_NE(machine.MaskClip(), nullptr);
    EXPECT_TRUE(machine.MaskClip()->HasEnded());
    machine.AddDamage(10, 0, 0);
    machine.Update(nullptr, kDt);
    EXPECT_EQ(machine.currentMask, CDoomsDayMachineElement::kFire);
    machine.Update(nullptr, kDt);
    EXPECT_EQ(machine.currentMask, CDoomsDayMachineElement::kIdle);
    machine.Update(nullptr, kDt);
    EXPECT_EQ(machine.currentMask, CDoomsDayMachineElement::kIdle);
    machine.won = true;
    machine.Update(nullptr, kDt);
    EXPECT_EQ(machine.currentMask, CDoomsDayMachineElement::kWin);
}
