// The puzzle hub's life cycle on the shipped art, fonts and texts, headless
// on a null device: what Load builds and reads from a prepared puzzle store
// and profile (the game kind, the widgets, the stage buttons and the
// selection, the completion of a stage with its reward, the opening, the
// notices and the tutorial hints), Reload's relayout, an Unload that leaves
// nothing behind, and the hooks that lead to the hub (the main menu's puzzle
// button once the puzzle is unlocked).

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/Services.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "tests/game/screens/ShippedScreenTest.h"
#include "tests/game/screens/menu/HubEntrySupport.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Pointer angles are compared with EXPECT_FLOAT_EQ, which allows only four float steps of
// difference. The screen has to use this same five-decimal value; pi at full float precision would
// fail the match.
constexpr float kPi = 3.14159f;
// Index into the profile's achievements, for the counter that rises once each item of the reward
// list is owned.
constexpr int kAllItemsAchievement = 31;

// The shipped stage names, in the shipped order.
const std::vector<std::string> kStageNames = {"get_scores",     "spring",     "ice",         "dudodaruvo",
                                              "catch_the_frog", "archeology", "memory_game", "harvest"};

// Fixture that gives each test the shipped resources, a fresh profile with all stages open,
// tutorials off and a store of eight stages with four levels. Tests change the profile, store and
// tutorial singletons first and only then construct and Load a screen, because Load reads its
// selection, progress and flags from them.
class PuzzleScreenLoadTest : public screentest::ShippedScreenTest {
protected:
    // The order matters: resources first, then the profile, then the tutorial flags and the store.
    // Making the profile later would wipe what the last steps prepare.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            LoadShipped({"xml/materials.xml", "xml/puzzle_screen.xml", "xml/tutorial.xml",
                         "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml", "xml/screen_common.xml",
                         "xml/main_screen.xml", "xml/level_results_screen.xml", "xml/menu.xml", "xml/events.xml"}));
        // A new profile resets the stores: made first, so that the tests'
        // puzzle and tutorial state stays.
        CPlayerProfile::release();
        // This is the first access after the release, so it also creates the new profile.
        unlockEveryStage();
        CTutorialFlags::getInstance().Reset();
        CTutorialFlags::getInstance().enableFlag = false;
        // setStages replaces only the stages and the reward list. Releasing the store also drops
        // other state, such as the last selected stage of an earlier test.
        CPuzzleStore::release();
        setStages(4);
    }
    void TearDown() override {
        // Screens go first, while the notifier, the store and the loaded resources they were built
        // on still exist. The base class takes its own share down last.
        resetScreenManager();
        destroyEventNotifier();
        CPuzzleStore::release();
        ShippedScreenTest::TearDown();
    }

    static CPuzzleStore& store() { return CPuzzleStore::getInstance(); }
    static CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }
    // Returns a reference into the store's vector, without a range check. setStages clears that
    // vector, so fetch the stage again after each call instead of keeping the reference.
    static PuzzleStage& stage(int index) { return store().GetStages()[static_cast<size_t>(index)]; }

    static void unlockEveryStage() {
        CPlayerProfile& p = profile();
        // A lock flag of true closes the stage. Tests that need closed stages call
        // lockTheStoryMechanics afterwards.
        p.storyLockDudodaruvo = p.storyLockSpring = p.storyLockIce = p.storyLockCatchTheFrog = p.storyLockArcheology =
            p.storyLock3Mechanics = false;
    }
    // Every story lock but the three mechanics' one: the score stage and the
    // last two stay open.
    static void lockTheStoryMechanics() {
        // With the shipped order this leaves buttons 0 (get_scores), 6 (memory_game) and 7
        // (harvest) open, the pattern several tests below expect.
        CPlayerProfile& p = profile();
        p.storyLockDudodaruvo = p.storyLockSpring = p.storyLockIce = p.storyLockCatchTheFrog = p.storyLockArcheology =
            true;
        p.storyLock3Mechanics = false;
    }

    // The eight shipped stages with `levels` levels each; each stage's rewards
    // are coin, pot and amber (amber the rarest), and the reward list holds
    // them with no item owned.
    static void setStages(int levels, const std::vector<std::string>& names = kStageNames) {
        // Existing stages are dropped, so calling this inside a case loop also clears the levels
        // won in the case before. The store's last selected stage is left as it was.
        std::vector<PuzzleStage>& stages = store().GetStages();
        stages.clear();
        for (const std::string& name : names) {
            PuzzleStage s;
            s.name = name;
            // Levels are named from "1" upwards. With levels at 0 the loop does not run and the
            // stage stays empty, which the guard tests rely on.
            for (int i = 1; i <= levels; ++i) {
                PuzzleLevel level;
                level.name = std::to_string(i);
                level.roundMode = name;
                s.levels.push_back(level);
            }
            // The last number is the chance. The three add up to 100, so each can be read as a
            // percentage.
            s.rewards = {{"amber", 0, 10}, {"pot", 1, 30}, {"coin", 2, 60}};
            stages.push_back(s);
        }
        // The last two fields are the owned count and the viewed flag. Items start as viewed, so
        // no notice shows until a reward is drawn or a test clears the flag.
        store().GetRewardList() = {{"amber", 0, 10, 0, true}, {"pot", 1, 30, 0, true}, {"coin", 2, 60, 0, true}};
    }

    // An unknown name gives -1, which keeps a missing item apart from one that is listed but not
    // owned (0).
    static int itemCount(const std::string& name) {
        for (const PuzzleReward& item : store().GetRewardList())
            if (item.name == name) return item.count;
        return -1;
    }
    // An unknown name also gives false, the same as a new item. Check itemCount as well where the
    // item's presence matters.
    static bool itemViewed(const std::string& name) {
        for (const PuzzleReward& item : store().GetRewardList())
            if (item.name == name) return item.viewed;
        return false;
    }

    // The pointers are borrowed from the screen and go stale once it unloads, so collect them anew
    // after a Load.
    static std::vector<CGuiButton*> controlButtons(const PuzzleScreen& screen) {
        return {screen.backButton.get(), screen.shopButton.get(), screen.playButton.get(),
                screen.collectionButton.get()};
    }
    // Returns the flags in button order, so that a test can compare the whole pattern at once.
    // Each stage button must exist, as the pointers are not checked.
    static std::vector<bool> stageButtonsEnabled(const PuzzleScreen& screen) {
        std::vector<bool> enabled;
        for (const std::unique_ptr<CGuiButton>& button : screen.stageButtons) enabled.push_back(button->IsEnabled());
        return enabled;
    }
};

