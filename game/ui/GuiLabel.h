#pragma once
// A text in a font over a kiln::TextObject, laid out in the label's box.
//
// Alignment flags: 1 left, 2 right, 4 top, 8 bottom; none of them (the
// initial 48) centres the text both ways. A left-aligned text starts at the
// label's left edge, a top-aligned one at its top edge. A label whose font
// was never set lays its text out in "menu_font".
//
// Main thread only.

#include <cstdint>
#include <string>

#include "game/ui/GuiContainer.h"

namespace kiln {
class TextObject;
}  // namespace kiln

enum GuiAlignFlags : int16_t {
    kGuiAlignLeft = 1,
    kGuiAlignRight = 2,
    kGuiAlignTop = 4,
    kGuiAlignBottom = 8,
    kGuiAlignCentre = 48,
};

// The text object's horizontal and vertical alignment for the flags, and the
// anchor point of the text in the label's own space (its centre is 0, 0).
struct LabelAlignment {
    int32_t horizontal = 0;
    int32_t vertical = 0;
    float offsetX = 0, offsetY = 0;
};
LabelAlignment labelAlignment(int16_t flags, float width, float height);

class CGuiLabel : public CGuiContainer {
public:
    static constexpr const char* kDefaultFont = "menu_font";

    explicit CGuiLabel(const GuiAnchor& anchor);
    // Releases the text object.
    ~CGuiLabel() override;

    // The first SetText or SetFont makes the text object.
    void SetText(const std::u16string& value);
    void SetFont(const char* fontIdValue);
    // Store and mark the layout for a refit at the next draw.
    void SetAlignment(int16_t flags);
    void SetColor(uint32_t argb);
    void SetScale(float sx, float sy);
    void SetLineGap(float gap);

    float GetScaleX() const { return scaleX; }
    const std::u16string& GetText() const { return text; }
    // Refits, then the laid-out height (0 without a text object).
    float GetTextHeight();
    // The unwrapped width of the text in the label's font (0 when the font
    // can't be had).
    float MeasureText();

    void OnLayoutChanged() override;
    void Draw() override;
    // The label's draw with m x M (m acts around the label's centre): filed,
    // or drawn at once.
    void DrawWithMatrix(const kiln::Matrix4& m);
    void DrawImmediate(const kiln::Matrix4& m);

    std::u16string text;
    int16_t alignFlags = kGuiAlignCentre;
    uint32_t color = 0xFFFFFFFF;
    std::string fontId;
    float scaleX = 1, scaleY = 1;
    float lineGap = 0;
    kiln::TextObject* textObject = nullptr;  // one reference held; reference-counted, freed with release()
    bool dirty = false;

private:
    void makeTextObject(const std::string& font);
    void refit();
    bool placed(const kiln::Matrix4& m, kiln::Matrix4& out);
};
