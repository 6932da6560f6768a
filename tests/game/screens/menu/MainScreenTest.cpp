// The main menu's rules without a window: the mode locks it copies and opens,
// the profile panel's slide, the frame numbers of its animations, the flights
// into the temple and where the answers of its popups lead.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/support/TestSupport.h"

namespace {

// A fresh profile in a save folder of its own, and an empty screen stack.
class MainScreenTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture's members before SetUp, so APPDATA already points into the
    // temporary folder when a test first asks for its profile. The profile, the stack and the hook
    // are process-wide and are cleared here in case earlier code left them set.
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        screenRouteHook() = nullptr;
    }
    // The members are still alive here, so the profile is released while APPDATA names the
    // temporary folder. The hooks set by the tests capture locals of the test body by reference,
    // and those are gone by now, so no hook may remain. Releasing the device manager also keeps
    // the quit request of the popup test from reaching later tests.
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        ZigguratModel::Unload();
        kiln::FeatureTable::getInstance().setScore(0);
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }
    CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }

    testsupport::CapturedOutput quiet;
    // Must stand before appData, whose initializer reads its path. Destruction runs in reverse, so
    // appData goes before the folder does.
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

// A screen the navigation hooks hand out.
struct Target : BaseScreen {};

TEST_F(MainScreenTest, LocksFollowTheStoryAndOpeningModesPlayTheirChainBreak) {
    struct Row {
        const char* what;
        bool questLocked, puzzleLocked, questAnimDone, puzzleAnimDone;
        // Written inverted into the profile: true clears the story lock. Clearing storyLockIce
        // opens the puzzles, clearing storyLockQuest opens the quest.
        bool clearIce, clearQuest;
        // Expected: the menu's copy and the pending chain breaks.
        bool menuQuestLocked, menuPuzzleLocked, questPending, puzzlePending;
    };
    // In the second row both modes start locked and only storyLockIce is cleared, so the quest
    // stays locked, the puzzles open and only the puzzle break is pending. The fifth row keeps
    // both story locks set, yet the modes stay open: refreshing opens a mode but does not lock it
    // again.
    const Row rows[] = {
        {"a new profile", true, true, false, false, false, false, true, true, false, false},
        {"one stage of the story opens the puzzles", true, true, false, false, true, false, true, false, false, true},
        {"the story's quest lock opens the quest", true, true, false, false, false, true, false, true, true, false},
        {"both at once", true, true, false, false, true, true, false, false, true, true},
        {"open with their break seen", false, false, true, true, false, false, false, false, false, false},
        {"open, the menu left before the break ended", false, false, false, false, true, true, false, false, true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one profile, so each must write all six fields or it would inherit the
        // result of the row before.
        CPlayerProfile& p = profile();
        p.questLocked = row.questLocked;
        p.puzzleLocked = row.puzzleLocked;
        p.questUnlockAnimFinished = row.questAnimDone;
        p.puzzleUnlockAnimFinished = row.puzzleAnimDone;
        p.storyLockIce = !row.clearIce;
        p.storyLockQuest = !row.clearQuest;
        // A new menu per row, so that no pending flag carries over. RefreshLocks() is called
        // directly and needs no screen stack.
        MainScreen menu(false);
        menu.RefreshLocks();
        EXPECT_EQ(menu.questLocked, row.menuQuestLocked);
        EXPECT_EQ(menu.puzzleLocked, row.menuPuzzleLocked);
        EXPECT_EQ(menu.questUnlockPending, row.questPending);
        EXPECT_EQ(menu.puzzleUnlockPending, row.puzzlePending);
        // The profile opens with the menu; a pending break is not finished.
        EXPECT_EQ(p.questLocked, row.menuQuestLocked);
        EXPECT_EQ(p.puzzleLocked, row.menuPuzzleLocked);
        // Only a pending break says something about the finished flag. In the first row it is
        // false as well, but simply because the quest is still locked.
        if (row.questPending) {
            EXPECT_FALSE(p.questUnlockAnimFinished);
        }
        if (row.puzzlePending) {
            EXPECT_FALSE(p.puzzleUnlockAnimFinished);
        }
    }
}

TEST_F(MainScreenTest, ChainBreakPullsOneSecondBreaksOneSecondThenMarksTheProfile) {
    CPlayerProfile& p = profile();
    p.nameNotApproved = false;
    p.storyLockQuest = false;
    // The puzzles are opened through storyLockSpring here, where the table above uses
    // storyLockIce.
    p.storyLockSpring = false;
    MainScreen menu(false);
    menu.RefreshLocks();
    ASSERT_TRUE(menu.questUnlockPending && menu.puzzleUnlockPending);
    // Quarter seconds add up exactly: one second of pull, then one of break.
    for (int i = 0; i < 8; ++i) menu.Update(0.25f);
    EXPECT_TRUE(menu.questUnlockPending);
    // The pull clock keeps running during the break: after 8 * 0.25 = 2 s it reads 2.0, while the
    // break clock, which started one second later, reads 1.0. A break clock of exactly 1.0 does
    // not end the break yet; the next update does.
    EXPECT_FLOAT_EQ(menu.chainPullTime, 2.0f);
    EXPECT_FLOAT_EQ(menu.chainBreakTime, 1.0f);
    EXPECT_FALSE(p.questUnlockAnimFinished);
    menu.Update(0.25f);
    // Both modes share one pair of clocks, so their breaks end in the same update.
    EXPECT_FALSE(menu.questUnlockPending || menu.puzzleUnlockPending);
    EXPECT_TRUE(p.questUnlockAnimFinished && p.puzzleUnlockAnimFinished);
    // The clocks return to zero, so a later chain break would start from its first frame.
    EXPECT_EQ(menu.chainPullTime, 0.0f);
    EXPECT_EQ(menu.chainBreakTime, 0.0f);
}

TEST_F(MainScreenTest, ProfilePanelSlidesFromTheRightEdgeToItsPlaceInJustOverOneSecond) {
    const float rest = 0.78f;
    // Sliding in starts just beyond 0.995 and settles at the resting anchor.
    EXPECT_NEAR(MainScreen::SlideAnchor(rest, 0.0f, true), 0.99554f, 1e-4f);
    // The way from edge to rest is 0.995 - 0.78 = 0.215, and the expected values fit a progress of
    // t - 0.0025. At 0 that gives 0.995 + 0.0005 = 0.9955, at 0.5 the factor 0.4975, and at 1 it
    // is 0.7805, a hair short of the rest. The resting place is reached at t = 1.0025, hence the
    // "just over one second".
    EXPECT_NEAR(MainScreen::SlideAnchor(rest, 0.5f, true), 0.995f - (0.995f - rest) * 0.4975f, 1e-4f);
    EXPECT_NEAR(MainScreen::SlideAnchor(rest, 1.0f, true), 0.7806f, 1e-4f);
    // Sliding out mirrors it.
    EXPECT_NEAR(MainScreen::SlideAnchor(rest, 0.0f, false), 0.77946f, 1e-4f);
    // The same offset from the other end: 0.78 + 0.215 * 0.9975 = 0.99446.
    EXPECT_NEAR(MainScreen::SlideAnchor(rest, 1.0f, false), 0.9945f, 1e-4f);
    // Starts right of any anchor, so the first comparison holds. From there on the panel may stand
    // still but never move back to the right.
    float last = 2.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        const float x = MainScreen::SlideAnchor(rest, t, true);
        EXPECT_LE(x, last);
        last = x;
    }
}

