// The crystal tube and the sand bar's lamps, played headless: when a crystal
// counts, how the multiplier steps up, how crystals pile in the tube, the
// allowance of crystal chips, and the frenzy-up lamps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/board/Board.h"
#include "game/board/BoardSand.h"
#include "game/board/ElementDrawing.h"
#include "game/board/SandElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

using boardtest::TestBoard;

// Stopping half a step early makes the number of steps the nearest whole one despite float error.
// For 0.06 s at 0.02 the steps start at 0, 0.02 and 0.04, and the next start, about 0.06, is past
// the limit of 0.05. Comparing with 0.06 itself could let a fourth step in.
void advance(CJewelsElement& tube, float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - dt / 2; t += dt) tube.Advance(dt);
}

TEST(JewelsElement, ACrystalCountsWhenItArrivesAndIntoTheProfile) {
    CJewelsElement tube(1000, 40, 0);
    // The profile is shared by the whole test program, so the counts are compared with their
    // values before the launch.
    const uint64_t total = CPlayerProfile::getInstance().statistics.totalCrystalCount;
    const uint64_t roundCrystals = CPlayerProfile::getInstance().roundRecord.crystals;
    const uint64_t best = CPlayerProfile::getInstance().statistics.levelCrystalCount;
    tube.LaunchCrystal(3, 4, CHIP_TYPE_RED);
    EXPECT_EQ(CPlayerProfile::getInstance().statistics.totalCrystalCount, total + 1);
    EXPECT_EQ(CPlayerProfile::getInstance().roundRecord.crystals, roundCrystals + 1) << "the round's own count";
    EXPECT_EQ(CPlayerProfile::getInstance().statistics.levelCrystalCount, best) << "a saved best moves at the results";
    ASSERT_EQ(tube.pile.size(), 1u);
    EXPECT_EQ(tube.pile[0].picture, std::string("jewel_") + getChipPictureName(CHIP_TYPE_RED));
    // Rounding to whole steps moves the time by at most 0.01 s, so this stops 0.03 to 0.05 s
    // before the arrival, and the next 0.06 s are enough to pass it.
    advance(tube, tube.flyTime - 0.04f);
    EXPECT_EQ(tube.crystalCount.value, 0) << "still flying";
    advance(tube, 0.06f);
    EXPECT_EQ(tube.crystalCount.value, 1);
}

TEST(JewelsElement, EveryFiveCrystalsRaiseTheMultiplierOneStepAFrameUpToEight) {
    const struct {
        int crystals;
        // One plus a step for each full five, capped at 8: 12 gives 1 + 2 = 3, 34 gives 1 + 6 = 7,
        // and 80 would give 17 but stays at 8.
        int multiplier;
    } cases[] = {{4, 1}, {5, 2}, {12, 3}, {34, 7}, {35, 8}, {80, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crystals);
        CJewelsElement tube(1000, 40, 0);
        // Writing the counter directly skips the launches and makes the multiplier lag several
        // steps behind it.
        tube.crystalCount.value = c.crystals;
        tube.Advance(0.02f);
        EXPECT_EQ(tube.Multiplier(), std::min(c.multiplier, 2)) << "one step a frame";
        // Ten more frames, enough for the six steps still missing in the longest case, from 2 to
        // 8.
        advance(tube, 0.2f);
        EXPECT_EQ(tube.Multiplier(), c.multiplier);
    }
}

TEST(JewelsElement, CrystalsPileOnTheFloorOneSpacingApart) {
    CJewelsElement tube(1000, 40, 0);
    for (int i = 0; i < 3; ++i) tube.LaunchCrystal(i, 0, CHIP_TYPE_BLUE);
    EXPECT_LT(tube.marks[7], tube.marks[0]) << "mark 0 is the lowest";
    // Five crystals fill 94 layout units, so each takes 18.8.
    EXPECT_NEAR(tube.Spacing(), layoutUnits(94) * 0.2f, 1e-4f);
    advance(tube, tube.flyTime + 1.5f);
    // Heights are measured downwards from the tube's y, so the resting place is the lowest mark
    // less half a crystal and a margin of 6 units. Each later crystal rests one spacing higher, at
    // a smaller value.
    const float floor = tube.marks[0] - tube.Spacing() / 2 - layoutUnits(6) - tube.y;
    EXPECT_EQ(tube.pile[0].height, floor);
    EXPECT_NEAR(tube.pile[1].height, floor - tube.Spacing(), 1e-3f);
    EXPECT_NEAR(tube.pile[2].height, floor - 2 * tube.Spacing(), 1e-3f);
    for (const auto& crystal : tube.pile) EXPECT_EQ(crystal.speed, 0.0f);
    // A crystal still on its way has not started to fall.
    tube.LaunchCrystal(0, 0, CHIP_TYPE_BLUE);
    advance(tube, 0.1f);
    // Zero is the height at which a crystal enters, and it is kept until the flight is over.
    EXPECT_EQ(tube.pile[3].height, 0.0f);
}

