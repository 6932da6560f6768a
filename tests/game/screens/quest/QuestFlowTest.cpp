// The quest map from frame to frame and on input, headless on the screen
// manager: a map that loads nothing is switched to and given its state
// directly (the store, the screen's copies, markers at chosen window points,
// plain buttons). Covered: the reveal's phases and what their end starts
// (the amulet's completion, the achievement, the quest-complete popup), the
// discovery of a medallion on the reveal's first update, the marks' kinds,
// the prize and the new quest, the round start of a step and its settings,
// and which clicks reach the steps and the buttons.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/round/QuestCompletePopupScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundStartSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using roundstart::pointer;
using screentest::Marker;

constexpr float kFrame = 0.05f;
constexpr int kAlpha = 0, kBravo = 1, kCharlie = 2, kDelta = 3;

const char* const kCommon = R"(<document>
  <group name="game_elements"><common><int elements="1"/><float timer_medal_gold="10"/></common></group>
</document>)";
// A quest step must not read it.
const char* const kRoundModes = R"(<document>
  <group name="ice"><common><int ice_hp="5"/></common></group>
</document>)";

// The map without its art: Load and Unload are left out, so the test sets
// what Load would have read. The buttons are the test's.
struct HeadlessMap : QuestScreen {
    void Load() override {}
    void Unload() override {}
    ~HeadlessMap() override {
        // The reveal scenes are a test's own, only lent to the map.
        static_cast<void>(checkInScene.release());
        static_cast<void>(crossInScene.release());
    }
};

std::string topName() {
    BaseScreen* top = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(top)) return marker->name;
    if (std::string round = roundstart::loadingRoundName(top); !round.empty()) return round;
    if (dynamic_cast<QuestScreen*>(top)) return "map";
    if (dynamic_cast<QuestCompletePopupScreen*>(top)) return "quest complete";
    if (dynamic_cast<ConfirmationScreen*>(top)) return "question";
    if (roundstart::menuOnTop()) return "menu";
    return top ? "other" : "none";
}

QuestStep step(int path, int number, int status, const char* roundMode = "ice") {
    QuestStep s;
    s.path = path;
    s.number = static_cast<int16_t>(number);
    s.status = status;
    s.roundMode = roundMode;
    return s;
}

class QuestFlowTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        static_cast<void>(CPlayerProfile::getInstance());

        CQuestStore& quest = store();
        savedSteps = quest.GetSteps();
        quest.GetSteps() = {step(kAlpha, 1, 1), step(kAlpha, 2, QuestStep::kOpened), step(kBravo, 1, -1),
                            step(kCharlie, 1, QuestStep::kOpened), step(kDelta, 1, QuestStep::kOpened)};
        quest.goodMedallionPos = kAlpha;
        quest.evilMedallionPos = kBravo;
        quest.winPrizeCoins = 500;
        quest.winPrizeExperience = 1200;

        map = new HeadlessMap();
        map->goodMedallionTemple = kAlpha;
        map->evilMedallionTemple = kBravo;
        switchScreen(map, true, false, false, 1.0f);
        updateScreens(0.0f);
        ASSERT_EQ(topName(), "map");
    }
    void TearDown() override {
        resetScreenManager();
        CQuestStore& quest = store();
        quest.GetSteps() = savedSteps;
        quest.Reset();
        quest.currentPath = 0;
        quest.currentStep = 0;
        CPlayerProfile& player = profile();
        player.light_rings = player.experience = 0;
        player.achievements[29].Reset();
    }

    static CQuestStore& store() { return CQuestStore::getInstance(); }
    static CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }

    static void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) updateScreens(kFrame);
    }
    // Frames until `done` answers true (at most `limit` seconds); the time they took.
    static float RunUntil(const std::function<bool()>& done, float limit = 10.0f) {
        float t = 0;
        while (!done() && t < limit) {
            updateScreens(kFrame);
            t += kFrame;
        }
        EXPECT_TRUE(done()) << "still waiting after " << limit << " s";
        return t;
    }

    // A reveal of `temple` starting now, as Load starts one.
    void StartReveal(int temple) {
        map->revealTemple = temple;
        map->revealRunning = true;
        const bool medallion = temple == map->goodMedallionTemple || temple == map->evilMedallionTemple;
        map->marks.push_back({medallion ? QuestMapMark::kCheckAppearing : QuestMapMark::kCrossAppearing, 0, 1, 1});
    }

    // A plain button heard by the map.
    CGuiButton* Button(float x, float y) { return roundstart::plainButton(x, y, map); }

    // Markers of the store's first steps at chosen window points.
    void PlaceMarker(int quest, int number, int status, int x, int y) {
        QuestStepMarker marker;
        marker.quest = quest;
        marker.stepNumber = static_cast<int16_t>(number);
        marker.status = status;
        marker.screenX = x;
        marker.screenY = y;
        map->markers.push_back(marker);
    }

    // Each placed marker answers the hit test at its own screen point.
    testing::AssertionResult MarkersFound() {
        for (QuestStepMarker& marker : map->markers)
            if (map->HitTestStepMarker(static_cast<float>(marker.screenX), static_cast<float>(marker.screenY)) !=
                &marker)
                return testing::AssertionFailure()
                       << "the hit test at " << marker.screenX << "," << marker.screenY << " misses the marker of step "
                       << marker.stepNumber << " of quest " << marker.quest;
        return testing::AssertionSuccess();
    }

    // The manager copies a posted event.
    static void Post(int type, float x, float y) {
        const InputEvent event = pointer(type, x, y);
        postInputEvent(&event);
    }
    static void Click(float x, float y) {
        Post(kInputButtonDown, x, y);
        updateScreens(0.0f);
        Post(kInputButtonUp, x, y);
        updateScreens(0.0f);
        updateScreens(0.0f);
    }

    // A round starts behind a loading screen that stands for both.
    roundstart::ScopedRoundStart roundStart{kCommon, kRoundModes};
    HeadlessMap* map = nullptr;
    std::vector<QuestStep> savedSteps;
};

