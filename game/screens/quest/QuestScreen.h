#pragma once
// The quest map: an island in 3D with five temples, each reached by a path of
// steps, every step a quest round. The player clicks an open step's cap to
// play it. Two medallions hide in the temples (the good one in alpha, charlie
// or echo, the evil one in bravo or delta). Finishing a temple's last step
// reveals on the next visit whether it held a medallion: a medallion rises
// and flies into the amulet slot at the top left, any other temple collapses
// in dust and gets a cross. With both medallions the amulet completes, the
// quest-complete popup shows, the quest's prize is paid and a new quest is
// offered.
//
// The progress lives in CQuestStore; the map reads it, starts rounds from it,
// runs the reveals and writes back a few flags (current step, finish bits,
// discovered medallions, amulet shown, restart asked, new-open flags).
//
// The work is split over several files:
//   QuestScreen.cpp         construction, Load, Unload, Reload, FixedUpdate,
//                           the tutorial hints
//   QuestScreenMarkers.cpp  the step markers: sync with the store,
//                           projection, hit test, hover, camera sway,
//                           waypoints, caps and hover effects
//   QuestScreenDraw.cpp     Draw and the reveal pictures
//   QuestScreenFlow.cpp     Update, HandleEvent, the buttons, the round
//                           start, the prize and the new quest
// Pure rules (projection, hit box, hover hand-over, waypoint indexes, cap
// scenes, layout by window shape) live in QuestMapRules.h, testable without
// a device.
//
// Lengths of the 1920 x 1080 layout reference: n ref x = floor(n W / 1920),
// n ref y = floor(n H / 1080), W and H the window size in pixels.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class Camera;
class ColorRect;
class Picture;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiContainer;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;
struct QuestStep;

// One cap on the map per step of the quest store, in the store's order.
struct QuestStepMarker {
    int16_t stepNumber = 0;  // 1-based within its temple, in store order
    int quest = 0;           // temple 0 alpha .. 4 echo
    int status = -1;         // -1 closed, 0 opened, 1 bronze, 2 silver, 3 gold
    kiln::Vector3 position{0, 0, 0};
    kiln::Matrix4 transform = kiln::Matrix4::identity();  // translation = position
    int screenX = 0, screenY = 0;                         // projected, window pixels
    std::array<char, 20> tagName{};                       // "tag_<temple>_NN"
    float hoverIn = 0;                                    // 1 at hover start, falls to 0
    float hoverOut = 0;                                   // set when the pointer leaves, falls to 0
    float idleTime = -1;                                  // -1 when not hovered
    float effectTime = 0;                                 // -1 none; the opening effect's time
};

// A check (temple with a medallion) or a cross (temple without) over a
// completed temple; x, y in 0..2 across and down the window.
struct QuestMapMark {
    static constexpr int kCheckAppearing = 1;
    static constexpr int kCheckShown = 2;
    static constexpr int kCrossAppearing = 3;
    static constexpr int kCrossShown = 4;
    int kind = 0;
    float time = 0;
    float x = 0, y = 0;
};

class QuestScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    static constexpr int kTempleCount = 5;
    static constexpr int kNoTemple = 6;
    // The tutorial hints of the map.
    static constexpr int kAmuletHint = 32;
    static constexpr int kFirstStepHint = 33;
    static constexpr int kSecondStepHint = 35;
    static constexpr int kEmptyTempleHint = 36;

    QuestScreen();
    // Unloads: a map the screen manager drops without its Unload leaves
    // nothing behind.
    ~QuestScreen() override;
    QuestScreen(const QuestScreen&) = delete;
    QuestScreen& operator=(const QuestScreen&) = delete;

    // --- Screen operations (QuestScreen.cpp) -----------------------------------
    void Load() override;
    void Unload() override;
    bool PausesWhenInactive() override { return true; }
    void FixedUpdate(float dt) override;
    // Relayout after a window size change or a device reset; loads nothing.
    void Reload() override;
    bool ShowsCursorSparks() override { return true; }

    // The hints of Load's first matching case, queued (QuestScreen.cpp).
    void QueueTutorialHints();
    // Points the queued hints again at the amulet slot and the markers.
    void PointTutorialHints();
    // The amulet area's tooltip by the discovered medallions.
    void RefreshAmuletTooltip();

    // --- Frames and input (QuestScreenFlow.cpp) --------------------------------
    void Update(float dt) override;
    void HandleEvent(const InputEvent& event) override;
    // Back, shop and restart buttons.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // The new-quest question: yes restarts the quest.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;
    // The quest form of the level start: mechanics, settings and the step's
    // parameters (the switch to the round follows in HandleEvent). False,
    // with nothing changed, when no round mode has the step's mechanics.
    bool StartQuestRound(const QuestStep& step);
    void GrantPrizeAndOfferRestart();
    void RestartQuest();
    // The first update of a medallion temple's reveal: the medallion is
    // discovered (sound, flags in the screen and the store, tooltip).
    void DiscoverRevealedMedallion();

    // --- Step markers (QuestScreenMarkers.cpp) ---------------------------------
    // Refills every marker from the store; `openingEffects` starts the effect
    // of each step the store has just opened. Consumes the new-open flags.
    void SyncStepMarkers(bool openingEffects);
    void ProjectStepMarkers();
    // The first marker whose box holds the point (window pixels), or null.
    QuestStepMarker* HitTestStepMarker(float x, float y);
    // Pointer moved: the hover hands over from marker to marker.
    void UpdateMarkerHover(float x, float y);
    // Advances the hover and opening-effect clocks.
    void UpdateMarkerClocks(float dt);
    // The camera tilts with the pointer; the markers follow.
    void UpdateCameraSway(float x, float y);
    // Applies the map camera and recomputes the view and view-projection
    // matrices (the renderer's camera is set back to none).
    void ApplyMapCamera();
    void LoadWaypointScenes();
    void FreeWaypointScenes();
    void DrawPathWaypoints();
    void DrawCaps();
    void DrawHoverEffects();
    // The marker of a temple's step, or null.
    QuestStepMarker* FindMarker(int quest, int stepNumber);

    // --- Drawing (QuestScreenDraw.cpp) -----------------------------------------
    void Draw() override;
    void DrawTemples();
    void DrawTempleCollapse(int temple);
    void DrawAmuletSlot();
    void DrawMedallionReveal(int temple);
    void DrawAmuletCompletion();
    void DrawMarks();

    // --- Widgets (owned; built by Load, deleted by Unload) ---------------------
    std::unique_ptr<CGuiImage> stoneImage;
    std::unique_ptr<CGuiImage> leftCornerImage;
    std::unique_ptr<CGuiImage> rightCornerImage;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiButton> shopButton;
    std::unique_ptr<CGuiImage> titlePlateImage;
    std::unique_ptr<CGuiLabel> titleLabel;
    std::unique_ptr<kiln::VTAScene> restartHoverScene;
    std::unique_ptr<CGuiImage> restartFrameImage;
    std::unique_ptr<CGuiButton> restartButton;
    std::unique_ptr<CGuiContainer> amuletArea;  // tooltip only, no picture

    // --- Camera ------------------------------------------------------------------
    kiln::Vector3 cameraAnchor{0, 0, 0};   // "tag_Camera" of "quest_camera_tag"
    std::unique_ptr<kiln::Camera> camera;  // owned
    kiln::Matrix4 viewMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 viewProjection = kiln::Matrix4::identity();

    // --- Map scenes (owned; null when the resource is missing) ------------------
    std::unique_ptr<kiln::VTAScene> backgroundScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 4> cloudScenes;
    std::array<std::unique_ptr<kiln::VTAScene>, 3> birdScenes;
    std::unique_ptr<kiln::VTAScene> fogScene;
    std::unique_ptr<kiln::VTAScene> templeGlowScene;
    std::unique_ptr<kiln::VTAScene> oceanAScene;
    std::unique_ptr<kiln::VTAScene> oceanBScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 3> waterfallScenes;  // a, b, c
    std::unique_ptr<kiln::VTAScene> cameraTagScene;
    std::unique_ptr<kiln::VTAScene> capTagScene;
    // Caps by style (0 good, 1 evil) and look.
    enum CapLook { kCapBronze, kCapClosed, kCapGold, kCapOpened, kCapSilver, kCapLookCount };
    std::array<std::array<std::unique_ptr<kiln::VTAScene>, kCapLookCount>, 2> capScenes;
    std::unique_ptr<kiln::VTAScene> hoverStartScene;
    std::unique_ptr<kiln::VTAScene> hoverIdleScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 2> availableGlowScenes;  // good, evil
    std::unique_ptr<kiln::VTAScene> openedArrowScene;
    std::unique_ptr<kiln::VTAScene> openedPoleScene;
    std::array<std::unique_ptr<kiln::VTAScene>, kTempleCount> templeScenes;
    std::unique_ptr<kiln::VTAScene> zigguratScene;
    std::array<std::unique_ptr<kiln::VTAScene>, kTempleCount> successScenes;  // hold "spawn_<temple>"
    std::array<std::unique_ptr<kiln::VTAScene>, kTempleCount> collapsedScenes;
    std::array<std::unique_ptr<kiln::VTAScene>, kTempleCount> dustScenes;
    std::unique_ptr<kiln::VTAScene> foliageScene;
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::unique_ptr<kiln::VTAScene> shopHoverScene;
    std::unique_ptr<kiln::VTAScene> achievementsFrameScene;
    // "check_map_in_vta", "check_map_idle_vta", "x_map_in_vta", "x_map_idle_vta".
    std::unique_ptr<kiln::VTAScene> checkInScene;
    std::unique_ptr<kiln::VTAScene> checkIdleScene;
    std::unique_ptr<kiln::VTAScene> crossInScene;
    std::unique_ptr<kiln::VTAScene> crossIdleScene;
    kiln::Matrix4 worldMatrix = kiln::Matrix4::identity();

    // --- Amulet ------------------------------------------------------------------
    kiln::Matrix4 amuletSlotTransform = kiln::Matrix4::identity();  // translation (172 ref x, 128 ref y)
    // From "quest_atlas", not owned: empty, only green, only red, both.
    kiln::Picture* emptySlotPicture = nullptr;
    kiln::Picture* onlyGreenPicture = nullptr;
    kiln::Picture* onlyRedPicture = nullptr;
    kiln::Picture* bothPicture = nullptr;

    // --- Sequences ---------------------------------------------------------------
    bool revealRunning = false;
    bool flightPhase = false;
    bool amuletCompleting = false;
    bool amuletCompletionShown = false;
    float sceneClock = 0;     // dt
    float slowClock = 0;      // 0.2 dt
    float halfClock = 0;      // 0.5 dt
    float collapseClock = 0;  // dt, capped at 1
    float spawnClock = 0;     // 0.7 dt
    float flightClock = 0;    // 0.5 dt
    float prizeDelayClock = 0;
    float amuletClock = 0;   // 0.5 dt
    bool prizePaid = false;  // the store's restart-confirmation flag
    bool fullSoundPlayed = false;
    bool failedSoundPlayed = false;
    kiln::CSegmentTimeline introTimeline;  // one 0.5 s segment
    kiln::ColorRect* fadeRect = nullptr;   // one reference held

    // --- Markers and paths -------------------------------------------------------
    std::vector<QuestStepMarker> markers;  // one per store step
    QuestStepMarker* hoveredMarker = nullptr;
    // Per temple: the active and the inactive waypoint scenes ("wp_%c_%d",
    // "wp_%c_%d_inactive"), index k - 1 for scene k.
    std::array<std::vector<std::unique_ptr<kiln::VTAScene>>, kTempleCount> activeWaypoints;
    std::array<std::vector<std::unique_ptr<kiln::VTAScene>>, kTempleCount> inactiveWaypoints;

    kiln::SoundBank sounds;  // "sfx_quest_medallion", "sfx_quest_full", "sfx_quest_failed"
    std::vector<QuestMapMark> marks;

    // --- Shop notifier -----------------------------------------------------------
    float notifierTimer = -1;                       // -1 hidden
    std::unique_ptr<kiln::VTAScene> notifierScene;  // "level_results_notifier_vta"
    std::unique_ptr<CGuiImage> notifierImage;       // "update_notification.png"

    // --- Reveal state (copies of the store's) ------------------------------------
    uint32_t completedSet = 0;     // bit per temple
    int revealTemple = kNoTemple;  // 0..4, or kNoTemple
    int goodMedallionTemple = kNoTemple;
    int evilMedallionTemple = kNoTemple;
    bool goodDiscovered = false;
    bool evilDiscovered = false;

    // --- Tutorial ------------------------------------------------------------------
    std::vector<std::unique_ptr<TutorialPopupScreen>> hintQueue;  // owned; the first is active
    kiln::CSegmentTimeline hintDelay;
};
