/*
 * Runs the press, hover and click states of buttons and check boxes and chooses the pictures for
 * them. Pointer events change the flags, UpdateHover advances the glow timers, and Draw reads both
 * to pick one look. Pressing, leaving and releasing share unpress and moveCaption, so the
 * caption's shift is undone by the same path that clears the press. The caption is created by the
 * first setter that needs it, and the check box reuses the button's press and hover code with its
 * own release and drawing.
 */
#include "game/ui/GuiButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/sound/Sound.h"

namespace {

// Hover timer at the start of a hover: a glow of 0.2, with 0.6 s left until the pulse begins.
constexpr float kHoverRiseStart = 0.4f;
constexpr float kCaptionLift = 0.01f;

void play(kiln::Sound* sound) {
    if (sound) sound->play();
}

}  // namespace

// The two parts meet at 0.5: a rise of 0.4 gives 0.2 and a rise just under 1 nearly 0.5. From
// there a pulse time of 0 gives 0.5, 1 gives 1 and 2 gives 0.5 again.
float buttonGlow(float hoverRise, float hoverPulse) {
    if (hoverRise >= 1.0f) return 0.5f + 0.25f * (1.0f - std::cos(std::numbers::pi_v<float> * hoverPulse));
    return hoverRise * 0.5f;
}

CGuiButton::CGuiButton(const GuiAnchor& a) : CGuiContainer(a), clickSound(guiInterfaceSound("sfx_click")) {}

CGuiButton::~CGuiButton() = default;

// Null removes the picture but keeps the button's size, and with it the area last set.
void CGuiButton::SetPicture(kiln::Picture* p) {
    picture = p;
    if (!p) return;
    SetWidth(std::trunc(p->getWidth()));
    SetHeight(std::trunc(p->getHeight()));
}

namespace {

// Any caption setter may come first, since each goes through here. The depth is copied at
// creation; SetDepth keeps it in step afterwards.
CGuiLabel& ensureCaption(CGuiButton& button) {
    if (!button.caption) {
        button.caption = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.5f, &button));
        button.caption->depth = button.depth + kCaptionLift;
    }
    return *button.caption;
}

}  // namespace

void CGuiButton::SetText(const std::u16string& value) {
    CGuiLabel& label = ensureCaption(*this);
    label.SetText(value);
    label.SetSize(width, height);
}

void CGuiButton::SetFont(const char* id) {
    ensureCaption(*this).SetFont(id);
}

void CGuiButton::SetTextColor(uint32_t argb) {
    ensureCaption(*this).SetColor(argb);
}

void CGuiButton::SetTextScale(float sx, float sy) {
    ensureCaption(*this).SetScale(sx, sy);
}

const std::u16string* CGuiButton::GetText() const {
    return caption ? &caption->text : nullptr;
}

void CGuiButton::SetLabelAnchor(const GuiAnchor& value) {
    // Works on a copy because the parent is replaced: the caption must stay attached to this
    // button whatever parent the caller gave.
    GuiAnchor a = value;
    a.parent = this;
    ensureCaption(*this).SetAnchor(a);
}

void CGuiButton::SetDepth(float z) {
    depth = z;
    if (caption) caption->depth = z + kCaptionLift;
}

void CGuiButton::SetPressOffset(float dx, float dy) {
    pressOffsetX = dx;
    pressOffsetY = dy;
}

void CGuiButton::SetHoverDisabled(bool value) {
    hoverDisabled = value;
    if (!value || !hovering) return;
    if (picture) picture->setColor(0xFFFFFFFF);
    hovering = false;
    hoverRise = kHoverRiseStart;
    // Zero, where endHover sets 1, so no fade-out follows.
    hoverFade = 0;
}

// Clears hoverHeld, so a caller that wants a held hover must set it afterwards, as SetHovered
// does. lastGlow restarts at 0 so that a hover ending before its first draw does not fade from an
// older glow.
void CGuiButton::startHover() {
    hoverRise = kHoverRiseStart;
    hoverHeld = false;
    hovering = true;
    hoverFade = 0;
    hoverPulse = 0;
    lastGlow = 0;
    if (enabled) play(hoverSound);
}

void CGuiButton::endHover() {
    if (picture) picture->setColor(0xFFFFFFFF);
    hoverRise = kHoverRiseStart;
    hoverFade = 1;
    hovering = false;
}

// True on a button the pointer already hovers only makes the hover held, without restarting glow
// or sound. False ends only a held hover; ClearHover ends either kind.
void CGuiButton::SetHovered(bool value) {
    if (value) {
        if (!hovering) startHover();
        hoverHeld = true;
    } else if (hoverHeld && hovering) {
        endHover();
    }
}

void CGuiButton::ClearHover() {
    if (hovering) endHover();
}

void CGuiButton::UpdateHover(float dt) {
    // A rise that lands on 1 exactly pulses like one above it (the glow is
    // 0.5 either way), so the glow never sticks at a half.
    if (hovering) {
        if (hoverRise < 1.0f)
            hoverRise += dt;
        else
            hoverPulse += dt;
    } else {
        hoverFade = std::max(0.0f, hoverFade - dt);
    }
}

void CGuiButton::OnLayoutChanged() {
    if (caption) caption->SetSize(width, height);
}

// The shift is relative, and unpress applies the negated offsets. They must therefore stay the
// same between press and unpress, or the caption ends up displaced.
void CGuiButton::moveCaption(float dx, float dy) {
    if (!caption || (pressOffsetX == 0 && pressOffsetY == 0)) return;
    caption->Move(dx, dy);
    caption->OnLayoutChanged();
}

