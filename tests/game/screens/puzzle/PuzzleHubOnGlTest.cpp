// The puzzle hub as a player with the puzzles unlocked meets it, from the
// program's own start-up on the GL device and the shipped content: the main
// menu's puzzle button flies into the temple and opens the hub; once the
// goddess has risen and the buttons slid in, the play hint is closed by its
// button and play starts the selected stage's next level as a round. The
// screens are read only to find where to click and to check outcomes.
//
// The frames are kept as puzzle_hub_hint.png and puzzle_hub_round.png in the
// test's build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::fullyShown;
using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 2500;

// A player whose story has opened the puzzles.
void openMenuWithPuzzlesUnlocked() {
    CPlayerProfile& profile = roundgl::namedPlayer();
    profile.puzzleLocked = false;
    profile.puzzleUnlockAnimFinished = true;
    roundgl::showFirst(new MainScreen(false));
}

enum HubStep { kMenu, kPlayHint, kPlay, kStarting, kDone };

struct HubDriver : roundgl::StepMachine<HubStep> {
    std::vector<int> hintIds;
    std::vector<uint32_t> hintShot, roundShot;
    int gameKind = -1;
    std::string expectedMechanics, startedMechanics;

    void frame() {
        static constexpr void (HubDriver::*const kActions[])() = {&HubDriver::pressPuzzle, &HubDriver::closePlayHint,
                                                                  &HubDriver::pressPlay, &HubDriver::waitForRound};
        act(*this, kActions, kMaxFrames);
    }

    void pressPuzzle() {
        press<MainScreen>(
            60, [](MainScreen& menu) { return menu.puzzleButton.get(); }, kPlayHint);
    }

    // The hub has risen: its play hint shows over it.
    void closePlayHint() {
        auto* hub = top<PuzzleScreen>();
        if (!hub || !hub->slideTimeline.IsFinished() || hub->hintQueue.empty() ||
            !fullyShown(hub->hintQueue.front().get()) || stepFrames < 5)
            return;
        gameKind = CPlayerProfile::getInstance().gameKind;
        hintIds.push_back(hub->hintQueue.front()->GetId());
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, hintShot));
        roundgl::clickCentre(hub->hintQueue.front()->closeButton->GetRect());
        go(kPlay);
    }

    void pressPlay() {
        auto* hub = top<PuzzleScreen>();
        if (!hub || !hub->hintQueue.empty() || stepFrames < 10 || !hub->playButton->IsEnabled()) return;
        CPuzzleStore& puzzles = CPuzzleStore::getInstance();
        PuzzleStage& stage = puzzles.FindStage(puzzles.GetStageName(hub->selectedStage));
        expectedMechanics = puzzles.FindLevel(stage, std::to_string(stage.level + 1)).roundMode;
        roundgl::clickCentre(hub->playButton->GetRect());
        go(kStarting);
    }

    void waitForRound() {
        if (!roundgl::playingRound() || stepFrames < 20) return;
        startedMechanics = CPlayerProfile::getInstance().mechanicsName;
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, roundShot));
        finish(kDone);
    }
};

}  // namespace

TEST(PuzzleHubOnGl, TheMenuOpensTheHubAndPlayStartsTheSelectedStagesRound) {
    G4_NEEDS_DISPLAY_GL();
    HubDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMenuWithPuzzlesUnlocked, driver, kDone, log));

    EXPECT_EQ(driver.gameKind, CPlayerProfile::GamePuzzle);
    EXPECT_EQ(driver.hintIds, (std::vector<int>{PuzzleScreen::kPlayHint}));
    EXPECT_FALSE(driver.expectedMechanics.empty());
    EXPECT_EQ(driver.startedMechanics, driver.expectedMechanics);
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    roundgl::keepShot("puzzle_hub_hint.png", kWidth, kHeight, driver.hintShot);
    roundgl::keepShot("puzzle_hub_round.png", kWidth, kHeight, driver.roundShot);
    // A painted hub, not an empty or flat one.
    EXPECT_GE(roundgl::colourBoxCount(driver.hintShot, kWidth, kHeight), 40u);
}
