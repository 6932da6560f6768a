// The cheat popup on the screen manager, headless: which options show over
// which screen (and after a reload), what each general option changes in the
// profile and the story store, slow motion over a round, the story opened
// over the map, and opening and closing by F1 with and without the mark.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/debug/CheatingScreen.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"

namespace {

using screentest::Marker;
using Option = CheatingScreen::Option;

// The step given to each updateScreens call here. Stack changes are only requests until such a
// call runs, so a test that looks at the stack must run a frame first.
constexpr float kFrame = 0.05f;
constexpr int kKeyF1 = 112;
constexpr int kKeyEsc = 27;

// The tests share process-wide state: the screen stack, the hooks, the marker flag, the round
// speed, the profile and the story store. SetUp brings that state to a known start and TearDown
// undoes what the tests change, so that the order of the tests does not matter.
class CheatingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        boardtest::setUpBoardTests();
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        // The hook is global, so one left by an earlier test would still be in force here.
        screenRouteHook() = nullptr;
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.mechanicsName = "common";
        profile.roundRecord = RoundRecord{};
        CStoryStore::getInstance().Reset();
    }
    void TearDown() override {
        // The stack is emptied first, so that no screen is left on it when the profile and the
        // device manager are released below.
        resetScreenManager();
        screenManagerHooks().createCheatScreen = nullptr;
        kiln::setMarkerFilePresent(false);
        // The slow motion test sets this global to 0.1, and an ASSERT that fails there returns
        // before the speed is normal again.
        roundSpeedFactor = 1.0f;
        CStoryStore::getInstance().Reset();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }

    // `below` on the stack with a cheat popup pushed over it.
    static CheatingScreen& OpenOver(BaseScreen* below) {
        // The frame after the switch puts `below` on the stack before createCheatingScreen runs.
        // The order matters because the popup's extra options depend on the screen under it. The
        // second frame carries out the push, after which the popup is the top screen.
        switchScreen(below, true, false, false, 1.0f);
        updateScreens(kFrame);
        pushScreen(createCheatingScreen(), false, false, 1.0f);
        updateScreens(kFrame);
        auto* cheat = dynamic_cast<CheatingScreen*>(getTopScreen());
        EXPECT_NE(cheat, nullptr);
        return *cheat;
    }

    // Hands the click straight to the popup's handler, past the input queue and any check that the
    // button shows or is enabled; usableOptions tests those. No frame runs either, so a test that
    // checks right after a press expects the effect within the handler itself.
    static void Press(CheatingScreen& cheat, Option option) {
        cheat.OnEvent(cheat.buttons[option].get(), IEventCallback::kClicked, 0);
    }

    // A key down through the manager, and the frames that handle it and
    // carry out the stack change it asks for.
    static void PostKey(int code) {
        InputEvent event;
        event.type = kInputKeyDown;
        event.code = code;
        postInputEvent(&event);
        updateScreens(kFrame);
        updateScreens(kFrame);
    }

    testsupport::CapturedOutput quiet;
    // Must stay above appData, whose initialiser reads the folder's path: members are constructed
    // in the order they are declared and destroyed in reverse.
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

// The options whose label and button show, and whose button can be pressed.
std::vector<int> usableOptions(const CheatingScreen& cheat) {
    // Filled by rising option index. The expected lists must be in the same order, because
    // comparing vectors also compares positions.
    std::vector<int> usable;
    for (int option = 0; option < CheatingScreen::kOptionCount; ++option) {
        // The label is the reference and the button must agree with it in both respects, so a
        // button that shows but is disabled fails here instead of just dropping out of the result.
        const bool shown = cheat.labels[option]->IsVisible();
        EXPECT_EQ(cheat.buttons[option]->IsVisible(), shown) << option;
        EXPECT_EQ(cheat.buttons[option]->IsEnabled(), shown) << option;
        if (shown) usable.push_back(option);
    }
    return usable;
}

// Kept in ascending option order, since it is compared unsorted with the result of usableOptions.
const std::vector<int> kGeneral = {CheatingScreen::kRings, CheatingScreen::kUpgrades, CheatingScreen::kUnlockStory,
                                   CheatingScreen::kUnlockModes};

