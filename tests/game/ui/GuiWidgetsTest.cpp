#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/GuiTooltip.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using guitest::DrawnPicture;
using guitest::flushDraws;
using guitest::HeardEvent;
using guitest::names;
using Names = std::vector<std::string>;

class GuiWidgetsTest : public guitest::GuiTest {
protected:
    // A 200 x 60 button at the window centre: [540, 740) x [330, 390).
    CGuiButton& button() {
        if (!button_) {
            button_ = std::make_unique<CGuiButton>(GuiAnchor(0.5f, 0.5f));
            button_->SetPicture(picture("normal", 200, 60));
            button_->clickSound = &click;
            button_->SetListener(&listener, 7);
        }
        return *button_;
    }
    void send(CGuiContainer& w, const InputEvent& e) { w.HandleEvent(&e); }

    guitest::CountingSound click;
    guitest::Listener listener;
    std::unique_ptr<CGuiButton> button_;
};

TEST_F(GuiWidgetsTest, APressAndAReleaseInsideClickOnceWithSoundAndLogLine) {
    CGuiButton& b = button();
    EXPECT_EQ(b.GetWidth(), 200);
    EXPECT_EQ(b.GetHeight(), 60);
    b.SetText(u"Play \u00e9");
    testsupport::CapturedOutput out;
    send(b, guitest::press(600, 350));
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(click.plays, 1);  // on the press
    EXPECT_TRUE(listener.heard.empty());
    send(b, guitest::press(600, 350));  // a second press while pressed changes nothing
    EXPECT_EQ(click.plays, 1);
    send(b, guitest::release(610, 360));
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(listener.heard, (std::vector<HeardEvent>{{&b, IEventCallback::kClicked, 7}}));
    EXPECT_EQ(out.count("Button click: Play \xc3\xa9"), 1) << out.text();
}

TEST_F(GuiWidgetsTest, LeavingWhilePressedCancelsTheClickAndPutsTheCaptionBack) {
    CGuiButton& b = button();
    b.SetText(u"Go");
    b.SetPressOffset(2, 3);
    send(b, guitest::press(600, 350));
    EXPECT_EQ(b.GetCaption()->GetX(), 2);
    EXPECT_EQ(b.GetCaption()->GetY(), 3);
    send(b, guitest::move(600, 300));  // out
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(b.GetCaption()->GetX(), 0);
    EXPECT_EQ(b.GetCaption()->GetY(), 0);
    send(b, guitest::release(600, 300));
    send(b, guitest::move(600, 350));  // back in: only a hover
    send(b, guitest::release(600, 350));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(click.plays, 1);
}

TEST_F(GuiWidgetsTest, LockedAndDisabledButtonsNeitherSoundNorLookPressedNorClick) {
    CGuiButton& b = button();
    b.SetPressedPicture(picture("pressed", 200, 60));
    b.SetDisabledPicture(picture("disabled", 200, 60));
    b.SetLocked(true);
    send(b, guitest::press(600, 350));
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"normal"});
    send(b, guitest::release(600, 350));
    EXPECT_FALSE(b.IsPressed());

    b.SetLocked(false);
    b.SetEnabled(false);
    send(b, guitest::press(600, 350));
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"disabled"});
    send(b, guitest::release(600, 350));
    EXPECT_EQ(click.plays, 0);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(GuiWidgetsTest, TheButtonDrawsThePictureOfItsStateCentredAtItsDepthUnderItsCaption) {
    CGuiButton& b = button();
    b.SetPressedPicture(picture("pressed", 200, 60));
    b.SetHoverPicture(picture("hover", 200, 60));
    b.SetDepth(2);
    const std::vector<DrawnPicture> normal = (b.Draw(), flushDraws());
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0], (DrawnPicture{"normal", 640, 360, 2, normal[0].color}));

    send(b, guitest::move(600, 350));
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"hover"});
    b.SetHoverDisabled(true);  // ends the glow at once
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"normal"});
    b.SetHoverDisabled(false);
    send(b, guitest::press(600, 350));
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"pressed"});
    send(b, guitest::release(600, 350));
    b.SetSelected(true);
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"pressed"});
    b.SetSelected(false);

    // Hovered, then left: without a hover scene the fading button shows its normal picture.
    send(b, guitest::move(600, 350));
    send(b, guitest::move(0, 0));
    EXPECT_FALSE(b.IsHovered());
    EXPECT_EQ(b.hoverFade, 1.0f);
    b.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"normal"});

    // A caption sits 0.01 above the button.
    b.SetText(u"Caption");
    EXPECT_FLOAT_EQ(b.GetCaption()->GetDepth(), 2.01f);
    b.SetDepth(4);
    EXPECT_FLOAT_EQ(b.GetCaption()->GetDepth(), 4.01f);
    EXPECT_EQ(b.GetCaption()->GetRect().left, 540);
    EXPECT_EQ(b.GetCaption()->GetWidth(), 200);
}

