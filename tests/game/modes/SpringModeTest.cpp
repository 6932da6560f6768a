#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/SpringMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;
using testsupport::CapturedOutput;

namespace {

using M = CSpringRoundMode;

// A countdown clock, the water run time, the landfall time and a path text
// (null: none, a random path).
void springSettings(const char* path, float landfall = 0.0f, float waterRun = 1.0f) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetFloat("spring_time_to_landfall", landfall);
    settings.SetFloat("spring_time_to_water_run", waterRun);
    if (path) settings.SetText("spring_path", path);
}

// A chip destroyed at a board position.
void destroyAt(TestBoard& t, float x, float y) {
    CChip chip(&t.board(), CHIP_TYPE_RED, 0, true, 7u, x, y, static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 0, 0);
    t.mode().OnChipDestroyed(&chip);
}

// The water rules at a round time.
void waterAt(M& mode, float now) {
    mode.roundTime = now;
    mode.UpdateWater();
}

// Follows the path from the spring by the exit directions: the cells in
// order, or fewer when a cell does not lead on to its successor.
std::vector<std::pair<int32_t, int32_t>> walk(M& mode) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    int32_t x = -1, y = -1;
    for (int32_t row = 0; row < 8; ++row)
        if (mode.Cell(0, row) & M::kSpring) y = row;
    if (y < 0) return cells;
    x = 0;
    static constexpr int32_t kDx[4] = {1, 0, 0, -1}, kDy[4] = {0, 1, -1, 0};
    for (int guard = 0; guard < 64; ++guard) {
        cells.emplace_back(x, y);
        const uint32_t flags = mode.Cell(x, y);
        if (flags & M::kGoal) break;
        const int32_t d = M::ExitDirection(flags);
        x += kDx[d];
        y += kDy[d];
        if (!CBoard::OnBoard(x, y) || M::EntryDirection(mode.Cell(x, y)) != d) break;
    }
    return cells;
}

}  // namespace

// A path text: a start row, then moves; blanks anywhere, any other letter
// moves right, no number starts in row 3. The spring holds water and no
// dirt; the goal keeps its dirt; every other cell is covered.
TEST(SpringMode, ReadsThePathText) {
    const struct {
        const char* text;
        int32_t springY, goalX, goalY, channelCells;
    } cases[] = {
        // Start row 2 and R, R, U, U, R, R, R, R, D, R end at the goal (7, 3).
        {"2 RRUURRRRDR", 2, 7, 3, 9}, {" 5 R R\tD  ", 5, 2, 4, 2}, {"4 RxR?", 4, 4, 4, 3},
        {"RRR", 3, 3, 3, 2},          {"+6DD", 6, 0, 4, 1},        {"7 RDL", 7, 0, 6, 2},
    };
    for (const auto& c : cases) {
        springSettings(c.text);
        M mode;
        EXPECT_EQ(mode.goalX, c.goalX) << c.text;
        EXPECT_EQ(mode.goalY, c.goalY) << c.text;
        const auto path = walk(mode);
        ASSERT_FALSE(path.empty()) << c.text;
        EXPECT_EQ(path.front(), std::make_pair(0, c.springY)) << c.text;
        EXPECT_EQ(path.back(), std::make_pair(c.goalX, c.goalY)) << c.text << ": the exits do not lead to the goal";
        int32_t channel = 0, uncovered = 0;
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) {
                channel += (mode.Cell(x, y) & M::kChannel) ? 1 : 0;
                uncovered += (mode.Cell(x, y) & M::kCovered) ? 0 : 1;
            }
        EXPECT_EQ(channel, c.channelCells) << c.text;
        EXPECT_EQ(uncovered, 1) << c.text;
        EXPECT_EQ(mode.Cell(0, c.springY) & (M::kSpring | M::kWater | M::kCovered), M::kSpring | M::kWater);
        const uint32_t goal = mode.Cell(c.goalX, c.goalY);
        EXPECT_EQ(goal & (M::kGoal | M::kChannel | M::kCovered), M::kGoal | M::kCovered) << c.text;
        EXPECT_EQ(mode.GetResult(), 0) << c.text;
    }
    // Bends keep the direction they were entered in: (2, 2) is entered going
    // right and left going up.
    springSettings("2 RRUURRRRDR");
    M mode;
    EXPECT_EQ(M::EntryDirection(mode.Cell(2, 2)), 0);
    EXPECT_EQ(M::ExitDirection(mode.Cell(2, 2)), 1);
    EXPECT_EQ(M::EntryDirection(mode.Cell(7, 3)), 0);
}