// ---------------------------------------------------------------- widgets

TEST_F(PuzzleScreenLoadTest, LoadMakesItAPuzzleVisitAndBuildsTheControls) {
    // Starts from a story visit, so that the check after Load proves the screen itself changed the
    // kind.
    profile().gameKind = CPlayerProfile::GameStory;
    // The flags are, in order, playIntro, playOpening and fromDebugLauncher.
    PuzzleScreen screen(true, false, false);
    EXPECT_TRUE(screen.opaque);
    screen.Load();

    // The results and pause screens route back to the hub.
    EXPECT_EQ(profile().gameKind, CPlayerProfile::GamePuzzle);
    // The widgets have different classes; the casts to their common base let one list hold them
    // all.
    for (const CGuiContainer* widget :
         {static_cast<CGuiContainer*>(screen.background.get()), static_cast<CGuiContainer*>(screen.backPlate.get()),
          static_cast<CGuiContainer*>(screen.titlePlate.get()), static_cast<CGuiContainer*>(screen.rightPlate.get()),
          static_cast<CGuiContainer*>(screen.playColumn.get()),
          static_cast<CGuiContainer*>(screen.collectionFrame.get()),
          static_cast<CGuiContainer*>(screen.shopNotice.get())})
        EXPECT_NE(widget, nullptr);
    ASSERT_NE(screen.titleLabel, nullptr);
    EXPECT_EQ(screen.titleLabel->GetText(), localeText("puzzle"));
    EXPECT_EQ(screen.titleLabel->GetAnchor().parent, screen.titlePlate.get());
    // The window is 1280 wide against 1920 in the reference layout, so 500 * 2 / 3 = 333.33, and
    // the fraction is dropped.
    EXPECT_FLOAT_EQ(screen.titleLabel->GetWidth(), 333.0f);  // 500 by 150 of the reference layout

    // One row for each control button: the widget it must hang from and the text keys of its
    // caption and tooltip.
    struct Control {
        CGuiButton* button;
        CGuiContainer* parent;
        const char* text;  // null: no caption
        const char* tooltip;
    };
    const Control controls[] = {
        {screen.backButton.get(), screen.backPlate.get(), nullptr, "back_button"},
        {screen.shopButton.get(), screen.rightPlate.get(), "shop", "shop_button"},
        {screen.playButton.get(), screen.playColumn.get(), "play", "puzzle_screen_play_button"},
        {screen.collectionButton.get(), screen.collectionFrame.get(), "puzzle_collection_button",
         "puzzle_screen_collection_button"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.tooltip);
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->GetAnchor().parent, c.parent);
        EXPECT_EQ(c.button->GetListener(), &screen);
        EXPECT_EQ(tooltipText(*c.button), localeText(c.tooltip));
        // The back button's row has no caption key, so its text is not looked at.
        if (c.text) {
            ASSERT_NE(c.button->GetText(), nullptr);
            EXPECT_EQ(*c.button->GetText(), localeText(c.text));
        }
        EXPECT_TRUE(c.button->IsEnabled());
    }
    EXPECT_EQ(screen.shopNotice->GetAnchor().parent, screen.shopButton.get());
    ASSERT_NE(screen.collectionNotice, nullptr);
    EXPECT_EQ(screen.collectionNotice->GetAnchor().parent, screen.collectionButton.get());
    ASSERT_NE(screen.circleArea, nullptr);
    EXPECT_FLOAT_EQ(screen.circleArea->GetWidth(), 200.0f);  // 300 of the reference layout
    EXPECT_FLOAT_EQ(screen.circleArea->GetHeight(), 200.0f);
    EXPECT_EQ(tooltipText(*screen.circleArea), localeText("puzzle_screen_circle"));
    // The shipped hover scenes of the buttons.
    EXPECT_NE(screen.backHoverScene, nullptr);
    EXPECT_NE(screen.bigHoverScene, nullptr);
    EXPECT_NE(screen.profileHoverScene, nullptr);

    // The intro runs; its own fade starts; the idle period waits for the
    // play button's idle animation.
    EXPECT_FALSE(screen.slideTimeline.IsFinished());
    // The totals are checked on timelines that have just started; no time has been advanced since
    // Load.
    EXPECT_FLOAT_EQ(screen.discRiseTimeline.GetTotal(), 1.5f);
    EXPECT_FLOAT_EQ(screen.fadeInTimeline.GetTotal(), 1.0f);
    EXPECT_FALSE(screen.fadeInTimeline.IsFinished());
    ASSERT_NE(screen.fadeRect, nullptr);
    // The fade rectangle must span the full window width, 1280 here.
    EXPECT_FLOAT_EQ(screen.fadeRect->getWidth(), 1280.0f);
    EXPECT_TRUE(screen.playIdleTimeline.IsFinished());
    EXPECT_FLOAT_EQ(screen.idlePeriodTimeline.GetTotal(), 10.0f);
    EXPECT_FALSE(screen.idlePeriodTimeline.IsFinished());
    // These belong to later events such as a stage switch or an opening. They must rest as
    // finished, or their effects would run straight after Load.
    for (const kiln::CSegmentTimeline* finished :
         {&screen.switchTimeline, &screen.flashTimeline, &screen.openingTimeline, &screen.spinTimeline})
        EXPECT_TRUE(finished->IsFinished());
    // The completion's segments are added only when a stage is completed, so here the timeline is
    // empty and not merely finished.
    EXPECT_EQ(screen.completionTimeline.GetSegmentCount(), 0);
    // A negative time means the shop notice is not running; a running one starts at 0, as the shop
    // notice test below shows.
    EXPECT_FLOAT_EQ(screen.shopNoticeTime, -1.0f);
    EXPECT_FALSE(screen.inputSeen);
    // Both log lines must appear together and in this order, which shows that the music was
    // started and that the start went through.
    EXPECT_TRUE(quiet.contains("MainScreen: Starting music...\nMainScreen: Music started\n"));
}