TEST_F(GuiWidgetsTest, TheHoverGlowRisesPulsesAndFadesFromItsLastValue) {
    CGuiButton& b = button();
    guitest::CountingSound hoverSound;
    b.SetHoverSound(&hoverSound);
    send(b, guitest::move(600, 350));
    EXPECT_EQ(hoverSound.plays, 1);
    send(b, guitest::move(601, 350));  // a move inside keeps the running hover
    EXPECT_EQ(hoverSound.plays, 1);
    EXPECT_FLOAT_EQ(b.GetGlow(), 0.2f);
    b.UpdateHover(0.3f);  // rising
    EXPECT_NEAR(b.GetGlow(), 0.35f, 1e-5f);
    b.UpdateHover(0.5f);  // past 1: the rise stops, the pulse starts from 0.5
    EXPECT_NEAR(b.GetGlow(), 0.5f, 1e-5f);
    b.UpdateHover(1.0f);
    EXPECT_NEAR(b.GetGlow(), 1.0f, 1e-5f);
    b.UpdateHover(1.0f);
    EXPECT_NEAR(b.GetGlow(), 0.5f, 1e-5f);
    EXPECT_EQ(b.hoverFade, 0.0f);

    send(b, guitest::move(0, 0));
    EXPECT_FALSE(b.IsHovered());
    EXPECT_FLOAT_EQ(b.GetGlow(), 0.2f);  // the rise starts again
    b.UpdateHover(0.5f);
    EXPECT_FLOAT_EQ(b.hoverFade, 0.5f);
    b.UpdateHover(0.7f);
    EXPECT_FLOAT_EQ(b.hoverFade, 0.0f);

    // A held hover survives the pointer leaving; SetHovered(false) ends it.
    b.SetHovered(true);
    send(b, guitest::move(0, 0));
    EXPECT_TRUE(b.IsHovered());
    b.SetHovered(false);
    EXPECT_FALSE(b.IsHovered());
    b.SetHovered(true);
    b.ClearHover();
    EXPECT_FALSE(b.IsHovered());

    // A disabled button hovers silently.
    const int plays = hoverSound.plays;
    b.SetEnabled(false);
    send(b, guitest::move(600, 350));
    EXPECT_TRUE(b.IsHovered());
    EXPECT_EQ(hoverSound.plays, plays);
}

TEST_F(GuiWidgetsTest, WithAHoverSceneTheGlowPictureFadesOutOnceTheFadedGlowIsAFifthOrLess) {
    CGuiButton& b = button();
    b.SetHoverPicture(picture("hover", 200, 60));
    kiln::VTAScene scene(nullptr, 0);  // files nothing of its own
    b.SetHoverScene(&scene);
    send(b, guitest::move(600, 350));
    b.UpdateHover(0.3f);
    b.UpdateHover(0.5f);
    b.Draw();
    EXPECT_EQ(names(flushDraws()), (Names{"normal", "hover"}));
    EXPECT_NEAR(b.lastGlow, 0.5f, 1e-5f);

    send(b, guitest::move(0, 0));
    const struct {
        float dt;
        Names drawn;
    } steps[] = {
        {0.0f, {"normal", "hover"}},  // faded glow 0.5
        {0.5f, {"normal", "hover"}},  // 0.25
        {0.15f, {"normal"}},          // 0.175
        {1.0f, {"normal"}},           // the fade is over
    };
    for (const auto& s : steps) {
        b.UpdateHover(s.dt);
        b.Draw();
        EXPECT_EQ(names(flushDraws()), s.drawn) << "fade " << b.hoverFade;
    }
    EXPECT_EQ(b.hoverFade, 0.0f);
}

