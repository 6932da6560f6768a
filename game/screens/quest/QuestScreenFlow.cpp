/*
 * Runs the quest map over time and answers its input. Update advances the clocks and a chain of
 * stages: a reveal raises the medallion and flies it to the slot, the second medallion starts the
 * amulet's completion, that opens the quest-complete popup, and the prize and the offer of a new
 * quest follow. The stages are flags and clocks on QuestScreen, and the lasting results are also
 * written to the quest store and the player profile. HandleEvent starts rounds from the step
 * markers and holds such clicks back while a stage runs.
 */
#include "game/screens/quest/QuestScreen.h"

#include <algorithm>
#include <cstdint>

#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/Services.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/QuestCompletePopupScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

// Handed to the confirmation screen as its request number; it is the one question this map asks,
// so OnScreenResult does not look at the number.
constexpr int kNewQuestRequest = 0;
// Completing the amulet.
constexpr int kAmuletAchievement = 29;

// Speeds are in clock units per second and a stage ends once its clock passes 1, so the rise takes
// about 1.4 seconds and the flight and the completion about two seconds each.
constexpr float kSpawnSpeed = 0.7f;
constexpr float kFlightSpeed = 0.5f;
constexpr float kAmuletSpeed = 0.5f;
// A point on amuletClock, not seconds: at 0.5 a second it is reached after a tenth of a second.
constexpr float kFullSoundAt = 0.05f;
constexpr float kNotifierSeconds = 2.0f;
constexpr float kPrizeDelay = 1.0f;
constexpr float kIntroSeconds = 0.5f;

// A sound still running is left to finish instead of being started again; a name the bank lacks is
// skipped.
void playUnlessPlaying(const kiln::SoundBank& bank, const char* name) {
    if (kiln::Sound* sound = bank.get(name); sound && !sound->isPlaying()) sound->play();
}

// The length of a scene's animation; 0 without the scene.
float sceneDuration(const kiln::VTAScene* scene) {
    return scene && scene->getModel() ? scene->getModel()->getDuration() : 0.0f;
}

bool isMedallionTemple(const QuestScreen& map, int temple) {
    // The first test keeps an unset temple from matching a medallion position that is itself
    // unset.
    return temple != QuestScreen::kNoTemple && (temple == map.goodMedallionTemple || temple == map.evilMedallionTemple);
}

bool bothDiscovered(const QuestScreen& map) {
    return map.goodDiscovered && map.evilDiscovered;
}

// Clicks on the map wait while a medallion rises, flies or completes the amulet.
bool mapSequenceRuns(const QuestScreen& map) {
    return map.revealRunning || map.flightPhase || map.amuletCompleting;
}

// The step's round mode, the quest kind, no round-mode group: the step's
// timer values, then its own parameters (a parameter of the same name wins).
LevelStart questStepStart(const QuestStep& step) {
    LevelStart level;
    level.mechanics = step.roundMode;
    level.gameKind = CPlayerProfile::GameQuest;
    level.loadsRoundModeGroup = false;
    // Has to precede the two emplace calls: emplace keeps an existing entry, which is how the
    // step's own value wins.
    level.params = step.params;
    level.params.emplace("timer_medal_gold", SettingValue::fromFloat(step.timerMedalGold));
    level.params.emplace("timer_mode", SettingValue::fromInt(step.timerMode));
    return level;
}

void askForNewQuest(QuestScreen& map) {
    // The map is passed along to receive the answer, which arrives in OnScreenResult.
    auto question = std::make_unique<ConfirmationScreen>(&map, kNewQuestRequest);
    question->SetText(localeText("new_quest_confirmation"));
    pushScreen(std::move(question), false, false, 1.0f);
}

// The medallion rises (spawn phase), then flies into the amulet slot (flight
// phase); the end of the flight may start the amulet's completion.
void updateReveal(QuestScreen& map, float dt) {
    // revealRunning stays set through the flight as well. The clocks also run for a temple without
    // a medallion; DiscoverRevealedMedallion then returns at once.
    if (map.revealRunning) {
        map.DiscoverRevealedMedallion();
        if (map.spawnClock > 1) {
            // The flight begins in this same update, since the test below already sees the flag.
            map.flightPhase = true;
            map.spawnClock = 0;
        } else {
            map.spawnClock += kSpawnSpeed * dt;
        }
        // Stopping at 1 holds the ruin in its final pose.
        map.collapseClock = std::min(map.collapseClock + dt, 1.0f);
    }
    if (!map.flightPhase) return;
    // The closing steps wait for the update after the one in which the clock passes 1.
    if (map.flightClock <= 1) {
        map.flightClock += kFlightSpeed * dt;
        return;
    }
    map.flightClock = 1;
    map.revealTemple = QuestScreen::kNoTemple;
    // amuletCompletionShown keeps a later reveal from completing the amulet, and counting the
    // achievement, a second time.
    if (!map.amuletCompletionShown && bothDiscovered(map)) {
        map.amuletCompleting = true;
        CPlayerProfile::getInstance().achievements[kAmuletAchievement].Add(1);
    }
    map.revealRunning = false;
    map.flightPhase = false;
}

