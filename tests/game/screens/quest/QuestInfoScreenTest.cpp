// The quest details popup on the shipped art, fonts and texts, drawn
// headless on a null device: its goal rows and marks for lists of any
// length, its fade in and out around the close button, and the "quest_info"
// hint that points at the close button for a player new to the quests.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/data/QuestStore.h"
#include "game/data/TutorialFlags.h"
#include "game/modes/QuestTasks.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/round/PopupFade.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "tests/game/screens/ShippedScreenTest.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

namespace {

using guitest::pointer;

class Goal : public QuestTaskBase {
public:
    Goal(int32_t slot, std::u16string textValue, bool doneValue)
        : QuestTaskBase(slot), text(std::move(textValue)), done(doneValue) {}
    bool IsComplete() override { return done; }
    void Update(CGameController*, float, bool) override {}
    std::u16string GetText() override { return text; }
    std::u16string text;
    bool done;
};

class QuestInfoTest : public screentest::ShippedScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadShipped({"xml/materials.xml", "xml/quest_screen.xml", "xml/tutorial.xml",
                                             "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml"}));
        CTutorialFlags::getInstance().Reset();
        CQuestStore::release();
    }
    void TearDown() override {
        resetScreenManager();
        CQuestStore::release();
        ShippedScreenTest::TearDown();
    }

    // Goals "goal 1" ... with the done marks given.
    void makeGoals(const std::vector<bool>& done) {
        for (size_t i = 0; i < done.size(); ++i)
            owned.push_back(std::make_unique<Goal>(static_cast<int32_t>(i),
                                                   u"goal " + std::u16string(1, char16_t(u'1' + i)), done[i]));
        for (auto& goal : owned) goals.push_back(goal.get());
    }
    // The popup on the stack, loaded and shown.
    QuestInfoScreen& push() {
        auto* popup = new QuestInfoScreen(goals);
        pushScreen(popup, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(getTopScreen(), popup);
        return *popup;
    }
    // A player who has a medal on a quest step: the hint never shows.
    static void giveAMedal() {
        QuestStep step;
        step.status = QuestStep::kBronze;
        CQuestStore::getInstance().GetSteps().push_back(step);
    }
    static void clickOn(CGuiContainer& widget) {
        const GuiRect r = widget.GetRect();
        const float x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        const InputEvent down = pointer(kInputButtonDown, x, y);
        const InputEvent up = pointer(kInputButtonUp, x, y);
        postInputEvent(&down);
        postInputEvent(&up);
        updateScreens(0.0f);
    }

    std::vector<std::unique_ptr<Goal>> owned;
    std::vector<QuestTaskBase*> goals;
};

TEST_F(QuestInfoTest, ShowsOneRowPerGoalUpToThreeWithTheirMarks) {
    struct Case {
        std::vector<bool> done;
        int rows;
    };
    const Case cases[] = {{{}, 0}, {{true}, 1}, {{false, true, false}, 3}, {{true, false, true, true}, 3}};
    kiln::Picture* box = atlasPicture(kQuestInfoAtlas, "confirmation_panel.png");
    kiln::Picture* mark = atlasPicture(kQuestInfoAtlas, "complete.png");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(mark, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done.size());
        owned.clear();
        goals.clear();
        makeGoals(c.done);
        giveAMedal();
        QuestInfoScreen& popup = push();
        ASSERT_EQ(popup.GetRowCount(), c.rows);
        for (int k = 0; k < QuestInfoScreen::kMaxRows; ++k) {
            const auto i = static_cast<size_t>(k);
            if (k >= c.rows) {
                EXPECT_EQ(popup.goalTexts[i], nullptr);
                EXPECT_EQ(popup.boxes[i], nullptr);
                EXPECT_EQ(popup.checks[i], nullptr);
                continue;
            }
            EXPECT_EQ(popup.goalTexts[i]->GetText(), goals[i]->GetText());
            EXPECT_EQ(popup.boxes[i]->GetPicture(), box);
            // A reached goal shows its mark in the box; an unreached one the empty box.
            EXPECT_EQ(popup.checks[i]->GetPicture(), c.done[i] ? mark : nullptr);
            // The box just right of the text's box, the rows going down.
            EXPECT_EQ(popup.boxes[i]->GetRect().left, std::floor(popup.goalTexts[i]->GetRect().right));
            if (k > 0) {
                EXPECT_GT(popup.goalTexts[i]->GetRect().top, popup.goalTexts[i - 1]->GetRect().top);
            }
        }
        // The marks are taken once: a goal reached while the popup is up does not change it.
        for (auto& goal : owned) goal->done = true;
        if (c.rows > 0 && !c.done[0]) {
            EXPECT_EQ(popup.checks[0]->GetPicture(), nullptr);
        }
        popup.Draw();
        kiln::flushDrawQueue(0, 0, -1);
        resetScreenManager();
        CQuestStore::release();
    }
}

