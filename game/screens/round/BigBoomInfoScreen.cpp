/*
 * Lists the tasks of a big-boom round in a panel with a close button. Load turns the task list
 * into rows of widgets once, and the later frames work on those rows alone. The close button
 * reports to OnEvent, which clears open and restarts the fade; Update pops the screen when that
 * fade has run out. Draw takes one opacity from the same flag and timeline and gives it to every
 * widget.
 */
#include "game/screens/round/BigBoomInfoScreen.h"

#include <cmath>
#include <memory>

#include "game/modes/BigBoomMode.h"
#include "game/screens/round/PopupFade.h"
#include "game/screens/round/RoundPopups.h"
#include "game/ui/FadeLayer.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr const char* kPanelAtlas = "big_boom_atlas";
constexpr const char* kControlsAtlas = "quest_info_atlas";

// m(n): the mean of the sum scale and the height scale.
float mscaled(float n) {
    const float w = guiWindowWidth(), h = guiWindowHeight();
    // At 1920 x 1080 both scales are 1 and n stays as it is; at 1280 x 720 both are two thirds, so
    // 100 becomes 66.
    return std::floor(n * 0.5f * ((w + h) / 3000.0f + h / 1080.0f));
}

// The close button, the bullets and the check marks are the quest details'
// own; the big-boom atlas carries the same pictures for a game without them.
kiln::Picture* controlPicture(const char* name) {
    const bool questAtlas = kiln::ResourceManager::getInstance().hasValue(kControlsAtlas);
    return atlasPicture(questAtlas ? kControlsAtlas : kPanelAtlas, name);
}

// The colour is set on the picture itself; a null picture is skipped.
void tint(kiln::Picture* picture, uint32_t argb) {
    if (picture) picture->setColor(argb);
}

}  // namespace

BigBoomRowPlace bigBoomRowPlace(int index) {
    // Index 15 gives column 1, row 2, so x = 0.6 and y = 0.241. Two columns hold 26 rows; index 26
    // would start a third at x = 1.0, the panel's right edge. The index must not be negative.
    const int column = index / BigBoomInfoScreen::kRowsPerColumn, row = index % BigBoomInfoScreen::kRowsPerColumn;
    return {0.2f + 0.4f * static_cast<float>(column), 0.12f + 0.0605f * static_cast<float>(row)};
}

std::unique_ptr<BaseScreen> createBigBoomInfoScreen(CBigBoomMode& mode) {
    // The popup keeps the address of the mode's list, not a copy.
    return std::make_unique<BigBoomInfoScreen>(&mode.tasks);
}

BigBoomInfoScreen::BigBoomInfoScreen(const std::vector<BigBoomTask>* taskList) : tasks(taskList) {
    // The fade is set up once; Load and OnEvent only rewind it.
    startPopupFade(fade);
}

BigBoomInfoScreen::~BigBoomInfoScreen() {
    FreeWidgets();
}

