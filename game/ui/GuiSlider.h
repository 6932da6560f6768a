#pragma once
// A horizontal value 0 ... 1 dragged by its thumb along its track.
//
// The thumb runs between L = left + width * margin and R = right - width *
// margin. A press on the thumb starts a drag (and plays the click sound);
// every pointer move while dragging is one drag step: the value follows the
// pointer when the thumb stays strictly between L and R (so dragging never
// reaches exactly 0 or 1) and the listener hears kind 2 after every step,
// whether the value changed or not. Leaving the slider's rectangle ends the
// drag. SetValue stores any value unchecked.
//
// Main thread only.

#include "game/ui/GuiContainer.h"

namespace kiln {
class Picture;
class Sound;
}  // namespace kiln

class CGuiSlider : public CGuiContainer {
public:
    explicit CGuiSlider(const GuiAnchor& anchor);

    float GetValue() const { return value; }
    void SetValue(float v);
    void SetMargin(float m);
    // The track; the slider takes its size (whole pixels).
    void SetTrackPicture(kiln::Picture* p);
    void SetThumbPicture(kiln::Picture* p) { thumbPicture = p; }
    void SetPressedThumbPicture(kiln::Picture* p) { pressedThumbPicture = p; }
    void SetClickSound(kiln::Sound* sound) { clickSound = sound; }
    bool IsDragging() const { return dragging; }
    // One drag step of dx pixels.
    void DragBy(float dx);

    // The thumb's travel (L, R) and its centre now.
    void ThumbRange(float& lo, float& hi);
    float ThumbX();
    // Strictly inside the thumb picture around the thumb's centre.
    bool ThumbHit(float px, float py);

    void Draw() override;
    void OnRelease(float px, float py) override;
    void OnPress(float px, float py) override;
    void OnPointerMove(float px, float py) override;

    kiln::Picture* trackPicture = nullptr;
    kiln::Picture* thumbPicture = nullptr;
    kiln::Picture* pressedThumbPicture = nullptr;
    float value = 1.0f;
    float margin = 0;  // fraction of the width left free at each end of the track
    float lastPointerX = 0;
    bool dragging = false;
    kiln::Sound* clickSound;
};
