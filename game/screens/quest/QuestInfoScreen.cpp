/*
 * Builds, fades and closes the popup that lists a quest round's goals. The widgets form a chain of
 * anchors: the panel top carries the bottom, the header and the goal texts, each text carries its
 * box and each box its check, while the close button sits on the bottom and the hint on the
 * button. One timeline serves both fades, and the open flag tells which of them runs. A click
 * passes the hint, reaches the button and comes back through OnEvent, which clears open; Update
 * pops the screen when the fade has ended.
 */
#include "game/screens/quest/QuestInfoScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/QuestStore.h"
#include "game/modes/QuestTasks.h"
#include "game/screens/round/PopupFade.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// One entry per row. If kMaxRows grows without new values here, the extra entries are 0 and those
// rows land on top of each other.
constexpr float kRowY[QuestInfoScreen::kMaxRows] = {0.4f, 0.65f, 0.9f};
// The goal texts' lines close up by this many reference pixels: as much as
// the info font's line height allows without the lines touching.
constexpr float kGoalLineGap = 7;

kiln::Picture* infoPicture(const char* name) {
    return atlasPicture(kQuestInfoAtlas, name);
}

// A null picture is skipped, so a button without one of its state pictures can still be faded.
void colourPicture(kiln::Picture* p, uint32_t argb) {
    if (p) p->setColor(argb);
}

}  // namespace

// The list of pointers is copied, so later changes to the caller's vector do not reach the popup,
// though the goals themselves are shared.
QuestInfoScreen::QuestInfoScreen(const std::vector<QuestTaskBase*>& goalList) : goals(goalList) {
    opaque = false;
    startPopupFade(fadeTimeline);
}

// Inside a destructor the virtual call resolves to this class's Unload. The body has to stay in a
// file that includes the widget headers, since unique_ptr can only delete complete types.
QuestInfoScreen::~QuestInfoScreen() {
    Unload();
}

// Each widget is created after the one it is anchored to, because the anchor takes that widget's
// raw pointer.
void QuestInfoScreen::Load() {
    cover = makePopupCover(0x80000000u);

    panelTop = std::make_unique<CGuiImage>(placement);
    panelTop->SetPicture(infoPicture("info_panel_top.png"));
    panelBottom = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 1.0f, 0.5f, 0.0f, panelTop.get()));
    panelBottom->SetY(-1.0f);
    panelBottom->SetPicture(infoPicture("info_panel_bottom.png"));

    header = std::make_unique<CGuiLabel>(GuiAnchor(0.52f, 0.06f, 0.5f, 0.0f, panelTop.get()));
    header->SetFont("menu_font");
    header->SetText(kiln::LocaleManager::getInstance().getText("quest_detail_header"));
    header->SetSize(popupWidth(300), popupHeight(100));

    // The list decides the rows: a short list shows fewer, a long one its first three.
    rowCount = static_cast<int>(std::min<size_t>(goals.size(), kMaxRows));
    // Five goals give three rows; two goals give two and leave the third slots null, which Draw
    // and Reload test for. A null goal still gets its label and box, but no text and no check
    // mark.
    for (int k = 0; k < rowCount; ++k) {
        QuestTaskBase* goal = goals[static_cast<size_t>(k)];
        goalTexts[static_cast<size_t>(k)] =
            std::make_unique<CGuiLabel>(GuiAnchor(0.2f, kRowY[k], 0.0f, 0.5f, panelTop.get()));
        CGuiLabel* text = goalTexts[static_cast<size_t>(k)].get();
        text->SetFont("info_font");
        text->SetLineGap(-popupHeight(kGoalLineGap));
        text->SetAlignment(kGuiAlignLeft);
        text->SetScale(0.6f, 0.6f);
        if (goal) text->SetText(goal->GetText());
        text->SetSize(popupWidth(320), popupHeight(200));

        boxes[static_cast<size_t>(k)] = std::make_unique<CGuiImage>(GuiAnchor(1.0f, 0.5f, 0.0f, 0.5f, text));
        CGuiImage* box = boxes[static_cast<size_t>(k)].get();
        box->SetPicture(infoPicture("confirmation_panel.png"));

        // The check widget exists for each row, but gets a picture only when the goal is complete.
        // Draw takes a missing picture to mean that there is nothing to show.
        checks[static_cast<size_t>(k)] = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.4f, box));
        CGuiImage* check = checks[static_cast<size_t>(k)].get();
        if (goal && goal->IsComplete()) check->SetPicture(infoPicture("complete.png"));
    }

    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.5159f, 0.5204f, panelBottom.get()));
    closeButton->SetPicture(infoPicture("close_active.png"));
    closeButton->SetPressedPicture(infoPicture("close_pressed.png"));
    closeButton->SetHoverPicture(infoPicture("close_hover.png"));
    closeButton->SetListener(this, 0);

    // With open set, the restarted timeline counts as the fade in. OnEvent clears the flag and
    // restarts the same timeline for the fade out.
    open = true;
    fadeTimeline.Reset();

    const bool suppressed = CQuestStore::getInstance().CountCompletedSteps() > 0;
    hint = std::make_unique<TutorialPopupScreen>(kHintId, GuiAnchor(1.0f, 0.0f, -0.25f, 1.5f, closeButton.get()),
                                                 suppressed);
    aimHint();
}

