/*
 * Takes a short line of typed text over a darkened window and hands it to the listener when it is
 * confirmed. Key-up events pass through TypeCharacter into a fixed, zero-terminated buffer, and
 * the changed flag makes the next Draw copy that buffer into the label. Enter and the left button
 * both lead to Confirm, which answers while the popup still exists, and then the screen pops.
 * Drawing and button handling check a widget pointer first, since the widgets exist only after
 * Load.
 */
#include "game/ui/EditScreen.h"

#include <locale.h>
#include <wctype.h>
#include <memory>

#include <algorithm>
#include <cmath>

#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr float kDimSeconds = 0.25f;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyBackspace = 8;
constexpr char16_t kBlank = u' ';
constexpr const char16_t* kDottedLine = u"@. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @.";

// Letters and digits of every script, whatever locale the process runs in.
bool isLetterOrDigit(char16_t c) {
    // Made once, on the first call, and kept for the life of the process. newlocale returns null
    // if it cannot provide this locale, and the process locale then decides below.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // A lone surrogate is no character.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    const auto wide = static_cast<wint_t>(c);
    return unicode ? iswalnum_l(wide, unicode) != 0 : iswalnum(wide) != 0;
}

}  // namespace

kiln::Matrix4 caretPlacement(CGuiLabel& label, float textWidth) {
    const GuiRect r = label.GetRect();
    // In a 1920 by 1080 window, a label with left 700, top 500 and bottom 550 and a text 80 wide
    // puts the caret at x = 700 + 80 + 6 = 786 and y = 525 - 10 = 515.
    return kiln::Matrix4::translation(
        r.left + textWidth + std::floor(6.0f * guiWindowWidth() / 1920.0f),
        std::floor((r.top + r.bottom) / 2.0f) - std::floor(10.0f * guiWindowHeight() / 1080.0f), 0.0f);
}

bool editAcceptsCharacter(char16_t c, int length) {
    // Typed text therefore cannot start with a blank. SetText does not go through this test, so an
    // offered name still can.
    if (c == kBlank) return length > 0;
    return isLetterOrDigit(c);
}

EditScreen::EditScreen() : EditScreen(nullptr, 0) {}

EditScreen::EditScreen(IScreenCallback* listener_, int requestId_) : PopupScreen(listener_, requestId_) {}

EditScreen::~EditScreen() {
    Unload();
}

void EditScreen::SetText(const std::u16string& value) {
    // Clearing the whole buffer keeps it terminated: at most ten of its eleven places are filled
    // below, so the last one stays 0.
    text.fill(0);
    length = static_cast<uint16_t>(std::min<size_t>(value.size(), kMaxLength));
    std::copy_n(value.begin(), length, text.begin());
    changed = true;
    enableOk();
}

std::u16string EditScreen::GetText() const {
    // Reads up to the first zero, not up to length. After Confirm has cut trailing blanks this
    // gives the shorter text, although length still counts them.
    return std::u16string(text.data());
}

bool EditScreen::HasText() const {
    for (int i = 0; i < length && text[static_cast<size_t>(i)] != 0; ++i)
        if (text[static_cast<size_t>(i)] != kBlank) return true;
    return false;
}

void EditScreen::enableOk() {
    if (widgets.left) widgets.left->SetEnabled(HasText());
}

void EditScreen::Load() {
    const float w = guiWindowWidth(), h = guiWindowHeight();
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    caret = pictureResource("carriage_picture");
    static_cast<void>(resources.getResource(kPopupAtlas));
    static_cast<void>(resources.getResource("profiles_atlas"));

    widgets.Build(this, 0.7757f);
    widgets.left->SetDisabledPicture(atlasPicture(kPopupAtlas, "button_1_inactive.png"));
    // SetText may have run before the button existed, when enableOk had nothing to set, so the
    // state is applied here.
    enableOk();

    title = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.3f, widgets.panel.get()));
    title->SetFont("info_font");
    title->SetSize(std::floor(500.0f * w / 1920.0f), std::floor(50.0f * h / 1080.0f));
    title->SetAlignment(16);
    title->SetScale(1.1f, 1.1f);
    title->SetText(kiln::LocaleManager::getInstance().getText("enter_name"));

    dottedLine = std::make_unique<CGuiLabel>(GuiAnchor(0.54f, 0.53f, widgets.panel.get()));
    dottedLine->SetFont("gui_font");
    dottedLine->SetSize(std::floor(550.0f * w / 1920.0f), std::floor(50.0f * h / 1080.0f));
    dottedLine->SetAlignment(16);
    dottedLine->SetText(kDottedLine);

    textLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.45f, 0.2f, dottedLine.get()));
    textLabel->SetFont("info_font");
    textLabel->SetSize(std::floor(500.0f * w / 1920.0f), std::floor(50.0f * h / 1080.0f));
    textLabel->SetAlignment(kGuiAlignLeft);
    textLabel->SetText(u"");
    // The new label is empty, but text given before Load is still in the buffer; the flag makes
    // the first Draw copy it over.
    changed = true;

    startDim(kDimSeconds, 0);
    auto* font = dynamic_cast<kiln::FontResource*>(resources.getResource("menu_font"));
    textFont = font ? font->font() : nullptr;
}

