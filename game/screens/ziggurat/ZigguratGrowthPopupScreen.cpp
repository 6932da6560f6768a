/*
 * Builds a framed card from the profile's levels and runs it through fades that share one
 * timeline. Load builds the widgets, then pushes the cinematic; while the card is not shown Update
 * returns early, so the opening fade waits for the cinematic to pop. OnEvent merely sets `staying`
 * or `replayRequested` and restarts the timeline, and Update acts on the flag once the fade has
 * ended. Draw reads the same flags to choose its curve. The widgets exist together from buildCard
 * to Unload, and frameImage stands for them in the null tests.
 */
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"

#include <memory>

#include "game/data/PlayerProfile.h"
#include "game/screens/round/PopupFade.h"
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr const char* kCardAtlas = "lvl_up_atlas";
// The layer of the card's sparkles.
constexpr int kCardParticleLayer = 5;

}  // namespace

// Walls and skin pictures are numbered from 1, so fence level 1 shows lvl_2.png, while the temple
// and aura pictures carry the level itself: aura level 1 shows ring_1.png. An unlisted kind gives
// empty strings, which buildCard tests for.
GrowthCard growthCard(int32_t kind, int zigguratLevel, int fenceLevel, int decorationsLevel, int auraLevel) {
    constexpr const char* kDecorations = "decoration_lvl_up_atlas";
    switch (kind) {
        case kZigguratLevelGrowth:
            return {kiln::formatString("ziggurat_%d.png", zigguratLevel), "lvl_up_ziggurat_atlas",
                    "ziggurat_level_growth_header"};
        case kZigguratWallsUpgrade:
            return {kiln::formatString("lvl_%d.png", fenceLevel + 1), kDecorations, "ziggurat_walls_growth_header"};
        case kZigguratSkinUpgrade:
            return {kiln::formatString("lvl_t_%d.png", decorationsLevel + 1), kDecorations,
                    "ziggurat_skin_growth_header"};
        case kZigguratAuraUpgrade:
            return {kiln::formatString("ring_%d.png", auraLevel), kDecorations, "ziggurat_aura_growth_header"};
        default:
            return {};
    }
}

ZigguratGrowthPopupScreen::ZigguratGrowthPopupScreen(int32_t kindValue, bool offerReplayValue)
    : offerReplay(offerReplayValue), kind(kindValue) {
    startPopupFade(actionTimeline);
}

ZigguratGrowthPopupScreen::~ZigguratGrowthPopupScreen() {
    Unload();
}

// Anchors to frameImage and passes on the raw buttonHoverScene pointer, so buildCard must have
// made both first. Both buttons register with id 0; OnEvent tells them apart by sender.
std::unique_ptr<CGuiButton> ZigguratGrowthPopupScreen::makeButton(float anchorX, float anchorY, const char* stem) {
    auto button = std::make_unique<CGuiButton>(GuiAnchor(anchorX, anchorY, frameImage.get()));
    const std::string name(stem);
    button->SetPicture(atlasPicture(kCardAtlas, (name + "_active.png").c_str()));
    button->SetHoverPicture(atlasPicture(kCardAtlas, (name + "_hover.png").c_str()));
    button->SetPressedPicture(atlasPicture(kCardAtlas, (name + "_pressed.png").c_str()));
    colourButtonPictures(button.get(), 0xFFFFFFFFu);
    button->SetHoverScene(buttonHoverScene.get());
    button->SetListener(this, 0);
    return button;
}

void ZigguratGrowthPopupScreen::buildCard() {
    frameImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    frameImage->SetPicture(atlasPicture(kCardAtlas, offerReplay ? "video_frame.png" : "video_frame_achievements.png"));
    frameImage->SetColor(0xFFFFFFFFu);
    headerLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.2f, frameImage.get()));
    pictureImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.58f, frameImage.get()));

    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const GrowthCard card =
        growthCard(kind, profile.zigguratLevel, profile.fenceLevel, profile.decorationsLevel, profile.auraLevel);
    // With an unlisted kind the card keeps its frame and buttons but gets neither picture nor
    // title.
    if (!card.picture.empty()) {
        pictureImage->SetPicture(atlasPicture(card.atlas.c_str(), card.picture.c_str()));
        headerLabel->SetText(kiln::LocaleManager::getInstance().getText(card.header));
    }
    pictureImage->SetColor(0xFFFFFFFFu);

    frameEffectScene = makePopupScene("ziggurat_frame_effect_vta");
    buttonHoverScene = makePopupScene("gamefield_small_button_hover_vta");
    // Without replay the OK button sits centred under the card.
    okButton = makeButton(offerReplay ? 0.636f : 0.4851f, 0.8764f, "button_1");
    // Made even when no replay is offered; offerReplay then keeps it from being updated, drawn or
    // sent events.
    replayButton = makeButton(0.3516f, 0.8745f, "replay");

    headerLabel->SetSize(500, 200);
    headerLabel->SetFont("gui_font");
    headerLabel->SetLineGap(-popupHeight(10));
    headerLabel->SetScale(0.7f, 0.7f);
}

void ZigguratGrowthPopupScreen::pushCinematic() {
    pushScreen(std::make_unique<ZigguratGrowthScreen>(kind), false, false, 1.0f);
}

