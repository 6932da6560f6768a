#pragma once
// The main menu: the hub of the game, over the temple.
//
// Over the temple scene (ZigguratModel, turning slowly; dragging with the
// button held turns it faster) it shows the menu frame with
// six buttons (achievements, more, quest, story, puzzle, exit), the game's
// logo animation at the top centre and a profile panel that slides in from
// the right edge (the player's name, a change-profile button and an arrow
// that slides the panel out and in again). In front of the temple and the
// frame, under the logo and the panel, lies the decoration: leaves framing
// the window (swaying, and now and then falling), drifting dust, water
// light, sparks and, where the machine allows it, light rays. Chains hang over the quest and
// puzzle buttons while those modes are locked; when the story opens them the
// chains are pulled and break.
//
// Story, quest and puzzle start a flight into the temple: the temple flies
// its camera in while the menu zooms out of the way and the window fades to
// black (story) or white (quest, puzzle), then the mode screen replaces the
// menu. A press during the flight skips to the switch. The slowest machines
// show a flat picture of the player's rank in place of the temple scene and
// open the modes at once. The screens of libraries above the menu's come
// through the screen routes (game/ui/ScreenRoutes.h); a button whose screen is
// missing logs one line and the menu stays.
//
// While the profile's name is not approved (a new player) the menu pushes the
// profile creation popup whenever it is the active screen; closing the popup
// without a name asks whether to quit. The exit button asks too, and yes
// ends the game.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class ColorRect;
class Picture;
class TextureAtlasResource;
class VTAScene;
class WebMVideo;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class CPlayerProfile;

class MainScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    // The popups' request ids.
    enum Request : int { kExitRequest = 0, kCreationRequest = 1, kCorruptNoticeRequest = 2 };
    // flightTarget values.
    enum Flight : int { kNoFlight = 0, kStoryFlight = 1, kQuestFlight = 2, kPuzzleFlight = 3 };

    // `fromDebugStart`: the developer start screen opened the menu (kept only).
    explicit MainScreen(bool fromDebugStart);
    ~MainScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // Copies the profile's mode locks and opens the modes the story has
    // opened: a locked puzzle mode opens once any of the six story locks of
    // its mechanics is clear, a locked quest mode once the quest lock is;
    // an opening mode plays its chain break. Buttons of locked modes glow
    // no hover.
    void RefreshLocks();
    // Starts flight 1, 2 or 3; false (nothing started, one log line) when
    // the target screen is missing.
    bool StartFlight(int target);

    // ---- The pure parts, shared with the tests.
    // The profile panel's horizontal anchor `slideTime` seconds into a slide
    // (sliding in from the right edge, or out to it) from its resting anchor.
    static float SlideAnchor(float restingAnchor, float slideTime, bool slidingIn);
    // The arrow's frame number: opening 1..47, closing 1..54.
    static int ArrowFrame(float t, bool opening);
    // The locked chain's frame 1..61 at a loop phase 0..1.
    static int ChainIdleFrame(float phase);
    // The unlocking chain's frame: pulled 1..23 during the first second,
    // then breaking 1..37.
    static int ChainPullFrame(float pullTime);
    static int ChainBreakFrame(float breakTime);
    // The seconds after which a flight switches to its screen: 3.3 s for
    // story and quest, 3.8 s for puzzle (the sum of its timeline).
    static float FlightSeconds(int target);
    // The temple picture of a ziggurat level.
    static const char* TemplePicture(int zigguratLevel);

    // Where the decoration in front of the temple sits in a window of that
    // shape: the leaves scaled by `leafScale` and lowered by -`leafLift`,
    // the caustics and sparks raised by `depth`.
    struct DecorationPlacement {
        float leafScale = 1.0f, leafLift = 0.0f, depth = 0.0f;
        bool operator==(const DecorationPlacement&) const = default;
    };
    static DecorationPlacement DecorationPlacementFor(bool aspect4x3, bool aspect5x4, bool aspect16x10);
    // A scene that plays the first `duration` seconds of every `period`
    // from `shownTime` + `offset`: its scene time, or a negative time while
    // it is not drawn.
    static float DecorationTime(float shownTime, float offset, float period, float duration);
    // One queued decoration scene.
    struct DecorationDraw {
        kiln::VTAScene* scene = nullptr;
        kiln::Matrix4 world;
        float time = 0;
    };
    // The decoration's scenes in drawing order at this moment: `leaves`
    // first, then, over a cleared depth buffer, `front`. Scenes without
    // their model are left out.
    struct DecorationPass {
        std::vector<DecorationDraw> leaves, front;
    };
    DecorationPass DecorationDraws() const;

    std::unique_ptr<CGuiImage> frameImage;
    std::unique_ptr<CGuiButton> achievementsButton;
    std::unique_ptr<CGuiButton> moreButton;
    std::unique_ptr<CGuiButton> questButton;
    std::unique_ptr<CGuiButton> storyButton;
    std::unique_ptr<CGuiButton> puzzleButton;
    std::unique_ptr<CGuiButton> exitButton;
    GuiAnchor profileAnchor;
    std::unique_ptr<CGuiLabel> profileNameLabel;
    std::unique_ptr<CGuiImage> profileFrameImage;
    std::unique_ptr<CGuiImage> profileButtonFrameImage;
    std::unique_ptr<CGuiButton> profileArrowButton;
    std::unique_ptr<CGuiButton> changeProfileButton;
    std::unique_ptr<CGuiImage> templePictureImage;
    float slideTime = 0;
    int16_t slideDirection = 1;
    kiln::WebMVideo* logoDropVideo = nullptr;   // one reference held
    kiln::WebMVideo* logoRoundVideo = nullptr;  // one reference held
    kiln::CSegmentTimeline logoPauseTimeline;
    kiln::CSegmentTimeline leafTimeline;
    std::unique_ptr<kiln::VTAScene> leafScene;  // owned; null without its model
    // The decoration in front of the temple; owned, null without its model.
    std::unique_ptr<kiln::VTAScene> leavesAnimScene;
    std::unique_ptr<kiln::VTAScene> leavesStaticScene;
    std::unique_ptr<kiln::VTAScene> fallingLeavesScene;
    std::unique_ptr<kiln::VTAScene> godraysScene;
    std::unique_ptr<kiln::VTAScene> sparksScene;
    std::unique_ptr<kiln::VTAScene> sparks2Scene;
    std::unique_ptr<kiln::VTAScene> dustScene;
    std::unique_ptr<kiln::VTAScene> causticScene;
    std::unique_ptr<kiln::VTAScene> bigHoverScene;
    std::unique_ptr<kiln::VTAScene> smallHoverScene;
    std::unique_ptr<kiln::VTAScene> templeHoverScene;
    std::unique_ptr<kiln::VTAScene> profileHoverScene;
    float dragIdleTime = 0;
    float lastDt = 0;
    float shownTime = 0;
    std::unique_ptr<BaseScreen> pendingScreen;
    bool openedFromDebugStart = false;
    int flightTarget = kNoFlight;
    bool flightSwitchQueued = false;  // the switch to the flight's screen is on its way
    kiln::CSegmentTimeline flightTimeline, cloudTimeline, zoomTimeline;
    kiln::ColorRect* fadeRect = nullptr;  // one reference held
    kiln::Picture* cloudPicture = nullptr;
    kiln::TextureAtlasResource* buttonsAtlas = nullptr;
    kiln::TextureAtlasResource* arrowLeftAtlas = nullptr;
    kiln::TextureAtlasResource* arrowRightAtlas = nullptr;
    kiln::TextureAtlasResource* chainIdle1Atlas = nullptr;
    kiln::TextureAtlasResource* chainIdle2Atlas = nullptr;
    kiln::TextureAtlasResource* chainPullAtlas = nullptr;
    kiln::TextureAtlasResource* chainBreak1Atlas = nullptr;
    kiln::TextureAtlasResource* chainBreak2Atlas = nullptr;
    float chainIdlePhase = 0;
    float chainPullTime = 0, chainBreakTime = 0;
    kiln::Matrix4 questChainMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 puzzleChainMatrix = kiln::Matrix4::identity();
    bool questLocked = true, puzzleLocked = true;
    bool questUnlockPending = false, puzzleUnlockPending = false;
    kiln::SoundBank sounds;
    bool chainBreakSoundPlayed = false;
    bool corruptNoticeAnswered = false;

private:
    void loadButtons();
    void placeButtons();
    void placeChains();
    void loadProfilePanel();
    void updateLogo(float dt);
    void updateSlide(float dt);
    void updateChains(float dt);
    void SetArrowFrame(float t, bool opening);
    void DrawBackground();
    // The framing leaves of the window's shape, tested against alpha 128.
    void loadLeaves();
    void DrawDecoration();
    void DrawLockedChains();
    void DrawChainBreak();
    void drawFlightCloud();
    void drawFlightFade();
    void pushExitQuestion();
    void pushNotice(const char* key);
    // The screen a flight leads to, through the screen routes (null when missing).
    std::unique_ptr<BaseScreen> flightScreen(int target);
    void switchToFlightTarget(bool waitFadeOut);
    float zoom() const;
};
