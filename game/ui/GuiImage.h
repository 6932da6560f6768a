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

    float GetHeight() override;
    float GetWidth() override;
    void Draw() override;
    // The image's draw with m x M (m acts around the image's centre).
    void DrawWithMatrix(const kiln::Matrix4& m);

    kiln::Picture* picture = nullptr;
};
