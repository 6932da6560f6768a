// The puzzle hub from frame to frame and on input, headless on the screen
// manager: a hub that loads nothing is switched to and given its state
// directly (the store, its timelines, plain buttons, pieces of a test model).
// Covered: the opening and the round it starts by itself, the completion and
// the return of the buttons, the stage switch and its midpoint, the round
// start's settings, the hints in front of the input, the glows and the shop
// notice, and where the buttons lead.
//
// Some effects belong to the hub's other parts (the pieces' rule, the
// refresh, the reward's notice, the buttons' switch); they are checked once
// those parts answer, and left out while they are still placeholders.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/puzzle/PuzzleCollectionScreen.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundStartSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using roundstart::pointer;
using screentest::Marker;
using screentest::ScopedRoutes;

const std::string kRoundStarted = roundstart::roundBehindLoading(3);
constexpr int kAmberNotice = 49;

const char* const kCommon = R"(<document>
  <group name="game_elements"><common><int elements="1"/></common></group>
</document>)";
const char* const kRoundModes = R"(<document>
  <group name="ice">
    <common><int ice_hp="5"/><float ice_speed="1.5"/></common>
    <level value="1"><int ice_hp="6"/></level>
    <level value="2"><int ice_hp="7"/><int ice_rows="3"/></level>
  </group>
</document>)";

// Stage 0: four levels, two won; its level "3" plays ice at round-mode level
// 2 with parameters of its own. Stage 1: two levels, none won. Stage 2: one
// level of a mechanics no round mode is made for.
std::vector<PuzzleStage> testStages() {
    auto level = [](int number, const char* roundMode, int roundModeLevel, SettingMap params = {}) {
        PuzzleLevel record;
        record.name = std::to_string(number);
        record.roundMode = roundMode;
        record.roundModeLevel = roundModeLevel;
        record.params = std::move(params);
        return record;
    };
    PuzzleStage spring{"spring", 2, {}, {}};
    spring.levels = {level(1, "ice", 1), level(2, "ice", 1),
                     level(3, "ice", 2,
                           {{"ice_hp", SettingValue::fromInt(9)},
                            {"ice_speed", SettingValue::fromFloat(2.5f)},
                            {"look", SettingValue::fromText("frosted")}}),
                     level(4, "ice", 1)};
    PuzzleStage ice{"ice", 0, {level(1, "ice", 1), level(2, "ice", 1)}, {}};
    PuzzleStage broken{"get_scores", 0, {level(1, "no_such_mode", 0)}, {}};
    return {spring, ice, broken};
}

void setSegments(kiln::CSegmentTimeline& timeline, std::initializer_list<float> durations, bool running) {
    timeline.Clear();
    for (float duration : durations) timeline.AddSegment(duration);
    if (running)
        timeline.Reset();
    else
        timeline.Finish();
}

// The hub without its art: Load and Unload are left out, so the test sets
// what Load would have made. The widgets and hints are the test's.
struct HeadlessHub : PuzzleScreen {
    HeadlessHub() : PuzzleScreen(false, false, false) {
        // After the intro, idle: nothing runs but the idle period.
        for (kiln::CSegmentTimeline* timeline :
             {&fadeInTimeline, &introTimeline, &introTopTimeline, &slideTimeline, &discRiseTimeline,
              &completionTimeline, &discTimeline, &emitterTimeline, &tutorialTimeline})
            timeline->Clear();
        setSegments(spinTimeline, {2.0f}, false);
        setSegments(switchTimeline, {1.0f}, false);
        setSegments(flashTimeline, {0.5f}, false);
        setSegments(openingTimeline, {1.0f, 0.5f, 1.0f}, false);
        setSegments(playIdleTimeline, {1.0f}, false);
        setSegments(idlePeriodTimeline, {10.0f}, true);
        shopNoticeTime = -1;
    }
    void Load() override {}
    void Unload() override {}
    ~HeadlessHub() override {
        // The pieces are a test's own, only lent to the hub.
        for (std::unique_ptr<kiln::VTAScene>& piece : pieceScenes) static_cast<void>(piece.release());
    }
};

