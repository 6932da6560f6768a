/*
 * Checks how a CGuiContainer places itself, tests hits, routes input, reports layout changes and
 * owns its tooltip. Screen positions follow from the anchor, the offset, the parent and the window
 * size at the time they are read, so the tests change one of these and simply read again. Input
 * goes in through HandleEvent, and Probe records which handlers it reached. The GuiTest base sets
 * the 1280 x 720 window that the expected numbers assume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GuiContainer.h"
#include "game/ui/GuiTooltip.h"
#include "tests/game/ui/GuiTestSupport.h"

namespace {

using guitest::kWindowHeight;
using guitest::kWindowWidth;

// A container that notes the calls its input reaches.
class Probe : public CGuiContainer {
public:
    using CGuiContainer::CGuiContainer;
    void OnPress(float, float) override { calls.push_back("press"); }
    void OnRelease(float, float) override { calls.push_back("release"); }
    void OnPointerMove(float, float) override { calls.push_back("move"); }
    // The code is written in decimal, so the 0x20 sent below is noted as "key32".
    void OnKeyDown(int32_t key) override { calls.push_back("key" + std::to_string(key)); }
    void OnLayoutChanged() override { calls.push_back("layout"); }
    std::vector<std::string> calls;
};

class GuiContainerTest : public guitest::GuiTest {};

// Each axis works out as floor(parent size * anchor + offset - own size * pivot), with the window
// as the parent here. For the row with anchor 0.25, 0.75 that is 320 + 3 - 50 = 273 and 540 - 2 -
// 20 = 518.
TEST_F(GuiContainerTest, EveryAnchorPinsThePivotPointToTheParentPointFlooredAfterTheOffset) {
    struct Case {
        float ax, ay, px, py, x, y;
        float left, top;
    };
    // A 100 x 40 widget in the 1280 x 720 window.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 590, 340},          // centred: floor(640 - 50)
        {0.5f, 0.5f, 0.5f, 0.5f, -10.4f, 0.6f, 579, 340},  // floor(579.6), floor(340.6)
        {0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0, 1180, 0},  // right edge on the window's right, top on its top
        {0, 1, 0, 1, 0, 0, 0, 680},
        {1, 1, 1, 1, 0, 0, 1180, 680},
        {1, 1, 0, 0, 0, 0, 1280, 720},  // pinned by its top-left corner: outside
        {0.25f, 0.75f, 0.5f, 0.5f, 3, -2, 273, 518},
        {0.5f, 0, 0.5f, 0, 0.5f, 0.99f, 590, 0},
    };
    for (const Case& c : cases) {
        CGuiContainer w(GuiAnchor(c.ax, c.ay, c.px, c.py));
        w.SetSize(100, 40);
        w.SetX(c.x);
        w.SetY(c.y);
        const GuiRect r = w.GetRect();
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " pivot " << c.px << "," << c.py);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        // The far edges are the floored corner plus the size, so a fractional offset never changes
        // the widget's width or height.
        EXPECT_EQ(r.right, c.left + 100);
        EXPECT_EQ(r.bottom, c.top + 40);
    }
}

TEST_F(GuiContainerTest, AChildFollowsItsParentAndTheWindowWithoutBookkeeping) {
    CGuiContainer parent(GuiAnchor(1, 1, 1, 1));
    parent.SetSize(200, 100);
    // Has to come before the child is constructed, because the child's constructor reads this
    // depth and nothing sets it on the child later.
    parent.SetDepth(3);
    CGuiContainer child(GuiAnchor(0, 0.5f, 0, 0.5f, &parent));
    child.SetSize(20, 10);
    EXPECT_EQ(child.GetDepth(), 3);  // the anchor constructor takes the parent's depth
    EXPECT_EQ(child.GetScreenX(), 1080);
    EXPECT_EQ(child.GetScreenY(), 665);  // 620 + 0.5 * 100 - 5

    // The parent's corner goes from (1080, 620) to (1050, 600). The child was not touched, yet it
    // reads 600 + 50 - 5 = 645.
    parent.Move(-30, -20);
    EXPECT_EQ(child.GetScreenX(), 1050);
    EXPECT_EQ(child.GetScreenY(), 645);

    // The parent keeps its offset from the bottom-right corner: 1920 - 200 - 30 = 1690 and 1080 -
    // 100 - 20 = 960, which puts the child at 960 + 50 - 5 = 1005.
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    EXPECT_EQ(child.GetScreenX(), 1690);
    EXPECT_EQ(child.GetScreenY(), 1005);
}

// The widget covers [10, 110) x [20, 60): the left and top edges belong to it, the right and
// bottom ones don't, so two adjoining widgets never both claim a point.
TEST_F(GuiContainerTest, HitTestsAreHalfOpenAndAnEmptyWidgetIsNeverHit) {
    CGuiContainer w(GuiAnchor(0, 0, 0, 0));
    w.SetSize(100, 40);
    w.SetX(10);
    w.SetY(20);
    const struct {
        float x, y;
        bool inside;
    } points[] = {
        {10, 20, true},    {109.9f, 59.9f, true}, {110, 30, false}, {50, 60, false},
        {9.9f, 30, false}, {50, 19.9f, false},    {110, 60, false},
    };
    for (const auto& p : points) EXPECT_EQ(w.HitTest(p.x, p.y), p.inside) << p.x << "," << p.y;

    // With no size the range is [0, 0), which leaves out even the widget's own corner.
    CGuiContainer empty(GuiAnchor(0, 0, 0, 0));
    EXPECT_FALSE(empty.HitTest(0, 0));
}

TEST_F(GuiContainerTest, InputRoutingFollowsTheEventTypeTheHitAndTheEnabledFlag) {
    struct Case {
        InputEvent event;
        bool enabled;
        // The answer does not say whether a handler ran: a key press and a move outside both reach
        // their handler and still answer false.
        bool answer;
        std::vector<std::string> calls;
        bool hovered;
    };
    // The widget covers [590, 690) x [340, 380).
    InputEvent key;
    key.type = kInputKeyDown;
    key.code = 0x20;
    InputEvent keyUp = key;
    keyUp.type = kInputKeyUp;
    InputEvent crossing;
    crossing.type = kInputPointerCrossed;
    const Case cases[] = {
        {guitest::press(600, 350), true, true, {"press"}, false},
        {guitest::press(700, 350), true, false, {}, false},
        {guitest::press(600, 350), false, false, {}, false},
        {guitest::release(600, 350), true, true, {"release"}, false},
        {guitest::release(600, 330), true, false, {}, false},
        {guitest::release(600, 350), false, false, {}, false},
        // Every widget hears every move, inside or not, enabled or not.
        {guitest::move(600, 350), true, true, {"move"}, true},
        {guitest::move(600, 350), false, true, {"move"}, true},
        {guitest::move(10, 10), true, false, {"move"}, false},
        {guitest::move(10, 10), false, false, {"move"}, false},
        {key, true, false, {"key32"}, false},
        {keyUp, true, false, {}, false},
        {crossing, true, false, {}, false},
    };
    for (const Case& c : cases) {
        // A new widget for each case, so a hover left by one move cannot leak into the next.
        Probe w(GuiAnchor(0.5f, 0.5f));
        w.SetSize(100, 40);
        // SetSize has just noted a "layout" call; clearing it leaves only what the event causes.
        w.calls.clear();
        w.SetEnabled(c.enabled);
        SCOPED_TRACE(testing::Message() << "type " << c.event.type << " at " << c.event.x << "," << c.event.y
                                        << (c.enabled ? " enabled" : " disabled"));
        EXPECT_EQ(w.HandleEvent(&c.event), c.answer);
        EXPECT_EQ(w.calls, c.calls);
        // Only moves set the flag, even on a disabled widget. A press inside, with no move before
        // it, leaves it false.
        EXPECT_EQ(w.hovered, c.hovered);
    }
}

// The three size calls give three layout notes, while SetX, SetY and Move give none. Their offsets
// still count when the rectangle is read: left is 5 + 1 = 6 and bottom is 6 + 1 + 30 = 37.
TEST_F(GuiContainerTest, SizeSettersRelayOutWhileOffsetsOnlyStore) {
    Probe w(GuiAnchor(0, 0, 0, 0));
    w.SetSize(10, 10);
    w.SetWidth(20);
    w.SetHeight(30);
    w.SetX(5);
    w.SetY(6);
    w.Move(1, 1);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"layout", "layout", "layout"}));
    EXPECT_EQ(w.GetRect().left, 6);
    EXPECT_EQ(w.GetRect().bottom, 37);
}

TEST_F(GuiContainerTest, TheTooltipIsMadeByTheFirstSetterFollowsHoverAndGoesWithTheWidget) {
    // Allocated on the heap so that the test can delete it midway and then check what became of
    // its tooltip.
    auto* w = new CGuiContainer(GuiAnchor(0.5f, 0.5f));
    w->SetSize(100, 40);
    EXPECT_EQ(w->GetTooltip(), nullptr);
    w->SetTooltipDelay(0.5f);
    CGuiTooltip* tip = w->GetTooltip();
    ASSERT_NE(tip, nullptr);
    w->SetTooltipPlacement(kTooltipBelow);
    // A later setter must change the existing tooltip; a new one would lose the delay set before.
    EXPECT_EQ(w->GetTooltip(), tip);
    EXPECT_EQ(tip->delay, 0.5f);
    EXPECT_EQ(tip->side, kTooltipBelow);

    const InputEvent inside = guitest::move(640, 360), outside = guitest::move(0, 0);
    w->HandleEvent(&inside);
    EXPECT_TRUE(tip->IsStarted());
    // Update runs the tooltip only while the widget is hovered.
    w->Update(0.4f);
    w->HandleEvent(&outside);
    EXPECT_FALSE(tip->IsStarted());
    // One second is longer than the 0.5 s delay, yet the tooltip stays stopped because the pointer
    // has left the widget.
    w->Update(1.0f);
    EXPECT_FALSE(tip->IsStarted());

    w->HandleEvent(&inside);
    // Already true without any Update since the pointer came back: a started tooltip counts here
    // before its delay is over.
    EXPECT_TRUE(tooltipShowing());
    // Deleting the widget (through the base) deletes its started tooltip.
    delete w;
    // Both w and tip dangle by now, so only the free function can still be asked.
    EXPECT_FALSE(tooltipShowing());

    CGuiContainer other(GuiAnchor(0.5f, 0.5f));
    other.SetTooltipText(u"Hint");
    other.RemoveTooltip();
    EXPECT_EQ(other.GetTooltip(), nullptr);
}

}  // namespace