// A path "0" alone makes the spring (0, 0) the goal: the round is won at the
// first end check.
TEST(SpringMode, ASpringWithoutMovesIsTheGoal) {
    springSettings("0");
    M mode;
    EXPECT_EQ(mode.goalX, 0);
    EXPECT_EQ(mode.goalY, 0);
    EXPECT_EQ(mode.Cell(0, 0) & (M::kSpring | M::kGoal | M::kWater), M::kSpring | M::kGoal | M::kWater);
    EXPECT_EQ(mode.GetResult(), 1);
}

// A text whose start row or moves leave the board, or which runs over a cell
// twice, is refused with a line and a random path is drawn in its place.
TEST(SpringMode, RefusesAPathOffTheBoard) {
    for (const char* text : {"8 R", "-1 R", "12", "0 D", "7 U", "3 L", "3 RRRRRRRR", "3 RULD", "3 RRUDR"}) {
        springSettings(text);
        CapturedOutput out;
        M mode;
        EXPECT_NE(out.text().find("Spring: the path"), std::string::npos) << text;
        const auto path = walk(mode);
        ASSERT_FALSE(path.empty()) << text;
        EXPECT_EQ(path.back(), std::make_pair(mode.goalX, mode.goalY)) << text;
        EXPECT_EQ(mode.goalX, 7) << text;
    }
}

// The random path runs from the left column to the right one, one cell at a
// time and never over a cell twice; only the spring starts dug.
TEST(SpringMode, RandomPathsRunAcrossTheBoard) {
    springSettings(nullptr);
    std::set<int32_t> springRows;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        kiln::seedRandom(seed);
        M mode;
        const auto path = walk(mode);
        ASSERT_FALSE(path.empty()) << seed;
        springRows.insert(path.front().second);
        EXPECT_EQ(path.back(), std::make_pair(mode.goalX, mode.goalY)) << seed;
        EXPECT_EQ(mode.goalX, 7) << seed;
        const std::set<std::pair<int32_t, int32_t>> distinct(path.begin(), path.end());
        EXPECT_EQ(distinct.size(), path.size()) << seed;
        int32_t marked = 0, uncovered = 0;
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) {
                marked += (mode.Cell(x, y) & (M::kChannel | M::kSpring | M::kGoal)) ? 1 : 0;
                uncovered += (mode.Cell(x, y) & M::kCovered) ? 0 : 1;
            }
        EXPECT_EQ(marked, static_cast<int32_t>(path.size())) << seed;
        EXPECT_EQ(uncovered, 1) << seed;
    }
    EXPECT_EQ(springRows.size(), 8u);
}

