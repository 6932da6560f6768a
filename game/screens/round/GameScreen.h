#pragma once
// The screen a round is played on. It owns the round's controller (which
// owns the round mode and the board), plays the round music, runs the round
// every frame at the round's speed, hands input to the tutorial hint panel,
// the heads-up buttons and the board in that order, opens the pause screen
// (Esc, the menu button, the loss of the window focus) and, once the round
// reaches its results state, leaves for the level results (a lost boss fight
// for the boss-fight loss screen instead).
//
// A round starts through startLevel (LevelStart.h), which fills the profile
// and the settings store this screen's Load relies on. The level results and
// the quest details live in libraries above this one and are reached through
// the screen routes (game/ui/ScreenRoutes.h).

#include <memory>
#include <string>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

class CGameController;
class CGuiButton;
class CGuiContainer;
class CGuiImage;
class TutorialPopupScreen;

namespace kiln {
class Picture;
class SoundBank;
class VTAScene;
}  // namespace kiln

// Multiplies the round's frame time: 1.0, or 0.1 in the developer slow
// motion. Every new game screen sets it back to 1.0.
extern float roundSpeedFactor;
// The developer slow motion: exactly 1.0 becomes 0.1, anything else 1.0.
void toggleSlowMotion();

// The bank the round music plays from: made by the first game screen's Load,
// deleted with the screen; null outside a round.
kiln::SoundBank* roundMusicBank();

// Where a round that reached its results state goes: the boss-fight loss
// screen for a lost "dooms_day" round (a won one first marks the boss fight
// complete in the story store), otherwise the level results of the round;
// behind a loading screen of mode 2 when the machine asks for one. Switches
// to the target (owned, with fades); false with a log line when the screen
// it needs has no hook yet, and nothing is switched then.
bool leaveFinishedRound(CGameController& controller, const std::string& mechanics, bool won);

class GameScreen : public BaseScreen, public IEventCallback {
public:
    // The delay before a queued hint panel shows once it comes to the front,
    // by its tutorial id; 0 for none (it shows at once).
    static float HintDelayFor(int tutorialId);

    GameScreen();
    ~GameScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override;
    bool PausesWhenInactive() override { return false; }
    void AppPause() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // After a device reset: the HUD is laid out again for the window, the
    // round stays as it was (GameHud.cpp).
    void Reload() override;
    bool ShowsCursorSparks() override { return false; }
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // Builds the round mode of the profile's mechanics and the controller
    // that plays it. A name without a mode leaves the screen without a round
    // (with a log line); startLevel refuses such names before they get here.
    void CreateRound();
    // Developer command: the round is won at once.
    void ForceWinRound();

    CGameController* GetController() const { return controller_.get(); }
    float GetScaledFrameTime() const { return scaledFrameTime_; }
    bool PauseRequested() const { return pauseRequested_; }
    const std::string& GetMusicId() const { return musicId_; }

    // ---- The heads-up display: its buttons, tooltip areas and icons are
    // built with the round (null until then); the screen routes input,
    // updates and draws through them.
    std::unique_ptr<CGuiButton> menuButton;
    std::unique_ptr<CGuiButton> hintButton;
    std::unique_ptr<CGuiButton> mixButton;
    std::unique_ptr<CGuiButton> dumpButton;
    std::unique_ptr<CGuiButton> detailsButton;
    std::unique_ptr<CGuiImage> mixRechargeImage;
    std::unique_ptr<CGuiContainer> timerTipArea;
    std::unique_ptr<CGuiContainer> progressTipArea;
    float detailsTextScale = 0.8f;
    // Seconds until the mix button may be enabled again.
    float mixCooldown = 0.0f;
    // Seconds left of the mix-ready glow.
    float mixGlowTime = 0.0f;
    // Open the round's information popup once the start sequence begins.
    bool showInfoAtStart = false;

    // Tutorial hint panels still to show, front first, and the delay before
    // the front one shows.
    std::vector<std::unique_ptr<TutorialPopupScreen>> hintQueue;
    kiln::CSegmentTimeline hintDelay;

    // The icons on the hint and mix buttons (atlas pictures, not owned) and
    // where they are drawn; the hover and glow scenes (owned).
    kiln::Picture* hintIcon = nullptr;
    kiln::Picture* mixIcon = nullptr;
    kiln::Matrix4 hintIconTransform = kiln::Matrix4::identity();
    kiln::Matrix4 mixIconTransform = kiln::Matrix4::identity();
    std::unique_ptr<kiln::VTAScene> menuHoverScene;
    std::unique_ptr<kiln::VTAScene> smallButtonHoverScene;
    std::unique_ptr<kiln::VTAScene> mixGlowScene;

    // ---- The tutorial script (TutorialScript.cpp).
    // Queues the hint panels of this round (none, or one block of them).
    void QueueTutorialHints();
    // Aims a queued panel's arrows and pass-through area for the window and
    // its step.
    void AimHintPanel(TutorialPopupScreen& panel);
    // The scripted steps of the front panel for an event it let through:
    // true when the script took the event.
    bool HandleTutorialStep(const InputEvent& event);

private:
    void PlayRoundMusic();
    void UpdateHintQueue(float dt);
    void UpdateMixButton(float dt);
    // Pushes the pause screen (once until this screen shows again).
    void RequestPause();
    // ---- The heads-up display (GameHud.cpp).
    // The tooltip areas, the three buttons, the recharge overlay, the icons
    // and the dump button, before the round is made.
    void BuildHud();
    void BuildMenuButton();
    // After the round is made: the details button or the task plate, and
    // the mix glow scene.
    void BuildRoundHud();
    // Anchors of the aspect-dependent widgets and the icons' places.
    void PlaceHud();
    void DeleteHud();
    void DrawHud();
    // The popup of the round's goals (quest) or tasks (big boom), if any.
    void ShowRoundInfo();
    // Each frame: the task plate's caption and the info popup at the start.
    void UpdateRoundInfo();
    // The developer dump of the board's layout into the log.
    void DumpBoardLayout();

    std::unique_ptr<CGameController> controller_;
    bool pressed_ = false;
    bool pressStartedOnBoard_ = false;
    float scaledFrameTime_ = 0.0f;
    bool pauseRequested_ = false;
    bool roundLeft_ = false;
    std::string musicId_;
};