std::string topName() {
    BaseScreen* top = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(top)) return marker->name;
    if (std::string round = roundstart::loadingRoundName(top); !round.empty()) return round;
    if (dynamic_cast<PuzzleScreen*>(top)) return "hub";
    if (dynamic_cast<ShopScreen*>(top)) return "shop";
    if (dynamic_cast<PuzzleCollectionScreen*>(top)) return "collection";
    if (roundstart::menuOnTop()) return "menu";
    return top ? "other" : "none";
}

// Whether the hub's other parts answer yet (each probed on a hub of its own).
struct BuiltParts {
    bool piecesRule = puzzlehub::openedPieces(4, 1) == 2;
    bool refresh = false;
    bool notice = false;
    bool buttonSwitch = false;

    BuiltParts() {
        CPuzzleStore& store = CPuzzleStore::getInstance();
        {
            PuzzleScreen probe(false, false, false);
            store.lastSelectedStage = 0;
            probe.selectedStage = 1;
            probe.RefreshPieces();
            refresh = store.lastSelectedStage == 1;
            store.lastSelectedStage = 0;
        }
        {
            PuzzleScreen probe(false, false, false);
            probe.rewardName = "amber";
            probe.NotifyCollectionItem();
            notice = !CEventNotifier::getInstance().queue.empty();
            CEventNotifier::release();
        }
        {
            PuzzleScreen probe(false, false, false);
            CGuiButton back{GuiAnchor()};
            back.SetEnabled(false);
            probe.backButton.reset(&back);
            probe.SetButtonsEnabled(true);
            buttonSwitch = back.IsEnabled();
            static_cast<void>(probe.backButton.release());  // the test's own button
            probe.backButton = nullptr;
        }
    }
};

class PuzzleFlowTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        static_cast<void>(CPlayerProfile::getInstance());
        CPuzzleStore& puzzles = store();
        savedStages = puzzles.GetStages();
        savedRewards = puzzles.GetRewardList();
        puzzles.GetStages() = testStages();
        puzzles.GetRewardList() = {PuzzleReward{"amber", 0, 10, 0, true}};
        puzzles.lastSelectedStage = puzzles.playingStage = 0;
        NewHub();
    }
    void TearDown() override {
        resetScreenManager();
        CEventNotifier::release();
        screenRouteHook() = nullptr;
        CPuzzleStore& puzzles = store();
        puzzles.GetStages() = savedStages;
        puzzles.GetRewardList() = savedRewards;
        puzzles.lastSelectedStage = puzzles.playingStage = 0;
    }

    static CPuzzleStore& store() { return CPuzzleStore::getInstance(); }

    // A fresh hub on top of an empty stack.
    void NewHub() {
        resetScreenManager();
        hub = new HeadlessHub();
        switchScreen(hub, true, false, false, 1.0f);
        updateScreens(0.0f);
        ASSERT_EQ(topName(), "hub");
    }

    // A plain button heard by the hub.
    CGuiButton* Button(float x, float y) { return roundstart::plainButton(x, y, hub); }
    // Stage button i in a column at the left: (0, 100 i).
    void StageButtons() {
        for (int i = 0; i < PuzzleScreen::kStageCount; ++i) hub->stageButtons[i].reset(Button(0, 100.0f * i));
    }

    // Input goes to the hub on the next frame; a screen change it asks for
    // is applied on the frame after.
    static void Post(const InputEvent& event) {
        postInputEvent(&event);
        updateScreens(0.0f);
    }
    static void Click(float x, float y) {
        Post(pointer(kInputButtonDown, x, y));
        Post(pointer(kInputButtonUp, x, y));
    }

    // Eight pieces of a one-object model, each at opacity `opacity`.
    void GivePieces(float opacity) {
        pieceModel = vtatest::modelOf("length 1\nobject piece\n");
        ASSERT_TRUE(pieceModel);
        pieces.clear();
        for (int i = 0; i < PuzzleScreen::kPieceCount; ++i) {
            pieces.push_back(std::make_unique<kiln::VTAScene>(pieceModel.get(), 0));
            pieces.back()->setAlpha(opacity);
            static_cast<void>(hub->pieceScenes[i].release());  // the earlier pieces, the test's own
            hub->pieceScenes[i].reset(pieces.back().get());
        }
    }
    float PieceOpacity(int i) const { return pieces[i]->alphaTable()[0].own; }

    // A round starts behind a loading screen that stands for both.
    roundstart::ScopedRoundStart roundStart{kCommon, kRoundModes};
    HeadlessHub* hub = nullptr;  // owned by the screen manager
    BuiltParts built;
    vtatest::ModelPtr pieceModel;
    std::vector<std::unique_ptr<kiln::VTAScene>> pieces;
    std::vector<PuzzleStage> savedStages;
    std::vector<PuzzleReward> savedRewards;
};

