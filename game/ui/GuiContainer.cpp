/*
 * Computes where a widget lies, turns input events into hook calls and runs the widget's optional
 * tooltip. Position flows from the anchor: GetScreenX and GetScreenY ask the parent for its
 * rectangle, GetRect joins them with the size, and HitTest and centre work from that rectangle.
 * HandleEvent uses the hit test to pick a hook, to set hovered and to show or hide the tooltip,
 * which Update advances while hovered is set.
 */
#include "game/ui/GuiContainer.h"

#include <cmath>

#include "game/ui/GuiTooltip.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/sound/SoundBank.h"

float guiWindowWidth() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getWidth());
}

float guiWindowHeight() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getHeight());
}

kiln::Sound* guiInterfaceSound(const char* name) {
    return kiln::SoundBank::getShared(name);
}

CGuiContainer::CGuiContainer(float x_, float y_) : x(x_), y(y_) {}

CGuiContainer::CGuiContainer(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

// The parent's depth is copied once, so a later SetDepth on the parent does not reach this widget.
CGuiContainer::CGuiContainer(const GuiAnchor& a) : depth(a.parent ? a.parent->depth : 0.0f), anchor(a) {}

CGuiContainer::~CGuiContainer() = default;

void CGuiContainer::Update(float dt) {
    if (tooltip && hovered) tooltip->Update(dt);
}

void CGuiContainer::DrawTooltip() {
    if (tooltip) tooltip->Draw();
}

void CGuiContainer::DrawBounds(const kiln::Matrix4& world) {
    float cx, cy;
    centre(cx, cy);
    // Reference-counted: the draw queue keeps it alive after release().
    auto* rect = new kiln::ColorRect(GetWidth(), GetHeight());
    rect->setColor(0x80000000u);
    kiln::Matrix4 m;
    // The translation comes first, so world acts about the window's origin, not about the widget's
    // centre as in CGuiImage::DrawWithMatrix.
    kiln::multiplyMatrices(m, kiln::Matrix4::translation(cx, cy, 0.0f), world);
    rect->enqueue(m);
    rect->release();
}

bool CGuiContainer::HandleEvent(const InputEvent* event) {
    if (!event) return false;
    switch (event->type) {
        case kInputButtonDown:
            if (!enabled || !HitTest(event->x, event->y)) return false;
            OnPress(event->x, event->y);
            return true;
        case kInputButtonUp:
            // A release is judged by its own position: it gets through even if the press fell
            // elsewhere, and one outside the rectangle is not passed on.
            if (!enabled || !HitTest(event->x, event->y)) return false;
            OnRelease(event->x, event->y);
            return true;
        case kInputPointerMoved: {
            // Every widget hears every move, inside or not, enabled or not.
            const bool inside = HitTest(event->x, event->y);
            // Set before OnPointerMove, so an override already sees the new state.
            hovered = inside;
            if (tooltip) {
                if (inside)
                    tooltip->Show();
                else
                    tooltip->Hide();
            }
            OnPointerMove(event->x, event->y);
            return inside;
        }
        case kInputKeyDown:
            OnKeyDown(event->code);
            return false;
        default:
            return false;
    }
}

void CGuiContainer::SetSize(float w, float h) {
    width = w;
    height = h;
    OnLayoutChanged();
}

void CGuiContainer::SetWidth(float w) {
    width = w;
    OnLayoutChanged();
}

void CGuiContainer::SetHeight(float h) {
    height = h;
    OnLayoutChanged();
}

// Climbs the anchor chain through the parent's GetRect, so a parent must outlive this use and the
// chain must not form a cycle. In a 1920 pixel window with the default anchor, width 101 and x 0:
// 960 - 50.5 = 909.5, floored to 909.
float CGuiContainer::GetScreenX() {
    CGuiContainer* p = anchor.parent;
    const float parentWidth = p ? p->GetWidth() : guiWindowWidth();
    const float parentLeft = p ? p->GetRect().left : 0.0f;
    return std::floor(parentLeft + anchor.anchorX * parentWidth - anchor.pivotX * GetWidth() + x);
}

float CGuiContainer::GetScreenY() {
    CGuiContainer* p = anchor.parent;
    const float parentHeight = p ? p->GetHeight() : guiWindowHeight();
    const float parentTop = p ? p->GetRect().top : 0.0f;
    return std::floor(parentTop + anchor.anchorY * parentHeight - anchor.pivotY * GetHeight() + y);
}

GuiRect CGuiContainer::GetRect() {
    GuiRect r;
    r.left = GetScreenX();
    r.top = GetScreenY();
    r.right = r.left + GetWidth();
    r.bottom = r.top + GetHeight();
    return r;
}

// The half-open test gives a shared edge to just one of two adjacent widgets; a 0 x 0 widget is
// never hit.
bool CGuiContainer::HitTest(float px, float py) {
    const GuiRect r = GetRect();
    return r.left <= px && px < r.right && r.top <= py && py < r.bottom;
}

void CGuiContainer::centre(float& cx, float& cy) {
    const GuiRect r = GetRect();
    cx = std::floor((r.left + r.right) / 2.0f);
    cy = std::floor((r.top + r.bottom) / 2.0f);
}

void CGuiContainer::notify(int kind) {
    if (listener) listener->OnEvent(this, kind, id);
}

// Creating the tooltip does not show it: that waits for the next pointer move inside the widget.
CGuiTooltip& CGuiContainer::ensureTooltip() {
    if (!tooltip) tooltip = std::make_unique<CGuiTooltip>(u"", this);
    return *tooltip;
}

void CGuiContainer::SetTooltipText(const std::u16string& text) {
    ensureTooltip().SetText(text);
}

void CGuiContainer::SetTooltipDelay(float seconds) {
    ensureTooltip().SetDelay(seconds);
}

void CGuiContainer::SetTooltipTransform(const kiln::Matrix4& matrix) {
    ensureTooltip().SetTransform(matrix);
}

void CGuiContainer::SetTooltipPlacement(int side) {
    ensureTooltip().SetSide(side);
}

// The tooltip's destructor gives up the showing flag if this tooltip held it, so another one can
// start.
void CGuiContainer::RemoveTooltip() {
    tooltip.reset();
}
