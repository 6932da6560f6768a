#pragma once
// The popup in which a player names a new profile and chooses easy or hard.
//
// Over the screens below, a black dimmer fades in to half opacity while the
// panel fades in over 0.3 s: the name field with its blinking caret, the two
// difficulty boxes with their comments, OK and cancel. The name takes at most
// ten characters, typed on key release (holding a key types it once):
// letters and digits of any script, and blanks after the first character;
// backspace removes the last one. OK is enabled while the name is not empty.
//
// Answers, through the listener with the request id given at construction:
// OK pops the popup and answers the name without its trailing blanks (the
// address of a std::u16string, valid during the call; the listener reads the
// difficulty with IsHard); cancel pops it and answers 0; Esc pops it and
// answers nothing. The answer comes before the pop takes effect.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiCheckBox;
class CGuiImage;
class CGuiLabel;

class ProfileCreationScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kMaxLength = 10;

    // `listener` may be null: OK and cancel then only pop the popup.
    ProfileCreationScreen(IScreenCallback* listener, int requestId);
    ~ProfileCreationScreen() override;

    // The first ten characters of `value` become the name (before the push).
    void SetName(const std::u16string& value);
    std::u16string GetName() const { return std::u16string(name.data()); }
    bool IsHard() const { return hard; }

    void Load() override;
    void Unload() override;
    void Reload() override;
    void Update(float dt) override;
    void Draw() override;
    // A key release: Esc pops; any other goes to TypeKey. Then every event
    // but that Esc goes to the easy box, the hard box, OK and cancel.
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // One typed character of a key release (see the class comment).
    void TypeKey(const KeyEventData& key);
    // Cuts the trailing blanks and answers the listener with the name.
    void Confirm();
    // Whether the caret shows at this caret clock: one second hidden, one shown.
    static bool CaretShown(float clock);

    IScreenCallback* listener = nullptr;  // not owned
    int32_t requestId = 0;
    kiln::ColorRect* dimmer = nullptr;  // one reference held
    std::unique_ptr<CGuiImage> panel;
    std::unique_ptr<CGuiLabel> titleLabel;
    std::unique_ptr<CGuiLabel> difficultyLabel;
    std::unique_ptr<CGuiLabel> difficultyComment;
    std::unique_ptr<CGuiLabel> easyLabel;
    std::unique_ptr<CGuiCheckBox> easyBox;
    std::unique_ptr<CGuiLabel> hardLabel;
    std::unique_ptr<CGuiCheckBox> hardBox;
    std::unique_ptr<CGuiLabel> easyComment;
    std::unique_ptr<CGuiLabel> hardComment;
    std::unique_ptr<CGuiImage> okFrame;
    std::unique_ptr<CGuiImage> cancelFrame;
    std::unique_ptr<kiln::VTAScene> buttonHoverScene;  // owned
    std::unique_ptr<CGuiButton> okButton;
    std::unique_ptr<CGuiButton> cancelButton;
    std::unique_ptr<CGuiLabel> fieldLine;
    std::unique_ptr<CGuiLabel> nameLabel;
    float caretClock = 0;
    uint16_t nameLength = 0;
    std::array<char16_t, kMaxLength + 1> name{};  // always zero-terminated
    bool nameChanged = false;
    bool hard = false;
    bool open = false;
    kiln::CSegmentTimeline timeline;

private:
    void build(bool reload);
    void placeWidgets(bool reload);
    void enableOk();
    void drawName();
};