void CGuiButton::OnPress(float, float) {
    if (pressed || locked) return;
    if (tooltip) tooltip->Hide();
    pressed = true;
    play(clickSound);
    moveCaption(pressOffsetX, pressOffsetY);
}

void CGuiButton::unpress() {
    // A locked button keeps its pressed flag and its caption's shift.
    if (locked) return;
    pressed = false;
    moveCaption(-pressOffsetX, -pressOffsetY);
}

void CGuiButton::reportClick() {
    if (!listener) return;
    if (caption)
        KILN_WARNING("Button click: %s", kiln::wideToUtf8(caption->text).c_str());
    else if (picture)
        KILN_WARNING("Button click: %s", picture->getTextureName().c_str());
    notify(IEventCallback::kClicked);
}

void CGuiButton::OnRelease(float, float) {
    if (!pressed) return;
    // Unpressing first lets the listener find the button already back in its normal state.
    unpress();
    reportClick();
}

void CGuiButton::OnPointerMove(float px, float py) {
    const bool inside = HitTest(px, py);
    if (pressed) {
        if (!inside) unpress();
        // While the press lasts the hover state is left alone. A pointer that has moved out
        // unpresses the button and goes on, so the same move can also end the hover.
        if (pressed) return;
    }
    if (inside && !hovering)
        startHover();
    else if (!inside && hovering && !hoverHeld)
        endHover();
}

void CGuiButton::filePicture(kiln::Picture* p) {
    if (!p) return;
    float cx, cy;
    centre(cx, cy);
    p->enqueue(kiln::Matrix4::translation(cx, cy, depth));
}

void CGuiButton::hoverDraw() {
    if (!hoverScene) {
        filePicture(hoverPicture);
        return;
    }
    float cx, cy;
    centre(cx, cy);
    const float glow = GetGlow();
    kiln::flushDrawQueue(0, 0, -1);
    // Remembered for fadeDraw, which starts from the glow last shown.
    lastGlow = glow;
    hoverScene->enqueue(kiln::Matrix4::translation(cx, cy, depth - 0.01f), glow, glow, false, 0xFFFFFFFF);
    filePicture(picture);
    kiln::flushDrawQueue(0, 0, -1);
    filePicture(hoverPicture);
}

void CGuiButton::fadeDraw() {
    if (!hoverScene) {
        filePicture(picture);
        return;
    }
    float cx, cy;
    centre(cx, cy);
    kiln::flushDrawQueue(0, 0, -1);
    // Scales the last glow down to 0: from 0.8, a hoverFade of 0.5 gives 0.4 and still shows the
    // hover picture, while 0.2 gives 0.16 and drops it.
    const float glow = lastGlow * hoverFade;
    if (hoverFade > 0)
        hoverScene->enqueue(kiln::Matrix4::translation(cx, cy, depth - 0.01f), glow, glow, false, 0xFFFFFFFF);
    filePicture(picture);
    if (glow > 0.2f) filePicture(hoverPicture);
    kiln::flushDrawQueue(0, 0, -1);
}

// The first matching state wins: disabled, pressed or selected, hover, fade, normal. A state whose
// picture is missing falls through to the next, so a disabled button without its own picture can
// still glow.
void CGuiButton::Draw() {
    if (!visible) return;
    const bool hasGlow = hoverPicture || hoverScene;
    if (!enabled && disabledPicture) {
        filePicture(disabledPicture);
    } else if (((pressed && !locked) || selected) && pressedPicture) {
        filePicture(pressedPicture);
    } else if (hovering && !hoverDisabled && hasGlow) {
        hoverDraw();
    } else if (!hovering && !hoverDisabled && hoverFade != 0 && hasGlow) {
        fadeDraw();
    } else {
        filePicture(picture);
    }
    if (caption) caption->Draw();
}

CGuiCheckBox::CGuiCheckBox(const GuiAnchor& a) : CGuiButton(a) {}

void CGuiCheckBox::SetCheckPicture(kiln::Picture* p) {
    checkPicture = p;
    if (!p) return;
    SetWidth(std::trunc(p->getWidth()));
    SetHeight(std::trunc(p->getHeight()));
}

// Flips the state between unpressing and reporting, so a listener that asks IsChecked gets the new
// value.
void CGuiCheckBox::OnRelease(float, float) {
    if (!pressed) return;
    unpress();
    checked = !checked;
    reportClick();
}

void CGuiCheckBox::Draw() {
    if (!visible) return;
    if (!enabled && disabledPicture) {
        filePicture(disabledPicture);
    } else if (pressed && pressedPicture) {
        filePicture(pressedPicture);
    } else if (hovering) {
        // A checked box shows no glow, neither here nor in the fade below.
        if (hoverPicture && !checked)
            hoverDraw();
        else
            filePicture(picture);
    } else if (hoverPicture && hoverFade != 0 && !checked) {
        fadeDraw();
    } else {
        filePicture(picture);
    }
    if (checked && checkPicture) {
        float cx, cy;
        centre(cx, cy);
        // Lifted by 0.1 to lie over the box picture, and shifted from the centre by the check
        // offsets.
        checkPicture->enqueue(kiln::Matrix4::translation(cx + checkOffsetX, cy + checkOffsetY, depth + 0.1f));
    }
}
