#include "game/ui/GuiImage.h"

#include <cmath>

#include "kiln/src/graphics/Picture.h"

CGuiImage::CGuiImage(float x_, float y_) : CGuiContainer(x_, y_) {}

CGuiImage::CGuiImage(const GuiAnchor& a) : CGuiContainer(a) {}

void CGuiImage::SetPicture(kiln::Picture* p) {
    picture = p;
    if (!p) return;
    width = std::trunc(p->getWidth() * stretchX);
    height = std::trunc(p->getHeight() * stretchY);
}

void CGuiImage::SetColor(uint32_t argb) {
    if (picture) picture->setColor(argb);
}

void CGuiImage::SetPictureRect(float left, float top, float right, float bottom) {
    if (picture) picture->setVisibleArea(left, top, right, bottom);
}

void CGuiImage::SetStretch(float sx, float sy) {
    stretchX = sx;
    stretchY = sy;
    if (!picture) return;
    width = std::trunc(picture->getWidth() * sx);
    height = std::trunc(picture->getHeight() * sy);
}

float CGuiImage::GetHeight() {
    return picture ? picture->getHeight() * stretchY : height;
}

float CGuiImage::GetWidth() {
    return picture ? picture->getWidth() * stretchX : width;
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
    if (stretchX != 1.0f || stretchY != 1.0f) {
        kiln::Matrix4 stretch = kiln::Matrix4::identity();
        stretch.at(0, 0) = stretchX;
        stretch.at(1, 1) = stretchY;
        kiln::premultiplyMatrix(world, stretch);
    }
    picture->enqueue(world);
}