TEST_F(MainScreenTest, AnimationFrameNumbersStayInTheirRanges) {
    struct Row {
        const char* what;
        int got, expected;
    };
    // The opening arrow's numbers fit 1 + 46t, so 0.5 gives 24. The idle chain's fit 1 + 60t
    // rounded to the nearest: 0.66 gives 40.6 and so 41, 0.68 gives 41.8 and so 42. At 0.6 the
    // break still shows 23, the pull's last frame, and the other 14 frames fill the remaining 0.4;
    // 0.63 lies 0.03 * 35 = 1.05 frames further, so 24.
    const Row rows[] = {
        {"arrow opening at 0", MainScreen::ArrowFrame(0.0f, true), 1},
        {"arrow opening at 0.5", MainScreen::ArrowFrame(0.5f, true), 24},
        {"arrow opening at 1", MainScreen::ArrowFrame(1.0f, true), 47},
        {"arrow opening past the end", MainScreen::ArrowFrame(1.02f, true), 47},
        {"arrow closing at 0", MainScreen::ArrowFrame(0.0f, false), 1},
        {"arrow closing at 1", MainScreen::ArrowFrame(1.0f, false), 54},
        {"idle chain at 0", MainScreen::ChainIdleFrame(0.0f), 1},
        {"idle chain at 0.66 (second sheet)", MainScreen::ChainIdleFrame(0.66f), 41},
        {"idle chain at 0.67", MainScreen::ChainIdleFrame(0.67f), 41},
        {"idle chain at 0.68", MainScreen::ChainIdleFrame(0.68f), 42},
        {"idle chain at 1", MainScreen::ChainIdleFrame(1.0f), 61},
        {"pull at 0", MainScreen::ChainPullFrame(0.0f), 1},
        {"pull at 1", MainScreen::ChainPullFrame(1.0f), 23},
        {"break at 0.6", MainScreen::ChainBreakFrame(0.6f), 23},
        {"break at 0.63", MainScreen::ChainBreakFrame(0.63f), 24},
        {"break at 1", MainScreen::ChainBreakFrame(1.0f), 37},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;

    // The arguments sit on both sides of each change of picture: 5 and 6, then 12 and 13.
    EXPECT_STREQ(MainScreen::TemplePicture(0), "scene_stage_01_picture");
    EXPECT_STREQ(MainScreen::TemplePicture(5), "scene_stage_01_picture");
    EXPECT_STREQ(MainScreen::TemplePicture(6), "scene_stage_02_picture");
    EXPECT_STREQ(MainScreen::TemplePicture(12), "scene_stage_02_picture");
    EXPECT_STREQ(MainScreen::TemplePicture(13), "scene_stage_03_picture");
}

TEST_F(MainScreenTest, FlightsRunTheirTimelineThenSwitchAndAPressSkipsToTheSwitch) {
    // Otherwise the menu would put its name popup on top of itself and the flight would not be
    // tested alone.
    profile().nameNotApproved = false;
    struct Row {
        int flight;
        float seconds;
    };
    for (const Row row : {Row{MainScreen::kStoryFlight, 3.3f}, Row{MainScreen::kQuestFlight, 3.3f},
                          Row{MainScreen::kPuzzleFlight, 3.8f}}) {
        SCOPED_TRACE(row.flight);
        EXPECT_NEAR(MainScreen::FlightSeconds(row.flight), row.seconds, 1e-5f);
        Target* made = nullptr;
        ScreenRequest asked;
        // Set anew in each pass, because made and asked belong to that pass. The hook returns the
        // target as a unique_ptr, so made only observes it.
        screenRouteHook() = [&made, &asked](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
            asked = request;
            auto target = std::make_unique<Target>();
            made = target.get();
            return target;
        };
        auto* menu = new MainScreen(false);
        switchScreen(menu, true, false, false, 1.0f);
        // switchScreen() takes effect in the next update. Zero seconds put the menu on the stack
        // without advancing any clock.
        updateScreens(0.0f);
        ASSERT_TRUE(menu->StartFlight(row.flight));
        // Stops one step short of the end: for 3.3 s the loop runs 32 times, up to 3.2 s, and for
        // 3.8 s 37 times, up to 3.7 s. The bound lies half a step between two values of t, so
        // float rounding cannot change the count.
        for (float t = 0.0f; t < row.seconds - 0.15f; t += 0.1f) updateScreens(0.1f);
        EXPECT_EQ(made, nullptr) << "switched before the end of the flight";
        // Pointer moves during the flight do nothing.
        InputEvent move;
        move.type = kInputPointerMoved;
        // Posted to the input queue instead of handed to the menu. The update that follows takes
        // zero seconds, so a switch could only come from the event.
        postInputEvent(&move);
        updateScreens(0.0f);
        EXPECT_EQ(made, nullptr);
        // Half a second more passes the end of either timeline: 3.7 s of 3.3, or 4.2 s of 3.8.
        for (int i = 0; i < 5; ++i) updateScreens(0.1f);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(getTopScreen(), made);
        const ScreenRoute route = row.flight == MainScreen::kStoryFlight   ? ScreenRoute::StoryMap
                                  : row.flight == MainScreen::kQuestFlight ? ScreenRoute::QuestMap
                                                                           : ScreenRoute::PuzzleHub;
        EXPECT_EQ(asked.route, route);
        // The hub opened from the menu plays the goddess intro.
        EXPECT_EQ(asked.playIntro, route == ScreenRoute::PuzzleHub);
        EXPECT_FALSE(asked.fromDebugLauncher);
    }

    // A key press during the flight switches at once, once.
    int madeCount = 0;
    screenRouteHook() = [&madeCount](const ScreenRequest&) -> std::unique_ptr<BaseScreen> {
        ++madeCount;
        return std::make_unique<Target>();
    };
    auto* menu = new MainScreen(false);
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);
    ASSERT_TRUE(menu->StartFlight(MainScreen::kStoryFlight));
    updateScreens(0.5f);
    InputEvent key;
    key.type = kInputKeyDown;
    menu->HandleEvent(key);
    // The second press comes before any update, while the menu is still on the stack and its
    // switch already asked for. It must not ask for a second target. The menu pointer is not used
    // after this.
    menu->HandleEvent(key);
    EXPECT_EQ(madeCount, 1);
    // Four seconds outlast the whole 3.3 s flight, so a timeline left running after the skip would
    // show up as a second target.
    for (int i = 0; i < 40; ++i) updateScreens(0.1f);
    EXPECT_EQ(madeCount, 1);
    EXPECT_NE(dynamic_cast<Target*>(getTopScreen()), nullptr);
}

