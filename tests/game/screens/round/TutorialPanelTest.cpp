// The tutorial hint panel on the shipped art, fonts and texts, drawn
// headless on a null device that records every draw: its states, what it
// lets through to its host, the skip through a confirmation, the arrows, the
// plate's growth with its text and the marking of its hint on deletion.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using guitest::pointer;

float middleX(const GuiRect& r) {
    return (r.left + r.right) / 2;
}
float middleY(const GuiRect& r) {
    return (r.top + r.bottom) / 2;
}

class TutorialPanelTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        ASSERT_NO_FATAL_FAILURE(
            graphicstest::loadShippedLists({"xml/materials.xml", "xml/tutorial.xml", "xml/confirmation_screen.xml",
                                            "xml/ui.xml", "xml/fonts_sd.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1"));
        static_cast<void>(locale.selectLanguage("English"));
        resetScreenManager();
        CTutorialFlags::getInstance().Reset();
    }
    void TearDown() override {
        resetScreenManager();
        CTutorialFlags::release();
        kiln::LocaleManager::release();
        // The textures go while the device they live on is still there.
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
    }

    static std::unique_ptr<TutorialPopupScreen> panel(int id, bool suppressed = false) {
        return std::make_unique<TutorialPopupScreen>(id, GuiAnchor(0.6f, 0.4f), suppressed);
    }
    // Offers a press and a release at the middle of the widget to the panel.
    static void click(TutorialPopupScreen& hint, CGuiContainer& widget) {
        const GuiRect r = widget.GetRect();
        const InputEvent down = pointer(kInputButtonDown, middleX(r), middleY(r));
        const InputEvent up = pointer(kInputButtonUp, middleX(r), middleY(r));
        hint.HandleEvent(&down);
        hint.HandleEvent(&up);
    }
    // A click on a screen of the stack, and the frames that apply its pop.
    static void clickOnStack(CGuiContainer& widget) {
        const GuiRect r = widget.GetRect();
        const InputEvent down = pointer(kInputButtonDown, middleX(r), middleY(r));
        const InputEvent up = pointer(kInputButtonUp, middleX(r), middleY(r));
        postInputEvent(&down);
        postInputEvent(&up);
        updateScreens(0.016f);
        updateScreens(0.016f);
    }
    // The skip box clicked, and the frame that puts its question on the stack.
    static ConfirmationScreen& askToSkip(TutorialPopupScreen& hint) {
        click(hint, *hint.skipBox);
        updateScreens(0.016f);
        auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
        EXPECT_NE(question, nullptr);
        EXPECT_EQ(question, hint.skipConfirmation);
        return *question;
    }
    // The arrow draws of the last Draw: the arrow is the only picture at depth 1.
    std::vector<kiln::Matrix4> arrowDraws() const {
        std::vector<kiln::Matrix4> out;
        for (const graphicstest::RecordedDraw& d : renderer.draws)
            if (d.world.m[14] == 1.0f) out.push_back(d.world);
        return out;
    }

    graphicstest::ShippedScope shipped;
    graphicstest::RecordingRenderer renderer;
};

TEST_F(TutorialPanelTest, FadesInShowsAndFadesOutToFinished) {
    auto hint = panel(4);
    hint->closeButtonVisible = true;
    ASSERT_TRUE(hint->IsActive());
    // Appearing.
    EXPECT_EQ(hint->GetAlpha(), 0);
    EXPECT_FALSE(hint->IsDismissed());
    hint->Update(0.15f);
    EXPECT_NEAR(hint->GetAlpha(), 127, 1);
    hint->Update(0.2f);
    EXPECT_EQ(hint->GetAlpha(), 255);
    EXPECT_FALSE(hint->IsFinished());

    // The close button starts the closing, from full opacity.
    click(*hint, *hint->closeButton);
    EXPECT_TRUE(hint->IsDismissed());
    EXPECT_FALSE(hint->IsFinished());
    EXPECT_EQ(hint->GetAlpha(), 255);
    EXPECT_EQ(hint->closeButton->hoverScene, nullptr);
    hint->Update(0.15f);
    EXPECT_NEAR(hint->GetAlpha(), 127, 1);
    // Dismissing again restarts the closing from full opacity.
    hint->Dismiss();
    EXPECT_EQ(hint->GetAlpha(), 255);
    hint->Update(0.29f);
    EXPECT_FALSE(hint->IsFinished());
    const InputEvent press = pointer(kInputButtonDown, 5, 5);
    EXPECT_FALSE(hint->HandleEvent(&press)) << "the closing panel still swallows input";
    hint->Update(0.02f);
    EXPECT_TRUE(hint->IsFinished());
    EXPECT_TRUE(hint->HandleEvent(&press));

    // A hidden close button takes no clicks.
    auto quiet = panel(5);
    quiet->Update(1.0f);
    click(*quiet, *quiet->closeButton);
    EXPECT_FALSE(quiet->IsDismissed());
}

