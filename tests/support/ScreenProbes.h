#pragma once
// Probes of what a drawn frame shows, for the runs of the program's own
// start-up (from the frame callback of roundgl::runProgram):
//
// - Something that must stand at a place (a widget, a hint's plate, an
//   arrow) is left out of the drawing for one frame on a held clock, so that
//   both frames show the same scene time: where it stands, its colours go
//   (they differ from what lies beneath); elsewhere nothing changes (it
//   draws nowhere else). Something that must not show (the check mark of
//   an unchecked box) changes nothing when it is left out.
// - The chips at rest on a board each show their own colour at the middle
//   of their cell (nothing covers them, none is drawn with another's
//   picture or at another place).
//
// Needs a display with OpenGL 3.3; callers start with G4_NEEDS_DISPLAY_GL().

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/ui/GuiContainer.h"
#include "kiln/src/render/Matrix4.h"

class CBoard;
class CGuiCheckBox;
class CGuiLabel;
class CGuiSlider;

namespace e2e {

// runProgram's clock (40 ms a frame) taken over, so that it can be held:
// the frames drawn while it is held all show the scene time of the frame
// before (every timeline, animation and film stands still).
class HoldableClock {
public:
    // Takes the clock over (once; call it from a frame callback). The
    // object must live until the run ends.
    void install();
    void hold(bool still) { still_ = still; }
    bool installed() const { return installed_; }

private:
    uint64_t now_ = 0;
    bool still_ = false, installed_ = false;
};

// The window's pixels after a frame (0xAARRGGBB, rows from the top).
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool read(int w, int h);
    // Made opaque; the point clamped into the frame.
    uint32_t at(int x, int y) const;
};

// The share of samples (every `step`th pixel) in `rect` whose colour differs
// between the two frames by more than a faint change (24 of 255 in a
// channel).
float changedShare(const Frame& a, const Frame& b, const GuiRect& rect, int step = 2);
// The pixels (counted on every `step`th pixel of every `step`th row) whose
// colour differs between the two frames outside `rect` grown by `margin` on
// every side.
float changedPixelsOutside(const Frame& a, const Frame& b, const GuiRect& rect, float margin, int step = 4);

// `rect` with `share` of its width and height left off each side.
GuiRect inset(const GuiRect& rect, float share);
// The smallest rectangle holding both.
GuiRect unite(const GuiRect& a, const GuiRect& b);
// The window rectangle a widget covers when drawn with DrawWithMatrix(m):
// the bounds of its rectangle's corners turned about its centre by `m`.
GuiRect placedRect(CGuiContainer& widget, const kiln::Matrix4& m);

// Something a picture must show at `rect` (window pixels) and how to leave
// it out of the drawing (hide(true)) and put it back (hide(false)).
struct Standing {
    std::string what;
    GuiRect rect;
    std::function<void(bool hidden)> hide;
    // At least this share of the samples inside the rect (a fifth of each
    // side left off) change when it is left out: plates and pictures fill
    // their rectangles, texts only their strokes.
    float minShare = 0.4f;
    // Outside the rect grown by this margin at most kStrayArea of its own
    // area changes; a negative margin leaves that out (it fills the window).
    float margin = 24;
    // It must not show at all: at most kAbsentShare of the samples inside
    // change when it is left out.
    bool absent = false;
};

inline constexpr float kAbsentShare = 0.02f;

inline constexpr float kStrayArea = 0.1f;

// A widget as a Standing, hidden through its visible flag.
Standing standingWidget(const std::string& what, CGuiContainer* widget, float minShare = 0.4f);
// A label's text as a Standing: the rectangle its words take, of whose
// samples the strokes change.
Standing standingText(const std::string& what, CGuiLabel* label, float minShare = 0.1f);
// A check box's check mark, hidden by taking its picture away for a frame:
// it stands on a checked box and must not show on an unchecked one.
Standing checkMark(const std::string& what, CGuiCheckBox* box);
// A slider's thumb where it stands now, hidden by taking its pictures away
// for a frame.
Standing sliderThumb(const std::string& what, CGuiSlider* slider);

// What is wrong with `standing`, from the frame with it and the one without:
// "<what>: only 3 % of its samples in (l, t) - (r, b) change when it is
// left out (at least 40 % must)", "<what>: 900 pixels more than 24 pixels
// outside (l, t) - (r, b) change with it (at most 150 may)".
std::vector<std::string> standingFaults(const Standing& standing, const Frame& with, const Frame& without);

// The board's chips read from a frame: the plain colour chips at rest on
// their cells, except those whose middle touches one of `covered`, each by
// the middle third of its cell: its bright pixels vote for the colour each
// reads as (a middle mostly in shade is left out).
struct ChipReading {
    int read = 0;
    int matching = 0;                 // read as their own colour
    std::vector<std::string> misses;  // "(x, y) red reads as violet (#a040c0)"
};
ChipReading readChips(const Frame& frame, const CBoard& board, const std::vector<GuiRect>& covered = {});

// "<what>: ..." when fewer than `minRead` chips were read or fewer than
// kChipShare of them show their colour.
inline constexpr float kChipShare = 0.85f;
std::vector<std::string> chipFaults(const std::string& what, const ChipReading& reading, int minRead);

// The colour kind a mean colour reads as: a pale one grey, else the plain
// colour of the nearest hue.
uint32_t colourKindOf(uint32_t argb);

// A picture taken over some frames on a held clock: the frame as it is,
// then one frame without each Standing. Fed once a frame, it answers true
// once it is done; `faults` then holds what its probes found wrong.
class ProbedPicture {
public:
    // Extra checks of the frame as it is (the chips of a board).
    using Reader = std::function<std::vector<std::string>(const Frame&)>;

    void start(HoldableClock& clock, int width, int height, std::vector<Standing> standing, Reader reader = {});
    bool active() const { return clock_ != nullptr; }
    // Once a frame, from the frame callback; true the frame it is done.
    bool advance();

    Frame frame;  // as it is
    std::vector<std::string> faults;

private:
    HoldableClock* clock_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<Standing> standing_;
    Reader reader_;
    size_t next_ = 0;
    bool first_ = true;
};

}  // namespace e2e