TEST_F(MainScreenTest, AMissingTargetScreenLeavesThePlayerOnTheMenu) {
    profile().nameNotApproved = false;
    MainScreen menu(false);
    for (int flight : {MainScreen::kStoryFlight, MainScreen::kQuestFlight, MainScreen::kPuzzleFlight}) {
        // SetUp left the route hook empty, so no target can be made. StartFlight() must then clear
        // flightTarget again, or the menu would remain stuck in a flight; the next pass starts
        // from this same menu.
        EXPECT_FALSE(menu.StartFlight(flight));
        EXPECT_EQ(menu.flightTarget, MainScreen::kNoFlight);
    }
    EXPECT_TRUE(quiet.contains("MainScreen: no story screen yet; the menu stays"));
    EXPECT_TRUE(quiet.contains("MainScreen: no puzzle screen yet; the menu stays"));
}

TEST_F(MainScreenTest, ANewPlayerIsAskedForANameWheneverTheMenuIsActive) {
    CPlayerProfile& p = profile();
    p.name = u"Bartholomew the Great";
    auto* menu = new MainScreen(false);
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);  // the menu goes on the stack and asks
    // The popup was requested during the first update and reaches the stack in this one.
    updateScreens(0.0f);
    auto* popup = dynamic_cast<ProfileCreationScreen*>(getTopScreen());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), u"Bartholome");  // cut to ten characters
    EXPECT_EQ(popup->listener, menu);
    EXPECT_EQ(popup->requestId, MainScreen::kCreationRequest);
    EXPECT_EQ(screenStackSize(), 2);
    updateScreens(0.1f);
    EXPECT_EQ(screenStackSize(), 2) << "asked once while the popup is up";

    // Esc answers nothing: the menu asks again once it is active.
    InputEvent esc;
    // The popup reacts to the release of the key, not to the press.
    esc.type = kInputKeyUp;
    esc.code = 27;
    popup->HandleEvent(esc);
    // This update takes the popup off the stack, so its pointer is not used afterwards. The menu
    // is on top again but asks only in the following update, which brings up a new popup.
    updateScreens(0.0f);
    EXPECT_EQ(getTopScreen(), menu);
    updateScreens(0.0f);
    EXPECT_NE(dynamic_cast<ProfileCreationScreen*>(getTopScreen()), nullptr);
}

