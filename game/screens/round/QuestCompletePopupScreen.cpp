/*
 * Shows a card with rays and a flare, and removes itself once its closing fade has run. Load
 * builds the widgets and rewinds the one fade timeline, which serves first the opening and, after
 * a click on the close button, the closing. Update moves the clock in every state but the fade
 * only while the screen is shown. Draw reads both and takes one of two paths, chosen by the open
 * flag: a black cover that thins out over full-strength content, or content that fades by its own
 * colour.
 */
#include "game/screens/round/QuestCompletePopupScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/screens/round/PopupFade.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr const char* kLevelUpAtlas = "lvl_up_atlas";
constexpr float kPi = std::numbers::pi_v<float>;

// The floored centre of a widget's rectangle.
kiln::Matrix4 centreOf(CGuiContainer* widget) {
    const GuiRect r = widget->GetRect();
    return kiln::Matrix4::translation(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2), 0.0f);
}

}  // namespace

kiln::Matrix4 questRaysMatrix(float t) {
    // The turn swings 1.8 degrees to either side in a two-second cycle. The swell cycles each
    // second and rests for half of it, because the negative half of the sine is cut off: at t =
    // 0.25 the scale is 1.31, at t = 0.75 it is 1.3.
    const float a = 0.01f * kPi * std::sin(kPi * t);
    const float k = 1.3f + 0.01f * std::max(0.0f, std::sin(2.0f * kPi * t));
    kiln::Matrix4 m = kiln::Matrix4::identity();
    const float c = std::cos(a), s = std::sin(a);
    m.m[0] = c * k;
    m.m[1] = s * k;
    m.m[4] = -s * k;
    m.m[5] = c * k;
    m.m[10] = k;
    return m;
}

QuestCompletePopupScreen::QuestCompletePopupScreen() {
    opaque = false;
    startPopupFade(fadeTimeline);
}

QuestCompletePopupScreen::~QuestCompletePopupScreen() {
    // An earlier Unload does no harm to the widgets here: their pointers are then empty, and
    // Unload tests them before use.
    Unload();
}

void QuestCompletePopupScreen::makeCovers() {
    // Load and Reload both come through here, so the old references are given back before the
    // pointers are overwritten; otherwise each new window size would leak two covers.
    releasePopupCover(dim);
    releasePopupCover(blackCover);
    dim = makePopupCover(0x80000000u);
    blackCover = makePopupCover(0xFF000000u);
}

void QuestCompletePopupScreen::Load() {
    makeCovers();
    // The frame comes first because the header, the rays and the close button are all anchored to
    // it by raw pointer.
    frame = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    frame->SetPicture(atlasPicture(kLevelUpAtlas, "video_frame_achievements.png"));
    frame->SetColor(0xFFFFFFFF);

    header = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.2f, frame.get()));
    header->SetText(kiln::LocaleManager::getInstance().getText("quest_complete_header"));
    header->SetSize(popupWidth(500), popupHeight(200));
    header->SetFont("gui_font");
    header->SetLineGap(-popupHeight(10));
    header->SetScale(0.7f, 0.7f);

    flareScene = makePopupScene("artefact_flare_vta");
    // A missing resource leaves the scene null, and the popup then goes without its flare; Draw
    // tests for this again.
    if (flareScene) flareScene->getModel()->setScale(1.1f);
    hoverScene = makePopupScene("gamefield_small_button_hover_vta");

    rays = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.57f, frame.get()));
    rays->SetPicture(atlasPicture("quest_atlas", "red_green.png"));
    rays->SetColor(0xFFFFFFFF);

    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.4851f, 0.8764f, frame.get()));
    closeButton->SetPicture(atlasPicture(kLevelUpAtlas, "button_1_active.png"));
    closeButton->SetHoverPicture(atlasPicture(kLevelUpAtlas, "button_1_hover.png"));
    closeButton->SetPressedPicture(atlasPicture(kLevelUpAtlas, "button_1_pressed.png"));
    colourButtonPictures(closeButton.get(), 0xFFFFFFFF);
    closeButton->SetHoverScene(hoverScene.get());
    closeButton->SetListener(this, 0);

    open = true;
    // The segment itself was added in the constructor, so a rewind is enough and a second Load
    // fades in again.
    fadeTimeline.Reset();
}

void QuestCompletePopupScreen::Unload() {
    releasePopupCover(dim);
    releasePopupCover(blackCover);
    // The atlas pictures are shared: they leave as white as they came.
    if (closeButton) colourButtonPictures(closeButton.get(), 0xFFFFFFFF);
    if (frame) frame->SetColor(0xFFFFFFFF);
    // The anchored widgets go before the frame they point to, and the button before the hover
    // scene it was handed.
    closeButton.reset();
    header.reset();
    rays.reset();
    frame.reset();
    hoverScene.reset();
    flareScene.reset();
}

