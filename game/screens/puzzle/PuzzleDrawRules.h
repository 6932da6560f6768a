#pragma once
// The puzzle hub's drawing choices that need no device: the sky's places,
// the two camera placements, the goddess's eyes following the pointer, the
// rising picture's frame and place, the disc's turn and rise, the reward's
// pop, and the slide-ins of the plates and stage buttons.
//
// Matrices are row-vector matrices (a point is p x M; A x B applies A
// first). Lengths of the 1920 x 1080 layout reference become floor(n W /
// 1920) pixels across and floor(n H / 1080) down.

#include <string>

#include "kiln/src/render/Matrix4.h"

namespace kiln {
class CSegmentTimeline;
}  // namespace kiln
struct GuiRect;

namespace puzzledraw {

// The window in pixels.
struct Window {
    int width = 0, height = 0;
};
float refX(float n, const Window& window);
float refY(float n, const Window& window);

struct Point {
    float x = 0, y = 0;
};
// A rectangle's centre, each coordinate rounded down.
Point rectCentre(const GuiRect& rect);

// --- Sky -----------------------------------------------------------------------

// A sky scene stood up in the window: S(scale) x Rx(90 degrees) x T(960 ref,
// y ref, 0).
kiln::Matrix4 skyMatrix(float scale, float y, const Window& window);
kiln::Matrix4 birdsMatrix(const Window& window);
// Layer 0 the near clouds (half size), layer 1 the far ones (0.3).
kiln::Matrix4 cloudsMatrix(int layer, const Window& window);

// --- Cameras -------------------------------------------------------------------

struct View {
    kiln::Vector3 position, target;
};
// The statue's camera moves up and forward with the intro's eased progress.
View statueView(float introProgress);
// The disc's camera breathes up and down with a period of one second.
View discView(float pieceClock);

// --- Eyes ----------------------------------------------------------------------

// Radians about z (sideways) and x (up and down): straight ahead with the
// pointer at 960 ref across and 250 ref down, 0.025 pi at the window's sides.
struct EyeAngles {
    float sideways = 0, upDown = 0;
};
EyeAngles eyeAngles(float pointerX, float pointerY, const Window& window);
// Rx(upDown) x Rz(sideways) x T(tag) x statue.
kiln::Matrix4 eyeMatrix(const EyeAngles& angles, const kiln::Vector3& tag, const kiln::Matrix4& statue);

// --- Rising picture ---------------------------------------------------------------

constexpr int kRisingFrameCount = 10;
// A ten-frame loop at 30 frames a second: 1 .. 10.
int risingFrame(float pieceClock);
// "<frame>.png".
std::string risingFrameName(float pieceClock);
// At 953 ref across, 770 ref down plus the window height times the rise's
// remaining (eased) distance.
Point risingPlace(float remainingRise, const Window& window);

// --- Disc ----------------------------------------------------------------------

// Rz(2 pi turn) x T(-29, -32, 85.5 - 66 remainingRise): one whole turn over a
// stage switch, up from 19.5 to 85.5 over the intro.
kiln::Matrix4 discMatrix(float turn, float remainingRise);

// --- Reward --------------------------------------------------------------------

// The reward over the completion's segments (1.5, 1.0, 1.0, 0.5 seconds):
// hidden in the first, popping in with a fast start over the second,
// holding in the third, doubling its size while it fades in the last.
struct RewardPop {
    bool shown = false;
    float scale = 0, opacity = 0;
};
RewardPop rewardPop(const kiln::CSegmentTimeline& completion);
// S(scale) x T(955 ref, 640 ref, 0).
kiln::Matrix4 rewardMatrix(float scale, const Window& window);

// --- Interface -------------------------------------------------------------------

// The plates rise from 900 ref below; `remaining` is the slide's eased
// distance left (1 .. 0).
float plateSlide(float remaining, const Window& window);
// Stage buttons come in 600 ref from their side: even ones (left column)
// from the left, odd ones from the right.
float stageButtonSlide(int button, float remaining, const Window& window);
// The notices' wobble about the window's normal.
float wobbleAngle(float clock);
// The selected stage's glow plays from 10 seconds on, once the clock runs.
float selectedGlowTime(float clock);

}  // namespace puzzledraw
