/*
 * Turns pointer drags on a thumb into a value and reports each step to the listener. OnPress
 * starts a drag if the thumb is hit, OnPointerMove feeds pointer differences to DragBy, and
 * OnRelease or leaving the rectangle ends it. The thumb's position is derived from value on each
 * call, so no second copy has to be kept in step.
 */
#include "game/ui/GuiSlider.h"

#include <cmath>

#include "kiln/src/graphics/Picture.h"
#include "kiln/src/sound/Sound.h"

CGuiSlider::CGuiSlider(const GuiAnchor& a) : CGuiContainer(a), clickSound(guiInterfaceSound("sfx_click")) {}

void CGuiSlider::SetValue(float v) {
    value = v;
    OnLayoutChanged();
}

void CGuiSlider::SetMargin(float m) {
    margin = m;
    OnLayoutChanged();
}

void CGuiSlider::SetTrackPicture(kiln::Picture* p) {
    trackPicture = p;
    if (!p) return;
    SetWidth(std::trunc(p->getWidth()));
    SetHeight(std::trunc(p->getHeight()));
}

void CGuiSlider::ThumbRange(float& lo, float& hi) {
    const GuiRect r = GetRect();
    lo = r.left + GetWidth() * margin;
    hi = r.right - GetWidth() * margin;
}

float CGuiSlider::ThumbX() {
    float lo, hi;
    ThumbRange(lo, hi);
    // With left 100, width 200 and margin 0.1 the range is 120 to 280, and value 0.5 puts the
    // thumb at 200.
    return (hi - lo) * value + lo;
}

bool CGuiSlider::ThumbHit(float px, float py) {
    if (!thumbPicture) return false;
    float cx, cy;
    centre(cx, cy);
    const float tx = std::floor(ThumbX());
    const float w = thumbPicture->getWidth(), h = thumbPicture->getHeight();
    return tx - w / 2 < px && px < tx + w / 2 && cy - h / 2 < py && py < cy + h / 2;
}

void CGuiSlider::DragBy(float dx) {
    float lo, hi;
    ThumbRange(lo, hi);
    const float c = value * (hi - lo) + lo + dx;
    // In that range a step of 16 from 200 gives 216 and value 0.6; a step of 90 gives 290 and
    // leaves the value alone. The strict test also rules out a division by zero when lo equals hi.
    if (lo < c && c < hi) value = (c - lo) / (hi - lo);
    notify(IEventCallback::kValueChanged);
}

void CGuiSlider::OnPress(float px, float py) {
    if (!ThumbHit(px, py)) return;
    dragging = true;
    lastPointerX = px;
    if (clickSound) clickSound->play();
}

void CGuiSlider::OnPointerMove(float px, float py) {
    if (!dragging) return;
    // The move that leaves the rectangle only ends the drag: it changes no value and sends no
    // notice.
    if (!HitTest(px, py)) {
        dragging = false;
        return;
    }
    DragBy(px - lastPointerX);
    // Advances even when DragBy kept the old value, so the next step counts from here.
    lastPointerX = px;
}

void CGuiSlider::OnRelease(float, float) {
    dragging = false;
}

void CGuiSlider::Draw() {
    // Drawn whatever `visible` says.
    float cx, cy;
    centre(cx, cy);
    if (trackPicture) trackPicture->enqueue(kiln::Matrix4::translation(cx, cy, depth));
    kiln::Picture* thumb = dragging ? pressedThumbPicture : thumbPicture;
    if (thumb) thumb->enqueue(kiln::Matrix4::translation(ThumbX(), cy, depth + 0.1f));
}
