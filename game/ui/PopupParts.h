#pragma once
// What the confirmation and text-entry popups share: the pictures of their
// atlas, the panel with its two button frames and buttons, the window's
// projection they draw in, and the dimming of the window behind them.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class Picture;
class Renderer;
class VTAScene;
}  // namespace kiln

// The atlas both popups take their pictures from.
inline constexpr const char* kPopupAtlas = "confirmation_controls_atlas";

// The picture `name` of the texture atlas resource `atlas` (its vertices
// dropped), or null with a warning when either is missing.
kiln::Picture* atlasPicture(const char* atlas, const char* name);
// The picture of a picture resource, or null when there is none.
kiln::Picture* pictureResource(const char* id);
// A new scene over the VTA model of resource `id`, or null when there is
// none; `quiet` skips the resource manager's line for an id the lists do
// not define (for scenes a screen may go without).
std::unique_ptr<kiln::VTAScene> makeVtaScene(const std::string& id, bool quiet = false);

// A new image showing picture `name` of `atlas`; `depth` 0 keeps the anchor
// parent's depth.
std::unique_ptr<CGuiImage> makeAtlasImage(const GuiAnchor& anchor, const char* atlas, const char* name,
                                          float depth = 0.0f);

// The normal, disabled, pressed and hover pictures of a button.
struct AtlasButtonPictures {
    const char* atlas;
    const char* normal;
    const char* disabled;
    const char* pressed;
    const char* hover;
};

// A new button with `pictures` and its hover scene, reporting to `listener`
// with id 0.
std::unique_ptr<CGuiButton> makeAtlasButton(const GuiAnchor& anchor, const AtlasButtonPictures& pictures,
                                            kiln::VTAScene* hoverScene, IEventCallback* listener);

// The colour `rgb` (0xRRGGBB; white by default) with alpha `fraction`
// (0 .. 1) of full, truncated to a byte.
inline uint32_t withAlpha(float fraction, uint32_t rgb = 0xFFFFFFu) {
    return (static_cast<uint32_t>(fraction * 255.0f) << 24) | (rgb & 0xFFFFFFu);
}

// Colours the three pictures of `button` (normal, hover, pressed; those it
// has) `argb`: the pictures are shared, so a fade must leave them white.
void colourButtonPictures(CGuiButton* button, uint32_t argb);

// Lengths of the 1920 x 1080 reference layout in window pixels, floored.
float layoutWidth(float n);
float layoutHeight(float n);
// A reference y placed about the window centre: floor(W * (v - 540) / 1920)
// + floor(H * 540 / 1080).
float layoutCenterOffset(float v);

// The black of the dim rectangle at that progress (0 ... 1) of its timeline:
// floor(progress x 0.45 x 255) as alpha.
uint32_t popupDimColor(float progress);

// The panel of a popup and the two button frames under it, with a button in
// each.
struct PopupPanel {
    PopupPanel() = default;
    // Frees the widgets as Free does.
    ~PopupPanel();
    PopupPanel(const PopupPanel&) = delete;
    PopupPanel& operator=(const PopupPanel&) = delete;

    std::unique_ptr<CGuiImage> panel;
    std::unique_ptr<CGuiImage> leftFrame;
    std::unique_ptr<CGuiImage> rightFrame;
    std::unique_ptr<CGuiButton> left;   // yes / OK
    std::unique_ptr<CGuiButton> right;  // no / cancel

    // The panel at the window centre (depth -0.7), the left frame at
    // (0.3466, 0.7688) and the right frame at (0.6023, rightFrameY) of the
    // panel (depth -0.6), the left button at (0.5039, 0.4648) of its frame and
    // the right one at (0.5171, 0.4718) of its frame, both heard by
    // `listener` with id 0.
    void Build(IEventCallback* listener, float rightFrameY);
    // The buttons, then the frames, then the panel: children before the
    // widgets they are placed on.
    void Free();
    // Colour 0xFFFFFFFF on the panel, both frames and the normal pictures of
    // both buttons.
    void Whiten();
    // The panel and both frames, flushed, then both buttons over them (queued).
    void Draw();
};

// Sets the technique "base_shader_technique" and the window's projection
// (-depth ... depth) on the renderer, when there is one: the 2D set-up of
// every screen that draws in window pixels. Answers the renderer.
kiln::Renderer* beginPopupDraw(float depth = 100.0f);
// Draws the dim rectangle at once at the window centre, at depth -0.8.
void drawDimRect(kiln::ColorRect* rect);
// A dim rectangle the size of the window, in that colour (one reference).
kiln::ColorRect* makeDimRect(uint32_t argb);

// The base of both popups: a screen over the screens below that never
// becomes active, its listener, its panel, and the dim rectangle with the
// timeline it darkens over.
class PopupScreen : public BaseScreen, public IEventCallback {
public:
    PopupScreen(IScreenCallback* listenerValue, int requestIdValue);
    ~PopupScreen() override;

    // Clears `listener` on every live popup that answers `gone`.
    static void forgetListener(const IScreenCallback* gone);

    // The popup's `active` flag stays false.
    void Show() override {}
    void Hide() override {}
    // Advances the dimming.
    void FixedUpdate(float step) override { timeline.Advance(step); }

    IScreenCallback* listener = nullptr;  // not owned
    int32_t requestId = 0;
    PopupPanel widgets;
    kiln::CSegmentTimeline timeline;
    kiln::ColorRect* dim = nullptr;  // one reference held
    uint32_t dimColor = 0;

protected:
    // A timeline of one segment of `seconds` and a dim rectangle in `colour`.
    void startDim(float seconds, uint32_t colour);
    // Releases the dim rectangle.
    void freeDim();
};