// A story of two stages: a locked level, a level won without a medal, a gold one.
void prepareStory() {
    CStoryStore& story = CStoryStore::getInstance();
    story.stages.clear();
    for (const char* colour : {"purple", "green"}) {
        StoryStage stage;
        stage.name = colour;
        for (int state : {-1, 0, 3}) {
            StoryLevel level;
            level.state = state;
            // Set on all levels so that the unlock test can see the flag being cleared.
            level.stateChanged = true;
            stage.levels.push_back(level);
        }
        story.stages.push_back(stage);
    }
}

}  // namespace

TEST_F(CheatingScreenTest, TheScreenBelowDecidesTheExtraOptionsAndAReloadLeavesOnlyTheGeneralOnes) {
    // Adds the extra options of a screen to the general ones and sorts them into the order
    // usableOptions returns.
    auto with = [](std::vector<int> options) {
        std::vector<int> all = kGeneral;
        all.insert(all.end(), options.begin(), options.end());
        std::sort(all.begin(), all.end());
        return all;
    };
    const struct {
        const char* name;
        // A function rather than a ready screen, so that each screen is built only when its case
        // runs, after the stack of the case before has been emptied.
        BaseScreen* (*make)();
        std::vector<int> expected;
    } cases[] = {
        {"menu", [] { return static_cast<BaseScreen*>(new Marker("menu")); }, kGeneral},
        {"results", [] { return static_cast<BaseScreen*>(new LevelResultsScreen()); },
         with({CheatingScreen::kNewLevel})},
        {"map", [] { return static_cast<BaseScreen*>(new StoryScreen(false)); }, with({CheatingScreen::kUnlockStage})},
        {"round", [] { return static_cast<BaseScreen*>(new GameScreen()); },
         with({CheatingScreen::kWinLevel, CheatingScreen::kSpeed})},
    };
    for (const auto& c : cases) {
        CheatingScreen& cheat = OpenOver(c.make());
        EXPECT_EQ(usableOptions(cheat), c.expected) << c.name;
        reloadScreens();
        // The same popup object is read again, so the reload has to rebuild its options in place.
        EXPECT_EQ(usableOptions(cheat), kGeneral) << c.name << " after a reload";
        resetScreenManager();
    }
}

TEST_F(CheatingScreenTest, RingsAndUpgradesChangeOnlyWhatTheySay) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // 4,294,966,295, which is 1,000 below the largest 32-bit value. Three presses add 300,000 and
    // give 4,295,266,295; a sum cut to 32 bits would show 298,999 instead.
    constexpr uint64_t kNear32BitTop = 0xFFFFFFFFull - 1000;
    profile.light_rings = kNear32BitTop;
    // The two items differ in level and in animation flag, so an upgrade that overwrote either
    // field with a fixed value would fail for one of them. Only the middle number, max_level, may
    // change: 3 becomes 4 here and 0 becomes 4 below.
    profile.itemLevels[CPlayerProfile::TotemRed] = {2, 3, true};
    profile.itemLevels[CPlayerProfile::BonusHint] = {0, 0, false};
    CheatingScreen& cheat = OpenOver(new Marker("menu"));

    for (int i = 0; i < 3; ++i) Press(cheat, CheatingScreen::kRings);
    EXPECT_EQ(profile.light_rings, kNear32BitTop + 300000) << "a 64-bit sum, no wrap at 32 bits";

    Press(cheat, CheatingScreen::kUpgrades);
    for (const ItemLevel& item : profile.itemLevels) EXPECT_EQ(item.max_level, 4);
    EXPECT_EQ(profile.itemLevels[CPlayerProfile::TotemRed].current_level, 2);
    EXPECT_TRUE(profile.itemLevels[CPlayerProfile::TotemRed].playUnlockAnimation);
    EXPECT_EQ(profile.itemLevels[CPlayerProfile::BonusHint].current_level, 0);
    EXPECT_FALSE(profile.itemLevels[CPlayerProfile::BonusHint].playUnlockAnimation);
}

