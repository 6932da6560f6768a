#include <gtest/gtest.h>

#include "game/board/Chip.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/PuzzleMode.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

void countdownSettings() {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
}

}  // namespace

// The first fill copies the built-in layout: 24 colour chips, 10 iron chips
// that take no explosion, 30 locked empty chips; refills make locked empty
// chips only, so nothing falls in.
TEST(PuzzleMode, FirstFillCopiesTheLayoutAndRefillsStayEmpty) {
    countdownSettings();
    auto* mode = new CPuzzleRoundMode();
    TestBoard t(mode);
    t.board().firstFill = true;
    static_cast<void>(t.board().ApplyGravity());
    int colours = 0, iron = 0, empty = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const CChip* chip = t.board().cells[x][y].chip;
            ASSERT_NE(chip, nullptr);
            if (chip->kind == CHIP_TYPE_IRON) {
                ++iron;
                EXPECT_EQ(chip->markMask, 16u);
            } else if (chip->kind == CHIP_TYPE_EMPTY) {
                ++empty;
                EXPECT_TRUE(chip->locked);
                EXPECT_EQ(chip->markMask, 0u);
            } else {
                ++colours;
                EXPECT_EQ(chip->markMask, 3u);
                EXPECT_FALSE(chip->locked);
            }
        }
    EXPECT_EQ(colours, 24);
    EXPECT_EQ(iron, 10);
    EXPECT_EQ(empty, 30);
    EXPECT_EQ(mode->colorChipsLeft, 24);
    const struct {
        int x, y;
        uint32_t kind;
    } cells[] = {{0, 0, CHIP_TYPE_IRON}, {3, 5, CHIP_TYPE_GRAY},  {1, 3, CHIP_TYPE_YELLOW},
                 {6, 3, CHIP_TYPE_RED},  {4, 4, CHIP_TYPE_GREEN}, {7, 7, CHIP_TYPE_EMPTY}};
    for (const auto& c : cells) EXPECT_EQ(t.board().cells[c.x][c.y].chip->kind, c.kind) << c.x << "," << c.y;

    delete t.board().cells[3][2].chip;
    t.board().cells[3][2] = CBoard::Cell{};
    static_cast<void>(t.board().ApplyGravity());
    const CChip* refilled = t.board().cells[3][7].chip;
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(refilled->kind, static_cast<uint32_t>(CHIP_TYPE_EMPTY));
    EXPECT_TRUE(refilled->locked);
}

// Only colour chips count; the win test comes before the lost tests, so the
// last colour chip wins even with no move left and the time run out.
TEST(PuzzleMode, WinsOnTheLastColourChipAndLosesWithoutMoves) {
    const struct {
        int32_t left;
        bool noMoves;
        bool timeOver;
        int32_t result;
    } cases[] = {
        {0, true, true, 1}, {-1, false, false, 1}, {1, true, false, -1}, {1, false, true, -1}, {1, false, false, 0}};
    for (const auto& c : cases) {
        countdownSettings();
        auto* mode = new CPuzzleRoundMode();
        TestBoard t(mode);
        mode->colorChipsLeft = c.left;
        t.board().noMoves = c.noMoves;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode->GetResult(), c.result) << c.left << " " << c.noMoves << " " << c.timeOver;
    }
    CPuzzleRoundMode mode;
    for (const auto& [kind, left] : {std::pair{CHIP_TYPE_RED, 23},
                                     {CHIP_TYPE_GRAY, 22},
                                     {CHIP_TYPE_IRON, 22},
                                     {CHIP_TYPE_EMPTY, 22},
                                     {CHIP_TYPE_ARTIFACT_PART, 22}}) {
        CChip chip(nullptr, kind, 0, true, 0, 0, 0, 0, 0, 0, 0, 0);
        mode.OnChipDestroyed(&chip);
        EXPECT_EQ(mode.colorChipsLeft, left) << kind;
    }
    // The board is never mixed and no colour calls a totem.
    EXPECT_FALSE(mode.CanShuffle());
    for (uint32_t bit = 1; bit < 1024; bit <<= 1) EXPECT_FALSE(mode.UsesColor(bit)) << bit;
}

// A position with colour chips left and no move is lost at the next check,
// with time left: the board raises its no-moves flag instead of mixing.
TEST(PuzzleMode, APositionWithoutMovesIsLost) {
    countdownSettings();
    auto* mode = new CPuzzleRoundMode();
    TestBoard t(mode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rg.....b"});
    t.Steps(1000);
    EXPECT_TRUE(t.board().noMoves);
    EXPECT_EQ(mode->GetResult(), -1);
}
