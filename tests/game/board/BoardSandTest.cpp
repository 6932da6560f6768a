// The sand bar and the frenzy: when burst chips' sand lands, how the bar's
// surface flows, when a frenzy starts and steps up, how long each level
// lasts and what it counts into the profile.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSand.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

using boardtest::TestBoard;

// Steps the sand (and the board clock it reads) by fixed board steps for `seconds`.
void runSand(CBoard& b, float seconds, float dt = kBoardStep) {
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) {
        b.clock += dt;
        b.sand.Update(dt);
    }
}

TEST(BoardSand, SandOfABurstChipLandsLaterTheHigherTheChipStood) {
    // A chip in row 0 lands after 0.1 s, one in row 7 after 0.8 s (0.1 s a row plus 0.1).
    const struct {
        int row;
        float lands;
    } cases[] = {{0, 0.1f}, {3, 0.4f}, {7, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TestBoard t(new boardtest::NoRefillMode);
        CBoard& b = t.board();
        b.clock = 2.0f;
        b.sand.OnChipExploded(5, c.row);
        ASSERT_EQ(b.sand.PendingSandCount(), 1);
        runSand(b, c.lands - 0.01f);
        EXPECT_EQ(b.sand.PendingSandCount(), 1) << "still falling";
        EXPECT_EQ(b.sand.target[16 * 5 + 24], 0.0f);
        runSand(b, 0.02f);
        EXPECT_EQ(b.sand.PendingSandCount(), 0) << "landed";
        // A bump 16 columns wide centred on the column's place in the bar.
        EXPECT_GT(b.sand.target[16 * 5 + 24 - 1], 0.1f);
        EXPECT_EQ(b.sand.target[16 * 5 + 24 - 9 - 1], 0.0f);
        // The sand level takes the chip's share over 0.2 s.
        runSand(b, 0.25f);
        EXPECT_NEAR(b.sand.sandLevel.value, b.sand.sandAddPerChip, 0.002f);
    }
}

TEST(BoardSand, TheSurfaceFlowsInFixedStepsWhateverTheFrameTime) {
    std::vector<float> shapes[2];
    const float frameTimes[2] = {kBoardStep, 0.05f};
    for (int i = 0; i < 2; ++i) {
        TestBoard t(new boardtest::NoRefillMode);
        CBoardSand& sand = t.board().sand;
        sand.sandAwayPerSecond = 0;
        sand.sandLevel.value = 0.5f;
        runSand(t.board(), 1.5f, frameTimes[i]);
        EXPECT_NEAR(sand.flowTime, 1.5f, 0.03f + 1e-4f);
        shapes[i].assign(sand.display, sand.display + CBoardSand::kColumns);
    }
    for (int c = 0; c < CBoardSand::kColumns; ++c)
        EXPECT_NEAR(shapes[0][static_cast<size_t>(c)], shapes[1][static_cast<size_t>(c)], 1e-4f) << c;
    // Half a bar: f = 0.5 x 128 - 0.5 x 16 = 56 full columns, a soft shoulder of 16, then nothing.
    EXPECT_GT(shapes[0][10], 0.99f);
    EXPECT_GT(shapes[0][55], 0.99f);
    EXPECT_NEAR(shapes[0][56 + 8], 0.5f, 0.01f);
    EXPECT_LT(shapes[0][56 + 16], 0.01f);
}

TEST(BoardSand, AFullBarStartsAFrenzyWhoseTimeDrainsLinearly) {
    TestBoard t(new boardtest::NoRefillMode);
    CBoard& b = t.board();
    CBoardSand& sand = b.sand;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const uint64_t frenzies = profile.statistics.totalFrenzyCount;
    const uint64_t roundFrenzies = profile.roundRecord.frenzies;
    const uint64_t best = profile.statistics.levelFrenzyCount;
    const int32_t counted = profile.achievements[6].count;
    sand.sandAddPerChip = 0.6f;
    sand.OnChipExploded(1, 0);
    sand.OnChipExploded(6, 2);
    runSand(b, 0.5f);
    ASSERT_EQ(sand.frenzyLevel, 1) << "the bar filled";
    EXPECT_EQ(sand.sandLevel.value, 0.0f) << "the bar empties at once";
    EXPECT_EQ(sand.display[20], 0.0f);
    EXPECT_EQ(sand.PendingSandCount(), 0);
    EXPECT_EQ(profile.statistics.totalFrenzyCount, frenzies + 1);
    EXPECT_EQ(profile.roundRecord.frenzies, roundFrenzies + 1) << "the round's own count";
    EXPECT_EQ(profile.statistics.levelFrenzyCount, best) << "a saved best moves at the results";
    EXPECT_EQ(profile.achievements[6].count, counted + 1);
    const float full = sand.GetFillFraction();
    EXPECT_GT(full, 0.9f);
    // No sand while the frenzy runs.
    sand.OnChipExploded(3, 3);
    EXPECT_EQ(sand.PendingSandCount(), 0);
    runSand(b, sand.frenzyLength / 2);
    EXPECT_NEAR(sand.GetFillFraction(), full - 0.5f, 0.01f);
    runSand(b, sand.frenzyLength / 2);
    EXPECT_EQ(sand.frenzyLevel, 0);
    EXPECT_EQ(sand.GetFillFraction(), 0.0f);
}

TEST(BoardSand, TheX3FrenzyNeedsTheCounterFullWhenAChipBurstsAndEndsWhenItIsEmpty) {
    TestBoard t(new boardtest::NoRefillMode);
    CBoard& b = t.board();
    CBoardSand& sand = b.sand;
    sand.RaiseFrenzy();
    ASSERT_EQ(sand.frenzyLevel, 1);
    const uint64_t frenzies = CPlayerProfile::getInstance().statistics.totalFrenzyCount;
    // Additions still on their way do not count: only the value at the burst.
    sand.frenzyUp.value = static_cast<float>(sand.upMax) - 0.1f;
    sand.OnChipExploded(2, 2);
    EXPECT_EQ(sand.frenzyLevel, 1);
    runSand(b, sand.upDelay + sand.upSmoothTime + 0.05f);
    EXPECT_GE(sand.frenzyUp.value, static_cast<float>(sand.upMax));
    EXPECT_EQ(sand.frenzyLevel, 1) << "a full counter waits for the next burst";
    sand.OnChipExploded(2, 2);
    ASSERT_EQ(sand.frenzyLevel, 2);
    EXPECT_EQ(sand.frenzyUp.value, static_cast<float>(sand.upMax));
    EXPECT_EQ(CPlayerProfile::getInstance().statistics.totalFrenzyCount, frenzies + 1);
    sand.OnChipExploded(2, 2);  // nothing during level 2
    EXPECT_EQ(sand.frenzyUp.Pending(), 0u);

    // The time bar drains by its own share a second, at least a tenth of the length a second.
    const float before = sand.frenzyTimeLeft;
    runSand(b, kBoardStep);
    EXPECT_NEAR(sand.frenzyTimeLeft, before - kBoardStep * std::max(before, sand.frenzyLength * 0.1f), 1e-4f);
    sand.frenzyTimeLeft = sand.frenzyLength * 0.05f;
    runSand(b, kBoardStep);
    EXPECT_NEAR(sand.frenzyTimeLeft, sand.frenzyLength * 0.05f - sand.frenzyLength * 0.1f * kBoardStep, 1e-5f);

    // Level 2 lasts until the counter has drained, whatever the time bar shows.
    const float drain = sand.frenzyUp.value / sand.upAwayPerSecond;
    runSand(b, drain - 0.05f);
    EXPECT_EQ(sand.frenzyLevel, 2);
    EXPECT_EQ(sand.GetFillFraction(), 0.0f);
    runSand(b, 0.1f);
    EXPECT_EQ(sand.frenzyLevel, 0);
    EXPECT_EQ(sand.frenzyUp.value, 0.0f);
}

TEST(BoardSand, FrenzyLengthFollowsTheShopLevelWithinTheStageLimits) {
    const struct {
        const char* what;
        int owned, stageMin, stageMax;
        const char* lengthKey;
    } cases[] = {
        {"level 2", 2, 0, 4, "board_effect_frenzy_length_level_2"},
        {"below the minimum: the minimum's length", 0, 1, 4, "board_effect_frenzy_length_level_1"},
        {"above the maximum: the maximum's length", 4, 0, 3, "board_effect_frenzy_length_level_3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSettings& settings = CGameSettings::getInstance();
        settings.SetInt("bonus_supermode_stage_min", c.stageMin);
        settings.SetInt("bonus_supermode_stage_max", c.stageMax);
        CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusSupermode].current_level =
            static_cast<int16_t>(c.owned);
        TestBoard t(new boardtest::NoRefillMode);
        EXPECT_EQ(t.board().sand.frenzyLength, kiln::ResourceManager::getInstance().getFloat(c.lengthKey));
        settings.Clear();
        CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusSupermode].current_level = 0;
    }
}

TEST(BoardSand, DisabledOrResetSandHoldsNothing) {
    TestBoard t(new boardtest::NoRefillMode);
    CBoard& b = t.board();
    CBoardSand& sand = b.sand;
    sand.enabled = false;
    sand.OnChipExploded(1, 1);
    sand.RaiseFrenzy();
    EXPECT_EQ(sand.PendingSandCount(), 0);
    EXPECT_EQ(sand.frenzyLevel, 0);
    sand.enabled = true;
    sand.RaiseFrenzy();
    sand.RaiseFrenzy();
    sand.frenzyUp.Add(1, 1, 0);
    sand.Reset();
    EXPECT_EQ(sand.frenzyLevel, 0);
    EXPECT_EQ(sand.frenzyTimeLeft, 0.0f);
    EXPECT_EQ(sand.frenzyUp.value, 0.0f);
    EXPECT_EQ(sand.frenzyUp.Pending(), 0u);
    EXPECT_EQ(sand.sandLevel.value, 0.0f);
}

}  // namespace