// ---- The reveal ----------------------------------------------------------------

TEST_F(QuestFlowTest, TheSecondMedallionRisesFliesAndCompletesTheAmuletOnce) {
    map->evilDiscovered = store().evilMedallionDiscovered = true;
    StartReveal(kAlpha);
    updateScreens(kFrame);
    EXPECT_TRUE(map->goodDiscovered);
    EXPECT_TRUE(store().goodMedallionDiscovered);

    // The medallion rises for 1 / 0.7 s, then flies for 2 s.
    const float spawn = kFrame + RunUntil([&] { return map->flightPhase; });
    EXPECT_NEAR(spawn, 1.0f / 0.7f, 2 * kFrame);
    EXPECT_EQ(map->spawnClock, 0.0f);
    EXPECT_FLOAT_EQ(map->collapseClock, 1.0f);
    const float flight = RunUntil([&] { return !map->revealRunning; });
    EXPECT_NEAR(flight, 2.0f, 2 * kFrame);
    EXPECT_FALSE(map->flightPhase);
    EXPECT_EQ(map->revealTemple, QuestScreen::kNoTemple);
    EXPECT_FLOAT_EQ(map->flightClock, 1.0f);

    // Both are in: the amulet completes over 2 s and hands over to the popup.
    EXPECT_TRUE(map->amuletCompleting);
    EXPECT_EQ(profile().achievements[29].count, 1);
    const float completion = RunUntil([&] { return topName() == "quest complete"; });
    EXPECT_NEAR(completion, 2.0f, 3 * kFrame);
    EXPECT_FALSE(map->amuletCompleting);
    EXPECT_TRUE(map->amuletCompletionShown);
    EXPECT_TRUE(map->fullSoundPlayed);
    EXPECT_TRUE(store().completedMedallionAnimationShowed);
    EXPECT_EQ(profile().achievements[29].count, 1);
    Run(1.0f);
    EXPECT_EQ(profile().achievements[29].count, 1);
}

TEST_F(QuestFlowTest, ARevealEndsWithoutCompletionUnlessBothAreInForTheFirstTime) {
    struct Case {
        const char* what;
        int temple;
        bool evilBefore, shownBefore;
    };
    for (const Case& c : {Case{"the first medallion", kAlpha, false, false},
                          Case{"a temple without a medallion", kCharlie, true, false},
                          Case{"the amulet shown before", kAlpha, true, true}}) {
        SCOPED_TRACE(c.what);
        map->goodDiscovered = false;
        map->evilDiscovered = c.evilBefore;
        map->amuletCompletionShown = c.shownBefore;
        map->spawnClock = map->flightClock = 0;
        map->marks.clear();
        StartReveal(c.temple);
        RunUntil([&] { return !map->revealRunning; });
        EXPECT_EQ(map->revealTemple, QuestScreen::kNoTemple);
        EXPECT_FALSE(map->amuletCompleting);
        EXPECT_EQ(profile().achievements[29].count, 0);
    }
}