TEST(JewelsElement, TheEaterEatsOnceALaunchFromHalfTheFlightAndLoopsOtherwise) {
    CJewelsElement tube(1000, 40, 0);
    advance(tube, 1.0f);
    // Without a launch the time circles between 2 and 3, the idle part. A launch sends it back to
    // the start of the eating part below 2.
    EXPECT_GE(tube.eaterTime, 2.0f);
    EXPECT_LE(tube.eaterTime, 3.0f);
    tube.LaunchCrystal(0, 0, CHIP_TYPE_GREEN);
    advance(tube, tube.flyTime * 0.5f + 0.02f);
    EXPECT_LT(tube.eaterTime, 0.1f) << "the eating part restarts half-way through the flight";
    advance(tube, 1.0f);
    // About 1.5 after one second, so the eating part is still running and has not yet reached the
    // idle loop.
    EXPECT_NEAR(tube.eaterTime, 1.5f, 0.1f);
}

TEST(JewelsElement, TheAllowanceFollowsTheCrystalsBonusLevelWithinTheStageLimits) {
    const struct {
        const char* what;
        int owned, stageMin, stageMax;
        const char* key;
    } cases[] = {
        {"level 0", 0, 0, 4, "bonus_effect_crystal_max_level_0"},
        {"level 3", 3, 0, 4, "bonus_effect_crystal_max_level_3"},
        {"below the minimum", 0, 2, 4, "bonus_effect_crystal_max_level_2"},
        {"above the maximum", 4, 0, 1, "bonus_effect_crystal_max_level_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSettings& settings = CGameSettings::getInstance();
        settings.SetInt("bonus_crystal_stage_min", c.stageMin);
        settings.SetInt("bonus_crystal_stage_max", c.stageMax);
        CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusCrystals].current_level =
            static_cast<int16_t>(c.owned);
        // The settings and the shop level must be in place before this line, as the allowance is
        // worked out in the constructor. Owned 0 with a minimum of 2 reads the entry for level 2,
        // and owned 4 with a maximum of 1 the one for level 1.
        const CJewelsElement tube(1000, 40, 0);
        EXPECT_EQ(tube.allowance, kiln::ResourceManager::getInstance().getInt(c.key));
        // There is no fixture to restore these, so each case does it itself. The check above is an
        // EXPECT, which lets the loop reach this line even after a mismatch.
        settings.Clear();
        CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusCrystals].current_level = 0;
    }
}

TEST(SandElement, LampsLightWithTheCounterAllAtOnceForTheX3FrenzyAndGoOutAsItDrains) {
    TestBoard t(new boardtest::NoRefillMode);
    CBoardSand& sand = t.board().sand;
    CSandElement bar(773, 652, 0);
    const float dt = 0.02f;
    // Counts only lamps that have reached full light, so one still fading in is left out.
    auto lit = [&] {
        int n = 0;
        for (float lamp : bar.lamps) n += lamp >= 1.0f ? 1 : 0;
        return n;
    };
    bar.Advance(sand, dt);
    EXPECT_EQ(lit(), 0);
    sand.RaiseFrenzy();
    sand.frenzyUp.value = 3.5f;
    // The lamps take time to light up, so 0.6 s pass before they are counted. In the first frenzy
    // 3.5 lights the whole part, 3.
    for (int i = 0; i < 30; ++i) bar.Advance(sand, dt);
    // An ASSERT, because the lines below index into the lamps.
    ASSERT_EQ(bar.lamps.size(), static_cast<size_t>(sand.upMax));
    EXPECT_EQ(lit(), 3);
    EXPECT_EQ(bar.lamps[3], 0.0f);
    sand.RaiseFrenzy();
    // A single frame, which shows that the lamps do not fade in one after another this time.
    bar.Advance(sand, dt);
    EXPECT_EQ(lit(), sand.upMax) << "all at once on entering the x3 frenzy";
    // In the x3 frenzy the same counter lights one lamp more than its whole part: 4.5 gives 4 + 1
    // = 5, and the sixth lamp, index 5, has gone out completely.
    sand.frenzyUp.value = 4.5f;
    for (int i = 0; i < 30; ++i) bar.Advance(sand, dt);
    EXPECT_EQ(lit(), 5) << "the counter's whole part and one";
    EXPECT_EQ(bar.lamps[5], 0.0f);
}

}  // namespace