TEST_F(CheatingScreenTest, UnlockModesClearsTheSevenStoryLocksButNotTheModeLocks) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    Press(OpenOver(new Marker("menu")), CheatingScreen::kUnlockModes);
    for (bool lock :
         {profile.storyLockSpring, profile.storyLockIce, profile.storyLockDudodaruvo, profile.storyLockCatchTheFrog,
          profile.storyLockArcheology, profile.storyLock3Mechanics, profile.storyLockQuest})
        EXPECT_FALSE(lock);
    // The test never sets these two, so it relies on a fresh profile starting with them locked.
    EXPECT_TRUE(profile.questLocked);
    EXPECT_TRUE(profile.puzzleLocked);
}

TEST_F(CheatingScreenTest, SlowMotionTogglesTheRoundSpeedAndItsLabel) {
    // Starts slow so that the reset by the new round screen can be seen; from 1.0 the ASSERT below
    // would hold even without one.
    roundSpeedFactor = 0.1f;
    CheatingScreen& cheat = OpenOver(new GameScreen());
    // A new round screen sets the speed back to normal.
    ASSERT_EQ(roundSpeedFactor, 1.0f);
    CGuiLabel& label = *cheat.labels[CheatingScreen::kSpeed];
    // The label names the speed the next press brings, not the current one: at factor 1.0 it
    // offers the slow game, at 0.1 the normal one.
    EXPECT_EQ(label.GetText(), u"Slow Game");
    Press(cheat, CheatingScreen::kSpeed);
    EXPECT_EQ(roundSpeedFactor, 0.1f);
    EXPECT_EQ(label.GetText(), u"Normal Game");
    Press(cheat, CheatingScreen::kSpeed);
    EXPECT_EQ(roundSpeedFactor, 1.0f);
    EXPECT_EQ(label.GetText(), u"Slow Game");
}

TEST_F(CheatingScreenTest, TheStageRankAndWinOptionsActOnTheScreenBelow) {
    CStoryStore& story = CStoryStore::getInstance();
    const int progress = story.storyProgress;
    Press(OpenOver(new StoryScreen(false)), CheatingScreen::kUnlockStage);
    EXPECT_EQ(story.storyProgress, progress + 1);

    // Clears away the map and its popup, so that the next popup stands over the results screen
    // alone.
    resetScreenManager();
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const uint64_t experience = profile.experience;
    Press(OpenOver(new LevelResultsScreen()), CheatingScreen::kNewLevel);
    // Only a rise is checked, so the test does not depend on how much experience a new rank takes.
    EXPECT_GT(profile.experience, experience);

    resetScreenManager();
    auto* round = new GameScreen();
    CheatingScreen& cheat = OpenOver(round);
    // Fatal, because the controller is dereferenced after the press.
    ASSERT_NE(round->GetController(), nullptr);
    Press(cheat, CheatingScreen::kWinLevel);
    EXPECT_EQ(round->GetController()->levelState, CGameController::kEndCheck) << "the round goes to its end";
}

TEST_F(CheatingScreenTest, UnlockStoryOpensLockedLevelsKeepsMedalsAndCompletesTheStory) {
    prepareStory();
    CStoryStore& story = CStoryStore::getInstance();
    // Set beforehand so that the last check proves the unlock clears it.
    story.storyShowCompleteAnimation = true;
    Press(OpenOver(new Marker("menu")), CheatingScreen::kUnlockStory);

    // One entry for each level of a stage, in the order prepareStory adds them. previousState
    // takes the state from before the unlock: the locked level goes from -1 to 0 and remembers -1,
    // while the levels at 0 and 3 keep their state and remember the same value.
    const struct { int state, previous; } expected[] = {{0, -1}, {0, 0}, {3, 3}};
    for (const StoryStage& stage : story.stages)
        for (size_t i = 0; i < stage.levels.size(); ++i) {
            EXPECT_EQ(stage.levels[i].state, expected[i].state) << stage.name << " " << i;
            EXPECT_EQ(stage.levels[i].previousState, expected[i].previous) << stage.name << " " << i;
            EXPECT_FALSE(stage.levels[i].stateChanged) << stage.name << " " << i;
        }
    // The seven lowest bits, in step with the progress of 7 below. Neither follows the number of
    // stages in the store, which is two here.
    EXPECT_EQ(story.storyUnlockTotem, 0x7Fu);
    EXPECT_EQ(story.storyProgress, 7);
    EXPECT_TRUE(story.storyCompleted);
    EXPECT_FALSE(story.storyShowCompleteAnimation);
}