TEST_F(QuestFlowTest, TheUpdateThatPushesThePopupAdvancesNothingAfterIt) {
    map->goodDiscovered = map->evilDiscovered = true;
    map->amuletCompleting = true;
    map->amuletClock = 0.99f;
    map->notifierTimer = 0.5f;
    map->introTimeline.AddSegment(0.5f);
    map->introTimeline.Finish();
    map->Update(0.05f);
    EXPECT_EQ(map->amuletClock, 1.0f);
    EXPECT_FLOAT_EQ(map->sceneClock, 0.05f);
    EXPECT_EQ(map->notifierTimer, 0.5f);
    EXPECT_EQ(map->prizeDelayClock, 0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "quest complete");

    // The amulet waits for the intro's white fade.
    map->amuletCompleting = true;
    map->amuletClock = 0;
    map->introTimeline.Reset();
    map->Update(0.05f);
    EXPECT_EQ(map->amuletClock, 0.0f);
    EXPECT_FLOAT_EQ(map->notifierTimer, 0.55f);
}

TEST_F(QuestFlowTest, AMedallionIsDiscoveredOnTheFirstUpdateOfItsTemplesReveal) {
    struct Case {
        int temple;
        bool good, evil;
    };
    for (const Case& c : {Case{kAlpha, true, false}, Case{kBravo, false, true}, Case{kCharlie, false, false}}) {
        SCOPED_TRACE(c.temple);
        map->goodDiscovered = map->evilDiscovered = false;
        store().goodMedallionDiscovered = store().evilMedallionDiscovered = false;
        map->spawnClock = 0;
        StartReveal(c.temple);
        map->Update(0.1f);
        EXPECT_EQ(map->goodDiscovered, c.good);
        EXPECT_EQ(map->evilDiscovered, c.evil);
        EXPECT_EQ(store().goodMedallionDiscovered, c.good);
        EXPECT_EQ(store().evilMedallionDiscovered, c.evil);
        EXPECT_FLOAT_EQ(map->spawnClock, 0.07f);
        // Once: a later update of the same reveal discovers nothing again.
        store().goodMedallionDiscovered = store().evilMedallionDiscovered = false;
        map->Update(0.1f);
        EXPECT_FALSE(store().goodMedallionDiscovered);
        EXPECT_FALSE(store().evilMedallionDiscovered);
    }
}

TEST_F(QuestFlowTest, AppearingMarksWaitForTheRevealThenSettleAndTheCrossSoundsOnce) {
    // The check appears over 1 s, the cross over 2 s.
    const vtatest::ModelPtr checkModel = vtatest::modelOf("length 1\nobject c\n");
    const vtatest::ModelPtr crossModel = vtatest::modelOf("length 2\nobject c\n");
    ASSERT_TRUE(checkModel && crossModel);
    ASSERT_FLOAT_EQ(crossModel->getDuration(), 2.0f);
    kiln::VTAScene checkIn(checkModel.get(), 0), crossIn(crossModel.get(), 0);
    map->checkInScene.reset(&checkIn);
    map->crossInScene.reset(&crossIn);
    map->revealTemple = kDelta;
    map->revealRunning = true;
    map->marks = {{QuestMapMark::kCheckAppearing, 0, 1, 1},
                  {QuestMapMark::kCrossAppearing, 0, 1, 1},
                  {QuestMapMark::kCheckShown, 0, 1, 1},
                  {QuestMapMark::kCrossShown, 0, 1, 1}};

    map->Update(0.5f);
    EXPECT_EQ(map->marks[0].time, 0.0f);
    EXPECT_EQ(map->marks[1].time, 0.0f);
    EXPECT_EQ(map->marks[2].time, 0.5f);
    EXPECT_EQ(map->marks[3].time, 0.5f);

    map->revealRunning = map->flightPhase = false;
    map->Update(0.9f);
    EXPECT_EQ(map->marks[0].kind, QuestMapMark::kCheckAppearing);
    EXPECT_FALSE(map->failedSoundPlayed);
    map->Update(0.2f);  // 1.1 s
    EXPECT_EQ(map->marks[0].kind, QuestMapMark::kCheckShown);
    EXPECT_EQ(map->marks[0].time, 0.0f);
    EXPECT_EQ(map->marks[1].kind, QuestMapMark::kCrossAppearing);
    EXPECT_TRUE(map->failedSoundPlayed);
    map->Update(1.0f);  // 2.1 s
    EXPECT_EQ(map->marks[1].kind, QuestMapMark::kCrossShown);
    EXPECT_EQ(map->marks[1].time, 0.0f);
    EXPECT_EQ(map->marks[2].kind, QuestMapMark::kCheckShown);
    EXPECT_EQ(map->marks[3].kind, QuestMapMark::kCrossShown);
}

