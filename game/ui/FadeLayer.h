#pragma once
// The fade of a screen: a black overlay over the whole window that covers the
// screen while it appears. `fade` runs from 0 (nothing over the screen) to
// 0.5 (fully covered); the overlay's alpha is fade x 2.
//
// The screen manager sets the direction when it shows a screen, steps the
// top screen's fade by fade speed x frame time and draws it once per frame
// while the request that showed the screen asked for a fade-in.

#include <cstdint>

#include "kiln/src/render/Matrix4.h"

class FadeLayer {
public:
    static constexpr float kCovered = 0.5f;
    // One step never moves the fade further than this from the value last drawn.
    static constexpr float kMaxStepFromDrawn = 0.0625f;
    // Above this benchmark score (the graphics test in milliseconds) a fade
    // completes in one step.
    static constexpr int kSlowMachineScore = 1200;

    virtual ~FadeLayer() = default;

    // Sets the direction; turning out from fully covered starts from uncovered.
    void SetFadeIn(bool in);
    bool IsFading() const;
    // Moves the fade one step towards its end.
    void StepFade(float step);
    // Draws the overlay (after flushing the deferred draw queue); nothing at fade 0.
    void DrawFade();

    float lastDrawnFade = kCovered;
    float fade = kCovered;
    bool fadingIn = true;
    uint32_t overlayColor = 0;  // 0x00RRGGBB
};

// The full-window overlay rectangle the fade and the pause overlay draw:
// flushes the deferred draw queue along (0, 0, -1), clears the depth, sets
// the window projection and draws a rectangle of the colour (0xAARRGGBB) the
// size of the window at its centre. screenManagerTestServices().
// drawWindowOverlay stands in for it when set (tests).
void drawWindowOverlay(uint32_t argb);

// The identity with the translation to the window centre
// (floor(W * 960 / 1920), floor(H * 540 / 1080), 0).
kiln::Matrix4 windowCentreMatrix(int width, int height);