// Water runs into each dug channel cell whose upstream neighbour holds water,
// one water run time after it starts filling; the goal fills without being
// dug; the panel shows the share of the channel and goal holding water.
TEST(SpringMode, WaterRunsAlongTheDugChannel) {
    for (const bool digGoal : {false, true}) {
        SCOPED_TRACE(digGoal ? "goal dug" : "goal covered");
        springSettings("3 RRR");
        auto* mode = new M();
        TestBoard t(mode);
        auto& panel = dynamic_cast<CSpringTargetElement&>(*mode->GetElement("target"));
        if (digGoal) destroyAt(t, 3.0f, 3.0f);
        // The second channel cell is dug before the first: no water reaches it.
        destroyAt(t, 2.2f, 3.9f);
        waterAt(*mode, 0.5f);
        EXPECT_EQ(mode->Cell(2, 3) & (M::kOpen | M::kFilling | M::kCovered), M::kOpen);
        destroyAt(t, 1.5f, 3.5f);
        EXPECT_EQ(mode->Cell(1, 3) & (M::kOpen | M::kCovered), M::kOpen);
        waterAt(*mode, 1.0f);
        EXPECT_EQ(mode->Cell(1, 3) & (M::kOpen | M::kFilling | M::kWater), M::kFilling);
        waterAt(*mode, 1.99f);
        EXPECT_FALSE(mode->Cell(1, 3) & M::kWater);
        waterAt(*mode, 2.0f);
        EXPECT_EQ(mode->Cell(1, 3) & (M::kFilling | M::kWater), M::kWater);
        // The next cell starts filling in the same sweep.
        EXPECT_EQ(mode->Cell(2, 3) & (M::kOpen | M::kFilling), M::kFilling);
        EXPECT_FLOAT_EQ(panel.lastRequested, 1.0f / 3.0f);
        waterAt(*mode, 3.0f);
        EXPECT_TRUE(mode->Cell(3, 3) & M::kFilling);
        EXPECT_FALSE(t.board().clearOnEnd);
        EXPECT_EQ(mode->GetResult(), 0);
        waterAt(*mode, 4.0f);
        EXPECT_TRUE(mode->Cell(3, 3) & M::kWater);
        EXPECT_TRUE(t.board().clearOnEnd);
        EXPECT_EQ(mode->GetResult(), 1);
        EXPECT_FLOAT_EQ(panel.lastRequested, 1.0f);
        // Destroying a chip over a cell that already holds water changes
        // nothing, the goal's included: the end sweep leaves it watered.
        const auto before = mode->cells;
        for (int32_t x = 0; x < 4; ++x) destroyAt(t, static_cast<float>(x), 3.0f);
        EXPECT_EQ(mode->cells, before);
    }
}

// With a landfall time, a dug cell that water has not reached fills with dirt
// again that long after its last dig; another dig starts the wait again.
// Without one dug cells stay open.
TEST(SpringMode, DugCellsFillWithDirtAfterTheLandfallTime) {
    for (const float landfall : {0.0f, 5.0f}) {
        springSettings("3 RRR", landfall);
        auto* mode = new M();
        TestBoard t(mode);
        destroyAt(t, 2.0f, 3.0f);  // a channel cell away from the water
        destroyAt(t, 5.0f, 6.0f);  // a cell off the channel
        EXPECT_EQ(mode->Cell(5, 6), M::kDugPlain | M::kOpen);
        waterAt(*mode, 3.0f);
        destroyAt(t, 5.0f, 6.0f);  // dug again: its wait starts anew
        waterAt(*mode, 4.99f);
        EXPECT_EQ(mode->Cell(2, 3) & (M::kOpen | M::kCovered), M::kOpen);
        waterAt(*mode, 5.0f);
        const bool falls = landfall > 0;
        EXPECT_EQ(mode->Cell(2, 3) & (M::kOpen | M::kCovered), falls ? M::kCovered : M::kOpen) << landfall;
        EXPECT_EQ(mode->Cell(5, 6) & M::kCovered, 0u);
        waterAt(*mode, 8.0f);
        EXPECT_EQ(mode->Cell(5, 6) & M::kCovered, falls ? M::kCovered : 0u) << landfall;
        // A covered channel cell takes no water until it is dug again.
        destroyAt(t, 1.0f, 3.0f);
        waterAt(*mode, 8.0f);
        waterAt(*mode, 9.0f);
        EXPECT_EQ(mode->Cell(2, 3) & (M::kFilling | M::kWater), falls ? 0u : M::kFilling) << landfall;
        if (!falls) continue;
        destroyAt(t, 2.0f, 3.0f);
        EXPECT_EQ(mode->Cell(2, 3) & (M::kOpen | M::kCovered), M::kOpen);
    }
}

