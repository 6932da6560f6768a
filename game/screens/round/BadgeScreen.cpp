/*
 * Plays one badge through fade in, hold and fade out, with the phase kept in the open flag and two
 * timelines. Load builds the widgets and rewinds both timelines. Update runs showTimeline, then
 * holdTimeline, then clears open and runs showTimeline a second time before it pops the screen.
 * Draw works out its opacity from the same flag and timeline, and draws nothing until Load has
 * made the frame.
 */
#include "game/screens/round/BadgeScreen.h"

#include <cmath>
#include <memory>

#include "game/screens/round/PopupFade.h"
#include "game/screens/round/RoundPopups.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "platform/particles/MagicParticles.h"

namespace {

// Indexed by the badge kind, so the rows have to stay in the order of MechanicBadge; the pictures
// are looked up in kBadgesAtlas.
constexpr BadgeKind kKinds[BadgeScreen::kKindCount] = {
    {"dudodaruvo.png", "badge_unlock_dudodaruvo"},
    {"spring.png", "badge_unlock_spring"},
    {"ice.png", "badge_unlock_ice"},
    {"frog.png", "badge_unlock_frog"},
    {"archeology.png", "badge_unlock_archeology"},
    {"puzzle.png", "badge_unlock_3_new"},
    {"quest.png", "badge_unlock_quest"},
};

constexpr int kGoldLayer = 5;
// The text's lines close up by this many reference pixels: as much as the
// font's line height allows without the lines touching.
constexpr float kTextLineGap = 7;

}  // namespace

// The result points into the constant table, so the caller never frees it; -1 and 7 both give
// null.
const BadgeKind* badgeKind(int kind) {
    return kind >= 0 && kind < BadgeScreen::kKindCount ? &kKinds[kind] : nullptr;
}

// Gives null for an unknown badge, so the caller has to check before pushing the screen.
std::unique_ptr<BaseScreen> createBadgeScreen(int badge) {
    if (!badgeKind(badge)) {
        KILN_WARNING("createBadgeScreen: there is no badge %d\n", badge);
        return nullptr;
    }
    return std::make_unique<BadgeScreen>(badge);
}

// The timeline segments are added once here and Load only rewinds them, so loading again does not
// lengthen the hold.
BadgeScreen::BadgeScreen(int kindValue) : kind(kindValue) {
    opaque = false;
    startPopupFade(showTimeline);
    holdTimeline.AddSegment(kHoldSeconds);
    if (!badgeKind(kind)) KILN_WARNING("BadgeScreen: there is no badge %d\n", kind);
}

BadgeScreen::~BadgeScreen() {
    Unload();
}

void BadgeScreen::Load() {
    backdrop = makePopupCover(0xFF000000u);
    frame = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    frame->SetPicture(atlasPicture(kBadgesAtlas, "mechanics_frame.png"));
    frame->SetColor(0xFFFFFFFF);
    frame->SetDepth(-1.0f);
    // Badge and text are placed relative to the frame through a raw pointer, which is why Unload
    // releases them before it.
    badge = std::make_unique<CGuiImage>(GuiAnchor(0.3f, 0.5f, frame.get()));
    text = std::make_unique<CGuiLabel>(GuiAnchor(0.73f, 0.5f, frame.get()));

    const BadgeKind* what = badgeKind(kind);
    if (what && kind != kQuestKind) {
        badge->SetPicture(atlasPicture(kBadgesAtlas, what->picture));
        text->SetText(kiln::LocaleManager::getInstance().getText(what->textKey));
        text->SetScale(0.8f, 0.8f);
    } else if (what) {
        // The quests' picture is a card of its own: it takes the frame's
        // place, with the text under it.
        frame->SetPicture(atlasPicture(kBadgesAtlas, what->picture));
        text->SetText(kiln::LocaleManager::getInstance().getText(what->textKey));
        text->SetAnchor(GuiAnchor(0.5f, 0.85f, frame.get()));
        text->SetScale(0.9f, 0.9f);
        // The badge gets no picture here and Draw skips it, but its rectangle still places the
        // gold animation, which so lands in the middle of the card.
        badge->SetAnchor(GuiAnchor(0.5f, 0.5f, frame.get()));
    }
    badge->SetColor(0xFFFFFFFF);
    text->SetColor(0xFFFFFFFF);
    text->SetSize(popupWidth(kind == kQuestKind ? 600.0f : 300.0f), popupHeight(200));
    text->SetFont("small_white_font");
    text->SetLineGap(-popupHeight(kTextLineGap));

    goldScene = makePopupScene("lvl_up_gold_vta");
    clock = 0;
    open = true;
    showTimeline.Reset();
    holdTimeline.Reset();
    // A badge that does not exist is over before it shows.
    if (!what) {
        // Closed with a finished timeline is the state in which Update pops the screen.
        open = false;
        showTimeline.Finish();
    }
}

