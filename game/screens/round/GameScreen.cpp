/*
 * Hosts one round: it builds the HUD, music and controller, feeds them time and input, draws them
 * in layers and leaves when the controller reports results. Load sets everything up in a fixed
 * order, and Unload and the destructor take it down. Update turns real time into round time and
 * keeps it for Draw. Tutorial panels come first: while one is queued it filters input and can hold
 * the round still. The controller may be missing when the mechanics has no mode, so most methods
 * test for it.
 */
#include "game/screens/round/GameScreen.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryStore.h"
#include "game/modes/RoundModeFactory.h"
#include "game/screens/round/BossFightLossScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/RoundMusic.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiContainer.h"
#include "game/ui/GuiImage.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/SoundBank.h"
#include "platform/particles/MagicParticles.h"

// Multiplies the round's time only. It is a global, so the constructor sets it back to 1 and slow
// motion does not carry over into the next round.
float roundSpeedFactor = 1.0f;

namespace {

// A plain pointer on purpose: the game screen deletes the bank, and a bank
// left at exit must not stop its sounds after the sound manager has gone.
kiln::SoundBank* g_roundMusicBank = nullptr;

constexpr int kEscapeKey = 27;
constexpr int kLoadingLeavingRound = 2;

// The unlock counters the round host resets: the hint button's and the round's own.
constexpr size_t kHintCounter = 15;
constexpr size_t kRoundCounter = 26;

kiln::Renderer* currentRenderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

// Hands a popup to the screen manager over the round: at once, without fades.
void pushOverRound(std::unique_ptr<BaseScreen> screen) {
    pushScreen(std::move(screen), false, false, 1.0f);
}

// The scale every bonus scene of a kind and level plays at, set once on the
// shared model before the round.
void warmUpBonusScenes() {
    static const char* const kKinds[] = {"dynamite",  "color_discard",    "extra_time",
                                         "lightning", "score_multiplier", "hint"};
    if (!currentRenderer()) return;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (const char* kind : kKinds) {
        // Six kinds with four levels make 24 ids, such as "vta_bonus_hint_level_3". Ids without a
        // resource are skipped quietly.
        for (int level = 1; level <= 4; ++level) {
            const std::string id = std::string("vta_bonus_") + kind + "_level_" + std::to_string(level);
            if (!resources.hasValue(id)) continue;
            auto* resource = dynamic_cast<kiln::VTAResource*>(resources.getResource(id));
            if (resource && resource->model())
                resource->model()->setScale(std::string(kind) == "lightning" ? 0.8f : 1.0f);
        }
    }
}

// The resources only some rounds use go when the round host does: the ids of
// the "loading_rare" list are unloaded.
void releaseRareResources() {
    std::vector<std::string> ids;
    // Without the list nothing is unloaded.
    if (!readResourceIdList("loading_rare", ids)) return;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    // Each id is only marked here; the single call after the loop carries the unloading out.
    for (const std::string& id : ids) resources.request(kiln::ResourceManager::kUnloadRequest, id);
    resources.unloadRequested();
}

CGameFieldElement* gameField(CGameController& controller) {
    CRoundMode* mode = controller.GetCurrentRoundMode();
    // Null when there is no mode or its element is of another type, so callers test the result.
    return mode ? dynamic_cast<CGameFieldElement*>(mode->GetElement("gamefield")) : nullptr;
}

}  // namespace

void toggleSlowMotion() {
    // Any factor other than exactly 1 goes back to full speed; from 1 it drops to a tenth.
    roundSpeedFactor = roundSpeedFactor == 1.0f ? 0.1f : 1.0f;
}

kiln::SoundBank* roundMusicBank() {
    return g_roundMusicBank;
}

