#include <gtest/gtest.h>

#include "game/screens/puzzle/PuzzleRules.h"

// Replaced by the rules' own tests.
TEST(PuzzleRules, AStageWithoutLevelsOpensNoPiece) {
    EXPECT_EQ(puzzlehub::openedPieces(0, 3), 0);
}
