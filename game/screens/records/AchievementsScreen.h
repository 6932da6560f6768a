#pragma once
// The player's 32 achievements as medallions on a scroll in front of the 3D
// temple. The scroll holds four pages of eight; earned achievements show
// their coloured medallion, locked ones a grey stone one. Two arrows turn the
// pages (AchievementsPages). Resting the pointer on a medallion highlights
// it and, after a second, opens a panel with its title, description and
// progress; clicking one selects it and turns the temple camera to its
// plaque, clicking it again or beside the medallions lets the camera orbit
// again. Dragging turns the temple. The shop button opens the shop over the
// screen; the back button leaves for the main menu (for a screen opened
// from the developer launcher, the launcher: AchievementsNavigation.h). The
// first visit shows the "achievement" hint after a second.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/screens/records/AchievementsPages.h"
#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Picture;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;

class AchievementsScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kAchievementCount = 32;
    // "achievement" in the tutorial list.
    static constexpr int kHint = 37;
    // The profile's game kind while the screen shows.
    static constexpr int kGameKind = 3;

    explicit AchievementsScreen(bool fromDebugLauncher);
    ~AchievementsScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // Creates the two images of every medallion on its scroll sheet.
    void BuildIcons();
    // The achievement whose medallion holds the point, or -1.
    int16_t HitTestIcon(float x, float y);
    // Selects achievement `index` (-1: none) and turns the temple camera to
    // it, at once or after the camera's wait.
    void SelectAchievement(int16_t index);
    // Moves the strip (the first scroll sheet) by `delta` window widths.
    void MoveStrip(float delta);
    void DrawInfoPanel();

    bool IsUnlocked(int index) const;

    std::unique_ptr<BaseScreen> pendingScreen;
    bool fromDebugLauncher = false;
    std::unique_ptr<CGuiImage> stoneImage;
    std::unique_ptr<CGuiImage> leftFrameImage;
    std::unique_ptr<CGuiImage> rightFrameImage;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiButton> shopButton;
    std::unique_ptr<CGuiButton> backwardsButton;
    std::unique_ptr<CGuiButton> forwardsButton;
    // Top, middle, middle, bottom.
    std::array<std::unique_ptr<CGuiImage>, 4> panelImages;
    std::unique_ptr<CGuiLabel> headerLabel;
    std::unique_ptr<CGuiLabel> descriptionLabel;
    std::unique_ptr<CGuiLabel> progressLabel;
    std::unique_ptr<CGuiImage> forwardsReturnIcon;
    std::unique_ptr<CGuiImage> backwardsReturnIcon;
    kiln::Picture* selectPicture = nullptr;     // owned by its atlas
    kiln::Picture* highlightPicture = nullptr;  // owned by its atlas
    kiln::Matrix4 selectMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 highlightMatrix = kiln::Matrix4::identity();
    int panelTextIndex = 0;
    bool refreshPanelTexts = false;
    bool panelVisible = false;
    bool selectionMarkVisible = false;
    int16_t hoveredIndex = -1;
    int16_t selectedIndex = -1;
    // Seconds waited before the camera turns to the selection; -1 not waiting.
    float cameraWaitTime = -1;
    // A selection turns the camera at once (after the first wait).
    bool cameraReady = false;
    // Hover time before the panel opens; -1 off.
    float panelDelay = -1;
    // One sheet per page and a fifth after the last; the first is the strip.
    std::array<std::unique_ptr<CGuiImage>, 5> scrollImages;
    // Earned and locked look of every medallion.
    std::array<std::pair<std::unique_ptr<CGuiImage>, std::unique_ptr<CGuiImage>>, kAchievementCount> iconImages;
    AchievementsPages pages;
    // Seconds since the last temple drag move; -2 on a move.
    float dragIdleTime = 0;
    float screenTime = 0;
    float lastDt = 0;
    std::unique_ptr<kiln::VTAScene> foliageScene;
    std::unique_ptr<kiln::VTAScene> frameScene;
    std::unique_ptr<kiln::VTAScene> shopHoverScene;
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::unique_ptr<kiln::VTAScene> backwardsHoverScene;
    std::unique_ptr<kiln::VTAScene> forwardsHoverScene;
    kiln::Matrix4 baseMatrix = kiln::Matrix4::identity();
    // The "achievement" hint while it runs (none once closed or shown before).
    std::vector<std::unique_ptr<TutorialPopupScreen>> hintQueue;
    kiln::CSegmentTimeline hintTimeline;

private:
    void LoadControls();
    void LoadArrows();
    void LoadPanel();
    void LoadScenes();
    void LoadHint();
    void PlaceArrowFrames();
    void SizePanelLabels();
    void AimHint();
    void ReleaseAt(float x, float y);
    void HoverAt(float x, float y);
    void DragTemple(const InputEvent& event);
    void StepPageTurn(float dt);
    void UpdateCameraWait(float dt);
    void HighlightIcon(int16_t index);
    void DrawIcons();
    void DrawScenes();
};
