// The hint arrows: which pair a move number names, how the chosen move is
// drawn from the generator, and how shown arrows fade with the mode's time,
// a vanished move, the hint bonus and a pause.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

using boardtest::TestBoard;

// A pair of neighbouring cells: rightward (x, y)-(x + 1, y) or upward (x, y)-(x, y + 1).
struct PairRef {
    bool up;
    int x, y;
    bool operator==(const PairRef&) const = default;
};

std::vector<PairRef> shownPairs(const CBoard& b) {
    std::vector<PairRef> out;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 8; ++y)
            if (b.hints.horizontal[x][y].state == CBoardHints::kShown) out.push_back({false, x, y});
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 7; ++y)
            if (b.hints.vertical[x][y].state == CBoardHints::kShown) out.push_back({true, x, y});
    return out;
}

CBoardHints::Pair& pairOf(CBoard& b, PairRef p) {
    return p.up ? b.hints.vertical[p.x][p.y] : b.hints.horizontal[p.x][p.y];
}

// Back to no hint with every pair idle.
void resetHints(CBoardHints& h) {
    h.mode = 0;
    h.chosenIndex = -1;
    for (auto& column : h.horizontal)
        for (CBoardHints::Pair& p : column) p = {};
    for (auto& column : h.vertical)
        for (CBoardHints::Pair& p : column) p = {};
}

// Asks for one hint with the chosen move number forced to `number`, then steps the hints once.
void hintMove(CBoard& b, int number) {
    resetHints(b.hints);
    b.hints.Show(5.0f);
    ASSERT_EQ(b.hints.mode, 2);
    b.hints.chosenIndex = number;
    b.hints.Update();
}

// Four moves, placed so that a wrong order shows: the rightward pairs at
// x 2 go by row, and the upward pair at x 3 comes after the rightward pair
// at x 5.
//   rightward (2, 0): r moves left       -> r r r on row 0
//   rightward (2, 3): g moves left       -> g g g on row 3
//   rightward (5, 1): y moves right      -> y y y in column 6
//   upward    (3, 1): v moves down       -> v v v on row 1
const std::vector<std::string> kLayout = {
    "........",  //
    "........",  //
    "........",  //
    "........",  //
    "ggog..y.",  // y 3
    "bwvv.oy.",  // y 2
    "bovwvyo.",  // y 1
    "rrbrovbv",  // y 0
};

TEST(BoardHints, MoveNumbersFollowRightwardPairsByColumnThenUpwardPairs) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill(kLayout);
    CBoard& b = t.board();
    b.moveCount = b.CountMoves(false);
    const std::vector<PairRef> moves = {{false, 2, 0}, {false, 2, 3}, {false, 5, 1}, {true, 3, 1}};
    ASSERT_EQ(b.moveCount, static_cast<int>(moves.size()));
    for (int number = 0; number < b.moveCount; ++number) {
        hintMove(b, number);
        EXPECT_EQ(shownPairs(b), std::vector<PairRef>{moves[static_cast<size_t>(number)]}) << "move " << number;
        EXPECT_TRUE(pairOf(b, moves[static_cast<size_t>(number)]).chosen);
        EXPECT_EQ(b.hints.chosenIndex, -1) << "given to its pair";
    }
}

TEST(BoardHints, AfterTheFirstFillEveryNumberNamesItsFlaggedPairAndEachIsDrawn) {
    TestBoard t;
    CBoard& b = t.board();
    b.firstFill = true;
    for (int i = 0; i < 600 && !b.IsSettled(); ++i) t.Steps(1);
    ASSERT_TRUE(b.IsSettled());
    ASSERT_GT(b.moveCount, 1);
    std::vector<PairRef> flagged;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 8; ++y)
            if (b.moveRight[x][y]) flagged.push_back({false, x, y});
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 7; ++y)
            if (b.moveUp[x][y]) flagged.push_back({true, x, y});
    ASSERT_EQ(static_cast<int>(flagged.size()), b.moveCount);
    for (int number = 0; number < b.moveCount; ++number) {
        hintMove(b, number);
        EXPECT_EQ(shownPairs(b), std::vector<PairRef>{flagged[static_cast<size_t>(number)]}) << "move " << number;
    }
    // The generator draws every move number, and only those.
    std::set<int> drawn;
    for (int i = 0; i < 400; ++i) {
        resetHints(b.hints);
        b.hints.Show(5.0f);
        drawn.insert(b.hints.chosenIndex);
    }
    EXPECT_EQ(static_cast<int>(drawn.size()), b.moveCount);
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), b.moveCount - 1);
}

