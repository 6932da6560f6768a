/*
 * Plays a queue of spoken lines in a popup, one for each press of the next button, with the
 * speaker's name and portrait. AddLine fills the queue, Load builds the widgets and shows the
 * first line, and NextLine takes lines off until none is left and Close begins the way out. Two
 * timelines drive the popup's opacity, and two more the slide of a leaving portrait and the pause
 * after a swap. Update reads them all each frame and pops the screen once the closing fade is
 * over.
 */
#include "game/screens/story/ConversationScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/screens/round/PopupFade.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

// The hover glow of the next button; the small buttons' glow of the
// popups stands in where the menu's own is not shipped.
constexpr const char* kHoverScenes[] = {"main_small_hover_vta", "gamefield_small_button_hover_vta"};

// Takes the first id that is registered and whose resource is a VTA with a model; an id that fails
// a test passes the turn to the next. The result is null when none fits.
std::unique_ptr<kiln::VTAScene> makeHoverScene() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (const char* id : kHoverScenes) {
        if (!resources.hasValue(id)) continue;
        auto* resource = dynamic_cast<kiln::VTAResource*>(resources.getResource(id));
        if (resource && resource->model()) return std::make_unique<kiln::VTAScene>(resource->model(), 0);
    }
    return nullptr;
}

kiln::Picture* plate(const char* name) {
    return atlasPicture(kConversationAtlas, name);
}

void colourPicture(kiln::Picture* p, uint32_t argb) {
    if (p) p->setColor(argb);
}

// The portrait stands at the anchor's height; its x comes from the
// portrait matrix alone.
GuiAnchor portraitPlacement(GuiAnchor anchor) {
    // The anchor comes by value, so the caller's own x survives; Update reads it from
    // portraitAnchor.
    anchor.SetAnchorX(0.0f);
    return anchor;
}

}  // namespace

const std::array<ConversationSpeaker, ConversationScreen::kSpeakerCount>& ConversationScreen::Speakers() {
    // The row number is the speaker id given to AddLine, so moving a row changes who speaks. Ids 0
    // and 1 share a name but have different pictures.
    static const std::array<ConversationSpeaker, kSpeakerCount> table = {{
        {"conversation_mira_atlas", "trafaret_adventure_1.png", "mira"},
        {"conversation_mira_atlas", "trafaret_adventure_2.png", "mira"},
        {"conversation_orrik_atlas", "trafaret_orrik.png", "orrik"},
        {"conversation_valdor_atlas", "trafaret_valdor.png", "valdor"},
    }};
    return table;
}

ConversationScreen::ConversationScreen() {
    opaque = false;
}

ConversationScreen::~ConversationScreen() {
    Unload();
}

// Lines play in the order they are added. More may be queued while the screen is open, as long as
// they arrive before the next button finds the queue empty.
void ConversationScreen::AddLine(int speaker, const std::u16string& text) {
    if (speaker < 0 || speaker >= kSpeakerCount) {
        KILN_WARNING("ConversationScreen::AddLine() unknown speaker %d: the line is left out\n", speaker);
        return;
    }
    lines.push_back({speaker, text});
}

// Works before or after Load: a portrait made here is kept by Load. portraitAnchor stores the
// whole placement, while the image gets it with x set to 0.
void ConversationScreen::SetBackground(const GuiAnchor& placement) {
    portraitAnchor = placement;
    if (portrait)
        portrait->SetAnchor(portraitPlacement(portraitAnchor));
    else
        portrait = makePortrait();
}

std::unique_ptr<CGuiImage> ConversationScreen::makePortrait() {
    return std::make_unique<CGuiImage>(portraitPlacement(portraitAnchor));
}

// Shared by Load and Reload, so that new popup measures reach the labels without rebuilding them.
// The null tests let Reload run with no labels built.
void ConversationScreen::sizeLabels() {
    if (nameLabel) nameLabel->SetSize(popupWidth(400), popupHeight(150));
    if (textLabel) {
        textLabel->SetSize(popupWidth(980), popupHeight(400));
        textLabel->SetLineGap(-popupWidth(10));
    }
}

