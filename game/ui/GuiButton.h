#pragma once
// Buttons and check boxes.
//
// A button shows a picture per state (normal, pressed or selected, disabled,
// a hover glow), an optional caption, plays its click sound ("sfx_click" of
// the interface sound bank) on the press and clicks on a release inside it:
// the listener hears kind 1 and the log gets "Button click: <caption>". A
// press followed by a move out of the button unpresses it, so a release
// outside never clicks.
//
// The hover glow rises from 0.2 to 0.5 over the first 0.6 s of hovering, then
// pulses between 0.5 and 1 every 2 s; after the pointer leaves it fades from
// its last value over 1 s. The owning screen advances it with UpdateHover.
//
// A check box is a button with a checked state and a check mark; a click
// flips the state before the listener hears it.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/GuiContainer.h"

namespace kiln {
class Picture;
class Sound;
class VTAScene;
}  // namespace kiln

class CGuiLabel;

// The glow of the hover draw for the hover timers (see CGuiButton).
float buttonGlow(float hoverRise, float hoverPulse);

class CGuiButton : public CGuiContainer {
public:
    explicit CGuiButton(const GuiAnchor& anchor);
    // Out of line: the caption's type is only declared here.
    ~CGuiButton() override;

    // The normal picture; the button takes its size (whole pixels).
    void SetPicture(kiln::Picture* p);
    void SetPressedPicture(kiln::Picture* p) { pressedPicture = p; }
    void SetDisabledPicture(kiln::Picture* p) { disabledPicture = p; }
    void SetHoverPicture(kiln::Picture* p) { hoverPicture = p; }
    void SetHoverScene(kiln::VTAScene* scene) { hoverScene = scene; }
    kiln::Picture* GetPicture() const { return picture; }
    kiln::Picture* GetPressedPicture() const { return pressedPicture; }
    kiln::Picture* GetHoverPicture() const { return hoverPicture; }

    // The caption (made on first use, centred on the button, a little above it).
    void SetText(const std::u16string& value);
    void SetFont(const char* id);
    void SetTextColor(uint32_t argb);
    void SetTextScale(float sx, float sy);
    // The caption's text, or null without caption.
    const std::u16string* GetText() const;
    CGuiLabel* GetCaption() const { return caption.get(); }
    // The caption's anchor: the one given, with the button as its parent.
    void SetLabelAnchor(const GuiAnchor& value);
    // The caption goes 0.01 above the button.
    void SetDepth(float z) override;

    // The caption's shift while pressed or selected.
    void SetPressOffset(float dx, float dy);
    void SetSelected(bool value) { selected = value; }
    void SetLocked(bool value) { locked = value; }
    // True also ends a running glow at once, without fade.
    void SetHoverDisabled(bool value);
    void SetHoverSound(kiln::Sound* sound) { hoverSound = sound; }
    // Starts a hover that the pointer leaving does not end / ends it.
    void SetHovered(bool value);
    void ClearHover();
    bool IsPressed() const { return pressed; }
    bool IsHovered() const { return hovering; }
    // Advances the hover glow; the owning screen calls it every frame.
    void UpdateHover(float dt);
    // The glow the hover draw uses now.
    float GetGlow() const { return buttonGlow(hoverRise, hoverPulse); }

    void OnLayoutChanged() override;
    void Draw() override;
    void OnRelease(float px, float py) override;
    void OnPress(float px, float py) override;
    void OnPointerMove(float px, float py) override;

    bool pressed = false;
    bool locked = false;         // presses are ignored
    bool hoverDisabled = false;  // no hover glow
    bool selected = false;       // shown pressed
    bool hoverHeld = false;      // started by SetHovered; the pointer leaving keeps it
    bool hovering = false;       // glow running
    std::unique_ptr<CGuiLabel> caption;
    kiln::Picture* picture = nullptr;
    kiln::Picture* disabledPicture = nullptr;
    kiln::Picture* pressedPicture = nullptr;
    kiln::Picture* hoverPicture = nullptr;
    kiln::VTAScene* hoverScene = nullptr;
    float pressOffsetX = 0, pressOffsetY = 0;
    float hoverRise = 0.4f;  // 0.4 growing to 1 while hovering
    float hoverFade = 0;     // 1 when the hover ends, falling to 0
    float lastGlow = 0;      // glow of the last hover draw
    float hoverPulse = 0;    // time hovering after hoverRise passed 1
    kiln::Sound* hoverSound = nullptr;
    kiln::Sound* clickSound;

protected:
    void unpress();
    void startHover();
    void endHover();
    // Logs the click and tells the listener (kind 1); nothing without listener.
    void reportClick();
    // Files `p` at the button's centre.
    void filePicture(kiln::Picture* p);
    void hoverDraw();
    void fadeDraw();
    void moveCaption(float dx, float dy);
};

class CGuiCheckBox : public CGuiButton {
public:
    explicit CGuiCheckBox(const GuiAnchor& anchor);

    bool IsChecked() const { return checked; }
    // No notification.
    void SetChecked(bool value) { checked = value; }
    // The check mark; the box takes its size, as SetPicture does.
    void SetCheckPicture(kiln::Picture* p);
    kiln::Picture* GetCheckPicture() const { return checkPicture; }

    void Draw() override;
    void OnRelease(float px, float py) override;

    bool checked = false;
    float checkOffsetX = 0, checkOffsetY = 0;
    kiln::Picture* checkPicture = nullptr;
};
