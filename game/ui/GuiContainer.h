#pragma once
// The base of the widgets every screen builds (buttons, check boxes, labels,
// sliders, images): a widget's place and size, its placement rule, its depth,
// the enabled / visible / hovered flags, an optional tooltip and the listener
// that hears its clicks and value changes.
//
// Despite its name a container keeps no children: a widget only points to its
// parent through its GuiAnchor. Screens own their widgets, hand each of them
// every input event (HandleEvent), call their per-frame update and draw them.
//
// Placement is computed on every call, so a widget follows its parent and the
// window size without bookkeeping:
//   left = floor(parentLeft + anchorX * parentWidth  - pivotX * width  + x)
//   top  = floor(parentTop  + anchorY * parentHeight - pivotY * height + y)
// with the window (left 0, top 0) when there is no parent. A widget covers
// the half-open rectangle [left, right) x [top, bottom).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "kiln/src/app/InputEvent.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Sound;
}  // namespace kiln

class CGuiContainer;
class CGuiTooltip;

// A point of the parent (or of the window), as fractions of its size, to which
// a point of the widget, as fractions of the widget's size, is pinned.
struct GuiAnchor {
    GuiAnchor() = default;
    GuiAnchor(float ax, float ay) : anchorX(ax), anchorY(ay) {}
    GuiAnchor(float ax, float ay, float px, float py) : anchorX(ax), anchorY(ay), pivotX(px), pivotY(py) {}
    GuiAnchor(float ax, float ay, CGuiContainer* p) : anchorX(ax), anchorY(ay), parent(p) {}
    GuiAnchor(float ax, float ay, float px, float py, CGuiContainer* p)
        : anchorX(ax), anchorY(ay), pivotX(px), pivotY(py), parent(p) {}

    void SetAnchorX(float value) { anchorX = value; }
    float GetAnchorX() const { return anchorX; }
    float GetAnchorY() const { return anchorY; }
    float GetPivotX() const { return pivotX; }

    float anchorX = 0.5f, anchorY = 0.5f;  // 0 = left / top of the parent, 1 = right / bottom
    float pivotX = 0.5f, pivotY = 0.5f;    // the point of the widget put there
    CGuiContainer* parent = nullptr;       // not owned; null = the window
};

// Window pixels.
struct GuiRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The window size in pixels (the device manager's).
float guiWindowWidth();
float guiWindowHeight();
// A sound of the interface sound bank by name ("sfx_click"), or null while
// none is loaded. Every bank binds a name to the one sound the process-wide
// bank keeps for it, so the interface bank's sound is the shared one.
kiln::Sound* guiInterfaceSound(const char* name);

class CGuiContainer {
public:
    // Size 0 x 0, default anchor (the window centre).
    CGuiContainer(float x, float y);
    CGuiContainer(float x, float y, float width, float height);
    // x = y = 0, size 0 x 0, depth = the anchor parent's depth (0 without parent).
    explicit CGuiContainer(const GuiAnchor& anchor);
    // Virtual, so that an owner may delete any widget through this base; out
    // of line, for the tooltip's type is only declared here.
    virtual ~CGuiContainer();
    CGuiContainer(const CGuiContainer&) = delete;
    CGuiContainer& operator=(const CGuiContainer&) = delete;

    virtual float GetHeight() { return height; }
    virtual float GetWidth() { return width; }
    // After a change of size.
    virtual void OnLayoutChanged() {}
    // Advances the tooltip while hovered.
    virtual void Update(float dt);
    virtual void Draw() {}
    virtual void DrawTooltip();
    // Files a half-transparent black rectangle over the widget's area.
    virtual void DrawBounds(const kiln::Matrix4& world);
    // One input event: presses and releases inside an enabled widget reach
    // OnPress / OnRelease (answer true); every pointer move reaches
    // OnPointerMove and updates `hovered` (answer: inside); key downs reach
    // OnKeyDown (answer false).
    virtual bool HandleEvent(const InputEvent* event);
    virtual void OnRelease(float px, float py) {}
    virtual void OnPress(float px, float py) {}
    virtual void OnPointerMove(float px, float py) {}
    virtual void OnKeyDown(int32_t virtualKey) {}

    // Store, then OnLayoutChanged.
    void SetSize(float w, float h);
    void SetWidth(float w);
    void SetHeight(float h);
    // Store only.
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    void Move(float dx, float dy) {
        x += dx;
        y += dy;
    }
    float GetX() const { return x; }
    float GetY() const { return y; }

    void SetAnchor(const GuiAnchor& value) { anchor = value; }
    GuiAnchor GetAnchor() const { return anchor; }
    virtual void SetDepth(float z) { depth = z; }
    float GetDepth() const { return depth; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabled() const { return enabled; }
    void SetVisible(bool value) { visible = value; }
    bool IsVisible() const { return visible; }
    bool IsMouseOver() const { return hovered; }

    void SetListener(IEventCallback* value, int eventId) {
        listener = value;
        id = eventId;
    }
    IEventCallback* GetListener() const { return listener; }
    int GetId() const { return id; }

    float GetScreenX();
    float GetScreenY();
    GuiRect GetRect();
    // left <= x < right and top <= y < bottom.
    bool HitTest(float px, float py);

    // Each creates the tooltip (with an empty text) on first use.
    void SetTooltipText(const std::u16string& text);
    void SetTooltipDelay(float seconds);
    void SetTooltipTransform(const kiln::Matrix4& matrix);
    void SetTooltipPlacement(int side);
    void RemoveTooltip();
    CGuiTooltip* GetTooltip() const { return tooltip.get(); }

    float x = 0, y = 0;  // offset added after the anchor placement
    float depth = 0;     // z of the widget's pictures and texts
    float width = 0, height = 0;
    bool enabled = true;   // a disabled widget ignores presses and releases
    bool visible = true;   // an invisible widget draws nothing
    bool hovered = false;  // the pointer was inside at the last move
    GuiAnchor anchor;
    std::unique_ptr<CGuiTooltip> tooltip;
    IEventCallback* listener = nullptr;  // not owned
    int32_t id = 0;

protected:
    // The centre the widget's pictures are drawn on: (floor((left + right) / 2),
    // floor((top + bottom) / 2)).
    void centre(float& cx, float& cy);
    // Tells the listener (when there is one): kind 1 clicked, 2 value changed.
    void notify(int kind);

private:
    CGuiTooltip& ensureTooltip();
};
