/*
 * Supplies popups with window-scaled sizes, a one-segment fade and the covers and scenes they
 * draw. A popup calls startPopupFade, reads popupFade each frame and feeds the value to popupWhite
 * or popupBlack for its colours. A cover from makePopupCover must go back through
 * releasePopupCover.
 */
#include "game/screens/round/PopupFade.h"

#include <cmath>
#include <memory>

#include "game/ui/FadeLayer.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

float popupWidth(float n) {
    return std::floor(guiWindowWidth() * n / 1920.0f);
}

float popupHeight(float n) {
    return std::floor(guiWindowHeight() * n / 1080.0f);
}

void startPopupFade(kiln::CSegmentTimeline& timeline) {
    timeline.Clear();
    timeline.AddSegment(kPopupFadeSeconds);
    timeline.Reset();
}

// Reads the same segment either way; only the curve differs, rising when opening and falling when
// closing.
float popupFade(const kiln::CSegmentTimeline& timeline, bool open) {
    return timeline.GetSegmentProgress(0, open ? kiln::kCurveCosineRise : kiln::kCurveCosineFall);
}

namespace {

// Clamped before the shift, so overshoot cannot wrap: share 0.6 at fade 0.5 gives floor(76.5) =
// 76, or 0x4C000000.
uint32_t alphaOf(float fade, float share) {
    const float a = std::floor(share * 255.0f * fade);
    return static_cast<uint32_t>(a < 0 ? 0 : a > 255 ? 255 : a) << 24;
}

}  // namespace

uint32_t popupWhite(float fade, float share) {
    return alphaOf(fade, share) | 0x00FFFFFFu;
}

uint32_t popupBlack(float fade, float share) {
    return alphaOf(fade, share);
}

kiln::ColorRect* makePopupCover(uint32_t argb) {
    // Graphic objects are reference-counted: the caller's reference goes
    // through release(), never delete.
    auto* cover = new kiln::ColorRect(popupWidth(1920), popupHeight(1080));
    cover->setColor(argb);
    return cover;
}

void drawPopupCover(kiln::ColorRect* cover, uint32_t argb) {
    if (!cover) return;
    cover->setColor(argb);
    cover->drawNow(windowCentreMatrix(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight())));
}

void releasePopupCover(kiln::ColorRect*& cover) {
    if (cover) cover->release();
    // Cleared through the reference, so a second call does nothing.
    cover = nullptr;
}

std::unique_ptr<kiln::VTAScene> makePopupScene(const char* id) {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
    // A missing id, another resource type or an empty model gives null, which callers must test.
    if (!resource || !resource->model()) return nullptr;
    return std::make_unique<kiln::VTAScene>(resource->model(), 0);
}