// Picks the screen that follows the round and switches to it behind a loading screen. Returns
// false, with nothing switched, when there is no results screen.
bool leaveFinishedRound(CGameController& controller, const std::string& mechanics, bool won) {
    std::unique_ptr<BaseScreen> target;
    if (mechanics == "dooms_day" && !won) {
        target = std::make_unique<BossFightLossScreen>();
    } else {
        // Reached only for a won boss fight, and set before the results screen is created, so that
        // screen can already read it.
        if (mechanics == "dooms_day") CStoryStore::getInstance().bossFightComplete = true;
        ScreenRequest request;
        request.route = ScreenRoute::LevelResults;
        // The request carries a plain pointer to the controller, which GameScreen still owns.
        request.controller = &controller;
        target = openScreenRoute(request);
        if (!target) {
            KILN_WARNING("GameScreen: the round has ended, but there is no level results screen to show\n");
            return false;
        }
    }
    switchScreen(behindLoadingScreen(kLoadingLeavingRound, std::move(target)), true, true, 1.0f);
    return true;
}

// Seconds to wait before a panel shows, by tutorial id: 5 waits half a second, 10 waits two, and
// an id not listed does not wait.
float GameScreen::HintDelayFor(int tutorialId) {
    switch (tutorialId) {
        case 3:
        case 4:
        case 11:
        case 17:
        case 25:
        case 27:
        case 42:
        case 43:
            return 1.0f;
        case 5:
        case 12:
        case 13:
            return 0.5f;
        case 10:
        case 20:
            return 2.0f;
        default:
            return 0.0f;
    }
}

GameScreen::GameScreen() {
    roundSpeedFactor = 1.0f;
}

// Hint panels and HUD go before the controller, and the rare resources go last, once the objects
// of the round have been deleted. After Unload most of these steps find nothing left.
GameScreen::~GameScreen() {
    hintQueue.clear();
    DeleteHud();
    controller_.reset();
    delete g_roundMusicBank;
    g_roundMusicBank = nullptr;
    releaseRareResources();
}

// The order matters: CreateRound must precede BuildRoundHud, which reads the mode for the caption,
// and the menu's music stops before the round's own begins.
void GameScreen::Load() {
    BuildHud();
    PlayRoundMusic();
    CreateRound();
    CPlayerProfile::getInstance().achievements[kRoundCounter].ResetUnlessComplete();
    BuildRoundHud();
    QueueTutorialHints();
    warmUpBonusScenes();
}

void GameScreen::PlayRoundMusic() {
    if (kiln::Sound* menu = kiln::SoundBank::getShared("music_main_menu"); menu && menu->isPlaying()) menu->stop();
    std::printf("Starting music...\n");
    // Made on the first call and kept until the destructor; Unload stops the track but leaves the
    // bank in place.
    if (!g_roundMusicBank) g_roundMusicBank = new kiln::SoundBank();
    kiln::seedRandomFromClock(static_cast<uint32_t>(std::time(nullptr)));
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const CStoryStore& story = CStoryStore::getInstance();
    const RoundMusic music = chooseRoundMusic(profile.gameKind, story.storyCurrentStage, story.currentLevel,
                                              CQuestStore::getInstance().currentPath, profile.mechanicsName);
    // Remembered because Show, Hide and Unload look the track up in the bank by this id.
    musicId_ = music.id;
    // A track that cannot be loaded is told in the log; the round goes on silent.
    if (!g_roundMusicBank->get(musicId_))
        static_cast<void>(g_roundMusicBank->LoadSound(music.file.c_str(), musicId_.c_str()));
    // Looks the track up again, since loading may have failed; then there is simply nothing to
    // play.
    if (kiln::Sound* sound = g_roundMusicBank->get(musicId_)) sound->playLooped();
    std::printf("Music started\n");
}

void GameScreen::CreateRound() {
    const std::string& mechanics = CPlayerProfile::getInstance().mechanicsName;
    // An unknown mechanics leaves the controller null, and the screen goes on with its HUD but no
    // round.
    std::unique_ptr<CRoundMode> mode = createRoundMode(mechanics);
    if (!mode) {
        KILN_WARNING("GameScreen::CreateRound() There is no round mode for the mechanics '%s'\n", mechanics.c_str());
        return;
    }
    controller_ = std::make_unique<CGameController>();
    // Taken before the move, which empties the pointer; the mode itself lives on in the
    // controller, so the reference still serves after Start.
    CRoundMode& started = *mode;
    controller_->SetRoundMode(std::move(mode));
    controller_->Start();
    started.OnRoundStarted();
    mixCooldown = 0.0f;
}