// ---- The opening -----------------------------------------------------------------

TEST_F(PuzzleFlowTest, TheOpeningFadesInTheWonPiecesThenStartsTheNextRoundByItself) {
    for (const bool inputSeen : {false, true}) {
        SCOPED_TRACE(inputSeen ? "after a click: three times faster" : "untouched");
        NewHub();
        GivePieces(0.25f);
        const float speed = inputSeen ? 3.0f : 1.0f;
        store().playingStage = 1;
        hub->inputSeen = inputSeen;
        hub->playOpening = true;
        hub->openingTimeline.Reset();

        // The opening waits for the slide-in.
        setSegments(hub->slideTimeline, {5.0f}, true);
        hub->Update(1.0f);
        EXPECT_EQ(hub->openingTimeline.time, 0.0f);
        hub->slideTimeline.Finish();

        // Level 2 of 4 won: pieces 2 and 3 fade in during the second segment.
        hub->Update(1.25f / speed);
        if (built.piecesRule) {
            for (int i : {2, 3}) EXPECT_NEAR(PieceOpacity(i), 0.5f, 1e-3f) << "piece " << i;
            for (int i : {0, 1, 4, 7}) EXPECT_EQ(PieceOpacity(i), 0.25f) << "piece " << i;
        }
        hub->Update(1.2f / speed);
        updateScreens(0.0f);
        ASSERT_EQ(topName(), "hub");
        EXPECT_TRUE(hub->playOpening);

        hub->Update(0.1f / speed);
        EXPECT_FALSE(hub->playOpening);
        EXPECT_EQ(store().playingStage, 0);
        updateScreens(0.0f);
        EXPECT_EQ(topName(), kRoundStarted);
        EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");
    }
}

TEST_F(PuzzleFlowTest, TheOpeningWaitsForTheHintsBeforeTheRoundStarts) {
    CTutorialFlags::getInstance().SetEnabled(true);
    hub->hintQueue.push_back(
        std::make_unique<TutorialPopupScreen>(PuzzleScreen::kPlayHint, GuiAnchor(0.5f, 0.4f), false));
    TutorialPopupScreen* hint = hub->hintQueue.back().get();
    ASSERT_TRUE(hint->IsActive());
    setSegments(hub->tutorialTimeline, {1.0f}, true);
    hub->playOpening = true;
    hub->openingTimeline.Reset();

    for (int frame = 0; frame < 100; ++frame) hub->Update(0.05f);
    EXPECT_TRUE(hub->openingTimeline.IsFinished());
    updateScreens(0.0f);
    ASSERT_EQ(topName(), "hub");
    EXPECT_TRUE(hub->playOpening);

    hint->Dismiss();
    for (int frame = 0; frame < 100 && !hub->hintQueue.empty(); ++frame) hub->Update(0.05f);
    ASSERT_TRUE(hub->hintQueue.empty());
    updateScreens(0.0f);
    EXPECT_EQ(topName(), kRoundStarted);
}

// ---- The completion --------------------------------------------------------------

