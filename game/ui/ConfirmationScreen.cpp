/*
 * Shows a question with a yes and a no button over a darkened window and reports the answer from
 * its destructor. A click records the result and pops the screen; the listener hears of it when
 * the object is deleted. build and free make and drop the widgets as one set, and built tells the
 * other methods whether that set exists. Draw works from back to front and flushes the draw queue
 * between layers.
 */
#include "game/ui/ConfirmationScreen.h"

#include <cmath>
#include <memory>

#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

constexpr float kDimSeconds = 0.5f;
constexpr const char* kHoverScene = "gamefield_small_button_hover_vta";

std::unique_ptr<kiln::VTAScene> makeHoverScene() {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(kHoverScene));
    if (!resource || !resource->model()) return nullptr;
    return std::make_unique<kiln::VTAScene>(resource->model(), 0);
}

}  // namespace

ConfirmationScreen::ConfirmationScreen() : ConfirmationScreen(nullptr, 0) {}

ConfirmationScreen::ConfirmationScreen(IScreenCallback* listener_, int requestId_)
    : PopupScreen(listener_, requestId_) {
    build();
}

ConfirmationScreen::~ConfirmationScreen() {
    // Comes before free, so the widgets still exist while the listener runs.
    if (listener) listener->OnScreenResult(this, requestId, result ? 1 : 0);
    free();
}

void ConfirmationScreen::build() {
    const float w = guiWindowWidth(), h = guiWindowHeight();
    hoverScene = makeHoverScene();

    widgets.Build(this, 0.7654f);
    widgets.left->SetHoverScene(hoverScene.get());
    widgets.left->SetDepth(0.1f);
    for (kiln::Picture* p :
         {widgets.left->GetPicture(), widgets.left->GetPressedPicture(), widgets.left->GetHoverPicture()})
        if (p) p->setColor(0xFFFFFFFF);
    widgets.right->SetHoverScene(hoverScene.get());
    widgets.right->SetDepth(0.1f);

    message = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.455f, widgets.panel.get()));
    message->SetFont("info_font");
    // The margin is 120 pixels of a 1920 by 1080 layout, scaled to the window: at 1280 by 720 it
    // is 80 pixels both across and down.
    message->SetSize(widgets.panel->GetWidth() - std::floor(120.0f * w / 1920.0f),
                     widgets.panel->GetHeight() - std::floor(120.0f * h / 1080.0f));
    message->SetAlignment(16);
    message->SetText(text);

    startDim(kDimSeconds, 0x80000000);
    // Has to be set before placeFrames, which returns at once while built is false.
    built = true;
    placeFrames();
}

void ConfirmationScreen::free() {
    message.reset();
    widgets.Free();
    freeDim();
    // Both buttons hold this one scene as a raw pointer, so it is released after them.
    hoverScene.reset();
    built = false;
}

void ConfirmationScreen::placeFrames() {
    if (!built) return;
    // A lone button's frame sits centred under the message.
    const bool alone = buttonMode != kBoth;
    // With kYes alone the left frame moves to (0.5, 0.75) and the undrawn right frame keeps its
    // usual place. A mode of 0 matches neither bit, so both frames keep their paired places.
    const bool leftAlone = alone && (buttonMode & kYes), rightAlone = alone && (buttonMode & kNo);
    widgets.leftFrame->SetAnchor(
        GuiAnchor(leftAlone ? 0.5f : 0.3466f, leftAlone ? 0.75f : 0.7688f, widgets.panel.get()));
    widgets.rightFrame->SetAnchor(
        GuiAnchor(rightAlone ? 0.5f : 0.6023f, rightAlone ? 0.75f : 0.7654f, widgets.panel.get()));
}

void ConfirmationScreen::SetText(const std::u16string& value) {
    // The copy outlives the label, so build can fill a new label with it after an Unload.
    text = value;
    if (message) message->SetText(text);
}

void ConfirmationScreen::SetButtons(int mode) {
    buttonMode = mode;
    placeFrames();
}

void ConfirmationScreen::Load() {
    // The constructor has already built the widgets, so this does work only after an Unload.
    if (!built) build();
}

void ConfirmationScreen::Unload() {
    if (built) free();
}

void ConfirmationScreen::Update(float dt) {
    if (!built) return;
    widgets.left->UpdateHover(dt);
    widgets.right->UpdateHover(dt);
}

void ConfirmationScreen::UpdateDim() {
    if (!timeline.IsFinished() && kiln::FeatureTable::getInstance().getScore() < FadeLayer::kSlowMachineScore)
        dimColor = popupDimColor(timeline.GetSegmentProgress(0, kiln::kCurveLinearRise));
}

void ConfirmationScreen::Draw() {
    if (!built) return;
    // The screens below are drawn first.
    kiln::flushDrawQueue(0, 0, -1);
    beginPopupDraw();
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    // Follows the flush, so the screens below are drawn against their own depth values and the
    // popup starts with a cleared depth buffer.
    if (renderer) renderer->clearDepth();

    UpdateDim();
    dim->setColor(dimColor);
    widgets.Whiten();
    if (kiln::Picture* p = widgets.left->GetPressedPicture()) p->setColor(0xFFFFFFFF);
    if (kiln::Picture* p = widgets.right->GetPressedPicture()) p->setColor(0xFFFFFFFF);
    message->SetColor(0xFFFFFFFF);

    drawDimRect(dim);
    widgets.panel->Draw();
    if (buttonMode & kYes) {
        widgets.leftFrame->Draw();
        kiln::flushDrawQueue(0, 0, -1);
        widgets.left->Draw();
    }
    if (buttonMode & kNo) {
        widgets.rightFrame->Draw();
        kiln::flushDrawQueue(0, 0, -1);
        widgets.right->Draw();
    }
    message->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();
}

void ConfirmationScreen::HandleEvent(const InputEvent& event) {
    if (!built) return;
    // Both frames get the event in every mode; the mode bits hold back only the buttons. An event
    // the yes button takes does not reach the no button.
    widgets.leftFrame->HandleEvent(&event);
    widgets.rightFrame->HandleEvent(&event);
    if ((buttonMode & kYes) && widgets.left->HandleEvent(&event)) return;
    if (buttonMode & kNo) widgets.right->HandleEvent(&event);
}

void ConfirmationScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (!built) return;
    if (sender == widgets.left.get()) {
        // Set before the pop because the destructor reads it; the no branch leaves it false, which
        // answers 0.
        result = true;
        popScreen(false, false);
    } else if (sender == widgets.right.get()) {
        popScreen(false, false);
    }
}