void GameScreen::ForceWinRound() {
    if (!controller_) return;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // A quest keeps a done mark for each task in the round record, so these are set before the
    // controller is told to win.
    if (profile.mechanicsName == "quest")
        for (uint8_t& done : profile.roundRecord.questTaskDone) done = 1;
    controller_->ForceWin();
}

void GameScreen::Unload() {
    if (g_roundMusicBank)
        if (kiln::Sound* music = g_roundMusicBank->get(musicId_)) music->stop();
    if (controller_) {
        // The controller is reset while the HUD and the hint panels still exist, then deleted.
        controller_->Reset();
        controller_.reset();
    }
    DeleteHud();
    hintQueue.clear();
}

void GameScreen::Show() {
    BaseScreen::Show();
    pressed_ = false;
    // Set only by a pause request, so the music resumes after the pause screen but is left alone
    // after other popups, for which Hide did not pause it.
    if (pauseRequested_) {
        if (g_roundMusicBank)
            if (kiln::Sound* music = g_roundMusicBank->get(musicId_)) music->resume();
        pauseRequested_ = false;
    }
    // Undoes the freeze from Hide, whatever screen was on top.
    if (controller_) controller_->Freeze(false);
}

void GameScreen::Hide() {
    BaseScreen::Hide();
    pressed_ = false;
    if (pauseRequested_ && g_roundMusicBank)
        if (kiln::Sound* music = g_roundMusicBank->get(musicId_)) music->pause();
    if (controller_) controller_->Freeze(true);
}

void GameScreen::AppPause() {
    RequestPause();
}

void GameScreen::RequestPause() {
    // One pause screen at a time: the request stands until this screen shows again.
    if (pauseRequested_) return;
    // Raised before the push, because Hide reads it to decide whether the music pauses too.
    pauseRequested_ = true;
    pushOverRound(std::make_unique<PauseScreen>());
}

// Shows the queued panels one after another: wait out the front panel's delay, pause the round,
// update the panel until it finishes, then drop it and let the round run on. Outside the playing
// state the queue stands still.
void GameScreen::UpdateHintQueue(float dt) {
    if (hintQueue.empty() || !controller_ || controller_->levelState != CGameController::kPlaying) return;
    TutorialPopupScreen* front = hintQueue.front().get();
    if (front->IsFinished()) {
        // Deletes the panel, so the local pointer must not be used after this.
        hintQueue.erase(hintQueue.begin());
        controller_->SetPaused(false);
        if (!hintQueue.empty()) {
            // Starts the wait for the next panel afresh. The round has just been released, so it
            // runs on during that wait.
            hintDelay.Clear();
            if (const float delay = HintDelayFor(hintQueue.front()->GetId()); delay > 0.0f) hintDelay.AddSegment(delay);
        }
    } else if (hintDelay.IsFinished()) {
        // Gets real time, as the round's own time is zero while it is paused.
        front->Update(dt);
    } else {
        hintDelay.Advance(dt);
        // The round stands still while the panel shows.
        if (hintDelay.IsFinished()) controller_->SetPaused(true);
    }
}

void GameScreen::Update(float dt) {
    UpdateHintQueue(dt);
    // Kept for Draw, which is given no time of its own. A hint pause makes it 0, and slow motion
    // turns a 0.02 second frame into 0.002. Computed before the early returns so that Draw does
    // not reuse an old value.
    scaledFrameTime_ = controller_ && controller_->paused ? 0.0f : roundSpeedFactor * dt;
    if (!active) return;
    // Repeated calls do no harm: RequestPause ignores them while a request stands.
    if (isAppInactive()) {
        AppPause();
        return;
    }
    if (!controller_) return;
    // The round gets scaled time, while the button hovers and the mix cooldown below use real time
    // and are not slowed with it.
    controller_->Update(scaledFrameTime_);
    for (CGuiButton* button : {menuButton.get(), mixButton.get(), hintButton.get()})
        if (button) button->UpdateHover(dt);
    if (controller_->levelState == CGameController::kResults) {
        if (!roundLeft_) {
            // Raised before leaving, so later updates in the results state do not start a second
            // switch.
            roundLeft_ = true;
            const CPlayerProfile& profile = CPlayerProfile::getInstance();
            static_cast<void>(leaveFinishedRound(*controller_, profile.mechanicsName, profile.roundRecord.won));
        }
        return;
    }
    UpdateMixButton(dt);
    UpdateRoundInfo();
}

