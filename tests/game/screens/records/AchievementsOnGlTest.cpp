// The achievements screen as a player meets it, from the program's own
// start-up on the GL device and the shipped content: the main menu's
// achievements button opens it; resting the pointer on the first medallion
// opens its panel after a second, and the forwards arrow turns the scroll to
// the next page. The screens are read only to find where to point and to
// check outcomes.
//
// The panel's picture is taken on a held clock: its header, progress and
// description stand in it (left out for a frame, each one's words go where
// they are laid out, and nothing changes elsewhere). The picture is kept as
// achievements_panel.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "tests/game/screens/records/HeldPicture.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/ScreenProbes.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 2000;
constexpr int kHintMaxFrames = 1000;  // a hint that lets nothing through ends the run here
constexpr int kEarned = 1;

// A player who has seen the screen's hint and earned the second achievement.
void openMenu() {
    roundgl::namedPlayer().achievements[kEarned].complete = true;
    CTutorialFlags::getInstance().parts[AchievementsScreen::kHint] = true;
    roundgl::showFirst(new MainScreen(false));
}

enum Step { kMenu, kOpening, kHover, kTurn, kTurning, kDone };

struct AchievementsDriver : roundgl::StepMachine<Step> {
    records::HeldPicture held;
    int gameKind = -1;
    int16_t hovered = -2;
    std::u16string header, progress;
    float stripAfterTurn = 0;
    int pageAfterTurn = -1;

    void frame() {
        static constexpr void (AchievementsDriver::*const kActions[])() = {
            &AchievementsDriver::pressAchievements, &AchievementsDriver::pointAtFirstMedallion,
            &AchievementsDriver::readPanel, &AchievementsDriver::pressForwards, &AchievementsDriver::waitForTurn};
        if (!held.busy()) act(*this, kActions, kMaxFrames);
    }

    void pressAchievements() {
        press<MainScreen>(
            60, [](MainScreen& menu) { return menu.achievementsButton.get(); }, kOpening);
    }

    void pointAtFirstMedallion() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || stepFrames < 60) return;
        gameKind = CPlayerProfile::getInstance().gameKind;
        roundgl::pointAtCentre(screen->iconImages[0].first->GetRect());
        go(kHover);
    }

    // The panel's texts are read as its picture starts; once the picture is
    // taken the driver goes on.
    void readPanel() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || screen->panelDelay < 1.2f) return;
        if (held.pictured(kWidth, kHeight,
                          {e2e::standingText("the panel's header", screen->headerLabel.get()),
                           e2e::standingText("the panel's progress", screen->progressLabel.get()),
                           e2e::standingText("the panel's description", screen->descriptionLabel.get())}))
            return go(kTurn);
        hovered = screen->hoveredIndex;
        header = screen->headerLabel->GetText();
        progress = screen->progressLabel->GetText();
    }

    void pressForwards() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || stepFrames < 5) return;
        roundgl::clickCentre(screen->forwardsButton->GetRect());
        go(kTurning);
    }

    void waitForTurn() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || screen->pages.IsTurning() || stepFrames < 5) return;
        pageAfterTurn = screen->pages.page;
        stripAfterTurn = screen->scrollImages[0]->GetAnchor().GetAnchorX();
        finish(kDone);
    }
};

// A player who has seen no hint yet, with tutorials on.
void openMenuAsNewPlayer() {
    roundgl::namedPlayer();
    CTutorialFlags::getInstance().Reset();
    roundgl::showFirst(new MainScreen(false));
}

enum HintStep { kHintMenu, kHintShowing, kBackHeld, kHintClosing, kLeaving, kHintDone };

struct HintDriver : roundgl::StepMachine<HintStep> {
    bool backSwallowed = false;
    bool hintPending = true, tutorialsOn = false;  // once at the menu

    void frame() {
        static constexpr void (HintDriver::*const kActions[])() = {
            &HintDriver::pressAchievements, &HintDriver::pressBackUnderHint, &HintDriver::closeHint,
            &HintDriver::waitForHintToGo, &HintDriver::waitForMenu};
        act(*this, kActions, kHintMaxFrames);
    }

    static TutorialPopupScreen* hint(AchievementsScreen& screen) {
        return screen.hintQueue.empty() ? nullptr : screen.hintQueue.front().get();
    }

    void pressAchievements() {
        press<MainScreen>(
            60, [](MainScreen& menu) { return menu.achievementsButton.get(); }, kHintShowing);
    }

    // The hint fully shown: the back button's click stays with it.
    void pressBackUnderHint() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || !roundgl::fullyShown(hint(*screen))) return;
        roundgl::clickCentre(screen->backButton->GetRect());
        go(kBackHeld);
    }

    void closeHint() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || stepFrames < 10) return;
        TutorialPopupScreen* panel = hint(*screen);
        backSwallowed = roundgl::fullyShown(panel) && !screen->pendingScreen;
        if (!panel) return finish(kHintDone);
        roundgl::clickCentre(panel->closeButton->GetRect());
        go(kHintClosing);
    }

    void waitForHintToGo() {
        auto* screen = top<AchievementsScreen>();
        if (!screen || !screen->hintQueue.empty()) return;
        roundgl::clickCentre(screen->backButton->GetRect());
        go(kLeaving);
    }

    void waitForMenu() {
        if (!top<MainScreen>()) return;
        hintPending = CTutorialFlags::getInstance().IsPending(AchievementsScreen::kHint);
        tutorialsOn = CTutorialFlags::getInstance().enableFlag;
        finish(kHintDone);
    }
};

}  // namespace

TEST(AchievementsOnGl, ANewPlayerClosesTheHintAndLeavesByTheBackButton) {
    G4_NEEDS_DISPLAY_GL();
    HintDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMenuAsNewPlayer, driver, kHintDone, log));
    EXPECT_TRUE(driver.backSwallowed) << "the back button's click went past the showing hint";
    EXPECT_FALSE(driver.hintPending);
    EXPECT_TRUE(driver.tutorialsOn) << "the way past the hint turned the tutorials off";
}

TEST(AchievementsOnGl, TheMenuOpensTheScrollItsPanelAndItsPages) {
    G4_NEEDS_DISPLAY_GL();
    AchievementsDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMenu, driver, kDone, log));

    EXPECT_EQ(driver.gameKind, AchievementsScreen::kGameKind);
    EXPECT_EQ(driver.hovered, 0);
    EXPECT_EQ(driver.header, u"Stone Mover");
    EXPECT_EQ(driver.progress, u" (0/100000)");
    EXPECT_EQ(driver.pageAfterTurn, 1);
    EXPECT_NEAR(driver.stripAfterTurn, -0.9f, 0.01f);
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    const std::vector<uint32_t>& shot = driver.held.picture.frame.pixels;
    roundgl::keepShot("achievements_panel.png", kWidth, kHeight, shot);
    EXPECT_GE(roundgl::colourBoxCount(shot, kWidth, kHeight), 40u);
    EXPECT_EQ(driver.held.faults(), "");
}
