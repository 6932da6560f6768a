#include "game/screens/puzzle/PuzzleScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/puzzle/PuzzleCollectionScreen.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

// The opening and the completion run this much faster once the player has
// pressed something.
constexpr float kHurriedSpeed = 3.0f;
// A stage glow fades in or out in 0.3 s.
constexpr float kGlowFadeSpeed = 3.3333333f;
constexpr float kShopNoticeSeconds = 2.0f;
constexpr float kBirdsSpeed = 0.5f;
constexpr float kBirdsPauseSeconds = 30.0f;
// After a stage click the play button's idle animation plays this much later.
constexpr float kIdleAfterStageClick = 0.2f;
// Pieces change halfway through the disc's turn.
constexpr float kSwitchMidpoint = 0.5f;
// Enough for a dismissed hint to close at once.
constexpr float kHintCloseStep = 10.0f;

float sceneDuration(const kiln::VTAScene* scene) {
    return scene && scene->getModel() ? scene->getModel()->getDuration() : 0.0f;
}

// A bad index gives the store's empty stage (no levels, no rewards).
PuzzleStage& stageRecord(int index) {
    CPuzzleStore& store = CPuzzleStore::getInstance();
    return store.FindStage(store.GetStageName(index));
}

// The next level of the stage: its round mode at its round-mode level, its
// own parameters over what the settings groups give.
LevelStart nextLevelStart(PuzzleStage& stage) {
    const PuzzleLevel& record = CPuzzleStore::getInstance().FindLevel(stage, std::to_string(stage.level + 1));
    LevelStart level;
    level.mechanics = record.roundMode;
    level.gameKind = CPlayerProfile::GamePuzzle;
    level.roundModeLevel = record.roundModeLevel;
    level.params = record.params;
    return level;
}

// The round of the selected stage's next level; false (the hub stays) when
// its round mode is refused.
bool startSelectedRound(PuzzleScreen& hub) {
    CPuzzleStore& store = CPuzzleStore::getInstance();
    store.lastSelectedStage = hub.selectedStage;
    if (!startLevel(nextLevelStart(stageRecord(hub.selectedStage)))) return false;
    store.playingStage = hub.selectedStage;
    return true;
}

// The intro and the slide-in are over: the opening and the completion may run.
bool introOver(const PuzzleScreen& hub) {
    return hub.introTimeline.IsFinished() && hub.slideTimeline.IsFinished();
}

float sequenceSpeed(const PuzzleScreen& hub) {
    return hub.inputSeen ? kHurriedSpeed : 1.0f;
}

float switchProgress(const PuzzleScreen& hub) {
    return hub.switchTimeline.GetSegmentProgress(0, kiln::kCurveLinearRise);
}

void advanceSwitch(PuzzleScreen& hub, float dt) {
    const float before = switchProgress(hub);
    hub.switchTimeline.Advance(dt);
    if (before < kSwitchMidpoint && switchProgress(hub) >= kSwitchMidpoint) hub.RefreshPieces();
}

void advanceClocks(PuzzleScreen& hub, float dt) {
    hub.lastDt = dt;
    hub.pieceClock += dt;
    hub.discRiseTimeline.Advance(dt);
    advanceSwitch(hub, dt);
    hub.slideTimeline.Advance(dt);
    hub.introTopTimeline.Advance(dt);
    hub.introTimeline.Advance(dt);
    hub.spinTimeline.Advance(dt);
    hub.clock += dt;
    hub.fadeInTimeline.Advance(dt);
}

// The shop's new-upgrade marker pulses for 2 s once the hub has come in.
void updateShopNotice(PuzzleScreen& hub, float dt) {
    if (hub.shopNoticeTime < 0 || !introOver(hub) || hub.playOpening) return;
    hub.shopNoticeTime = hub.shopNoticeTime > kShopNoticeSeconds ? -1.0f : hub.shopNoticeTime + dt;
}

// Every 10 s the play button plays its idle animation once.
void updateIdlePeriod(PuzzleScreen& hub, float dt) {
    hub.playIdleTimeline.Advance(dt);
    if (hub.idlePeriodTimeline.IsFinished()) return;
    hub.idlePeriodTimeline.Advance(dt);
    if (!hub.idlePeriodTimeline.IsFinished()) return;
    hub.playIdleTimeline.Reset();
    hub.idlePeriodTimeline.Reset();
}

