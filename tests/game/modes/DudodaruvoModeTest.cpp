#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/DudodaruvoMode.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// Settings cleared, and the profile's game kind and story position put back after each test.
class DudodaruvoModeTest : public testing::Test {
protected:
    void SetUp() override {
        CGameSettings::getInstance().Clear();
        savedKind_ = CPlayerProfile::getInstance().gameKind;
        savedStage_ = CStoryStore::getInstance().storyCurrentStage;
        savedLevel_ = CStoryStore::getInstance().currentLevel;
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory + 1;
    }
    void TearDown() override {
        CGameSettings::getInstance().Clear();
        CPlayerProfile::getInstance().gameKind = savedKind_;
        CStoryStore::getInstance().storyCurrentStage = savedStage_;
        CStoryStore::getInstance().currentLevel = savedLevel_;
    }

    static CDudodaruvoRoundMode& modeOf(TestBoard& t) { return dynamic_cast<CDudodaruvoRoundMode&>(t.mode()); }
    static CDudodaruvoTargetElement& coinsOf(TestBoard& t) {
        return dynamic_cast<CDudodaruvoTargetElement&>(*t.mode().GetElement("coins"));
    }
    // The kind of the chip the mode makes for a cell (the chip is dropped again).
    static std::pair<uint32_t, bool> made(TestBoard& t, int x, int y) {
        std::unique_ptr<CChip> chip(t.mode().CreateChip(&t.board(), static_cast<float>(x), 9.0f, x, y, 0, 2, 30));
        return {chip->kind, chip->kind == CHIP_TYPE_COIN && !chip->movable && chip->markMask == MARK_BOTTOM_ROW};
    }
    static void placeCoin(TestBoard& t, int x, int y) {
        CChip* coin = t.Place(x, y, CHIP_TYPE_COIN);
        coin->movable = false;
        coin->markMask = MARK_BOTTOM_ROW;
    }

private:
    int32_t savedKind_ = 0, savedStage_ = 0, savedLevel_ = 0;
};

}  // namespace

// Where a new coin may appear at a chance of 100: never in the bottom row,
// never while the board holds the coin limit, never on the eight cells
// around a coin (with up to seven coins on the board), anywhere else.
TEST_F(DudodaruvoModeTest, CoinsAppearOnlyWhereTheRulesAllow) {
    const struct {
        const char* what;
        int32_t limit;
        std::vector<std::pair<int, int>> coins;
        int x, y;
        bool coin;
    } cases[] = {
        {"an empty board", 5, {}, 3, 4, true},
        {"the top row", 5, {}, 7, 7, true},
        {"the bottom row", 5, {}, 3, 0, false},
        {"next to a coin", 5, {{3, 4}}, 4, 5, false},
        {"below a coin", 5, {{3, 4}}, 3, 3, false},
        {"two cells off a coin", 5, {{3, 4}}, 5, 4, true},
        {"a coin's corner neighbour on the edge", 5, {{0, 7}}, 1, 6, false},
        {"at the coin limit", 2, {{0, 7}, {7, 7}}, 4, 4, false},
        {"below the coin limit", 3, {{0, 7}, {7, 7}}, 4, 4, true},
        {"next to one of seven coins", 10, {{0, 7}, {3, 7}, {6, 7}, {0, 4}, {6, 4}, {0, 1}, {6, 1}}, 2, 2, true},
        {"next to one of seven coins", 10, {{0, 7}, {3, 7}, {6, 7}, {0, 4}, {6, 4}, {0, 1}, {6, 1}}, 7, 2, false},
    };
    for (const auto& c : cases) {
        CGameSettings::getInstance().SetFloat("dudodaruvo_chance_of_new_coin", 100.0f);
        CGameSettings::getInstance().SetInt("dudodaruvo_max_coins_on_board", c.limit);
        TestBoard t(new CDudodaruvoRoundMode());
        for (const auto& [x, y] : c.coins) placeCoin(t, x, y);
        const auto [kind, coinLike] = made(t, c.x, c.y);
        EXPECT_EQ(kind == CHIP_TYPE_COIN, c.coin) << c.what << " at " << c.x << "," << c.y;
        if (c.coin) {
            EXPECT_TRUE(coinLike) << "a coin is fixed and leaves on the bottom row";
        }
    }
    // A chance of 0 never makes a coin.
    CGameSettings::getInstance().SetFloat("dudodaruvo_chance_of_new_coin", 0.0f);
    TestBoard t(new CDudodaruvoRoundMode());
    for (int i = 0; i < 200; ++i) EXPECT_NE(made(t, i % 8, 1 + i % 7).first, CHIP_TYPE_COIN);
}