TEST_F(PuzzleScreenLoadTest, WithoutTheIntroItsTimelinesAreFinishedAtLoad) {
    PuzzleScreen screen(false, false, false);
    screen.Load();
    for (const kiln::CSegmentTimeline* timeline :
         {&screen.introTimeline, &screen.introTopTimeline, &screen.discRiseTimeline, &screen.slideTimeline})
        EXPECT_TRUE(timeline->IsFinished());
    // Finishing a timeline early must keep its segments: the second one still reports its full
    // second.
    EXPECT_FLOAT_EQ(screen.slideTimeline.GetSegmentDuration(1), 1.0f);
}

TEST_F(PuzzleScreenLoadTest, TheShopNoticeStartsWhenAnUpgradeWaitsToBeAnnounced) {
    // One item with a pending unlock animation is enough to start the notice.
    profile().itemLevels[0].playUnlockAnimation = true;
    PuzzleScreen screen(false, false, false);
    screen.Load();
    EXPECT_FLOAT_EQ(screen.shopNoticeTime, 0.0f);
}

// ---------------------------------------------------------------- stage buttons

TEST_F(PuzzleScreenLoadTest, StageButtonsShowTheStagesMechanicsAndTheSelectedOneIsHeldDown) {
    // Must be set before Load, which takes its selection from the store.
    store().lastSelectedStage = 5;
    PuzzleScreen screen(false, false, false);
    screen.Load();
    ASSERT_EQ(screen.selectedStage, 5);
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        SCOPED_TRACE(i);
        const CGuiButton* button = screen.stageButtons[i].get();
        ASSERT_NE(button, nullptr);
        // The test window of 1280 by 720 falls under WindowShape::Other; the reload test covers
        // the 4:3 anchors.
        const puzzlehub::Anchor anchor = puzzlehub::stageButtonAnchor(i, puzzlehub::WindowShape::Other);
        EXPECT_FLOAT_EQ(button->GetAnchor().GetAnchorX(), anchor.x);
        EXPECT_FLOAT_EQ(button->GetAnchor().GetAnchorY(), anchor.y);
        ASSERT_NE(button->GetText(), nullptr);
        EXPECT_EQ(*button->GetText(), localeText("mech_" + kStageNames[static_cast<size_t>(i)]));
        EXPECT_EQ(button->GetListener(), &screen);
        // Two thirds of -5 is -3.33, cut towards zero to -3 (rounding down would give -4). Two
        // thirds of 3 is exactly 2.
        EXPECT_FLOAT_EQ(button->pressOffsetX, -3.0f);  // (-5, 3) of the reference layout
        EXPECT_FLOAT_EQ(button->pressOffsetY, 2.0f);
        const bool selected = i == 5;
        // The selected button carries three flags together: drawn as selected, locked in that
        // state and without hover. The others must have none of them.
        EXPECT_EQ(button->selected, selected);
        EXPECT_EQ(button->locked, selected);
        EXPECT_EQ(button->hoverDisabled, selected);
        EXPECT_EQ(screen.glows[i].lit, selected);
        // Even the lit glow starts at level 0, since no update has run yet.
        EXPECT_FLOAT_EQ(screen.glows[i].level, 0.0f);
    }

    // Another selection restyles all eight.
    screen.SelectStageButtons(2);
    // Checking all eight shows that button 5 also lost its style, not only that button 2 gained
    // it.
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        EXPECT_EQ(screen.stageButtons[i]->selected, i == 2) << i;
        EXPECT_EQ(screen.glows[i].lit, i == 2) << i;
    }
}

