// The quest map as a player with the quests unlocked meets it, from the
// program's own start-up on the GL device and the shipped content: the main
// menu's quest button flies into the temple and opens the map; the amulet's
// hint is closed by its button, the next hint points at the first step, and
// a release over that step's cap starts its round, which opens with its
// details. The screens are read only to find where to click and to check
// outcomes.
//
// The frames are kept as quest_map_hint.png and quest_map_round.png in the
// test's build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/quest/QuestScreen.h"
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

// A player whose story has opened the quests; the quest as new.
void openMenuWithQuestsUnlocked() {
    CPlayerProfile& profile = roundgl::namedPlayer();
    profile.storyLockQuest = false;
    profile.questLocked = false;
    profile.questUnlockAnimFinished = true;
    CQuestStore& quests = CQuestStore::getInstance();
    quests.Reset();
    quests.UpdateStepStates();
    roundgl::showFirst(new MainScreen(false));
}

enum MapStep { kMenu, kAmuletHint, kStepHint, kStarting, kDone };

struct QuestDriver : roundgl::StepMachine<MapStep> {
    std::vector<int> hintIds;
    std::vector<uint32_t> hintShot, roundShot;
    int gameKind = -1;
    int startedQuest = -1, startedStep = -1;
    size_t markerCount = 0, stepCount = 0;

    void frame() {
        static constexpr void (QuestDriver::*const kActions[])() = {
            &QuestDriver::pressQuest, &QuestDriver::closeAmuletHint, &QuestDriver::clickFirstStep,
            &QuestDriver::waitForRound};
        act(*this, kActions, kMaxFrames);
    }

    void pressQuest() {
        press<MainScreen>(
            60, [](MainScreen& menu) { return menu.questButton.get(); }, kAmuletHint);
    }

    void closeAmuletHint() {
        auto* map = top<QuestScreen>();
        if (!map || map->hintQueue.empty() || !fullyShown(map->hintQueue.front().get()) || stepFrames < 5) return;
        gameKind = CPlayerProfile::getInstance().gameKind;
        markerCount = map->markers.size();
        stepCount = static_cast<size_t>(CQuestStore::getInstance().GetStepCount());
        hintIds.push_back(map->hintQueue.front()->GetId());
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, hintShot));
        roundgl::clickCentre(map->hintQueue.front()->closeButton->GetRect());
        go(kStepHint);
    }

    // The step hint lets a click through on the first step's cap only: a
    // press and a release there.
    void clickFirstStep() {
        auto* map = top<QuestScreen>();
        if (!map || map->hintQueue.empty() || !fullyShown(map->hintQueue.front().get()) || stepFrames < 5) return;
        hintIds.push_back(map->hintQueue.front()->GetId());
        const QuestStepMarker& first = map->markers.front();
        // Inside the cap's box: a little above its foot.
        roundgl::clickAt(first.screenX, first.screenY - 5);
        go(kStarting);
    }

    // The round opens with its details popup over it.
    void waitForRound() {
        if (!top<QuestInfoScreen>() || stepFrames < 20) return;
        const CQuestStore& quests = CQuestStore::getInstance();
        startedQuest = quests.currentPath;
        startedStep = quests.currentStep;
        static_cast<void>(roundgl::readWindow(kWidth, kHeight, roundShot));
        finish(kDone);
    }
};

}  // namespace

TEST(QuestMapOnGl, TheMenuOpensTheMapAndAReleaseOnTheFirstStepStartsItsRound) {
    G4_NEEDS_DISPLAY_GL();
    QuestDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(openMenuWithQuestsUnlocked, driver, kDone, log));

    EXPECT_EQ(driver.gameKind, CPlayerProfile::GameQuest);
    EXPECT_GT(driver.stepCount, 0u);
    EXPECT_EQ(driver.markerCount, driver.stepCount);
    EXPECT_EQ(driver.hintIds, (std::vector<int>{QuestScreen::kAmuletHint, QuestScreen::kFirstStepHint}));
    EXPECT_EQ(driver.startedQuest, 0);
    EXPECT_EQ(driver.startedStep, 1);
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    roundgl::keepShot("quest_map_hint.png", kWidth, kHeight, driver.hintShot);
    roundgl::keepShot("quest_map_round.png", kWidth, kHeight, driver.roundShot);
    // A painted map, not an empty or flat one.
    EXPECT_GE(roundgl::colourBoxCount(driver.hintShot, kWidth, kHeight), 40u);
}
