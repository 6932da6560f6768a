#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/SacredFireMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"

using boardtest::TestBoard;
using modetest::newChip;
using modetest::OnStoryLevel;
using modetest::timerOf;

namespace {

void fireSettings(float chance, float drop, float shard, float start) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetFloat("sacred_fire_chance_of_new_fire", chance);
    settings.SetFloat("sacred_fire_drop_per_second", drop);
    settings.SetFloat("sacred_fire_shard_value", shard);
    settings.SetFloat("sacred_fire_start_value", start);
}

const CFireBonus* shardOf(const CChip& chip) {
    for (const auto& bonus : chip.bonuses)
        if (const auto* shard = dynamic_cast<const CFireBonus*>(bonus.get())) return shard;
    return nullptr;
}

// Frames of the mode's element passes, back then front, `dt` apart.
void frames(CSacredFireRoundMode& mode, TestBoard& t, int n, float dt) {
    for (int i = 0; i < n; ++i) {
        mode.UpdateElements(t.controller.get(), dt, false);
        mode.UpdateElements(t.controller.get(), dt, true);
    }
}

}  // namespace

// The fire against its maximum, with and without the time run out: the win
// test comes first, so a fire that reaches 100 on the frame the time runs out
// wins; a fire at 0 does not end the round, only the timer does.
TEST(SacredFireMode, WinOnAFullFireLoseOnTheTime) {
    const struct {
        float fire;
        bool timeOver;
        int32_t result;
    } cases[] = {
        {50.0f, false, 0}, {99.9f, false, 0}, {99.9f, true, -1}, {100.0f, false, 1},
        {100.0f, true, 1}, {0.0f, false, 0},  {0.0f, true, -1},
    };
    for (const auto& c : cases) {
        fireSettings(10.0f, 2.0f, 10.0f, 50.0f);
        TestBoard t(new CSacredFireRoundMode());
        auto& mode = dynamic_cast<CSacredFireRoundMode&>(t.mode());
        ASSERT_NE(mode.Fire(), nullptr);
        mode.Fire()->counter.value = c.fire;
        if (c.timeOver) timerOf(mode).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.fire << (c.timeOver ? " time over" : "");
    }
}

// The fire starts at its setting, sinks by the drop once a second, spread
// over that second, never below 0, and not at all while the timer shows no
// medal. Settings of the wrong type do not count: the defaults apply.
TEST(SacredFireMode, TheFireSinksOnceASecond) {
    fireSettings(0.0f, 3.0f, 10.0f, 40.0f);
    {
        TestBoard t(new CSacredFireRoundMode());
        auto& mode = dynamic_cast<CSacredFireRoundMode&>(t.mode());
        EXPECT_EQ(mode.Fire()->counter.value, 40.0f);
        EXPECT_EQ(mode.Fire()->counter.max, 100.0f);
        EXPECT_EQ(mode.Fire()->z, 1.0f);
        frames(mode, t, 30, 1.0f / 60);
        EXPECT_NEAR(mode.Fire()->counter.value, 38.5f, 0.11f) << "half of the first drop after half a second";
        frames(mode, t, 270, 1.0f / 60);
        EXPECT_NEAR(mode.Fire()->counter.value, 25.0f, 0.11f) << "five drops in five seconds";
        mode.Fire()->counter.ClearPending();
        mode.Fire()->counter.value = 1.0f;
        frames(mode, t, 180, 1.0f / 60);
        EXPECT_EQ(mode.Fire()->counter.value, 0.0f);
        EXPECT_EQ(mode.GetResult(), 0);
        // No medal left to win: the fire holds.
        mode.Fire()->counter.value = 60.0f;
        timerOf(mode).mode = 4;
        ASSERT_EQ(timerOf(mode).GetMedal(), CTimerElement::kNone);
        frames(mode, t, 180, 1.0f / 60);
        EXPECT_EQ(mode.Fire()->counter.value, 60.0f);
    }
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetInt("sacred_fire_chance_of_new_fire", 50);
    CGameSettings::getInstance().SetInt("sacred_fire_start_value", 20);
    CSacredFireRoundMode defaults;
    EXPECT_EQ(defaults.shardChance, 10.0f);
    EXPECT_EQ(defaults.dropPerSecond, 2.0f);
    EXPECT_EQ(defaults.shardValue, 10.0f);
    EXPECT_EQ(defaults.Fire()->counter.value, 50.0f);
}

