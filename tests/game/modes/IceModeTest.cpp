#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/IceMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"

using boardtest::TestBoard;
using modetest::newChip;
using modetest::OnStoryLevel;
using modetest::timerOf;

namespace {

void iceSettings(float chance, int32_t target, int32_t hitPoints) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetFloat("ice_chance_of_new_ice", chance);
    settings.SetInt("ice_target_value", target);
    settings.SetInt("ice_hp", hitPoints);
}

const CIceBonus* iceOf(const CChip& chip) {
    for (const auto& bonus : chip.bonuses)
        if (const auto* ice = dynamic_cast<const CIceBonus*>(bonus.get())) return ice;
    return nullptr;
}

}  // namespace

// The panel's shown counter against its goal, with and without the time run
// out: a counter at 9.95 of 10 already wins, a goal met wins on the frame the
// time runs out, and a goal of 0 wins at the first check.
TEST(IceMode, WinOnTheCounterLoseOnTheTime) {
    const struct {
        int32_t target;
        float counter;
        bool timeOver;
        int32_t result;
    } cases[] = {
        {10, 0.0f, false, 0}, {10, 9.8f, false, 0},  {10, 9.8f, true, -1}, {10, 9.95f, false, 1},
        {10, 10.0f, true, 1}, {10, 14.0f, false, 1}, {0, 0.0f, false, 1},
    };
    for (const auto& c : cases) {
        iceSettings(5.0f, c.target, 5);
        TestBoard t(new CIceRoundMode());
        auto& mode = dynamic_cast<CIceRoundMode&>(t.mode());
        ASSERT_NE(mode.Panel(), nullptr);
        EXPECT_EQ(mode.Panel()->targetCount, c.target);
        mode.Panel()->counter.value = c.counter;
        if (c.timeOver) timerOf(mode).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.counter << " of " << c.target << (c.timeOver ? " time over" : "");
    }
}

// A chance of 0 never ices (the draw is never below 0); 100 or more ices
// every chip with the set hit points; 50 ices some and not others.
TEST(IceMode, NewChipsAreIcedByChance) {
    kiln::seedRandom(7);
    for (const float chance : {0.0f, 50.0f, 100.0f, 250.0f}) {
        iceSettings(chance, 10, 3);
        TestBoard t(new CIceRoundMode());
        t.board().firstFill = false;
        int iced = 0;
        for (int i = 0; i < 200; ++i) {
            const auto chip = newChip(t, i % 8, (i / 8) % 8);
            if (const CIceBonus* ice = iceOf(*chip)) {
                ++iced;
                EXPECT_EQ(ice->hits, 3);
            }
        }
        if (chance <= 0) {
            EXPECT_EQ(iced, 0);
        } else if (chance >= 100) {
            EXPECT_EQ(iced, 200);
        } else {
            EXPECT_GT(iced, 60);
            EXPECT_LT(iced, 140);
        }
    }
    // Settings of the wrong type do not count: the defaults apply.
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetInt("ice_chance_of_new_ice", 50);
    CGameSettings::getInstance().SetFloat("ice_hp", 2.0f);
    CIceRoundMode defaults;
    EXPECT_EQ(defaults.iceChance, 5.0f);
    EXPECT_EQ(defaults.iceHitPoints, 5);
    EXPECT_EQ(defaults.Panel()->targetCount, 10);
}

// Story stage 1, level 3 opens with a fixed board, iced at (0, 6), (0, 2)
// and (6, 5) only, even at a chance of 100; its refills, other levels and
// other kinds of game follow the common rules with random ice.
TEST(IceMode, TheOpeningBoardOfItsStoryLevel) {
    iceSettings(100.0f, 10, 4);
    const struct {
        int x, y;
        uint32_t kind;
    } cells[] = {
        {0, 7, CHIP_TYPE_RED},    {7, 7, CHIP_TYPE_ORANGE}, {0, 6, CHIP_TYPE_GREEN},  {6, 5, CHIP_TYPE_VIOLET},
        {0, 2, CHIP_TYPE_RED},    {3, 4, CHIP_TYPE_GRAY},   {4, 4, CHIP_TYPE_BLUE},   {7, 0, CHIP_TYPE_BLUE},
        {0, 0, CHIP_TYPE_ORANGE}, {5, 1, CHIP_TYPE_RED},    {2, 5, CHIP_TYPE_ORANGE},
    };
    {
        OnStoryLevel level(1, 3);
        TestBoard t(new CIceRoundMode());
        t.board().firstFill = true;
        for (const auto& c : cells) EXPECT_EQ(newChip(t, c.x, c.y)->kind, c.kind) << c.x << "," << c.y;
        int iced = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const auto chip = newChip(t, x, y);
                const CIceBonus* ice = iceOf(*chip);
                const bool expected = (x == 0 && (y == 6 || y == 2)) || (x == 6 && y == 5);
                EXPECT_EQ(ice != nullptr, expected) << x << "," << y;
                if (ice) {
                    EXPECT_EQ(ice->hits, 4);
                }
                iced += ice ? 1 : 0;
                EXPECT_EQ(chip->bonuses.size(), ice ? 1u : 0u);
            }
        EXPECT_EQ(iced, 3);
        // Refills of the same level: random ice again.
        t.board().firstFill = false;
        EXPECT_NE(iceOf(*newChip(t, 1, 1)), nullptr);
    }
    for (const auto& [stage, level] : {std::pair{1, 2}, {0, 3}, {2, 3}}) {
        OnStoryLevel story(stage, level);
        TestBoard t(new CIceRoundMode());
        t.board().firstFill = true;
        EXPECT_NE(iceOf(*newChip(t, 1, 1)), nullptr) << stage << "/" << level;
    }
}

// Breaking a chip's last ice layer on the board counts on the panel, over one
// second; a goal of one broken cover is then won. Other bonuses count nothing.
TEST(IceMode, BrokenIceCountsOnThePanel) {
    iceSettings(0.0f, 1, 1);
    auto* mode = new CIceRoundMode();
    TestBoard t(mode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrrb...."});
    ASSERT_NE(t.board().cells[1][0].chip, nullptr);
    t.board().cells[1][0].chip->bonuses.push_back(std::make_unique<CIceBonus>(&t.board(), mode, 1));
    EXPECT_EQ(mode->GetResult(), 0);
    CBonus other(&t.board(), mode, 0, "bonus_dynamite");
    mode->OnBonusUsed(0, 0, 0, &other);
    mode->OnBonusUsed(0, 0, 0, nullptr);
    t.Steps(400);
    mode->UpdateElements(t.controller.get(), 1.5f, false);
    EXPECT_NEAR(mode->Panel()->counter.value, 1.0f, 1e-3f);
    EXPECT_EQ(mode->GetResult(), 1);
}
