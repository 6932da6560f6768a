// A spiral snake round drawn for real on the GL device from the shipped
// content: the swamp field, the snake on the outer ring where chips are
// missing, the stone frog between the four middle cells, and the round's
// title above the board. The frame is kept as snake_round.png beside the
// test's output (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/modes/ModeTitle.h"
#include "game/modes/SnakeMode.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using modegl::kClear;

using testsupport::channel;

// What the round's title text object holds when the frame is drawn.
struct TitleSeen {
    bool made = false;
    std::u16string text;
    std::string font;
    float x = 0, y = 0, z = 0, boxWidth = 0, boxHeight = 0, scaleX = 0, scaleY = 0;
    int32_t horizontalAlign = -1, verticalAlign = -1;
    uint32_t colour = 0;
};

TEST(SnakeModeOnGl, DrawsTheSnakeAndTheFrog) {
    G4_NEEDS_DISPLAY_GL();
    {
        graphicstest::ShippedScope shipped;
        ASSERT_NO_FATAL_FAILURE(modegl::loadRoundContent());
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetInt("snake_round_mode", 2);

        // Cells without a chip: snake cells on the ring (straight, turning,
        // the head), an inner cell off the snake, and the middle.
        const std::set<std::pair<int, int>> open = {{4, 0}, {0, 4}, {7, 0}, {0, 1}, {0, 2},
                                                    {5, 5}, {3, 3}, {4, 3}, {3, 4}, {4, 4}};
        std::vector<std::pair<int, int>> centres;  // two straight pieces, the inner cell, the frog
        TitleSeen title;
        constexpr int kFrames = 4;
        modegl::RoundPlay play = modegl::playRound(
            [] { return new CDisconnectRoundMode(); },
            {.frames = kFrames,
             .dt = 0.02f,
             .update = false,
             .setUp =
                 [&](CGameController& controller) {
                     controller.SetState(CGameController::kPlaying);
                     modegl::fillRestingChips(*controller.GetBoard(), open);
                 },
             .beforeDraw =
                 [&](CGameController& controller, int index) {
                     if (index != kFrames - 1) return;
                     const auto& mode = dynamic_cast<CDisconnectRoundMode&>(*controller.GetCurrentRoundMode());
                     if (const kiln::TextObject* text = mode.title.text)
                         title = {true,
                                  text->text,
                                  text->fontId,
                                  text->x,
                                  text->y,
                                  text->z,
                                  text->boxWidth,
                                  text->boxHeight,
                                  text->scaleX,
                                  text->scaleY,
                                  text->horizontalAlign,
                                  text->verticalAlign,
                                  text->getColor()};
                     for (const auto& [x, y] : {std::pair{4.0f, 0.0f}, {0.0f, 4.0f}, {5.0f, 5.0f}, {3.5f, 3.5f}})
                         centres.emplace_back(static_cast<int>(boardCellToScreenX(x)),
                                              static_cast<int>(boardCellToScreenY(y)));
                 }});
        play.controller.reset();
        ASSERT_TRUE(play.run.started) << play.run.log;
        ASSERT_EQ(play.run.frames, kFrames) << play.run.log;
        const modegl::Frame& frame = play.frame;
        frame.keep("snake_round.png");
        auto pixel = [&](int x, int y) { return frame.at(x, y); };

        ASSERT_EQ(centres.size(), 4u);
        // The snake's spine is a bright green, the swamp under an empty cell a dull one.
        for (size_t i : {0u, 1u}) {
            const uint32_t c = pixel(centres[i].first, centres[i].second);
            EXPECT_GT(channel(c, 8), 150) << i << " " << std::hex << c;
            EXPECT_GT(channel(c, 8), channel(c, 16) + 40) << i << " " << std::hex << c;
        }
        const uint32_t swamp = pixel(centres[2].first, centres[2].second);
        EXPECT_LT(channel(swamp, 8), 140) << std::hex << swamp;
        // The frog is grey stone.
        const uint32_t frog = pixel(centres[3].first, centres[3].second);
        EXPECT_GT(channel(frog, 16), 90) << std::hex << frog;
        EXPECT_LT(std::abs(channel(frog, 16) - channel(frog, 8)), 30) << std::hex << frog;
        EXPECT_LT(std::abs(channel(frog, 8) - channel(frog, 0)), 30) << std::hex << frog;

        // The title "Save The Frog": white "gui_font" letters at 0.7, left
        // and middle aligned on its place above the board, in a 300 x 200 box.
        ASSERT_TRUE(title.made) << "the round made no title";
        EXPECT_EQ(kiln::wideToUtf8(title.text), "Save The Frog");
        EXPECT_EQ(title.font, "gui_font");
        float px = 0, py = 0;
        layoutPlace(-140, -450, px, py);
        EXPECT_EQ(title.x, px);
        EXPECT_EQ(title.y, py);
        EXPECT_EQ(title.z, -50);
        EXPECT_EQ(title.boxWidth, 300);
        EXPECT_EQ(title.boxHeight, 200);
        EXPECT_EQ(title.scaleX, 0.7f);
        EXPECT_EQ(title.scaleY, 0.7f);
        EXPECT_EQ(title.horizontalAlign, kiln::kAlignLeft);
        EXPECT_EQ(title.verticalAlign, kiln::kAlignMiddle);
        EXPECT_EQ(title.colour, 0xFFFFFFFFu);
        // Drawn there: white letters from the place on, about as wide as the
        // words, none on the head bar before them or after them.
        auto whiteIn = [&](int x0, int x1) {
            int n = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = static_cast<int>(py) - 10; y < static_cast<int>(py) + 10; ++y) {
                    const uint32_t c = pixel(x, y);
                    n += std::min({channel(c, 16), channel(c, 8), channel(c, 0)}) > 200 ? 1 : 0;
                }
            return n;
        };
        const int left = static_cast<int>(px);
        EXPECT_GT(whiteIn(left, left + 125), 200) << "no title letters at " << px << "," << py;
        EXPECT_EQ(whiteIn(left - 60, left), 0) << "white before the title";
        EXPECT_EQ(whiteIn(left + 125, left + 185), 0) << "white after the title";
    }
    kiln::LocaleManager::release();
    CGameSettings::getInstance().Clear();
}

}  // namespace
