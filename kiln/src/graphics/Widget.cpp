/*
 * Keeps widgets and widget groups by name in one registry and routes pointer events, hover, press
 * and focus to them. The base draw marks a widget's name as active, and the dispatch functions
 * call only active, enabled widgets. At most one name holds the focus, and moving it releases the
 * previous widget and ends its hover. Groups hold names instead of pointers, so each use looks the
 * widget up again and skips one that is gone.
 */
#include "kiln/src/graphics/Widget.h"

#include <algorithm>
#include <cstdio>

namespace kiln {

namespace {

// Registration refusals go to the standard output, without a line feed.
bool refuse(const std::string& message) {
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace

WidgetRegistry& widgetRegistry() {
    static WidgetRegistry registry;
    return registry;
}

Widget::Widget(const std::string& widgetName, uint32_t widgetFlags) : name(widgetName), flags(widgetFlags) {}

bool Widget::beginHover() {
    // When this test fails no state changes, and the answer is only whether the widget is
    // hoverable at all. press answers in the same way.
    if (!hasFlags(kWidgetVisible | kWidgetEnabled | kWidgetHoverable)) return hasFlags(kWidgetHoverable);
    // Moving the focus first lets the previous widget finish its release and hover end before this
    // one reports its hover. If this widget already has the focus, nothing is dropped.
    setWidgetFocus(name);
    const bool wasHovered = hasFlags(kWidgetHovered);
    flags |= kWidgetHovered;
    if (!wasHovered) {
        notifyStateChanged();
        onHoverBegin();
    }
    return true;
}

void Widget::endHover() {
    if (!hasFlags(kWidgetHovered)) return;
    // Cleared before the focus is dropped: dropWidgetFocus calls endHover again, which then
    // returns at once. A press still held is released there without a click.
    flags &= ~kWidgetHovered;
    notifyStateChanged();
    dropWidgetFocus(name);
}

bool Widget::press() {
    if (!hasFlags(kWidgetVisible | kWidgetEnabled | kWidgetPressable)) return hasFlags(kWidgetPressable);
    setWidgetFocus(name);
    const bool wasPressed = hasFlags(kWidgetPressed);
    flags |= kWidgetPressed;
    if (!wasPressed) notifyStateChanged();
    return true;
}

void Widget::release(bool fire) {
    if (!hasFlags(kWidgetPressed)) return;
    // Cleared first because releaseWidgetIfFocused calls release again on a focused widget, and
    // that inner call must return here at the top. The focus itself stays with the widget.
    flags &= ~kWidgetPressed;
    notifyStateChanged();
    releaseWidgetIfFocused(name);
    if (!fire) return;
    // A copy: a listener may take itself off the list.
    const std::list<IWidgetListener*> heard = listeners;
    for (IWidgetListener* listener : heard) listener->onWidgetClicked(name);
    onClick();
}

void Widget::notifyStateChanged() {
    // The round runs over a copy, so a listener must stay alive until the round ends, even if it
    // was taken off the list meanwhile.
    const std::list<IWidgetListener*> heard = listeners;
    for (IWidgetListener* listener : heard) listener->onWidgetStateChanged(name);
}

void Widget::notifyOther() {
    const std::list<IWidgetListener*> heard = listeners;
    for (IWidgetListener* listener : heard) listener->onWidgetOther(name);
}

bool Widget::update(float dt) {
    if (hasFlags(kWidgetVisible)) time += dt;
    return hasFlags(kWidgetVisible);
}

void Widget::draw(const Matrix4&) {
    markWidgetActive(name);
}

void WidgetGroup::add(const Widget* widget) {
    if (widget) widgetNames.insert(widget->name);
}

void WidgetGroup::markActive() const {
    // Names without a registered widget may get in here; dispatch skips them.
    widgetRegistry().active.insert(widgetNames.begin(), widgetNames.end());
}

// On success the registry holds the pointer, and destroyWidgetGroup or deleteAllWidgets later
// deletes the widget. On false it stays with the caller.
bool addWidget(Widget* widget) {
    if (!widget) return refuse("ERROR: can't add NULL widget");
    if (widget->name.empty()) return refuse("ERROR: can't add unnamed widget");
    auto& widgets = widgetRegistry().widgets;
    if (widgets.count(widget->name)) return refuse("ERROR: widget '" + widget->name + "' already added");
    widgets[widget->name] = widget;
    return true;
}

Widget* findWidget(const std::string& name) {
    const auto& widgets = widgetRegistry().widgets;
    const auto it = widgets.find(name);
    return it == widgets.end() ? nullptr : it->second;
}

bool addWidgetGroup(WidgetGroup* group) {
    if (!group) return refuse("ERROR: can't add NULL group");
    if (group->name.empty()) return refuse("ERROR: can't add unnamed group");
    if (findWidgetGroup(group->name)) return refuse("ERROR: group '" + group->name + "' already added");
    widgetRegistry().groups.push_back(group);
    return true;
}

WidgetGroup* findWidgetGroup(const std::string& name) {
    for (WidgetGroup* group : widgetRegistry().groups)
        if (group->name == name) return group;
    return nullptr;
}

// Deletes the group alone and leaves its widgets registered; destroyWidgetGroup removes both.
bool removeWidgetGroup(const std::string& name) {
    auto& groups = widgetRegistry().groups;
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const WidgetGroup* g) { return g->name == name; });
    if (it == groups.end()) return false;
    WidgetGroup* group = *it;
    groups.erase(it);
    delete group;
    return true;
}

bool destroyWidgetGroup(const std::string& name) {
    const WidgetGroup* group = findWidgetGroup(name);
    if (!group) return false;
    // Dropping the focus below calls listeners, which may change or remove the group, so the loop
    // walks a copy.
    const std::set<std::string> names = group->widgetNames;
    for (const std::string& widgetName : names) {
        Widget* widget = findWidget(widgetName);
        if (!widget) continue;
        // Must come before the erase: dropWidgetFocus finds the widget by name, and without an
        // entry its release and hover end would not be reported.
        dropWidgetFocus(widget->name);
        widgetRegistry().widgets.erase(widgetName);
        delete widget;
    }
    removeWidgetGroup(name);
    return true;
}

void markWidgetActive(const std::string& name) {
    widgetRegistry().active.insert(name);
}

void clearActiveWidgets() {
    widgetRegistry().active.clear();
}

void drawWidgetGroup(const Matrix4& world, const std::string& groupName) {
    const WidgetGroup* group = findWidgetGroup(groupName);
    if (!group) return;
    const std::set<std::string> names = group->widgetNames;
    for (const std::string& name : names) {
        Widget* widget = findWidget(name);
        if (widget && widget->hasFlags(kWidgetVisible)) widget->draw(world);
    }
}

namespace {

// A copy of the active set, and each widget found again before its call: a
// handler may destroy widgets or groups.
template <typename Call>
bool dispatch(Call call) {
    // The set is sorted, so widgets receive the event in name order, not in the order they were
    // drawn.
    const std::set<std::string> names = widgetRegistry().active;
    for (const std::string& name : names) {
        Widget* widget = findWidget(name);
        if (widget && widget->hasFlags(kWidgetEnabled)) call(*widget);
    }
    return false;
}

}  // namespace

bool dispatchPointerMove(float px, float py) {
    return dispatch([&](Widget& w) { w.onPointerMove(px, py); });
}

bool dispatchPointerDown(float px, float py) {
    return dispatch([&](Widget& w) { w.onPointerDown(px, py); });
}

bool dispatchPointerUp(float px, float py) {
    return dispatch([&](Widget& w) { w.onPointerUp(px, py); });
}

void setWidgetFocus(const std::string& name) {
    std::string& focused = widgetRegistry().focused;
    // An empty name doesn't stop here: it drops the current focus and leaves none.
    if (focused == name && !name.empty()) return;
    dropWidgetFocus(focused);
    focused = name;
}

void dropWidgetFocus(const std::string& name) {
    std::string& focused = widgetRegistry().focused;
    if (focused.empty() || focused != name) return;
    // The lookup precedes the clear because name may be the registry's own string, as when
    // setWidgetFocus calls this. The clear precedes the two calls below because they lead back to
    // the focus functions, which must then find nothing to do.
    Widget* widget = findWidget(focused);
    focused.clear();
    if (!widget) return;
    widget->release(false);
    widget->endHover();
}

void releaseWidgetIfFocused(const std::string& name) {
    const std::string& focused = widgetRegistry().focused;
    if (focused.empty() || focused != name) return;
    // Ends the press without a click; hover and focus remain.
    if (Widget* widget = findWidget(focused)) widget->release(false);
}

void deleteAllWidgets() {
    auto& widgets = widgetRegistry().widgets;
    std::map<std::string, Widget*> doomed;
    // With the registry emptied first, a lookup made while a widget is being deleted finds
    // nothing, and the map being walked can't change.
    doomed.swap(widgets);
    for (auto& entry : doomed) delete entry.second;
}

void deleteAllWidgetGroups() {
    auto& groups = widgetRegistry().groups;
    std::vector<WidgetGroup*> doomed;
    doomed.swap(groups);
    for (WidgetGroup* group : doomed) delete group;
}

void shutdownWidgets() {
    deleteAllWidgets();
    deleteAllWidgetGroups();
    // The deletions above don't clear these names themselves, so they are emptied here.
    widgetRegistry().focused.clear();
    widgetRegistry().active.clear();
}

}  // namespace kiln
