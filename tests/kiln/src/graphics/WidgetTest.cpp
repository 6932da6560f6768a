#include "kiln/src/graphics/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using Journal = std::vector<std::string>;

// Visible, enabled, pressable, hoverable: the flags the round viewer button passes.
constexpr uint32_t kButtonFlags = 0x303;

class JournalWidget : public kiln::Widget {
public:
    JournalWidget(const std::string& name, Journal& journal, uint32_t flags = kButtonFlags)
        : Widget(name, flags), journal_(journal) {}
    ~JournalWidget() override { note("deleted"); }
    bool onPointerMove(float px, float) override {
        note("move" + std::to_string(static_cast<int>(px)));
        return true;
    }
    bool onPointerDown(float, float) override {
        note("down");
        return true;
    }
    bool onPointerUp(float, float) override {
        note("up");
        return true;
    }
    void onHoverBegin() override { note("hoverBegin"); }
    void onClick() override { note("onClick"); }

private:
    void note(const std::string& what) { journal_.push_back(name + "." + what); }
    Journal& journal_;
};

class JournalListener : public kiln::IWidgetListener {
public:
    explicit JournalListener(Journal& journal) : journal_(journal) {}
    void onWidgetStateChanged(const std::string& name) override { journal_.push_back("state " + name); }
    void onWidgetOther(const std::string& name) override { journal_.push_back("other " + name); }
    void onWidgetClicked(const std::string& name) override { journal_.push_back("clicked " + name); }

private:
    Journal& journal_;
};

class WidgetRegistryTest : public testing::Test {
protected:
    void TearDown() override { kiln::shutdownWidgets(); }

    // Registers a widget of that name in the group (made and registered on first use).
    JournalWidget* add(const std::string& group, const std::string& name, uint32_t flags = kButtonFlags) {
        auto* w = new JournalWidget(name, journal, flags);
        w->addListener(&listener);
        EXPECT_TRUE(kiln::addWidget(w));
        kiln::WidgetGroup* g = kiln::findWidgetGroup(group);
        if (!g) {
            g = new kiln::WidgetGroup(group);
            EXPECT_TRUE(kiln::addWidgetGroup(g));
        }
        g->add(w);
        return w;
    }
    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;
    JournalListener listener{journal};
};

TEST_F(WidgetRegistryTest, RegistrationRefusesNullUnnamedAndTakenNamesAndKeepsTheFirst) {
    JournalWidget* first = add("g", "ok");
    JournalWidget unnamed("", journal);
    JournalWidget second("ok", journal);
    kiln::WidgetGroup unnamedGroup("");
    kiln::WidgetGroup sameGroup("g");
    const struct {
        std::function<bool()> call;
        std::string message;
    } refusals[] = {
        {[] { return kiln::addWidget(nullptr); }, "ERROR: can't add NULL widget"},
        {[&] { return kiln::addWidget(&unnamed); }, "ERROR: can't add unnamed widget"},
        {[&] { return kiln::addWidget(&second); }, "ERROR: widget 'ok' already added"},
        {[] { return kiln::addWidgetGroup(nullptr); }, "ERROR: can't add NULL group"},
        {[&] { return kiln::addWidgetGroup(&unnamedGroup); }, "ERROR: can't add unnamed group"},
        {[&] { return kiln::addWidgetGroup(&sameGroup); }, "ERROR: group 'g' already added"},
    };
    for (const auto& r : refusals) {
        testsupport::CapturedOutput out;
        EXPECT_FALSE(r.call());
        EXPECT_EQ(out.text(), r.message);  // no line feed
    }
    EXPECT_EQ(kiln::findWidget("ok"), first);
    EXPECT_EQ(kiln::widgetRegistry().groups.size(), 1u);
    EXPECT_EQ(kiln::findWidget("missing"), nullptr);
    EXPECT_EQ(kiln::findWidgetGroup("missing"), nullptr);
}

TEST_F(WidgetRegistryTest, OnlyWidgetsDrawnThisFrameAndEnabledHearThePointerInNameOrder) {
    add("menu", "b");
    add("menu", "a");
    add("menu", "hidden", kButtonFlags & ~kiln::kWidgetVisible);
    add("menu", "off", kButtonFlags & ~kiln::kWidgetEnabled);
    add("other", "c");
    take();

    kiln::dispatchPointerDown(1, 1);  // nothing drawn yet
    EXPECT_TRUE(take().empty());

    kiln::clearActiveWidgets();
    kiln::drawWidgetGroup(kiln::Matrix4::identity(), "menu");
    kiln::drawWidgetGroup(kiln::Matrix4::identity(), "no such group");
    EXPECT_EQ(kiln::widgetRegistry().active, (std::set<std::string>{"a", "b", "off"}));
    EXPECT_FALSE(kiln::dispatchPointerMove(5, 0));
    EXPECT_FALSE(kiln::dispatchPointerDown(5, 0));
    EXPECT_FALSE(kiln::dispatchPointerUp(5, 0));
    EXPECT_EQ(take(), (Journal{"a.move5", "b.move5", "a.down", "b.down", "a.up", "b.up"}));

    // The next frame draws the other group only.
    kiln::clearActiveWidgets();
    kiln::drawWidgetGroup(kiln::Matrix4::identity(), "other");
    kiln::dispatchPointerDown(0, 0);
    EXPECT_EQ(take(), Journal{"c.down"});
    kiln::findWidgetGroup("menu")->markActive();
    EXPECT_EQ(kiln::widgetRegistry().active.size(), 5u);
}