void GameScreen::UpdateMixButton(float dt) {
    // Relies on Update having tested the controller.
    CRoundMode* mode = controller_->GetCurrentRoundMode();
    const bool canShuffle = mode && mode->CanShuffle();
    if (mixCooldown > 0.0f) {
        mixCooldown -= dt;
        // The update in which the cooldown runs out clamps it to 0, hands the button back if the
        // mode allows a shuffle, and starts the glow at its full length.
        if (mixCooldown <= 0.0f) {
            mixCooldown = 0.0f;
            if (mixButton) mixButton->SetEnabled(canShuffle);
            if (mixGlowScene) mixGlowTime = mixGlowScene->getModel()->getDuration();
        }
    } else if (mixButton) {
        // Outside the cooldown the button follows the mode on every update; while the cooldown
        // runs, the disabled state set by OnEvent is left as it is.
        mixButton->SetEnabled(canShuffle);
    }
    mixGlowTime = mixGlowTime > dt ? mixGlowTime - dt : 0.0f;
}

void GameScreen::FixedUpdate(float step) {
    for (CGuiContainer* widget :
         {timerTipArea.get(), progressTipArea.get(), static_cast<CGuiContainer*>(menuButton.get()),
          static_cast<CGuiContainer*>(mixButton.get()), static_cast<CGuiContainer*>(hintButton.get())})
        if (widget) widget->Update(step);
}

// Draws from back to front: the controller's back, the HUD, one emitter layer, the board, the
// controller's front, the other emitter layer, then tooltips and the hint panel. Depth is cleared
// around the board, so later layers cover earlier ones whatever their depths.
void GameScreen::Draw() {
    const float dt = scaledFrameTime_;
    kiln::Renderer* renderer = currentRenderer();
    if (renderer) {
        beginPopupDraw(1000.0f);
        kiln::Matrix4 view;
        renderer->getTransform(1, &view);
        // The particle library keeps its own view matrix, so it is handed the renderer's current
        // one on each frame.
        Magic_SetViewMatrix(view.m);
    }
    if (controller_) controller_->DrawBack(dt);
    DrawHud();

    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    const bool particles = renderer && kiln::MP_Manager::current();
    if (renderer) {
        // Emitters are drawn with an identity matrix, not with whatever the drawing before them
        // left set.
        renderer->SetMatrix(2, &identity);
        if (particles) kiln::MP_Manager::getInstance().renderEmitters(1);
    }
    if (particles) kiln::updateEmitterLayer(1, dt);
    if (renderer) renderer->clearDepth();

    if (controller_) controller_->DrawBoard();
    // The tweens advance before the flush, so what they queue is drawn together with the board.
    kiln::updatePictureTweens(2, dt);
    kiln::updateEmitterTweens(kiln::kAllEmitterLayers, dt);
    kiln::updateVTASceneTweens(2, dt);
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();

    if (controller_) controller_->DrawFront(dt);

    if (renderer) {
        renderer->SetMatrix(2, &identity);
        if (particles) kiln::MP_Manager::getInstance().renderEmitters(0);
    }
    if (particles) kiln::updateEmitterLayer(0, dt);
    kiln::flushDrawQueue(0, 0, -1);

    // Tooltips wait until the round is drawn, so that the board does not cover them.
    for (CGuiContainer* widget :
         {timerTipArea.get(), progressTipArea.get(), static_cast<CGuiContainer*>(menuButton.get()),
          static_cast<CGuiContainer*>(mixButton.get()), static_cast<CGuiContainer*>(hintButton.get())})
        if (widget) widget->DrawTooltip();
    if (!hintQueue.empty()) hintQueue.front()->Draw();
}