TEST_F(GuiWidgetsTest, ACheckBoxFlipsBeforeItsListenerHearsAndShowsNoGlowWhenChecked) {
    CGuiCheckBox box(GuiAnchor(0, 0, 0, 0));
    box.clickSound = &click;
    box.SetPicture(picture("box", 40, 40));
    box.SetHoverPicture(picture("box_hover", 40, 40));
    box.SetCheckPicture(picture("mark", 30, 30));
    EXPECT_EQ(box.GetWidth(), 30);  // the check mark's size
    box.SetPicture(picture("box", 40, 40));
    box.SetDepth(1);

    struct Spy : IEventCallback {
        void OnEvent(CGuiContainer* sender, int kind, int) override {
            seen.push_back(static_cast<CGuiCheckBox*>(sender)->IsChecked() ? kind : -kind);
        }
        std::vector<int> seen;
    } spy;
    box.SetListener(&spy, 1);
    send(box, guitest::press(10, 10));
    send(box, guitest::release(10, 10));
    EXPECT_EQ(spy.seen, std::vector<int>{1});
    EXPECT_TRUE(box.IsChecked());

    send(box, guitest::move(10, 10));
    box.Draw();
    const std::vector<DrawnPicture> drawn = flushDraws();
    ASSERT_EQ(names(drawn), (Names{"box", "mark"}));
    EXPECT_FLOAT_EQ(drawn[1].z, 1.1f);
    EXPECT_EQ(drawn[1].x, 20);

    send(box, guitest::press(10, 10));
    send(box, guitest::release(10, 10));
    EXPECT_EQ(spy.seen, (std::vector<int>{1, -1}));
    box.Draw();
    EXPECT_EQ(names(flushDraws()), Names{"box_hover"});
    box.SetChecked(true);  // no notification
    EXPECT_EQ(spy.seen.size(), 2u);

    // Without caption the log names the picture's texture; with neither it is silent.
    testsupport::CapturedOutput out;
    send(box, guitest::press(10, 10));
    send(box, guitest::release(10, 10));
    box.picture = nullptr;
    send(box, guitest::press(10, 10));
    send(box, guitest::release(10, 10));
    EXPECT_EQ(out.count("Button click: "), 1);
    EXPECT_TRUE(out.contains("Button click: box"));
    EXPECT_EQ(spy.seen.size(), 4u);
}

