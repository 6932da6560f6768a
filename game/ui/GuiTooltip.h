#pragma once
// The hint shown beside a widget once the pointer has rested on it for a
// while: a frame of three pictures of "tooltip_frame_atlas" ("Tooltip_1.png"
// on top, repeated "Tooltip_2.png" pieces in the middle, "Tooltip_3.png" at
// the bottom) around a small text in "info_font", faded in, placed on one side
// of its widget and kept inside the window vertically.
//
// A widget owns at most one tooltip (CGuiContainer's tooltip setters make it);
// at most one tooltip in the whole program is started at a time. The owner
// calls Show and Hide from its pointer moves, Update while it is hovered and
// Draw from its DrawTooltip. While the screen stack changed this frame
// (ScreenManager.h) tooltips hide and draw nothing.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Picture;
class TextObject;
}  // namespace kiln

class CGuiContainer;

// Where the frame goes; both sides are mirrored for owners right of the
// window's middle, so the tooltip stays on the screen.
enum TooltipSide : int32_t {
    kTooltipOutside = 0,  // left of an owner right of the middle, else right of it
    kTooltipInside = 1,   // the opposite
    kTooltipAbove = 2,
    kTooltipBelow = 3,
};

// Where Draw put the pieces (window pixels, centres), for tests and tools.
struct TooltipLayout {
    float x = 0;          // the frame's centre column
    float topY = 0;       // the top piece's centre
    int middleCount = 0;  // middle pieces
    float firstMiddleY = 0;
    float bottomY = 0;  // the bottom piece's centre
    float textY = 0;    // the text's centre
};

// What the placement needs: the owner's centre (after the tooltip's
// transform) and size, the frame pieces' sizes, the laid-out text height,
// the window size and the side.
struct TooltipMeasures {
    float centreX = 0, centreY = 0;
    float ownerWidth = 0, ownerHeight = 0;
    float frameWidth = 0;  // the top piece's width
    float topHeight = 0, middleHeight = 0, bottomHeight = 0;
    float textHeight = 0;
    float windowWidth = 0, windowHeight = 0;
    int32_t side = kTooltipOutside;
};

// The frame gets middle pieces until it holds twice the text's height; it
// goes beside or above / below its owner by `side` and is pushed down to the
// window's top, then up to its bottom.
TooltipLayout placeTooltip(const TooltipMeasures& measures);

class CGuiTooltip {
public:
    CGuiTooltip(const std::u16string& text, CGuiContainer* owner);
    // Clears the program's tooltip-showing flag when this one is started.
    ~CGuiTooltip();
    CGuiTooltip(const CGuiTooltip&) = delete;
    CGuiTooltip& operator=(const CGuiTooltip&) = delete;

    void SetText(const std::u16string& text);
    void SetTransform(const kiln::Matrix4& matrix) { transform = matrix; }
    void SetDelay(float seconds) { delay = seconds; }
    void SetSide(int32_t value) { side = value; }

    // Starts counting, unless this one is started or another tooltip is.
    void Show();
    void Hide();
    void Update(float dt);
    void Draw();

    bool IsStarted() const { return elapsed >= 0; }
    // Past the delay and not hidden by a stack change: Draw files the frame.
    bool IsShown() const;
    // The placement Draw uses, computed from the owner and the window now.
    TooltipLayout Layout();

    float elapsed = -1;  // hover time since Show; -1 = hidden
    float delay = 2.0f;  // seconds of hovering before it shows
    CGuiContainer* owner;
    kiln::Matrix4 transform = kiln::Matrix4::identity();  // applied to the owner's centre
    int32_t side = kTooltipOutside;
    kiln::TextObject* text = nullptr;  // one reference held; reference-counted, freed with release()
    kiln::Picture* topPicture = nullptr;
    kiln::Picture* middlePicture = nullptr;
    kiln::Picture* bottomPicture = nullptr;
    kiln::CSegmentTimeline fade;
};

// True while one tooltip of the program is started.
bool tooltipShowing();