TEST_F(QuestInfoTest, FadesInStaysUntilClosedFadesOutAndPopsItself) {
    makeGoals({true, false, false});
    giveAMedal();
    pushScreen(new BaseScreen(), true, false, false, 1.0f);  // the round below
    QuestInfoScreen& popup = push();
    ASSERT_EQ(screenStackSize(), 2);
    EXPECT_FALSE(popup.opaque);
    // The raised cosine over 0.3 s: (1 - cos(pi u / 0.3)) / 2.
    const float steps[] = {0.075f, 0.075f, 0.075f, 0.075f};
    float u = 0;
    EXPECT_FLOAT_EQ(popup.GetFade(), 0.0f);
    for (float dt : steps) {
        updateScreens(dt);
        u += dt;
        EXPECT_NEAR(popup.GetFade(), (1 - std::cos(std::numbers::pi_v<float> * u / 0.3f)) / 2, 1e-5f) << u;
    }
    // Held at full for as long as the player reads.
    updateScreens(0.1f);
    updateScreens(0.1f);
    EXPECT_FLOAT_EQ(popup.GetFade(), 1.0f);
    EXPECT_EQ(screenStackSize(), 2);
    // The cover is half-dark at full fade, the content opaque.
    EXPECT_EQ(popupBlack(popup.GetFade(), 0.5f), 0x7F000000u);
    EXPECT_EQ(popupWhite(popup.GetFade()), 0xFFFFFFFFu);
    EXPECT_EQ(popupBlack(0.5f, 0.5f), 0x3F000000u);

    // The close button starts the fade out from full; the popup pops itself once it has run.
    clickOn(*popup.closeButton);
    EXPECT_FALSE(popup.open);
    EXPECT_FLOAT_EQ(popup.GetFade(), 1.0f);
    updateScreens(0.075f);
    updateScreens(0.075f);
    EXPECT_NEAR(popup.GetFade(), 0.5f, 1e-5f);
    updateScreens(0.07f);
    updateScreens(0.07f);
    EXPECT_EQ(screenStackSize(), 2);
    updateScreens(0.02f);  // the fade ends: the pop is asked for
    updateScreens(0.0f);   // and done
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(QuestInfoTest, TheQuestInfoHintPointsAtTheCloseButtonForANewPlayerOnly) {
    constexpr int kHint = QuestInfoScreen::kHintId;
    {
        // A player with a completed quest step never sees it here, and it stays pending.
        giveAMedal();
        QuestInfoScreen& popup = push();
        ASSERT_NE(popup.hint, nullptr);
        EXPECT_FALSE(popup.hint->IsActive());
        resetScreenManager();
        EXPECT_TRUE(CTutorialFlags::getInstance().IsPending(kHint));
        CQuestStore::release();
    }
    makeGoals({false, false, false});
    QuestInfoScreen& popup = push();
    TutorialPopupScreen* hint = popup.hint.get();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->IsActive());
    for (int frame = 0; frame < 5; ++frame) updateScreens(0.1f);
    // The arrow rests just right of the close button, pointing at it.
    const GuiRect close = popup.closeButton->GetRect();
    EXPECT_TRUE(hint->pointers[0].enabled);
    EXPECT_FLOAT_EQ(hint->pointers[0].x, close.right);
    EXPECT_FLOAT_EQ(hint->pointers[0].y, std::floor((close.top + close.bottom) / 2));
    EXPECT_FLOAT_EQ(hint->pointers[0].angle, std::numbers::pi_v<float> / 2);

    // A press elsewhere is swallowed and flashes the hint.
    ASSERT_TRUE(hint->pulseTimeline.IsFinished());
    const InputEvent press = pointer(kInputButtonDown, 20, 20);
    postInputEvent(&press);
    updateScreens(0.0f);
    EXPECT_FALSE(hint->pulseTimeline.IsFinished());
    EXPECT_TRUE(popup.open);

    // The close button is clicked through it: the popup closes, the hint stays up ...
    clickOn(*popup.closeButton);
    EXPECT_FALSE(popup.open);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_FALSE(hint->IsDismissed());
    // ... and leaves with the popup, marked shown.
    for (int frame = 0; frame < 5; ++frame) updateScreens(0.1f);
    EXPECT_EQ(screenStackSize(), 0);
    EXPECT_FALSE(CTutorialFlags::getInstance().IsPending(kHint));
}

}  // namespace