void ConversationScreen::Load() {
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    hoverScene = makeHoverScene();

    // Has to be built before the buttons and labels, which anchor to it by raw pointer.
    textBox = std::make_unique<CGuiImage>(textBoxAnchor);
    textBox->SetPicture(plate("textbox.png"));
    const float textDepth = textBox->GetDepth() + 0.01f;

    nextButton = std::make_unique<CGuiButton>(GuiAnchor(0.7617f, 0.8213f, textBox.get()));
    nextButton->SetPicture(plate("buttons_active_01_01.png"));
    nextButton->SetDisabledPicture(plate("buttons_inactive_01.png"));
    nextButton->SetPressedPicture(plate("buttons_pressed_01.png"));
    nextButton->SetHoverPicture(plate("buttons_hover_01_01.png"));
    // The button gets a raw pointer and the screen stays the owner, so hoverScene must outlive the
    // button.
    nextButton->SetHoverScene(hoverScene.get());
    nextButton->SetHoverDisabled(false);
    nextButton->SetFont("menu_font");
    nextButton->SetText(locale.getText("next"));
    nextButton->SetPressOffset(-popupWidth(2), popupHeight(2));
    nextButton->SetTooltipText(locale.getText("conversation_next_button"));
    // OnEvent ignores the 0 and 1 given here and tells the buttons apart by the sender pointer.
    nextButton->SetListener(this, 0);

    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.9359f, 0.2598f, textBox.get()));
    closeButton->SetPicture(plate("active.png"));
    closeButton->SetPressedPicture(plate("pressed.png"));
    closeButton->SetHoverPicture(plate("hover.png"));
    closeButton->SetTooltipText(locale.getText("conversation_close_button"));
    closeButton->SetListener(this, 1);

    nameLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.29f, 0.17f, textBox.get()));
    nameLabel->SetFont("header_font");
    nameLabel->SetScale(0.6f, 0.6f);
    nameLabel->SetDepth(textDepth);
    nameLabel->SetText(speakerName);

    textLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.12f, 0.37f, 0.0f, 0.0f, textBox.get()));
    textLabel->SetFont("info_font");
    textLabel->SetScale(0.7f, 0.7f);
    textLabel->SetAlignment(kGuiAlignLeft | kGuiAlignTop);
    textLabel->SetDepth(textDepth);
    textLabel->SetText(pendingText);
    sizeLabels();

    // SetBackground or SetSpeaker may have made the portrait already, perhaps with a picture in
    // it, which a new one would lose.
    if (!portrait) portrait = makePortrait();
    portrait->SetAnchor(portraitPlacement(portraitAnchor));

    // Clearing first leaves exactly one segment, the segment 0 that Update reads. Each restart of
    // a timeline in this class does the same.
    fadeIn.Clear();
    fadeIn.AddSegment(kStepSeconds);
    portraitSettle.Clear();
    portraitSettle.AddSegment(kStepSeconds);
    // Comes last because it fills the labels and the portrait made above. With an empty queue they
    // keep speakerName and pendingText.
    static_cast<void>(NextLine());
}

void ConversationScreen::Reload() {
    sizeLabels();
}

void ConversationScreen::Unload() {
    // The buttons' captions and tooltips hang on the buttons, which hang on
    // the text box: children first.
    nameLabel.reset();
    textLabel.reset();
    nextButton.reset();
    closeButton.reset();
    textBox.reset();
    portrait.reset();
    incomingPortrait.reset();
    // Goes after nextButton, which was given a raw pointer to it.
    hoverScene.reset();
}

bool ConversationScreen::NextLine() {
    if (lines.empty()) return false;
    // A copy, because pop_front destroys the element a reference would point to.
    const ConversationLine line = lines.front();
    lines.pop_front();
    SetSpeaker(line.speaker);
    if (textLabel)
        textLabel->SetText(line.text);
    else
        pendingText = line.text;
    return true;
}

