#include <gtest/gtest.h>

#include <cmath>

#include "game/board/Bonus.h"
#include "game/board/EffectQueue.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// Common rules without refills whose round is decided from the start.
class DecidedMode : public boardtest::NoRefillMode {
public:
    DecidedMode(int32_t result, bool fireBonuses) : result_(result) { fireBonusesAtEnd = fireBonuses; }
    int32_t GetResult() override { return result_; }

private:
    int32_t result_;
};

int chipsOnBoard(const CBoard& b) {
    int n = 0;
    for (const auto& column : b.cells)
        for (const CBoard::Cell& cell : column) n += cell.chip ? 1 : 0;
    return n;
}

// Steps until the board reaches the phase (or the time runs out); answers the board clock then.
float stepUntilPhase(TestBoard& t, int32_t phase, float limit) {
    while (t.board().phase != phase && t.board().clock < limit) t.Steps(1);
    return t.board().clock;
}

}  // namespace

// A decided round: the board finishes its work, waits while idle, fires the
// bonuses left on it when asked to, clears itself row by row when asked to,
// and only then settles into the won or lost phase.
TEST(RoundEnd, PhasesSettleAfterTheBoardHasFinished) {
    const struct {
        const char* what;
        int32_t result;
        bool fireBonuses, clearOnEnd, bonus;
        int32_t settled;
        float notBefore, by;  // board clock window in which it settles
        int chipsLeft;
    } cases[] = {
        {"loss after the idle second", -1, false, false, false, BOARD_LOST, 0.9f, 1.1f, 9},
        {"loss waits the bonuses' two seconds, then the idle second", -1, true, false, false, BOARD_LOST, 2.9f, 3.1f,
         9},
        // The burst of the fired chip (0.5 s) runs before the board settles.
        {"loss fires a bonus left on the board first", -1, true, false, true, BOARD_LOST, 3.6f, 3.8f, 8},
        {"loss clears the board row by row", -1, false, true, false, BOARD_LOST, 1.1f, 2.5f, 0},
        {"win settles the same way", 1, false, false, false, BOARD_WON, 0.9f, 1.1f, 9},
    };
    for (const auto& c : cases) {
        TestBoard t(new DecidedMode(c.result, c.fireBonuses));
        t.Fill({"........", "........", "........", "........", "........", "........", "gb......", "rgbrgbr."});
        t.board().clearOnEnd = c.clearOnEnd;
        if (c.bonus) t.board().cells[3][0].chip->bonuses.push_back(std::make_unique<CBonus>(&t.board(), nullptr, 1));
        t.Steps(1);  // the step asks the round mode and hands the board over to the end check
        EXPECT_EQ(t.controller->levelState, CGameController::kEndCheck) << c.what;
        EXPECT_EQ(t.board().phase, c.result == 1 ? BOARD_WON_PENDING : BOARD_LOST_PENDING) << c.what;
        const float settledAt = stepUntilPhase(t, c.settled, 5.0f);
        EXPECT_EQ(t.board().phase, c.settled) << c.what;
        EXPECT_GE(settledAt, c.notBefore) << c.what;
        EXPECT_LE(settledAt, c.by) << c.what;
        EXPECT_EQ(chipsOnBoard(t.board()), c.chipsLeft) << c.what;
    }
}

TEST(Waves, PushNeighboursOutwardNearestFirst) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", ".rgb....", ".gbr....", ".brg....", "........", "........"});
    t.board().StartWave(2, 3, 0.4f, 2, 0.5f);
    const CChip* centre = t.board().cells[2][3].chip;
    const CChip* right = t.board().cells[3][3].chip;
    const CChip* corner = t.board().cells[3][4].chip;
    EXPECT_TRUE(centre->waves.empty()) << "the centre chip gets no wave";
    ASSERT_EQ(right->waves.size(), 1u);
    EXPECT_NEAR(right->waves[0].pushX, std::cos(1.57f / 2) * 0.4f, 1e-5f);
    EXPECT_EQ(right->waves[0].pushY, 0.0f);
    EXPECT_NEAR(right->waves[0].delay, 0.04f, 1e-6f);
    ASSERT_EQ(corner->waves.size(), 1u);
    EXPECT_GT(corner->waves[0].delay, right->waves[0].delay);
    EXPECT_GT(corner->waves[0].pushY, 0.0f);  // outward: up and to the right
    EXPECT_LT(right->wavePhase, 0.0f) << "still on its way";
}

TEST(Hints, AfterThreeIdleSecondsOneMoveIsShownForFive) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrbr...."});
    CBoard& b = t.board();
    while (b.clock < 2.9f) t.Steps(1);
    EXPECT_EQ(b.hints.mode, 0);
    while (b.clock < 3.1f) t.Steps(1);
    EXPECT_EQ(b.hints.mode, 2);
    EXPECT_EQ(b.hints.chosenIndex, 0) << "one move: always that one";
    b.hints.Update();
    EXPECT_EQ(b.hints.horizontal[2][0].state, CBoardHints::kShown);
    EXPECT_TRUE(b.hints.horizontal[2][0].chosen);
    b.hints.Show(5.0f);  // a second request while one runs changes nothing
    EXPECT_EQ(b.hints.chosenIndex, -1);
    while (b.clock < 8.2f) t.Steps(1);
    b.hints.Update();
    EXPECT_EQ(b.hints.horizontal[2][0].state, CBoardHints::kFading) << "its time is over";
}