void QuestCompletePopupScreen::Reload() {
    // The frame doubles as the sign that Load has run; without it there is no header to resize.
    if (!frame) return;
    makeCovers();
    header->SetSize(popupWidth(500), popupHeight(200));
}

void QuestCompletePopupScreen::Show() {
    BaseScreen::Show();
    shown = true;
}

void QuestCompletePopupScreen::Hide() {
    BaseScreen::Hide();
    shown = false;
}

float QuestCompletePopupScreen::GetFade() const {
    return fadeTimeline.GetSegmentProgress(0, kiln::kCurveCosineFall);
}

void QuestCompletePopupScreen::Update(float dt) {
    // These two lines stand before the early return, so rays and flare do not jump when the popup
    // comes back to the top.
    clock += dt;
    lastFrameTime = dt;
    if (!shown) return;
    if (closeButton) closeButton->UpdateHover(dt);
    fadeTimeline.Advance(dt);
    // The opening fade finishes too, so the open flag must be tested as well. The pop comes last,
    // so no member is used after it.
    if (!open && fadeTimeline.IsFinished()) popScreen(false, false);
}

void QuestCompletePopupScreen::HandleEvent(const InputEvent& event) {
    if (closeButton) closeButton->HandleEvent(&event);
    if (header) header->HandleEvent(&event);
}

void QuestCompletePopupScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender != closeButton.get()) return;
    open = false;
    // The timeline is normally finished from the opening by now; without the rewind the next
    // Update would pop the screen with no fade.
    fadeTimeline.Reset();
}

void QuestCompletePopupScreen::Draw() {
    if (!frame) return;
    beginPopupDraw(1000.0f);
    kiln::Renderer* renderer = kiln::currentRenderer();
    const kiln::Matrix4 raysMatrix = questRaysMatrix(clock);
    const float fade = GetFade();
    if (open) {
        drawPopupCover(dim, 0x80000000u);
        frame->Draw();
        closeButton->Draw();
        header->Draw();
        // The queued card must be drawn before the depth is cleared, so that the flare and rays
        // then lie over it whatever depth it wrote.
        kiln::flushDrawQueue(0, 0, -1);
        if (renderer) {
            renderer->clearDepth();
            renderer->setCamera(nullptr);
        }
        if (flareScene) flareScene->drawNow(centreOf(rays.get()), clock, clock, false, 0xFFFFFFFF);
        rays->DrawWithMatrix(raysMatrix);
        kiln::flushDrawQueue(0, 0, -1);
        if (renderer) {
            const kiln::Matrix4 identity = kiln::Matrix4::identity();
            renderer->SetMatrix(2, &identity);
            kiln::Matrix4 view;
            renderer->getTransform(1, &view);
            // Magic Particles keeps a view matrix of its own, so it is given the renderer's
            // current one before the emitters are drawn.
            Magic_SetViewMatrix(view.m);
            if (kiln::MP_Manager::current()) {
                // The particles advance here and not in Update, by the last frame's time and after
                // being drawn. Once the popup is closing this code is no longer reached, so it
                // neither draws nor moves them.
                for (int layer : {0, 1}) {
                    kiln::MP_Manager::getInstance().renderEmitters(layer);
                    kiln::updateEmitterLayer(layer, lastFrameTime);
                }
            }
        }
        // Out of black.
        drawPopupCover(blackCover, popupBlack(fade));
        return;
    }
    // The black cover is not used while closing; each part carries the fade itself. Halfway, at
    // 0.5, the content has alpha 127 and the dim cover floor(0.5 x 255 x 0.5) = 63.
    const uint32_t content = popupWhite(fade);
    drawPopupCover(dim, popupBlack(fade, 0.5f));
    frame->SetColor(content);
    colourButtonPictures(closeButton.get(), content);
    header->SetColor(content);
    rays->SetColor(content);
    frame->Draw();
    closeButton->Draw();
    header->Draw();
    if (flareScene) {
        // The scene is drawn with full white, so its share of the fade has to be set separately.
        flareScene->setAlpha(fade);
        flareScene->drawNow(kiln::Matrix4::translation(popupWidth(960), popupHeight(590), 0.0f), clock, clock, false,
                            0xFFFFFFFF);
    }
    rays->DrawWithMatrix(raysMatrix);
    kiln::flushDrawQueue(0, 0, -1);
}