// Points at the middle of the button's right edge, floored to a whole pixel: top 100 and bottom
// 141 give 120. The rectangle is copied into the hint, so this must run again whenever the
// button's place changes.
void QuestInfoScreen::aimHint() {
    if (!hint || !closeButton) return;
    const GuiRect r = closeButton->GetRect();
    hint->SetPointer(r.right, std::floor((r.top + r.bottom) / 2), std::numbers::pi_v<float> / 2);
    hint->SetPassThroughArea(r.left, r.top, r.right, r.bottom);
}

// Does nothing before Load. Only the values computed for the window size are renewed; the widgets,
// texts and check marks stay as Load made them. The old cover is released before its pointer is
// overwritten, or its reference would be lost.
void QuestInfoScreen::Reload() {
    if (!panelTop) return;
    if (header) header->SetSize(popupWidth(300), popupHeight(100));
    for (const std::unique_ptr<CGuiLabel>& text : goalTexts)
        if (text) {
            text->SetLineGap(-popupHeight(kGoalLineGap));
            text->SetSize(popupWidth(320), popupHeight(200));
        }
    aimHint();
    releasePopupCover(cover);
    cover = makePopupCover(0x80000000u);
}

void QuestInfoScreen::Unload() {
    releasePopupCover(cover);
    // The hint first: it hangs on the close button.
    hint.reset();
    // Children before the widgets they are placed on.
    for (size_t k = 0; k < kMaxRows; ++k) {
        checks[k].reset();
        boxes[k].reset();
        goalTexts[k].reset();
    }
    closeButton.reset();
    header.reset();
    panelBottom.reset();
    // A null panelTop is what Draw and Reload read as not loaded, so both return early from here
    // on.
    panelTop.reset();
    rowCount = 0;
}

float QuestInfoScreen::GetFade() const {
    return popupFade(fadeTimeline, open);
}

void QuestInfoScreen::Update(float dt) {
    if (hint) hint->Update(dt);
    fadeTimeline.Advance(dt);
    // Only the top screen may pop itself: a question the hint put over the
    // popup stays until it is answered.
    if (!open && fadeTimeline.IsFinished() && getTopScreen() == this && !popRequested) {
        // Set before the call, so nothing of this object is touched after popScreen, and later
        // updates do not ask for a second pop.
        popRequested = true;
        popScreen(false, false);
    }
}

// The hint sees each event first, and when it returns false the event stops there and the close
// button never gets it.
void QuestInfoScreen::HandleEvent(const InputEvent& event) {
    if (hint && !hint->HandleEvent(&event)) return;
    if (closeButton) closeButton->HandleEvent(&event);
}

// Once open is false further clicks are ignored; otherwise each one would restart the closing fade
// and delay the pop.
void QuestInfoScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender != closeButton.get() || !open) return;
    open = false;
    fadeTimeline.Reset();
}

void QuestInfoScreen::Draw() {
    if (!panelTop) return;
    beginPopupDraw(1000.0f);
    const float fade = GetFade();
    drawPopupCover(cover, popupBlack(fade, 0.5f));
    const uint32_t content = popupWhite(fade);
    panelTop->SetColor(content);
    panelTop->Draw();
    panelBottom->SetColor(content);
    panelBottom->Draw();
    header->SetColor(content);
    header->Draw();
    // The button's colour is set on its pictures. All three states are coloured, so a change to
    // hover or pressed in the middle of a fade does not show a picture with an old alpha.
    for (kiln::Picture* p :
         {closeButton->GetPicture(), closeButton->GetPressedPicture(), closeButton->GetHoverPicture()})
        colourPicture(p, content);
    closeButton->Draw();
    for (const std::unique_ptr<CGuiLabel>& text : goalTexts)
        if (text) {
            text->SetColor(content);
            text->Draw();
        }
    for (size_t k = 0; k < kMaxRows; ++k) {
        if (boxes[k]) {
            boxes[k]->SetColor(content);
            boxes[k]->Draw();
        }
        if (checks[k] && checks[k]->GetPicture()) {
            checks[k]->SetColor(content);
            checks[k]->Draw();
        }
    }
    // The hint is drawn last, after the flush, so that it comes over the finished popup.
    kiln::flushDrawQueue(0, 0, -1);
    if (hint) hint->Draw();
}