void updateMenuButtons(PuzzleScreen& hub, float dt) {
    for (CGuiButton* button :
         {hub.backButton.get(), hub.shopButton.get(), hub.playButton.get(), hub.collectionButton.get()})
        if (button) button->UpdateHover(dt);
    updateIdlePeriod(hub, dt);
}

// The glows stay as they are while the intro runs.
void updateStageButtons(PuzzleScreen& hub, float dt) {
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        if (CGuiButton* button = hub.stageButtons[i].get()) button->UpdateHover(dt);
        if (!hub.introTimeline.IsFinished()) continue;
        PuzzleScreen::StageGlow& glow = hub.glows[i];
        const float step = dt * kGlowFadeSpeed;
        glow.level = std::clamp(glow.level + (glow.lit ? step : -step), 0.0f, 1.0f);
    }
}

// The pieces the selected stage's last level won opened.
void setWonPiecesOpacity(PuzzleScreen& hub, float opacity) {
    const PuzzleStage& stage = stageRecord(hub.selectedStage);
    const int levels = static_cast<int>(stage.levels.size());
    const int first = std::max(puzzlehub::openedPieces(levels, stage.level - 1), 0);
    const int end = std::min(puzzlehub::openedPieces(levels, stage.level), PuzzleScreen::kPieceCount);
    for (int piece = first; piece < end; ++piece)
        if (kiln::VTAScene* scene = hub.pieceScenes[piece].get()) scene->setAlpha(opacity);
}

// The won pieces fade in; once the opening has played and no hint waits,
// the next round starts by itself. True when the opening ended this frame.
bool updateOpening(PuzzleScreen& hub, float dt) {
    kiln::CSegmentTimeline& opening = hub.openingTimeline;
    opening.Advance(dt * sequenceSpeed(hub));
    setWonPiecesOpacity(hub, opening.GetSegmentProgress(1, kiln::kCurveLinearRise));
    if (!opening.IsFinished() || !hub.hintQueue.empty()) return false;
    hub.playOpening = false;
    // A refused round leaves the player on the hub, with the buttons back.
    if (!startSelectedRound(hub)) hub.SetButtonsEnabled(true);
    return true;
}

// Leaving its first segment, the completion clears the disc and announces
// the reward; at its end the buttons come back.
void updateCompletion(PuzzleScreen& hub, float dt) {
    kiln::CSegmentTimeline& completion = hub.completionTimeline;
    const int segmentBefore = completion.index;
    completion.Advance(dt * sequenceSpeed(hub));
    hub.discTimeline.Advance(dt);
    hub.emitterTimeline.Advance(dt);
    if (segmentBefore == 0 && completion.index != 0) {
        hub.flashTimeline.Reset();
        hub.RefreshPieces();
        hub.NotifyCollectionItem();
    }
    if (!completion.IsFinished()) return;
    hub.stageCompleted = false;
    hub.SetButtonsEnabled(true);
}

// The birds cross the sky at half speed, then rest for 30 s.
void updateBirds(PuzzleScreen& hub, float dt) {
    if (hub.birdsPause > 0) {
        hub.birdsPause = std::max(hub.birdsPause - dt, 0.0f);
        return;
    }
    hub.birdsTime += dt * kBirdsSpeed;
    if (hub.birdsTime <= sceneDuration(hub.birdsScene.get())) return;
    hub.birdsTime = 0;
    hub.birdsPause = kBirdsPauseSeconds;
}

bool isPointerPressOrRelease(const InputEvent& event) {
    return event.type == kInputButtonDown || event.type == kInputButtonUp;
}

// A hint waiting for its delay swallows everything; a showing one decides,
// and a press or release it lets through closes it at once.
bool hintsLetThrough(PuzzleScreen& hub, const InputEvent& event) {
    if (!hintQueueLetsThrough(hub.hintQueue, hub.tutorialTimeline, event)) return false;
    if (!hub.hintQueue.empty() && isPointerPressOrRelease(event)) {
        TutorialPopupScreen* hint = hub.hintQueue.front().get();
        hint->Dismiss();
        hint->Update(kHintCloseStep);
    }
    return true;
}

