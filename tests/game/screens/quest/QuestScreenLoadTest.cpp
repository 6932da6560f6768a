// The quest map's life cycle on the shipped art, fonts and texts, headless
// on a null device: what Load builds and reads from a prepared quest store
// and profile (the game kind, the widgets and scenes, the reveals of newly
// completed temples, the tutorial hints and the amulet's tooltip), Reload's
// relayout, an Unload that leaves nothing behind, and the hooks that lead
// to the map (the main menu's quest button once the quest is unlocked).

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/Services.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/Camera.h"
#include "tests/game/screens/ShippedScreenTest.h"
#include "tests/game/screens/menu/HubEntrySupport.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The angle expected of the amulet hint's pointer, in radians; the pointers of the two step hints
// are expected at 0.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
// Temple numbers serve two ways: as a step's path, and as the bit position in the store's masks,
// so bravo and delta together are (1 << 1) | (1 << 3) = 10.
constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2, kDelta = 3;

// A step of the quest store.
struct Step {
    int path;
    int16_t number;
    // The hint tests below write this as a bare number: 0 is an open step, -1 a closed one, and 1
    // to 3 stand on steps already won.
    int status;
};

// Each test first writes the quest store, profile and tutorial flags and only then calls Load,
// because the screen takes its state from them at that moment. The stores are singletons, so SetUp
// gives every test new ones.
class QuestScreenLoadTest : public screentest::ShippedScreenTest {
protected:
    void SetUp() override {
        // A fatal failure inside a helper returns only from that helper; the macro also ends
        // SetUp, so the stores are not prepared on top of a failed load.
        ASSERT_NO_FATAL_FAILURE(
            LoadShipped({"xml/materials.xml", "xml/quest_screen.xml", "xml/tutorial.xml", "xml/confirmation_screen.xml",
                         "xml/ui.xml", "xml/fonts_sd.xml", "xml/screen_common.xml", "xml/main_screen.xml",
                         "xml/level_results_screen.xml", "xml/menu.xml"}));
        // A new profile resets the stores: made first, so that the tests'
        // quest and tutorial state stays.
        CPlayerProfile::release();
        // Called only for its side effect of creating the profile now. A first call later, inside
        // a test, would wipe the quest and hints that test had already set.
        static_cast<void>(CPlayerProfile::getInstance());
        CTutorialFlags::getInstance().Reset();
        CQuestStore::release();
    }
    void TearDown() override {
        // Screens go first and the base fixture last, so that a map still held by the manager is
        // torn down while the things the base set up are in place.
        resetScreenManager();
        CQuestStore::release();
        ShippedScreenTest::TearDown();
    }

    // Asks for the instance on every call instead of keeping a reference, which would dangle after
    // the release in SetUp or TearDown.
    static CQuestStore& store() { return CQuestStore::getInstance(); }

    // Replaces the whole list, so a test that loops over cases does not carry steps from one into
    // the next. Fields of QuestStep other than these three keep their defaults.
    static void setSteps(const std::vector<Step>& steps) {
        // Must be a reference: a copy would be filled and dropped, and the store would keep its
        // old steps.
        std::vector<QuestStep>& records = store().GetSteps();
        records.clear();
        for (const Step& s : steps) {
            QuestStep record;
            record.path = s.path;
            record.number = s.number;
            record.status = s.status;
            records.push_back(record);
        }
    }

    // Two steps on each path, none played.
    static void freshQuest() {
        // Alpha's first step has to stay the first record: the pointer test moves markers[0] and
        // expects the first-step hint to follow it. No step here is won, which is what makes Load
        // queue the amulet and first-step hints when tutorials are on.
        setSteps({{kAlpha, 1, QuestStep::kOpened},
                  {kAlpha, 2, QuestStep::kClosed},
                  {kBravo, 1, QuestStep::kClosed},
                  {kCharlie, 1, QuestStep::kOpened},
                  {kDelta, 1, QuestStep::kOpened}});
    }
};

// ---------------------------------------------------------------- widgets