TEST(GuiButtonGlow, RisesFromPointTwoToAHalfThenPulsesBetweenAHalfAndOneEveryTwoSeconds) {
    const struct {
        float rise, pulse, glow;
    } cases[] = {
        {0.4f, 0, 0.2f}, {0.7f, 0, 0.35f},    {1.0f, 0, 0.5f},    {1.0f, 1.0f, 1.0f},  // a rise of exactly 1 pulses too
        {1.2f, 0, 0.5f}, {1.2f, 0.5f, 0.75f}, {1.2f, 1.0f, 1.0f}, {1.2f, 2.0f, 0.5f}, {1.2f, 3.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(buttonGlow(c.rise, c.pulse), c.glow, 1e-5f) << c.rise << ", " << c.pulse;
}

TEST(GuiLabelAlignment, FlagsChooseTheTextAlignmentAndItsAnchorInTheBox) {
    const struct {
        int16_t flags;
        int32_t horizontal, vertical;
        float ox, oy;
    } cases[] = {
        {kGuiAlignCentre, kiln::kAlignCenter, kiln::kAlignMiddle, 0, 0},
        {0, kiln::kAlignCenter, kiln::kAlignMiddle, 0, 0},
        {kGuiAlignLeft | kGuiAlignTop, kiln::kAlignLeft, kiln::kAlignTop, -100, -20},
        {kGuiAlignRight | kGuiAlignBottom, kiln::kAlignRight, kiln::kAlignBottom, 100, 20},
        {kGuiAlignLeft | kGuiAlignRight, kiln::kAlignLeft, kiln::kAlignMiddle, -100, 0},  // left wins
        {kGuiAlignTop | kGuiAlignBottom, kiln::kAlignCenter, kiln::kAlignTop, 0, -20},    // top wins
        {kGuiAlignBottom, kiln::kAlignCenter, kiln::kAlignBottom, 0, 20},
    };
    for (const auto& c : cases) {
        const LabelAlignment a = labelAlignment(c.flags, 200, 40);
        EXPECT_EQ(a.horizontal, c.horizontal) << c.flags;
        EXPECT_EQ(a.vertical, c.vertical) << c.flags;
        EXPECT_EQ(a.offsetX, c.ox) << c.flags;
        EXPECT_EQ(a.offsetY, c.oy) << c.flags;
    }
}

TEST_F(GuiWidgetsTest, ALabelLaysItsTextOutInItsBoxWithItsSettings) {
    CGuiLabel label(GuiAnchor(0, 0, 0, 0));
    label.SetSize(200, 40);
    label.Draw();  // nothing before the first text
    EXPECT_EQ(kiln::drawQueueSize(), 0u);
    label.SetText(u"Hello");
    ASSERT_NE(label.textObject, nullptr);
    EXPECT_EQ(label.textObject->fontId, "menu_font");
    label.SetAlignment(kGuiAlignLeft | kGuiAlignTop);
    label.SetColor(0xFF102030);
    label.SetScale(0.5f, 0.75f);
    label.SetLineGap(-3);
    EXPECT_TRUE(label.dirty);
    label.OnLayoutChanged();
    EXPECT_FALSE(label.dirty);
    const kiln::TextObject& t = *label.textObject;
    EXPECT_EQ(t.horizontalAlign, kiln::kAlignLeft);
    EXPECT_EQ(t.verticalAlign, kiln::kAlignTop);
    EXPECT_EQ(t.x, -100);  // from the label's left edge
    EXPECT_EQ(t.y, -20);
    EXPECT_EQ(t.baseColor, 0xFF102030u);
    EXPECT_EQ(t.scaleX, 0.5f);
    EXPECT_EQ(t.scaleY, 0.75f);
    EXPECT_EQ(t.lineGap, -3);
    EXPECT_EQ(t.boxWidth, 200);
    label.SetSize(300, 40);
    EXPECT_EQ(label.textObject->boxWidth, 300);
    EXPECT_EQ(label.textObject->x, -150);

    CGuiLabel fonted(GuiAnchor(0, 0, 0, 0));
    fonted.SetFont("info_font");
    fonted.SetText(u"Hi");
    EXPECT_EQ(fonted.textObject->fontId, "info_font");
    EXPECT_EQ(fonted.textObject->text, u"Hi");
}

class GuiSliderTest : public GuiWidgetsTest {
protected:
    // A 200 x 20 track with margin 0.1 at the window's top-left: L = 20, R = 180.
    void SetUp() override {
        GuiWidgetsTest::SetUp();
        slider = std::make_unique<CGuiSlider>(GuiAnchor(0, 0, 0, 0));
        slider->SetTrackPicture(picture("track", 200, 20));
        slider->SetThumbPicture(picture("knob", 16, 16));
        slider->SetPressedThumbPicture(picture("knob_pressed", 16, 16));
        slider->SetClickSound(&click);
        slider->SetMargin(0.1f);
        slider->SetValue(0.5f);
        slider->SetListener(&listener, 3);
    }
    std::unique_ptr<CGuiSlider> slider;
};

TEST_F(GuiSliderTest, TheThumbRunsInsideTheMarginsAndDragsByThePointer) {
    float lo, hi;
    slider->ThumbRange(lo, hi);
    EXPECT_EQ(lo, 20);
    EXPECT_EQ(hi, 180);
    EXPECT_EQ(slider->ThumbX(), 100);

    send(*slider, guitest::press(60, 10));  // off the thumb: nothing
    EXPECT_FALSE(slider->IsDragging());
    send(*slider, guitest::press(100, 10));
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(click.plays, 1);
    slider->Draw();
    EXPECT_EQ(names(flushDraws()), (Names{"track", "knob_pressed"}));

    send(*slider, guitest::move(116, 10));
    EXPECT_NEAR(slider->GetValue(), 0.6f, 1e-6f);
    send(*slider, guitest::move(116, 12));  // a step of 0: still heard
    EXPECT_EQ(listener.heard, (std::vector<HeardEvent>{{slider.get(), IEventCallback::kValueChanged, 3},
                                                       {slider.get(), IEventCallback::kValueChanged, 3}}));
    send(*slider, guitest::release(116, 10));
    EXPECT_FALSE(slider->IsDragging());
    slider->Draw();
    const std::vector<DrawnPicture> drawn = flushDraws();
    ASSERT_EQ(names(drawn), (Names{"track", "knob"}));
    EXPECT_NEAR(drawn[1].x, 116, 1e-4f);
    EXPECT_EQ(drawn[0].x, 100);
}

TEST_F(GuiSliderTest, TheValueChangesOnlyStrictlyInsideItsBoundsButEveryStepIsHeard) {
    const struct {
        float start, dx, after;
    } steps[] = {
        {0.5f, 80, 0.5f},       // would reach R exactly: stays
        {0.5f, 79, 0.99375f},   // just inside
        {0.5f, -80, 0.5f},      // would reach L exactly
        {0.5f, -200, 0.5f},     // far outside
        {0.1f, -15, 0.00625f},  // just inside at the low end
    };
    for (const auto& s : steps) {
        slider->SetValue(s.start);
        listener.heard.clear();
        slider->DragBy(s.dx);
        EXPECT_NEAR(slider->GetValue(), s.after, 1e-5f) << s.start << " + " << s.dx;
        EXPECT_EQ(listener.heard.size(), 1u);
    }
    slider->SetValue(7);  // stored unchecked
    EXPECT_EQ(slider->GetValue(), 7);
}

TEST_F(GuiSliderTest, LeavingTheSliderEndsTheDrag) {
    slider->SetValue(0.5f);
    send(*slider, guitest::press(100, 10));
    send(*slider, guitest::move(110, 25));  // below the track
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(listener.heard.empty());
    send(*slider, guitest::move(120, 10));  // back inside: no drag without a new press
    EXPECT_EQ(slider->GetValue(), 0.5f);
}

TEST_F(GuiWidgetsTest, AnImageTakesItsPictureSizeAndDrawsCentred) {
    CGuiImage image(10, -20);  // offset from the window centre
    image.Draw();
    EXPECT_TRUE(flushDraws().empty());
    image.SetPicture(picture("gem", 64, 32));
    EXPECT_EQ(image.GetRect().left, 650 - 32);
    EXPECT_EQ(image.GetRect().top, 340 - 16);
    image.SetDepth(0.5f);
    image.Draw();
    const std::vector<DrawnPicture> drawn = flushDraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (DrawnPicture{"gem", 650, 340, 0.5f, drawn[0].color}));
    image.SetColor(0x80FFFFFF);
    EXPECT_EQ(image.GetPicture()->getColor(), 0x80FFFFFFu);
    image.SetVisible(false);
    image.Draw();
    EXPECT_TRUE(flushDraws().empty());
}

}  // namespace
