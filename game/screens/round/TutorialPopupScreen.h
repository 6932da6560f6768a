#pragma once
// A tutorial hint: a glass plate with a localized explanation ("tutorial_1"
// … "tutorial_44" for hints 0 … 43), up to two bobbing arrows that point at
// places on the screen, an optional close button and a check box that turns
// every tutorial off after a confirmation.
//
// Despite its name it is not a screen: it never enters the screen stack. A
// host screen builds it, gives it the frame time (Update), offers it every
// input event first (HandleEvent: false means the panel swallowed it), draws
// it over its own content (Draw) and deletes it once IsFinished answers true.
//
// A panel is active while tutorials are on, its hint has not been shown and
// it was not built suppressed. An inactive panel draws nothing, lets every
// event through and reports itself finished. Deleting a panel marks its hint
// shown (unless it was built suppressed), whether or not it ever showed: a
// host that drops its queue of hints drops them for good.
//
// States: appearing (open, show timeline running), shown (open, timeline
// ended), closing (not open, timeline running), finished (not open, timeline
// ended), and inactive at any moment tutorials are turned off elsewhere.
//
// Every size scales with the window width: s(n) = floor(W x n / 1920).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiCheckBox;
class CGuiImage;
class CGuiLabel;
class ConfirmationScreen;

// The resources the panel draws with.
inline constexpr const char* kTutorialAtlas = "tutorial_atlas";

// One arrow of a panel: where it points (window pixels) and its turn in
// radians (0: above the point, pi/2: right of it, -pi/2: left of it).
struct TutorialPointer {
    bool enabled = false;
    float x = 0, y = 0, angle = 0;
};

// The draw matrix of an arrow `arrowHeight` pixels high, aiming at the
// pointer, `clock` seconds into its bob (5 % of its height, once a second):
// its centre half its height (plus the bob) from the point, turned by the
// angle, so that its tip rests on the point.
kiln::Matrix4 tutorialArrowMatrix(const TutorialPointer& pointer, float arrowHeight, float clock);

class TutorialPopupScreen final : public IEventCallback, public IScreenCallback {
public:
    static constexpr int kHintCount = 44;

    // `id` 0 … 43; `placement` hangs the plate's top image (its anchor and
    // pivot, and a parent widget of the host or none); a suppressed panel
    // never shows and leaves its hint pending.
    TutorialPopupScreen(int id, const GuiAnchor& placement, bool suppressed);
    // Marks the hint shown (unless suppressed) and gives the skip box's
    // shared pictures their white back.
    ~TutorialPopupScreen();
    TutorialPopupScreen(const TutorialPopupScreen&) = delete;
    TutorialPopupScreen& operator=(const TutorialPopupScreen&) = delete;

    // Enable the first / second arrow. There is no turning an arrow off.
    void SetPointer(float x, float y, float angle);
    void SetSecondPointer(float x, float y, float angle);
    // Events whose point lies in left <= x < right, top <= y < bottom reach
    // the host even while the panel shows.
    void SetPassThroughArea(float left, float top, float right, float bottom);

    // Active panels only: the flash, the arrows' bob, the close button's
    // hover and the show timeline advance.
    void Update(float dt);
    // True: the host may handle the event itself; false: swallowed.
    bool HandleEvent(const InputEvent* event);
    void Draw();

    bool IsActive() const;
    // Inactive, or the closing animation has ended.
    bool IsFinished() const;
    // Inactive, or closing has begun.
    bool IsDismissed() const;
    // Starts the closing animation from full opacity (again, when it runs).
    void Dismiss();

    // The close button starts the closing; the skip box, once checked, asks
    // "tutorial_skip_confirm".
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // No unchecks the skip box; yes turns every tutorial off.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    int GetId() const { return tutorialId; }
    int GetTileCount() const { return tileCount; }
    // 0 … 255: the panel's opacity in this frame.
    int GetAlpha() const;
    // 0 … 255: the highlight's opacity in this frame.
    int GetHighlightAlpha() const;

    // A host's own stage of a multi-step hint; the panel never reads it.
    int32_t step = 0;
    // The host shows the close button (and lets it take input).
    bool closeButtonVisible = false;

    int32_t tutorialId = 0;
    int32_t tileCount = 0;
    float windowWidth = 0, windowHeight = 0;              // when the layout was last made
    std::vector<std::unique_ptr<CGuiImage>> plateImages;  // top, tiles, bottom
    std::unique_ptr<CGuiImage> buttonFrame;
    std::unique_ptr<CGuiButton> closeButton;
    std::unique_ptr<CGuiLabel> textLabel;
    std::unique_ptr<kiln::VTAScene> hoverScene;
    std::unique_ptr<CGuiImage> arrow;
    kiln::CSegmentTimeline pulseTimeline;                     // the highlight's flash
    std::vector<std::unique_ptr<CGuiImage>> highlightImages;  // top, tiles, bottom
    std::unique_ptr<CGuiCheckBox> skipBox;
    std::unique_ptr<CGuiLabel> skipLabel;
    bool open = true;
    kiln::CSegmentTimeline showTimeline;  // appearing and closing
    float arrowClock = 0;
    TutorialPointer pointers[2];
    GuiRect passThrough;
    bool suppressed = false;
    GuiAnchor placement;
    ConfirmationScreen* skipConfirmation = nullptr;  // the question up now, owned by the screen manager

private:
    // Below the chain's first image (hung by the placement above its
    // point): the tiles and the bottom image, each below the one before.
    void hangTiles(std::vector<std::unique_ptr<CGuiImage>>& chain, float depth);
    // Sizes and pictures again for a new window width.
    void Relayout();
    void assignPictures();
};

// A new hint, not suppressed, placed at (anchorX, anchorY) of the window,
// with or without its close button.
std::unique_ptr<TutorialPopupScreen> makeTutorialHint(int id, float anchorX, float anchorY, bool closeButtonVisible);

// A host's queue of hints (owned, the first live) behind a delay before the
// first shows: a finished hint is deleted and the next shows at once (the
// delay cleared); the live one runs once the delay is over.
void updateHintQueue(std::vector<std::unique_ptr<TutorialPopupScreen>>& queue, kiln::CSegmentTimeline& delay, float dt);
// True when the host may handle the event: no hint is queued, or the delay
// is over and the live hint lets it through.
bool hintQueueLetsThrough(const std::vector<std::unique_ptr<TutorialPopupScreen>>& queue,
                          const kiln::CSegmentTimeline& delay, const InputEvent& event);