TEST_F(QuestScreenLoadTest, LoadMakesItAQuestVisitAndBuildsTheControls) {
    freshQuest();
    // Starts from another game kind, so the check after Load shows that Load itself made the
    // change.
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
    QuestScreen screen;
    screen.Load();

    // The results and pause screens route back to the map.
    EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameQuest);
    // The widgets have different types, and a braced list needs a single one, hence the casts to
    // the common base. EXPECT lets the loop go on and report each missing widget.
    for (CGuiContainer* widget : {static_cast<CGuiContainer*>(screen.stoneImage.get()),
                                  static_cast<CGuiContainer*>(screen.leftCornerImage.get()),
                                  static_cast<CGuiContainer*>(screen.rightCornerImage.get()),
                                  static_cast<CGuiContainer*>(screen.titlePlateImage.get()),
                                  static_cast<CGuiContainer*>(screen.restartFrameImage.get()),
                                  static_cast<CGuiContainer*>(screen.notifierImage.get()),
                                  static_cast<CGuiContainer*>(screen.amuletArea.get())})
        EXPECT_NE(widget, nullptr);
    // ASSERT where the pointer is used next: going on with a null label would crash the run
    // instead of failing this one test.
    ASSERT_NE(screen.titleLabel, nullptr);
    EXPECT_EQ(screen.titleLabel->GetText(), localeText("quest"));
    EXPECT_EQ(screen.titleLabel->GetAnchor().parent, screen.titlePlateImage.get());
    ASSERT_NE(screen.backButton, nullptr);
    EXPECT_EQ(screen.backButton->GetAnchor().parent, screen.stoneImage.get());
    EXPECT_EQ(tooltipText(*screen.backButton), localeText("back_button"));
    ASSERT_NE(screen.shopButton, nullptr);
    EXPECT_EQ(screen.shopButton->GetAnchor().parent, screen.stoneImage.get());
    EXPECT_EQ(tooltipText(*screen.shopButton), localeText("shop_button"));
    EXPECT_EQ(screen.notifierImage->GetAnchor().parent, screen.shopButton.get());
    ASSERT_NE(screen.restartButton, nullptr);
    EXPECT_EQ(screen.restartButton->GetAnchor().parent, screen.restartFrameImage.get());
    // The shipped hover scenes of the buttons.
    EXPECT_NE(screen.backHoverScene, nullptr);
    EXPECT_NE(screen.shopHoverScene, nullptr);
    EXPECT_NE(screen.notifierScene, nullptr);
    EXPECT_NE(screen.foliageScene, nullptr);

    // 172 by 128 of the 1920 x 1080 layout, and 200 by 200 for the amulet's area.
    EXPECT_FLOAT_EQ(screen.amuletSlotTransform.m[12], 114.0f);
    // The 1280 x 720 window is two thirds of the layout, and the results are cut down to whole
    // pixels, not rounded: 172 gives 114.67 and so 114, 128 gives 85.33 and so 85.
    EXPECT_FLOAT_EQ(screen.amuletSlotTransform.m[13], 85.0f);
    // The area is scaled by the same rule: 200 * 2 / 3 = 133.33, cut to 133.
    EXPECT_FLOAT_EQ(screen.amuletArea->GetWidth(), 133.0f);
    EXPECT_FLOAT_EQ(screen.amuletArea->GetHeight(), 133.0f);

    // The camera looks down from the anchor at the island's centre.
    ASSERT_NE(screen.camera, nullptr);
    EXPECT_EQ(screen.camera->getWidth(), 1280u);
    EXPECT_EQ(screen.camera->getHeight(), 720u);
    const kiln::Vector3 position = screen.camera->getPosition(), target = screen.camera->getTarget();
    // Only x and z are held against the anchor; the height is left out of the comparison.
    EXPECT_FLOAT_EQ(position.x, screen.cameraAnchor.x);
    EXPECT_FLOAT_EQ(position.z, screen.cameraAnchor.z);
    EXPECT_FLOAT_EQ(target.y, -17.0f);
    EXPECT_FLOAT_EQ(screen.camera->getNear(), 1.0f);
    EXPECT_FLOAT_EQ(screen.camera->getFar(), -1.0f);
    EXPECT_FLOAT_EQ(screen.camera->getUp().y, 1.0f);

    // One marker for each record of the store, closed steps included: two for alpha and one each
    // for bravo, charlie and delta.
    EXPECT_EQ(screen.markers.size(), 5u);
    EXPECT_NE(screen.fadeRect, nullptr);
    EXPECT_FLOAT_EQ(screen.introTimeline.GetTotal(), 0.5f);
    // -1 means the notifier is not running. The next test gets 0, the start of its run, once an
    // upgrade is waiting.
    EXPECT_FLOAT_EQ(screen.notifierTimer, -1.0f);
    // The music start is checked through the log text that was caught. The two lines must follow
    // each other directly, so a message logged between them would fail this.
    EXPECT_TRUE(quiet.contains("MainScreen: Starting music...\nMainScreen: Music started\n"));
}

