// The viewer's round button: the circle's hit rule with its edge that is
// neither inside nor outside, the press and release that make a click only
// inside, and the picture of each state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/debug/SphereButtonWidget.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Widget.h"
#include "tests/support/TestSupport.h"

namespace {

using Hit = CSphereButtonWidget::Hit;

struct Clicks {
    std::vector<std::string> names;
    static void record(const std::string& name, void* data) { static_cast<Clicks*>(data)->names.push_back(name); }
};

class SphereButton : public ::testing::Test {
protected:
    void TearDown() override {
        kiln::shutdownWidgets();
        kiln::DeviceManager::release();
    }

    // At (100, 100) with radius 50; the registry owns it.
    CSphereButtonWidget* makeButton() {
        auto* button = new CSphereButtonWidget("sphere", 100, 100, 0, 50, u"Go", true, "test_font", 0xFFFFFFFF);
        button->setClickCallback(&Clicks::record, &clicks);
        kiln::addWidget(button);
        return button;
    }

    testsupport::CapturedOutput quiet;
    Clicks clicks;
};

TEST_F(SphereButton, APointIsInsideOnlyStrictlyWithinTheCircle) {
    CSphereButtonWidget* button = makeButton();
    const struct {
        float x, y;
        Hit hit;
    } cases[] = {
        {100, 100, Hit::kInside},  {149, 100, Hit::kInside}, {130, 139, Hit::kInside}, {150, 100, Hit::kEdge},
        {100, 50, Hit::kEdge},     {130, 140, Hit::kEdge},   {70, 60, Hit::kEdge},     {151, 100, Hit::kOutside},
        {140, 140, Hit::kOutside}, {0, 0, Hit::kOutside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button->hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
        button->onPointerMove(c.x, c.y);
        EXPECT_EQ(button->isPointerInside(), c.hit == Hit::kInside) << c.x << ", " << c.y;
    }
}

TEST_F(SphereButton, OnlyAPressAndAReleaseBothInsideClick) {
    const struct {
        const char* what;
        float downX, downY, upX, upY;
        bool pressed, clicked;
    } cases[] = {
        {"inside, inside", 100, 100, 120, 110, true, true},
        {"inside, outside", 100, 100, 200, 100, true, false},
        {"inside, on the edge", 100, 100, 150, 100, true, false},
        {"on the edge, inside", 150, 100, 100, 100, false, false},
        {"outside, inside", 0, 0, 100, 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSphereButtonWidget* button = makeButton();
        clicks.names.clear();
        EXPECT_FALSE(button->onPointerDown(c.downX, c.downY));
        EXPECT_EQ(button->hasFlags(kiln::kWidgetPressed), c.pressed);
        EXPECT_FALSE(button->onPointerUp(c.upX, c.upY));
        EXPECT_FALSE(button->hasFlags(kiln::kWidgetPressed)) << "any release lets go";
        EXPECT_EQ(clicks.names, c.clicked ? std::vector<std::string>{"sphere"} : std::vector<std::string>{});
        kiln::shutdownWidgets();
    }
}

TEST_F(SphereButton, ThePictureFollowsTheState) {
    CSphereButtonWidget* button = makeButton();
    EXPECT_STREQ(button->pictureId(), "ui_button_normal");
    button->onPointerMove(110, 100);
    EXPECT_STREQ(button->pictureId(), "ui_button_focused");
    button->onPointerDown(110, 100);
    EXPECT_STREQ(button->pictureId(), "ui_button_pressed");
    button->setFlags(kiln::kWidgetEnabled, false);
    EXPECT_STREQ(button->pictureId(), "ui_button_inactive") << "disabled wins over pressed";
}

}  // namespace