void EditScreen::Unload() {
    textLabel.reset();
    dottedLine.reset();
    title.reset();
    widgets.Free();
    freeDim();
    text.fill(0);
    length = 0;
}

void EditScreen::Update(float dt) {
    caretClock += dt;
}

bool EditScreen::Confirm() {
    // The cut never moves before the first character: a text of blanks
    // (or nothing) is empty and confirms nothing.
    if (!HasText()) return false;
    // HasText has found a character that is not blank, so the loop stops there at the latest, and
    // i + 1 is at most 10, the last place of the buffer. For "Ann" and two blanks, i goes from 4
    // to 2 and text[3] becomes 0.
    int i = static_cast<int>(GetText().size()) - 1;
    while (i > 0 && text[static_cast<size_t>(i)] == kBlank) --i;
    text[static_cast<size_t>(i) + 1] = 0;
    if (listener) {
        const std::u16string answer = GetText();
        listener->OnScreenResult(this, requestId, reinterpret_cast<intptr_t>(&answer));
    }
    return true;
}

void EditScreen::TypeCharacter(const KeyEventData& key) {
    if (key.character == 0) return;
    // Tested before editAcceptsCharacter, which would refuse backspace as neither blank, letter
    // nor digit.
    if (key.virtualKey == kKeyBackspace) {
        if (length == 0) return;
        text[--length] = 0;
        changed = true;
        // The caret is drawn while the whole seconds of caretClock are odd, so 1.0 begins a full
        // second of it.
        caretClock = 1.0f;  // the caret shows at once
        enableOk();
        return;
    }
    if (!editAcceptsCharacter(key.character, length)) return;
    // Characters beyond the tenth are dropped, and text[10] stays the terminating zero.
    if (length < kMaxLength) {
        text[length++] = key.character;
        changed = true;
        enableOk();
    }
}

void EditScreen::HandleEvent(const InputEvent& event) {
    if (event.type == kInputKeyUp) {
        if (event.code == kKeyEnter) {
            if (Confirm()) popScreen(false, false);
        } else if (event.code == kKeyEscape) {
            popScreen(false, false);
        } else {
            TypeCharacter(event.key);
        }
        // Key-up events end here and do not reach the buttons, whether or not they changed the
        // text.
        return;
    }
    if (!widgets.left) return;
    if (!widgets.left->HandleEvent(&event)) widgets.right->HandleEvent(&event);
}

void EditScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (!widgets.left) return;
    if (sender == widgets.left.get()) {
        if (Confirm()) popScreen(false, false);
    } else if (sender == widgets.right.get()) {
        popScreen(false, false);
    }
}

void EditScreen::Draw() {
    if (!widgets.panel) return;
    beginPopupDraw();
    if (!timeline.IsFinished()) dimColor = popupDimColor(timeline.GetSegmentProgress(0, kiln::kCurveLinearRise));
    dim->setColor(dimColor);
    widgets.Whiten();
    title->SetColor(0xFFFFFFFF);
    dottedLine->SetColor(0xFFFFFFFF);

    drawDimRect(dim);
    widgets.Draw();
    title->Draw();
    dottedLine->Draw();
    drawEnteredText();
    kiln::flushDrawQueue(0, 0, -1);
}

void EditScreen::drawEnteredText() {
    if (changed) {
        textLabel->SetText(GetText());
        changed = false;
    }
    // One second shown, one second hidden.
    if (caret && static_cast<int64_t>(std::floor(caretClock)) % 2 == 1) {
        // The label's font measures with the small fonts' enlargement already.
        float offset = textLabel->MeasureText() * textLabel->GetScaleX();
        const std::u16string& shown = textLabel->GetText();
        // The two differ when the cut text has reached the label while length still counts the
        // blanks, such as 3 against 5. substr stops at the end of the string, so the larger length
        // does no harm. Without a font the label's own measure stands.
        if (length != shown.size() && textFont) {
            // In the frame of a confirm that cut blanks.
            const std::u16string_view head = std::u16string_view(shown).substr(0, length);
            offset = textFont->measureText(textFont->spaceWidth, textFont->charSpacing, head);
        }
        caret->enqueue(caretPlacement(*textLabel, offset));
    }
    textLabel->Draw();
}