void ConversationScreen::SetSpeaker(int id) {
    // The queue holds known speakers only; anyone else keeps the portrait
    // and name as they are.
    if (id < 0 || id >= kSpeakerCount) return;
    // Read before currentSpeaker is overwritten. The first speaker follows kNoSpeaker and so
    // appears at once, without a slide. Ids are compared, not names, so going from 0 to 1 slides
    // although the name stays the same.
    const bool changed = currentSpeaker != kNoSpeaker && id != currentSpeaker;
    currentSpeaker = id;
    if (!portrait) portrait = makePortrait();

    const ConversationSpeaker& speaker = Speakers()[static_cast<size_t>(id)];
    kiln::Picture* picture = atlasPicture(speaker.atlas, speaker.picture);
    speakerName = kiln::LocaleManager::getInstance().getText(speaker.nameKey);
    if (nameLabel) nameLabel->SetText(speakerName);

    if (!changed) {
        portrait->SetPicture(picture);
        return;
    }
    // A slide that is already running is not restarted. Only the waiting picture changes, so quick
    // presses end with the latest speaker swapped in.
    if (portraitSlide.IsFinished()) {
        // A newer speaker takes the place of an incoming one not yet swapped in.
        incomingPortrait.reset();
        incomingPortrait = makePortrait();
        incomingPortrait->SetPicture(picture);
        portraitSlide.Clear();
        portraitSlide.AddSegment(kStepSeconds);
    } else if (incomingPortrait) {
        incomingPortrait->SetPicture(picture);
    }
}

// fadeOut counts only while closing, since Close is what gives it a segment.
bool ConversationScreen::IsFading() const {
    return !fadeIn.IsFinished() || (closing && !fadeOut.IsFinished());
}

// Images and labels take the colour directly, while the buttons are tinted through their pictures,
// any of which may be null.
void ConversationScreen::applyFade(uint32_t argb) {
    if (textBox) textBox->SetColor(argb);
    if (nextButton) {
        for (kiln::Picture* p :
             {nextButton->GetPicture(), nextButton->GetPressedPicture(), nextButton->GetHoverPicture()})
            colourPicture(p, argb);
        nextButton->SetTextColor(argb);
    }
    if (closeButton)
        for (kiln::Picture* p :
             {closeButton->GetPicture(), closeButton->GetPressedPicture(), closeButton->GetHoverPicture()})
            colourPicture(p, argb);
    if (nameLabel) nameLabel->SetColor(argb);
    if (textLabel) textLabel->SetColor(argb);
}

void ConversationScreen::Update(float dt) {
    if (nextButton) nextButton->UpdateHover(dt);

    // The old portrait leaves over the slide: cos(pi/2 t / 0.4) falls from 1 to 0.
    float s = 1.0f;
    if (!portraitSlide.IsFinished())
        s = std::cos(std::numbers::pi_v<float> / 2 * portraitSlide.GetTimeInSegment(0) / kStepSeconds);
    else if (closing)
        s = 0.0f;  // gone for good: it does not come back for the last frames
    // The timelines are read here as the last frame left them and advanced further down. The frame
    // that finds the slide over therefore puts s back to 1 and swaps the portrait together, so the
    // old one does not jump back into place. The move empties incomingPortrait, so the swap
    // happens once.
    if (portraitSettle.IsFinished() && portraitSlide.IsFinished() && incomingPortrait) {
        portrait = std::move(incomingPortrait);
        portraitSettle.Clear();
        portraitSettle.AddSegment(kStepSeconds);
    }
    // The fourth root holds the portrait near its place and lets it go late: halfway through the
    // slide s is about 0.71, yet x is still about 0.92 of the full distance. The max stops a
    // rounding error just below 0 from reaching pow, which gives NaN for a negative base with this
    // exponent.
    portraitMatrix = kiln::Matrix4::translation(
        guiWindowWidth() * portraitAnchor.GetAnchorX() * std::pow(std::max(s, 0.0f), 0.25f), 0.0f, 0.0f);

    fadeIn.Advance(dt);
    fadeOut.Advance(dt);
    portraitSettle.Advance(dt);
    portraitSlide.Advance(dt);

    // The plate's opacity follows the fade that runs; it is set on the
    // frame a fade ends too, so it settles on fully shown or fully gone.
    const float a = closing ? fadeOut.GetSegmentProgress(0, kiln::kCurveCosineFall)
                            : fadeIn.GetSegmentProgress(0, kiln::kCurveCosineRise);
    applyFade(popupWhite(a));

    // popScreen is not told which screen to remove, so the call waits until this one is on top.
    // popRequested keeps later frames from asking again.
    if (closing && fadeOut.IsFinished() && !popRequested && getTopScreen() == this) {
        popRequested = true;
        popScreen(false, false);
    }
}

