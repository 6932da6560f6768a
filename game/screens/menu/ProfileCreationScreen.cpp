/*
 * Runs the popup that asks for a profile's name and difficulty. Load and Reload share one builder,
 * which hangs the widgets on the panel and fills them from the name buffer and the hard flag, so
 * both survive a device reset. Released keys edit the buffer and raise nameChanged; the next Draw
 * copies the buffer into the label and measures it to place the caret. Clicks come back through
 * OnEvent, which moves the difficulty or pops the popup and answers the listener. SetName may run
 * before Load, since it works on the buffer and skips a missing OK button.
 */
#include "game/screens/menu/ProfileCreationScreen.h"

#include <algorithm>
#include <cmath>

#include "game/screens/menu/NameCharacters.h"
#include "game/ui/EditScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEscape = 27;
constexpr float kFadeSeconds = 0.3f;
constexpr const char* kPanelAtlas = "profiles_difficult_atlas";
constexpr const char* kCheckAtlas = "check_box_atlas";
constexpr const char* kHoverScene = "gamefield_small_button_hover_vta";
constexpr const char16_t* kDottedLine = u"@. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @. @.";

// Widths of the 1920 x 1080 layout in window pixels.
float wpx(float n) {
    // Rounded down to whole pixels: at a window width of 1280, wpx(700) is 466. Heights go through
    // it too, so a box keeps its proportions whatever the window's height.
    return std::floor(n * guiWindowWidth() / 1920.0f);
}

std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* key, float scale, float boxWidth,
                                     float boxHeight) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont("info_font");
    label->SetScale(scale, scale);
    label->SetSize(wpx(boxWidth), wpx(boxHeight));
    if (key) label->SetText(kiln::LocaleManager::getInstance().getText(key));
    return label;
}

// The box is placed on its label, so the label must be made first and outlive it. Both boxes
// report with id 0; OnEvent tells them apart by address.
std::unique_ptr<CGuiCheckBox> makeBox(CGuiLabel* label, IEventCallback* listener, bool checked) {
    auto box = std::make_unique<CGuiCheckBox>(GuiAnchor(1.0f, 0.5f, -0.5f, 0.5f, label));
    box->SetPicture(atlasPicture(kCheckAtlas, "box.png"));
    box->SetPressedPicture(atlasPicture(kCheckAtlas, "box.png"));
    box->SetHoverPicture(atlasPicture(kCheckAtlas, "box_hover.png"));
    box->SetCheckPicture(atlasPicture(kCheckAtlas, "check.png"));
    box->SetChecked(checked);
    box->SetListener(listener, 0);
    return box;
}

}  // namespace

ProfileCreationScreen::ProfileCreationScreen(IScreenCallback* listener_, int requestId_)
    : listener(listener_), requestId(requestId_) {
    timeline.AddSegment(kFadeSeconds);
}

ProfileCreationScreen::~ProfileCreationScreen() {
    Unload();
}

// Clearing the whole array first leaves a zero after a name shorter than the last one. An
// eleven-letter value such as "Christopher" is cut to "Christophe", and the last place stays zero.
void ProfileCreationScreen::SetName(const std::u16string& value) {
    name.fill(0);
    nameLength = static_cast<uint16_t>(std::min<size_t>(value.size(), kMaxLength));
    std::copy_n(value.begin(), nameLength, name.begin());
    nameChanged = true;
    enableOk();
}

// Does nothing before build has made the button; build calls it again, so a name set earlier still
// enables OK.
void ProfileCreationScreen::enableOk() {
    if (okButton) okButton->SetEnabled(nameLength != 0);
}

void ProfileCreationScreen::Load() {
    // The fade starts over here but not in Reload, so a device reset leaves it where it was.
    build(false);
    open = true;
    timeline.Reset();
}

void ProfileCreationScreen::Reload() {
    Unload();
    build(true);
}

