/*
 * Keeps a label's text settings in its own fields and carries them over to a text object that does
 * the layout and drawing. The first SetText or SetFont creates that object. Alignment, colour,
 * scale and line gap setters only store and set dirty; refit then pushes the whole state across,
 * and placed calls it before a draw when dirty is set. Both draw paths go through placed for the
 * visibility check and the world matrix.
 */
#include "game/ui/GuiLabel.h"

#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/ResourceManager.h"

LabelAlignment labelAlignment(int16_t flags, float width, float height) {
    LabelAlignment a;
    // Left wins over right and top over bottom when both bits are set. With neither bit of a pair
    // the offset stays 0. A left-aligned label 200 wide gets offsetX -100, its left edge seen from
    // its centre.
    if (flags & kGuiAlignLeft) {
        a.horizontal = kiln::kAlignLeft;
        a.offsetX = -width / 2.0f;
    } else if (flags & kGuiAlignRight) {
        a.horizontal = kiln::kAlignRight;
        a.offsetX = width / 2.0f;
    }
    if (flags & kGuiAlignTop) {
        a.vertical = kiln::kAlignTop;
        a.offsetY = -height / 2.0f;
    } else if (flags & kGuiAlignBottom) {
        a.vertical = kiln::kAlignBottom;
        a.offsetY = height / 2.0f;
    }
    return a;
}

CGuiLabel::CGuiLabel(const GuiAnchor& a) : CGuiContainer(a) {}

CGuiLabel::~CGuiLabel() {
    if (textObject) textObject->release();
}

// Scale, line gap and position are not part of the description and reach the object only through
// refit. A setter called before creation has left dirty set, so the first draw applies them.
void CGuiLabel::makeTextObject(const std::string& font) {
    const std::u16string empty;
    const LabelAlignment a = labelAlignment(alignFlags, width, height);
    kiln::TextDescription description;
    description.fontId = font;
    description.text = &text;
    description.extraText = &empty;
    description.boxWidth = width;
    description.boxHeight = height;
    description.horizontalAlign = a.horizontal;
    description.verticalAlign = a.vertical;
    description.color = color;
    // Reference-counted: the destructor gives it back with release().
    textObject = new kiln::TextObject(description);
}

void CGuiLabel::SetText(const std::u16string& value) {
    text = value;
    if (!textObject)
        makeTextObject(fontId.empty() ? kDefaultFont : fontId);
    else
        static_cast<void>(textObject->setText(text, u""));
}

void CGuiLabel::SetFont(const char* fontIdValue) {
    // A null id is stored as an empty one, for which refit uses kDefaultFont.
    fontId = fontIdValue ? fontIdValue : "";
    if (!textObject)
        makeTextObject(fontId);
    else
        textObject->setFont(fontId);
    dirty = true;
}

void CGuiLabel::SetAlignment(int16_t flags) {
    alignFlags = flags;
    dirty = true;
}

void CGuiLabel::SetColor(uint32_t argb) {
    color = argb;
    dirty = true;
}

void CGuiLabel::SetScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
    dirty = true;
}

void CGuiLabel::SetLineGap(float gap) {
    lineGap = gap;
    dirty = true;
}

void CGuiLabel::OnLayoutChanged() {
    // Refits at once instead of setting dirty. Without a text object nothing is lost, since
    // makeTextObject reads the current width and height.
    if (textObject) refit();
}

// Needs a text object; the callers check for it. Every setting is sent again, so the order in
// which setters were called does not matter.
void CGuiLabel::refit() {
    static_cast<void>(textObject->setText(text, u""));
    textObject->setFont(fontId.empty() ? kDefaultFont : fontId);
    textObject->setScale(scaleX, scaleY);
    textObject->setColor(color);
    textObject->setBoxWidth(width);
    textObject->setBoxHeight(height);
    const LabelAlignment a = labelAlignment(alignFlags, width, height);
    textObject->setAlignment(a.horizontal, a.vertical);
    textObject->setLineGap(lineGap);
    textObject->setPosition(a.offsetX, a.offsetY, 0);
    if (!fontId.empty()) textObject->rebuild(true);
    dirty = false;
}

float CGuiLabel::GetTextHeight() {
    if (!textObject) return 0.0f;
    // Refits even when dirty is clear, so the height matches the current fields.
    refit();
    return textObject->getHeight();
}

float CGuiLabel::MeasureText() {
    const std::string& id = fontId.empty() ? std::string(kDefaultFont) : fontId;
    // The cast gives null for a resource of another type, and the result is then 0. The label's
    // scale is not applied to the measured width.
    const auto* resource = dynamic_cast<kiln::FontResource*>(kiln::ResourceManager::getInstance().getResource(id));
    const kiln::Font* font = resource ? resource->font() : nullptr;
    return font ? font->measureText(font->spaceWidth, font->charSpacing, text) : 0.0f;
}

// On false, out is left unset and the caller must not draw. The alignment offset already sits in
// the text object's position, so only the centre is added here.
bool CGuiLabel::placed(const kiln::Matrix4& m, kiln::Matrix4& out) {
    if (!visible || !textObject) return false;
    if (dirty) refit();
    float cx, cy;
    centre(cx, cy);
    kiln::multiplyMatrices(out, m, kiln::Matrix4::translation(cx, cy, depth));
    return true;
}

void CGuiLabel::Draw() {
    DrawWithMatrix(kiln::Matrix4::identity());
}

void CGuiLabel::DrawWithMatrix(const kiln::Matrix4& m) {
    kiln::Matrix4 world;
    if (placed(m, world)) textObject->enqueue(world);
}

void CGuiLabel::DrawImmediate(const kiln::Matrix4& m) {
    kiln::Matrix4 world;
    if (placed(m, world)) textObject->drawNow(world);
}
