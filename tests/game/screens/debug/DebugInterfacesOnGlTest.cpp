// The developer screen launcher on the GL device with the shipped content,
// from the program's own start-up (its first screen replaced by the launcher
// in this test only): resting the pointer on "Story" shows its tooltip; the
// story map it opens leads back to a new launcher, as do the achievements;
// the sample message box closes back to it. The screens are read only to
// find where to click and to check outcomes.
//
// The launcher with the tooltip is kept as debug_interfaces.png in the
// test's build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/debug/DebugInterfacesScreen.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiTooltip.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Launcher = DebugInterfacesScreen;
using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 2000;
// Frames of 40 ms for a screen's fade-in to end.
constexpr int kSettle = 40;

// A player who has seen every hint and heard every conversation, so nothing
// covers the screens opened.
void openLauncher() {
    roundgl::namedPlayer();
    CTutorialFlags::getInstance().parts.fill(true);
    CStoryStore::getInstance().conversationsShowed = 0x3FFF;
    roundgl::showFirst(createDebugInterfacesScreen().release());  // the screen stack owns it
}

enum Step {
    kLauncher,
    kTooltip,
    kStory,
    kBackFromStory,
    kMessageBox,
    kBackFromMessage,
    kAchievements,
    kBackFromAchievements,
    kDone
};

struct LauncherDriver : roundgl::StepMachine<Step> {
    std::vector<uint32_t> launcherShot;
    int gameKind = -1;
    std::vector<std::string> visited;

    void frame() {
        if (!tick(kMaxFrames)) return;
        switch (step) {
            case kLauncher:
                return pointAtStory();
            case kTooltip:
                return keepLauncherAndOpenStory();
            case kStory:
                return leave<StoryScreen>("story map", kBackFromStory);
            case kBackFromStory:
                return openFromLauncher(Launcher::kMessageBox, kMessageBox);
            case kMessageBox:
                return confirmMessage();
            case kBackFromMessage:
                return openFromLauncher(Launcher::kAchievements, kAchievements);
            case kAchievements:
                return leave<AchievementsScreen>("achievements", kBackFromAchievements);
            case kBackFromAchievements:
                return endAtLauncher();
            case kDone:
                return;
        }
    }

    // The launcher on top, faded in.
    Launcher* settledLauncher() const {
        auto* launcher = top<Launcher>();
        return launcher && stepFrames >= kSettle ? launcher : nullptr;
    }

    void pointAtStory() {
        Launcher* launcher = settledLauncher();
        if (!launcher) return;
        gameKind = CPlayerProfile::getInstance().gameKind;
        roundgl::pointAtCentre(launcher->buttons[Launcher::kStory]->GetRect());
        go(kTooltip);
    }

    void keepLauncherAndOpenStory() {
        auto* launcher = top<Launcher>();
        CGuiButton* story = launcher ? launcher->buttons[Launcher::kStory].get() : nullptr;
        // Shown after its delay, then faded in.
        if (!story || !story->GetTooltip()->IsShown() || stepFrames < 70) return;
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, launcherShot));
        roundgl::clickCentre(story->GetRect());
        go(kStory);
    }

    void openFromLauncher(Launcher::Button button, Step next) {
        visitOnClick<Launcher>(
            "launcher", [button](Launcher& launcher) { return launcher.buttons[button].get(); }, next);
    }

    // Clicks the back button of the `Screen` on top once it has faded in.
    template <class Screen>
    void leave(const char* name, Step next) {
        visitOnClick<Screen>(
            name, [](Screen& screen) { return screen.backButton.get(); }, next);
    }

    // Clicks the button `pick` finds on the `Screen` on top once it has faded
    // in and the button is enabled, noting the screen as visited.
    template <class Screen, class Pick>
    void visitOnClick(const char* name, Pick pick, Step next) {
        if (!roundgl::pressWhenSettled<Screen>(stepFrames, kSettle, pick)) return;
        visited.push_back(name);
        go(next);
    }

    void confirmMessage() {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || stepFrames < kSettle) return;
        visited.push_back("message box");
        roundgl::clickCentre(popup->widgets.left->GetRect());
        go(kBackFromMessage);
    }

    void endAtLauncher() {
        if (!settledLauncher()) return;
        visited.push_back("launcher");
        finish(kDone);
    }
};

}  // namespace

TEST(DebugInterfacesOnGl, StoryMapMessageBoxAndAchievementsLeadBackToTheLauncher) {
    G4_NEEDS_DISPLAY_GL();
    LauncherDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openLauncher, driver, kDone, log));

    EXPECT_EQ(driver.gameKind, Launcher::kGameKind);
    EXPECT_EQ(driver.visited, (std::vector<std::string>{"story map", "launcher", "message box", "launcher",
                                                        "achievements", "launcher"}));
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    roundgl::keepShot("debug_interfaces.png", kWidth, kHeight, driver.launcherShot);
    // Buttons and the tooltip on the empty screen: several colours, not one.
    EXPECT_GE(roundgl::colourBoxCount(driver.launcherShot, kWidth, kHeight, 4), 8u);
}