void ProfileCreationScreen::build(bool reload) {
    static_cast<void>(reload);
    dimmer = makeDimRect(0xFF000000);
    panel = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.45f));
    panel->SetPicture(atlasPicture(kPanelAtlas, "profile_difficult.png"));
    panel->SetDepth(-0.8f);

    titleLabel = makeLabel(GuiAnchor(0.5f, 0.14f, panel.get()), "profiles_difficult_enter_name", 1.0f, 700, 60);
    difficultyLabel =
        makeLabel(GuiAnchor(0.5f, 0.39f, panel.get()), "profiles_difficult_select_difficulty", 1.0f, 700, 60);
    difficultyComment =
        makeLabel(GuiAnchor(0.5f, 0.48f, panel.get()), "profiles_difficult_selectino_comment", 0.6f, 700, 100);
    // Rounded before the sign is put on: a width of 1280 gives -6, where rounding -6.67 down would
    // give -7.
    difficultyComment->SetLineGap(-wpx(10));
    easyLabel = makeLabel(GuiAnchor(0.3f, 0.62f, 1.0f, 0.5f, panel.get()), "profiles_difficult_easy", 0.8f, 200, 60);
    easyLabel->SetAlignment(kGuiAlignRight);
    easyBox = makeBox(easyLabel.get(), this, !hard);
    hardLabel = makeLabel(GuiAnchor(0.7f, 0.62f, 1.0f, 0.5f, panel.get()), "profiles_difficult_hard", 0.8f, 200, 60);
    hardLabel->SetAlignment(kGuiAlignRight);
    hardBox = makeBox(hardLabel.get(), this, hard);
    easyComment =
        makeLabel(GuiAnchor(0.3f, 0.67f, 0.5f, 0.0f, panel.get()), "profiles_difficult_easy_comment", 0.5f, 250, 100);
    hardComment =
        makeLabel(GuiAnchor(0.7f, 0.67f, 0.5f, 0.0f, panel.get()), "profiles_difficult_hard_comment", 0.5f, 250, 100);
    for (CGuiLabel* comment : {easyComment.get(), hardComment.get()}) {
        comment->SetAlignment(kGuiAlignTop);
        comment->SetLineGap(-wpx(10));
    }

    // After a device reset the OK frame sits a little higher.
    okFrame = std::make_unique<CGuiImage>(GuiAnchor(0.3666f, reload ? 0.8488f : 0.8557f, panel.get()));
    okFrame->SetPicture(atlasPicture(kPopupAtlas, "button_frame_1.png"));
    okFrame->SetDepth(-0.6f);
    cancelFrame = std::make_unique<CGuiImage>(GuiAnchor(0.6223f, 0.8557f, panel.get()));
    cancelFrame->SetPicture(atlasPicture(kPopupAtlas, "button_frame_2.png"));
    cancelFrame->SetDepth(-0.6f);

    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    // The hover scene is optional: without the resource, or if it holds no model, the pointer
    // stays null and both buttons are given null. Otherwise they share this one scene, which
    // therefore has to be made before them.
    if (resources.hasValue(kHoverScene)) {
        auto* model = dynamic_cast<kiln::VTAResource*>(resources.getResource(kHoverScene));
        if (model && model->model()) buttonHoverScene = std::make_unique<kiln::VTAScene>(model->model(), 0);
    }
    okButton = std::make_unique<CGuiButton>(GuiAnchor(0.5039f, 0.4718f, okFrame.get()));
    okButton->SetPicture(atlasPicture(kPopupAtlas, "button_1_active.png"));
    okButton->SetDisabledPicture(atlasPicture(kPopupAtlas, "button_1_inactive.png"));
    okButton->SetPressedPicture(atlasPicture(kPopupAtlas, "button_1_pressed.png"));
    okButton->SetHoverPicture(atlasPicture(kPopupAtlas, "button_1_hover.png"));
    okButton->SetHoverScene(buttonHoverScene.get());
    okButton->SetListener(this, 0);
    colourButtonPictures(okButton.get(), 0xFFFFFFFF);
    cancelButton = std::make_unique<CGuiButton>(GuiAnchor(0.5171f, 0.4718f, cancelFrame.get()));
    cancelButton->SetPicture(atlasPicture(kPopupAtlas, "button_2_active.png"));
    cancelButton->SetPressedPicture(atlasPicture(kPopupAtlas, "button_2_pressed.png"));
    cancelButton->SetHoverPicture(atlasPicture(kPopupAtlas, "button_2_hover.png"));
    cancelButton->SetHoverScene(buttonHoverScene.get());
    cancelButton->SetListener(this, 0);
    enableOk();

    fieldLine = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.3f, panel.get()));
    fieldLine->SetFont("gui_font");
    fieldLine->SetSize(wpx(550), wpx(50));
    fieldLine->SetAlignment(16);
    fieldLine->SetText(kDottedLine);
    nameLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.2f, fieldLine.get()));
    nameLabel->SetFont("info_font");
    nameLabel->SetSize(wpx(500), wpx(50));
    nameLabel->SetAlignment(kGuiAlignLeft);
    nameLabel->SetText(u"");
    // The label starts blank; this flag makes the next drawName fill in the name held in the
    // buffer, whether preset or typed before a reset.
    nameChanged = true;
}