// Offers an event to the hint panel first, then to the HUD, then to the board. A queued panel can
// swallow it, and so can the menu button; the other widgets see it without stopping it.
void GameScreen::HandleEvent(const InputEvent& event) {
    if (!hintQueue.empty()) {
        // While the front panel waits for its delay nothing gets through, Esc neither.
        if (!hintDelay.IsFinished()) return;
        if (!hintQueue.front()->HandleEvent(&event)) {
            // The panel kept the release to itself, so the press is ended here; otherwise later
            // moves would still count as a drag.
            if (event.type == kInputButtonUp) pressed_ = false;
            return;
        }
        if (HandleTutorialStep(event)) return;
    }

    for (CGuiContainer* widget : {timerTipArea.get(), progressTipArea.get()})
        static_cast<void>(widget && widget->HandleEvent(&event));
    if (menuButton && menuButton->HandleEvent(&event)) return;
    CBoard* board = controller_ ? controller_->GetBoard() : nullptr;
    // The mix button hears nothing while the board cannot mix, so a click then cannot start a
    // cooldown.
    if (mixButton && board && board->CanMix()) static_cast<void>(mixButton->HandleEvent(&event));
    for (CGuiButton* button : {hintButton.get(), dumpButton.get(), detailsButton.get()})
        static_cast<void>(button && button->HandleEvent(&event));

    // True in any state but kNoLevel, so the intro states count as well.
    const bool playing = controller_ && controller_->levelState != CGameController::kNoLevel;
    switch (event.type) {
        case kInputButtonDown:
            if (!playing) break;
            pressed_ = true;
            // The click is cut to whole pixels, 10.7 becoming 10, while the calls below pass the
            // position as it came.
            controller_->HandleClick(static_cast<float>(static_cast<int>(event.x)),
                                     static_cast<float>(static_cast<int>(event.y)));
            // Remembered for the release, which is passed on as a last move only if the press
            // began on the board.
            pressStartedOnBoard_ = controller_->IsOnBoard(event.x, event.y);
            if (CGameFieldElement* field = gameField(*controller_)) field->OnClick(event.x, event.y);
            break;
        case kInputButtonUp:
            if (playing && pressStartedOnBoard_) controller_->HandlePointerMove(event.x, event.y);
            pressed_ = false;
            pressStartedOnBoard_ = false;
            break;
        case kInputPointerMoved:
            // Stored before the test, so the shared pointer position stays current without a
            // running round too.
            gamePointerPosition() = GamePointerPosition{event.x, event.y};
            if (!playing) break;
            if (pressed_) controller_->HandlePointerMove(event.x, event.y);
            if (CGameFieldElement* field = gameField(*controller_)) {
                field->pointerX = event.x;
                field->pointerY = event.y;
            }
            break;
        case kInputKeyDown:
            if (event.code == kEscapeKey) RequestPause();
            break;
        case kInputPointerCrossed:
            // Ends the drag: moves no longer reach the controller until the next press.
            pressed_ = false;
            break;
        default:
            break;
    }
}

void GameScreen::OnEvent(CGuiContainer* sender, int kind, int id) {
    // Needed because the widgets are compared by address: a null sender would match a button that
    // does not exist.
    if (!sender) return;
    CBoard* board = controller_ ? controller_->GetBoard() : nullptr;
    if (sender == hintButton.get()) {
        if (!board) return;
        CPlayerProfile::getInstance().achievements[kHintCounter].ResetUnlessComplete();
        board->hints.Show(5.0f);
    } else if (sender == mixButton.get()) {
        if (!board) return;
        board->RequestMix();
        // Disabled at once rather than on the next update, so a second click cannot ask for
        // another mix.
        mixButton->SetEnabled(false);
        kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
        // Without the setting the cooldown is 0, and the next UpdateMixButton enables the button
        // again if the mode allows a shuffle.
        mixCooldown = resources.hasValue("TimeToResetMixer") ? resources.getFloat("TimeToResetMixer") : 0.0f;
    } else if (sender == menuButton.get()) {
        RequestPause();
    } else if (sender == dumpButton.get()) {
        DumpBoardLayout();
    } else if (sender == detailsButton.get()) {
        ShowRoundInfo();
    }
}
