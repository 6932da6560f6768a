// The statistics screen on the GL device with the shipped content, from the
// program's own start-up: the more menu's statistics button opens it over a
// prepared profile, its rows show the profile's counts joined to their
// labels by dotted leaders, and the back button returns to the more menu.
// The screen's picture is taken on a held clock: the play time's row stands
// in it (left out for a frame, its label's words and its value's go where
// they are laid out, and nothing changes elsewhere). The picture is kept as
// statistics.png in the test's build folder (and in G4_SHOT_DIR when that is
// set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/records/HeldPicture.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/ScreenProbes.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 40;
// The row of the play time: a one-value row with the longest value.
constexpr size_t kTimeRow = 6;

void openMoreMenuWithStatistics() {
    CPlayerProfile& profile = roundgl::namedPlayer();
    profile.experience = profile.FindRank(0).exp * 3 / 2;
    ProfileStatistics& s = profile.statistics;
    s.levelCrystalCount = 42;
    s.totalCrystalCount = 12999;
    s.levelFrenzyCount = 2;
    s.totalFrenzyCount = 123456;
    s.totalGameTime = 3605;
    s.goldReward = 7;
    roundgl::showFirst(new MoreScreen());
}

enum Step { kMore, kStats, kBack, kDone };

struct Driver : roundgl::StepMachine<Step> {
    std::vector<std::u16string> names, values;
    records::HeldPicture held;

    void frame() {
        if (held.busy() || !tick(900)) return;
        switch (step) {
            case kMore:
                return press<MoreScreen>(
                    kSettleFrames, [](MoreScreen& more) { return more.buttons[MoreScreen::kStatistics].get(); },
                    kStats);
            case kStats:
                if (auto* stats = top<StatsScreen>(); stats && stepFrames > kSettleFrames) {
                    if (!held.pictured(kWidth, kHeight, rowStanding(*stats))) {
                        readRows(*stats);
                        return;
                    }
                    roundgl::clickCentre(stats->backButton->GetRect());
                    go(kBack);
                }
                return;
            case kBack:
                if (top<MoreScreen>() && stepFrames > 5) finish(kDone);
                return;
            case kDone:
                return;
        }
    }

    void readRows(const StatsScreen& stats) {
        for (const StatsRow& row : stats.rows) {
            names.push_back(row.name->GetText());
            values.push_back(row.secondValue->GetText());
        }
    }

    static std::vector<e2e::Standing> rowStanding(const StatsScreen& stats) {
        if (stats.rows.size() <= kTimeRow) return {};
        const StatsRow& row = stats.rows[kTimeRow];
        return {e2e::standingText("the play time's label", row.name.get()),
                e2e::standingText("the play time's value", row.secondValue.get())};
    }
};

bool hasLeader(const std::u16string& text) {
    return text.size() > 4 && text.substr(text.size() - 4) == u" . .";
}

}  // namespace

TEST(StatsOnGl, TheMoreMenuOpensTheStatisticsAndBackReturnsToIt) {
    G4_NEEDS_DISPLAY_GL();
    Driver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMoreMenuWithStatistics, driver, kDone, log));
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    ASSERT_EQ(driver.values.size(), 10u);
    EXPECT_EQ(driver.values[0], u"12k");
    EXPECT_EQ(driver.values[4], u"123456");
    EXPECT_EQ(driver.values[6], u"01h 00m 05s");
    EXPECT_EQ(driver.values[7], u"7");
    for (const std::u16string& name : driver.names) EXPECT_TRUE(hasLeader(name)) << "a dotted leader after every label";

    const std::vector<uint32_t>& shot = driver.held.picture.frame.pixels;
    roundgl::keepShot("statistics.png", kWidth, kHeight, shot);
    EXPECT_GE(roundgl::colourBoxCount(shot, kWidth, kHeight), 40u);
    EXPECT_EQ(driver.held.faults(), "");
}
