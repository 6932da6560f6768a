// The profile screen's frame: the relief panel and the slot rows in the
// window's projection, and round them the menus' living scenery through a
// perspective camera, with the relief of the slot rows and the highlight on
// the current slot.

#include "game/board/ElementDrawing.h"
#include "game/screens/menu/MenuBackdrop.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"

namespace {

kiln::Renderer* renderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

// The window's projection over a depth range of -100 ... 100.
void windowProjection(kiln::Renderer& r) {
    float w, h;
    elementWindowSize(w, h);
    r.setOrthoScaled(static_cast<int>(w), static_cast<int>(h), -100.0f, 100.0f, 1.0f);
}

void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

// The slot rows' relief: full size in a 16:10 or wide window, else a little smaller.
kiln::Matrix4 buttonsMatrix(BackdropAspect aspect) {
    const bool full = aspect == BackdropAspect::k16x10 || aspect == BackdropAspect::kWide;
    kiln::Matrix4 scale = kiln::Matrix4::identity();
    scale.m[0] = scale.m[5] = scale.m[10] = full ? 1.0f : 0.96f;
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, scale, MenuBackdrop::sceneMatrix(aspect));
    return out;
}

}  // namespace

void ProfileScreen::Draw() {
    kiln::Renderer* r = renderer();
    if (!r || !background || !backdrop) return;
    backdrop->makeCamera();
    windowProjection(*r);
    background->Draw();
    flush();

    backdrop->applyCamera(false);
    backdrop->drawInsects(clock);
    windowProjection(*r);
    header->Draw();
    flush();

    windowProjection(*r);
    r->clearDepth();
    backdrop->drawFlames(clock);
    drawWidgets();
    flush();
    r->clearDepth();
    // Still until the clock first moves, then ten seconds ahead of it.
    const float highlightTime = clock == 0.0f ? 0.0f : clock + 10.0f;
    if (highlightScene) highlightScene->drawNow(markerMatrix, highlightTime, highlightTime, false, 0xFFFFFFFF);

    backdrop->applyCamera(true);
    backdrop->queueScenes(clock);
    if (buttonsScene)
        buttonsScene->enqueue(buttonsMatrix(MenuBackdrop::currentAspect()), clock, clock, false, 0xFFFFFFFF);
    backdrop->flushScenes();
    backdrop->stepEmitter(lastFrameTime);

    backdrop->setTooltipProjection();
    flush();
    drawTooltips();
    backdrop->setTooltipProjection();
    flush();
    backdrop->drawParticles(lastFrameTime);
}

void ProfileScreen::drawWidgets() {
    backPlate->Draw();
    backButton->Draw();
    for (const std::unique_ptr<CGuiImage>& frame : slotFrames) frame->Draw();
    activeMarker->Draw();
    for (const auto* row : {&nameButtons, &renameButtons, &deleteButtons})
        for (const std::unique_ptr<CGuiButton>& button : *row) button->Draw();
    for (int slot = 0; slot < kSlots; ++slot)
        if (!slotExists[slot]) emptyLabels[slot]->Draw();
}

void ProfileScreen::drawTooltips() {
    for (const auto* row : {&nameButtons, &renameButtons, &deleteButtons})
        for (const std::unique_ptr<CGuiButton>& button : *row) button->DrawTooltip();
    backButton->DrawTooltip();
}