TEST_F(MainScreenTest, PopupAnswersNameTheProfileAskBeforeQuittingAndQuit) {
    CPlayerProfile& p = profile();
    const std::u16string defaultName = kiln::LocaleManager::getInstance().getText("default_name");
    auto* menu = new MainScreen(false);
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);

    // A name with the hard box chosen.
    ProfileCreationScreen hardPopup(menu, MainScreen::kCreationRequest);
    hardPopup.hard = true;
    const std::u16string name = u"Ada";
    // The result of a creation request is the address of the name, so the string must live through
    // the call. The difficulty is not part of the result; the menu reads it from the popup passed
    // as sender.
    menu->OnScreenResult(&hardPopup, MainScreen::kCreationRequest, reinterpret_cast<intptr_t>(&name));
    EXPECT_EQ(p.name, u"Ada");
    EXPECT_FALSE(p.nameNotApproved);
    EXPECT_TRUE(p.difficultuHard);

    // An empty name takes the default name.
    p.nameNotApproved = true;
    ProfileCreationScreen easyPopup(menu, MainScreen::kCreationRequest);
    // An empty string still has an address, so the result is not 0. That tells a confirmed empty
    // name from a popup closed without one, which sends 0 and leads to the exit question below.
    const std::u16string empty;
    menu->OnScreenResult(&easyPopup, MainScreen::kCreationRequest, reinterpret_cast<intptr_t>(&empty));
    EXPECT_EQ(p.name, defaultName);
    EXPECT_FALSE(p.nameNotApproved);
    EXPECT_FALSE(p.difficultuHard);

    // Closed without a name: the exit question.
    resetScreenManager();
    menu = new MainScreen(false);
    // With the name still open the creation popup would come up too and could take the question's
    // place on top.
    p.nameNotApproved = false;
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);
    menu->OnScreenResult(&easyPopup, MainScreen::kCreationRequest, 0);
    updateScreens(0.0f);
    auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->listener, menu);
    EXPECT_EQ(question->requestId, MainScreen::kExitRequest);

    // The corrupted-profile notice is remembered; the exit question's yes quits, no does nothing.
    menu->OnScreenResult(nullptr, MainScreen::kCorruptNoticeRequest, 1);
    EXPECT_TRUE(menu->corruptNoticeAnswered);
    // The notice was answered with 1, the same value that means yes to the exit question. Only the
    // request id tells them apart.
    EXPECT_FALSE(kiln::DeviceManager::getInstance().isQuitRequested());
    menu->OnScreenResult(question, MainScreen::kExitRequest, 0);
    EXPECT_FALSE(kiln::DeviceManager::getInstance().isQuitRequested());
    menu->OnScreenResult(question, MainScreen::kExitRequest, 1);
    EXPECT_TRUE(kiln::DeviceManager::getInstance().isQuitRequested());
}

