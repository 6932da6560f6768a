#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/ui/GuiButton.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/ui/GuiTestSupport.h"

namespace {

class GuiTooltipTest : public guitest::GuiTest {
protected:
    // A 100 x 40 widget centred on (x, y) of the window, with a tooltip.
    std::unique_ptr<CGuiContainer> widget(float cx, float cy) {
        auto w = std::make_unique<CGuiContainer>(GuiAnchor(0, 0, 0.5f, 0.5f));
        w->SetSize(100, 40);
        w->SetX(cx);
        w->SetY(cy);
        w->SetTooltipText(u"A hint");
        return w;
    }
    void send(CGuiContainer& w, const InputEvent& e) { w.HandleEvent(&e); }
};

TEST_F(GuiTooltipTest, ItShowsAfterTheDelayOfRestingAndFadesInWithACosineCurve) {
    auto w = widget(300, 300);
    CGuiTooltip& tip = *w->GetTooltip();
    EXPECT_EQ(tip.delay, 2.0f);
    send(*w, guitest::move(300, 300));
    ASSERT_TRUE(tip.IsStarted());
    for (int i = 0; i < 19; ++i) w->Update(0.1f);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(tip.fade.time, 0.0f);
    w->Update(0.15f);  // 2.05 s: past the delay, the fade runs by the frame time
    EXPECT_TRUE(tip.IsShown());
    EXPECT_NEAR(tip.fade.time, 0.15f, 1e-5f);
    EXPECT_NEAR(tip.fade.GetSegmentProgress(0, kiln::kCurveCosineRise),
                (1 - std::cos(std::numbers::pi_v<float> * 0.15f / 0.3f)) / 2, 1e-5f);
    w->Update(0.15f);
    EXPECT_TRUE(tip.fade.IsFinished());  // 0.3 s

    // The count pauses while the owner is not hovered and starts over after a hide.
    send(*w, guitest::move(0, 0));
    EXPECT_FALSE(tip.IsStarted());
    EXPECT_FALSE(tip.IsShown());
    send(*w, guitest::move(300, 300));
    w->Update(1.0f);
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(GuiTooltipTest, OnlyOneTooltipStartsAtATime) {
    auto a = widget(300, 300), b = widget(600, 300);
    send(*a, guitest::move(300, 300));
    send(*b, guitest::move(300, 300));
    send(*b, guitest::move(600, 300));  // a still started: b does not start
    EXPECT_TRUE(a->GetTooltip()->IsStarted());
    EXPECT_FALSE(b->GetTooltip()->IsStarted());
    send(*a, guitest::move(600, 300));  // a hides
    EXPECT_FALSE(tooltipShowing());
    EXPECT_FALSE(b->GetTooltip()->IsStarted());  // until b's next move inside
    send(*b, guitest::move(601, 300));
    EXPECT_TRUE(b->GetTooltip()->IsStarted());
    EXPECT_TRUE(tooltipShowing());
}

TEST_F(GuiTooltipTest, AStackChangeHidesTheTooltipInThatFrame) {
    auto w = widget(300, 300);
    CGuiTooltip& tip = *w->GetTooltip();
    send(*w, guitest::move(300, 300));
    w->Update(2.5f);
    ASSERT_TRUE(tip.IsShown());
    markScreenStackChanged();
    EXPECT_FALSE(tip.IsShown());  // not drawn from the change on
    w->Update(0.01f);
    EXPECT_FALSE(tip.IsStarted());
    EXPECT_FALSE(tooltipShowing());
    clearScreenStackChanged();
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(GuiTooltipTest, AButtonPressHidesItsTooltip) {
    CGuiButton b(GuiAnchor(0.5f, 0.5f));
    b.clickSound = nullptr;
    b.SetSize(100, 40);
    b.SetTooltipText(u"Press me");
    send(b, guitest::move(640, 360));
    ASSERT_TRUE(b.GetTooltip()->IsStarted());
    send(b, guitest::press(640, 360));
    EXPECT_FALSE(b.GetTooltip()->IsStarted());
}

TEST_F(GuiTooltipTest, DrawFilesTheFrameAboveItsOwnerFadingInToOpaque) {
    auto w = widget(300, 300);
    w->SetDepth(2);
    CGuiTooltip& tip = *w->GetTooltip();
    tip.topPicture = picture("top", 120, 20);
    tip.middlePicture = picture("middle", 120, 10);
    tip.bottomPicture = picture("bottom", 120, 20);
    tip.Draw();  // hidden: nothing
    EXPECT_TRUE(guitest::drawnPictures().empty());

    send(*w, guitest::move(300, 300));
    w->Update(2.0f);  // at the delay, not past it: the fade has not started
    w->Update(0.15f);
    tip.Draw();
    std::vector<guitest::DrawnPicture> drawn = guitest::drawnPictures();
    ASSERT_EQ(guitest::names(drawn), (std::vector<std::string>{"top", "bottom"}));  // the text has no font here
    const uint32_t half = static_cast<uint32_t>(0.5f * 255.0f) << 24 | 0xFFFFFF;
    EXPECT_EQ(drawn[0], (guitest::DrawnPicture{"top", 410, 290, 3, half}));
    EXPECT_EQ(drawn[1], (guitest::DrawnPicture{"bottom", 410, 309, 3, half}));

    guitest::drawnPictures().clear();
    w->Update(0.2f);  // the fade is over: opaque, whatever the last frame's share was
    tip.Draw();
    ASSERT_EQ(guitest::drawnPictures().size(), 2u);
    EXPECT_EQ(guitest::drawnPictures()[0].color, 0xFFFFFFFFu);

    guitest::drawnPictures().clear();
    markScreenStackChanged();
    tip.Draw();
    EXPECT_TRUE(guitest::drawnPictures().empty());
}

TEST(TooltipPlacement, SidesMiddlePiecesAndTheVerticalFitToTheWindow) {
    // Frame pieces 120 wide: top 20, middle 10, bottom 20 high; a 100 x 40 owner.
    auto measures = [](float cx, float cy, float textHeight, int side) {
        TooltipMeasures m;
        m.centreX = cx;
        m.centreY = cy;
        m.ownerWidth = 100;
        m.ownerHeight = 40;
        m.frameWidth = 120;
        m.topHeight = 20;
        m.middleHeight = 10;
        m.bottomHeight = 20;
        m.textHeight = textHeight;
        m.windowWidth = 1280;
        m.windowHeight = 720;
        m.side = side;
        return m;
    };
    const struct {
        const char* what;
        TooltipMeasures in;
        float x, topY;
        int middles;
    } cases[] = {
        // A one-line text needing no more than the top and bottom pieces: no middle piece.
        {"short text, left half, outside", measures(300, 300, 20, kTooltipOutside), 410, 290, 0},
        // 2 x 33 = 66 needs 26 more than 40: three middles, the top lifted by two of them.
        {"long text", measures(300, 300, 33, kTooltipOutside), 410, 270, 3},
        // Right of 930/1920 of the width (620 px) the outside is the left.
        {"right half, outside", measures(621, 300, 20, kTooltipOutside), 511, 290, 0},
        {"exactly at the middle, outside", measures(620, 300, 20, kTooltipOutside), 730, 290, 0},
        {"right half, inside", measures(621, 300, 20, kTooltipInside), 731, 290, 0},
        {"left half, inside", measures(300, 300, 20, kTooltipInside), 190, 290, 0},
        {"above", measures(300, 300, 20, kTooltipAbove), 300, 250, 0},
        {"below", measures(300, 300, 20, kTooltipBelow), 300, 330, 0},
        {"any other side: centred", measures(300, 300, 20, 7), 300, 290, 0},
        // Pushed down to touch the top, pushed up to touch the bottom.
        {"off the top", measures(300, 5, 20, kTooltipOutside), 410, 10, 0},
        {"off the bottom", measures(300, 715, 20, kTooltipOutside), 410, 690, 0},
        {"long text off the bottom", measures(300, 715, 33, kTooltipOutside), 410, 660, 3},
    };
    for (const auto& c : cases) {
        const TooltipLayout l = placeTooltip(c.in);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.topY, c.topY);
        EXPECT_EQ(l.middleCount, c.middles);
        // Pieces overlap by one pixel; the frame's bottom edge stays in the window.
        EXPECT_EQ(l.firstMiddleY, c.topY + 10 + 5 - 1);
        const float lastMiddle = l.firstMiddleY + 9 * static_cast<float>(c.middles - 1);
        EXPECT_EQ(l.bottomY, (c.middles ? lastMiddle + 5 : c.topY + 10) + 10 - 1);
        EXPECT_LE(l.bottomY + 10, 720);
        EXPECT_GE(l.topY - 10, 0);
        EXPECT_EQ(l.textY, std::floor((l.topY + l.bottomY) / 2) - 2);
    }
}

}  // namespace
