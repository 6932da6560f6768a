#pragma once
// The achievements scroll's page turning and the rules of its icons, apart
// from the widgets so that they can be driven frame by frame.
//
// The scroll holds four pages. A page step slides the strip by 0.9 of the
// window width in one second along a cosine ease. At the last page a forwards
// press only arms the arrow (its return icon shows); a second press within a
// second winds the scroll back to the first page in fast linear steps of ten
// frames each. Backwards at the first page mirrors this towards the last page.

#include <cstdint>

#include "game/ui/GuiContainer.h"
#include "kiln/src/render/Matrix4.h"

struct AchievementsPages {
    static constexpr int16_t kPageCount = 4;
    static constexpr int kIconsPerPage = 8;
    // The strip's anchor travel of one page step, in window widths.
    static constexpr float kPageTravel = 0.9f;

    // Runs from 1 to 0 during a page step; 0 when no step runs.
    float scrollRemaining = 0;
    // Eased part of the current step already applied to the strip (0 to 1).
    float scrollProgress = 0;
    // 0; 1 or -1 after a first press of forwards at the last page or of
    // backwards at the first; 2 or -2 during the fast wind.
    int endPressState = 0;
    // Seconds since the first press at an end.
    float endPressTime = 0;
    // Direction of the current step: false the next page (the strip moves left).
    bool scrollBackward = true;
    // Another page step follows when the current one ends.
    bool scrollContinue = false;
    int16_t page = 0;

    void Reset() { *this = AchievementsPages(); }
    bool IsTurning() const { return scrollRemaining != 0; }
    bool IsFast() const { return endPressState == 2 || endPressState == -2; }

    // The arrows. True when a page step started (the temple camera then waits
    // again before it follows a selection).
    bool PressForwards();
    bool PressBackwards();
    void NextPage() { ++page; }
    void PrevPage() { --page; }

    // Eases the step to `scrollRemaining` (clamped to [0, 1]; linear when
    // `fast`) and answers the change of the strip's anchor it makes.
    float ApplyScroll(bool fast);
    // One frame of a running step: answers the change of the strip's anchor.
    // The last frame of a step ends it and starts the next one of a wind.
    float Step(float dt);
    // A first press at an end lapses after a second.
    void ExpireEndPress(float dt);

private:
    void EndStep();
};

// The first of `count` rectangles holding the point (left and top edges
// inside, right and bottom outside), or -1.
int16_t firstRectHolding(const GuiRect* rects, int count, float x, float y);

// A mark's placement on an icon of rectangle `rect` and depth `depth` in a
// window `windowHeight` high: centred on the icon, 6 reference pixels up and
// 0.1 in front of it.
kiln::Matrix4 iconMarkMatrix(const GuiRect& rect, float depth, float windowHeight);
