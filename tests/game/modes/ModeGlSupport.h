#pragma once
// What the drawing tests of the round modes share: the shipped resources a
// round draws from with the English texts, a round played on the GL device,
// and the last frame of a round read back from the GL device and kept as a
// PNG beside the test program (and in G4_SHOT_DIR when that is set).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"

namespace modegl {

constexpr int kWidth = 1280, kHeight = 720;
// The window's clear colour: magenta, which no round draws.
constexpr uint32_t kClear = 0xFFFF00FF;

// Loads the round's lists (tuning, materials, chips, bonuses, the board's
// elements, fonts and the field), then `extra`, and selects the English
// texts; the caller holds a graphicstest::ShippedScope and releases the
// locale at its end.
inline void loadRoundContent(std::initializer_list<const char*> extra = {}) {
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"params/game.xml", "params/board_effects.xml", "params/bonus_effects.xml", "xml/materials.xml",
         "xml/chips.xml", "xml/bonuses.xml", "xml/board_elements.xml", "xml/fonts_sd.xml", "xml/game_field.xml"}));
    for (const char* list : extra) ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists({list}));
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
}

// One window-sized frame read back from the render target.
struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void read(kiln::Renderer& renderer) {
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, pixels.data()),
                  d3d9::Result::Ok);
    }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; }
    // Writes the frame as `shot`.
    void keep(const char* shot) const {
        const auto pixel = [this](int x, int y) { return at(x, y); };
        graphicstest::writePng((graphicstest::programFolder() / shot).string(), kWidth, kHeight, pixel);
        if (const char* shots = std::getenv("G4_SHOT_DIR"))
            graphicstest::writePng(std::string(shots) + "/" + shot, kWidth, kHeight, pixel);
    }
};

// A round of one mode played on the GL device.
struct RoundPlay {
    testsupport::GlFrameRun run;
    Frame frame;  // the last frame
    // The round, still there for the checks; made and started in the first
    // frame, since the mode loads its pictures on the device.
    std::unique_ptr<CGameController> controller;
};

struct RoundSteps {
    int frames = 40;
    float dt = 0.05f;
    // False: the frames draw without stepping the round.
    bool update = true;
    // Runs right after the controller's start (the mode's own preparation).
    std::function<void(CGameController&)> setUp;
    // Runs ahead of every frame's draw with the frame's index.
    std::function<void(CGameController&, int)> beforeDraw;
};

// Plays `frames` frames of the round of the mode that `make` answers (the
// controller owns it) and reads the last one back.
inline RoundPlay playRound(const std::function<CRoundMode*()>& make, const RoundSteps& steps) {
    RoundPlay play;
    play.run = testsupport::runGlFrames(steps.frames, kClear, [&](kiln::Renderer& renderer, int index) {
        if (!play.controller) {
            play.controller = std::make_unique<CGameController>();
            play.controller->SetRoundMode(std::unique_ptr<CRoundMode>(make()));
            play.controller->Start();
            if (steps.setUp) steps.setUp(*play.controller);
        }
        if (steps.beforeDraw) steps.beforeDraw(*play.controller, index);
        boardtest::drawRoundFrame(renderer, *play.controller, steps.dt, steps.update);
        if (index == steps.frames - 1) play.frame.read(renderer);
        return true;
    });
    return play;
}

// Puts resting chips of four colours in a fixed pattern on every cell but the
// `bare` ones, which are emptied.
inline void fillRestingChips(CBoard& board, const std::set<std::pair<int, int>>& bare) {
    constexpr uint32_t kKinds[] = {CHIP_TYPE_RED, CHIP_TYPE_BLUE, CHIP_TYPE_GREEN, CHIP_TYPE_YELLOW};
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            if (!bare.count({x, y})) {
                boardtest::placeRestingChip(board, x, y, kKinds[(x + 2 * y) % 4]);
                continue;
            }
            delete board.cells[x][y].chip;
            board.cells[x][y] = CBoard::Cell{nullptr, kNoSchedule};
        }
}

}  // namespace modegl