TEST_F(PuzzleScreenLoadTest, ALockedRememberedStageGivesWayToTheFirstOpenOneStyledAsSelected) {
    // The stage order, the index the store remembers and the index that must be selected after
    // Load.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int remembered;
        int selected;
    };
    const std::vector<std::string> scoreFourth = {"spring",         "ice",        "dudodaruvo",  "get_scores",
                                                  "catch_the_frog", "archeology", "memory_game", "harvest"};
    // The search for an open stage begins at index 0, not at the remembered one. With scoreFourth,
    // remembered 5 (archeology, locked) gives 3 (get_scores), although 6 (memory_game) is the next
    // open stage after it. Indices outside the store, 12 and -1, take the same path.
    const Case cases[] = {
        {"a locked stage: the score stage first", kStageNames, 2, 0},
        {"a locked stage: the score stage fourth", scoreFourth, 1, 3},
        {"a locked stage after the first open one", scoreFourth, 5, 3},
        {"an open stage stays", kStageNames, 6, 6},
        {"a stage the store does not hold", kStageNames, 12, 0},
        {"a negative stage", scoreFourth, -1, 3},
        {"fewer stages than buttons", {"ice", "harvest"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStages(4, c.names);
        lockTheStoryMechanics();
        store().lastSelectedStage = c.remembered;
        PuzzleScreen screen(false, false, false);
        screen.Load();
        EXPECT_EQ(screen.selectedStage, c.selected);
        // The replacement is written back to the store, so the hub and the store agree on the
        // stage afterwards.
        EXPECT_EQ(store().lastSelectedStage, c.selected);
        std::vector<bool> open;
        for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
            // In the two-stage case the indices 2 to 7 lie past the end of the store. Their names
            // must match none of the open ones, and their buttons must be disabled.
            const std::string name = store().GetStageName(i);
            open.push_back(name == "get_scores" || name == "memory_game" || name == "harvest");
            EXPECT_EQ(screen.IsStageOpen(i), open.back()) << i;
            EXPECT_EQ(screen.stageButtons[i]->selected, i == c.selected) << i;
        }
        EXPECT_EQ(stageButtonsEnabled(screen), open);
    }
}

// ---------------------------------------------------------------- pieces

TEST_F(PuzzleScreenLoadTest, ThePiecesOfTheSelectedStageShowItsProgress) {
    // The number of levels in the stage, how many of them are won, whether an opening is pending,
    // and the count of pieces then visible.
    struct Case {
        int levels, level;
        bool playOpening;
        int shown;  // pieces 0 .. shown - 1 opaque, the others clear
    };
    // With 4 levels each win is worth two pieces, so 3 wins show 6; a pending opening holds one
    // back, leaving 5. With 8 levels each win is worth one, so 7 wins show 7. Nine levels, or
    // none, show no pieces at all.
    const Case cases[] = {
        {4, 3, false, 6}, {4, 3, true, 5}, {8, 7, false, 7}, {9, 5, false, 0}, {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.levels << (c.playOpening ? ", opening" : ""));
        setStages(c.levels);
        stage(1).level = c.level;
        store().lastSelectedStage = 1;
        PuzzleScreen screen(false, false, false);
        screen.Load();
        // Stand-ins over a shipped model wherever the disc's pieces are missing.
        for (std::unique_ptr<kiln::VTAScene>& piece : screen.pieceScenes)
            if (!piece) piece = makeVtaScene("main_big_hover_vta");
        // Set by hand after Load, so that RefreshPieces is tested on the flag alone, apart from
        // what Load decides about the opening.
        screen.playOpening = c.playOpening;
        // Points the store at stage 0, which has no wins, while the screen still has stage 1
        // selected. RefreshPieces must follow the screen's selection and put it back into the
        // store, as the check after the loop confirms.
        store().lastSelectedStage = 0;
        screen.RefreshPieces();
        for (int i = 0; i < PuzzleScreen::kPieceCount; ++i) {
            ASSERT_NE(screen.pieceScenes[i], nullptr);
            // Guards the front() call below, which is undefined on an empty table.
            ASSERT_FALSE(screen.pieceScenes[i]->alphaTable().empty());
            EXPECT_FLOAT_EQ(screen.pieceScenes[i]->alphaTable().front().own, i < c.shown ? 1.0f : 0.0f) << i;
        }
        EXPECT_EQ(store().lastSelectedStage, 1);
    }
}

// ---------------------------------------------------------------- completion