TEST_F(TutorialPanelTest, OnlyThePassThroughAreaReachesTheHostAndOtherPressesFlash) {
    // Without an area nothing gets through, not even at the window's origin.
    auto closed = panel(3);
    const InputEvent origin = pointer(kInputButtonDown, 0, 0);
    EXPECT_FALSE(closed->HandleEvent(&origin));

    auto hint = panel(2);
    hint->Update(1.0f);
    hint->SetPassThroughArea(100, 200, 160, 260);
    struct Case {
        int type;
        float x, y;
        bool through;
    };
    const Case cases[] = {
        {kInputButtonDown, 130, 230, true},  {kInputButtonUp, 130, 230, true},   {kInputPointerMoved, 130, 230, true},
        {kInputButtonDown, 100, 200, true},  {kInputButtonDown, 159, 259, true}, {kInputButtonDown, 160, 230, false},
        {kInputButtonDown, 130, 260, false}, {kInputButtonDown, 99, 230, false}, {kInputPointerMoved, 600, 600, false},
        {kInputButtonUp, 600, 600, false},
    };
    for (const Case& c : cases) {
        const InputEvent e = pointer(c.type, c.x, c.y);
        EXPECT_EQ(hint->HandleEvent(&e), c.through) << c.type << " at " << c.x << ", " << c.y;
    }

    hint->Update(0.5f);  // the flash of the presses above is over
    // Releases and moves outside never flash the plate.
    for (int type : {kInputButtonUp, kInputPointerMoved}) {
        const InputEvent e = pointer(type, 600, 600);
        EXPECT_FALSE(hint->HandleEvent(&e));
    }
    hint->Update(0.125f);
    EXPECT_EQ(hint->GetHighlightAlpha(), 0);
    // A press outside flashes it twice within half a second.
    const InputEvent outside = pointer(kInputButtonDown, 600, 600);
    EXPECT_FALSE(hint->HandleEvent(&outside));
    hint->Update(0.125f);  // the first peak
    EXPECT_NEAR(hint->GetHighlightAlpha(), 255, 1);
    // A second press during the flash does not start it over.
    EXPECT_FALSE(hint->HandleEvent(&outside));
    hint->Update(0.125f);
    EXPECT_NEAR(hint->GetHighlightAlpha(), 0, 1);
    hint->Update(0.125f);  // the second peak
    EXPECT_NEAR(hint->GetHighlightAlpha(), 255, 1);
    hint->Update(0.3f);
    EXPECT_EQ(hint->GetHighlightAlpha(), 0);
}

TEST_F(TutorialPanelTest, SkippingAsksFirstNoKeepsTheHintAndYesTurnsEveryHintOff) {
    auto hint = panel(2);
    auto other = panel(9);
    hint->Update(1.0f);

    ConfirmationScreen& first = askToSkip(*hint);
    EXPECT_TRUE(hint->skipBox->IsChecked());
    clickOnStack(*first.widgets.right);  // no
    EXPECT_EQ(screenStackSize(), 0);
    EXPECT_EQ(hint->skipConfirmation, nullptr);
    EXPECT_FALSE(hint->skipBox->IsChecked());
    EXPECT_TRUE(hint->IsActive());
    EXPECT_FALSE(hint->IsDismissed());

    ConfirmationScreen& second = askToSkip(*hint);
    clickOnStack(*second.widgets.left);  // yes
    EXPECT_FALSE(CTutorialFlags::getInstance().enableFlag);
    EXPECT_TRUE(hint->IsFinished());
    EXPECT_TRUE(other->IsFinished()) << "every panel goes inactive";
    for (bool shown : CTutorialFlags::getInstance().parts) EXPECT_FALSE(shown) << "the shown flags stay";
}