// The density map is indexed x + 8 y and sums to 1.
TEST_F(DudodaruvoModeTest, CoinDensityIsIndexedByRows) {
    TestBoard t(new CDudodaruvoRoundMode());
    placeCoin(t, 0, 7);
    placeCoin(t, 5, 2);
    int32_t coins = 0;
    const auto map = CDudodaruvoRoundMode::CoinDensity(t.board(), coins);
    EXPECT_EQ(coins, 2);
    float sum = 0;
    for (float v : map) sum += v;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    // 4 cells around the corner coin and 9 around the other.
    EXPECT_FLOAT_EQ(map[0 + 8 * 7], 1.0f / 13);
    EXPECT_FLOAT_EQ(map[1 + 8 * 6], 1.0f / 13);
    EXPECT_FLOAT_EQ(map[6 + 8 * 3], 1.0f / 13);
    EXPECT_EQ(map[2 + 8 * 5], 0.0f);
    EXPECT_EQ(map[7 + 8 * 0], 0.0f);
}

// A coin leaving on the bottom row pays its tray's multiplier (truncated)
// after the counter's delay and count-up; one removed otherwise pays nothing.
TEST_F(DudodaruvoModeTest, CoinsPayTheTrayUnderTheirColumn) {
    const struct {
        int column;
        bool bottomRow;
        int32_t paid;
    } cases[] = {{0, true, 2}, {1, true, 2}, {2, true, 4}, {3, true, 4}, {4, true, 6},
                 {5, true, 6}, {6, true, 8}, {7, true, 8}, {6, false, 0}};
    for (const auto& c : cases) {
        TestBoard t(new CDudodaruvoRoundMode());
        CChip* coin = t.Place(c.column, 0, CHIP_TYPE_COIN);
        coin->markFlags = c.bottomRow ? static_cast<uint32_t>(MARK_BOTTOM_ROW) : 0u;
        CDudodaruvoRoundMode& mode = modeOf(t);
        mode.OnChipDestroyed(coin);
        CDudodaruvoTargetElement& coins = coinsOf(t);
        static_cast<void>(coins.counter.Update(0.99f));
        EXPECT_EQ(coins.counter.value, 0) << "paid before the delay, column " << c.column;
        static_cast<void>(coins.counter.Update(1.1f));
        EXPECT_EQ(coins.counter.value, c.paid) << "column " << c.column;
        const int tray = c.column / 2;
        EXPECT_EQ(mode.trayFlash[static_cast<size_t>(tray)], c.bottomRow ? 1.0f : 0.0f);
        EXPECT_EQ(mode.flyingCoins.size(), c.bottomRow ? 1u : 0u);
        EXPECT_EQ(mode.trayEffects.size(), c.bottomRow ? 1u : 0u);
    }
    // A multiplier of 2.9 pays 2 while its text shows "x3".
    CGameSettings::getInstance().SetFloat("dudodaruvo_multiplayer_1", 2.9f);
    TestBoard t(new CDudodaruvoRoundMode());
    CChip* coin = t.Place(1, 0, CHIP_TYPE_COIN);
    coin->markFlags = MARK_BOTTOM_ROW;
    modeOf(t).OnChipDestroyed(coin);
    static_cast<void>(coinsOf(t).counter.Update(3.0f));
    EXPECT_EQ(coinsOf(t).counter.value, 2);
    EXPECT_EQ(CDudodaruvoRoundMode::MultiplierText(modeOf(t).multipliers[0]), "x3");
}

// On the board itself a coin that reaches the bottom row drops out and is paid.
TEST_F(DudodaruvoModeTest, ACoinFallingToTheBottomRowIsPaid) {
    CGameSettings::getInstance().SetFloat("dudodaruvo_chance_of_new_coin", 0.0f);
    TestBoard t(new CDudodaruvoRoundMode());
    t.Fill({"rgbvrgbv", "gbvrgbvr", "rgbvrgbv", "gbvrgbvr", "rgbvrgbv", "gbvrgbvr", "rgbvrgbv", "gbvrgbvr"});
    placeCoin(t, 5, 0);
    t.Steps(300);
    EXPECT_NE(t.board().ChipAt(5, 0) ? t.board().ChipAt(5, 0)->kind : 0u, CHIP_TYPE_COIN);
    static_cast<void>(coinsOf(t).counter.Update(3.0f));
    EXPECT_EQ(coinsOf(t).counter.value, 6);
}

// Won once the counter has counted up to the target, also on the frame the
// time runs out; a payment still in its delay when time runs out loses.
TEST_F(DudodaruvoModeTest, WinOnTheCountLoseOnTheTime) {
    const struct {
        int32_t counted;
        int32_t pending;
        bool timeOver;
        int32_t result;
    } cases[] = {{0, 0, false, 0},  {9, 0, false, 0}, {9, 0, true, -1}, {10, 0, true, 1},
                 {14, 0, false, 1}, {2, 8, true, -1}, {2, 8, false, 0}};
    for (const auto& c : cases) {
        CGameSettings::getInstance().SetInt("dudodaruvo_target_value", 10);
        CGameSettings::getInstance().SetInt("timer_mode", 3);
        CGameSettings::getInstance().SetFloat("timer_medal_gold", 30.0f);
        TestBoard t(new CDudodaruvoRoundMode());
        coinsOf(t).counter.value = c.counted;
        if (c.pending) coinsOf(t).counter.Add(c.pending, 1.0f, 1.0f);
        if (c.timeOver) dynamic_cast<CTimerElement&>(*t.mode().GetElement("timer")).time.value = 0;
        EXPECT_EQ(t.mode().GetResult(), c.result) << c.counted << "+" << c.pending << (c.timeOver ? " time over" : "");
    }
}

