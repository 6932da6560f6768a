#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/EffectQueue.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {
std::vector<size_t> groupSizes(const CBoard& b) {
    std::vector<size_t> sizes;
    for (int g = 0; g < b.groupCount; ++g) sizes.push_back(b.matchGroups[g].size());
    return sizes;
}
}  // namespace

// Lines of one colour that touch or cross are one group; separate lines are
// separate groups, numbered in row-major order of their first cell.
TEST(FindMatches, Grouping) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<size_t> sizes;
    } cases[] = {
        {"line of three",
         {"........", "........", "........", "........", "........", "........", "........", "rrrbg..."},
         {3}},
        {"two apart, no line",
         {"........", "........", "........", "........", "........", "........", "........", "rr.r...."},
         {}},
        {"L of five",
         {"........", "........", "........", "........", "........", "r.......", "r.......", "rrr....."},
         {5}},
        {"T of five",
         {"........", "........", "........", "........", "........", ".r......", ".r......", "rrr....."},
         {5}},
        {"cross of five",
         {"........", "........", "........", "........", "........", ".r......", "rrr.....", ".r......"},
         {5}},
        {"two touching lines",
         {"........", "........", "........", "........", "........", "........", "rrr.....", "rrr....."},
         {6}},
        {"two lines at once",
         {"........", "........", "........", "........", "........", "ggg.....", "........", "rrr....."},
         {3, 3}},
        {"line of four and iron",
         {"........", "........", "........", "........", "........", "........", "........", "bbbbirrr"},
         {4, 3}},
        {"iron never lines up",
         {"........", "........", "........", "........", "........", "........", "........", "iii....."},
         {}},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        t.Fill(c.rows);
        t.board().FindMatches();
        EXPECT_EQ(groupSizes(t.board()), c.sizes) << c.what;
        // Every grouped chip is marked as a match, due after the match time.
        for (int g = 0; g < t.board().groupCount; ++g)
            for (const MatchRecord* r : t.board().matchGroups[g]) {
                EXPECT_TRUE(r->chip->marked) << c.what;
                EXPECT_EQ(r->chip->markFlags, 0x221002u) << c.what;
                EXPECT_EQ(r->chip->markSource, MARK_SOURCE_MATCH) << c.what;
                EXPECT_FLOAT_EQ(t.board().cells[r->x][r->y].scheduledTime,
                                kiln::ResourceManager::getInstance().getFloat("MatchTime"))
                    << c.what;
            }
    }
}

TEST(FindMatches, RunsCloseAtTheirEnds) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "r.......", "r.......", "r.......", "rrrr...."});
    t.board().FindMatches();
    const auto& g = t.board().matchGrid;
    EXPECT_EQ(g[0][0].runRight, 3);
    EXPECT_EQ(g[2][0].runRight, 1);
    EXPECT_EQ(g[3][0].runRight, 0);
    EXPECT_EQ(g[3][0].runLeft, 3);
    EXPECT_EQ(g[0][0].runUp, 3);
    EXPECT_EQ(g[0][3].runDown, 3);
}

// The player's swap: two separate lines made by one swap are two swap groups
// numbered 1 and 2, marked as the player's, and the totems hear both kinds
// with the initiator's first.
TEST(FindMatches, TheSwappedChipsGroups) {
    TestBoard t(new boardtest::NoRefillMode);
    // Swapping the blue at (2,0) with the red at (3,0) makes a red line on
    // the left and a blue line on the right.
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrbrbb.."});
    t.board().totems.stage.fill(1);
    ASSERT_TRUE(t.board().HandleClick(2, 0));
    ASSERT_TRUE(t.board().HandleClick(3, 0));
    while (t.board().groupCount == 0 && t.board().clock < 1) t.Steps(1);
    const CBoard& b = t.board();
    ASSERT_EQ(groupSizes(b), (std::vector<size_t>{3, 3}));
    EXPECT_EQ(b.groupHasSwap[0], 1);
    EXPECT_EQ(b.groupHasSwap[1], 1);
    EXPECT_EQ(b.groupSwapOrder[0], 1);
    EXPECT_EQ(b.groupSwapOrder[1], 2);
    EXPECT_EQ(b.matchGroups[0][0]->chip->markSource, MARK_SOURCE_SWAP_MATCH);
    ASSERT_FALSE(b.totems.requests.empty());
    EXPECT_EQ(b.totems.requests.back().colourA, 1);  // the initiator moved the blue
    EXPECT_EQ(b.totems.requests.back().colourB, 0);
}