void ZigguratGrowthPopupScreen::Load() {
    overlayRect = makePopupCover(0x80000000u);
    fadeRect = makePopupCover(0xFF000000u);
    buildCard();
    staying = true;
    replayRequested = false;
    actionTimeline.Reset();
    // Comes last, so the cinematic is pushed over a finished card whose timeline stands at its
    // start.
    pushCinematic();
}

void ZigguratGrowthPopupScreen::Unload() {
    releasePopupCover(overlayRect);
    releasePopupCover(fadeRect);
    // The atlas pictures are shared: they leave as white as they came.
    if (frameImage) colourWidgets(0xFFFFFFFFu);
    // The buttons go before buttonHoverScene, whose raw pointer they were given, and the anchored
    // widgets go before frameImage.
    okButton.reset();
    replayButton.reset();
    headerLabel.reset();
    pictureImage.reset();
    frameImage.reset();
    buttonHoverScene.reset();
    frameEffectScene.reset();
}

void ZigguratGrowthPopupScreen::Reload() {
    releasePopupCover(overlayRect);
    overlayRect = makePopupCover(0x80000000u);
}

void ZigguratGrowthPopupScreen::Show() {
    BaseScreen::Show();
    shown = true;
}

void ZigguratGrowthPopupScreen::Hide() {
    BaseScreen::Hide();
    shown = false;
}

void ZigguratGrowthPopupScreen::Update(float dt) {
    clock += dt;
    lastFrameTime = dt;
    if (!shown) return;
    if (okButton) okButton->UpdateHover(dt);
    if (offerReplay && replayButton) replayButton->UpdateHover(dt);
    actionTimeline.Advance(dt);
    // One timeline serves the opening, closing and replay fades. With neither flag set, its end is
    // simply the resting card. `staying` is tested first, so an OK wins over a pending replay.
    if (!actionTimeline.IsFinished()) return;
    if (!staying) {
        popScreen(false, false);
    } else if (replayRequested) {
        replayRequested = false;
        // Rewound now, so that the card comes out of black again when the new cinematic has
        // popped.
        actionTimeline.Reset();
        pushCinematic();
    }
}

void ZigguratGrowthPopupScreen::HandleEvent(const InputEvent& event) {
    if (okButton) okButton->HandleEvent(&event);
    if (offerReplay && replayButton) replayButton->HandleEvent(&event);
    if (headerLabel) headerLabel->HandleEvent(&event);
}

void ZigguratGrowthPopupScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == okButton.get()) {
        staying = false;
        actionTimeline.Reset();
    } else if (sender == replayButton.get()) {
        replayRequested = true;
        actionTimeline.Reset();
    }
}

// Dereferences the widgets untested; Unload and Draw check frameImage before they get here.
void ZigguratGrowthPopupScreen::colourWidgets(uint32_t argb) {
    frameImage->SetColor(argb);
    pictureImage->SetColor(argb);
    colourButtonPictures(okButton.get(), argb);
    if (offerReplay) colourButtonPictures(replayButton.get(), argb);
    headerLabel->SetColor(argb);
}

void ZigguratGrowthPopupScreen::drawCard() {
    frameImage->Draw();
    pictureImage->Draw();
    okButton->Draw();
    if (offerReplay) replayButton->Draw();
    headerLabel->Draw();
    // Puts the queued widgets out before drawFrameEffect or a cover draws over them.
    kiln::flushDrawQueue(0, 0, -1);
}

void ZigguratGrowthPopupScreen::drawFrameEffect() {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    renderer->setCamera(nullptr);
    if (frameEffectScene)
        frameEffectScene->drawNow(kiln::Matrix4::translation(popupWidth(960), popupHeight(590), 0.0f), clock, clock,
                                  false, 0xFFFFFFFFu);
    beginPopupDraw(10000.0f);
    renderer->clearDepth();
    kiln::Matrix4 view;
    renderer->getTransform(1, &view);
    // The particle library keeps its own view matrix, so the renderer's current one is copied to
    // it before the emitters are drawn.
    Magic_SetViewMatrix(view.m);
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer->SetMatrix(2, &identity);
    if (kiln::MP_Manager::current()) kiln::MP_Manager::getInstance().renderEmitters(kCardParticleLayer);
    // Advances the sparkles after drawing them, by the step Update stored; the closing fade does
    // not reach this.
    kiln::updateEmitterLayer(kCardParticleLayer, lastFrameTime);
}

void ZigguratGrowthPopupScreen::drawClosing() {
    // One falling progress drives both the dim cover and the widgets' tint, so they vanish
    // together.
    const float fade = actionTimeline.GetSegmentProgress(0, kiln::kCurveCosineFall);
    drawPopupCover(overlayRect, popupBlack(fade, 0.5f));
    colourWidgets(popupWhite(fade));
    drawCard();
}

void ZigguratGrowthPopupScreen::Draw() {
    if (!frameImage) return;
    kiln::Renderer* renderer = beginPopupDraw(1000.0f);
    if (renderer) renderer->clearDepth();
    if (!staying) {
        drawClosing();
        return;
    }
    drawPopupCover(overlayRect, 0x80000000u);
    drawCard();
    drawFrameEffect();
    // Replay rises to black; otherwise the cover falls out of black and stays clear once the
    // timeline has ended. It is drawn last to lie over the card and its effect.
    const int curve = replayRequested ? kiln::kCurveCosineRise : kiln::kCurveCosineFall;
    drawPopupCover(fadeRect, popupBlack(actionTimeline.GetSegmentProgress(0, curve)));
}