TEST_F(TutorialPanelTest, AHintDeletedUnderItsSkipQuestionIsNotCalledBack) {
    auto hint = panel(12);
    hint->Update(1.0f);
    ConfirmationScreen& question = askToSkip(*hint);
    hint.reset();  // its host went away while the question is up
    EXPECT_TRUE(CTutorialFlags::getInstance().parts[12]);
    clickOnStack(*question.widgets.left);  // yes reaches nobody
    EXPECT_EQ(screenStackSize(), 0);
    EXPECT_TRUE(CTutorialFlags::getInstance().enableFlag);
}

TEST_F(TutorialPanelTest, InactivePanelsDrawNothingLetEverythingThroughAndAreFinished) {
    struct Case {
        const char* what;
        bool enabled, alreadyShown, suppressed;
        bool shownAfterDelete;
    };
    const Case cases[] = {
        {"tutorials off", false, false, false, true},
        {"hint already shown", true, true, false, true},
        {"built suppressed", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTutorialFlags& flags = CTutorialFlags::getInstance();
        flags.Reset();
        flags.enableFlag = c.enabled;
        flags.parts[21] = c.alreadyShown;
        auto hint = panel(21, c.suppressed);
        hint->SetPointer(300, 300, 0);
        EXPECT_FALSE(hint->IsActive());
        EXPECT_TRUE(hint->IsFinished());
        EXPECT_TRUE(hint->IsDismissed());
        const InputEvent press = pointer(kInputButtonDown, 640, 360);
        EXPECT_TRUE(hint->HandleEvent(&press));
        renderer.draws.clear();
        hint->Update(1.0f);
        hint->Draw();
        EXPECT_TRUE(renderer.draws.empty());
        hint.reset();
        // Deleting marks the hint shown, whether or not it showed, unless it
        // was built suppressed: then it stays pending.
        EXPECT_EQ(flags.parts[21], c.shownAfterDelete);
    }
}

TEST_F(TutorialPanelTest, DeletingMarksTheHintShownUnderItsSaveName) {
    panel(34).reset();  // never updated nor drawn
    panel(0, true).reset();
    Json::Value saved;
    CTutorialFlags::getInstance().Save(saved);
    const Json::Value& parts = saved["progress"]["tutorial"]["part"];
    EXPECT_TRUE(parts["quest_info"].asBool());
    EXPECT_FALSE(parts["story"].asBool());

    CTutorialFlags::release();
    CTutorialFlags::getInstance().Load(saved);
    EXPECT_FALSE(CTutorialFlags::getInstance().IsPending(34));
    EXPECT_TRUE(CTutorialFlags::getInstance().IsPending(0));
    EXPECT_FALSE(panel(34)->IsActive());
}

TEST_F(TutorialPanelTest, ArrowsRestTheirTipsOnTheirPointsAndBob) {
    auto hint = panel(3);
    hint->SetPointer(400, 300, 0);              // above the point
    hint->SetSecondPointer(800, 200, kPi / 2);  // right of it
    auto left = panel(26);
    left->SetPointer(500, 500, -kPi / 2);  // left of it
    const float h = hint->arrow->GetHeight();
    ASSERT_GT(h, 20.0f);

    struct Case {
        float clock;
        float lift;  // the arrow's centre from the point, in arrow heights
    };
    // sin(2 pi t): 0 at half a second, -1 at three quarters, 1 at a quarter past one.
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.75f, 0.45f}, Case{1.25f, 0.55f}}) {
        SCOPED_TRACE(c.clock);
        for (TutorialPopupScreen* p : {hint.get(), left.get()}) p->Update(c.clock - p->arrowClock);
        renderer.draws.clear();
        hint->Draw();
        const std::vector<kiln::Matrix4> arrows = arrowDraws();
        ASSERT_EQ(arrows.size(), 2u);
        EXPECT_NEAR(arrows[0].m[12], 400, 1.0f);
        EXPECT_NEAR(arrows[0].m[13], 300 - c.lift * h, 1.0f);
        EXPECT_NEAR(arrows[1].m[12], 800 + c.lift * h, 1.0f);
        EXPECT_NEAR(arrows[1].m[13], 200, 1.0f);
        // Turned a quarter: its down axis points left, at the point.
        EXPECT_NEAR(arrows[1].m[4], -1.0f, 1e-5f);
        renderer.draws.clear();
        left->Draw();
        const std::vector<kiln::Matrix4> leftArrows = arrowDraws();
        ASSERT_EQ(leftArrows.size(), 1u);
        EXPECT_NEAR(leftArrows[0].m[12], 500 - c.lift * h, 1.0f);
        EXPECT_NEAR(leftArrows[0].m[13], 500, 1.0f);
    }
}

