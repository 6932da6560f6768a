#pragma once
// What the drawing tests of the round modes share: the shipped resources a
// round draws from with the English texts, and the last frame of a round read
// back from the GL device and kept as a PNG beside the test program (and in
// G4_SHOT_DIR when that is set).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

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

}  // namespace modegl