// Appearing marks wait for the reveal to end; a check settles when its
// animation ends, a cross sounds the failure halfway through its own.
void updateMarks(QuestScreen& map, float dt) {
    // The amulet's completion is left out on purpose of this test, unlike in mapSequenceRuns:
    // marks go on appearing while it plays.
    const bool sequenceRuns = map.revealRunning || map.flightPhase;
    // A missing scene has length 0, so its mark settles as soon as any time has passed.
    const float checkDuration = sceneDuration(map.checkInScene.get());
    const float crossDuration = sceneDuration(map.crossInScene.get());
    for (QuestMapMark& mark : map.marks) {
        const bool appearing = mark.kind == QuestMapMark::kCheckAppearing || mark.kind == QuestMapMark::kCrossAppearing;
        // Settled marks keep their idle animation running during a reveal; just the appearing ones
        // are held.
        if (!appearing || !sequenceRuns) mark.time += dt;
        if (mark.kind == QuestMapMark::kCheckAppearing && mark.time > checkDuration) {
            mark.kind = QuestMapMark::kCheckShown;
            mark.time = 0;
        } else if (mark.kind == QuestMapMark::kCrossAppearing) {
            // The flag is shared by all marks, so several crosses appearing together sound once.
            // With an animation of 1 second the sound starts just after 0.5.
            if (mark.time > crossDuration / 2 && !map.failedSoundPlayed) {
                map.failedSoundPlayed = true;
                playUnlessPlaying(map.sounds, "sfx_quest_failed");
            }
            if (mark.time > crossDuration) {
                mark.kind = QuestMapMark::kCrossShown;
                mark.time = 0;
            }
        }
    }
}

// Answers true once the completed amulet hands over to the quest-complete
// popup; the rest of that frame's update is skipped.
bool updateAmuletCompletion(QuestScreen& map, float dt) {
    if (!map.amuletCompleting) return false;
    // The completion waits for the intro, so it does not play unseen behind the fade.
    if (map.introTimeline.IsFinished()) map.amuletClock += kAmuletSpeed * dt;
    if (map.amuletClock > kFullSoundAt && !map.fullSoundPlayed) {
        map.fullSoundPlayed = true;
        playUnlessPlaying(map.sounds, "sfx_quest_full");
    }
    if (map.amuletClock <= 1) return false;
    map.amuletClock = 1;
    map.amuletCompleting = false;
    map.amuletCompletionShown = true;
    CQuestStore::getInstance().completedMedallionAnimationShowed = true;
    pushScreen(std::make_unique<QuestCompletePopupScreen>(), false, false, 1.0f);
    return true;
}

void updateNotifier(QuestScreen& map, float dt) {
    // A negative timer means the glow is over, and drawShopNotifier reads it the same way.
    if (map.notifierTimer < 0) return;
    map.notifierTimer += dt;
    if (map.notifierTimer > kNotifierSeconds) map.notifierTimer = -1;
}

// One second after both medallions are in (and the popup has gone) the
// prize is paid, once.
void updatePrize(QuestScreen& map, float dt) {
    // Being active and having no reveal left are both required, so the delay does not count while
    // another screen is in front.
    if (!map.active || map.revealTemple != QuestScreen::kNoTemple || !bothDiscovered(map)) return;
    if (!map.amuletCompleting) map.prizeDelayClock += dt;
    if (!map.prizePaid && map.prizeDelayClock > kPrizeDelay) map.GrantPrizeAndOfferRestart();
}

// Plays the step of an open marker: the round is prepared from the store's
// step and switched to.
void startStep(QuestScreen& map, const QuestStepMarker& marker) {
    CQuestStore& store = CQuestStore::getInstance();
    const QuestStep* step = store.FindStep(marker.quest, marker.stepNumber);
    if (!step) return;
    // The store has to name the step being played before the round is prepared.
    store.currentPath = marker.quest;
    store.currentStep = marker.stepNumber;
    // Not a story level: entering needs nothing of the level record.
    if (map.StartQuestRound(*step)) enterLevel(LevelStart{});
}

// The first button that takes the event ends the search, so one click does not reach two buttons.
void offerToButtons(QuestScreen& map, const InputEvent& event) {
    if (map.backButton && map.backButton->HandleEvent(&event)) return;
    if (map.shopButton && map.shopButton->HandleEvent(&event)) return;
    if (map.prizePaid && map.restartButton) static_cast<void>(map.restartButton->HandleEvent(&event));
}

}  // namespace

