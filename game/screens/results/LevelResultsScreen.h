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
#include <memory>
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
// appears (the widgets are deleted by Unload).
struct RewardRow {
    std::unique_ptr<CGuiLabel> caption;
    std::unique_ptr<CGuiLabel> value;
    std::unique_ptr<CGuiImage> icon;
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
    std::unique_ptr<BaseScreen> MakeTarget(ResultsTarget target);

    // ---- State (read by the tests).
    RoundEvaluation result;
    bool buttonsPending = false;
    std::unique_ptr<BaseScreen> pendingScreen;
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
    std::unique_ptr<CGuiImage> background;
    std::array<std::unique_ptr<CGuiImage>, 4> frames;  // levels, next, replay, shop
    std::unique_ptr<CGuiImage> resultPanel;
    std::unique_ptr<CGuiImage> leftPanel;
    std::unique_ptr<CGuiImage> shopNotice;
    std::unique_ptr<CGuiButton> nextButton;
    std::unique_ptr<CGuiButton> replayButton;
    std::unique_ptr<CGuiButton> shopButton;
    std::unique_ptr<CGuiButton> levelsButton;
    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiLabel> rankLabel;
    std::unique_ptr<CGuiLabel> rankTitleLabel;
    std::unique_ptr<CGuiLabel> expLabel;
    std::unique_ptr<CGuiImage> expBar;
    std::unique_ptr<CGuiImage> liquid;
    std::unique_ptr<CGuiImage> glass;
    std::unique_ptr<CGuiImage> brackets;
    std::array<std::unique_ptr<CGuiLabel>, 3> taskLabels;
    std::array<std::unique_ptr<CGuiImage>, 3> taskIcons;
    std::array<std::unique_ptr<CGuiImage>, 3> taskPlates;
    std::unique_ptr<CGuiImage> levelUpBadge;
    std::unique_ptr<CGuiLabel> levelUpNumber;
    std::unique_ptr<CGuiLabel> levelUpTitle;
    kiln::ColorRect* levelUpShade = nullptr;  // one reference held
    kiln::ColorRect* growthShade = nullptr;   // one reference held
    std::unique_ptr<TutorialPopupScreen> unlockHintDynamite;
    std::unique_ptr<TutorialPopupScreen> unlockHintRed;
    std::unique_ptr<TutorialPopupScreen> levelUpHint;
    kiln::MP_Emitter* sceneParticles = nullptr;

    // ---- Scenes (owned; null when their resource is missing).
    std::unique_ptr<kiln::VTAScene> hoverScene;
    std::unique_ptr<kiln::VTAScene> frameScene;
    std::unique_ptr<kiln::VTAScene> panelFrameScene;
    std::unique_ptr<kiln::VTAScene> notifierScene;
    std::unique_ptr<kiln::VTAScene> levelUpScene;
    std::unique_ptr<kiln::VTAScene> glowScene;
    std::unique_ptr<kiln::VTAScene> sparksScene;
    std::unique_ptr<kiln::VTAScene> levelUpBadgeScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 9> ambientScenes;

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
