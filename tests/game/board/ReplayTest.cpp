#include <gtest/gtest.h>

#include "game/board/BoardSimulation.h"
#include "game/board/Scorer.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

// A fixed seed and a script of clicks and drags, played headless at 60 frames
// a second, must end on the recorded board and score. Any change to the order
// of the generator's draws, of the step or of the matches shows here; when a
// change is meant, record the new ending printed by the failure.
TEST(BoardReplay, ScriptEndsOnTheRecordedBoard) {
    const std::vector<BoardInput> script = {
        {2.0f, false, 0, 0}, {2.0f, false, 1, 0},  // no line: the chips go back
        {3.0f, false, 2, 5}, {3.0f, false, 2, 6},  // a red line in row 6
        {5.0f, false, 3, 0}, {5.0f, true, 3, 1},   // a drag: yellows in row 1
        {8.0f, false, 4, 4}, {8.0f, false, 7, 7},  // the selection moves
        {8.0f, true, 7, 6},                        // and is dragged down: no line, back
        {9.0f, false, 6, 0}, {9.0f, true, 6, 2},   // a drag onto a far cell does nothing
    };
    BoardSimulation simulation(5);
    boardtest::EventLog log;
    simulation.board().SetEventSink(&boardtest::EventLog::sink, &log);
    playBoardScript(simulation, script, 12.0f, 1.0f / 60.0f);

    const std::string expected =
        "green   violet  red     yellow  red     yellow  violet  violet\n"
        "red     blue    iron    violet  blue    iron    yellow  green\n"
        "green   blue    orange  red     gray    iron    orange  gray\n"
        "orange  green   yellow  violet  iron    iron    gray    gray\n"
        "red     blue    gray    orange  violet  red     green   violet\n"
        "gray    gray    violet  gray    orange  violet  blue    orange\n"
        "red     red     violet  green   orange  red     violet  green\n"
        "gray    blue    gray    violet  green   violet  blue    blue\n";
    EXPECT_EQ(simulation.board().Dump(), expected);
    EXPECT_EQ(simulation.score(), 250);  // the two lines and what they set off
    EXPECT_EQ(log.count(BoardEvent::kSwapBack), 2);
    EXPECT_EQ(log.count(BoardEvent::kSwap), 4);
    kiln::setRandomSeedOverride(7);
}