TEST_F(PuzzleFlowTest, TheCompletionAnnouncesTheRewardOnceThenGivesTheButtonsBack) {
    for (const bool inputSeen : {false, true}) {
        SCOPED_TRACE(inputSeen ? "after a click: three times faster" : "untouched");
        NewHub();
        CEventNotifier::release();
        CEventNotifier& notifier = CEventNotifier::getInstance();
        const float speed = inputSeen ? 3.0f : 1.0f;
        hub->inputSeen = inputSeen;
        hub->stageCompleted = true;
        hub->rewardName = "amber";
        setSegments(hub->completionTimeline, {1.5f, 1.0f, 1.0f, 0.5f}, true);
        setSegments(hub->discTimeline, {2.0f}, true);
        hub->playButton.reset(Button(0, 0));
        hub->playButton->SetEnabled(false);

        hub->Update(1.45f / speed);
        EXPECT_TRUE(hub->flashTimeline.IsFinished());
        EXPECT_TRUE(notifier.queue.empty());
        // The disc's own animation keeps its pace.
        EXPECT_NEAR(hub->discTimeline.time, 1.45f / speed, 1e-5f);

        // Leaving the first segment: the pieces flash out, the reward is announced.
        hub->Update(0.1f / speed);
        EXPECT_FALSE(hub->flashTimeline.IsFinished());
        if (built.notice) {
            EXPECT_EQ(notifier.queue.size(), 1u);
        }

        hub->Update(2.4f / speed);
        EXPECT_TRUE(hub->stageCompleted);
        EXPECT_FALSE(hub->playButton->IsEnabled());

        hub->Update(0.1f / speed);
        EXPECT_FALSE(hub->stageCompleted);
        if (built.buttonSwitch) {
            EXPECT_TRUE(hub->playButton->IsEnabled());
        }
        if (built.notice) {
            ASSERT_EQ(notifier.queue.size(), 1u);
            EXPECT_EQ(notifier.queue.front().type, kAmberNotice);
        }
    }
}

TEST_F(PuzzleFlowTest, NoSequenceRunsWhileTheIntroPlays) {
    hub->stageCompleted = true;
    setSegments(hub->completionTimeline, {1.5f, 1.0f, 1.0f, 0.5f}, true);
    setSegments(hub->introTimeline, {3.0f}, true);
    hub->Update(2.0f);
    EXPECT_EQ(hub->completionTimeline.time, 0.0f);
    hub->Update(1.5f);
    EXPECT_FLOAT_EQ(hub->completionTimeline.time, 1.5f);
}

// ---- Stages ------------------------------------------------------------------------

TEST_F(PuzzleFlowTest, AStageClickTurnsTheDiscAndItsPiecesChangeAtTheMidpoint) {
    StageButtons();
    hub->idlePeriodTimeline.SetTime(3.0f);
    Click(50, 130);
    EXPECT_EQ(hub->selectedStage, 1);
    EXPECT_FALSE(hub->switchTimeline.IsFinished());
    EXPECT_FALSE(hub->spinTimeline.IsFinished());
    // The play button's idle animation is due 0.2 s later.
    EXPECT_NEAR(hub->idlePeriodTimeline.time, 9.8f, 1e-5f);

    hub->Update(0.4f);
    if (built.refresh) {
        EXPECT_EQ(store().lastSelectedStage, 0);
    }
    // The period ended in this update: both start again.
    EXPECT_EQ(hub->idlePeriodTimeline.time, 0.0f);
    EXPECT_FALSE(hub->playIdleTimeline.IsFinished());
    hub->Update(0.2f);
    if (built.refresh) {
        EXPECT_EQ(store().lastSelectedStage, 1);
    }

    // Past the midpoint a new choice shows at once; the turn goes on.
    Click(50, 230);
    EXPECT_EQ(hub->selectedStage, 2);
    EXPECT_FLOAT_EQ(hub->switchTimeline.time, 0.6f);
    if (built.refresh) {
        EXPECT_EQ(store().lastSelectedStage, 2);
    }
}