// May run twice, as the destructor calls it after any earlier Unload: the dimmer's pointer is
// cleared once its reference is given back, and the rest are resets of owning pointers. The hover
// scene goes after the buttons that were given its raw address.
void ProfileCreationScreen::Unload() {
    if (dimmer) dimmer->release();
    dimmer = nullptr;
    // Children before the widgets they are placed on.
    nameLabel.reset();
    fieldLine.reset();
    okButton.reset();
    cancelButton.reset();
    okFrame.reset();
    cancelFrame.reset();
    easyBox.reset();
    hardBox.reset();
    for (std::unique_ptr<CGuiLabel>* label :
         {&titleLabel, &difficultyLabel, &difficultyComment, &easyLabel, &hardLabel, &easyComment, &hardComment})
        label->reset();
    panel.reset();
    buttonHoverScene.reset();
}

bool ProfileCreationScreen::CaretShown(float clock) {
    // The whole seconds decide: 0.5 gives 0 and hides the caret, 1.2 gives 1 and shows it, 2.4
    // gives 2 and hides it again.
    return static_cast<int64_t>(std::floor(clock)) % 2 == 1;
}

void ProfileCreationScreen::TypeKey(const KeyEventData& key) {
    // Keys that carry no character stop here. Backspace must therefore come with one, and it is
    // handled before the character filter can judge it.
    if (key.character == 0) return;
    if (key.virtualKey == kKeyBackspace) {
        if (nameLength != 0) {
            // Taking "Ann" to "An" lowers the length to 2 and zeroes place 2, which keeps the text
            // terminated.
            name[--nameLength] = 0;
            nameChanged = true;
            caretClock = 1.0f;  // the caret shows at once
        }
        enableOk();
        return;
    }
    if (!nameAcceptsCharacter(key.character, nameLength)) return;
    if (nameLength >= kMaxLength) return;
    // No zero is written behind it: the array starts zeroed and backspace zeroes the place it
    // frees.
    name[nameLength++] = key.character;
    nameChanged = true;
    enableOk();
}

void ProfileCreationScreen::Confirm() {
    // Walking back from the last character, never before the first.
    int i = static_cast<int>(nameLength) - 1;
    while (i > 0 && name[static_cast<size_t>(i)] == u' ') --i;
    // "Ann" with two blanks has length 5: i goes from 4 to 2, the zero lands in place 3 and the
    // length becomes 3. With an empty name i is -1; the cast and the + 1 wrap round to place 0,
    // and the length stays 0.
    name[static_cast<size_t>(i) + 1] = 0;
    nameLength = static_cast<uint16_t>(i + 1);
    nameChanged = true;
    if (!listener) return;
    const std::u16string answer = GetName();
    listener->OnScreenResult(this, requestId, reinterpret_cast<intptr_t>(&answer));
}

