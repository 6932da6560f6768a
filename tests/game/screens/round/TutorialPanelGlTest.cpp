// A tutorial hint drawn for real on the GL device from the shipped content,
// over a plain background: the glass plate with its text, the close button
// and the skip box on its bottom, and two arrows resting on their points.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. The frame is
// kept as tutorial_panel.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF4C7A5A;

using testsupport::channel;

TEST(TutorialPanelOnGl, APanelWithTwoArrowsLooksFinished) {
    G4_NEEDS_DISPLAY_GL();
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"xml/materials.xml", "xml/tutorial.xml", "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml"}));
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    ASSERT_TRUE(locale.load("locales/QLX_2.1"));
    static_cast<void>(locale.selectLanguage("English"));
    CTutorialFlags::getInstance().Reset();

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    std::unique_ptr<TutorialPopupScreen> hint;
    GuiRect plateTop, plateBottom, text, close, skip;
    float arrowHeight = 0;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int index) {
        if (!hint) {
            hint = std::make_unique<TutorialPopupScreen>(9, GuiAnchor(0.55f, 0.3f), false);
            hint->closeButtonVisible = true;
            hint->SetPointer(300, 560, 0);
            hint->SetSecondPointer(1080, 120, std::numbers::pi_v<float> / 2);
            hint->Update(0.5f);  // shown, the arrows at rest
        }
        renderer.clear();
        hint->Draw();
        plateTop = hint->plateImages.front()->GetRect();
        plateBottom = hint->plateImages.back()->GetRect();
        text = hint->textLabel->GetRect();
        close = hint->closeButton->GetRect();
        skip = hint->skipBox->GetRect();
        arrowHeight = hint->arrow->GetHeight();
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                  d3d9::Result::Ok);
        if (index == 1) hint.reset();  // while its pictures are loaded
        return true;
    });
    CTutorialFlags::release();
    kiln::LocaleManager::release();
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 2) << run.log;
    graphicstest::keepPng("tutorial_panel.png", kWidth, kHeight,
                          [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });

    auto at = [&](float x, float y) { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
    auto bluish = [](uint32_t c) { return channel(c, 0) > channel(c, 16) + 40; };
    auto golden = [](uint32_t c) { return channel(c, 16) > 180 && channel(c, 16) > channel(c, 0) + 60; };
    // The glass: deep blue on the top, in the middle and at the bottom.
    const float middle = (plateTop.left + plateTop.right) / 2;
    EXPECT_TRUE(bluish(at(middle - 150, plateTop.bottom - 2))) << std::hex << at(middle - 150, plateTop.bottom - 2);
    EXPECT_TRUE(bluish(at(plateTop.left + 30, (plateTop.top + plateBottom.bottom) / 2)));
    EXPECT_TRUE(bluish(at(middle, plateBottom.top + 0.85f * (plateBottom.bottom - plateBottom.top))));
    // Its gold rim on the left edge, half-way down.
    bool rim = false;
    for (float x = plateTop.left; x < plateTop.left + 12; ++x)
        rim = rim || golden(at(x, (plateTop.top + plateBottom.bottom) / 2));
    EXPECT_TRUE(rim);
    // The text: light strokes on the glass across its box.
    int light = 0;
    for (float y = text.top; y < text.bottom; ++y)
        for (float x = text.left; x < text.right; ++x)
            light += channel(at(x, y), 8) > 200 && channel(at(x, y), 16) > 200;
    EXPECT_GT(light, 400);
    // The close button's green and the skip box's dark well on the bottom.
    const uint32_t button = at((close.left + close.right) / 2, close.top + 0.3f * (close.bottom - close.top));
    EXPECT_GT(channel(button, 8), channel(button, 16) + 40) << std::hex << button;
    const uint32_t well = at((skip.left + skip.right) / 2, skip.top + 0.3f * (skip.bottom - skip.top));
    EXPECT_LT(channel(well, 16), 80) << std::hex << well;
    // The arrows in gold just before their points: above the first, right of the second.
    EXPECT_TRUE(golden(at(300, 560 - 0.5f * arrowHeight))) << std::hex << at(300, 560 - 0.5f * arrowHeight);
    EXPECT_TRUE(golden(at(1080 + 0.5f * arrowHeight, 120))) << std::hex << at(1080 + 0.5f * arrowHeight, 120);
    // Past the tips and far from the panel the background is untouched.
    EXPECT_EQ(at(300, 575) & 0xFFFFFF, kClear & 0xFFFFFF);
    EXPECT_EQ(at(1065, 120) & 0xFFFFFF, kClear & 0xFFFFFF);
    EXPECT_EQ(at(20, kHeight - 20) & 0xFFFFFF, kClear & 0xFFFFFF);
}

}  // namespace