// The dirt of an open channel cell: frame 1 until a second before the
// landfall, then crumbling in; with the default landfall 0 the last frame
// (14 or 16) shows at once.
TEST(SpringMode, DirtFramesCrumbleInBeforeTheLandfall) {
    const struct {
        float since, landfall;
        bool straight;
        uint32_t frame;
    } cases[] = {{0.0f, 0.0f, true, 14},  {0.0f, 0.0f, false, 16}, {3.0f, 5.0f, true, 1},
                 {4.0f, 5.0f, true, 1},   {4.5f, 5.0f, true, 7},   {4.5f, 5.0f, false, 8},
                 {5.5f, 5.0f, false, 16}, {1e9f, 5.0f, true, 14},  {-2.0f, 5.0f, false, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(M::DirtFrame(c.since, c.landfall, c.straight), c.frame) << c.since << " " << c.landfall;
}

// The board digs the cell under every chip it destroys.
TEST(SpringMode, TheBoardDigsUnderDestroyedChips) {
    springSettings("3 RRR");
    auto* mode = new M();
    TestBoard t(mode);
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    ASSERT_TRUE(t.board().ScheduleCellAction(1, 3, 0.01f, -1, -1, MARK_FORCED, 0, MARK_SOURCE_SWEEP));
    t.Steps(100);
    EXPECT_EQ(mode->Cell(1, 3) & (M::kOpen | M::kCovered), M::kOpen);
    EXPECT_TRUE(mode->Cell(1, 6) & M::kCovered);
}

// Won when the goal holds water, even on the frame the time runs out; lost
// when the time runs out first. After the win the flowers grow for 1.33
// seconds of the back pass; a lost round has no end animation to wait for.
TEST(SpringMode, WinsWhenTheGoalFillsAndGrowsFlowers) {
    springSettings("3 RRR");
    auto* mode = new M();
    TestBoard t(mode);
    EXPECT_TRUE(mode->HasEndAnimation());
    EXPECT_TRUE(mode->IsEndAnimationDone());
    dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
    EXPECT_EQ(mode->GetResult(), -1);
    mode->Cell(3, 3) |= M::kWater;
    EXPECT_EQ(mode->GetResult(), 1);

    mode->OnBoardWon();
    EXPECT_FLOAT_EQ(mode->winTime, 0.01f);
    EXPECT_FALSE(mode->IsEndAnimationDone());
    mode->UpdateElements(t.controller.get(), 1.0f, true);
    EXPECT_FLOAT_EQ(mode->winTime, 0.01f);
    mode->UpdateElements(t.controller.get(), 1.0f, false);
    EXPECT_FALSE(mode->IsEndAnimationDone());
    EXPECT_TRUE(mode->winSoundPlayed);
    mode->UpdateElements(t.controller.get(), 1.0f, false);
    EXPECT_FLOAT_EQ(mode->winTime, M::kWinAnimation);
    EXPECT_TRUE(mode->IsEndAnimationDone());
}

// Settings of another type do not count; the game field shows the spring's
// background and the panel starts empty.
TEST(SpringMode, DefaultsAndField) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("spring_time_to_landfall", 4);
    settings.SetInt("spring_time_to_water_run", 3);
    settings.SetInt("spring_path", 0);
    kiln::seedRandom(7);
    auto* mode = new M();
    TestBoard t(mode);
    EXPECT_EQ(mode->landfallTime, 0.0f);
    EXPECT_EQ(mode->waterRunTime, 1.0f);
    EXPECT_EQ(mode->goalX, 7);
    auto& field = dynamic_cast<CGameFieldElement&>(*mode->GetElement("gamefield"));
    EXPECT_EQ(field.fieldPicture, "spring_background");
    auto& panel = dynamic_cast<CSpringTargetElement&>(*mode->GetElement("target"));
    EXPECT_EQ(panel.lastRequested, 0.0f);
}
