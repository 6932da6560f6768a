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

#include <set>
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
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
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
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.name = u"Ayla";
    profile.nameNotApproved = false;
    CTutorialFlags::getInstance().parts.fill(true);
    CStoryStore::getInstance().conversationsShowed = 0x3FFF;
    switchScreen(createDebugInterfacesScreen(), true, false, false, 1.0f);
}

struct LauncherDriver {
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
    Step step = kLauncher;
    int frames = 0, stepFrames = 0;
    std::vector<uint32_t> launcherShot;
    int gameKind = -1;
    std::vector<std::string> visited;

    void go(Step next) {
        step = next;
        stepFrames = 0;
    }

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        ++stepFrames;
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
                return finish();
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
        const GuiRect r = launcher->buttons[Launcher::kStory]->GetRect();
        kiln::DeviceManager::getInstance().firePointerMoveEvent(static_cast<int>((r.left + r.right) / 2),
                                                                static_cast<int>((r.top + r.bottom) / 2));
        go(kTooltip);
    }

    void keepLauncherAndOpenStory() {
        auto* launcher = top<Launcher>();
        CGuiButton* story = launcher ? launcher->buttons[Launcher::kStory] : nullptr;
        // Shown after its delay, then faded in.
        if (!story || !story->GetTooltip()->IsShown() || stepFrames < 70) return;
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, launcherShot));
        roundgl::clickCentre(story->GetRect());
        go(kStory);
    }

    void openFromLauncher(Launcher::Button button, Step next) {
        Launcher* launcher = settledLauncher();
        if (!launcher) return;
        visited.push_back("launcher");
        roundgl::clickCentre(launcher->buttons[button]->GetRect());
        go(next);
    }

    // Clicks the back button of the `Screen` on top once it has faded in.
    template <class Screen>
    void leave(const char* name, Step next) {
        auto* screen = top<Screen>();
        if (!screen || stepFrames < kSettle || !screen->backButton->IsEnabled()) return;
        visited.push_back(name);
        roundgl::clickCentre(screen->backButton->GetRect());
        go(next);
    }

    void confirmMessage() {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || stepFrames < kSettle) return;
        visited.push_back("message box");
        roundgl::clickCentre(popup->widgets.left->GetRect());
        go(kBackFromMessage);
    }

    void finish() {
        if (!settledLauncher()) return;
        visited.push_back("launcher");
        go(kDone);
        kiln::DeviceManager::getInstance().quit();
    }
};

}  // namespace

TEST(DebugInterfacesOnGl, StoryMapMessageBoxAndAchievementsLeadBackToTheLauncher) {
    G4_NEEDS_DISPLAY_GL();
    LauncherDriver driver;
    std::string log;
    const RunResult result = roundgl::runProgram(
        openLauncher, [&driver] { driver.frame(); }, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, LauncherDriver::kDone) << "stopped at step " << driver.step << "\n" << log;

    EXPECT_EQ(driver.gameKind, Launcher::kGameKind);
    EXPECT_EQ(driver.visited, (std::vector<std::string>{"story map", "launcher", "message box", "launcher",
                                                        "achievements", "launcher"}));
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    roundgl::keepShot("debug_interfaces.png", kWidth, kHeight, driver.launcherShot);
    // Buttons and the tooltip on the empty screen: several colours, not one.
    std::set<uint32_t> boxes;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            boxes.insert(roundgl::colourBox(roundgl::shotPixel(driver.launcherShot, kWidth, x, y)));
    EXPECT_GE(boxes.size(), 8u);
}