// A used shard feeds the fire by its value half a second after its use, over
// one second; the fire's rise is noticed once, and a full fire wins and
// stops sinking.
TEST(SacredFireMode, UsedShardsFeedTheFire) {
    fireSettings(0.0f, 2.0f, 30.0f, 75.0f);
    auto* mode = new CSacredFireRoundMode();
    TestBoard t(mode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrrb...."});
    frames(*mode, t, 1, 1.0f / 60);  // the first drop starts
    CFireBonus shard(&t.board(), mode, mode->shardValue);
    shard.Activate(1, 0, CHIP_TYPE_RED);
    frames(*mode, t, 29, 1.0f / 60);
    EXPECT_LT(mode->Fire()->counter.value, 75.0f);
    EXPECT_FALSE(mode->rising);
    frames(*mode, t, 10, 1.0f / 60);
    EXPECT_TRUE(mode->rising);
    frames(*mode, t, 60, 1.0f / 60);
    EXPECT_EQ(mode->Fire()->counter.value, 100.0f);
    EXPECT_EQ(mode->GetResult(), 1);
    frames(*mode, t, 120, 1.0f / 60);
    EXPECT_EQ(mode->Fire()->counter.value, 100.0f);
    EXPECT_FALSE(mode->rising);
}

// A chance of 0 never adds a shard, 100 adds one to every chip with the set
// value, 50 to some and not others.
TEST(SacredFireMode, NewChipsCarryShardsByChance) {
    kiln::seedRandom(11);
    for (const float chance : {0.0f, 50.0f, 100.0f}) {
        fireSettings(chance, 2.0f, 7.0f, 50.0f);
        TestBoard t(new CSacredFireRoundMode());
        int shards = 0;
        for (int i = 0; i < 200; ++i) {
            const auto chip = newChip(t, i % 8, (i / 8) % 8);
            if (const CFireBonus* shard = shardOf(*chip)) {
                ++shards;
                EXPECT_EQ(shard->amount, 7.0f);
            }
        }
        if (chance <= 0) {
            EXPECT_EQ(shards, 0);
        } else if (chance >= 100) {
            EXPECT_EQ(shards, 200);
        } else {
            EXPECT_GT(shards, 60);
            EXPECT_LT(shards, 140);
        }
    }
}

// Story stage 2, level 0 opens with a fixed board of unmovable chips with
// eight shards, even at a shard chance of 0; its refills, other levels and
// other kinds of game follow the common rules.
TEST(SacredFireMode, TheOpeningBoardOfItsStoryLevel) {
    fireSettings(0.0f, 2.0f, 10.0f, 50.0f);
    const struct {
        int x, y;
        uint32_t kind;
    } cells[] = {
        {0, 7, CHIP_TYPE_GRAY},   {1, 7, CHIP_TYPE_YELLOW}, {7, 7, CHIP_TYPE_BLUE},  {2, 6, CHIP_TYPE_ORANGE},
        {0, 5, CHIP_TYPE_VIOLET}, {3, 4, CHIP_TYPE_GREEN},  {5, 3, CHIP_TYPE_BLUE},  {2, 2, CHIP_TYPE_VIOLET},
        {4, 1, CHIP_TYPE_ORANGE}, {5, 1, CHIP_TYPE_VIOLET}, {0, 0, CHIP_TYPE_GREEN}, {7, 0, CHIP_TYPE_GRAY},
    };
    {
        OnStoryLevel level(2, 0);
        TestBoard t(new CSacredFireRoundMode());
        t.board().firstFill = true;
        for (const auto& c : cells) EXPECT_EQ(newChip(t, c.x, c.y)->kind, c.kind) << c.x << "," << c.y;
        const std::pair<int, int> shardCells[] = {{1, 0}, {1, 3}, {1, 7}, {2, 6}, {4, 1}, {5, 1}, {5, 3}, {6, 3}};
        int shards = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const auto chip = newChip(t, x, y);
                EXPECT_FALSE(chip->movable);
                EXPECT_EQ(chip->markMask, 7u);
                const bool expected =
                    std::find(std::begin(shardCells), std::end(shardCells), std::pair{x, y}) != std::end(shardCells);
                EXPECT_EQ(shardOf(*chip) != nullptr, expected) << x << "," << y;
                EXPECT_EQ(chip->bonuses.size(), expected ? 1u : 0u);
                shards += expected ? 1 : 0;
            }
        EXPECT_EQ(shards, 8);
        t.board().firstFill = false;
        EXPECT_TRUE(newChip(t, 1, 7)->movable);
        EXPECT_EQ(shardOf(*newChip(t, 1, 7)), nullptr);
    }
    fireSettings(100.0f, 2.0f, 10.0f, 50.0f);
    for (const auto& [stage, level] : {std::pair{2, 1}, {1, 0}, {3, 0}}) {
        OnStoryLevel story(stage, level);
        TestBoard t(new CSacredFireRoundMode());
        t.board().firstFill = true;
        const auto chip = newChip(t, 0, 7);
        EXPECT_TRUE(chip->movable) << stage << "/" << level;
        EXPECT_NE(shardOf(*chip), nullptr) << stage << "/" << level;
    }
    // Outside a story game the opening is never used.
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameQuest;
    CStoryStore::getInstance().storyCurrentStage = 2;
    TestBoard quest(new CSacredFireRoundMode());
    quest.board().firstFill = true;
    EXPECT_TRUE(newChip(quest, 0, 7)->movable);
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
    CStoryStore::getInstance().storyCurrentStage = 0;
}