void ConversationScreen::FixedUpdate(float step) {
    if (nextButton) nextButton->Update(step);
    if (closeButton) closeButton->Update(step);
}

void ConversationScreen::HandleEvent(const InputEvent& event) {
    if (nameLabel) static_cast<void>(nameLabel->HandleEvent(&event));
    if (textLabel) static_cast<void>(textLabel->HandleEvent(&event));
    // The labels above hear events at all times, the buttons only when no fade is running. An
    // event the next button takes is not offered to the close button.
    if (IsFading() || closing) return;
    const bool taken = nextButton && nextButton->HandleEvent(&event);
    if (!taken && closeButton) static_cast<void>(closeButton->HandleEvent(&event));
}

void ConversationScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (closing) return;
    if (sender == nextButton.get()) {
        // With two lines queued, Load shows the first, one press shows the second, and the next
        // press finds the queue empty and closes.
        if (!NextLine()) Close();
        return;
    }
    if (sender == closeButton.get()) {
        auto question = std::make_unique<ConfirmationScreen>(this, 0);
        question->SetText(kiln::LocaleManager::getInstance().getText("close_conversation_confirmation"));
        pushScreen(std::move(question), false, false, 1.0f);
    }
}

// Answer to the question pushed by the close button: any nonzero result closes, and 0 leaves the
// conversation where it was.
void ConversationScreen::OnScreenResult(BaseScreen* /*sender*/, int /*requestId*/, intptr_t result) {
    if (result != 0) Close();
}

// Only starts the way out; Update does the pop. A second call returns at once, so it cannot
// restart the fade. The portrait leaves by the same slide as in a change of speaker, but with no
// new one made to follow it.
void ConversationScreen::Close() {
    if (closing) return;
    if (nextButton) nextButton->SetHoverDisabled(true);
    currentSpeaker = kNoSpeaker;
    closing = true;
    fadeOut.Clear();
    fadeOut.AddSegment(kStepSeconds);
    portraitSlide.Clear();
    portraitSlide.AddSegment(kStepSeconds);
}

void ConversationScreen::Draw() {
    // Load builds the box, buttons and labels together, so this one test stands for all of them
    // and they are used below without their own.
    if (!textBox) return;
    kiln::Renderer* renderer = beginPopupDraw(100.0f);
    if (renderer) renderer->clearDepth();
    textBox->Draw();
    nextButton->Draw();
    closeButton->Draw();
    if (portrait && portrait->GetPicture()) portrait->DrawWithMatrix(portraitMatrix);
    nameLabel->Draw();
    if (!closing) textLabel->Draw();
    // Flushed before the tooltips are queued, so that the panel is drawn first and they come after
    // it.
    kiln::flushDrawQueue(0, 0, -1);
    nextButton->DrawTooltip();
    closeButton->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);
    // Clears the depth the popup has written, so that it cannot hide what is drawn later.
    if (renderer) renderer->clearDepth();
}