bool offerTo(CGuiContainer* widget, const InputEvent& event) {
    return widget && widget->HandleEvent(&event);
}

// The play column first (it only listens), then the menu buttons, the stage
// buttons and the disc's hit area, up to the first that takes the event.
void offerToWidgets(PuzzleScreen& hub, const InputEvent& event) {
    static_cast<void>(offerTo(hub.playColumn.get(), event));
    for (CGuiContainer* button :
         {hub.backButton.get(), hub.shopButton.get(), hub.playButton.get(), hub.collectionButton.get()})
        if (offerTo(button, event)) return;
    for (const std::unique_ptr<CGuiButton>& button : hub.stageButtons)
        if (offerTo(button.get(), event)) return;
    static_cast<void>(offerTo(hub.circleArea.get(), event));
}

std::unique_ptr<BaseScreen> backTarget(const PuzzleScreen& hub) {
    if (hub.returnToDebug) {
        if (std::unique_ptr<BaseScreen> launcher = openScreenRoute(ScreenRoute::DebugLauncher)) return launcher;
        KILN_WARNING("PuzzleScreen: no developer screen launcher; back to the main menu\n");
    }
    return std::make_unique<MainScreen>(false);
}

int stageButtonIndex(const PuzzleScreen& hub, const CGuiContainer* sender) {
    const auto& buttons = hub.stageButtons;
    const auto found =
        std::find_if(buttons.begin(), buttons.end(),
                     [sender](const std::unique_ptr<CGuiButton>& button) { return button.get() == sender; });
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

// A new stage: the disc turns (its pieces change halfway) and the statue's
// top spins; a click during a turn past its middle shows the new pieces now.
void selectStage(PuzzleScreen& hub, int stage) {
    hub.SelectStageButtons(stage);
    hub.selectedStage = stage;
    if (hub.switchTimeline.IsFinished()) {
        hub.switchTimeline.Reset();
        hub.spinTimeline.Reset();
    } else if (switchProgress(hub) >= kSwitchMidpoint) {
        hub.RefreshPieces();
    }
    kiln::CSegmentTimeline& idle = hub.idlePeriodTimeline;
    idle.SetTime(idle.GetTotal() - kIdleAfterStageClick);
}

}  // namespace

void PuzzleScreen::Update(float dt) {
    updateHintQueue(hintQueue, tutorialTimeline, dt);
    advanceClocks(*this, dt);
    updateShopNotice(*this, dt);
    updateMenuButtons(*this, dt);
    updateStageButtons(*this, dt);
    if (introOver(*this) && playOpening) {
        if (updateOpening(*this, dt)) return;
    } else if (introOver(*this) && stageCompleted) {
        updateCompletion(*this, dt);
    }
    updateBirds(*this, dt);
    flashTimeline.Advance(dt);
}

void PuzzleScreen::HandleEvent(const InputEvent& event) {
    if (!hintsLetThrough(*this, event)) return;
    if (event.type == kInputButtonDown || event.type == kInputKeyDown) inputSeen = true;
    if (event.type == kInputPointerMoved) {
        pointerX = event.x;
        pointerY = event.y;
    }
    offerToWidgets(*this, event);
}

void PuzzleScreen::OnEvent(CGuiContainer* sender, int, int) {
    if (!sender) return;
    if (sender == backButton.get()) {
        switchScreen(backTarget(*this), true, true, 1.0f);
    } else if (sender == shopButton.get()) {
        pushScreen(std::make_unique<ShopScreen>(), true, true, 1.0f);
    } else if (sender == playButton.get()) {
        StartRound();
    } else if (sender == collectionButton.get()) {
        if (collectionNotice) collectionNotice->SetVisible(false);
        pushScreen(std::make_unique<PuzzleCollectionScreen>(), false, false, 1.0f);
    } else if (const int stage = stageButtonIndex(*this, sender); stage >= 0 && stage != selectedStage) {
        selectStage(*this, stage);
    }
}

void PuzzleScreen::StartRound() {
    static_cast<void>(startSelectedRound(*this));
}