TEST_F(WidgetRegistryTest, PressingAnotherWidgetFirstTakesTheFocusFromTheHoveredOne) {
    JournalWidget* a = add("g", "a");
    JournalWidget* b = add("g", "b");
    EXPECT_TRUE(a->beginHover());
    EXPECT_EQ(take(), (Journal{"state a", "a.hoverBegin"}));
    EXPECT_TRUE(a->beginHover());  // already hovered: nothing heard
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(a->press());
    EXPECT_EQ(kiln::widgetRegistry().focused, "a");
    take();

    EXPECT_TRUE(b->press());
    // a is released without a click and its hover ends before b is pressed.
    EXPECT_EQ(take(), (Journal{"state a", "state a", "state b"}));
    EXPECT_FALSE(a->hasFlags(kiln::kWidgetPressed));
    EXPECT_FALSE(a->hasFlags(kiln::kWidgetHovered));
    EXPECT_TRUE(b->hasFlags(kiln::kWidgetPressed));
    EXPECT_EQ(kiln::widgetRegistry().focused, "b");

    b->release(true);
    EXPECT_EQ(take(), (Journal{"state b", "clicked b", "b.onClick"}));
    b->release(true);  // not pressed: nothing
    EXPECT_TRUE(take().empty());

    b->beginHover();
    b->endHover();
    EXPECT_EQ(kiln::widgetRegistry().focused, "");
}

TEST_F(WidgetRegistryTest, WidgetsThatCannotHoverOrPressAnswerWhetherTheyCouldAndStayAsTheyAre) {
    const struct {
        uint32_t flags;
        bool hoverAnswer, pressAnswer;
    } cases[] = {
        {kButtonFlags & ~kiln::kWidgetVisible, true, true},  // invisible: answers true, yet nothing changes
        {kButtonFlags & ~kiln::kWidgetEnabled, true, true},
        {kiln::kWidgetVisible | kiln::kWidgetEnabled, false, false},
    };
    for (const auto& c : cases) {
        auto* w = new JournalWidget("w", journal, c.flags);
        ASSERT_TRUE(kiln::addWidget(w));
        EXPECT_EQ(w->beginHover(), c.hoverAnswer);
        EXPECT_EQ(w->press(), c.pressAnswer);
        EXPECT_EQ(w->flags, c.flags);
        EXPECT_EQ(kiln::widgetRegistry().focused, "");
        kiln::deleteAllWidgets();
    }
    kiln::Widget clock("clock", kiln::kWidgetVisible);
    EXPECT_TRUE(clock.update(0.25f));
    clock.setFlags(kiln::kWidgetVisible, false);
    EXPECT_FALSE(clock.update(1.0f));
    EXPECT_EQ(clock.time, 0.25f);
}

TEST_F(WidgetRegistryTest, DestroyingAGroupDeletesItsWidgetsAndTheFocusGoesWithThem) {
    JournalWidget* a = add("menu", "a");
    add("menu", "b");
    add("other", "c");
    add("kept", "d");
    a->press();
    take();

    EXPECT_TRUE(kiln::destroyWidgetGroup("menu"));
    EXPECT_EQ(take(), (Journal{"state a", "a.deleted", "b.deleted"}));
    EXPECT_EQ(kiln::widgetRegistry().focused, "");
    EXPECT_EQ(kiln::findWidget("a"), nullptr);
    EXPECT_EQ(kiln::findWidgetGroup("menu"), nullptr);
    EXPECT_FALSE(kiln::destroyWidgetGroup("menu"));

    // Removing a group leaves its widgets registered.
    EXPECT_TRUE(kiln::removeWidgetGroup("other"));
    EXPECT_FALSE(kiln::removeWidgetGroup("other"));
    EXPECT_NE(kiln::findWidget("c"), nullptr);

    kiln::findWidget("d")->beginHover();
    take();
    kiln::shutdownWidgets();
    EXPECT_EQ(take(), (Journal{"c.deleted", "d.deleted"}));
    EXPECT_TRUE(kiln::widgetRegistry().widgets.empty());
    EXPECT_TRUE(kiln::widgetRegistry().groups.empty());
    EXPECT_EQ(kiln::widgetRegistry().focused, "");
}

}  // namespace
