#include <gtest/gtest.h>

#include <memory>

#include "game/board/Chip.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/GoldRushMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/TestSupport.h"

using boardtest::TestBoard;

namespace {

constexpr int32_t kUnset = -1000;

// Gold rush without refills: emptied cells stay empty.
class NoRefillGoldRush : public CGoldRushMode {
public:
    bool RefillsBoard() override { return false; }
};

// A countdown clock and the plate settings (negative: not set).
void goldSettings(int32_t count, int32_t hitPoints) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    if (count != kUnset) settings.SetInt("gold_rush_gold_plates_count", count);
    if (hitPoints != kUnset) settings.SetInt("gold_rush_gold_plate_hp", hitPoints);
}

int32_t platesOn(const CGoldRushMode& mode, int32_t hitPoints) {
    int32_t n = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) n += mode.PlateAt(x, y) == hitPoints ? 1 : 0;
    return n;
}

// A chip resting on a cell, destroyed there.
void destroyOn(CGoldRushMode& mode, TestBoard& t, int32_t x, int32_t y) {
    CChip chip(&t.board(), CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(x), static_cast<float>(y), x, y, 0, 0, 0);
    mode.OnChipDestroyed(&chip);
}

}  // namespace

// The plates go on distinct cells with the set hit points; the count is kept
// between 0 and the 64 cells and the hit points at 1 or more, each with a
// line, so the placement always ends and every plate can be cleared.
TEST(GoldRushMode, PlacesBoundedPlatesOnDistinctCells) {
    const struct {
        int32_t count, hitPoints;
        int32_t placed, placedHitPoints;
        const char* line;  // null: none
    } cases[] = {
        {kUnset, kUnset, 4, 1, nullptr},
        {9, 2, 9, 2, nullptr},
        {64, 1, 64, 1, nullptr},
        {0, 3, 0, 3, nullptr},
        {65, 1, 64, 1, "65 gold plates do not fit the board, using 64"},
        {-2, 1, 0, 1, "-2 gold plates do not fit the board, using 0"},
        {5, 0, 5, 1, "gold plates of 0 hit points cannot be cleared, using 1"},
        {5, -4, 5, 1, "gold plates of -4 hit points cannot be cleared, using 1"},
    };
    kiln::seedRandom(3);
    for (const auto& c : cases) {
        goldSettings(c.count, c.hitPoints);
        testsupport::CapturedOutput out;
        CGoldRushMode mode;
        const std::string text = out.text();
        if (c.line) {
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("Gold rush"), std::string::npos) << text;
        }
        EXPECT_EQ(platesOn(mode, c.placedHitPoints), c.placed) << c.count;
        EXPECT_EQ(platesOn(mode, 0), 64 - c.placed) << c.count;
        EXPECT_EQ(mode.platesLeft, c.placed);
        EXPECT_EQ(mode.plateHitPoints, c.placedHitPoints);
    }
    // The draws spread the plates over the board: two placements differ.
    CGoldRushMode a, b;
    a.PlacePlates(8, 1);
    b.PlacePlates(8, 1);
    EXPECT_NE(a.plates, b.plates);
    // Settings of the wrong type do not count: the defaults apply.
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetFloat("gold_rush_gold_plates_count", 9.0f);
    CGameSettings::getInstance().SetFloat("gold_rush_gold_plate_hp", 3.0f);
    CGoldRushMode defaults;
    EXPECT_EQ(defaults.platesLeft, 4);
    EXPECT_EQ(platesOn(defaults, 1), 4);
}

// No plate left wins, also on the frame the time runs out (so a count of 0
// wins at the first check); plates left when the time runs out lose.
TEST(GoldRushMode, WinWhenNoPlateIsLeftLoseOnTheTime) {
    const struct {
        int32_t platesLeft;
        bool timeOver;
        int32_t result;
    } cases[] = {{4, false, 0}, {1, false, 0}, {1, true, -1}, {0, false, 1}, {0, true, 1}};
    for (const auto& c : cases) {
        goldSettings(4, 1);
        TestBoard t(new CGoldRushMode());
        auto& mode = dynamic_cast<CGoldRushMode&>(t.mode());
        mode.platesLeft = c.platesLeft;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode.GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.platesLeft << (c.timeOver ? " time over" : "");
    }
    goldSettings(0, 1);
    CGoldRushMode none;
    EXPECT_EQ(none.GetResult(), 1);
}

// A match on plated cells takes a hit off each; a plate of 3 hit points
// needs three chips destroyed on its cell one after another; chips destroyed
// on a cleared or bare cell change nothing. The plates stay with the cells
// while chips fall through.
TEST(GoldRushMode, DestroyedChipsWearThePlatesOfTheirCells) {
    goldSettings(0, 1);
    auto* mode = new NoRefillGoldRush();
    TestBoard t(mode);
    mode->plates[8 * 0 + 0] = 1;
    mode->plates[8 * 1 + 0] = 1;
    mode->plates[8 * 2 + 0] = 2;
    mode->plates[8 * 5 + 5] = 3;
    mode->platesLeft = 4;
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrrb...."});
    t.Steps(400);
    EXPECT_EQ(mode->PlateAt(0, 0), 0);
    EXPECT_EQ(mode->PlateAt(1, 0), 0);
    EXPECT_EQ(mode->PlateAt(2, 0), 1);
    EXPECT_EQ(mode->PlateAt(3, 0), 0);
    EXPECT_EQ(mode->platesLeft, 2);
    destroyOn(*mode, t, 2, 0);
    EXPECT_EQ(mode->platesLeft, 1);
    for (int hit = 0; hit < 3; ++hit) {
        EXPECT_EQ(mode->GetResult(), 0) << hit;
        destroyOn(*mode, t, 5, 5);
    }
    EXPECT_EQ(mode->platesLeft, 0);
    EXPECT_EQ(mode->GetResult(), 1);
    destroyOn(*mode, t, 5, 5);
    destroyOn(*mode, t, 0, 0);
    destroyOn(*mode, t, 7, 7);
    EXPECT_EQ(mode->platesLeft, 0);
    EXPECT_EQ(mode->PlateAt(5, 5), 0);
    mode->OnChipDestroyed(nullptr);
}