void BadgeScreen::Unload() {
    releasePopupCover(backdrop);
    text.reset();
    badge.reset();
    frame.reset();
    goldScene.reset();
}

float BadgeScreen::GetFade() const {
    return popupFade(showTimeline, open);
}

void BadgeScreen::Update(float dt) {
    // Draw advances the particles by this value, so zero keeps them still while the badge is
    // hidden.
    lastFrameTime = 0;
    if (!shown) return;
    lastFrameTime = dt;
    showTimeline.Advance(dt);
    if (!open) {
        if (showTimeline.IsFinished()) popScreen(false, false);
        return;
    }
    if (!showTimeline.IsFinished()) return;
    // The frame that completes the fade in already counts in full towards the hold. The clock runs
    // only during the hold, so the gold animation waits at 0 before it and keeps its last position
    // while the badge disappears.
    holdTimeline.Advance(dt);
    clock += dt;
    if (holdTimeline.IsFinished()) {
        open = false;
        // The same timeline now times the disappearance; GetFade tells the two apart by open.
        showTimeline.Reset();
    }
}

void BadgeScreen::Draw() {
    if (!frame || !badgeKind(kind)) return;
    beginPopupDraw(1000.0f);
    const float fade = GetFade();
    drawPopupCover(backdrop, popupBlack(fade, 0.5f));
    // The cover fades both ways, but the widgets are at full white as long as the badge is open
    // and fade only on closing.
    const uint32_t content = open ? 0xFFFFFFFFu : popupWhite(fade);
    if (frame->GetPicture()) {
        frame->SetColor(content);
        frame->Draw();
    }
    if (badge->GetPicture()) {
        badge->SetColor(content);
        badge->Draw();
    }
    text->SetColor(content);
    text->Draw();
    // Sends the widgets out first so that the gold scene is drawn over them.
    kiln::flushDrawQueue(0, 0, -1);

    if (goldScene) {
        const GuiRect r = badge->GetRect();
        // Rounded down to whole pixels: edges at 101 and 204 give 152, not 152.5.
        const kiln::Matrix4 at =
            kiln::Matrix4::translation(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2), 0.0f);
        goldScene->enqueue(at, clock, clock, false, 0xFFFFFFFF);
        kiln::flushDrawQueue(0, 0, -1);
    }

    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    beginPopupDraw(10000.0f);
    renderer->clearDepth();
    const bool particles = kiln::MP_Manager::current() != nullptr;
    kiln::Matrix4 view;
    renderer->getTransform(1, &view);
    Magic_SetViewMatrix(view.m);
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    renderer->SetMatrix(2, &identity);
    if (particles) {
        kiln::MP_Manager::getInstance().renderEmitters(kGoldLayer);
        // The layer is advanced here and not in Update, so each Draw moves it on by the last
        // frame's time.
        kiln::updateEmitterLayer(kGoldLayer, lastFrameTime);
    }
}
