#pragma once
// A question over the screens below: a message with a yes and a no button,
// or one of them alone. The window behind it darkens over half a second. The
// popup is pushed owned; its answer (1 yes, 0 no or closed) reaches the
// listener when the screen manager deletes it after its pop, so a popup
// destroyed before any click (a switch that clears the stack, the shutdown)
// answers 0.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"

namespace kiln {
class VTAScene;
}  // namespace kiln

class ConfirmationScreen : public PopupScreen {
public:
    // Button mode bits.
    enum Buttons : int { kYes = 1, kNo = 2, kBoth = 3 };

    // Both build the widgets at once, so text and buttons can be set before the push.
    ConfirmationScreen();
    ConfirmationScreen(IScreenCallback* listener, int requestId);
    // Answers the listener, then frees the widgets.
    ~ConfirmationScreen() override;

    void SetText(const std::u16string& value);
    // kBoth: both buttons in their frames; kYes or kNo: that button alone,
    // its frame centred under the message. A button whose bit is clear is
    // neither drawn nor given input.
    void SetButtons(int mode);

    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The dim colour of this frame: darkening while the timeline runs on a
    // machine that is not fast (benchmark score below 1200), else the last one.
    void UpdateDim();

    std::unique_ptr<CGuiLabel> message;
    std::unique_ptr<kiln::VTAScene> hoverScene;
    bool result = false;  // yes was clicked
    std::u16string text;
    bool built = false;
    int32_t buttonMode = kBoth;

private:
    void build();
    void free();
    void placeFrames();
};
