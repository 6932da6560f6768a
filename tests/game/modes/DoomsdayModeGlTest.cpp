// The boss fight drawn for real on the GL device from the shipped content
// and its real videos, in the game's frame order: the wolf beside the board
// and the machine's bar, warm on its left and frozen on its right. The frame
// is kept as boss_fight_round.png beside the test's output (and in
// G4_SHOT_DIR when set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardSimulation.h"
#include "game/board/DoomsdayElement.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TotemVideo.h"
#include "game/data/GameSettings.h"
#include "game/modes/DoomsdayMode.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/render/Renderer.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using modegl::kClear;

using testsupport::channel;

bool background(uint32_t c) {
    return channel(c, 16) > 240 && channel(c, 8) < 15 && channel(c, 0) > 240;
}

}  // namespace

TEST(DoomsdayModeOnGl, TheWolfAndTheMachinesBarAreDrawn) {
    G4_NEEDS_DISPLAY_GL();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent({"xml/boss_fight.xml"}));
        CGameSettings::getInstance().Clear();
        useVideoTotemClips();
        kiln::startVideoDecoders();
        CDoomsDayMachineRoundMode::ResetIdlePhases();

        CDoomsDayMachineRoundMode* mode = nullptr;
        constexpr int kFrames = 72;  // past the opening blizzard
        modegl::RoundPlay play = modegl::playRound(
            [&] {
                mode = new CDoomsDayMachineRoundMode();
                if (!mode->GetElement("background")) addStandardElements(*mode);
                return mode;
            },
            {.frames = kFrames, .setUp = [&](CGameController&) { mode->OnRoundStarted(); }, .beforeDraw = {}});
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        const modegl::Frame& frame = play.frame;
        frame.keep("boss_fight_round.png");
        auto pixel = [&](int x, int y) { return frame.at(x, y); };

        // The machine's bar: warm left of the ice line, frozen right of it.
        const CDoomsDayMachineElement& machine = *mode->Machine();
        EXPECT_LT(machine.bar.value, 50.0f) << machine.LineOffset() << " state " << mode->fightState;
        const float barY = machine.y + layoutUnits(15), barX = machine.x - layoutUnits(4);
        const float half = 360 * elementLayoutScale() / 2;
        const float line = barX + 2 * half * machine.LineOffset();
        const uint32_t warm = pixel(static_cast<int>(line - half * 0.2f), static_cast<int>(barY));
        const uint32_t cold = pixel(static_cast<int>(line + half * 0.3f), static_cast<int>(barY));
        EXPECT_GT(channel(warm, 16), channel(warm, 0) + 60) << std::hex << warm;
        EXPECT_GT(channel(cold, 0), channel(cold, 16) + 30)
            << std::hex << cold << std::dec << " bar " << machine.bar.value << " line " << machine.LineOffset()
            << " at " << line << " from " << barX;
        // The wolf's video beside the board.
        float wx = 0, wy = 0;
        layoutPlace(200, -448, wx, wy);
        int drawn = 0;
        for (int dy = -20; dy <= 20; dy += 10)
            for (int dx = -20; dx <= 20; dx += 10)
                drawn += background(pixel(static_cast<int>(wx) + dx, static_cast<int>(wy) + dy)) ? 0 : 1;
        EXPECT_GT(drawn, 12);
        play.controller.reset();
        kiln::stopVideoDecoders();
        kiln::LocaleManager::release();
    }
    ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
}