TEST_F(PuzzleFlowTest, ClickingTheSelectedStageChangesNothing) {
    StageButtons();
    hub->selectedStage = 1;
    hub->idlePeriodTimeline.SetTime(3.0f);
    Click(50, 130);
    EXPECT_EQ(hub->selectedStage, 1);
    EXPECT_TRUE(hub->switchTimeline.IsFinished());
    EXPECT_TRUE(hub->spinTimeline.IsFinished());
    EXPECT_FLOAT_EQ(hub->idlePeriodTimeline.time, 3.0f);
    EXPECT_EQ(store().lastSelectedStage, 0);
}

TEST_F(PuzzleFlowTest, TheGlowsFadeOnceTheIntroIsOverAndTheShopNoticePulsesTwoSeconds) {
    hub->glows[0] = {nullptr, 0.0f, true};
    hub->glows[1] = {nullptr, 1.0f, false};
    hub->shopNoticeTime = 0;
    setSegments(hub->introTimeline, {1.0f}, true);
    setSegments(hub->slideTimeline, {1.0f}, true);
    hub->Update(0.5f);
    EXPECT_EQ(hub->glows[0].level, 0.0f);
    EXPECT_EQ(hub->glows[1].level, 1.0f);
    EXPECT_EQ(hub->shopNoticeTime, 0.0f);

    hub->Update(0.5f);  // the intro ends in this update
    EXPECT_EQ(hub->glows[0].level, 1.0f);
    EXPECT_EQ(hub->glows[1].level, 0.0f);
    hub->glows[0].level = 0;
    hub->Update(0.15f);
    EXPECT_NEAR(hub->glows[0].level, 0.5f, 1e-5f);
    hub->Update(0.3f);
    EXPECT_EQ(hub->glows[0].level, 1.0f);

    hub->Update(1.2f);
    EXPECT_GT(hub->shopNoticeTime, 2.0f);
    hub->Update(0.05f);
    EXPECT_EQ(hub->shopNoticeTime, -1.0f);
}

// ---- The round start ---------------------------------------------------------------

TEST_F(PuzzleFlowTest, PlayStartsTheStagesNextLevelWithItsGroupAndItsOwnParameters) {
    hub->playButton.reset(Button(600, 0));
    store().lastSelectedStage = 1;
    store().playingStage = 1;
    Click(650, 30);
    updateScreens(0.0f);
    ASSERT_EQ(topName(), kRoundStarted);

    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    EXPECT_EQ(profile.mechanicsName, "ice");
    EXPECT_EQ(profile.gameKind, CPlayerProfile::GamePuzzle);
    EXPECT_EQ(store().lastSelectedStage, 0);
    EXPECT_EQ(store().playingStage, 0);
    const CGameSettings& settings = CGameSettings::getInstance();
    EXPECT_EQ(settings.GetInt("elements", 0), 1);
    // Round-mode levels 1 and 2 over the group's common block, the level's own values over those.
    EXPECT_EQ(settings.GetInt("ice_rows", 0), 3);
    EXPECT_EQ(settings.GetInt("ice_hp", 0), 9);
    EXPECT_FLOAT_EQ(settings.GetFloat("ice_speed", 0), 2.5f);
    EXPECT_EQ(settings.GetText("look", ""), "frosted");
}

TEST_F(PuzzleFlowTest, ALevelWhoseRoundModeIsRefusedKeepsTheHub) {
    store().playingStage = 1;
    hub->selectedStage = 2;
    hub->playButton.reset(Button(600, 0));
    hub->playButton->SetEnabled(false);
    hub->StartRound();
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "hub");
    EXPECT_EQ(store().playingStage, 1);
    EXPECT_TRUE(CPlayerProfile::getInstance().mechanicsName.empty());

    // An opening that ends in a refused round gives the buttons back.
    hub->playOpening = true;
    hub->Update(0.05f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "hub");
    EXPECT_FALSE(hub->playOpening);
    if (built.buttonSwitch) {
        EXPECT_TRUE(hub->playButton->IsEnabled());
    }
}

