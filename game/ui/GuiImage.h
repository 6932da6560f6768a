#pragma once
// One picture, centred on the widget. Its size is the picture's size on the
// screen while it has one.
//
// Main thread only.

#include <cstdint>

#include "game/ui/GuiContainer.h"

namespace kiln {
class Picture;
}  // namespace kiln

class CGuiImage : public CGuiContainer {
public:
    // Offset from the window centre.
    CGuiImage(float x, float y);
    explicit CGuiImage(const GuiAnchor& anchor);

    // Stores the picture (not owned) and its size (whole pixels).
    void SetPicture(kiln::Picture* p);
    kiln::Picture* GetPicture() const { return picture; }
    // On the picture: its colour, its visible part (fractions).
    void SetColor(uint32_t argb);
    void SetPictureRect(float left, float top, float right, float bottom);
    // Stretches the picture by (sx, sy) around the image's centre; the
    // image's size follows, so what hangs on it moves along. Meant for frame
    // pieces that vary in one direction only, such as a panel's middle.
    void SetStretch(float sx, float sy);

    float GetHeight() override;
    float GetWidth() override;
    void Draw() override;
    // The image's draw with m x M (m acts around the image's centre).
    void DrawWithMatrix(const kiln::Matrix4& m);

    kiln::Picture* picture = nullptr;

private:
    float stretchX = 1.0f, stretchY = 1.0f;
};
