#pragma once
// The title a specialised round mode shows above the board: its own text, or
// in a story game the current story level's label. "gui_font", a box of
// 300 x 200 pixels unless the mode gives its own, centred at the top, white,
// scale 0.7, in the back pass. Nothing is made without a renderer. Main
// thread only.

#include <string>

namespace kiln {
class TextObject;
}

// The place (dx, dy) layout units from the window's centre, rounded down.
void layoutPlace(float dx, float dy, float& px, float& py);

class CModeTitle {
public:
    CModeTitle() = default;
    ~CModeTitle();
    CModeTitle(const CModeTitle&) = delete;
    CModeTitle& operator=(const CModeTitle&) = delete;

    // The text shown for a mode titled `text` (UTF-8): the story level's
    // label in a story game, else the text itself.
    static std::u16string TextFor(const std::u16string& text);
    // Makes the text object at its place for the window, in a box of that
    // many pixels.
    void Make(const std::u16string& text, float boxWidth = 300, float boxHeight = 200);
    // Its place for the current window.
    void Place();
    void Queue();

    kiln::TextObject* text = nullptr;
};
