#pragma once
// The level choice of one story stage: the fourteen levels sit as icons on a
// wheel of gears; the selected level stands at the top under a frame, the
// centre shows a preview of its mechanic. Clicking another open level turns
// the wheel the short way round (1 s, cosine eased); the play button or a
// press and release on the centre of the wheel starts the level. Every
// selection already prepares the level (profile and settings); play enters
// it. The shop button pushes the shop, the back button returns to the map.
//
// Opened by the results' next button the screen runs by itself: the buttons
// stay disabled and hidden, the wheel turns to the next level and that level
// starts a second after the wheel stopped.
//
// Main thread only.

#include <array>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class Picture;
class Renderer;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;
struct StoryLevel;

inline constexpr int kStoryLevelCount = 14;

// The wheel's matrices are row-vector ones; a turn by a turns x toward y
// (clockwise on the screen, where y points down).
// Level i on the unturned wheel: `radius` above the centre, turned clockwise
// by i fourteenths of a turn.
kiln::Matrix4 levelPlacement(int level, float radius);
// The wheel turned so that the level at `position` (in level steps) stands on top.
kiln::Matrix4 wheelTurn(float position);
// Where a turn from level `from` to level `to` starts, in level steps: `from`
// moved by a whole turn when that makes the way shorter (a difference of
// exactly 7 turns half the wheel in the direction of the difference).
float shortWayStart(int from, int to);
// Gauss-Jordan with partial pivoting; false (the matrix unchanged) when a
// pivot is 0.
bool invertMatrix(kiln::Matrix4& m);
// The rectangle shrunk by dx and dy in all, half on each side.
GuiRect insetRect(const GuiRect& rect, float dx, float dy);

// The centre preview of one level's mechanic: a picture of a small board of
// that mode (and its animation when the content has one) that fades in while
// current and out once a newer preview replaced it. A mechanic without a
// preview draws nothing.
class LevelPreview {
public:
    explicit LevelPreview(const StoryLevel& level);
    ~LevelPreview();
    LevelPreview(const LevelPreview&) = delete;
    LevelPreview& operator=(const LevelPreview&) = delete;

    void Update(float dt);
    void Draw(const kiln::Matrix4& placement);
    // The atlas picture name of a mechanic, or null for one without preview.
    static const char* PictureName(const std::string& roundmode);

    kiln::CSegmentTimeline timeline;
    kiln::Picture* picture = nullptr;  // the atlas's
    std::unique_ptr<kiln::VTAScene> scene;
    float clock = 0;
    bool current = true;
};

class StoryLevelScreen : public BaseScreen, public IEventCallback {
public:
    // `fromNext`: opened by the level results' next button, so the next
    // level starts by itself.
    explicit StoryLevelScreen(bool fromNext);
    ~StoryLevelScreen() override;

    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // Prepares the selected level, names it in the label and builds its preview.
    void SelectLevel();
    void BuildPreview();
    // The first half of the level start for `level`; false when refused.
    bool PrepareLevel(int level);
    // Enters the level the selection prepared (the game screen, behind the
    // loading screen when the machine asks for one). A level the selection
    // refused leaves the player here.
    void StartLevel();

    // The icon placement of level i now: its place on the wheel, turned.
    kiln::Matrix4 IconPlacement(int level) const;
    // The middle 40 % of the wheel.
    GuiRect InnerCentre();
    // The level an icon of which the point lies on, or -1 (locked levels never).
    int LevelAt(float x, float y);

    bool fromNext = false;
    bool selectionPrepared = false;  // the last selection's level was prepared

    std::unique_ptr<CGuiLabel> label;
    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiImage> backPlate;
    std::unique_ptr<CGuiImage> totem;
    std::unique_ptr<CGuiImage> circle;
    std::unique_ptr<CGuiImage> selectionFrame;
    std::array<std::unique_ptr<CGuiImage>, 3> gears;  // large, middle, small
    std::unique_ptr<CGuiImage> wheel;
    std::unique_ptr<CGuiImage> textField;
    std::unique_ptr<CGuiImage> leftFrame;
    std::unique_ptr<CGuiImage> rightFrame;
    std::unique_ptr<CGuiButton> shopButton;
    std::unique_ptr<CGuiButton> playButton;
    std::unique_ptr<BaseScreen> pendingScreen;
    std::unique_ptr<kiln::VTAScene> buttonHoverScene;
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 3> medalScenes;  // bronze, silver, gold
    std::array<std::unique_ptr<CGuiImage>, kStoryLevelCount> previousIcons;
    std::array<std::unique_ptr<CGuiImage>, kStoryLevelCount> currentIcons;
    std::array<int, kStoryLevelCount> shownStates{};
    int changedLevel = -1;
    std::unique_ptr<CGuiImage> hoverImage;
    std::array<kiln::Matrix4, kStoryLevelCount> placements{};
    int selectedLevel = 0;
    float rotationStart = 0, rotationTarget = 0, wheelPosition = 0;
    float accumulatedRotation = 0;
    float rotationProgress = 0;
    float changeDelay = 0;
    int hoveredLevel = -1;
    std::string stageName;
    float autoStart = 0;
    bool inputSeen = false;
    kiln::CSegmentTimeline panelTimeline;
    std::array<std::unique_ptr<kiln::VTAScene>, 5> ambientScenes;  // dust, rays, sand 1, sand 2, powder
    float clock = 0;
    float lastFrameTime = 0;
    std::unique_ptr<LevelPreview> preview;
    std::unique_ptr<LevelPreview> outgoingPreview;
    kiln::SoundBank sounds;
    std::unique_ptr<TutorialPopupScreen> hint;
    float notifierClock = -1;
    std::unique_ptr<kiln::VTAScene> notifierScene;
    std::unique_ptr<CGuiImage> notification;
    bool centrePressed = false;

    // The pointer button is held down outside the centre: hovering waits.
    static bool pointerHeld;

private:
    // The hall's dust, light, sand (once the wheel has turned) and powder,
    // seen through the ambience camera.
    void DrawAmbience(kiln::Renderer* renderer);
    // The gears, the housing, the wheel with its icons and the selection frame.
    void DrawWheel();
    // The changed level's new icon fading in over its old one, with its medal's flash.
    void DrawStateChange(int level, const kiln::Matrix4& placement);
    // The frames sliding in with the buttons, the title, the back plate and
    // the shop's notice mark.
    void DrawPanel();
    // The outgoing and the current mechanic previews in the wheel's centre.
    void DrawPreviews();
    // Particle layers 0 and 1 in the window's projection, each advanced by
    // the last frame time once drawn.
    void DrawParticles(kiln::Renderer* renderer);
    void PlaceIcons();
    void AimHint();
    void SwitchPending();
};
