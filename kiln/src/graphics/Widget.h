#pragma once
// The engine's name-based widgets: Widget objects with flag bits and
// listeners, registered by name in one process-wide registry, gathered in
// named groups, drawn group by group and fed pointer input as a whole.
//
// A widget drawn in a frame becomes active; only active, enabled widgets
// receive pointer input, so the widgets of groups that are not drawn are
// inert. A screen using these widgets clears the active set once per frame in
// its update, draws its groups, and maps its button-down, button-up and move
// events to dispatchPointerDown, dispatchPointerUp and dispatchPointerMove.
//
// One widget at a time holds the focus: the last one hovered or pressed.
// Taking the focus from another widget first releases that one (without a
// click) and ends its hover.
//
// The registry owns what is registered: a screen that leaves destroys its
// group with destroyWidgetGroup; shutdownWidgets deletes whatever remains at
// application shutdown. Registration refuses null, unnamed and duplicate
// entries with a line on the standard output and keeps the first entry.
//
// Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kiln/src/render/Matrix4.h"

namespace kiln {

enum WidgetFlag : uint32_t {
    kWidgetVisible = 0x1,
    kWidgetEnabled = 0x2,
    kWidgetPressed = 0x10,
    kWidgetHovered = 0x20,
    kWidgetPressable = 0x100,
    kWidgetHoverable = 0x200,
};

class IWidgetListener {
public:
    virtual void onWidgetStateChanged(const std::string& name) = 0;
    virtual void onWidgetOther(const std::string& name) = 0;
    virtual void onWidgetClicked(const std::string& name) = 0;

protected:
    ~IWidgetListener() = default;
};

class Widget {
public:
    Widget(const std::string& name, uint32_t flags);
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Takes the focus and the hovered bit when visible, enabled and
    // hoverable; otherwise changes nothing and answers whether it is hoverable.
    virtual bool beginHover();
    // Clears the hovered bit and gives up the focus.
    virtual void endHover();
    // Takes the focus and the pressed bit when visible, enabled and
    // pressable; otherwise changes nothing and answers whether it is pressable.
    virtual bool press();
    // When pressed: clears the pressed bit and, when `fire`, tells every
    // listener of the click and runs onClick.
    virtual void release(bool fire);
    // Pointer input from the dispatch (window pixels); false by default.
    virtual bool onPointerMove(float px, float py) { return false; }
    virtual bool onPointerDown(float px, float py) { return false; }
    virtual bool onPointerUp(float px, float py) { return false; }
    // Each listener's onWidgetStateChanged / onWidgetOther, in list order.
    virtual void notifyStateChanged();
    virtual void notifyOther();
    // While visible the widget's clock runs; answers the visible bit.
    virtual bool update(float dt);
    // Marks the widget active; draws nothing.
    virtual void draw(const Matrix4& world);
    virtual void onHoverBegin() {}
    virtual void onClick() {}

    // All bits of `mask` are set.
    bool hasFlags(uint32_t mask) const { return (flags & mask) == mask; }
    void setFlags(uint32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
    void addListener(IWidgetListener* listener) { listeners.push_back(listener); }
    void removeListener(IWidgetListener* listener) { listeners.remove(listener); }
    const std::string& getName() const { return name; }

    float x = 0, y = 0, z = 0;              // placed by the subclass
    std::string tag;                        // free for subclasses
    std::string name;                       // the registry key
    std::list<IWidgetListener*> listeners;  // not owned
    uint32_t flags;
    float time = 0;  // seconds updated while visible
};

class WidgetGroup {
public:
    explicit WidgetGroup(const std::string& groupName) : name(groupName) {}
    // Notes the widget's name (the widget itself is registered with addWidget).
    void add(const Widget* widget);
    // Puts all the group's names into the active set.
    void markActive() const;

    std::string name;
    std::set<std::string> widgetNames;
};

// The registry's state (tests look at it).
struct WidgetRegistry {
    std::vector<WidgetGroup*> groups;        // owned, in registration order
    std::map<std::string, Widget*> widgets;  // owned
    std::set<std::string> active;            // drawn this frame
    std::string focused;                     // empty = none
};
WidgetRegistry& widgetRegistry();

bool addWidget(Widget* widget);
Widget* findWidget(const std::string& name);
bool addWidgetGroup(WidgetGroup* group);
WidgetGroup* findWidgetGroup(const std::string& name);
// Deletes the group, not its widgets; false when unknown.
bool removeWidgetGroup(const std::string& name);
// Deletes the group's widgets (each giving up the focus first) and the group;
// false when unknown.
bool destroyWidgetGroup(const std::string& name);

void markWidgetActive(const std::string& name);
void clearActiveWidgets();
// Draws the group's visible widgets in name order (which makes them active).
void drawWidgetGroup(const Matrix4& world, const std::string& groupName);
// Pointer input to every active, enabled widget in name order; always false.
bool dispatchPointerMove(float px, float py);
bool dispatchPointerDown(float px, float py);
bool dispatchPointerUp(float px, float py);

void setWidgetFocus(const std::string& name);
// When `name` holds the focus: the focus goes, and the widget is released
// without a click and its hover ends.
void dropWidgetFocus(const std::string& name);
// When `name` holds the focus: the widget is released without a click.
void releaseWidgetIfFocused(const std::string& name);

void deleteAllWidgets();
void deleteAllWidgetGroups();
// Deletes every widget and group and drops the focus (application shutdown).
void shutdownWidgets();

}  // namespace kiln
