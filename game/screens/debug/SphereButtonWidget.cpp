/*
 * Implements a circular button as a registry widget: pointer calls are tested against the circle
 * and passed to the base class's press and release, and a click ends in a plain function callback.
 * Drawing picks the picture from the widget's flags and the noted pointer position. The picture is
 * placed from x, y and z at each draw, while the caption gets its place once, in the constructor,
 * so changing the coordinates later moves the picture and the hit circle but not the caption.
 */
#include "game/screens/debug/SphereButtonWidget.h"

#include "game/ui/PopupParts.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"

namespace {

constexpr float kCaptionBox = 300.0f;
constexpr uint32_t kEnabledColour = 0xFFFFFFFF;
constexpr uint32_t kDisabledPictureColour = 0x80FFFFFF;
constexpr uint32_t kDisabledCaptionColour = 0x80808080;

}  // namespace

CSphereButtonWidget::CSphereButtonWidget(const std::string& widgetName, float px, float py, float pz, float radiusValue,
                                         const std::u16string& captionText, bool captionOnlyValue,
                                         const std::string& font, uint32_t captionColor)
    : kiln::Widget(widgetName,
                   kiln::kWidgetVisible | kiln::kWidgetEnabled | kiln::kWidgetPressable | kiln::kWidgetHoverable),
      radius(radiusValue),
      captionOnly(captionOnlyValue) {
    x = px;
    y = py;
    z = pz;
    // The description keeps only the address of each text, so this empty string has to live until
    // the TextObject below is constructed.
    const std::u16string noExtraText;
    kiln::TextDescription d;
    d.fontId = font;
    d.text = &captionText;
    d.extraText = &noExtraText;
    d.boxWidth = kCaptionBox;
    d.boxHeight = kCaptionBox;
    d.color = captionColor;
    d.x = px;
    d.y = py;
    d.z = pz;
    // Reference-counted engine object: freed with release().
    caption = new kiln::TextObject(d);
}

CSphereButtonWidget::~CSphereButtonWidget() {
    if (caption) caption->release();
}

CSphereButtonWidget::Hit CSphereButtonWidget::hitTest(float px, float py) const {
    const float dx = px - x, dy = py - y;
    // Squared lengths avoid a square root. With radius 5, an offset of (3, 3) gives 18 < 25,
    // inside; (3, 4) gives exactly 25, the edge. A radius of 0 has no inside at all.
    const float distanceSquared = dx * dx + dy * dy, radiusSquared = radius * radius;
    if (distanceSquared < radiusSquared) return Hit::kInside;
    return distanceSquared > radiusSquared ? Hit::kOutside : Hit::kEdge;
}

bool CSphereButtonWidget::onPointerMove(float px, float py) {
    pointerInside = hitTest(px, py) == Hit::kInside;
    return false;
}

bool CSphereButtonWidget::onPointerDown(float px, float py) {
    if (hitTest(px, py) == Hit::kInside) press();
    return false;
}

bool CSphereButtonWidget::onPointerUp(float px, float py) {
    // Release is called wherever the pointer is, so a press that is dragged off the circle still
    // ends; the argument says whether it may count as a click.
    release(hitTest(px, py) == Hit::kInside);
    return false;
}

// The order decides which state wins: disabled over pressed, pressed over hovered. The hover state
// changes only in onPointerMove.
const char* CSphereButtonWidget::pictureId() const {
    if (!hasFlags(kiln::kWidgetEnabled)) return "ui_button_inactive";
    if (hasFlags(kiln::kWidgetPressed)) return "ui_button_pressed";
    return pointerInside ? "ui_button_focused" : "ui_button_normal";
}

void CSphereButtonWidget::draw(const kiln::Matrix4& world) {
    const bool enabled = hasFlags(kiln::kWidgetEnabled);
    if (!captionOnly) {
        kiln::Picture* picture = pictureResource(pictureId());
        // Marked active even if the picture resource is null; in that case only the caption is
        // drawn.
        kiln::markWidgetActive(name);
        if (picture) {
            kiln::Matrix4 placed;
            kiln::multiplyMatrices(placed, world, kiln::Matrix4::translation(x, y, z));
            picture->setColor(enabled ? kEnabledColour : kDisabledPictureColour);
            picture->enqueue(placed);
        }
    }
    // The caption carries its own position.
    caption->setColor(enabled ? kEnabledColour : kDisabledCaptionColour);
    caption->enqueue(world);
}

void CSphereButtonWidget::onClick() {
    // Without a callback a click does nothing. The data pointer is handed back untouched and stays
    // the caller's to keep alive.
    if (clickCallback) clickCallback(name, callbackData);
}
