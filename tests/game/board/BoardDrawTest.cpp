// The board's drawing without pixels: the coin's frame sequence, and a
// board played headless that looks up and queues nothing.

#include <gtest/gtest.h>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "tests/game/board/BoardTestSupport.h"

TEST(ChipDrawing, CoinFramesRunUpToElevenAndBackOverTwentyOneFrames) {
    // Frames advance 15 times a second, scaled by the chip's animation speed.
    struct Case {
        float clock, speed;
        int frame;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1},        {0.5f / 15, 1.0f, 1},  {1.0f / 15 + 1e-4f, 1.0f, 2}, {10.5f / 15, 1.0f, 11},
        {11.5f / 15, 1.0f, 10}, {20.5f / 15, 1.0f, 1}, {21.5f / 15, 1.0f, 1},        {10.5f / 15 / 1.05f, 1.05f, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(coinFrameIndex(c.clock, c.speed), c.frame) << c.clock << " x " << c.speed;
    // Over one whole cycle: 1 … 11 … 1, each step one frame.
    int previous = coinFrameIndex(0.5f / 15, 1.0f);
    for (int f = 1; f < 21; ++f) {
        const int frame = coinFrameIndex((static_cast<float>(f) + 0.5f) / 15, 1.0f);
        EXPECT_EQ(std::abs(frame - previous), 1) << f;
        EXPECT_EQ(frame, f < 11 ? f + 1 : 21 - f);
        previous = frame;
    }
}

TEST(BoardDrawing, AHeadlessBoardQueuesAndLoadsNothing) {
    ASSERT_EQ(kiln::currentRenderer(), nullptr);
    testsupport::CapturedOutput out;
    BoardSimulation simulation(3);
    // Chips fall in and settle, a hint shows, the light sweeps and a chip is selected.
    playBoardScript(simulation, {{4.0f, false, 2, 2}}, 5.0f, 1.0f / 60.0f);
    ASSERT_NE(simulation.board().selected, nullptr);
    EXPECT_EQ(simulation.board().hints.mode, 2);
    simulation.controller().DrawBoard();
    EXPECT_EQ(kiln::drawQueueSize(), 0u);
    EXPECT_EQ(out.text().find("Resource"), std::string::npos) << out.text();
}
