#pragma once
// The story map: a painted landscape with the seven totem stages, opened as
// the story goes on. Clicking an open totem chooses its stage and opens the
// level choice. A completed stage plays its totem's unlock sequence on the
// next visit (the totem's video, then its crystal flying into the central
// device; all input is dropped meanwhile); the story's conversations open
// before each stage and after each unlock. After the seventh stage the boss
// portal opens and the boss fight starts by itself; later the portal asks
// before it starts the fight. After the won fight the final line opens once
// and its closing leads to the outro movie; the outro button replays it.
//
// The developer launcher, a library above this one, is reached through the
// screen routes (game/ui/ScreenRoutes.h). The drawing lives in
// StoryMapDrawing.cpp.

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

class CGuiButton;
class CGuiContainer;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;

namespace kiln {
class ColorRect;
class WebMVideo;
}  // namespace kiln

class StoryScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    // `fromDebug`: opened from the developer launcher.
    explicit StoryScreen(bool fromDebug);
    ~StoryScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // The answer to the boss-fight question.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // The developer cheat: one more stage done (wrapping after seven), its
    // unlock sequence played on this map.
    void UnlockNextStage();

    // Pushes the conversation of a colour (`before` or after its stage), or
    // the final line for -1; false (and no mark set) when there is nothing
    // to say.
    bool OpenConversation(int colour, bool before);
    // The boss fight's level start.
    void StartBossFight();
    // Pictures, tooltips and enabling of the seven totem buttons.
    void RefreshTotemButtons();

    // True while a totem's unlock sequence runs (video or crystal phase).
    bool UnlockRunning() const { return unlockingTotemBit != 0; }
    // True during the crystal phase of an unlock sequence.
    bool CrystalPhase() const;

    // ---- State (read by the drawing and the tests).
    bool fromDebug = false;
    float timeSinceLoad = 0;
    float lastFrameTime = 0;
    bool outroAvailable = false;
    bool refreshButtonsPending = false;
    uint32_t unlockingTotemBit = 0;
    int unlockingTotem = -1;
    int crystalPhaseTotem = -1;
    kiln::CSegmentTimeline videoFadeTimeline, videoOverlayTimeline, unlockClock;
    kiln::CSegmentTimeline crystalDoorTimeline, crystalRiseTimeline, crystalSlotTimeline, crystalFlashTimeline,
        crystalBreakTimeline;
    float bossCountdown = 0;
    bool bossConfirmed = false;
    bool bossAreaOpen = false;
    bool bossAreaHovered = false;
    kiln::CSegmentTimeline portalTimeline;
    bool skipPortalIntro = false;
    bool portalSoundPlayed = false;
    bool tutorialDeferred = false;
    bool conversationOpen = false;
    std::unique_ptr<BaseScreen> pendingScreen;  // switched to on the next update
    kiln::CSegmentTimeline fadeInTimeline;
    kiln::Matrix4 aspectMatrix = kiln::Matrix4::identity();
    kiln::SoundBank sounds;

    // ---- Widgets (owned; built by Load, deleted by Unload).
    std::unique_ptr<CGuiImage> backgroundImage;
    std::array<std::unique_ptr<CGuiImage>, 4> backgroundParts;
    std::unique_ptr<CGuiImage> outroBackdropImage;
    std::array<std::unique_ptr<CGuiButton>, 7> totemButtons;  // dialog index order
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiButton> outroButton;
    std::unique_ptr<CGuiImage> portalSelectorImage;
    std::unique_ptr<CGuiContainer> bossArea;
    std::unique_ptr<CGuiLabel> difficultyLabel;
    std::unique_ptr<CGuiImage> namePlateImage;
    std::unique_ptr<CGuiLabel> headerLabel;
    std::unique_ptr<TutorialPopupScreen> tutorialHint;
    kiln::ColorRect* fullScreenRect = nullptr;    // one reference held
    kiln::WebMVideo* unlockVideo = nullptr;       // one reference held
    kiln::WebMVideo* unlockLightVideo = nullptr;  // one reference held

    // ---- Scenes (owned; null when their resource is missing).
    struct CrystalScenes {
        std::unique_ptr<kiln::VTAScene> crystal;
        std::unique_ptr<kiln::VTAScene> stand;
        std::unique_ptr<kiln::VTAScene> door;
        std::unique_ptr<kiln::VTAScene> flash;
        std::unique_ptr<kiln::VTAScene> razlom;
        std::unique_ptr<kiln::VTAScene> slot;
    };
    std::array<CrystalScenes, 7> crystalScenes{};
    std::array<std::unique_ptr<kiln::VTAScene>, 7> frontEffects;
    std::array<std::unique_ptr<kiln::VTAScene>, 7> backEffects;
    std::unique_ptr<kiln::VTAScene> cometScene;
    std::unique_ptr<kiln::VTAScene> portalScene;
    std::unique_ptr<kiln::VTAScene> portalLoopScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 8> ambientScenes;
    std::unique_ptr<kiln::VTAScene> backHoverScene;

private:
    void SetupTotemButton(CGuiButton* button, int colour, int stage);
    void PlaceBossArea();
    void PlaceHint();
    void StartUnlock(int colour);
    void UpdateVideoPhase(float dt);
    void UpdateCrystalPhase(float dt);
    // Answers true when the Update ends here.
    bool UpdateBossArea(float dt);
    void OpenAutomaticConversations();
    void OpenBossArea();
    void ReleaseVideos();
    void FreeAll();
    // The drawing's parts (StoryMapDrawing.cpp).
    void DrawAmbience();
    void DrawTotemPass(int colour, bool& crystalReady, kiln::Matrix4& crystalMatrix, kiln::Matrix4& slotMatrix);
    void DrawUnlockedSlots();
    void DrawPortal();
    void DrawWidgets();
    void DrawFadeIn();
};