// ---- The prize and the new quest ---------------------------------------------

TEST_F(QuestFlowTest, ThePrizeIsPaidOnceASecondAfterTheMapIsOnTopWithBothMedallions) {
    profile().light_rings = 10;
    profile().experience = 20;
    map->goodDiscovered = true;
    Run(2.0f);
    EXPECT_FALSE(map->prizePaid);

    // The quest-complete popup covers the map: the delay waits.
    map->evilDiscovered = true;
    pushScreen(new Marker("popup"), true, false, false, 1.0f);
    Run(2.0f);
    EXPECT_EQ(map->prizeDelayClock, 0.0f);
    popScreen(false, false);
    Run(0.9f);
    EXPECT_FALSE(map->prizePaid);
    Run(0.2f);
    EXPECT_TRUE(map->prizePaid);
    EXPECT_TRUE(store().restartConfirmationShown);
    EXPECT_EQ(profile().light_rings, 510u);
    EXPECT_EQ(profile().experience, 1220u);
    EXPECT_EQ(topName(), "question");

    // No: the finished quest stays, paid once.
    popScreen(false, false);
    Run(2.0f);
    EXPECT_EQ(topName(), "map");
    EXPECT_EQ(profile().light_rings, 510u);
}

TEST_F(QuestFlowTest, YesToTheNewQuestResetsTheStoreAndTheMap) {
    CQuestStore& quest = store();
    quest.goodMedallionDiscovered = quest.evilMedallionDiscovered = true;
    quest.completedPaths = 0b11;
    quest.finishAnimationsPlayed = 0b11;
    map->goodDiscovered = map->evilDiscovered = true;
    map->completedSet = 0b11;
    map->prizePaid = true;
    map->amuletCompletionShown = true;
    map->marks = {{QuestMapMark::kCheckShown, 3, 1, 1}};
    map->GrantPrizeAndOfferRestart();
    updateScreens(0.0f);
    auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
    ASSERT_NE(question, nullptr);

    question->result = true;
    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "map");
    EXPECT_FALSE(quest.goodMedallionDiscovered || quest.evilMedallionDiscovered || quest.restartConfirmationShown);
    EXPECT_EQ(quest.completedPaths, 0u);
    EXPECT_EQ(quest.GetStepStatus(kAlpha, 1), QuestStep::kOpened);
    EXPECT_EQ(quest.GetStepStatus(kAlpha, 2), QuestStep::kClosed);
    EXPECT_FALSE(map->goodDiscovered || map->evilDiscovered || map->amuletCompletionShown);
    EXPECT_EQ(map->completedSet, 0u);
    EXPECT_EQ(map->goodMedallionTemple, quest.goodMedallionPos);
    EXPECT_EQ(map->evilMedallionTemple, quest.evilMedallionPos);
    EXPECT_TRUE(map->marks.empty());
    // The intro plays again; the restart button stays until the map is left.
    EXPECT_EQ(map->introTimeline.GetSegmentCount(), 1);
    EXPECT_FLOAT_EQ(map->introTimeline.GetTotal(), 0.5f);
    EXPECT_FALSE(map->introTimeline.IsFinished());
    EXPECT_TRUE(map->prizePaid);
}

TEST_F(QuestFlowTest, NoToTheNewQuestKeepsEverything) {
    map->goodDiscovered = store().goodMedallionDiscovered = true;
    map->OnScreenResult(nullptr, 0, 0);
    EXPECT_TRUE(map->goodDiscovered);
    EXPECT_TRUE(store().goodMedallionDiscovered);
    EXPECT_EQ(store().GetStepStatus(kAlpha, 1), 1);
}

// ---- The round of a step -----------------------------------------------------

