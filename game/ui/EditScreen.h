#pragma once
// A one-line text entry of up to ten characters with OK and cancel buttons,
// over the screens below (profile names). Characters come from key-up
// events, so holding a key enters its character once: letters and digits,
// and blanks after the first character; backspace removes the last one,
// Enter confirms and Escape cancels. The window behind it darkens over a
// quarter of a second.
//
// Confirming cuts the trailing blanks and answers the listener at once (the
// address of the text as a std::u16string, valid during the call), then the
// popup pops itself. A text that is empty or only blanks counts as empty:
// OK is disabled and Enter does nothing. Cancel, Escape and a destruction
// without confirm give no answer.
//
// The widgets exist between Load and Unload; Unload also empties the text.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Font;
class Picture;
}  // namespace kiln

// Whether the text entry takes `c` at `length` characters entered: a blank
// after the first character, or a letter or digit (of any script).
bool editAcceptsCharacter(char16_t c, int length);

// Where a text entry's caret picture goes: `textWidth` window pixels after
// the entry label's left edge (the width of the text before it), a little
// right of that and a little above the label's middle.
kiln::Matrix4 caretPlacement(CGuiLabel& label, float textWidth);

class EditScreen : public PopupScreen {
public:
    static constexpr int kMaxLength = 10;

    // Neither builds widgets.
    EditScreen();
    EditScreen(IScreenCallback* listener, int requestId);
    ~EditScreen() override;

    // The first ten characters become the text (a name offered for editing).
    void SetText(const std::u16string& value);
    // The characters entered.
    std::u16string GetText() const;
    // Something but blanks was entered.
    bool HasText() const;

    void Load() override;
    // Frees the widgets and empties the text.
    void Unload() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // Cuts the trailing blanks and answers the listener; false (and nothing
    // answered) when the text counts as empty.
    bool Confirm();
    // The character step of a key-up event's key data.
    void TypeCharacter(const KeyEventData& key);

    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiLabel> dottedLine;
    std::unique_ptr<CGuiLabel> textLabel;
    kiln::Picture* caret = nullptr;  // not owned
    kiln::Font* textFont = nullptr;  // not owned
    float caretClock = 0;
    uint16_t length = 0;
    std::array<char16_t, kMaxLength + 1> text{};  // zero-terminated
    bool changed = false;

private:
    void enableOk();
    void drawEnteredText();
};
