// The widgets drawn for real on the GL device with the shipped art and fonts:
// a captioned button with its tooltip showing, a checked check box, a slider
// and a label, at 1280 x 720.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1. The frame is
// kept as gui_widgets.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF2BC1FF;

using testsupport::channel;
int red(uint32_t c) {
    return channel(c, 16);
}
int green(uint32_t c) {
    return channel(c, 8);
}
int blue(uint32_t c) {
    return channel(c, 0);
}

kiln::Picture* atlasPicture(const char* atlas, const char* name) {
    auto* resource = dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(atlas));
    return resource ? resource->getPicture(name) : nullptr;
}

TEST(GuiWidgetsOnGl, ShippedArtDrawsEachWidgetWhereItsPlacementSays) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);

    graphicstest::EngineScope engine;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    std::string errors;
    for (const char* list :
         {"xml/materials.xml", "xml/ui.xml", "xml/options_screen.xml", "xml/tooltip.xml", kiln::kFontListHD})
        ASSERT_TRUE(resources.loadListFile(list, 0, 0, errors, true)) << list << errors;
    resources.setInt("fontHD", 1);
    kiln::DeviceManager::getInstance().setWindowSize(kWidth, kHeight);
    clearScreenStackChanged();

    // Widgets are made once the window exists (their pictures take the
    // window's scale), in the first frame.
    std::unique_ptr<CGuiButton> button;
    std::unique_ptr<CGuiCheckBox> box;
    std::unique_ptr<CGuiSlider> slider;
    std::unique_ptr<CGuiLabel> label;
    auto build = [&] {
        button = std::make_unique<CGuiButton>(GuiAnchor(0.25f, 0.3f));
        button->SetPicture(atlasPicture("ui_buttons_atlas", "buttons_default.png"));
        button->SetPressedPicture(atlasPicture("ui_buttons_atlas", "buttons_pressed.png"));
        button->SetHoverPicture(atlasPicture("ui_buttons_atlas", "buttons_hovered.png"));
        button->SetDisabledPicture(atlasPicture("ui_buttons_atlas", "buttons_disabled.png"));
        button->SetFont("menu_font");
        button->SetText(u"Play");
        button->SetTooltipText(u"Start a round on the board");
        button->SetTooltipDelay(0.5f);

        box = std::make_unique<CGuiCheckBox>(GuiAnchor(0.25f, 0.6f));
        box->SetPicture(atlasPicture("check_box_atlas", "box.png"));
        box->SetHoverPicture(atlasPicture("check_box_atlas", "box_hover.png"));
        box->SetCheckPicture(atlasPicture("check_box_atlas", "check.png"));
        box->SetChecked(true);

        label = std::make_unique<CGuiLabel>(GuiAnchor(1.0f, 0.5f, -0.1f, 0.5f, box.get()));
        label->SetSize(300, 50);
        label->SetFont("info_font");
        label->SetAlignment(kGuiAlignLeft);
        label->SetText(u"Full screen");

        slider = std::make_unique<CGuiSlider>(GuiAnchor(0.25f, 0.8f));
        slider->SetTrackPicture(atlasPicture("options_atlas", "bar.png"));
        slider->SetThumbPicture(atlasPicture("options_atlas", "slider.png"));
        slider->SetPressedThumbPicture(atlasPicture("options_atlas", "slider_ptessed.png"));
        slider->SetMargin(0.05f);
        slider->SetValue(0.35f);

        // The pointer rests on the button past its tooltip's delay.
        const GuiRect r = button->GetRect();
        const InputEvent rest{kInputPointerMoved, r.left + 10, r.top + 10, 0, {}};
        button->HandleEvent(&rest);
        button->Update(0.45f);
    };

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    TooltipLayout t;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(3, kClear, [&](kiln::Renderer& renderer, int index) {
        if (index == 0) build();
        renderer.clear();
        renderer.setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        button->Update(0.1f);  // the tooltip fades in over three frames
        button->Draw();
        box->Draw();
        label->Draw();
        slider->Draw();
        kiln::flushDrawQueue(0, 0, -1);
        button->DrawTooltip();
        kiln::flushDrawQueue(0, 0, -1);
        t = button->GetTooltip()->Layout();
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                  d3d9::Result::Ok);
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 3) << run.log;
    graphicstest::keepPng("gui_widgets.png", kWidth, kHeight,
                          [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });

    auto at = [&](float x, float y) { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
    // Counts the pixels of a rectangle that pass `test`.
    auto count = [&](const GuiRect& r, auto test) {
        int n = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
                n += test(frame[static_cast<size_t>(y) * kWidth + x]) ? 1 : 0;
        return n;
    };
    auto white = [](uint32_t c) { return red(c) > 220 && green(c) > 210 && blue(c) > 180; };

    // The button: its hovered deep blue body left of the caption, and caption ink at its middle.
    const GuiRect b = button->GetRect();
    ASSERT_GT(b.right - b.left, 100);
    const uint32_t body = at(b.left + 40, (b.top + b.bottom) / 2 + 8);
    EXPECT_GT(blue(body), red(body) + 60) << std::hex << body;
    EXPECT_NE(body, kClear);
    const GuiRect caption{(b.left + b.right) / 2 - 40, b.top + 10, (b.left + b.right) / 2 + 40, b.bottom - 10};
    EXPECT_GT(count(caption, white), 30);

    // The check mark's green on the box.
    const GuiRect c = box->GetRect();
    const uint32_t mark = at((c.left + c.right) / 2 + 6, (c.top + c.bottom) / 2 - 6);
    EXPECT_GT(green(mark), red(mark) + 40) << std::hex << mark;
    EXPECT_GT(green(mark), blue(mark) + 40) << std::hex << mark;

    // The label starts at its left edge, right of the box: ink there, none in its right half.
    const GuiRect l = label->GetRect();
    EXPECT_GT(count({l.left, l.top, l.left + 60, l.bottom}, white), 20);
    EXPECT_EQ(count({l.right - 100, l.top, l.right, l.bottom}, white), 0);

    // The slider's gold knob at 35 % of its travel, the dark groove beside it.
    float lo, hi;
    slider->ThumbRange(lo, hi);
    const float knobX = lo + (hi - lo) * 0.35f, sliderY = (slider->GetRect().top + slider->GetRect().bottom) / 2;
    const uint32_t knob = at(knobX + 8, sliderY + 4);
    EXPECT_GT(red(knob), blue(knob) + 60) << std::hex << knob;
    const uint32_t groove = at(knobX + 80, sliderY);
    EXPECT_LT(red(groove) + green(groove), 120) << std::hex << groove;

    // The tooltip: right of the button (left of the window's middle), a dark
    // frame with white text in it.
    EXPECT_GT(t.x, b.right);
    const GuiRect tip{t.x - 60, t.textY - 12, t.x + 60, t.textY + 12};
    EXPECT_GT(count(tip, white), 30);
    const uint32_t frameBody = at(t.x, t.topY);
    EXPECT_LT(red(frameBody) + green(frameBody), 160) << std::hex << frameBody;

    button.reset();
    box.reset();
    slider.reset();
    label.reset();
}

}  // namespace