TEST_F(MainScreenTest, TheTempleFliesUnlessTheMachineIsOfTheSlowestThenTheModeOpensAtOnce) {
    profile().nameNotApproved = false;
    // The bound is inclusive: a score of 15000 still gets the 3D temple, 15001 the flat picture. A
    // higher score stands for a slower machine.
    const struct {
        int score;
        bool in3D;
    } rows[] = {{0, true}, {15000, true}, {15001, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.score);
        resetScreenManager();
        // The model is shared by the whole process. Without unloading it, the last row would find
        // the temple loaded by the row before.
        ZigguratModel::Unload();
        // The score must be set before the menu is made and shown, since by then it has chosen
        // between model and picture.
        kiln::FeatureTable::getInstance().setScore(row.score);
        Target* made = nullptr;
        screenRouteHook() = [&made](const ScreenRequest&) -> std::unique_ptr<BaseScreen> {
            auto target = std::make_unique<Target>();
            made = target.get();
            return target;
        };
        profile().questLocked = profile().storyLockQuest = false;
        auto* menu = new MainScreen(false);
        switchScreen(menu, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(menu->templePictureImage == nullptr, row.in3D);
        ASSERT_TRUE(menu->StartFlight(MainScreen::kQuestFlight));
        ZigguratModel& temple = ZigguratModel::getInstance();
        EXPECT_EQ(temple.isLoaded(), row.in3D);
        EXPECT_EQ(temple.state(), row.in3D ? kZigguratFlyToQuest : kZigguratIdle);
        // No update has run since StartFlight(), so without the temple the target is requested
        // inside that call, with no timeline in between.
        EXPECT_EQ(made != nullptr, !row.in3D) << "the mode opens at once without the temple";
    }
}

TEST_F(MainScreenTest, DraggingTurnsTheTempleAndTwoSecondsLaterTheTurnSettles) {
    profile().nameNotApproved = false;
    auto* menu = new MainScreen(false);
    switchScreen(menu, true, false, false, 1.0f);
    updateScreens(0.0f);
    ZigguratModel& temple = ZigguratModel::getInstance();
    // Hands events straight to the menu, without the input queue, so each takes effect before the
    // next line.
    auto pointer = [menu](int32_t type, float x) {
        InputEvent event;
        event.type = type;
        event.x = x;
        menu->HandleEvent(event);
    };
    pointer(kInputPointerMoved, 300.0f);  // not held: no turn
    EXPECT_FLOAT_EQ(temple.turnSpeed, 0.0f);
    pointer(kInputButtonDown, 300.0f);
    pointer(kInputPointerMoved, 308.0f);
    // Dragging 8 to the right gives -2: the sign of the turn is opposite to the movement.
    EXPECT_FLOAT_EQ(temple.turnSpeed, -2.0f);
    // Moved away from 1 so that its return can be seen.
    temple.zoom = 1.5f;
    // After 1.9 s nothing has changed; at 2.1 s the settling begins, though the button is still
    // held. The zoom jumps to 1 at once, while each update closes a tenth of the speed's gap to 1:
    // from -2 the gap of 3 shrinks to 2.7, giving -1.7, then to 2.43, giving -1.43. The steps of
    // 0.2 s and 0.1 s both count as one, so this goes by updates and not by time.
    const struct { float dt, speed, zoom; } rows[] = {{1.9f, -2.0f, 1.5f}, {0.2f, -1.7f, 1.0f}, {0.1f, -1.43f, 1.0f}};
    for (const auto& row : rows) {
        menu->Update(row.dt);
        EXPECT_NEAR(temple.turnSpeed, row.speed, 1e-5f);
        EXPECT_FLOAT_EQ(temple.zoom, row.zoom);
    }
    pointer(kInputButtonUp, 308.0f);
}

}  // namespace
