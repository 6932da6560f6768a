#pragma once
// The screen after every finished round but a lost boss fight. The round
// host makes it, lets EvaluateRound write the round into the profile, and
// switches to it. It then reveals the quest task rows and the result rows
// one by one, counts the experience bar up from the old experience to the
// new, shows the level-up badge when the rank changed (and the temple growth
// popup when the temple level changed), pushes the badges of newly met
// mechanics, and only then makes its four buttons usable: next, replay, shop
// and the level map. It plays the win or fail jingle and then hands back to
// the menu music. A press or key speeds the reveal up.
//
// The screens the buttons lead to live in libraries above this one and are
// reached through the screen routes (game/ui/ScreenRoutes.h); a route that
// answers nothing is told in one log line and the player stays on the
// results. Replay starts a new game screen.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/results/ResultsRules.h"
#include "game/screens/results/RoundEvaluation.h"
#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

class CGameController;
class CGuiButton;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;

namespace kiln {
class ColorRect;
class MP_Emitter;
class Renderer;
class VTAScene;
}  // namespace kiln

// One result row: caption, value and icon, and the glow that runs when it
// appears (copied with the row; the widgets are deleted by Unload).
struct RewardRow {
    CGuiLabel* caption = nullptr;
    CGuiLabel* value = nullptr;
    CGuiImage* icon = nullptr;
    kiln::CSegmentTimeline glow;
};

class LevelResultsScreen : public BaseScreen, public IEventCallback {
public:
    LevelResultsScreen();
    ~LevelResultsScreen() override;

    // Writes the finished round into the profile and decides what the
    // screen shows (the controller is not consulted).
    void EvaluateRound(CGameController& controller);
    static void GrantUnlock(int32_t unlockType);
    // The developer "new level": one rank's worth of experience, then the
    // screen is built again and counts up anew.
    void ApplyExperience();

    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override;
    bool PausesWhenInactive() override { return true; }
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    bool ShowsCursorSparks() override { return true; }
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The target of a button, made through the navigation hooks: null (with
    // a log line) when its screen is missing. The levels button falls back to
    // the main menu.
    BaseScreen* MakeTarget(ResultsTarget target);

    // ---- State (read by the tests).
    RoundEvaluation result;
    bool buttonsPending = false;
    BaseScreen* pendingScreen = nullptr;
    ResultsReveal reveal;
    std::vector<RewardRow> rewardRows;
    std::array<kiln::CSegmentTimeline, 3> taskTimelines;
    bool skipAnimations = false;
    float shownTime = 0;
    float frameDt = 0;
    float expBarOffset = 0;
    float noticeGlowTime = -1;
    kiln::CSegmentTimeline expTimeline;
    kiln::CSegmentTimeline levelUpTimeline;
    kiln::CSegmentTimeline growthDelayTimeline;
    bool growthPending = false;
    bool growthShown = false;
    bool winJingle = false;
    bool scaleSoundPlayed = false;
    kiln::SoundBank sounds;

    // ---- Widgets (owned; built by Load, deleted by Unload).
    CGuiImage* background = nullptr;
    std::array<CGuiImage*, 4> frames{};  // levels, next, replay, shop
    CGuiImage* resultPanel = nullptr;
    CGuiImage* leftPanel = nullptr;
    CGuiImage* shopNotice = nullptr;
    CGuiButton* nextButton = nullptr;
    CGuiButton* replayButton = nullptr;
    CGuiButton* shopButton = nullptr;
    CGuiButton* levelsButton = nullptr;
    CGuiLabel* title = nullptr;
    CGuiLabel* rankLabel = nullptr;
    CGuiLabel* rankTitleLabel = nullptr;
    CGuiLabel* expLabel = nullptr;
    CGuiImage* expBar = nullptr;
    CGuiImage* liquid = nullptr;
    CGuiImage* glass = nullptr;
    CGuiImage* brackets = nullptr;
    std::array<CGuiLabel*, 3> taskLabels{};
    std::array<CGuiImage*, 3> taskIcons{};
    std::array<CGuiImage*, 3> taskPlates{};
    CGuiImage* levelUpBadge = nullptr;
    CGuiLabel* levelUpNumber = nullptr;
    CGuiLabel* levelUpTitle = nullptr;
    kiln::ColorRect* levelUpShade = nullptr;
    kiln::ColorRect* growthShade = nullptr;
    TutorialPopupScreen* unlockHintDynamite = nullptr;
    TutorialPopupScreen* unlockHintRed = nullptr;
    TutorialPopupScreen* levelUpHint = nullptr;
    kiln::MP_Emitter* sceneParticles = nullptr;

    // ---- Scenes (owned; null when their resource is missing).
    kiln::VTAScene* hoverScene = nullptr;
    kiln::VTAScene* frameScene = nullptr;
    kiln::VTAScene* panelFrameScene = nullptr;
    kiln::VTAScene* notifierScene = nullptr;
    kiln::VTAScene* levelUpScene = nullptr;
    kiln::VTAScene* glowScene = nullptr;
    kiln::VTAScene* sparksScene = nullptr;
    kiln::VTAScene* levelUpBadgeScene = nullptr;
    std::array<kiln::VTAScene*, 9> ambientScenes{};

private:
    void BuildButtons();
    void BuildExperienceBlock();
    void BuildTaskRows();
    void BuildRewardRows();
    void AddRewardRow(const std::u16string& caption, const std::u16string& value, const char* icon);
    void BuildLevelUp();
    void BuildHints();
    void PlaceLayout();
    void ShowExperience(uint64_t v);
    void UpdateExperience(float dt, float fast, float twice);
    void StartJingle();
    void DeleteWidgets();
    void DrawFlames();
    // The scenery through the scenery camera: the bugs behind the panels
    // (`front` false), or the frames, butterflies and leaves over them.
    void DrawScenes(kiln::Renderer& renderer, bool front);
    bool IsNarrow() const;
};