TEST_F(TutorialPanelTest, ThePlateGrowsByWholeTilesUntilItHoldsItsText) {
    // Each text sits on the glass, above the row of the skip box; a longer
    // text makes a taller plate.
    int fewest = 1000, most = 0;
    for (int id = 0; id < TutorialPopupScreen::kHintCount; ++id) {
        SCOPED_TRACE(id);
        auto hint = panel(id);
        ASSERT_EQ(static_cast<int>(hint->plateImages.size()), hint->GetTileCount() + 2);
        ASSERT_EQ(hint->highlightImages.size(), hint->plateImages.size());
        const float text = hint->textLabel->GetTextHeight();
        ASSERT_GT(text, 0.0f);
        const float textMiddle = middleY(hint->textLabel->GetRect());
        EXPECT_GT(textMiddle - text / 2, hint->plateImages.front()->GetRect().top);
        EXPECT_LT(textMiddle + text / 2, hint->skipBox->GetRect().top);
        // The plate's top hangs one height above the placement point, the rest below it.
        const GuiRect top = hint->plateImages.front()->GetRect();
        EXPECT_NEAR(middleY(top), 0.4f * 720 - (top.bottom - top.top), 1.0f);
        for (size_t i = 1; i < hint->plateImages.size(); ++i)
            EXPECT_EQ(hint->plateImages[i]->GetRect().top, hint->plateImages[i - 1]->GetRect().bottom);
        fewest = std::min(fewest, hint->GetTileCount());
        most = std::max(most, hint->GetTileCount());
    }
    EXPECT_GT(most, fewest);

    // A text too short for a tile gives a plate of its top and bottom only.
    kiln::LocaleManager::release();  // every key now reads "Not_Found:<key>", one short line
    auto shortHint = panel(2);
    EXPECT_EQ(shortHint->GetTileCount(), 0);
    EXPECT_EQ(shortHint->plateImages.size(), 2u);
}

TEST_F(TutorialPanelTest, ANewWindowWidthLaysThePanelOutAgainWithItsTiles) {
    auto hint = panel(39);
    hint->SetPointer(300, 300, 0);
    hint->Update(1.0f);
    const int tiles = hint->GetTileCount();
    const float smallWidth = hint->plateImages.front()->GetWidth();
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    hint->Draw();
    EXPECT_EQ(hint->windowWidth, 1920.0f);
    EXPECT_EQ(hint->GetTileCount(), tiles);
    EXPECT_EQ(hint->plateImages.size(), static_cast<size_t>(tiles) + 2);
    EXPECT_NEAR(hint->plateImages.front()->GetWidth(), smallWidth * 1.5f, 1.0f);
    EXPECT_EQ(hint->textLabel->GetWidth(), 600.0f);
    const GuiRect top = hint->plateImages.front()->GetRect();
    EXPECT_NEAR(middleY(top), 0.4f * 1080 - (top.bottom - top.top), 1.0f);
}

}  // namespace