// Marked cells are executed when their time comes, not a step earlier, and
// every removal counts in the profile.
TEST(ScheduledRemoval, Timing) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "ggg....."});
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const uint64_t before = profile.statistics.totalChipsCount;
    const float matchTime = kiln::ResourceManager::getInstance().getFloat("MatchTime");
    t.Steps(1);  // the step finds and marks the line
    ASSERT_TRUE(t.board().cells[0][0].chip->marked);
    const float due = t.board().cells[0][0].scheduledTime;
    EXPECT_FLOAT_EQ(due, t.board().clock + matchTime);
    while (t.board().clock + kBoardStep < due - 1e-4f) t.Steps(1);
    EXPECT_NE(t.board().cells[0][0].chip, nullptr);
    t.Steps(2);
    EXPECT_EQ(t.board().cells[0][0].chip, nullptr);
    EXPECT_EQ(profile.statistics.totalChipsCount, before + 3);
    t.board().scorer->Update(1.1f);  // the shown score rises over 1 s
    EXPECT_GT(t.board().scorer->GetScore(), 0);
}

TEST(ScheduleCellAction, Refusals) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rbgo...."});
    CBoard& b = t.board();
    b.cells[1][0].chip->reserved = true;
    b.cells[2][0].chip->motion = CHIP_MOTION_FALLING;
    EXPECT_FALSE(b.ScheduleCellAction(-1, 0, 0, 0, 0, MARK_EXPLOSION, 0, 3));
    EXPECT_FALSE(b.ScheduleCellAction(5, 0, 0, 0, 0, MARK_EXPLOSION, 0, 3));   // no chip
    EXPECT_FALSE(b.ScheduleCellAction(1, 0, 0, 0, 0, MARK_EXPLOSION, 0, 3));   // reserved
    EXPECT_FALSE(b.ScheduleCellAction(2, 0, 0, 0, 0, MARK_EXPLOSION, 0, 3));   // falling
    EXPECT_FALSE(b.ScheduleCellAction(3, 0, 0, 0, 0, MARK_BOTTOM_ROW, 0, 3));  // mask has no 0x8
    EXPECT_TRUE(b.ScheduleCellAction(0, 0, 0.5f, 0, 0, MARK_EXPLOSION, 0, 3));
    EXPECT_FALSE(b.ScheduleCellAction(0, 0, 0.1f, 0, 0, MARK_EXPLOSION, 0, 3));  // already scheduled
    EXPECT_FLOAT_EQ(b.cells[0][0].scheduledTime, 0.5f);
}

TEST(LineTests, PairsAroundACell) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "r.......", "r.......", ".r......", "rbrr...."});
    CBoard& b = t.board();
    EXPECT_TRUE(b.CanFormLineAt(1, 0, CHIP_TYPE_RED, false));  // the reds either side
    EXPECT_FALSE(b.CanFormLineAt(1, 0, CHIP_TYPE_BLUE, false));
    EXPECT_TRUE(b.WouldMatchAt(1, 0, CHIP_TYPE_RED));
    EXPECT_TRUE(b.WouldMatchAt(0, 1, CHIP_TYPE_RED));           // y+1 and y+2
    EXPECT_FALSE(b.CanFormLineAt(0, 1, CHIP_TYPE_RED, false));  // no chip there to match
    EXPECT_FALSE(b.CellHasLine(1, 0));                          // the blue itself makes none
    EXPECT_FALSE(b.CellHasLine(1, 1));
    b.cells[2][0].chip->motion = CHIP_MOTION_FALLING;
    EXPECT_FALSE(b.CanFormLineAt(1, 0, CHIP_TYPE_RED, false));  // a falling chip does not count
    EXPECT_TRUE(b.CanFormLineAt(1, 0, CHIP_TYPE_RED, true));    // unless the state is ignored
}