TEST_F(QuestFlowTest, AStepsRoundTakesTheCommonGroupItsTimersAndItsParameters) {
    struct Case {
        const char* what;
        SettingMap params;
        float gold;
        int mode;
        size_t keys;  // with "elements" of the common group
    };
    const Case cases[] = {
        {"the step's timers over the common group's", {{"look", SettingValue::fromText("frosted")}}, 75.5f, 2, 4},
        {"parameters of the same names override them",
         {{"timer_medal_gold", SettingValue::fromFloat(30)}, {"timer_mode", SettingValue::fromInt(1)}},
         30,
         1,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestStep s = step(kCharlie, 1, 0);
        s.timerMedalGold = 75.5f;
        s.timerMode = 2;
        s.params = c.params;
        ASSERT_TRUE(map->StartQuestRound(s));
        EXPECT_EQ(profile().mechanicsName, "ice");
        EXPECT_EQ(profile().gameKind, CPlayerProfile::GameQuest);
        const CGameSettings& settings = CGameSettings::getInstance();
        EXPECT_EQ(settings.GetInt("elements", 0), 1);
        EXPECT_EQ(settings.GetInt("ice_hp", -1), -1);
        EXPECT_FLOAT_EQ(settings.GetFloat("timer_medal_gold", 0), c.gold);
        EXPECT_EQ(settings.GetInt("timer_mode", -1), c.mode);
        for (const auto& [key, value] : c.params) EXPECT_EQ(settings.GetValues().at(key), value) << key;
        EXPECT_EQ(settings.GetValues().size(), c.keys);
    }
    // A mechanics no round mode has: refused, nothing changed.
    EXPECT_FALSE(map->StartQuestRound(step(kCharlie, 1, 0, "no_such_mode")));
    EXPECT_EQ(profile().mechanicsName, "ice");
}

// ---- Input ---------------------------------------------------------------------

TEST_F(QuestFlowTest, AStepStartsOnTheReleaseOverItsOpenMarker) {
    PlaceMarker(kAlpha, 1, 1, 200, 300);
    PlaceMarker(kAlpha, 2, QuestStep::kOpened, 400, 300);
    ASSERT_TRUE(MarkersFound());

    Post(kInputButtonDown, 400, 300);
    updateScreens(0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "map");
    Post(kInputButtonUp, 400, 300);
    updateScreens(0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), roundstart::roundBehindLoading(3));
    EXPECT_EQ(store().currentPath, kAlpha);
    EXPECT_EQ(store().currentStep, 2);
    EXPECT_EQ(profile().gameKind, CPlayerProfile::GameQuest);
}

TEST_F(QuestFlowTest, AClosedMarkerSwallowsTheClickEvenOverAButton) {
    map->backButton.reset(Button(0, 0));
    PlaceMarker(kBravo, 1, QuestStep::kClosed, 50, 40);
    ASSERT_TRUE(MarkersFound());
    Click(50, 40);
    EXPECT_EQ(topName(), "map");
    EXPECT_EQ(store().currentStep, 0);
}

TEST_F(QuestFlowTest, DuringARevealOrTheAmuletOnlyTheButtonsAnswer) {
    map->backButton.reset(Button(0, 0));
    PlaceMarker(kAlpha, 2, QuestStep::kOpened, 400, 300);
    for (bool QuestScreen::*running :
         {&QuestScreen::revealRunning, &QuestScreen::flightPhase, &QuestScreen::amuletCompleting}) {
        map->revealRunning = map->flightPhase = map->amuletCompleting = false;
        map->*running = true;
        map->HandleEvent(pointer(kInputButtonUp, 400, 300));
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "map");
    }
    Click(50, 30);
    EXPECT_EQ(topName(), "menu");
}

TEST_F(QuestFlowTest, TheRestartButtonAnswersOnlyOnceThePrizeIsPaid) {
    map->restartButton.reset(Button(600, 0));
    Click(650, 30);
    EXPECT_EQ(topName(), "map");
    map->prizePaid = true;
    Click(650, 30);
    EXPECT_EQ(topName(), "question");
}

TEST_F(QuestFlowTest, AWaitingHintDropsTheInputAndAFinishedOneGivesWayAtOnce) {
    map->backButton.reset(Button(0, 0));
    CTutorialFlags::getInstance().SetEnabled(true);
    map->hintQueue.push_back(
        std::make_unique<TutorialPopupScreen>(QuestScreen::kAmuletHint, GuiAnchor(0.65f, 0.25f), false));
    map->hintDelay.AddSegment(1.0f);
    Click(50, 30);
    EXPECT_EQ(topName(), "map");

    // Tutorials turned off: the hint is finished, and the next one need not wait.
    CTutorialFlags::getInstance().SetEnabled(false);
    map->hintQueue.push_back(
        std::make_unique<TutorialPopupScreen>(QuestScreen::kFirstStepHint, GuiAnchor(0.3f, 0.25f), false));
    map->Update(0.01f);
    ASSERT_EQ(map->hintQueue.size(), 1u);
    EXPECT_TRUE(map->hintDelay.IsFinished());
    map->Update(0.01f);
    EXPECT_TRUE(map->hintQueue.empty());
    Click(50, 30);
    EXPECT_EQ(topName(), "menu");
}

}  // namespace