TEST_F(QuestScreenLoadTest, TheShopNotifierStartsWhenAnUpgradeWaitsToBeAnnounced) {
    freshQuest();
    // One flagged item is enough to start the notifier; nothing else differs from the plain visit
    // above, where the timer stays at -1.
    CPlayerProfile::getInstance().itemLevels[0].playUnlockAnimation = true;
    QuestScreen screen;
    screen.Load();
    EXPECT_FLOAT_EQ(screen.notifierTimer, 0.0f);
}

// Every scene of the map comes from the shipped lists.
TEST_F(QuestScreenLoadTest, EveryMapSceneIsMade) {
    freshQuest();
    QuestScreen screen;
    screen.Load();
    // Plain pointers that own nothing, gathered from single scenes and groups alike so that one
    // loop can check them. They are good only as long as the screen is loaded.
    std::vector<const kiln::VTAScene*> scenes = {screen.backgroundScene.get(),
                                                 screen.fogScene.get(),
                                                 screen.templeGlowScene.get(),
                                                 screen.oceanAScene.get(),
                                                 screen.oceanBScene.get(),
                                                 screen.cameraTagScene.get(),
                                                 screen.capTagScene.get(),
                                                 screen.hoverStartScene.get(),
                                                 screen.hoverIdleScene.get(),
                                                 screen.openedArrowScene.get(),
                                                 screen.openedPoleScene.get(),
                                                 screen.zigguratScene.get(),
                                                 screen.checkInScene.get(),
                                                 screen.checkIdleScene.get(),
                                                 screen.crossInScene.get(),
                                                 screen.crossIdleScene.get(),
                                                 screen.achievementsFrameScene.get(),
                                                 screen.restartHoverScene.get()};
    // A braced list copies its elements, so the groups are listed by address and walked in place.
    for (const auto* group : {&screen.templeScenes, &screen.successScenes, &screen.collapsedScenes, &screen.dustScenes})
        for (const auto& scene : *group) scenes.push_back(scene.get());
    for (const auto& style : screen.capScenes)
        for (const auto& scene : style) scenes.push_back(scene.get());
    for (const auto& scene : screen.cloudScenes) scenes.push_back(scene.get());
    for (const auto* group : {&screen.birdScenes, &screen.waterfallScenes})
        for (const auto& scene : *group) scenes.push_back(scene.get());
    for (const auto& scene : screen.availableGlowScenes) scenes.push_back(scene.get());
    // The number in a failure is the position in the joint list: 0 to 17 are the scenes named
    // above, in that order (17 is restartHoverScene), and from 18 on come the groups in the order
    // they were added.
    for (size_t i = 0; i < scenes.size(); ++i) EXPECT_NE(scenes[i], nullptr) << "scene " << i;
}

// ---------------------------------------------------------------- reveals