// Story stage 0 level 5 opens on the fixed board with three coins; other
// levels and later fills do not.
TEST_F(DudodaruvoModeTest, TutorialBoardOnItsStoryLevel) {
    CGameSettings::getInstance().SetFloat("dudodaruvo_chance_of_new_coin", 0.0f);
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
    CStoryStore::getInstance().storyCurrentStage = 0;
    CStoryStore::getInstance().currentLevel = 5;
    TestBoard t(new CDudodaruvoRoundMode());
    t.board().firstFill = true;
    int coins = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const auto [kind, coinLike] = made(t, x, y);
            if (kind == CHIP_TYPE_COIN) {
                ++coins;
                EXPECT_TRUE(coinLike);
            }
        }
    EXPECT_EQ(coins, 3);
    const struct {
        int x, y;
        uint32_t kind;
    } cells[] = {{2, 6, CHIP_TYPE_COIN}, {4, 4, CHIP_TYPE_COIN},  {2, 1, CHIP_TYPE_COIN}, {0, 7, CHIP_TYPE_GRAY},
                 {7, 7, CHIP_TYPE_GRAY}, {0, 0, CHIP_TYPE_RED},   {7, 0, CHIP_TYPE_BLUE}, {6, 6, CHIP_TYPE_RED},
                 {1, 5, CHIP_TYPE_RED},  {3, 2, CHIP_TYPE_VIOLET}};
    for (const auto& c : cells) EXPECT_EQ(made(t, c.x, c.y).first, c.kind) << c.x << "," << c.y;
    t.board().firstFill = false;
    EXPECT_NE(made(t, 2, 6).first, CHIP_TYPE_COIN) << "a refill is not the tutorial board";
    t.board().firstFill = true;
    CStoryStore::getInstance().currentLevel = 4;
    EXPECT_NE(made(t, 2, 6).first, CHIP_TYPE_COIN) << "another level";
}

// The settings, each read with its own type: defaults when absent or of another type.
TEST_F(DudodaruvoModeTest, SettingsAndDefaults) {
    {
        CGameSettings::getInstance().SetInt("dudodaruvo_chance_of_new_coin", 50);
        CGameSettings::getInstance().SetFloat("dudodaruvo_target_value", 5.0f);
        CDudodaruvoRoundMode mode;
        EXPECT_EQ(mode.target, 100);
        EXPECT_EQ(mode.coinChance, 10);
        EXPECT_EQ(mode.coinLimit, 5);
        EXPECT_EQ(mode.multipliers, (std::array<float, 4>{2, 4, 6, 8}));
        ASSERT_NE(mode.GetElement("coins"), nullptr);
    }
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetFloat("dudodaruvo_chance_of_new_coin", 12.7f);
    CGameSettings::getInstance().SetFloat("dudodaruvo_multiplayer_4", 3.0f);
    CDudodaruvoRoundMode mode;
    EXPECT_EQ(mode.coinChance, 12);
    EXPECT_EQ(mode.multipliers[3], 3.0f);
}

// The round has no sand once it has started.
TEST_F(DudodaruvoModeTest, RoundHasNoSand) {
    TestBoard t(new CDudodaruvoRoundMode());
    ASSERT_TRUE(t.board().sand.enabled);
    t.mode().OnRoundStarted();
    EXPECT_FALSE(t.board().sand.enabled);
}

// The flashes, flying coins and tray effects run down without a renderer.
TEST_F(DudodaruvoModeTest, TrayAnimationsRunOut) {
    TestBoard t(new CDudodaruvoRoundMode());
    CChip* coin = t.Place(0, 0, CHIP_TYPE_COIN);
    coin->markFlags = MARK_BOTTOM_ROW;
    CDudodaruvoRoundMode& mode = modeOf(t);
    mode.OnChipDestroyed(coin);
    for (int i = 0; i < 120; ++i) {
        mode.UpdateElements(t.controller.get(), 1.0f / 60, false);
        mode.UpdateElements(t.controller.get(), 1.0f / 60, true);
    }
    EXPECT_EQ(mode.trayFlash[0], 0.0f);
    EXPECT_TRUE(mode.flyingCoins.empty());
    EXPECT_TRUE(mode.trayEffects.empty());
}