TEST_F(CheatingScreenTest, UnlockStoryOfAnEmptyStoreLeavesTheStoryMarksAlone) {
    CStoryStore& story = CStoryStore::getInstance();
    story.stages.clear();
    // Called directly, without a popup. With no stages to unlock it must return before it sets the
    // marks, which stay as the Reset in SetUp left them.
    unlockWholeStory();
    EXPECT_EQ(story.storyUnlockTotem, 0u);
    EXPECT_EQ(story.storyProgress, 0);
    EXPECT_FALSE(story.storyCompleted);
}

TEST_F(CheatingScreenTest, UnlockStoryOverTheMapRebuildsItWithEveryTotemOpen) {
    auto openTotems = [](const StoryScreen& map) {
        int open = 0;
        for (const std::unique_ptr<CGuiButton>& totem : map.totemButtons) open += totem->IsEnabled() ? 1 : 0;
        return open;
    };
    auto* map = new StoryScreen(false);
    CheatingScreen& cheat = OpenOver(map);
    ASSERT_EQ(openTotems(*map), 1);
    Press(cheat, CheatingScreen::kUnlockStory);
    // Read through the old pointer with no frame in between, so the rebuild must happen during the
    // press and keep the same StoryScreen object.
    EXPECT_EQ(openTotems(*map), 7);
}

TEST_F(CheatingScreenTest, F1OpensAMarkedPopupThatF1OrEscClosesAndOpensItAgain) {
    kiln::setMarkerFilePresent(true);
    installCheatingScreenHook();
    switchScreen(new Marker("menu"), true, false, false, 1.0f);
    updateScreens(kFrame);

    // Each round starts with F1 on the bare menu, so the second one also shows that a popup closed
    // by F1 can be opened again.
    for (int closingKey : {kKeyF1, kKeyEsc}) {
        PostKey(kKeyF1);
        ASSERT_NE(dynamic_cast<CheatingScreen*>(getTopScreen()), nullptr);
        EXPECT_TRUE(cheatScreenOpened());
        // The menu marker and one popup.
        EXPECT_EQ(screenStackSize(), 2);
        PostKey(closingKey);
        EXPECT_NE(dynamic_cast<Marker*>(getTopScreen()), nullptr) << closingKey;
        EXPECT_FALSE(cheatScreenOpened()) << closingKey;
    }
}

TEST_F(CheatingScreenTest, APopupOpenedUnmarkedGetsAMarkedOneOverItAndAClickClosesOnlyOne) {
    kiln::setMarkerFilePresent(true);
    installCheatingScreenHook();
    // Pushed directly instead of through F1, so the opened mark stays off. The next F1 therefore
    // opens a second popup and does not close this one.
    CheatingScreen& launched = OpenOver(new Marker("launcher"));
    EXPECT_FALSE(cheatScreenOpened());

    PostKey(kKeyF1);
    auto* marked = dynamic_cast<CheatingScreen*>(getTopScreen());
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked, &launched);
    EXPECT_TRUE(cheatScreenOpened());

    // Two closing requests in one frame still close only the top popup.
    marked->OnEvent(marked->closeButton.get(), IEventCallback::kClicked, 0);
    marked->Close();
    updateScreens(kFrame);
    EXPECT_EQ(getTopScreen(), &launched);
    EXPECT_FALSE(cheatScreenOpened());
    // Three screens were stacked: the launcher marker, the unmarked popup and the marked one. Had
    // both requests been carried out, only the marker would remain.
    EXPECT_EQ(screenStackSize(), 2);
}