void BigBoomInfoScreen::Load() {
    // A second Load would otherwise add its rows behind the old ones and overwrite the cover
    // pointer without releasing it.
    FreeWidgets();
    cover = makePopupCover(0x80000000);

    // The placement is read only here, so a change to it has to come before Load.
    panel = std::make_unique<CGuiImage>(placement);
    panel->SetPicture(atlasPicture(kPanelAtlas, "info_panel.png"));

    title = std::make_unique<CGuiLabel>(GuiAnchor(0.52f, 0.015f, 0.5f, 0.0f, panel.get()));
    title->SetFont("info_font");
    title->SetText(kiln::LocaleManager::getInstance().getText("quest_targets"));
    title->SetScale(0.85f, 0.85f);
    title->SetSize(mscaled(300), mscaled(100));

    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.5125f, 0.9119f, panel.get()));
    closeButton->SetPicture(controlPicture("close_active.png"));
    closeButton->SetPressedPicture(controlPicture("close_pressed.png"));
    closeButton->SetHoverPicture(controlPicture("close_hover.png"));
    closeButton->SetListener(this, 0);

    open = true;
    fade.Reset();

    // Without a list the popup still shows its panel and title and can be closed, because the
    // button and the fade are ready by now.
    if (!tasks) return;
    for (size_t i = 0; i < tasks->size(); ++i) {
        const BigBoomTask& task = (*tasks)[i];
        const BigBoomRowPlace place = bigBoomRowPlace(static_cast<int>(i));
        Row row;
        row.text = std::make_unique<CGuiLabel>(GuiAnchor(place.x, place.y, 0.0f, 0.5f, panel.get()));
        row.text->SetFont("info_font");
        row.text->SetLineGap(-mscaled(15));
        row.text->SetAlignment(kGuiAlignLeft);
        row.text->SetScale(0.5f, 0.5f);
        row.text->SetSize(mscaled(280), mscaled(200));
        row.text->SetText(task.GetText());
        // The bullet is placed from the text and the check mark from the bullet, so moving the
        // text's anchor moves the whole row.
        row.bullet = std::make_unique<CGuiImage>(GuiAnchor(0.0f, 0.5f, 1.1f, 0.5f, row.text.get()));
        row.bullet->SetPicture(controlPicture("confirmation_panel.png"));
        if (task.done) {
            row.check = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f, row.bullet.get()));
            row.check->SetPicture(controlPicture("complete.png"));
        }
        // The widgets live on the heap, so the parent pointers in the anchors stay valid when the
        // row is moved or the vector grows.
        rows.push_back(std::move(row));
    }
}

// Called from Load, Unload and the destructor, so it has to cope with a screen that holds no
// widgets.
void BigBoomInfoScreen::FreeWidgets() {
    releasePopupCover(cover);
    panel.reset();
    closeButton.reset();
    title.reset();
    for (Row& row : rows) {
        row.check.reset();
        row.text.reset();
        row.bullet.reset();
    }
    rows.clear();
}

void BigBoomInfoScreen::Unload() {
    FreeWidgets();
}

float BigBoomInfoScreen::Opacity() const {
    return popupFade(fade, open);
}

void BigBoomInfoScreen::Update(float dt) {
    fade.Advance(dt);
    if (closeButton) closeButton->UpdateHover(dt);
    // After a click open is false and the fade has been rewound, so the pop waits for the whole
    // fade out. While open is true a finished fade just leaves the popup standing.
    if (!open && fade.IsFinished()) popScreen(false, false);
}

void BigBoomInfoScreen::HandleEvent(const InputEvent& event) {
    if (closeButton) closeButton->HandleEvent(&event);
}

void BigBoomInfoScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    // Further clicks during the fade out are ignored; they would rewind the fade and delay the
    // pop. A click during the fade in already closes the popup.
    if (sender != closeButton.get() || !open) return;
    open = false;
    fade.Reset();
}

void BigBoomInfoScreen::Draw() {
    if (!kiln::DeviceManager::exists()) return;
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    // The panel stands for the title and the button too: Load creates all three and FreeWidgets
    // drops them together.
    if (!renderer || !panel) return;
    // The screens below are drawn first.
    kiln::flushDrawQueue(0, 0, -1);
    beginPopupDraw(1000.0f);
    // Depth left by the screens below could otherwise hide parts of the popup.
    renderer->clearDepth();

    const float e = Opacity();
    const uint32_t content = popupWhite(e);
    drawPopupCover(cover, popupBlack(e, 0.5f));

    panel->SetColor(content);
    panel->Draw();
    title->SetColor(content);
    title->Draw();
    // The button is faded through its pictures, and all three states are tinted so that hovering
    // or pressing in the middle of a fade shows the same opacity.
    tint(closeButton->GetPicture(), content);
    tint(closeButton->GetHoverPicture(), content);
    tint(closeButton->GetPressedPicture(), content);
    closeButton->Draw();
    for (Row& row : rows) {
        row.bullet->SetColor(content);
        row.bullet->Draw();
        row.text->SetColor(content);
        row.text->Draw();
        // Drawn after the bullet so that the mark lies on top of it; an open task has no check
        // widget.
        if (row.check) {
            row.check->SetColor(content);
            row.check->Draw();
        }
    }
    kiln::flushDrawQueue(0, 0, -1);
}