TEST_F(PuzzleScreenLoadTest, WinningAStagesLastLevelCompletesItWithAWeightedReward) {
    // Each seed fixes the random draw and with it the reward that must come out.
    struct Case {
        uint32_t seed;
        const char* reward;  // the draw modulo 100 over amber 10, pot 30, coin 60
    };
    // Each reward's share of the draws equals its chance: 10 in 100 for amber, 30 for pot and 60
    // for coin. The seeds depend on the generator and on the draw being made in Load, so an extra
    // random call before it would shift these results.
    const Case cases[] = {{21, "amber"}, {22, "pot"}, {31, "pot"}, {32, "coin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        setStages(4);
        // The level counts the wins, so 4 of 4 means that the last level has been won.
        stage(2).level = 4;
        store().lastSelectedStage = 2;
        // Starting pot at 3 shows that a reward adds to the count: it must become 4, while the
        // others go from 0 to 1.
        store().GetRewardList()[1].count = 3;  // pot
        // Seeded before the screen is made, because the reward is drawn during Load.
        kiln::seedRandom(c.seed);
        PuzzleScreen screen(false, true, false);
        screen.Load();

        ASSERT_TRUE(screen.stageCompleted);
        EXPECT_EQ(stage(2).level, 0) << "the next pass starts at level 1";
        EXPECT_EQ(screen.rewardName, c.reward);
        const std::string reward = c.reward;
        EXPECT_EQ(itemCount(reward), reward == "pot" ? 4 : 1);
        // The drawn item turns new again, which is what makes the collection notice visible below.
        EXPECT_FALSE(itemViewed(reward));
        for (const char* other : {"amber", "pot", "coin"})
            if (reward != other) {
                EXPECT_TRUE(itemViewed(other)) << other;
            }
        EXPECT_NE(screen.rewardPicture, nullptr) << "the item's picture of the collection atlas";
        EXPECT_TRUE(screen.collectionNotice->IsVisible());

        // The completion plays instead of the opening, with every button off.
        EXPECT_FALSE(screen.playOpening);
        // The four segments add up to 4 seconds.
        EXPECT_EQ(screen.completionTimeline.durations, (std::vector<float>{1.5f, 1.0f, 1.0f, 0.5f}));
        EXPECT_EQ(screen.discTimeline.GetSegmentCount(), 1);
        EXPECT_EQ(screen.emitterTimeline.GetSegmentCount(), 1);
        for (const CGuiButton* button : controlButtons(screen)) EXPECT_FALSE(button->IsEnabled());
        EXPECT_EQ(stageButtonsEnabled(screen), std::vector<bool>(8, false));
        // Not every item is owned yet.
        EXPECT_EQ(profile().achievements[kAllItemsAchievement].count, 0);
    }
}

TEST_F(PuzzleScreenLoadTest, TheLastMissingItemEarnsTheCollectorsAchievement) {
    // The counts owned before the draw, in reward list order, and whether the achievement must
    // follow (1) or not (0).
    struct Case {
        const char* what;
        std::vector<int> countsBefore;  // amber, pot, coin
        int achievement;
    };
    // Every case draws a coin, so the counts become 1, 2, 1 in the first, 1, 1, 2 in the second
    // and 0, 1, 1 in the third. The second shows that a duplicate item counts too, when all are
    // owned.
    const Case cases[] = {
        {"coin was the last one missing", {1, 2, 0}, 1},
        {"everything owned already", {1, 1, 1}, 1},
        {"amber still missing", {0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStages(4);
        for (size_t i = 0; i < 3; ++i) store().GetRewardList()[i].count = c.countsBefore[i];
        stage(0).level = 4;
        store().lastSelectedStage = 0;
        // The profile lives on through the loop, so without this reset a later case would see the
        // achievement earned by an earlier one.
        profile().achievements[kAllItemsAchievement].Reset();
        kiln::seedRandom(32);  // coin
        PuzzleScreen screen(false, false, false);
        screen.Load();
        ASSERT_EQ(screen.rewardName, "coin");
        const CAchievementCounter& counter = profile().achievements[kAllItemsAchievement];
        // Either a raised count or the complete flag is taken as earned.
        EXPECT_EQ(counter.count > 0 || counter.complete, c.achievement == 1);
    }
}

TEST_F(PuzzleScreenLoadTest, AStageWithoutLevelsOrWithoutChancesIsGuarded) {
    // No levels: level 0 of 0 is no completion.
    setStages(0);
    store().lastSelectedStage = 0;
    {
        // The inner scope destroys this screen before the stages are replaced for the second half.
        PuzzleScreen screen(false, false, false);
        screen.Load();
        // Level and level count are both 0 here, so comparing the two alone would report a
        // completed stage.
        EXPECT_FALSE(screen.stageCompleted);
        EXPECT_TRUE(screen.rewardName.empty());
        EXPECT_TRUE(screen.playButton->IsEnabled());
    }

    // Every chance 0: the stage starts over without a reward.
    setStages(4);
    stage(0).level = 4;
    // The chances now add up to 0, which leaves nothing to draw from. The stage must still be
    // reset, but no item may be handed out.
    for (PuzzleReward& reward : stage(0).rewards) reward.chance = 0;
    PuzzleScreen screen(false, false, false);
    screen.Load();
    EXPECT_TRUE(screen.stageCompleted);
    EXPECT_EQ(stage(0).level, 0);
    EXPECT_TRUE(screen.rewardName.empty());
    EXPECT_EQ(screen.rewardPicture, nullptr);
    for (const char* item : {"amber", "pot", "coin"}) EXPECT_EQ(itemCount(item), 0) << item;
    EXPECT_FALSE(screen.collectionNotice->IsVisible());
    EXPECT_TRUE(quiet.contains("has no reward with a chance above 0"));
    // Its notice announces nothing.
    screen.NotifyCollectionItem();
    // Having no notifier at all is as good as one with nothing current, so its existence is asked
    // first.
    EXPECT_FALSE(CEventNotifier::exists() && CEventNotifier::getInstance().currentType != 0);
}

TEST_F(PuzzleScreenLoadTest, TheButtonsComeBackEnabledOnlyForOpenStages) {
    lockTheStoryMechanics();
    // A completion makes Load switch all buttons off, the state from which they are brought back
    // here.
    stage(0).level = 4;
    PuzzleScreen screen(false, false, false);
    screen.Load();
    ASSERT_TRUE(screen.stageCompleted);
    screen.SetButtonsEnabled(true);
    for (const CGuiButton* button : controlButtons(screen)) EXPECT_TRUE(button->IsEnabled());
    // Switching the buttons on must not open locked stages: only 0, 6 and 7 come back.
    EXPECT_EQ(stageButtonsEnabled(screen), (std::vector<bool>{true, false, false, false, false, false, true, true}));
}

TEST_F(PuzzleScreenLoadTest, TheNewItemsNoticeNamesTheItemDrawn) {
    // The name of the drawn item and the notice type it must lead to.
    struct Case {
        const char* reward;
        int type;  // 0: nothing pushed
    };
    const Case cases[] = {{"amber", 49}, {"coin", 53}, {"wolf", 75}, {"calendar", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        // Removes the notice of the case before, so that the calendar case can expect that no
        // notifier exists.
        destroyEventNotifier();
        PuzzleScreen screen(false, false, false);
        // The screen is never loaded here; the notice needs nothing but the reward's name.
        screen.rewardName = c.reward;
        screen.NotifyCollectionItem();
        if (c.type == 0) {
            EXPECT_FALSE(CEventNotifier::exists());
            continue;
        }
        const CEventNotifier& notifier = CEventNotifier::getInstance();
        EXPECT_EQ(notifier.currentType, c.type);
        EXPECT_EQ(notifier.currentParameter, 1);
    }
}

// ---------------------------------------------------------------- opening and notices

TEST_F(PuzzleScreenLoadTest, ComingBackToOpenTheWonPiecesHoldsEveryButton) {
    // Three of four levels won: there are pieces to open, but the stage is not complete, which
    // would cancel the opening.
    stage(0).level = 3;
    PuzzleScreen screen(false, true, false);
    screen.Load();
    EXPECT_TRUE(screen.playOpening);
    EXPECT_FALSE(screen.stageCompleted);
    EXPECT_FALSE(screen.openingTimeline.IsFinished());
    EXPECT_FLOAT_EQ(screen.openingTimeline.time, 0.0f);
    EXPECT_EQ(screen.openingTimeline.durations, (std::vector<float>{1.0f, 0.5f, 1.0f}));
    // Buttons stay off while the opening plays, as they do during a completion.
    for (const CGuiButton* button : controlButtons(screen)) EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(stageButtonsEnabled(screen), std::vector<bool>(8, false));
}

TEST_F(PuzzleScreenLoadTest, TheCollectionNoticeShowsExactlyWhileSomeItemIsNew) {
    for (bool anyNew : {false, true}) {
        SCOPED_TRACE(anyNew);
        setStages(4);
        // Only the coin changes and the other two stay viewed, so a single new item must be enough
        // to show the notice.
        store().GetRewardList()[2].viewed = !anyNew;
        PuzzleScreen screen(false, false, false);
        screen.Load();
        EXPECT_EQ(screen.collectionNotice->IsVisible(), anyNew);
    }
}

// ---------------------------------------------------------------- hints

TEST_F(PuzzleScreenLoadTest, TheFirstMatchingHintIsQueued) {
    // The hints already seen, the wins in the selected stage and the hint that must be queued,
    // with its delay in seconds and whether it has a close button.
    struct Case {
        const char* what;
        std::vector<int> alreadyShown;
        int level;   // of the selected stage of 4 levels; 4 completes it
        int queued;  // 0: none
        float delay;
        bool closeButton;
    };
    // The hints are tried in the order 38, 39, 40, and only the first match is queued. With 4 wins
    // and nothing seen, the play button's hint 38 still comes before the collection's hint 40,
    // although the stage is complete.
    const Case cases[] = {
        {"the play button first", {}, 0, 38, 1.0f, true},
        {"the play button even when a stage completes", {}, 4, 38, 1.0f, true},
        {"the pieces once a level is won", {38}, 2, 39, 1.0f, true},
        {"no pieces hint before a level is won", {38}, 0, 0, 0, false},
        {"the collection after a completion", {38, 39}, 4, 40, 5.0f, false},
        {"no collection hint without a completion", {38, 39}, 2, 0, 0, false},
        {"everything seen", {38, 39, 40}, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStages(4);
        stage(0).level = c.level;
        CTutorialFlags& tutorial = CTutorialFlags::getInstance();
        // Clears the parts marked by the case before; the flag and this case's parts are set after
        // it.
        tutorial.Reset();
        tutorial.enableFlag = true;
        for (int id : c.alreadyShown) tutorial.parts[static_cast<size_t>(id)] = true;
        PuzzleScreen screen(false, false, false);
        screen.Load();
        if (c.queued == 0) {
            EXPECT_TRUE(screen.hintQueue.empty());
            continue;
        }
        ASSERT_EQ(hintIds(screen), std::vector<int>{c.queued});
        const TutorialPopupScreen& hint = *screen.hintQueue[0];
        EXPECT_FALSE(hint.suppressed);
        EXPECT_EQ(hint.closeButtonVisible, c.closeButton);
        // The collection hint's 5 seconds outlast the 4 seconds of the completion animation, so it
        // does not appear in the middle of it.
        EXPECT_EQ(screen.tutorialTimeline.durations, std::vector<float>{c.delay});
        EXPECT_FALSE(screen.tutorialTimeline.IsFinished());
    }
    // Tutorials off: nothing.
    CTutorialFlags::getInstance().Reset();
    CTutorialFlags::getInstance().enableFlag = false;
    PuzzleScreen screen(false, false, false);
    screen.Load();
    EXPECT_TRUE(screen.hintQueue.empty());
}

TEST_F(PuzzleScreenLoadTest, TheHintsPointAtTheirTargetsAgainAfterAReload) {
    // Prepares the store and the flags, then returns a loaded screen whose queue holds the hint
    // under test. The caller owns the screen.
    const auto load = [&](const std::vector<int>& shown, int level) {
        setStages(4);
        stage(0).level = level;
        CTutorialFlags& tutorial = CTutorialFlags::getInstance();
        tutorial.Reset();
        tutorial.enableFlag = true;
        for (int id : shown) tutorial.parts[static_cast<size_t>(id)] = true;
        auto screen = std::make_unique<PuzzleScreen>(false, false, false);
        screen->Load();
        return screen;
    };
    // The assertion leaves only this lambda when it fails, so the calling test goes on to its next
    // check.
    const auto expectPointer = [](const TutorialPopupScreen& hint, float x, float y, float angle) {
        ASSERT_TRUE(hint.pointers[0].enabled);
        EXPECT_FLOAT_EQ(hint.pointers[0].x, x);
        EXPECT_FLOAT_EQ(hint.pointers[0].y, y);
        EXPECT_FLOAT_EQ(hint.pointers[0].angle, angle);
    };

    // The play button's top centre.
    std::unique_ptr<PuzzleScreen> screen = load({}, 0);
    GuiRect play = screen->playButton->GetRect();
    expectPointer(*screen->hintQueue[0], (play.left + play.right) / 2, play.top, 0.0f);

    // (950, 500) of the reference layout.
    screen = load({38}, 1);
    // Scaled by two thirds, 950 becomes 633.33 and 500 becomes 333.33; both lose their fraction.
    expectPointer(*screen->hintQueue[0], 633.0f, 333.0f, 0.0f);
    // At the reference size itself the scale is 1, so the pointer must land on the unscaled
    // coordinates.
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    // The hint is already queued, so Reload has to move its pointer as well as lay out the
    // widgets.
    screen->Reload();
    expectPointer(*screen->hintQueue[0], 950.0f, 500.0f, 0.0f);
    // Goes back to the usual window before the next screen is loaded, so that it is laid out at
    // that size.
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);

    // The collection button's bottom centre, with its clicks let through.
    screen = load({38, 39}, 4);
    const GuiRect collection = screen->collectionButton->GetRect();
    const TutorialPopupScreen& hint = *screen->hintQueue[0];
    // The pointer is turned by half a circle, because it sits at the button's lower edge instead
    // of its upper one.
    expectPointer(hint, (collection.left + collection.right) / 2, collection.bottom, kPi);
    // This hint has no close button, so the player needs the button underneath. The pass-through
    // area must therefore cover its rectangle exactly.
    EXPECT_FLOAT_EQ(hint.passThrough.left, collection.left);
    EXPECT_FLOAT_EQ(hint.passThrough.top, collection.top);
    EXPECT_FLOAT_EQ(hint.passThrough.right, collection.right);
    EXPECT_FLOAT_EQ(hint.passThrough.bottom, collection.bottom);
}

// ---------------------------------------------------------------- reload

TEST_F(PuzzleScreenLoadTest, ReloadLaysTheHubOutForTheNewWindow) {
    PuzzleScreen screen(false, false, false);
    screen.Load();
    // A 4:3 window, which changes the scale as well as the set of anchors in use.
    kiln::DeviceManager::getInstance().setWindowSize(1024, 768);
    screen.Reload();
    // 500 * 1024 / 1920 = 266.67, cut to 266.
    EXPECT_FLOAT_EQ(screen.titleLabel->GetWidth(), 266.0f);
    EXPECT_FLOAT_EQ(screen.playColumn->GetAnchor().GetAnchorY(), 0.92f);
    // Width and height scale separately: 300 * 1024 / 1920 = 160, but 300 * 768 / 1080 = 213.33,
    // cut to 213. The area is no longer square.
    EXPECT_FLOAT_EQ(screen.circleArea->GetWidth(), 160.0f);
    EXPECT_FLOAT_EQ(screen.circleArea->GetHeight(), 213.0f);
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        const puzzlehub::Anchor anchor = puzzlehub::stageButtonAnchor(i, puzzlehub::WindowShape::Aspect4x3);
        EXPECT_FLOAT_EQ(screen.stageButtons[i]->GetAnchor().GetAnchorY(), anchor.y) << i;
    }
    EXPECT_FLOAT_EQ(screen.fadeRect->getWidth(), 1024.0f);
}

// ---------------------------------------------------------------- unload

TEST_F(PuzzleScreenLoadTest, UnloadLeavesNothingAndADroppedHubUnloadsItself) {
    // Switched on so that Load queues a hint, which Unload then has to drop.
    CTutorialFlags::getInstance().enableFlag = true;
    // Makes the stage complete, so that the reward picture is part of what Unload must clear.
    stage(0).level = 4;
    {
        PuzzleScreen never(true, false, false);  // never loaded: nothing to free
    }
    PuzzleScreen screen(false, false, false);
    screen.Load();
    ASSERT_EQ(hintIds(screen), std::vector<int>{38});
    screen.Unload();
    // Plain const void pointers let widgets, scenes and pictures share one list. A new resource
    // member of the screen should be added here too, or its release goes unchecked.
    std::vector<const void*> pointers = {
        screen.background.get(),        screen.backPlate.get(),         screen.backButton.get(),
        screen.titlePlate.get(),        screen.titleLabel.get(),        screen.rightPlate.get(),
        screen.shopButton.get(),        screen.shopNotice.get(),        screen.playColumn.get(),
        screen.playButton.get(),        screen.collectionFrame.get(),   screen.collectionButton.get(),
        screen.collectionNotice.get(),  screen.circleArea.get(),        screen.fadeRect,
        screen.rewardPicture,           screen.backHoverScene.get(),    screen.bigHoverScene.get(),
        screen.profileHoverScene.get(), screen.stageHoverScene.get(),   screen.shopNoticeScene.get(),
        screen.playIdleScene.get(),     screen.selectedGlowScene.get(), screen.statueBottomScene.get(),
        screen.cloudsScene.get(),       screen.birdsScene.get(),        screen.statueTopScene.get(),
        screen.statueSpinScene.get(),   screen.discScene.get(),         screen.openEmitterScene.get(),
        screen.idlePoseScene.get(),     screen.leftEyeScene.get(),      screen.rightEyeScene.get()};
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        pointers.push_back(screen.stageButtons[i].get());
        pointers.push_back(screen.glows[i].scene.get());
        pointers.push_back(screen.pieceScenes[i].get());
    }
    // A failure prints the position in the list, which identifies the member that was left.
    for (size_t i = 0; i < pointers.size(); ++i) EXPECT_EQ(pointers[i], nullptr) << i;
    EXPECT_TRUE(screen.hintQueue.empty());
    // The dropped hint counts as shown.
    EXPECT_FALSE(CTutorialFlags::getInstance().IsPending(PuzzleScreen::kPlayHint));
    screen.Unload();  // twice is harmless

    // Loaded and dropped by the screen manager without its Unload: the
    // sanitizer's leak check sees what would stay.
    auto* dropped = new PuzzleScreen(true, false, false);
    // The manager takes over the screen here, so the test must not delete it.
    switchScreen(dropped, true, false, false, 1.0f);
    // An update with no elapsed time is enough for the manager to make the switch and load the
    // screen.
    updateScreens(0.0f);
    ASSERT_EQ(getTopScreen(), dropped);
    ASSERT_NE(dropped->backButton, nullptr);
    // Destroys the hub while it is still loaded; the raw pointer must not be used after this.
    resetScreenManager();
}

// ---------------------------------------------------------------- hooks

// The main menu's puzzle button, locked and then unlocked, with the hub made
// from the request's flags as the program's route makes it.
TEST_F(PuzzleScreenLoadTest, TheMenusPuzzleButtonLeadsToTheHubOnceUnlocked) {
    const hubentry::ScopedMenuFlight flight;
    // Only the hub's route is registered, and only for the length of this test.
    const screentest::ScopedRoutes routes{
        screentest::ScopedRoutes::only(ScreenRoute::PuzzleHub, [](const ScreenRequest& request) {
            return std::make_unique<PuzzleScreen>(request.playIntro, request.playOpening, request.fromDebugLauncher);
        })};
    // Describes the menu button through pointers to members of MainScreen, so that the shared
    // helpers can drive it.
    const hubentry::MenuButton entry{&MainScreen::puzzleButton, &MainScreen::puzzleLocked, MainScreen::kPuzzleFlight};
    profile().nameNotApproved = false;
    profile().puzzleLocked = true;
    // Together with the next line this closes every story lock, so the puzzle lock flag alone
    // decides whether the button opens.
    lockTheStoryMechanics();
    profile().storyLock3Mechanics = true;  // nothing of the story opens it
    hubentry::ExpectLockedNotice(entry);

    profile().puzzleLocked = false;
    // Marks the unlock animation as already played, so that the button can be used right away.
    profile().puzzleUnlockAnimFinished = true;
    // The cast gives null when the flight ends on another kind of screen, and the assertion below
    // catches that.
    auto* hub = dynamic_cast<PuzzleScreen*>(hubentry::FlyFromMenu(entry));
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->playIntro);
    // The constructor does not set the kind; Load does, so this also shows that the hub was
    // loaded.
    EXPECT_EQ(profile().gameKind, CPlayerProfile::GamePuzzle);
}

}  // namespace