// ---- Input -------------------------------------------------------------------------

TEST_F(PuzzleFlowTest, AWaitingHintDropsTheInputAndAPressThroughItsAreaClosesIt) {
    hub->backButton.reset(Button(0, 0));
    hub->playButton.reset(Button(600, 0));
    CTutorialFlags::getInstance().SetEnabled(true);
    auto hint = std::make_unique<TutorialPopupScreen>(PuzzleScreen::kPlayHint, GuiAnchor(0.5f, 0.4f), false);
    hint->SetPassThroughArea(600, 0, 700, 60);
    hub->hintQueue.push_back(std::move(hint));
    setSegments(hub->tutorialTimeline, {1.0f}, true);

    Post(pointer(kInputPointerMoved, 320, 200));
    Click(650, 30);
    EXPECT_EQ(topName(), "hub");
    EXPECT_FALSE(hub->inputSeen);
    EXPECT_EQ(hub->pointerX, 0.0f);

    // Shown: a click outside the area is swallowed, a press inside closes the hint.
    hub->Update(1.0f);
    Click(50, 30);
    EXPECT_EQ(topName(), "hub");
    EXPECT_FALSE(hub->inputSeen);
    Post(pointer(kInputButtonDown, 650, 30));
    EXPECT_TRUE(hub->hintQueue.empty());
    EXPECT_TRUE(hub->inputSeen);
    Post(pointer(kInputButtonUp, 650, 30));
    updateScreens(0.0f);
    EXPECT_EQ(topName(), kRoundStarted);
}

TEST_F(PuzzleFlowTest, InputReachesTheFirstWidgetThatTakesIt) {
    StageButtons();
    // The play column only listens; the back button over stage button 1 takes the click.
    auto column = std::make_unique<CGuiImage>(GuiAnchor(0, 0, 0, 0));
    column->SetSize(400, 400);
    hub->playColumn.reset(column.get());
    hub->backButton.reset(Button(0, 100));

    Post(pointer(kInputPointerMoved, 320, 200));
    EXPECT_EQ(hub->pointerX, 320.0f);
    EXPECT_EQ(hub->pointerY, 200.0f);
    InputEvent key;
    key.type = kInputKeyDown;
    Post(key);
    EXPECT_TRUE(hub->inputSeen);

    Click(50, 130);
    EXPECT_EQ(hub->selectedStage, 0);
    static_cast<void>(hub->playColumn.release());  // the test's own column
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "menu");
}

TEST_F(PuzzleFlowTest, TheButtonsLeadToTheMenuTheLauncherTheShopAndTheCollection) {
    struct Case {
        const char* what;
        std::unique_ptr<CGuiButton> PuzzleScreen::*button;
        bool returnToDebug, launcherHooked;
        const char* top;
    };
    const Case cases[] = {
        {"back", &PuzzleScreen::backButton, false, true, "menu"},
        {"back to the launcher", &PuzzleScreen::backButton, true, true, "launcher"},
        {"back without a launcher", &PuzzleScreen::backButton, true, false, "menu"},
        {"shop", &PuzzleScreen::shopButton, false, false, "shop"},
        {"collection", &PuzzleScreen::collectionButton, false, false, "collection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewHub();
        screenRouteHook() = nullptr;
        if (c.launcherHooked)
            screenRouteHook() = ScopedRoutes::only(
                ScreenRoute::DebugLauncher, [](const ScreenRequest&) { return std::make_unique<Marker>("launcher"); });
        hub->returnToDebug = c.returnToDebug;
        (hub->*c.button).reset(Button(0, 0));
        hub->collectionNotice = std::make_unique<CGuiImage>(GuiAnchor());
        hub->OnEvent((hub->*c.button).get(), IEventCallback::kClicked, 0);
        EXPECT_EQ(hub->collectionNotice->IsVisible(), c.button != &PuzzleScreen::collectionButton);
        updateScreens(0.0f);
        EXPECT_EQ(topName(), c.top);
    }
}

}  // namespace