void ProfileCreationScreen::HandleEvent(const InputEvent& event) {
    if (event.type == kInputKeyUp) {
        if (event.code == kKeyEscape) {
            popScreen(false, false);
            return;
        }
        TypeKey(event.key);
    }
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(easyBox.get()), static_cast<CGuiContainer*>(hardBox.get()),
          static_cast<CGuiContainer*>(okButton.get()), static_cast<CGuiContainer*>(cancelButton.get())})
        if (widget) widget->HandleEvent(&event);
}

void ProfileCreationScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    // The two boxes work as a pair: the one clicked decides, and both marks are set from it, so
    // clicking the checked box leaves it checked.
    if (sender == easyBox.get() || sender == hardBox.get()) {
        hard = sender == hardBox.get();
        if (easyBox) easyBox->SetChecked(!hard);
        if (hardBox) hardBox->SetChecked(hard);
    } else if (sender == okButton.get()) {
        // The pop is asked for before the listener hears the answer, so a screen the listener
        // pushes in reply is asked for after it.
        popScreen(false, false);
        Confirm();
    } else if (sender == cancelButton.get()) {
        popScreen(false, false);
        if (listener) listener->OnScreenResult(this, requestId, 0);
    }
}

void ProfileCreationScreen::Update(float dt) {
    caretClock += dt;
    if (okButton) okButton->UpdateHover(dt);
    if (cancelButton) cancelButton->UpdateHover(dt);
    timeline.Advance(dt);
}

void ProfileCreationScreen::Draw() {
    // build makes the widgets together, so once the panel exists the others are used unchecked.
    if (!panel) return;
    beginPopupDraw();
    const float p = timeline.GetSegmentProgress(0, kiln::kCurveLinearRise);
    if (dimmer) {
        // When p is 0.5 the dimmer's alpha is 63 and the panel's 127; at 1 they are 127 and 255.
        dimmer->setColor(static_cast<uint32_t>(p * 0.5f * 255.0f) << 24);
        drawDimRect(dimmer);
    }
    const uint32_t c = (static_cast<uint32_t>(p * 255.0f) << 24) | 0xFFFFFFu;
    panel->SetColor(c);
    panel->Draw();
    for (CGuiLabel* label : {titleLabel.get(), difficultyLabel.get(), difficultyComment.get(), easyLabel.get(),
                             hardLabel.get(), easyComment.get(), hardComment.get()}) {
        label->SetColor(c);
        label->Draw();
    }
    for (CGuiCheckBox* box : {easyBox.get(), hardBox.get()}) {
        colourButtonPictures(box, c);
        if (box->GetCheckPicture()) box->GetCheckPicture()->setColor(c);
        box->Draw();
    }
    okFrame->SetColor(c);
    okFrame->Draw();
    cancelFrame->SetColor(c);
    cancelFrame->Draw();
    for (CGuiButton* button : {okButton.get(), cancelButton.get()}) {
        if (button->GetPicture()) button->GetPicture()->setColor(c);
        button->Draw();
    }
    fieldLine->SetColor(c);
    fieldLine->Draw();
    drawName();
    kiln::flushDrawQueue(0, 0, -1);
}

void ProfileCreationScreen::drawName() {
    // The new text goes into the label before the caret is placed, since the caret's position is
    // measured from the label.
    if (nameChanged) {
        nameLabel->SetText(GetName());
        nameChanged = false;
    }
    kiln::Picture* caret = CaretShown(caretClock) ? pictureResource("carriage_picture") : nullptr;
    // The label's font measures with the small fonts' enlargement already.
    if (caret) caret->enqueue(caretPlacement(*nameLabel, nameLabel->MeasureText() * nameLabel->GetScaleX()));
    nameLabel->Draw();
}
