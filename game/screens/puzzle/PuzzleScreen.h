#pragma once
// The puzzle hub: a goddess statue whose round disc is cut into eight
// pieces, eight stage buttons (one per puzzle stage), play, shop,
// collection and back. Each stage is a chain of levels; every level won
// opens 8 / (number of levels) pieces of the disc. Winning a stage's last
// level completes it: the disc plays its completion, one collection item
// (drawn by weight from the stage's rewards) is awarded and shown, and the
// stage starts over at its first level.
//
// The screen starts the puzzle rounds itself, pushes the shop and the
// collection page, and hosts up to three tutorial hints.
//
// The work is split over several files:
//   PuzzleScreen.cpp      construction, Load, Unload, Reload, FixedUpdate,
//                         stage buttons and selection, pieces, completion,
//                         the item notice, the hints
//   PuzzleScreenFlow.cpp  Update, HandleEvent, the buttons, the round start
//   PuzzleScreenDraw.cpp  Draw
// Pure rules (open stages, button places and styles, pieces, notifier
// types, placements by window shape) live in PuzzleRules.h.
//
// Lengths of the 1920 x 1080 layout reference: n ref x = floor(n W / 1920),
// n ref y = floor(n H / 1080), W and H the window size in pixels.
//
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class Picture;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiContainer;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;

class PuzzleScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kStageCount = 8;
    static constexpr int kPieceCount = 8;
    // The tutorial hints of the hub.
    static constexpr int kPlayHint = 38;
    static constexpr int kPiecesHint = 39;
    static constexpr int kCollectionHint = 40;

    // `playIntro`: the goddess intro (false: the intro timelines finish at
    // load). `playOpening`: the pieces of the level just won open, then the
    // next round starts by itself. `returnToDebug`: back leads to the
    // developer launcher.
    PuzzleScreen(bool playIntro, bool playOpening, bool returnToDebug);
    // Unloads: a hub the screen manager drops without its Unload leaves
    // nothing behind.
    ~PuzzleScreen() override;
    PuzzleScreen(const PuzzleScreen&) = delete;
    PuzzleScreen& operator=(const PuzzleScreen&) = delete;

    // --- Screen operations (PuzzleScreen.cpp) ----------------------------------
    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    bool PausesWhenInactive() override { return true; }
    void FixedUpdate(float dt) override;
    // Relayout after a window size change or a device reset.
    void Reload() override;
    bool ShowsCursorSparks() override { return true; }

    // Stage rules on the profile's locks (PuzzleScreen.cpp).
    bool IsStageOpen(int stage) const;
    // The pieces' opacities for the selected stage; remembers the selection.
    void RefreshPieces();
    // Run once at Load: a stage whose levels are all won starts its
    // completion (level 0, reward drawn and counted, buttons disabled).
    void CheckStageCompleted();
    // The event plate of the reward drawn.
    void NotifyCollectionItem();
    // Styles the eight stage buttons with `stage` selected and lights its glow.
    void SelectStageButtons(int stage);
    // Enables or disables back, shop, play, collection and the stage buttons
    // (stage buttons enabled only when open).
    void SetButtonsEnabled(bool enabled);
    // Queues the first hint that applies; points the queued hints again.
    void QueueTutorialHint();
    void PointTutorialHints();

    // --- Frames and input (PuzzleScreenFlow.cpp) -------------------------------
    void Update(float dt) override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // The puzzle form of the level start; switches to the round.
    void StartRound();

    // --- Drawing (PuzzleScreenDraw.cpp) ------------------------------------------
    void Draw() override;

    // --- Flags -----------------------------------------------------------------------
    bool returnToDebug = false;
    bool playIntro = true;
    bool playOpening = false;
    int selectedStage = 0;
    bool stageCompleted = false;
    bool inputSeen = false;  // the sequences run three times faster
    float pointerX = 0, pointerY = 0;
    std::string rewardName;
    kiln::Picture* rewardPicture = nullptr;  // "<reward>_active.png", not owned

    std::vector<std::unique_ptr<TutorialPopupScreen>> hintQueue;  // owned; the first is live

    float shopNoticeTime = -1;  // -1 off; 0..2 while the shop notice pulses
    float clock = 0;
    float birdsTime = 0, birdsPause = 0;
    float lastDt = 0;
    float pieceClock = 0;
    kiln::ColorRect* fadeRect = nullptr;  // one reference held

    struct StageGlow {
        std::unique_ptr<kiln::VTAScene> scene;  // "glow_<i + 1>_vta"
        float level = 0;                        // 0..1
        bool lit = false;
    };
    std::array<StageGlow, kStageCount> glows;

    // --- Widgets (owned; built by Load, deleted by Unload) -------------------------
    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiImage> backPlate;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiImage> titlePlate;
    std::unique_ptr<CGuiLabel> titleLabel;
    std::unique_ptr<CGuiImage> rightPlate;
    std::unique_ptr<CGuiButton> shopButton;
    std::unique_ptr<CGuiImage> shopNotice;
    std::unique_ptr<kiln::VTAScene> shopNoticeScene;  // "level_results_notifier_vta"
    std::unique_ptr<CGuiImage> playColumn;
    std::unique_ptr<CGuiButton> playButton;
    std::unique_ptr<kiln::VTAScene> playIdleScene;  // "button_idle_vta"
    std::unique_ptr<CGuiImage> collectionFrame;
    std::unique_ptr<CGuiButton> collectionButton;
    std::unique_ptr<CGuiImage> collectionNotice;
    std::unique_ptr<CGuiContainer> circleArea;  // tooltip over the disc, no picture
    std::array<std::unique_ptr<CGuiButton>, kStageCount> stageButtons;

    // --- Scenes (owned; null when the resource is missing) ---------------------------
    std::unique_ptr<kiln::VTAScene> backHoverScene;                        // "backbutton_hover_vta"
    std::unique_ptr<kiln::VTAScene> bigHoverScene;                         // "main_big_hover_vta"
    std::unique_ptr<kiln::VTAScene> profileHoverScene;                     // "main_profile_hover_vta"
    std::unique_ptr<kiln::VTAScene> stageHoverScene;                       // "puzzle_hover_vta"
    std::unique_ptr<kiln::VTAScene> selectedGlowScene;                     // "puzzle_button_hover_effect_vta"
    std::unique_ptr<kiln::VTAScene> statueBottomScene;                     // "godess_bottom_vta"
    std::unique_ptr<kiln::VTAScene> cloudsScene;                           // "clouds_vta"
    std::unique_ptr<kiln::VTAScene> birdsScene;                            // "birds_vta"
    std::unique_ptr<kiln::VTAScene> statueTopScene;                        // "godess_top_1_vta"
    std::unique_ptr<kiln::VTAScene> statueSpinScene;                       // "godess_top_spin_1_vta"
    std::unique_ptr<kiln::VTAScene> discScene;                             // "godess_circle_vta"
    std::array<std::unique_ptr<kiln::VTAScene>, kPieceCount> pieceScenes;  // "godess_circle_<i>_vta", i = 1..8
    std::unique_ptr<kiln::VTAScene> openEmitterScene;                      // "emitter_puzzle_open_vta"
    std::unique_ptr<kiln::VTAScene> idlePoseScene;                         // "godess_idle_pose_vta"
    std::unique_ptr<kiln::VTAScene> leftEyeScene;                          // "godess_eye_left_vta"
    std::unique_ptr<kiln::VTAScene> rightEyeScene;                         // "godess_eye_right_vta"

    // --- Timelines ---------------------------------------------------------------------
    kiln::CSegmentTimeline fadeInTimeline;  // 1.0
    kiln::CSegmentTimeline introTimeline;   // length of the statue's top intro
    kiln::CSegmentTimeline introTopTimeline;
    kiln::CSegmentTimeline slideTimeline;     // (top length - 1.0), 1.0
    kiln::CSegmentTimeline discRiseTimeline;  // 0, 1.5
    kiln::CSegmentTimeline spinTimeline;
    kiln::CSegmentTimeline switchTimeline;      // 1.0
    kiln::CSegmentTimeline flashTimeline;       // 0.5
    kiln::CSegmentTimeline openingTimeline;     // 1.0, 0.5, 1.0
    kiln::CSegmentTimeline completionTimeline;  // 1.5, 1.0, 1.0, 0.5
    kiln::CSegmentTimeline discTimeline;
    kiln::CSegmentTimeline emitterTimeline;
    kiln::CSegmentTimeline playIdleTimeline;
    kiln::CSegmentTimeline idlePeriodTimeline;  // 10.0
    kiln::CSegmentTimeline tutorialTimeline;    // 1.0 or 5.0
};
