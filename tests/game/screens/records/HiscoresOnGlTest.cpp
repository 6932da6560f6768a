// The hiscores screen on the GL device with the shipped content, opened from
// the more menu's hiscores button by a new player who has saved once:
// the story table shows the nine built-in rows and the player's row under
// the divider; a reload of the screen shows the same rows; the quest tab
// switches the table; the back button returns to the more menu. The story
// table is read back and probed where its title, rows, medals, marks and
// divider stand, and kept as hiscores.png in the test's build folder (and
// in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/ShotProbe.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;
using shotprobe::around;
using shotprobe::Box;
using shotprobe::Hue;
using shotprobe::Rgb;
using shotprobe::Shot;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 90;

std::vector<std::u16string> labelTexts(const std::array<std::unique_ptr<CGuiLabel>, kHiscoreShownRows>& labels) {
    std::vector<std::u16string> texts;
    for (const std::unique_ptr<CGuiLabel>& label : labels) texts.push_back(label->GetText());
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
                    kSettleFrames, [](MoreScreen& more) { return more.buttons[MoreScreen::kHiscores].get(); }, kStory);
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

// Where the story table stands at 1280 x 720. The score panel (1000 x 800
// of the 1920 x 1080 layout) is centred at (0.6419, 0.5289) of the window.
// Within it, row i (1 to 10) stands at 0.23 + 0.063 i down; its name label
// (800 wide) is centred at 0.62 across and its figure's label (300 wide) at
// 0.81, both written from their left edge; the medals, the row marks and
// the player's icon stand at 0.1615 across on their rows (the medals at
// 0.2943, 0.3565 and 0.4205 down, the player's icon and divider at 0.8611,
// within a pixel of rows 1 to 3 and 10). The divider is 50 high.
constexpr float kPanelWidth = 1000.0f * kWidth / 1920, kPanelHeight = 800.0f * kHeight / 1080;
constexpr float kPanelLeft = 0.6419f * kWidth - kPanelWidth / 2, kPanelTop = 0.5289f * kHeight - kPanelHeight / 2;
constexpr int panelX(float across) {
    return static_cast<int>(kPanelLeft + across * kPanelWidth);
}
constexpr int panelY(float down) {
    return static_cast<int>(kPanelTop + down * kPanelHeight);
}
constexpr int rowY(int row) {
    return panelY(0.23f + 0.063f * static_cast<float>(row));
}
constexpr int kNameLeft = panelX(0.62f) - 800 * kWidth / 1920 / 2;
constexpr int kValueLeft = panelX(0.81f) - 300 * kWidth / 1920 / 2;
constexpr int kIconX = panelX(0.1615f);

// The first characters of a row's name ("1. A") and of its figure ("01:4").
Box nameStart(int row) {
    return Box{"the row's name", kNameLeft + 4, rowY(row) - 7, kNameLeft + 64, rowY(row) + 7};
}
Box valueStart(int row) {
    return Box{"the row's figure", kValueLeft + 2, rowY(row) - 7, kValueLeft + 82, rowY(row) + 7};
}
// The row's whole width, from the names to the panel's right.
Box wholeRow(int row) {
    return Box{"the row", kNameLeft, rowY(row) - 7, panelX(0.95f), rowY(row) + 7};
}
Box icon(int row) {
    return around("the icon column", kIconX, rowY(row), 12, 12);
}
// The top edge of a divider centred on the row.
Box dividerEdge(int row) {
    return Box{"a divider's top edge", panelX(0.3f), rowY(row) - 18, panelX(0.6f), rowY(row) - 10};
}

const Hue kText{"text white", [](Rgb c) { return std::min({c.r, c.g, c.b}) > 170 && c.b >= c.r; }};
const Hue kGold{"gold", [](Rgb c) { return c.r > 180 && c.g > 150 && c.b < 120 && c.r > c.b + 90; }};
const Hue kSilver{
    "silver", [](Rgb c) {
        return std::min({c.r, c.g, c.b}) > 150 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40;
    }};
const Hue kBronze{"bronze", [](Rgb c) { return c.r > 150 && c.g > 70 && c.g < 140 && c.b < 100 && c.r > c.g + 40; }};
const Hue kBright{"bright", [](Rgb c) { return std::max({c.r, c.g, c.b}) > 150; }};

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

    const Shot table{driver.shot, kWidth, kHeight};
    EXPECT_TRUE(shotprobe::shows(table, around("the title", kWidth / 2, static_cast<int>(0.105f * kHeight), 80, 15),
                                 kGold, 0.05));
    // Ten rows of names and figures, none under them.
    for (int row = 1; row <= 10; ++row) {
        EXPECT_TRUE(shotprobe::shows(table, nameStart(row), kText, 0.05)) << "row " << row;
        EXPECT_TRUE(shotprobe::shows(table, valueStart(row), kText, 0.05)) << "row " << row;
    }
    EXPECT_TRUE(shotprobe::lacks(table, wholeRow(11), kText)) << "under the last row";
    // The medals of the first three rows; the hourglass of a story not yet
    // completed on the player's row; no mark on the built-in rows between.
    EXPECT_TRUE(shotprobe::shows(table, icon(1), kGold, 0.3)) << "the gold medal";
    EXPECT_TRUE(shotprobe::shows(table, icon(2), kSilver, 0.5)) << "the silver medal";
    EXPECT_TRUE(shotprobe::shows(table, icon(3), kBronze, 0.25)) << "the bronze medal";
    for (int row = 4; row <= 9; ++row) EXPECT_TRUE(shotprobe::lacks(table, icon(row), kBright)) << "row " << row;
    EXPECT_TRUE(shotprobe::shows(table, icon(10), kGold, 0.15)) << "the player's hourglass";
    // The divider over the player's row, and over no other.
    EXPECT_TRUE(shotprobe::shows(table, dividerEdge(10), kGold, 0.05));
    EXPECT_TRUE(shotprobe::lacks(table, dividerEdge(9), kGold));
}