TEST_F(QuestScreenLoadTest, NewlyCompletedTemplesGetTheirFinishBitsAndTheLastOnePlaysItsReveal) {
    struct Case {
        const char* what;
        // One bit for each completed temple. Load compares it with finishedBefore: a bit set in
        // both is an old temple, a bit set only here is a new one.
        uint32_t completed;
        int finishedBefore;
        // The temples that hold the medallions. A completed temple among these two gets a check
        // mark, another completed temple gets a cross.
        int good, evil;
        std::vector<int> kinds;  // by temple index
        int revealTemple;
        int finishedAfter;
    };
    const int none = QuestScreen::kNoTemple;
    // The second row, traced: bravo and delta are completed (mask 10) and none was finished
    // before, so both marks appear anew. Bravo holds no medallion and gets the cross, delta holds
    // the evil one and gets the check. Delta, the higher number, is the one reveal, and the
    // finished mask becomes 10. In the last row alpha is already finished, so its cross is simply
    // shown and only bravo reveals.
    const Case cases[] = {
        {"nothing completed", 0, 0, kAlpha, kBravo, {}, none, 0},
        {"two new temples, the higher one reveals",
         (1u << kBravo) | (1u << kDelta),
         0,
         kCharlie,
         kDelta,
         {QuestMapMark::kCrossAppearing, QuestMapMark::kCheckAppearing},
         kDelta,
         (1 << kBravo) | (1 << kDelta)},
        {"an old medallion temple",
         1u << kCharlie,
         1 << kCharlie,
         kCharlie,
         kBravo,
         {QuestMapMark::kCheckShown},
         none,
         1 << kCharlie},
        {"an old empty temple and a new one",
         (1u << kAlpha) | (1u << kBravo),
         1 << kAlpha,
         kCharlie,
         kDelta,
         {QuestMapMark::kCrossShown, QuestMapMark::kCrossAppearing},
         kBravo,
         (1 << kAlpha) | (1 << kBravo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshQuest();
        // All four values are written again for every row, since Load changes the finished mask
        // and would otherwise pass its result on to the next row.
        store().completedPaths = c.completed;
        store().finishAnimationsPlayed = c.finishedBefore;
        store().goodMedallionPos = c.good;
        store().evilMedallionPos = c.evil;
        QuestScreen screen;
        screen.Load();
        std::vector<int> kinds;
        // Marks are expected for completed temples only and in temple order, so comparing the
        // whole list checks their number, order and kind at once.
        for (const QuestMapMark& mark : screen.marks) {
            kinds.push_back(mark.kind);
            EXPECT_FLOAT_EQ(mark.time, 0.0f);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(screen.revealTemple, c.revealTemple);
        EXPECT_EQ(screen.revealRunning, c.revealTemple != none);
        // The store holds the new bits as soon as Load returns, before the reveal has played. The
        // next visit therefore finds the temple old and shows its mark without a reveal.
        EXPECT_EQ(store().finishAnimationsPlayed, c.finishedAfter);
        EXPECT_EQ(screen.completedSet, c.completed);
        EXPECT_EQ(screen.goodMedallionTemple, c.good);
        EXPECT_EQ(screen.evilMedallionTemple, c.evil);
    }
}

TEST_F(QuestScreenLoadTest, TheStoreFlagsAreCopiedAndTheAmuletTooltipFollowsTheFoundMedallions) {
    struct Case {
        bool good, evil;
        // One found medallion gives the same text whichever it is; with both found the tooltip
        // goes away altogether.
        const char* key;  // null: no tooltip
    };
    const Case cases[] = {
        {false, false, "quest_amulet"},
        {true, false, "quest_amulet_half"},
        {false, true, "quest_amulet_half"},
        {true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "good " << c.good << ", evil " << c.evil);
        freshQuest();
        store().goodMedallionDiscovered = c.good;
        store().evilMedallionDiscovered = c.evil;
        store().completedMedallionAnimationShowed = c.good && c.evil;
        // Read back below as the screen's prizePaid: the two names differ, but Load copies one
        // into the other.
        store().restartConfirmationShown = c.evil;
        QuestScreen screen;
        screen.Load();
        EXPECT_EQ(screen.goodDiscovered, c.good);
        EXPECT_EQ(screen.evilDiscovered, c.evil);
        EXPECT_EQ(screen.amuletCompletionShown, c.good && c.evil);
        EXPECT_EQ(screen.prizePaid, c.evil);
        if (c.key)
            EXPECT_EQ(tooltipText(*screen.amuletArea), localeText(c.key));
        else
            EXPECT_EQ(screen.amuletArea->GetTooltip(), nullptr);
    }

    // A discovery on the map refreshes it.
    freshQuest();
    // The last row left both flags set, and freshQuest rewrites only the steps.
    store().goodMedallionDiscovered = store().evilMedallionDiscovered = false;
    QuestScreen screen;
    screen.Load();
    screen.goodDiscovered = true;
    // The tooltip follows the screen's own copies of the flags. The store still says that neither
    // medallion is found, so whoever sets a copy has to call this as well.
    screen.RefreshAmuletTooltip();
    EXPECT_EQ(tooltipText(*screen.amuletArea), localeText("quest_amulet_half"));
    screen.evilDiscovered = true;
    screen.RefreshAmuletTooltip();
    EXPECT_EQ(screen.amuletArea->GetTooltip(), nullptr);
}

// ---------------------------------------------------------------- hints

TEST_F(QuestScreenLoadTest, TheFirstMatchingHintCaseIsQueuedAndTheEmptyTempleHintOnlyWithAReveal) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool tutorials;
        // Indices into the tutorial's parts, the same numbers as the hint ids in queued.
        std::vector<int> alreadyShown;
        // Becomes completedPaths with an empty finished mask, so each bit set here counts as new
        // on this visit.
        uint32_t newlyCompleted;  // the reveal of this visit (good medallion in charlie, evil in bravo)
        std::vector<int> queued;
    };
    // The four step lists differ in how many steps are won: none, one, one without a second alpha
    // step, and two.
    const std::vector<Step> fresh = {{kAlpha, 1, 0}, {kAlpha, 2, -1}, {kCharlie, 1, 0}};
    const std::vector<Step> oneMedal = {{kAlpha, 1, 1}, {kAlpha, 2, 0}, {kCharlie, 1, 0}};
    const std::vector<Step> oneMedalNoSecond = {{kAlpha, 1, 1}, {kCharlie, 1, 0}};
    const std::vector<Step> twoMedals = {{kAlpha, 1, 2}, {kAlpha, 2, 3}, {kCharlie, 1, 0}};
    // The order of the cases shows in the rows. With nothing won, 32 comes first and 33 follows if
    // there is a step to point at; once 32 has been seen, 33 does not come alone. With one medal
    // and alpha's second step open, 35 wins even over an empty temple's reveal. Hint 36 needs such
    // a reveal: alpha holds no medallion here and gives it, charlie holds the good one and does
    // not.
    const Case cases[] = {
        {"nothing won: the amulet, then the first step", fresh, true, {}, 0, {32, 33}},
        {"nothing won and no step at all: the amulet alone", {}, true, {}, 0, {32}},
        {"nothing won, amulet hint seen", fresh, true, {32}, 0, {}},
        {"tutorials off", fresh, false, {}, 0, {}},
        {"one medal, alpha's step 2 open", oneMedal, true, {}, 0, {35}},
        {"one medal, alpha's step 2 seen", oneMedal, true, {35}, 0, {}},
        {"one medal, alpha has no step 2", oneMedalNoSecond, true, {}, 0, {}},
        {"one medal, alpha's step 2 closed", {{kAlpha, 1, 1}, {kAlpha, 2, -1}}, true, {}, 0, {}},
        {"an empty temple's reveal", twoMedals, true, {}, 1u << kAlpha, {36}},
        {"an empty temple's reveal, hint seen", twoMedals, true, {36}, 1u << kAlpha, {}},
        {"a medallion temple's reveal", twoMedals, true, {}, 1u << kCharlie, {}},
        {"no reveal on this visit", twoMedals, true, {}, 0, {}},
        {"one medal, step 2 open and an empty temple's reveal", oneMedal, true, {}, 1u << kAlpha, {35}},
        {"one medal, no step 2 and an empty temple's reveal", oneMedalNoSecond, true, {}, 1u << kAlpha, {36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSteps(c.steps);
        store().completedPaths = c.newlyCompleted;
        // Load in an earlier row may have set alpha's or charlie's bit; left in place, the temple
        // would be old and the row would get no reveal.
        store().finishAnimationsPlayed = 0;
        store().goodMedallionPos = kCharlie;
        store().evilMedallionPos = kBravo;
        CTutorialFlags& tutorial = CTutorialFlags::getInstance();
        // Reset comes before the row's own settings, so hints marked as seen for one row do not
        // silence the next.
        tutorial.Reset();
        tutorial.enableFlag = c.tutorials;
        for (int id : c.alreadyShown) tutorial.parts[static_cast<size_t>(id)] = true;

        QuestScreen screen;
        screen.Load();
        // Ends the whole test on a mismatch; the trace set above names the row.
        ASSERT_EQ(hintIds(screen), c.queued);
        for (const std::unique_ptr<TutorialPopupScreen>& hint : screen.hintQueue) {
            EXPECT_FALSE(hint->suppressed);
            // The first-step hint is the one without a close button; the rectangle it leaves open
            // around the step is checked in the next test.
            EXPECT_EQ(hint->closeButtonVisible, hint->GetId() != QuestScreen::kFirstStepHint);
        }
        if (!c.queued.empty()) {
            // The hints wait for this delay to run out, so it is still unfinished right after
            // Load. Rows with an empty queue are left out.
            EXPECT_FLOAT_EQ(screen.hintDelay.GetTotal(), 1.0f);
            EXPECT_FALSE(screen.hintDelay.IsFinished());
        }
    }
}

TEST_F(QuestScreenLoadTest, TheHintsPointAtTheAmuletSlotAndTheFirstStepAgainAfterAReload) {
    freshQuest();
    QuestScreen screen;
    screen.Load();
    ASSERT_EQ(hintIds(screen), (std::vector<int>{32, 33}));
    // Both references are used again after Reload, so the test also relies on Reload keeping these
    // popups and only pointing them anew.
    const TutorialPopupScreen& amulet = *screen.hintQueue[0];
    const TutorialPopupScreen& firstStep = *screen.hintQueue[1];
    // Takes the slot's place and a 20-pixel layout length as scaled to the window, because these
    // are what changes with the window size.
    const auto expectPointers = [&](float slotX, float slotY, float ref20x, float ref20y) {
        // The slot picture's width follows the window.
        const float halfSlot = screen.emptySlotPicture ? screen.emptySlotPicture->getWidth() / 2 : 0.0f;
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_TRUE(amulet.pointers[0].enabled);
        EXPECT_FLOAT_EQ(amulet.pointers[0].x, slotX + halfSlot);
        EXPECT_FLOAT_EQ(amulet.pointers[0].y, slotY);
        EXPECT_FLOAT_EQ(amulet.pointers[0].angle, kHalfPi);
        ASSERT_TRUE(firstStep.pointers[0].enabled);
        EXPECT_FLOAT_EQ(firstStep.pointers[0].x, 400.0f);
        // The pointer sits on the middle of the open rectangle's upper edge. With a length of 13
        // that is y = 287, and the rectangle runs from 387 to 413 across and 287 to 313 down.
        EXPECT_FLOAT_EQ(firstStep.pointers[0].y, 300.0f - ref20y);
        EXPECT_FLOAT_EQ(firstStep.pointers[0].angle, 0.0f);
        EXPECT_FLOAT_EQ(firstStep.passThrough.left, 400.0f - ref20x);
        EXPECT_FLOAT_EQ(firstStep.passThrough.top, 300.0f - ref20y);
        EXPECT_FLOAT_EQ(firstStep.passThrough.right, 400.0f + ref20x);
        EXPECT_FLOAT_EQ(firstStep.passThrough.bottom, 300.0f + ref20y);
    };
    // Fixed numbers take the place of the projected position, so the expected values do not depend
    // on the camera. PointTutorialHints has to run afterwards to pick them up.
    screen.markers[0].screenX = 400;
    screen.markers[0].screenY = 300;
    screen.PointTutorialHints();
    expectPointers(114, 85, 13, 13);

    // A larger window: the slot, the fade and the camera follow, and the
    // hints point again with the new lengths.
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    // Reload works from the window size set just before. At 1920 x 1080 the layout lengths stand
    // unscaled: 172, 128 and 20.
    screen.Reload();
    EXPECT_FLOAT_EQ(screen.amuletSlotTransform.m[12], 172.0f);
    EXPECT_FLOAT_EQ(screen.amuletSlotTransform.m[13], 128.0f);
    ASSERT_NE(screen.fadeRect, nullptr);
    EXPECT_FLOAT_EQ(screen.fadeRect->getWidth(), 1920.0f);
    EXPECT_EQ(screen.camera->getWidth(), 1920u);
    EXPECT_EQ(screen.camera->getHeight(), 1080u);
    screen.markers[0].screenX = 400;  // wherever the markers' projection put it
    screen.markers[0].screenY = 300;
    screen.PointTutorialHints();
    expectPointers(172, 128, 20, 20);
}

TEST_F(QuestScreenLoadTest, TheSecondStepHintPointsAtAlphasSecondStep) {
    // One medal and an open second step on alpha: the state that queues hint 35 and nothing else.
    setSteps({{kAlpha, 1, 1}, {kAlpha, 2, 0}, {kCharlie, 1, 0}});
    QuestScreen screen;
    screen.Load();
    ASSERT_EQ(hintIds(screen), std::vector<int>{35});
    // Looked up by path and number, not by position in the list, so the order of the records does
    // not matter here.
    QuestStepMarker* second = screen.FindMarker(kAlpha, 2);
    ASSERT_NE(second, nullptr) << "no marker for alpha's second step after Load";
    second->screenX = 500;
    second->screenY = 200;
    screen.PointTutorialHints();
    const TutorialPointer& pointer = screen.hintQueue[0]->pointers[0];
    ASSERT_TRUE(pointer.enabled);
    EXPECT_FLOAT_EQ(pointer.x, 500.0f);
    // 13 is the same 20-pixel layout length at this window size, which puts the pointer at y =
    // 187.
    EXPECT_FLOAT_EQ(pointer.y, 200.0f - 13.0f);
    EXPECT_FLOAT_EQ(pointer.angle, 0.0f);
}

// ---------------------------------------------------------------- unload

TEST_F(QuestScreenLoadTest, UnloadLeavesNothingAndADroppedMapUnloadsItself) {
    freshQuest();
    // A completed temple gives Load a mark to build, so Unload has more to clear than the bare
    // steps.
    store().completedPaths = 1u << kAlpha;
    {
        // The block makes the destructor run here, on a screen whose members were never filled.
        QuestScreen never;  // never loaded: nothing to free
    }
    QuestScreen screen;
    screen.Load();
    // Makes sure there is something to clear; otherwise the check for an empty queue after Unload
    // would prove nothing.
    ASSERT_FALSE(screen.hintQueue.empty());
    screen.Unload();
    // The cast to a plain pointer lets unlike types share one list. fadeRect and emptySlotPicture
    // are raw pointers in the screen, so Unload has to set them to null itself.
    for (const void* pointer :
         {static_cast<const void*>(screen.stoneImage.get()), static_cast<const void*>(screen.backButton.get()),
          static_cast<const void*>(screen.shopButton.get()), static_cast<const void*>(screen.restartButton.get()),
          static_cast<const void*>(screen.titleLabel.get()), static_cast<const void*>(screen.amuletArea.get()),
          static_cast<const void*>(screen.notifierImage.get()), static_cast<const void*>(screen.camera.get()),
          static_cast<const void*>(screen.fadeRect), static_cast<const void*>(screen.backHoverScene.get()),
          static_cast<const void*>(screen.foliageScene.get()), static_cast<const void*>(screen.notifierScene.get()),
          static_cast<const void*>(screen.emptySlotPicture)})
        EXPECT_EQ(pointer, nullptr);
    EXPECT_TRUE(screen.markers.empty());
    EXPECT_TRUE(screen.hintQueue.empty());
    screen.Unload();  // twice is harmless

    // Loaded and dropped by the screen manager without its Unload: the
    // sanitizer's leak check sees what would stay.
    auto* dropped = new QuestScreen();
    // The manager takes the screen over here, and the test never deletes it.
    switchScreen(dropped, true, false, false, 1.0f);
    // The switch is carried out during an update, so a step of zero seconds is needed before the
    // map is on top and loaded.
    updateScreens(0.0f);
    ASSERT_EQ(getTopScreen(), dropped);
    ASSERT_NE(dropped->camera, nullptr);
    // Destroys the map, so dropped must not be used after this.
    resetScreenManager();
}

// ---------------------------------------------------------------- hooks

// The main menu's quest button, locked and then unlocked, with the quest map
// as the program's route makes it.
TEST_F(QuestScreenLoadTest, TheMenusQuestButtonLeadsToTheMapOnceUnlocked) {
    // Named locals, so the flight and the route stay in force until the test ends; as temporaries
    // they would be gone after their own line.
    const hubentry::ScopedMenuFlight flight;
    const screentest::ScopedRoutes routes{screentest::ScopedRoutes::only(
        ScreenRoute::QuestMap, [](const ScreenRequest&) { return std::make_unique<QuestScreen>(); })};
    freshQuest();
    // Pointers to members tell the shared helpers which button, lock and flight of the main menu
    // to use.
    const hubentry::MenuButton entry{&MainScreen::questButton, &MainScreen::questLocked, MainScreen::kQuestFlight};
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.nameNotApproved = false;
    profile.storyLockQuest = true;
    hubentry::ExpectLockedNotice(entry);

    // Only these two fields change between the refused press and the one that leads to the map;
    // storyLockQuest is not taken back.
    profile.questLocked = false;
    profile.questUnlockAnimFinished = true;
    // The cast gives null for any other screen, so this checks that the press ended on the quest
    // map itself.
    EXPECT_NE(dynamic_cast<QuestScreen*>(hubentry::FlyFromMenu(entry)), nullptr);
    EXPECT_EQ(profile.gameKind, CPlayerProfile::GameQuest);
}

}  // namespace