// The order matters: updateReveal may end the flight and start the completion, and the marks and
// the amulet react to that in the same update. A true answer from updateAmuletCompletion leaves
// the buttons, the intro and the prize for the next frame.
void QuestScreen::Update(float dt) {
    updateHintQueue(hintQueue, hintDelay, dt);
    UpdateMarkerClocks(dt);
    sceneClock += dt;
    slowClock += 0.2f * dt;
    halfClock += 0.5f * dt;
    updateReveal(*this, dt);
    updateMarks(*this, dt);
    if (updateAmuletCompletion(*this, dt)) return;
    updateNotifier(*this, dt);
    if (backButton) backButton->UpdateHover(dt);
    if (shopButton) shopButton->UpdateHover(dt);
    introTimeline.Advance(dt);
    updatePrize(*this, dt);
}

// updateReveal calls this on every update of a reveal; the discovered flag makes the sound and the
// store entry happen once.
void QuestScreen::DiscoverRevealedMedallion() {
    if (!isMedallionTemple(*this, revealTemple)) return;
    CQuestStore& store = CQuestStore::getInstance();
    const bool good = revealTemple == goodMedallionTemple;
    // A reference, so the assignment below sets the screen's own flag for whichever medallion this
    // is.
    bool& discovered = good ? goodDiscovered : evilDiscovered;
    if (discovered) return;
    if (kiln::Sound* sound = sounds.get("sfx_quest_medallion")) sound->play();
    discovered = true;
    (good ? store.goodMedallionDiscovered : store.evilMedallionDiscovered) = true;
    // Has to follow the change of the flag, so that the tooltip matches the new state.
    RefreshAmuletTooltip();
}

void QuestScreen::HandleEvent(const InputEvent& event) {
    if (!hintQueueLetsThrough(hintQueue, hintDelay, event)) return;
    // The result is ignored so that the amulet's tooltip area does not keep the event from the
    // markers and buttons.
    if (amuletArea) static_cast<void>(amuletArea->HandleEvent(&event));
    // A step is chosen on release. A release that hits no marker goes on to the buttons.
    if (event.type == kInputButtonUp && !mapSequenceRuns(*this)) {
        if (const QuestStepMarker* marker = HitTestStepMarker(event.x, event.y)) {
            // A closed step swallows the click.
            if (marker->status != QuestStep::kClosed) startStep(*this, *marker);
            return;
        }
    }
    if (event.type == kInputPointerMoved) UpdateMarkerHover(event.x, event.y);
    offerToButtons(*this, event);
}

// The sender's address tells which button was pressed. Leaving for the main menu replaces the map,
// while the shop is pushed on top of it.
void QuestScreen::OnEvent(CGuiContainer* sender, int, int) {
    if (!sender) return;
    if (sender == backButton.get())
        switchScreen(std::make_unique<MainScreen>(false), true, true, 1.0f);
    else if (sender == shopButton.get())
        pushScreen(std::make_unique<ShopScreen>(), true, true, 1.0f);
    else if (sender == restartButton.get())
        askForNewQuest(*this);
}

void QuestScreen::OnScreenResult(BaseScreen*, int, intptr_t result) {
    if (result != 0) RestartQuest();
}

// Answers whether the round could be prepared; startStep enters the level on true alone.
bool QuestScreen::StartQuestRound(const QuestStep& step) {
    return prepareLevel(questStepStart(step));
}

void QuestScreen::GrantPrizeAndOfferRestart() {
    CQuestStore& store = CQuestStore::getInstance();
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Set before the question is asked: if the player declines, the restart button is now
    // available to ask again.
    prizePaid = true;
    store.restartConfirmationShown = true;
    // Widening through a signed type keeps the sign: a prize of -5 would wrap around in the
    // unsigned sum and lower the balance by 5.
    profile.light_rings += static_cast<uint64_t>(static_cast<int64_t>(store.winPrizeCoins));
    profile.experience += static_cast<uint64_t>(static_cast<int64_t>(store.winPrizeExperience));
    askForNewQuest(*this);
}

// Returns the store and the screen to the start of a quest. The medallion positions are read after
// the store's reset and the markers are synced last, since both take their values from the store.
void QuestScreen::RestartQuest() {
    CQuestStore& store = CQuestStore::getInstance();
    goodDiscovered = false;
    evilDiscovered = false;
    introTimeline.Clear();
    introTimeline.AddSegment(kIntroSeconds);
    store.Reset();
    store.UpdateStepStates();
    completedSet = 0;
    goodMedallionTemple = store.goodMedallionPos;
    evilMedallionTemple = store.evilMedallionPos;
    revealRunning = false;
    flightPhase = false;
    amuletCompletionShown = false;
    marks.clear();
    // True lets the steps the store has just opened play their opening effect.
    SyncStepMarkers(true);
    RefreshAmuletTooltip();
}
