// The hiscores screen on the GL device with the shipped content, opened from
// the more menu's hiscores button by a new player who has saved once:
// the story table shows the nine built-in rows and the player's row under
// the divider; a reload of the screen shows the same rows; the quest tab
// switches the table; the back button returns to the more menu. The story
// table is kept as hiscores.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 90;

std::vector<std::u16string> labelTexts(const std::array<CGuiLabel*, kHiscoreShownRows>& labels) {
    std::vector<std::u16string> texts;
    for (const CGuiLabel* label : labels) texts.push_back(label->GetText());
    return texts;
}

enum Step { kMore, kStory, kQuest, kBack, kDone };

struct Driver : roundgl::StepMachine<Step> {
    std::vector<uint32_t> shot;
    std::vector<std::u16string> storyNames, storyValues, questValues;
    bool dividerOnStory = false;
    size_t storyRows = 0;
    std::vector<HiscoreEntry> rowsBeforeReload, rowsAfterReload;
    size_t slotRowsBeforeReload = 0, slotRowsAfterReload = 0;
    bool backOnMore = false;

    bool settled() const { return stepFrames >= kSettleFrames; }

    void frame() {
        if (!tick(1200)) return;
        auto* hiscores = top<HiscoresScreen>();
        switch (step) {
            case kMore:
                return press<MoreScreen>(
                    kSettleFrames, [](MoreScreen& more) { return more.buttons[MoreScreen::kHiscores]; }, kStory);
            case kStory:
                if (!hiscores || !settled()) return;
                shot.assign(static_cast<size_t>(kWidth) * kHeight, 0);
                if (!roundgl::readWindow(kWidth, kHeight, shot)) shot.clear();
                storyNames = labelTexts(hiscores->nameLabels);
                storyValues = labelTexts(hiscores->valueLabels);
                dividerOnStory = hiscores->playerRowAppended;
                storyRows = hiscores->displayedRows.size();
                rowsBeforeReload = hiscores->displayedRows;
                slotRowsBeforeReload = hiscores->slotRows[kHiscoreQuest].size();
                hiscores->Reload();
                rowsAfterReload = hiscores->displayedRows;
                slotRowsAfterReload = hiscores->slotRows[kHiscoreQuest].size();
                roundgl::clickCentre(hiscores->tabs[kHiscoreQuest]->GetRect());
                go(kQuest);
                return;
            case kQuest:
                if (!hiscores || hiscores->currentTab != kHiscoreQuest || !settled()) return;
                questValues = labelTexts(hiscores->valueLabels);
                roundgl::clickCentre(hiscores->back.button->GetRect());
                go(kBack);
                return;
            case kBack:
                if (!top<MoreScreen>() || !settled()) return;
                backOnMore = true;
                return finish(kDone);
            case kDone:
                return;
        }
    }
};

// A new player whose slot has been saved once: the slot gives a quest and a
// puzzle row (the story is not completed), too low to enter those tables.
void openMoreMenu() {
    roundgl::namedPlayer().Save();
    roundgl::showFirst(new MoreScreen());
}

}  // namespace

TEST(HiscoresOnGl, TheMoreMenuOpensTheTablesAndTheTabsSwitchThem) {
    G4_NEEDS_DISPLAY_GL();
    Driver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMoreMenu, driver, kDone, log));
    ASSERT_FALSE(driver.shot.empty());
    roundgl::keepShot("hiscores.png", kWidth, kHeight, driver.shot);

    // Nine built-in rows and the new player's row under the divider.
    EXPECT_EQ(driver.storyRows, kHiscoreShownRows);
    EXPECT_TRUE(driver.dividerOnStory);
    ASSERT_EQ(driver.storyNames.size(), kHiscoreShownRows);
    EXPECT_EQ(driver.storyNames[0].rfind(u"1. ", 0), 0u);
    EXPECT_NE(driver.storyNames[0].find(u". . "), std::u16string::npos) << "a dot leader up to the figures";
    EXPECT_EQ(driver.storyNames[9].rfind(u"10. Ayla", 0), 0u);
    EXPECT_EQ(driver.storyValues[0], u"01:40:00");
    EXPECT_EQ(driver.storyValues[9], u"00:00:00");
    EXPECT_EQ(driver.questValues[0], u"80");
    EXPECT_EQ(driver.questValues[9], u"0");
    EXPECT_EQ(driver.slotRowsBeforeReload, 1u) << "the player's own saved slot";
    EXPECT_EQ(driver.slotRowsAfterReload, 1u) << "a reload gathers the slots afresh, none twice";
    EXPECT_EQ(driver.rowsAfterReload, driver.rowsBeforeReload);
    EXPECT_TRUE(driver.backOnMore);
    EXPECT_EQ(roundgl::missingResources(log), std::vector<std::string>{});

    EXPECT_GE(roundgl::colourBoxCount(driver.shot, kWidth, kHeight), 40u);
}
