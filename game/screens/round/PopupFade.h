#pragma once
// What the small popups over a round or a map share (the quest details, the
// quest-complete, badge and big-boom task popups): the fade of one 0.3 s
// segment on the raised cosine, the full-window black cover, the window's
// projection they draw in, and the animated scenes they play.
//
// Sizes follow the window: s(n) = floor(W x n / 1920), h(n) = floor(H x n / 1080).
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class VTAScene;
}  // namespace kiln

inline constexpr float kPopupFadeSeconds = 0.3f;

// n reference pixels across / down the window.
float popupWidth(float n);
float popupHeight(float n);

// A timeline of the one fade segment, at its start.
void startPopupFade(kiln::CSegmentTimeline& timeline);
// The fade's progress 0 ... 1: (1 - cos(pi u / 0.3)) / 2 at time u while
// open, the mirror of it while closing.
float popupFade(const kiln::CSegmentTimeline& timeline, bool open);
// White at alpha floor(share x 255 x fade).
uint32_t popupWhite(float fade, float share = 1.0f);
// Black at alpha floor(share x 255 x fade).
uint32_t popupBlack(float fade, float share = 1.0f);

// A black rectangle of s(1920) x h(1080) in that colour (one reference, which
// releasePopupCover gives back), and
// its draw at once through the translation to the window centre.
kiln::ColorRect* makePopupCover(uint32_t argb);
void drawPopupCover(kiln::ColorRect* cover, uint32_t argb);
void releasePopupCover(kiln::ColorRect*& cover);

// A new scene over the model of the VTA resource `id`, or null (the
// resource manager tells a missing one in the log).
std::unique_ptr<kiln::VTAScene> makePopupScene(const char* id);
