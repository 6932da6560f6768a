/*
 * Draws one borrowed picture on the widget's centre and reports the picture's live size as the
 * widget's own, falling back to the stored size without a picture.
 */
#include "game/ui/GuiImage.h"

#include <cmath>

#include "kiln/src/graphics/Picture.h"

CGuiImage::CGuiImage(float x_, float y_) : CGuiContainer(x_, y_) {}

CGuiImage::CGuiImage(const GuiAnchor& a) : CGuiContainer(a) {}

void CGuiImage::SetPicture(kiln::Picture* p) {
    picture = p;
    // A null picture leaves the last stored size in place, so the widget keeps its area.
    if (!p) return;
    width = std::trunc(p->getWidth());
    height = std::trunc(p->getHeight());
}

void CGuiImage::SetColor(uint32_t argb) {
    // Without a picture the colour is dropped, not kept for a later one.
    if (picture) picture->setColor(argb);
}

void CGuiImage::SetPictureRect(float left, float top, float right, float bottom) {
    if (picture) picture->setVisibleArea(left, top, right, bottom);
}

float CGuiImage::GetHeight() {
    return picture ? picture->getHeight() : height;
}

float CGuiImage::GetWidth() {
    return picture ? picture->getWidth() : width;
}

void CGuiImage::Draw() {
    DrawWithMatrix(kiln::Matrix4::identity());
}

void CGuiImage::DrawWithMatrix(const kiln::Matrix4& m) {
    if (!visible || !picture) return;
    float cx, cy;
    centre(cx, cy);
    kiln::Matrix4 world;
    kiln::multiplyMatrices(world, m, kiln::Matrix4::translation(cx, cy, depth));
    picture->enqueue(world);
}