TEST(BoardHints, ShownArrowsFadeWhenTheirTimeEndsOrTheirMoveGoesAndTurnIdleAfterTheFade) {
    struct Case {
        const char* what;
        void (*event)(TestBoard&);
    };
    const Case cases[] = {
        {"the hint's five seconds pass", [](TestBoard& t) { t.board().clock += 5.0f; }},
        {"the hinted move is gone",
         [](TestBoard& t) {
             t.Place(3, 0, CHIP_TYPE_ORANGE);
             t.board().moveCount = t.board().CountMoves(false);
         }},
        {"the hints are switched on again after a pause",
         [](TestBoard& t) {
             t.board().hints.SetActive(false);
             t.board().hints.SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBoard t(new boardtest::NoRefillMode);
        t.Fill(kLayout);
        CBoard& b = t.board();
        b.moveCount = b.CountMoves(false);
        b.clock = 10.0f;
        hintMove(b, 0);
        const PairRef hinted{false, 2, 0};
        ASSERT_EQ(shownPairs(b), std::vector<PairRef>{hinted});
        b.clock += 1.0f;
        b.hints.Update();
        ASSERT_EQ(pairOf(b, hinted).state, CBoardHints::kShown) << "still within its time";

        c.event(t);
        const float faded = b.clock;
        b.hints.Update();
        EXPECT_EQ(b.hints.mode, 0);
        EXPECT_EQ(pairOf(b, hinted).state, CBoardHints::kFading);
        EXPECT_EQ(pairOf(b, hinted).start, faded);
        EXPECT_TRUE(shownPairs(b).empty()) << "no other arrow until the next hint";

        // Idle once more than the fade length has passed (only a pair that
        // is no move any more goes idle by itself).
        const bool moveLeft = b.moveRight[2][0];
        b.clock = faded + b.hints.fadeLength * 0.5f;
        b.hints.Update();
        EXPECT_EQ(pairOf(b, hinted).state, CBoardHints::kFading);
        b.clock = faded + b.hints.fadeLength + 0.01f;
        b.hints.Update();
        EXPECT_EQ(pairOf(b, hinted).state, moveLeft ? CBoardHints::kFading : CBoardHints::kIdle);
        if (!moveLeft) {
            EXPECT_FALSE(pairOf(b, hinted).chosen);
        }
    }
}

TEST(BoardHints, TheHintBonusShowsEveryMoveForItsTimeOverARunningHint) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill(kLayout);
    CBoard& b = t.board();
    b.moveCount = b.CountMoves(false);
    hintMove(b, 2);
    b.hints.ShowAll(4.0f);
    b.hints.Show(5.0f);  // ignored: a mode runs
    b.hints.Update();
    EXPECT_EQ(b.hints.mode, 1);
    EXPECT_EQ(shownPairs(b).size(), 4u);
    EXPECT_FALSE(b.hints.horizontal[5][1].chosen) << "the bonus clears the single hint's choice";
    b.clock += 4.0f;
    b.hints.Update();
    EXPECT_EQ(b.hints.mode, 0);
    EXPECT_TRUE(shownPairs(b).empty());
    EXPECT_EQ(b.hints.vertical[3][1].state, CBoardHints::kFading);
}

TEST(BoardHints, OnlyIdleThreeSecondsInPlayArmAHintAndAMixKeepsItDisarmed) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill(kLayout);
    CBoard& b = t.board();
    while (b.clock < 3.2f) t.Steps(1, true);
    EXPECT_EQ(b.hints.mode, 0) << "the finishing states show no hint";
    // Two seconds idle, then a mix: the idle time starts again from the mix.
    b.lastSwapTime = b.clock - 2.0f;
    b.mixing = true;
    t.Steps(1);
    EXPECT_EQ(b.lastSwapTime, b.clock) << "a mix restarts the idle time";
    b.mixing = false;
    while (b.clock < b.lastSwapTime + 2.9f) t.Steps(1);
    EXPECT_EQ(b.hints.mode, 0);
    while (b.clock < b.lastSwapTime + 3.1f) t.Steps(1);
    EXPECT_EQ(b.hints.mode, 2);
}

}  // namespace
